// The decoder from memory without the undocumented rows, against tamarind's
// own decoder on the input: for every encoding there is (every first byte,
// every byte behind CB, DD, ED and FD, every op of DD CB d op and FD CB d
// op, with two sets of operand bytes, whole and cut short), both find the
// same row, or both none, with the same length and operands; and the flow
// and target that the decoder from memory adds agree with the row's
// ends_flow and with the operand. The deep analysis may then take a
// decoded instruction for what tamarind would have traced.

#include <string>
#include <vector>

#include "decode.h"
#include "memory_decoder.h"
#include "run_state.h"
#include "test_support.h"

namespace {

constexpr int32_t ADDRESS = 0x8000;

// Operand bytes behind the opcode bytes of each encoding.
const Bytes OPERAND_SETS[] = {{0x05, 0x34, 0x12}, {0x80, 0xFF, 0xFF}};

std::vector<Bytes> every_encoding() {
    std::vector<Bytes> all;
    for (const Bytes& operands : OPERAND_SETS) {
        auto add = [&](Bytes opcode) {
            opcode.insert(opcode.end(), operands.begin(), operands.end());
            opcode.resize(4);
            all.push_back(opcode);
        };
        for (int b = 0; b < 256; ++b) {
            auto o = static_cast<uint8_t>(b);
            add({o});
            for (uint8_t prefix : {uint8_t{0xCB}, uint8_t{0xDD}, uint8_t{0xED}, uint8_t{0xFD}}) add({prefix, o});
            all.push_back({0xDD, 0xCB, operands[0], o});
            all.push_back({0xFD, 0xCB, operands[0], o});
        }
    }
    return all;
}

std::string hex(const Bytes& bytes, size_t count) {
    std::string out;
    char buf[4];
    for (size_t k = 0; k < count; ++k) {
        std::snprintf(buf, sizeof buf, "%02X ", bytes[k]);
        out += buf;
    }
    return out;
}

// The flow that a row's template and ends_flow give, by the manual's
// mnemonics, and its target from the decoded operands.
struct flow_case {
    const char* mnemonic;  // the template's start
    insn_flow conditional;
    insn_flow unconditional;
};
const flow_case FLOWS[] = {
    {"JP   (", insn_flow::JUMP_INDIRECT, insn_flow::JUMP_INDIRECT},
    {"JP   ", insn_flow::JUMP_IF, insn_flow::JUMP},
    {"JR   ", insn_flow::JUMP_IF, insn_flow::JUMP},
    {"DJNZ ", insn_flow::JUMP_IF, insn_flow::JUMP_IF},
    {"CALL ", insn_flow::CALL_IF, insn_flow::CALL},
    {"RST  ", insn_flow::RESTART, insn_flow::RESTART},
    {"RETI", insn_flow::RETURN, insn_flow::RETURN},
    {"RETN", insn_flow::RETURN, insn_flow::RETURN},
    {"RET  ", insn_flow::RETURN_IF, insn_flow::RETURN},
    {"HALT", insn_flow::HALT, insn_flow::HALT},
};

insn_flow expected_flow(const opcode_entry& row) {
    std::string pattern = row.pattern;
    for (const flow_case& f : FLOWS) {
        if (pattern.rfind(f.mnemonic, 0) != 0) continue;
        // A condition stands behind the mnemonic where the operand has a comma
        // or the instruction is a lone RET cc.
        bool conditional = pattern.find(',') != std::string::npos || (pattern.rfind("RET  ", 0) == 0 && pattern[5] != ' ');
        return conditional ? f.conditional : f.unconditional;
    }
    return insn_flow::NEXT;
}

class MemoryDecoder : public RunStateTest {};

TEST_F(MemoryDecoder, AgreesWithTheInputDecoderOnEveryEncoding) {
    int decoded = 0;
    for (const Bytes& bytes : every_encoding()) {
        for (size_t available = 1; available <= bytes.size(); ++available) {
            Bytes input(bytes.begin(), bytes.begin() + static_cast<long>(available));
            std::string where = hex(bytes, available);
            set_input(input);
            file_pos = 0;
            eof_flag = 0;
            read_error = 0;
            int16_t row = decode_insn();
            decoded_insn insn{};
            bool found = decode_memory(input.data(), input.size(), ADDRESS, false, insn);
            ASSERT_EQ(found, row >= 0) << where;
            if (!found) continue;
            ++decoded;
            const opcode_entry& entry = opcode_table[row];
            EXPECT_EQ(insn.row, row) << where;
            EXPECT_EQ(&decoded_row(insn.row), &entry) << where;
            EXPECT_EQ(insn.length, insn_len) << where;
            EXPECT_EQ(insn.kind, entry.kind) << where;
            EXPECT_FALSE(insn.undocumented) << where;
            EXPECT_EQ(insn.address, ADDRESS) << where;
            // The input decoder keeps a displacement or a byte in
            // byte_operand, a word (or d and n of LD (IX+d),n) in word_operand.
            switch (entry.kind) {
            case OPK_BYTE:
            case OPK_PORT:
                EXPECT_EQ(insn.byte, byte_operand) << where;
                break;
            case OPK_REL:
            case OPK_INDEX:
                EXPECT_EQ(static_cast<uint8_t>(insn.displacement), byte_operand) << where;
                break;
            case OPK_WORD:
            case OPK_JUMP:
            case OPK_ADDR:
                EXPECT_EQ(insn.word, word_operand) << where;
                break;
            case OPK_INDEX_BYTE:
                EXPECT_EQ(static_cast<uint8_t>(insn.displacement), word_operand & 0xFF) << where;
                EXPECT_EQ(insn.byte, word_operand >> 8) << where;
                break;
            case OPK_NONE:
                break;
            }
            EXPECT_EQ(insn.flow, expected_flow(entry)) << where << entry.pattern;
            bool ends = insn.flow == insn_flow::JUMP || insn.flow == insn_flow::RETURN ||
                        insn.flow == insn_flow::JUMP_INDIRECT;
            EXPECT_EQ(ends, entry.ends_flow == 1) << where << entry.pattern;
            int32_t target = -1;
            if (entry.kind == OPK_JUMP) target = word_operand;
            if (entry.kind == OPK_REL) target = ADDRESS + 2 + static_cast<int8_t>(byte_operand);
            if (insn.flow == insn_flow::RESTART) target = bytes[0] & 0x38;
            EXPECT_EQ(insn.target, target) << where << entry.pattern;
        }
    }
    // Each of the table's rows comes up at least once in each operand set.
    EXPECT_GE(decoded, 2 * OPCODE_COUNT);
}

// Relative targets are not cut to 16 bits: the caller decides what an
// address beyond the image means.
TEST_F(MemoryDecoder, RelativeTargetsStayUncut) {
    struct target_case {
        Bytes bytes;
        int32_t address;
        int32_t target;
    };
    const target_case cases[] = {
        {{0x18, 0x7F}, 0xFFF0, 0x10071},
        {{0x10, 0x80}, 0x0010, -0x6E},
        {{0x38, 0xFE}, 0x0000, 0x0000},
    };
    for (const target_case& c : cases) {
        decoded_insn insn{};
        ASSERT_TRUE(decode_memory(c.bytes.data(), c.bytes.size(), c.address, false, insn));
        EXPECT_EQ(insn.target, c.target) << hex(c.bytes, c.bytes.size());
    }
}

}  // namespace
