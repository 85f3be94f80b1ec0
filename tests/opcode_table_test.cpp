// Run-time checks of the opcode table where they say more than the
// static_asserts in opcode_table.cpp: counts by prefix group, which rows end
// the flow, the characters of the templates, the encodings that must have no
// row, the FD group as the DD group with IY, and the decoder's first-byte index.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "decode.h"

namespace {

// The index of the row whose compared bytes are `match`, by a plain scan of
// the whole table; -1 when there is none.
int find_row(const std::vector<uint8_t>& match) {
    for (int i = 0; i < OPCODE_COUNT; ++i) {
        const opcode_entry& row = opcode_table[i];
        if (row.match_count != match.size()) continue;
        if (std::memcmp(row.match, match.data(), match.size()) == 0) return i;
    }
    return -1;
}

std::string pattern_of(int row) { return opcode_table[row].pattern; }

TEST(OpcodeTable, CountsByGroup) {
    int unprefixed = 0, cb = 0, dd = 0, ed = 0, fd = 0;
    for (const opcode_entry& row : opcode_table) {
        if (row.match_count == 1) ++unprefixed;
        else if (row.match[0] == 0xCB) ++cb;
        else if (row.match[0] == 0xDD) ++dd;
        else if (row.match[0] == 0xED) ++ed;
        else if (row.match[0] == 0xFD) ++fd;
        else ADD_FAILURE() << "prefixed row outside the four groups: " << row.pattern;
    }
    EXPECT_EQ(unprefixed, 252);
    EXPECT_EQ(cb, 248);
    EXPECT_EQ(dd, 70);
    EXPECT_EQ(ed, 56);
    EXPECT_EQ(fd, 70);
}

TEST(OpcodeTable, EightRowsEndTheFlow) {
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> ends = {
        {{0x18}, "JR   *       "},       {{0xC3}, "JP   *       "},
        {{0xC9}, "RET          "},       {{0xE9}, "JP   (HL)    "},
        {{0xDD, 0xE9}, "JP   (IX)    "}, {{0xFD, 0xE9}, "JP   (IY)    "},
        {{0xED, 0x45}, "RETN         "}, {{0xED, 0x4D}, "RETI         "},
    };
    std::vector<int> expected;
    for (const auto& [match, pattern] : ends) {
        int row = find_row(match);
        ASSERT_GE(row, 0) << pattern;
        EXPECT_EQ(pattern_of(row), pattern);
        expected.push_back(row);
    }
    std::vector<int> actual;
    for (int i = 0; i < OPCODE_COUNT; ++i) {
        if (opcode_table[i].ends_flow != 0) actual.push_back(i);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(actual, expected);
}

// The rows of each operand kind as the reference lists them, typed here
// independently of the table (the static_asserts only count them); kind 6 is
// every (IX*) / (IY*) template with a single asterisk.
TEST(OpcodeTable, RowsOfEachKind) {
    using match_list = std::vector<std::vector<uint8_t>>;
    const std::vector<std::pair<uint8_t, match_list>> kinds = {
        {OPK_BYTE, {{0x06}, {0x0E}, {0x16}, {0x1E}, {0x26}, {0x2E}, {0x36}, {0x3E},
                    {0xC6}, {0xCE}, {0xD6}, {0xDE}, {0xE6}, {0xEE}, {0xF6}, {0xFE}}},
        {OPK_WORD, {{0x01}, {0x11}, {0x21}, {0x31}, {0xDD, 0x21}, {0xFD, 0x21}}},
        {OPK_REL, {{0x10}, {0x18}, {0x20}, {0x28}, {0x30}, {0x38}}},
        {OPK_JUMP, {{0xC2}, {0xC3}, {0xC4}, {0xCA}, {0xCC}, {0xCD}, {0xD2}, {0xD4}, {0xDA},
                    {0xDC}, {0xE2}, {0xE4}, {0xEA}, {0xEC}, {0xF2}, {0xF4}, {0xFA}, {0xFC}}},
        {OPK_INDEX_BYTE, {{0xDD, 0x36}, {0xFD, 0x36}}},
        {OPK_ADDR, {{0x22}, {0x2A}, {0x32}, {0x3A}, {0xDD, 0x22}, {0xDD, 0x2A}, {0xFD, 0x22},
                    {0xFD, 0x2A}, {0xED, 0x43}, {0xED, 0x4B}, {0xED, 0x53}, {0xED, 0x5B},
                    {0xED, 0x73}, {0xED, 0x7B}}},
        {OPK_PORT, {{0xD3}, {0xDB}}},
    };
    for (const auto& [kind, matches] : kinds) {
        std::vector<int> expected;
        for (const auto& match : matches) expected.push_back(find_row(match));
        std::sort(expected.begin(), expected.end());
        std::vector<int> actual;
        for (int i = 0; i < OPCODE_COUNT; ++i) {
            if (opcode_table[i].kind == kind) actual.push_back(i);
        }
        EXPECT_EQ(actual, expected) << "kind " << int(kind);
    }
    for (int i = 0; i < OPCODE_COUNT; ++i) {
        std::string p = pattern_of(i);
        bool indexed = p.find("X*)") != std::string::npos || p.find("Y*)") != std::string::npos;
        bool one_star = p.find('*') == p.rfind('*');
        EXPECT_EQ(opcode_table[i].kind == OPK_INDEX, indexed && one_star) << p;
    }
}

// Upper-case letters, the digits 0 to 8, blank, comma, parentheses, the
// apostrophe of AF' and the asterisk; a mnemonic of 2 to 4 letters, then an
// operand text without blanks.
TEST(OpcodeTable, TemplateCharacters) {
    const std::string allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678 ,()'*";
    for (int i = 0; i < OPCODE_COUNT; ++i) {
        std::string p = pattern_of(i);
        ASSERT_EQ(p.size(), static_cast<size_t>(PATTERN_WIDTH)) << i;
        EXPECT_EQ(p.find_first_not_of(allowed), std::string::npos) << "row " << i << ": " << p;
        size_t mnemonic = p.find(' ');
        EXPECT_GE(mnemonic, 2u) << p;
        EXPECT_LE(mnemonic, 4u) << p;
        EXPECT_EQ(p.substr(0, mnemonic).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                  std::string::npos) << p;
        EXPECT_EQ(p.substr(mnemonic, 5 - mnemonic).find_first_not_of(' '), std::string::npos) << p;
        size_t operand_end = p.find(' ', 5);
        EXPECT_EQ(p.substr(operand_end).find_first_not_of(' '), std::string::npos) << p;
    }
}

TEST(OpcodeTable, OnlyIndexByteRowsHaveTwoAsterisks) {
    std::vector<int> two;
    for (int i = 0; i < OPCODE_COUNT; ++i) {
        if (pattern_of(i).find('*') != pattern_of(i).rfind('*')) two.push_back(i);
    }
    EXPECT_EQ(two, (std::vector<int>{find_row({0xDD, 0x36}), find_row({0xFD, 0x36})}));
}

TEST(OpcodeTable, UndocumentedOrRedundantEncodingsHaveNoRow) {
    for (int op = 0x30; op <= 0x37; ++op) {
        EXPECT_EQ(find_row({0xCB, static_cast<uint8_t>(op)}), -1) << "CB " << op;
    }
    EXPECT_EQ(find_row({0xED, 0x63}), -1);
    EXPECT_EQ(find_row({0xED, 0x6B}), -1);
    EXPECT_EQ(find_row({0xED, 0x70}), -1);
    EXPECT_EQ(find_row({0xED, 0x71}), -1);
    EXPECT_EQ(find_row({0xDD, 0x40}), -1);
    EXPECT_EQ(find_row({0xDD, 0xCB, 0x36}), -1);
    EXPECT_EQ(find_row({0xDD, 0xDD}), -1);
}

TEST(OpcodeTable, FdGroupIsDdGroupWithIy) {
    int dd = find_row({0xDD, 0x09});
    int fd = find_row({0xFD, 0x09});
    ASSERT_GE(dd, 0);
    ASSERT_GE(fd, 0);
    for (int k = 0; k < 70; ++k) {
        const opcode_entry& d = opcode_table[dd + k];
        const opcode_entry& f = opcode_table[fd + k];
        EXPECT_EQ(d.match[0], 0xDD);
        EXPECT_EQ(f.match[0], 0xFD);
        EXPECT_EQ(d.match[1], f.match[1]);
        EXPECT_EQ(d.match[2], f.match[2]);
        EXPECT_EQ(d.length, f.length);
        EXPECT_EQ(d.match_count, f.match_count);
        EXPECT_EQ(d.kind, f.kind);
        EXPECT_EQ(d.ends_flow, f.ends_flow);
        std::string iy = d.pattern;
        ASSERT_NE(iy.find("IX"), std::string::npos) << iy;
        for (size_t at = iy.find("IX"); at != std::string::npos; at = iy.find("IX", at)) {
            iy[at + 1] = 'Y';
        }
        EXPECT_EQ(std::string(f.pattern), iy);
    }
}

// The decoder's first-level index against a scan of the table: a first byte
// names its only row, or is one of the four prefixes.
TEST(OpcodeTable, FirstByteIndexAgreesWithTheTable) {
    for (int b = 0; b < 256; ++b) {
        int first = -1;
        int rows = 0;
        for (int i = 0; i < OPCODE_COUNT; ++i) {
            if (opcode_table[i].match[0] != b) continue;
            if (first < 0) first = i;
            ++rows;
        }
        const bool prefix = b == 0xCB || b == 0xDD || b == 0xED || b == 0xFD;
        if (prefix) {
            EXPECT_EQ(decode_index.first[b], PREFIXED) << "byte " << b;
            EXPECT_GT(rows, 1) << "byte " << b;
        } else {
            EXPECT_EQ(decode_index.first[b], first) << "byte " << b;
            EXPECT_EQ(rows, 1) << "byte " << b;
        }
    }
    EXPECT_EQ(decode_index.first[0x00], 0);
    EXPECT_EQ(pattern_of(0), "NOP          ");
    EXPECT_EQ(decode_index.first[0xFF], OPCODE_COUNT - 1);
    EXPECT_EQ(pattern_of(OPCODE_COUNT - 1), "RST  38H     ");
}

}  // namespace
