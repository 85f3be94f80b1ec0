// The undocumented rows of the decoder from memory, against two oracles of
// their own. The text of every encoding behind CB, DD, FD and ED is worked
// out here from the Z80's encoding rules (a DD makes H and L the halves of
// IX, HL into IX and (HL) into (IX+d); DD CB d op is the CB op on (IX+d),
// copied to op's register; the ED holes repeat named documented rows), from
// the text of the unprefixed or documented instruction, and never from the
// table; so are its length, flow and kind (undocumented_kind_of). Then every undocumented encoding is written in each assembler's
// syntax and assembled by pasmo and by z80asm, which must give the same
// bytes back; where insn_text gives DB, the row's own text must not be one
// that assembler takes for those bytes.

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "decode.h"
#include "insn_text.h"
#include "memory_decoder.h"
#include "test_support.h"

namespace {

constexpr int32_t ORIGIN = 0x8000;

// Operand bytes put behind the opcode bytes: a displacement d, an immediate
// n and a word lo hi. Two sets: small and positive, and the far ends.
struct operand_set {
    uint8_t d;
    uint8_t n;
    uint16_t word;
};
constexpr operand_set OPERAND_SETS[] = {{0x05, 0x9A, 0x1234}, {0x80, 0x00, 0xFFFF}};

bool decode(const Bytes& bytes, bool undocumented, decoded_insn& out) {
    return decode_memory(bytes.data(), bytes.size(), ORIGIN, undocumented, out);
}

// The text of an instruction in its row's own words, numbers as tamarind
// writes them: what insn_text gives where pasmo has no form, and pasmo's
// form otherwise, which is the row's text (the two differ only in z80asm's
// SLI).
std::string text_of(const decoded_insn& insn) {
    std::string text;
    insn_text(insn, asm_dialect::PASMO, plain_operand, text);
    return text;
}

std::string hex_bytes(const Bytes& bytes, size_t count) {
    std::string out;
    char buf[4];
    for (size_t k = 0; k < count && k < bytes.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%02X ", bytes[k]);
        out += buf;
    }
    return out;
}

std::string displacement_text(uint8_t d) { return plain_operand(operand_role::DISPLACEMENT, static_cast<int8_t>(d)); }

// The mnemonic and the operands of an instruction's text.
struct split_text {
    std::string mnemonic;
    std::vector<std::string> operands;
};

split_text split(const std::string& text) {
    split_text out;
    size_t blank = text.find(' ');
    out.mnemonic = text.substr(0, blank);
    if (blank == std::string::npos) return out;
    std::string rest = text.substr(text.find_first_not_of(' ', blank));
    for (size_t at = 0;;) {
        size_t comma = rest.find(',', at);
        out.operands.push_back(rest.substr(at, comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return out;
}

std::string join(const split_text& t) {
    std::string out = t.mnemonic;
    for (size_t k = 0; k < t.operands.size(); ++k) {
        out += k == 0 ? std::string(5 - std::min<size_t>(4, t.mnemonic.size()), ' ') : ",";
        out += t.operands[k];
    }
    return out;
}

// What a DD (ix "IX") or FD (ix "IY") makes of the unprefixed instruction
// `text`: (HL) becomes (IX+d), behind which H and L stay themselves; else HL
// becomes IX, H IXH and L IXL; JP (HL) becomes JP (IX). Empty when the
// prefix leaves the instruction as it is. `indexed` tells whether a
// displacement byte follows the opcode.
std::string index_form(const std::string& text, const std::string& ix, uint8_t d, bool& indexed) {
    split_text t = split(text);
    indexed = false;
    if (t.mnemonic == "EX" && t.operands.size() == 2 && t.operands[0] == "DE") return "";
    if (t.mnemonic == "JP" && t.operands.size() == 1 && t.operands[0] == "(HL)") return "JP   (" + ix + ")";
    for (const std::string& operand : t.operands) indexed = indexed || operand == "(HL)";
    bool changed = false;
    for (std::string& operand : t.operands) {
        std::string with;
        if (operand == "(HL)") with = "(" + ix + displacement_text(d) + ")";
        else if (operand == "HL") with = ix;
        else if (!indexed && (operand == "H" || operand == "L")) with = ix + operand;
        if (with.empty()) continue;
        operand = with;
        changed = true;
    }
    return changed ? join(t) : "";
}

// What DD CB d op does, from the text of CB op: the same operation on
// (IX+d), its result copied to op's register unless that is (HL); BIT only
// tests, so all its forms read BIT n,(IX+d).
std::string indexed_cb_form(const std::string& cb_text, const std::string& ix, uint8_t d) {
    split_text t = split(cb_text);
    std::string memory = "(" + ix + displacement_text(d) + ")";
    std::string& reg = t.operands.back();
    if (reg == "(HL)" || t.mnemonic == "BIT") {
        reg = memory;
    } else {
        std::string copy = reg;
        reg = memory;
        t.operands.push_back(copy);
    }
    return join(t);
}

// The holes of the ED rows that repeat a documented instruction, with the
// bytes of the instruction they repeat.
struct ed_duplicate {
    uint8_t op;
    Bytes original;
};
const ed_duplicate ED_DUPLICATES[] = {
    {0x4C, {0xED, 0x44}}, {0x54, {0xED, 0x44}}, {0x5C, {0xED, 0x44}}, {0x64, {0xED, 0x44}},
    {0x6C, {0xED, 0x44}}, {0x74, {0xED, 0x44}}, {0x7C, {0xED, 0x44}},  // NEG
    {0x55, {0xED, 0x45}}, {0x5D, {0xED, 0x45}}, {0x65, {0xED, 0x45}}, {0x6D, {0xED, 0x45}},
    {0x75, {0xED, 0x45}}, {0x7D, {0xED, 0x45}},                        // RETN
    {0x4E, {0xED, 0x46}}, {0x66, {0xED, 0x46}}, {0x6E, {0xED, 0x46}},  // IM 0
    {0x76, {0xED, 0x56}}, {0x7E, {0xED, 0x5E}},                        // IM 1, IM 2
    {0x63, {0x22}}, {0x6B, {0x2A}},                                    // LD (nn),HL; LD HL,(nn)
};

Bytes with_operands(Bytes opcode, const operand_set& set) {
    opcode.push_back(static_cast<uint8_t>(set.word & 0xFF));
    opcode.push_back(static_cast<uint8_t>(set.word >> 8));
    return opcode;
}

// One encoding behind a prefix: its bytes (operands from a set), and what
// the Z80's rules say it is.
struct expected_encoding {
    Bytes bytes;
    std::string text;          // empty: neither table decodes it
    uint8_t length = 0;
    insn_flow flow = insn_flow::NEXT;
    // Where the opcode table has no row: a DUPLICATE repeats a documented
    // instruction, a PREFIX_ONLY is a prefix that changes nothing.
    undocumented_kind kind_if_undocumented = undocumented_kind::IN_USE;
};

// DD op (or FD op), op not CB: the unprefixed instruction as the prefix
// changes it, or the prefix on its own when it changes nothing.
expected_encoding index_prefixed(uint8_t prefix, uint8_t op, const operand_set& set) {
    std::string ix = prefix == 0xDD ? "IX" : "IY";
    expected_encoding x{{prefix, op, set.d, set.n, static_cast<uint8_t>(set.word)}, "", 1, insn_flow::NEXT};
    x.text = "PREFIX " + std::string(prefix == 0xDD ? "DD" : "FD");
    x.kind_if_undocumented = undocumented_kind::PREFIX_ONLY;
    Bytes plain = with_operands({op}, set);
    decoded_insn insn{};
    if (op == 0xDD || op == 0xED || op == 0xFD || !decode(plain, false, insn)) return x;
    bool indexed = false;
    std::string form = index_form(text_of(insn), ix, set.d, indexed);
    if (form.empty()) return x;
    // The unprefixed operand bytes stand behind the displacement.
    x.bytes = {prefix, op};
    if (indexed) x.bytes.push_back(set.d);
    x.bytes.insert(x.bytes.end(), plain.begin() + 1, plain.end());
    x.text = form;
    x.kind_if_undocumented = undocumented_kind::IN_USE;
    x.length = static_cast<uint8_t>(insn.length + 1 + (indexed ? 1 : 0));
    x.flow = insn.flow;
    return x;
}

// Every two-byte opcode behind CB, DD, ED and FD and every DD CB d op and
// FD CB d op, with the operands of `set`.
std::vector<expected_encoding> prefixed_encodings(const operand_set& set) {
    static const char* const REGISTERS[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
    std::vector<expected_encoding> all;
    decoded_insn insn{};
    for (int op = 0; op < 256; ++op) {
        auto o = static_cast<uint8_t>(op);
        // CB: the documented rows, and SLL in CB 30-37.
        expected_encoding cb{with_operands({0xCB, o}, set), "", 2, insn_flow::NEXT};
        if (op >= 0x30 && op <= 0x37) {
            cb.text = std::string("SLL  ") + REGISTERS[op & 7];
        } else if (decode(cb.bytes, false, insn)) {
            cb.text = text_of(insn);
        }
        all.push_back(cb);

        for (uint8_t prefix : {uint8_t{0xDD}, uint8_t{0xFD}}) {
            std::string ix = prefix == 0xDD ? "IX" : "IY";
            // DD CB d op: from CB op, which the lines above decoded.
            expected_encoding icb{{prefix, 0xCB, set.d, o}, "", 4, insn_flow::NEXT};
            icb.text = indexed_cb_form(cb.text, ix, set.d);
            if (op >= 0x40 && op < 0x80) icb.kind_if_undocumented = undocumented_kind::DUPLICATE;
            all.push_back(icb);
            if (op != 0xCB) all.push_back(index_prefixed(prefix, o, set));
        }

        // ED: the documented rows, the duplicates, IN F,(C) and OUT (C),0.
        expected_encoding ed{with_operands({0xED, o}, set), "", 2, insn_flow::NEXT};
        if (decode(ed.bytes, false, insn)) {
            ed.text = text_of(insn);
            ed.length = insn.length;
            ed.flow = insn.flow;
        }
        for (const ed_duplicate& dup : ED_DUPLICATES) {
            if (dup.op != o || !decode(with_operands(dup.original, set), false, insn)) continue;
            ed.text = text_of(insn);
            ed.flow = insn.flow;
            ed.length = static_cast<uint8_t>(2 + insn.length - dup.original.size());
            ed.kind_if_undocumented = undocumented_kind::DUPLICATE;
        }
        if (op == 0x70) ed.text = "IN   F,(C)";
        if (op == 0x71) ed.text = "OUT  (C),0";
        all.push_back(ed);
    }
    return all;
}

// The undocumented encodings of a set, one per row of the table.
struct undocumented_case {
    Bytes bytes;  // exactly the instruction's bytes
    decoded_insn insn;
};

std::vector<undocumented_case> undocumented_cases(const operand_set& set) {
    std::vector<undocumented_case> cases;
    std::set<int16_t> rows;
    for (const expected_encoding& e : prefixed_encodings(set)) {
        decoded_insn insn{};
        if (!decode(e.bytes, true, insn) || !insn.undocumented || !rows.insert(insn.row).second) continue;
        cases.push_back({Bytes(e.bytes.begin(), e.bytes.begin() + insn.length), insn});
    }
    return cases;
}

TEST(UndocumentedTable, EveryPrefixedEncodingDecodesAsTheZ80RunsIt) {
    for (const operand_set& set : OPERAND_SETS) {
        for (const expected_encoding& e : prefixed_encodings(set)) {
            std::string where = hex_bytes(e.bytes, 4) + "(" + e.text + ")";
            decoded_insn documented{};
            decoded_insn insn{};
            bool specified = decode(e.bytes, false, documented);
            bool decoded = decode(e.bytes, true, insn);
            ASSERT_EQ(decoded, !e.text.empty()) << where;
            if (!decoded) continue;
            EXPECT_EQ(text_of(insn), e.text) << where;
            EXPECT_EQ(insn.length, e.length) << where;
            EXPECT_EQ(insn.flow, e.flow) << where;
            EXPECT_EQ(insn.undocumented, !specified) << where;
            EXPECT_EQ(undocumented_kind_of(insn.row), specified ? undocumented_kind::DOCUMENTED : e.kind_if_undocumented)
                << where;
            if (specified) {
                // The flag adds rows and changes none of the opcode table's.
                EXPECT_EQ(insn.row, documented.row) << where;
                EXPECT_EQ(insn.length, documented.length) << where;
                EXPECT_EQ(insn.flow, documented.flow) << where;
            } else {
                // None of the added rows jumps; the RETN duplicates return.
                EXPECT_EQ(insn.target, -1) << where;
                EXPECT_TRUE(insn.flow == insn_flow::NEXT || insn.flow == insn_flow::RETURN) << where;
                EXPECT_EQ(decoded_row(insn.row).ends_flow, insn.flow == insn_flow::RETURN) << where;
            }
        }
    }
}

TEST(UndocumentedTable, EveryRowIsReachedAndNoneShadowsTheOpcodeTable) {
    std::vector<undocumented_case> cases = undocumented_cases(OPERAND_SETS[0]);
    std::set<int16_t> rows;
    for (const undocumented_case& c : cases) {
        rows.insert(c.insn.row);
        decoded_insn insn{};
        EXPECT_FALSE(decode(c.bytes, false, insn)) << hex_bytes(c.bytes, 4) << "decodes without the flag";
    }
    EXPECT_EQ(rows.size(), 574u);
    EXPECT_EQ(*rows.begin(), OPCODE_COUNT);
    EXPECT_EQ(*rows.rbegin(), OPCODE_COUNT + 573);
}

// The bytes that decide an undocumented row must all be at hand; a DD or FD
// alone is not taken for a prefix of no effect, since the next byte could
// make it LD A,IXH.
struct boundary_case {
    const char* what;
    Bytes bytes;
    size_t available;
    bool undocumented;
    std::vector<std::string> texts;  // the instructions decoded one after another; empty: none
};

const boundary_case BOUNDARY_CASES[] = {
    {"DD alone", {0xDD, 0x7C}, 1, true, {}},
    {"FD alone", {0xFD, 0x7C}, 1, true, {}},
    {"DD alone, though the byte beyond would leave it a prefix", {0xDD, 0x00}, 1, true, {}},
    {"DD CB without its op byte", {0xDD, 0xCB, 0x05, 0x00}, 3, true, {}},
    {"DD CB without d", {0xDD, 0xCB, 0x05, 0x00}, 2, true, {}},
    {"LD IXH,n without n", {0xDD, 0x26, 0x12}, 2, true, {}},
    {"ED 63 without its address", {0xED, 0x63, 0x34, 0x12}, 3, true, {}},
    {"ED 77 is in neither table", {0xED, 0x77}, 2, true, {}},
    {"DD DD: the first is a prefix of no effect", {0xDD, 0xDD, 0x7C}, 3, true, {"PREFIX DD", "LD   A,IXH"}},
    {"DD FD: the later prefix counts", {0xDD, 0xFD, 0x7D}, 3, true, {"PREFIX DD", "LD   A,IYL"}},
    {"FD ED: the ED row as it stands", {0xFD, 0xED, 0x4C}, 3, true, {"PREFIX FD", "NEG"}},
    {"DD ED 44: a documented row behind", {0xDD, 0xED, 0x44}, 3, true, {"PREFIX DD", "NEG"}},
    {"DD before a one-byte opcode", {0xDD, 0x00}, 2, true, {"PREFIX DD", "NOP"}},
    {"DD before EX DE,HL", {0xDD, 0xEB}, 2, true, {"PREFIX DD", "EX   DE,HL"}},
    {"DD DD without the flag", {0xDD, 0xDD, 0x7C}, 3, false, {}},
    {"DD 7C without the flag", {0xDD, 0x7C}, 2, false, {}},
};

TEST(UndocumentedTable, DecodesOnlyWhatTheBytesAtHandDecide) {
    for (const boundary_case& c : BOUNDARY_CASES) {
        size_t at = 0;
        for (const std::string& want : c.texts) {
            decoded_insn insn{};
            ASSERT_TRUE(decode_memory(c.bytes.data() + at, c.available - at, ORIGIN, c.undocumented, insn))
                << c.what << " at " << at;
            EXPECT_EQ(text_of(insn), want) << c.what;
            at += insn.length;
        }
        decoded_insn insn{};
        if (c.texts.empty()) {
            EXPECT_FALSE(decode_memory(c.bytes.data(), c.available, ORIGIN, c.undocumented, insn)) << c.what;
        } else {
            EXPECT_EQ(at, c.available) << c.what;
        }
    }
    // Every undocumented instruction cut short, at every length, in a buffer
    // of just that length (the sanitizers see a read beyond it).
    for (const undocumented_case& c : undocumented_cases(OPERAND_SETS[0])) {
        for (size_t available = 0; available < c.bytes.size(); ++available) {
            Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<long>(available));
            decoded_insn insn{};
            EXPECT_FALSE(decode(cut, true, insn)) << hex_bytes(c.bytes, 4) << "with " << available;
        }
    }
}

// ---- The assemblers ----------------------------------------------------------

const char* assembler_name(asm_dialect dialect) { return dialect == asm_dialect::PASMO ? "pasmo" : "z80asm"; }

// Assembles `source` with the dialect's assembler: false when it refuses.
bool assemble(asm_dialect dialect, const std::string& source, Bytes& out, std::string& messages) {
    TempDir dir;
    write_file(dir.file("in.asm"), source);
    std::vector<std::string> argv = dialect == asm_dialect::PASMO
                                        ? std::vector<std::string>{TAMARIND_PASMO, "in.asm", "out.bin"}
                                        : std::vector<std::string>{TAMARIND_Z80ASM, "-o", "out.bin", "in.asm"};
    ProcessResult r = spawn_and_wait(dir.path(), argv, 120);
    messages = r.console + r.errors;
    if (r.exit_status != 0 || !file_exists(dir.file("out.bin"))) return false;
    std::string bin = read_file(dir.file("out.bin"));
    out.assign(bin.begin(), bin.end());
    return true;
}

std::string db_line(const Bytes& bytes) {
    std::string line = "        DB   ";
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (k != 0) line += ",";
        line += plain_operand(operand_role::BYTE, bytes[k]);
    }
    return line;
}

std::string org_line() { return "        ORG  " + plain_operand(operand_role::WORD, ORIGIN) + "\n"; }

class UndocumentedAssemblers : public ::testing::TestWithParam<asm_dialect> {};

// A listing of every undocumented instruction, each as insn_text writes it
// or as DB, assembles back to the bytes, instruction by instruction.
TEST_P(UndocumentedAssemblers, ListingOfEveryRowAssemblesToItsBytes) {
    asm_dialect dialect = GetParam();
    std::vector<undocumented_case> cases;
    for (const operand_set& set : OPERAND_SETS) {
        for (undocumented_case& c : undocumented_cases(set)) cases.push_back(c);
    }
    std::string source = org_line();
    Bytes expected;
    for (const undocumented_case& c : cases) {
        std::string text;
        if (insn_text(c.insn, dialect, plain_operand, text)) {
            source += "        " + text + "\n";
        } else {
            source += db_line(c.bytes) + "\n";
        }
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    }
    Bytes image;
    std::string messages;
    ASSERT_TRUE(assemble(dialect, source, image, messages)) << messages;
    size_t at = 0;
    for (const undocumented_case& c : cases) {
        Bytes got(image.begin() + static_cast<long>(std::min(at, image.size())),
                  image.begin() + static_cast<long>(std::min(at + c.bytes.size(), image.size())));
        std::string text;
        insn_text(c.insn, dialect, plain_operand, text);
        ASSERT_EQ(got, c.bytes) << assembler_name(dialect) << ": " << text << " at offset " << at;
        at += c.bytes.size();
    }
    EXPECT_EQ(image, expected);
}

// Where insn_text gives DB, the assembler takes no text for the bytes: the
// row's own text is refused, or assembled to other bytes. One run of the
// assembler for each such row, a few at a time.
TEST_P(UndocumentedAssemblers, DbOnlyWhereTheAssemblerHasNoForm) {
    asm_dialect dialect = GetParam();
    struct db_row {
        Bytes bytes;
        std::string text;
        bool assembled = false;
        Bytes image;
    };
    std::vector<db_row> rows;
    for (const undocumented_case& c : undocumented_cases(OPERAND_SETS[0])) {
        std::string text;
        if (!insn_text(c.insn, dialect, plain_operand, text)) rows.push_back({c.bytes, text, false, {}});
    }
    ASSERT_FALSE(rows.empty());
    constexpr size_t WORKERS = 4;
    std::vector<std::thread> workers;
    for (size_t w = 0; w < WORKERS; ++w) {
        workers.emplace_back([&rows, dialect, w] {
            for (size_t k = w; k < rows.size(); k += WORKERS) {
                std::string messages;
                rows[k].assembled = assemble(dialect, org_line() + "        " + rows[k].text + "\n", rows[k].image, messages);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (const db_row& row : rows) {
        if (row.assembled) {
            EXPECT_NE(row.image, row.bytes) << assembler_name(dialect) << " takes " << row.text << " for "
                                            << hex_bytes(row.bytes, 4);
        }
    }
}


// A routine of the kind that sound and graphics code has, assembled by
// pasmo (DB where pasmo takes no text), read instruction by instruction as
// the deep analysis reads it, and listed again in each assembler's syntax.
const char ROUTINE_SOURCE[] = R"(        ORG  8000H
START:  LD   IX,TABLE
        LD   B,10H
LOOP:   LD   A,IXH
        XOR  IXL
        LD   IYL,A
        SLL  C
        DB   0EDH,71H           ; OUT (C),0
        DB   0DDH,0CBH,02H,00H  ; RLC (IX+2),B
        DB   0FDH               ; a prefix with no effect on the NOP
        NOP
        INC  IXL
        DJNZ LOOP
        DB   0EDH,55H           ; RETN
TABLE:  DB   1,2,3
)";

struct routine_line {
    const char* text;
    bool undocumented;
};
const routine_line ROUTINE[] = {
    {"LD   IX,801CH", false}, {"LD   B,10H", false},    {"LD   A,IXH", true},        {"XOR  IXL", true},
    {"LD   IYL,A", true},     {"SLL  C", true},        {"OUT  (C),0", true},        {"RLC  (IX+02H),B", true},
    {"PREFIX FD", true},      {"NOP", false},          {"INC  IXL", true},          {"DJNZ 8006H", false},
    {"RETN", true},
};
constexpr size_t ROUTINE_CODE_BYTES = 0x1C;  // TABLE - START

TEST_P(UndocumentedAssemblers, RoutineOnTheHalvesOfIxDecodesAndListsBack) {
    asm_dialect dialect = GetParam();
    Bytes image;
    std::string messages;
    ASSERT_TRUE(assemble(asm_dialect::PASMO, ROUTINE_SOURCE, image, messages)) << messages;
    ASSERT_EQ(image.size(), ROUTINE_CODE_BYTES + 3);

    // The opcode table alone stops at LD A,IXH.
    decoded_insn insn{};
    size_t at = 0;
    while (decode_memory(image.data() + at, ROUTINE_CODE_BYTES - at, ORIGIN + static_cast<int32_t>(at), false, insn)) {
        at += insn.length;
    }
    EXPECT_EQ(at, 6u);

    std::string listing = org_line();
    at = 0;
    for (const routine_line& line : ROUTINE) {
        ASSERT_TRUE(decode_memory(image.data() + at, ROUTINE_CODE_BYTES - at, ORIGIN + static_cast<int32_t>(at), true, insn))
            << line.text;
        EXPECT_EQ(text_of(insn), line.text);
        EXPECT_EQ(insn.undocumented, line.undocumented) << line.text;
        std::string text;
        Bytes bytes(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + insn.length));
        listing += (insn_text(insn, dialect, plain_operand, text) ? "        " + text : db_line(bytes)) + "\n";
        at += insn.length;
    }
    EXPECT_EQ(at, ROUTINE_CODE_BYTES);
    EXPECT_EQ(insn.flow, insn_flow::RETURN);
    listing += db_line(Bytes(image.begin() + static_cast<long>(at), image.end())) + "\n";

    Bytes again;
    ASSERT_TRUE(assemble(dialect, listing, again, messages)) << messages << listing;
    EXPECT_EQ(again, image) << listing;
}

INSTANTIATE_TEST_SUITE_P(Dialects, UndocumentedAssemblers, ::testing::Values(asm_dialect::PASMO, asm_dialect::Z80ASM),
                         [](const ::testing::TestParamInfo<asm_dialect>& info) {
                             return std::string(assembler_name(info.param));
                         });

// ---- From the listing's text back to the row -----------------------------------

int16_t row_of_bytes(const Bytes& bytes) {
    decoded_insn insn{};
    return decode(bytes, true, insn) ? insn.row : int16_t{-2};
}

TEST(UndocumentedTextLookup, EveryTextOfEitherTableFindsItsRow) {
    for (asm_dialect dialect : {asm_dialect::PASMO, asm_dialect::Z80ASM}) {
        int found = 0;
        for (int r = 0; r < OPCODE_COUNT + 574; ++r) {
            auto row = static_cast<int16_t>(r);
            const char* text = dialect_template(row, dialect);
            if (text == nullptr) continue;
            EXPECT_EQ(row_of_shape(text, dialect, true), row) << assembler_name(dialect) << ": " << text;
            EXPECT_EQ(row_of_shape(text, dialect, false), r < OPCODE_COUNT ? row : -1) << text;
            ++found;
        }
        EXPECT_GT(found, OPCODE_COUNT);
    }
}

struct lookup_case {
    const char* shape;
    asm_dialect dialect;
    Bytes bytes;  // the row it must find; empty: none
};

const lookup_case LOOKUP_CASES[] = {
    {"ld a , ixh", asm_dialect::PASMO, {0xDD, 0x7C}},
    {"LD\tA,IYL", asm_dialect::PASMO, {0xFD, 0x7D}},
    {"ld a,ixh", asm_dialect::Z80ASM, {}},
    {"ld b,ixh", asm_dialect::Z80ASM, {0xDD, 0x44}},
    {"  ld  ixh , *", asm_dialect::Z80ASM, {0xDD, 0x26, 0x00}},
    {"sll b", asm_dialect::PASMO, {0xCB, 0x30}},
    {"sll b", asm_dialect::Z80ASM, {}},
    {"sli b", asm_dialect::Z80ASM, {0xCB, 0x30}},
    {"SLL  (IY*)", asm_dialect::PASMO, {0xFD, 0xCB, 0x00, 0x36}},
    {"SLI (IX * )", asm_dialect::Z80ASM, {0xDD, 0xCB, 0x00, 0x36}},
    {"sll (iy - *)", asm_dialect::PASMO, {0xFD, 0xCB, 0x00, 0x36}},
    {"LD (IX+*),*", asm_dialect::Z80ASM, {0xDD, 0x36, 0x00, 0x00}},
    {"LD (IX+*),(IY+*)", asm_dialect::PASMO, {}},
    {"in f,(c)", asm_dialect::PASMO, {}},
    {"in f,(c)", asm_dialect::Z80ASM, {0xED, 0x70}},
    {"out (c),0", asm_dialect::Z80ASM, {0xED, 0x71}},
    {"add a,ixh", asm_dialect::Z80ASM, {}},
    {"RLC  (IX*),B", asm_dialect::PASMO, {}},
    {"NEG", asm_dialect::PASMO, {0xED, 0x44}},
    {"PREFIX DD", asm_dialect::PASMO, {}},
    {"LD   IXH", asm_dialect::PASMO, {}},
};

TEST(UndocumentedTextLookup, BlanksAndCaseDoNotCountAndAssemblersDiffer) {
    for (const lookup_case& c : LOOKUP_CASES) {
        int16_t want = c.bytes.empty() ? int16_t{-1} : row_of_bytes(c.bytes);
        EXPECT_EQ(row_of_shape(c.shape, c.dialect, true), want) << assembler_name(c.dialect) << ": " << c.shape;
    }
}

}  // namespace
