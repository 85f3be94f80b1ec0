// The opcode table against an independent assembler. Every row's template is
// filled in with concrete operand values and written as an assembler line;
// pasmo assembles all of them in one run, and the bytes it produces must have
// the row's length, carry the row's match bytes and the chosen operand values
// at the places the decoder reads them, and decode back to that row with
// those operand values.

#include <cstdio>
#include <string>
#include <vector>

#include "decode.h"
#include "run_state.h"
#include "test_support.h"

namespace {

// Every instruction gets a slot of its own: the instruction from the slot's
// first byte, zero padding, and in the slot's last byte the length pasmo gave
// it (a DEFB of the distance between two labels).
constexpr int SLOT_SIZE = 16;
constexpr int BASE_ADDRESS = 0x8000;

// One instruction to assemble: a row of the table with its operand values.
struct asm_case {
    int row;         // index into opcode_table
    int operand;     // byte, word, relative displacement e or index displacement d
    int immediate;   // n of LD (IX+d),n; 0 for the other kinds
    int address;     // where the instruction is assembled
    std::string line;  // the instruction in pasmo's syntax
};

// The operand values tried for each kind: zero, positive and negative
// displacements, bytes and words with the top bit clear and set.
std::vector<int> operand_values(uint8_t kind) {
    switch (kind) {
        case OPK_BYTE: return {0x41, 0xC3};
        case OPK_WORD: case OPK_JUMP: case OPK_ADDR: return {0x1234, 0xC000, 0x00FF};
        case OPK_REL: return {0x05, 0x80, 0xFE};
        case OPK_INDEX: return {0x05, 0x80, 0xFF};
        case OPK_INDEX_BYTE: return {0x05, 0x80};
        case OPK_PORT: return {0xFE, 0x41};
        default: return {0};
    }
}

// A number in pasmo's hexadecimal form, with a leading 0 so that it never
// begins with a letter: 041H, 0C000H.
std::string hex(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0%XH", value);
    return buf;
}

int signed_byte(int value) { return value >= 0x80 ? value - 0x100 : value; }

// The assembler line of a row's template with its asterisks replaced: the
// displacement of (IX*) / (IY*) as +d or -d, the target of a relative jump
// as an absolute address, every other operand as a hexadecimal number.
std::string assembler_line(const asm_case& c) {
    const opcode_entry& row = opcode_table[c.row];
    std::string pattern = row.pattern;
    std::string mnemonic = pattern.substr(0, pattern.find(' '));
    std::string operands = pattern.substr(5);
    operands = operands.substr(0, operands.find(' '));
    std::string text;
    bool first_star = true;
    for (char ch : operands) {
        if (ch != '*') {
            text += ch;
            continue;
        }
        if (row.kind == OPK_INDEX || (row.kind == OPK_INDEX_BYTE && first_star)) {
            int d = signed_byte(c.operand);
            text += (d < 0 ? "-" : "+") + std::to_string(d < 0 ? -d : d);
        } else if (row.kind == OPK_INDEX_BYTE) {
            text += hex(c.immediate);
        } else if (row.kind == OPK_REL) {
            text += hex(c.address + 2 + signed_byte(c.operand));
        } else {
            text += hex(c.operand);
        }
        first_star = false;
    }
    return operands.empty() ? mnemonic : mnemonic + " " + text;
}

std::vector<asm_case> all_cases() {
    std::vector<asm_case> cases;
    for (int i = 0; i < OPCODE_COUNT; ++i) {
        const uint8_t kind = opcode_table[i].kind;
        std::vector<int> values = operand_values(kind);
        for (size_t v = 0; v < values.size(); ++v) {
            asm_case c;
            c.row = i;
            c.operand = values[v];
            c.immediate = kind == OPK_INDEX_BYTE ? (v == 0 ? 0x3E : 0xC3) : 0;
            c.address = BASE_ADDRESS + SLOT_SIZE * static_cast<int>(cases.size());
            c.line = assembler_line(c);
            cases.push_back(c);
        }
    }
    return cases;
}

std::string assembler_source(const std::vector<asm_case>& cases) {
    std::string source = "        ORG " + hex(BASE_ADDRESS) + "\n";
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string n = std::to_string(i);
        source += "S" + n + ":    " + cases[i].line + "\n";
        source += "E" + n + ":    DEFS " + std::to_string(SLOT_SIZE - 1) + "-(E" + n + "-S" + n + ")\n";
        source += "        DEFB E" + n + "-S" + n + "\n";
    }
    return source;
}

