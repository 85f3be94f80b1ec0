// The deep map and listing of a small program, built by hand, that the
// page's tests and the browser tests write pages from (html_fixture.h).

#include "html_fixture.h"

// Both ends are inclusive, so 0x100 to 0x105 is six bytes and the next region starts at 0x106.
// Fields without a parameter, such as evidence_at, are left for the caller to set.
deep_region page_region(int32_t start, int32_t last, deep_kind kind, deep_evidence evidence, double confidence,
                        std::string title) {
    deep_region r;
    r.start = start;
    r.last = last;
    r.kind = kind;
    r.evidence = evidence;
    r.confidence = confidence;
    r.title = std::move(title);
    return r;
}

// The byte count is narrowed to eight bits, so a row can stand for at most 255 bytes; rows that
// take no room in the image pass 0.
asm_line page_line(asm_line_kind kind, int32_t address, int bytes, std::string label, std::string text,
                   std::vector<asm_reference> references, std::string comment) {
    asm_line l;
    l.kind = kind;
    l.address = address;
    l.byte_count = static_cast<uint8_t>(bytes);
    l.label = std::move(label);
    l.text = std::move(text);
    l.references = std::move(references);
    l.comment = std::move(comment);
    return l;
}

// The map and the listing are typed separately, neither derived from the other, so a change to an
// address, label or comment has to be made in both.
page_fixture small_program() {
    page_fixture f;
    deep_map& m = f.map;
    m.offset = 0x100;
    m.start = 0x100;
    // The last address, not one past it: 25 image bytes from 0x100 end at 0x118.
    m.end = 0x118;
    m.platform = "cpm";
    // Words are stored low byte first: CD 08 01 is CALL 0108H, and the table at 0x10C holds 0108H,
    // then 0100H.
    m.image = {0xCD, 0x08, 0x01, 0xC3, 0x00, 0x01, 0xFF, 0xFF, 0x21, 0x10, 0x01, 0xC9,
               0x08, 0x01, 0x00, 0x01, 'H',  'i',  ' ',  '<',  'b',  '>',  '&',  '"', 0x00};
    m.regions = {
        page_region(0x100, 0x105, deep_kind::CODE, deep_evidence::TRACE, 1.0),
        page_region(0x106, 0x107, deep_kind::FILL, deep_evidence::FILL, 0.3),
        page_region(0x108, 0x10B, deep_kind::CODE, deep_evidence::TRACE, 1.0, "Prints <the> message & returns"),
        page_region(0x10C, 0x10F, deep_kind::POINTERS, deep_evidence::POINTER_TABLE, 0.9),
        page_region(0x110, 0x118, deep_kind::TEXT, deep_evidence::TEXT, 0.8),
    };
    // The index relies on the order above: region 3 is the pointer table at 0x10C.
    m.regions[3].evidence_at = 0x10B;
    // A rival reading of the two fill bytes as code, with confidence 0.2 against the 0.3 of the
    // region that stands.
    deep_conflict lost;
    lost.start = 0x106;
    lost.last = 0x107;
    lost.kind = deep_kind::CODE;
    lost.evidence = deep_evidence::GAP;
    lost.confidence = 0.2;
    lost.control_line = 7;
    m.conflicts = {lost};
    // Source first, then target, in order of target.
    m.xrefs = {
        {0x103, 0x100, deep_xref_kind::JUMP},   {0x10E, 0x100, deep_xref_kind::TABLE},
        {0x100, 0x108, deep_xref_kind::CALL},   {0x10C, 0x108, deep_xref_kind::TABLE},
        {0x10B, 0x10C, deep_xref_kind::READ},   {0x108, 0x110, deep_xref_kind::ADDRESS_LOAD},
    };
    m.labels = {
        {0x005, "BDOS", deep_label_class::ROUTINE, false, false},
        {0x100, "START", deep_label_class::ROUTINE, false, true},
        {0x108, "PRINT", deep_label_class::ROUTINE, true, true},
        {0x10C, "TABLE", deep_label_class::TABLE, false, true},
        {0x110, "MSG", deep_label_class::TEXT, false, true},
    };
    m.entries = {0x100};
    // The start of each instruction in the two code regions, which must follow the image bytes:
    // 0x100 plus a three-byte CALL gives 0x103.
    for (int32_t address : {0x100, 0x103, 0x108, 0x10B}) {
        decoded_insn insn{};
        // Address 0x108 becomes index 8, leaving 17 bytes as the decoder's limit.
        size_t at = static_cast<size_t>(address - m.offset);
        decode_memory(&m.image[at], m.image.size() - at, address, false, insn);
        m.insns.push_back(insn);
    }
    m.comments = {{0x100, "Entry <script>alert(1)</script>", true, 3}, {0x108, "user's \"word\" & <tag>", false, 4}};

    // A reference is the target, then the column and length of its name within the text: in "DW
    // PRINT,START", START begins at column 11 and is 5 long.
    f.listing.lines = {
        page_line(asm_line_kind::EQU, 0x005, 0, "BDOS", "EQU  0005H"),
        page_line(asm_line_kind::ORG, 0x100, 0, "", "ORG  0100H"),
        page_line(asm_line_kind::COMMENT, 0x100, 0, "", "Entry <script>alert(1)</script>"),
        page_line(asm_line_kind::INSTRUCTION, 0x100, 3, "START", "CALL PRINT", {{0x108, 5, 5}}, "0100 CD 08 01"),
        page_line(asm_line_kind::INSTRUCTION, 0x103, 3, "", "JP   START", {{0x100, 5, 5}}, "0103 C3 00 01"),
        page_line(asm_line_kind::DATA, 0x106, 2, "", "DB   0FFH,0FFH"),
        page_line(asm_line_kind::BLANK, DEEP_NO_ADDRESS, 0, "", ""),
        page_line(asm_line_kind::COMMENT, 0x108, 0, "", "Prints <the> message & returns"),
        page_line(asm_line_kind::COMMENT, 0x108, 0, "", "called from START; listed in TABLE"),
        page_line(asm_line_kind::LABEL, 0x108, 0, "PRINT", ""),
        page_line(asm_line_kind::INSTRUCTION, 0x108, 3, "", "LD   HL,MSG", {{0x110, 8, 3}}, "user's \"word\" & <tag>"),
        page_line(asm_line_kind::INSTRUCTION, 0x10B, 1, "", "RET"),
        page_line(asm_line_kind::DATA, 0x10C, 4, "TABLE", "DW   PRINT,START", {{0x108, 5, 5}, {0x100, 11, 5}}),
        page_line(asm_line_kind::DATA, 0x110, 9, "MSG", std::string("DB   '") + PAGE_FIXTURE_TEXT + "',0"),
        page_line(asm_line_kind::END, DEEP_NO_ADDRESS, 0, "", "END"),
    };
    return f;
}


const char* page_fixture_kind_name(deep_kind kind) {
    // As the JSON map names them, typed here apart from the page's writer.
    static const char* const NAMES[] = {"code", "bytes", "text", "words", "pointers", "fill", "unused"};
    // The value is used as an index unchecked, so the names must keep the enum's order and a new
    // kind needs a name here.
    return NAMES[static_cast<int>(kind)];
}
