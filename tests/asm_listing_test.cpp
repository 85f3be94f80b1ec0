// The annotated listing (make_asm_lines and its text writer) on deep maps
// built by hand: it must rebuild the image byte for byte with pasmo and with
// z80asm, name only what something refers to, and lay out its data as the
// line rules say.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "asm_listing_fixture.h"

namespace {

// A small program at 0100 with one of each kind of region: a routine called
// twice, a message, a table of two routines, a fill, loose bytes, a constant
// that happens to equal an address of the image, and a call outside it.
const char* const PROGRAM_SOURCE =
    "\tORG  0100H\n"
    "main:\tLD   HL,msg\n"      // 0100 21 xx xx: an address of text
    "\tCALL print\n"           // 0103
    "\tLD   BC,0110H\n"        // 0106: a constant; nothing uses it as an address
    "\tCALL print\n"           // 0109
    "\tLD   HL,(table)\n"      // 010C
    "\tJP   0005H\n"           // 010F
    "print:\tLD   A,(HL)\n"     // 0112
    "\tCP   '$'\n"             // 0113
    "\tRET  Z\n"               // 0115
    "\tINC  HL\n"              // 0116
    "\tJR   print\n"           // 0117
    "msg:\tDB   'Hi ',27H,'you',27H,5CH,0DH,0AH,'$'\n"  // 0119: 12 bytes
    "table:\tDW   main,print\n"  // 0125
    "fill:\tDS   8,0FFH\n"       // 0129
    "bytes:\tDB   1,2,3\n";      // 0131 .. 0133

deep_map program_map() {
    Bytes image = assemble_with_pasmo(PROGRAM_SOURCE);
    EXPECT_EQ(image.size(), 0x34u);
    return deep_map_builder(0x100, image)
        .code(0x100, 0x118)
        .region(deep_kind::TEXT, 0x119, 0x124, "The greeting")
        .region(deep_kind::POINTERS, 0x125, 0x128)
        .region(deep_kind::FILL, 0x129, 0x130)
        .region(deep_kind::BYTES, 0x131, 0x133)
        .flow_xrefs()
        .xref(0x100, 0x119, deep_xref_kind::ADDRESS_LOAD)
        .xref(0x10C, 0x125, deep_xref_kind::READ)
        .xref(0x125, 0x100, deep_xref_kind::TABLE)
        .xref(0x127, 0x112, deep_xref_kind::TABLE)
        .label(0x112, "PrintString", deep_label_class::ROUTINE)
        .label(0x0005, "BDOS", deep_label_class::ROUTINE)
        .comment(0x113, "the end mark", false)
        .comment(0x106, "a count, not an address", true)
        .entry(0x100)
        .build();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(AsmListing, ProgramRebuildsWithBothAssemblers) {
    deep_map map = program_map();
    for (const syntax_case& c : SYNTAXES) {
        std::string listing = listing_text(map, c.syntax);
        assembled out = assemble_with(c.assembler, listing);
        EXPECT_EQ(out.status, 0) << c.assembler << ":\n" << out.messages << listing;
        EXPECT_EQ(out.bytes, map.image) << c.assembler << ":\n" << listing;
    }
}

// What the listing of the program says, line by line.
TEST(AsmListing, ProgramNamesWhatIsReferredToAndLaysOutEachKind) {
    deep_map map = program_map();
    std::string listing = listing_text(map, asm_syntax::PASMO);
    struct expectation {
        const char* part;
        const char* why;
    } cases[] = {
        {"BDOS:\tEQU  0005H", "a name outside the image is an EQU line"},
        {"\tJP   BDOS", "a use of the EQU name"},
        {"\tORG  0100H", "the image's first address"},
        {"R0100:\tLD   HL,T0119", "the entry a routine, the text loaded by address a text label"},
        {"\tCALL PrintString", "the user's name at every use"},
        {"PrintString:\n\tLD   A,(HL)", "the user's name at its definition, a long one on its own line"},
        {"; called from R0100; jumped to from PrintString; listed in W0125", "who refers to the routine"},
        {"\tLD   BC,0110H", "a constant that nothing uses as an address stays a number"},
        {"; a count, not an address\n\tLD   BC", "a user comment above its line"},
        {";0113 FE24  the end mark", "a user comment on its line, behind the bytes"},
        {"; The greeting\nT0119:\tDB   'Hi ',27H,'you',27H,5CH,0DH,0AH,'$'", "text with the odd bytes as numbers"},
        {"W0125:\tDW   R0100,PrintString", "a table of code as DW with labels"},
        {"\tLD   HL,(W0125)", "a table read by address"},
        {"\tDS   8,0FFH", "a fill as DS"},
        {"\tDB   01H,02H,03H", "loose bytes"},
        {"\tEND", "the end"},
    };
    for (const expectation& e : cases) {
        EXPECT_TRUE(contains(listing, e.part)) << e.why << ": " << e.part << "\n" << listing;
    }
    EXPECT_FALSE(contains(listing, "0110:")) << "no label for the constant\n" << listing;
    EXPECT_FALSE(contains(listing, "M0129")) << "nothing refers to the fill\n" << listing;
}

// Data lines hold up to 16 bytes and are cut where a label falls; the
// lines as data say which bytes they stand for.
TEST(AsmListing, DataLinesAreCutAtSixteenBytesAndAtLabels) {
    Bytes image(64);
    for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 7 + 1);
    // LD A,(8024H) at 8000, then 61 bytes of data read at 8024.
    image[0] = 0x3A;
    image[1] = 0x24;
    image[2] = 0x80;
    deep_map map = deep_map_builder(0x8000, image)
                       .code(0x8000, 0x8002)
                       .region(deep_kind::BYTES, 0x8003, 0x803F)
                       .xref(0x8000, 0x8024, deep_xref_kind::READ)
                       .build();
    asm_listing listing = make_asm_lines(map, asm_syntax::PASMO);
    std::vector<std::pair<int32_t, int>> data;
    for (const asm_line& line : listing.lines) {
        if (line.kind == asm_line_kind::DATA) data.emplace_back(line.address, line.byte_count);
        if (line.kind == asm_line_kind::DATA && line.address == 0x8024) {
            EXPECT_EQ(line.label, "M8024");
        }
    }
    std::vector<std::pair<int32_t, int>> expected = {{0x8003, 16}, {0x8013, 16}, {0x8023, 1}, {0x8024, 16},
                                                     {0x8034, 12}};
    EXPECT_EQ(data, expected);
    for (const syntax_case& c : SYNTAXES) {
        EXPECT_EQ(assemble_with(c.assembler, listing_text(map, c.syntax)).bytes, image) << c.assembler;
    }
}

// A jump onto the operand byte of an instruction: the first reading is
// written as DB up to the label, with both readings in its comment, and the
// reading from the label goes on as instructions.
TEST(AsmListing, OverlappingReadingsAreDataWithBothInTheComment) {
    // 8000 LD A,0AFH (3E AF), whose operand is XOR A; 8002 JR 8001.
    Bytes image = {0x3E, 0xAF, 0x18, 0xFD, 0xC9};
    deep_map map = deep_map_builder(0x8000, image).code(0x8000, 0x8004).insn(0x8001).flow_xrefs().entry(0x8000).build();
    std::string listing = listing_text(map, asm_syntax::PASMO);
    EXPECT_TRUE(contains(listing, "R8000:\tDB   3EH"));
    EXPECT_TRUE(contains(listing, "read from here as LD   A,0AFH; from 8001 as XOR  A")) << listing;
    EXPECT_TRUE(contains(listing, "L8001:\tXOR  A")) << listing;
    EXPECT_TRUE(contains(listing, "\tJR   L8001")) << listing;
    for (const syntax_case& c : SYNTAXES) {
        EXPECT_EQ(assemble_with(c.assembler, listing_text(map, c.syntax)).bytes, image) << c.assembler;
    }
}

// A label given by the user that looks like a default name of another
// address does not make two labels of one name.
TEST(AsmListing, DefaultNamesStepAsideForTheUsersNames) {
    Bytes image = {0xCD, 0x06, 0x80, 0xCD, 0x07, 0x80, 0xC9, 0xC9};
    deep_map map = deep_map_builder(0x8000, image)
                       .code(0x8000, 0x8007)
                       .flow_xrefs()
                       .label(0x8007, "R8006", deep_label_class::ROUTINE)
                       .build();
    std::string listing = listing_text(map, asm_syntax::PASMO);
    EXPECT_TRUE(contains(listing, "R8006_:\tRET")) << listing;
    EXPECT_TRUE(contains(listing, "R8006:\tRET")) << listing;
    EXPECT_EQ(assemble_with("pasmo", listing).bytes, image) << listing;
}

// ---- Random images -----------------------------------------------------------

// A map of random bytes cut into regions of random kinds, with the flow of
// its code and random loads and table entries as cross-references, some of
// them named and commented by a user.
deep_map random_map(uint32_t seed) {
    std::mt19937 random(seed);
    int32_t offset = static_cast<int32_t>(random() % 0x8000);
    Bytes image(64 + random() % 700);
    for (uint8_t& b : image) b = static_cast<uint8_t>(random());
    int32_t last = offset + static_cast<int32_t>(image.size()) - 1;
    deep_map_builder builder(offset, image);
    const deep_kind kinds[] = {deep_kind::CODE,  deep_kind::CODE,     deep_kind::BYTES, deep_kind::TEXT,
                               deep_kind::WORDS, deep_kind::POINTERS, deep_kind::FILL,  deep_kind::UNUSED};
    int32_t address = offset;
    while (address <= last) {
        int32_t region_last = std::min(last, address + static_cast<int32_t>(random() % 90));
        deep_kind kind = kinds[random() % 8];
        if (kind == deep_kind::CODE) builder.code(address, region_last);
        else builder.region(kind, address, region_last);
        address = region_last + 1;
    }
    builder.flow_xrefs();
    for (int k = 0; k < 30; ++k) {
        int32_t from = offset + static_cast<int32_t>(random() % image.size());
        int32_t to = random() % 4 == 0 ? static_cast<int32_t>(random() % 0x10000)
                                        : offset + static_cast<int32_t>(random() % image.size());
        builder.xref(from, to, k % 2 == 0 ? deep_xref_kind::READ : deep_xref_kind::TABLE);
        if (k % 5 == 0) builder.label(to, "User_" + std::to_string(k), deep_label_class::DATA);
        if (k % 7 == 0) builder.comment(from, "note " + std::to_string(k), k % 2 == 0);
    }
    deep_map map = builder.build();
    // One label an address, as the map keeps them.
    map.labels.erase(std::unique(map.labels.begin(), map.labels.end(),
                                 [](const deep_label& a, const deep_label& b) { return a.address == b.address; }),
                     map.labels.end());
    // Loads that name what the table entries hold, as an analysis finds them.
    for (const decoded_insn& insn : map.insns) {
        if (insn.kind == OPK_WORD || insn.kind == OPK_ADDR) {
            if (random() % 2 == 0) map.xrefs.push_back(deep_xref{insn.address, insn.word, deep_xref_kind::ADDRESS_LOAD});
        }
    }
    for (const deep_region& region : map.regions) {
        if (region.kind != deep_kind::WORDS && region.kind != deep_kind::POINTERS) continue;
        for (int32_t at = region.start; at + 1 <= region.last; at += 2) {
            size_t i = static_cast<size_t>(at - offset);
            int32_t value = image[i] | (image[i + 1] << 8);
            if (random() % 2 == 0) map.xrefs.push_back(deep_xref{at, value, deep_xref_kind::TABLE});
        }
    }
    std::sort(map.xrefs.begin(), map.xrefs.end(), [](const deep_xref& a, const deep_xref& b) {
        return a.to != b.to ? a.to < b.to : a.from < b.from;
    });
    return map;
}

// Every random map rebuilds its image with both assemblers; every reference
// of the lines points at its label's name in the text; every label in the
// image begins a line that stands at its address.
TEST(AsmListing, RandomImagesRebuildWithBothAssemblers) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        deep_map map = random_map(seed);
        asm_listing lines = make_asm_lines(map, asm_syntax::PASMO);
        std::set<std::string> defined;
        for (const asm_line& line : lines.lines) {
            if (!line.label.empty()) {
                EXPECT_TRUE(defined.insert(line.label).second) << line.label << " seed " << seed;
            }
            for (const asm_reference& ref : line.references) {
                ASSERT_LE(ref.column + ref.length, line.text.size());
                std::string name = line.text.substr(ref.column, ref.length);
                EXPECT_FALSE(name.empty());
                EXPECT_TRUE(name[0] != '0') << line.text;
            }
        }
        for (const syntax_case& c : SYNTAXES) {
            std::string listing = listing_text(map, c.syntax);
            assembled out = assemble_with(c.assembler, listing);
            ASSERT_EQ(out.status, 0) << c.assembler << " seed " << seed << ":\n" << out.messages << listing;
            ASSERT_EQ(out.bytes, map.image) << c.assembler << " seed " << seed << ":\n" << listing;
        }
    }
}

// The references of the lines name the labels that the listing defines for
// their targets: the page links them there.
TEST(AsmListing, ReferencesPointAtTheLabelsOfTheirTargets) {
    deep_map map = program_map();
    asm_listing listing = make_asm_lines(map, asm_syntax::PASMO);
    std::map<int32_t, std::string> label_at;
    for (const asm_line& line : listing.lines) {
        if (!line.label.empty()) label_at[line.address] = line.label;
    }
    int references = 0;
    for (const asm_line& line : listing.lines) {
        for (const asm_reference& ref : line.references) {
            ++references;
            ASSERT_EQ(label_at.count(ref.target), 1u) << line.text;
            EXPECT_EQ(line.text.substr(ref.column, ref.length), label_at[ref.target]) << line.text;
        }
    }
    // HL,T0119; CALL twice; (W0125); JP BDOS; JR; the table's two entries.
    EXPECT_EQ(references, 8);
}

}  // namespace