// The bytes the decoder must find, by position in the instruction: the match
// bytes (DD CB d op and FD CB d op keep op behind the displacement), then the
// operand, low byte first. A position left at -1 fails the comparison.
std::vector<int> expected_bytes(const asm_case& c) {
    const opcode_entry& row = opcode_table[c.row];
    std::vector<int> bytes(row.length, -1);
    int operand_at = row.match_count;
    if (row.match_count == 3) {
        bytes[0] = row.match[0];
        bytes[1] = row.match[1];
        bytes[3] = row.match[2];
        operand_at = 2;
    } else {
        for (int k = 0; k < row.match_count; ++k) bytes[k] = row.match[k];
    }
    switch (row.kind) {
        case OPK_BYTE: case OPK_REL: case OPK_INDEX: case OPK_PORT:
            bytes[operand_at] = c.operand;
            break;
        case OPK_WORD: case OPK_JUMP: case OPK_ADDR:
            bytes[operand_at] = c.operand & 0xFF;
            bytes[operand_at + 1] = c.operand >> 8;
            break;
        case OPK_INDEX_BYTE:
            bytes[operand_at] = c.operand;
            bytes[operand_at + 1] = c.immediate;
            break;
        default:
            break;
    }
    return bytes;
}

class OpcodePasmoTest : public RunStateTest {};

// Decodes one instruction of pasmo's bytes and checks the row, the length
// and the operand variables, of which only the one the kind calls for may
// change.
void check_decode(const asm_case& c, const Bytes& insn, const std::string& where) {
    const opcode_entry& row = opcode_table[c.row];
    const uint8_t byte_before = static_cast<uint8_t>(~c.operand);
    const uint16_t word_before = static_cast<uint16_t>(~(c.operand + 256 * c.immediate));
    file_pos = 0;
    eof_flag = 0;
    read_error = 0;
    byte_operand = byte_before;
    word_operand = word_before;
    int16_t found = decode_insn();
    EXPECT_EQ(found, c.row) << where;
    EXPECT_EQ(insn_len, row.length) << where;
    EXPECT_EQ(file_pos, row.length) << where;
    EXPECT_EQ(eof_flag, 0) << where;
    EXPECT_EQ(read_error, 0) << where;
    for (size_t k = 0; k < insn.size() && k < 4; ++k) {
        EXPECT_EQ(insn_bytes[k], insn[k]) << where << " insn_bytes[" << k << "]";
    }
    int want_byte = byte_before;
    int want_word = word_before;
    switch (row.kind) {
        case OPK_BYTE: case OPK_REL: case OPK_INDEX: case OPK_PORT:
            want_byte = c.operand;
            break;
        case OPK_WORD: case OPK_JUMP: case OPK_ADDR:
            want_word = c.operand;
            break;
        case OPK_INDEX_BYTE:
            want_word = c.operand + 256 * c.immediate;
            break;
        default:
            break;
    }
    EXPECT_EQ(byte_operand, want_byte) << where << " byte_operand";
    EXPECT_EQ(word_operand, want_word) << where << " word_operand";
}

TEST_F(OpcodePasmoTest, EveryRowAssemblesToItsBytesAndDecodesBack) {
    const std::vector<asm_case> cases = all_cases();
    std::string messages;
    const Bytes image = assemble_with_pasmo(assembler_source(cases), &messages);
    ASSERT_EQ(image.size(), cases.size() * SLOT_SIZE) << messages;

    std::vector<bool> row_seen(OPCODE_COUNT, false);
    for (size_t i = 0; i < cases.size(); ++i) {
        const asm_case& c = cases[i];
        const opcode_entry& row = opcode_table[c.row];
        const std::string where = "row " + std::to_string(c.row) + " \"" + row.pattern +
                                  "\" as \"" + c.line + "\"";
        const size_t slot = i * SLOT_SIZE;
        const int pasmo_length = image[slot + SLOT_SIZE - 1];
        ASSERT_EQ(pasmo_length, row.length) << where;

        const Bytes insn(image.begin() + slot, image.begin() + slot + pasmo_length);
        const std::vector<int> want = expected_bytes(c);
        for (int k = 0; k < pasmo_length; ++k) {
            EXPECT_EQ(insn[k], want[k]) << where << " byte " << k;
        }
        set_input(insn);
        check_decode(c, insn, where);
        row_seen[c.row] = true;
    }
    for (int r = 0; r < OPCODE_COUNT; ++r) EXPECT_TRUE(row_seen[r]) << "row " << r;
}

}  // namespace
