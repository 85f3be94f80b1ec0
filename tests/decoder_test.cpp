// The byte reader and decoder, in process: one table of small
// byte inputs with what one call of decode_insn must leave behind (the row,
// found by its template text, the byte count, the file position, the
// operands, the flags and the console), and differential checks of the
// decoder's index against the plain scan of the whole table that the
// reference library decodes with.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console.h"
#include "decode.h"
#include "differential.h"
#include "run_state.h"
#include "test_support.h"

namespace {

// Values the operand variables hold before each decode, so that a call that
// must leave one of them alone can be told from one that writes it.
constexpr uint8_t BYTE_BEFORE = 0xA5;
constexpr uint16_t WORD_BEFORE = 0x5AA5;
constexpr uint8_t INSN_BYTE_BEFORE = 0xEE;

constexpr int KEEP = -1;  // the operand keeps the value it had before
constexpr int ANY = -2;   // the operand holds no valid value: not checked

// Expected rows other than by template.
const char* const NO_ROW = nullptr;  // decode_insn returns -1
const char FIRST_ROW[] = "#first";   // row 0
const char LAST_ROW[] = "#last";     // row OPCODE_COUNT - 1

// Appended to inputs that decode whole, so that a byte read too many shows
// in file_pos (HALT: a byte no instruction above needs).
constexpr uint8_t TRAILER = 0x76;

enum class Source {
    BYTES,      // a stream over the bytes
    FAILING,    // the bytes, with a read error at index fail_at
    DIRECTORY,  // a directory opened for reading (every read fails)
};

struct DecodeCase {
    const char* name;
    Bytes input;
    // Template as the manual writes it, "MNEMONIC OPERANDS" with one blank (the stored
    // form is padded, see template_text), or NO_ROW, FIRST_ROW, LAST_ROW.
    const char* row;
    int insn_len;      // also the file position afterwards
    int byte_operand;  // value, KEEP or ANY
    int word_operand;  // value, KEEP or ANY
    int eof;
    int read_error;
    Source source = Source::BYTES;
    size_t fail_at = 0;
};

// A stored template in the manual's notation: the mnemonic, one blank and the
// operand text, with the padding taken out ("LD   A,*     " -> "LD A,*").
std::string template_text(const char* pattern) {
    std::string p = pattern;
    std::string mnemonic = p.substr(0, 5);
    std::string operands = p.size() > 5 ? p.substr(5) : "";
    auto trim = [](std::string s) {
        size_t end = s.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : s.substr(0, end + 1);
    };
    mnemonic = trim(mnemonic);
    operands = trim(operands);
    return operands.empty() ? mnemonic : mnemonic + " " + operands;
}

Bytes with_trailer(Bytes b) {
    b.push_back(TRAILER);
    return b;
}

const std::vector<DecodeCase>& decode_cases() {
    static const std::vector<DecodeCase> cases = {
        // A zero byte is an instruction, not the end of the input.
        {"Nop", {0x00}, FIRST_ROW, 1, KEEP, KEEP, 0, 0},
        {"ByteOperandFF", with_trailer({0x3E, 0xFF}), "LD A,*", 2, 0xFF, KEEP, 0, 0},
        {"JumpWord", with_trailer({0xC3, 0x34, 0x12}), "JP *", 3, KEEP, 0x1234, 0, 0},
        {"IndexWord", with_trailer({0xDD, 0x21, 0x34, 0x12}), "LD IX,*", 4, KEEP, 0x1234, 0, 0},
        // Displacement low, immediate high; byte_operand is not touched.
        {"IndexByte", with_trailer({0xDD, 0x36, 0x05, 0x7F}), "LD (IX*),*", 4, KEEP, 0x7F05, 0, 0},
        // FD CB d op: the displacement is the operand, read with the match.
        {"IndexedBit", with_trailer({0xFD, 0xCB, 0xFE, 0x46}), "BIT 0,(IY*)", 4, 0xFE, KEEP, 0, 0},
        // The displacement is not compared: 7F and 80 find the same row.
        {"IndexedBitDisplacement7F", with_trailer({0xDD, 0xCB, 0x7F, 0x46}), "BIT 0,(IX*)", 4, 0x7F,
         KEEP, 0, 0},
        {"IndexedBitDisplacement80", with_trailer({0xDD, 0xCB, 0x80, 0x46}), "BIT 0,(IX*)", 4, 0x80,
         KEEP, 0, 0},
        {"EdIn", with_trailer({0xED, 0x40}), "IN B,(C)", 2, KEEP, KEEP, 0, 0},
        {"EdAddr", with_trailer({0xED, 0x73, 0xCD, 0xAB}), "LD (*),SP", 4, KEEP, 0xABCD, 0, 0},
        {"Port", with_trailer({0xDB, 0xFE}), "IN A,(*)", 2, 0xFE, KEEP, 0, 0},
        {"Relative", with_trailer({0x18, 0x80}), "JR *", 2, 0x80, KEEP, 0, 0},
        {"IndexDisplacement", with_trailer({0xFD, 0x7E, 0xFF}), "LD A,(IY*)", 3, 0xFF, KEEP, 0, 0},
        // FF scans the whole table and ends in the last row.
        {"LastRow", with_trailer({0xFF}), LAST_ROW, 1, KEEP, KEEP, 0, 0},
        // DD E1 does not read the bytes the DD CB rows would need.
        {"PopIxReadsTwoBytes", with_trailer({0xDD, 0xE1}), "POP IX", 2, KEEP, KEEP, 0, 0},

        // No row: -1 with both flags 0, the bytes read consumed.
        {"Ed63", with_trailer({0xED, 0x63}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Ed6B", with_trailer({0xED, 0x6B}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Ed70", with_trailer({0xED, 0x70}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Ed71", with_trailer({0xED, 0x71}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Cb30", with_trailer({0xCB, 0x30}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Cb31", with_trailer({0xCB, 0x31}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Cb32", with_trailer({0xCB, 0x32}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Cb33", with_trailer({0xCB, 0x33}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Cb34", with_trailer({0xCB, 0x34}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Cb35", with_trailer({0xCB, 0x35}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Cb36", with_trailer({0xCB, 0x36}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Cb37", with_trailer({0xCB, 0x37}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"Dd40", with_trailer({0xDD, 0x40}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"DdDd", with_trailer({0xDD, 0xDD}), NO_ROW, 2, KEEP, KEEP, 0, 0},
        {"DdCbOp36", with_trailer({0xDD, 0xCB, 0x10, 0x36}), NO_ROW, 4, KEEP, KEEP, 0, 0},

        // End of input: -1, eof_flag 1, the bytes delivered consumed.
        {"EmptyInput", {}, NO_ROW, 0, KEEP, KEEP, 1, 0},
        {"EndInsideWord", {0xC3, 0x34}, NO_ROW, 2, KEEP, ANY, 1, 0},
        {"EndAfterPrefix", {0xDD}, NO_ROW, 1, KEEP, KEEP, 1, 0},
        {"EndInsideDisplacementAndOp", {0xDD, 0xCB, 0x05}, NO_ROW, 3, KEEP, KEEP, 1, 0},
        {"EndBeforeByteOperand", {0x3E}, NO_ROW, 1, ANY, KEEP, 1, 0},

        // Read error: -1, read_error 1, the message written once.
        {"ReadErrorOnSecondByte", {0xED, 0x44}, NO_ROW, 1, KEEP, KEEP, 0, 1, Source::FAILING, 1},
        {"ReadErrorOnFirstByte", {0x00}, NO_ROW, 0, KEEP, KEEP, 0, 1, Source::FAILING, 0},
        {"ReadErrorOnIndexedOp", {0xFD, 0xCB, 0x05, 0x46}, NO_ROW, 3, KEEP, KEEP, 0, 1,
         Source::FAILING, 3},
        {"ReadErrorOnOperand", {0xCD, 0x00, 0x10}, NO_ROW, 2, KEEP, ANY, 0, 1, Source::FAILING, 2},
        {"DirectoryAsInput", {}, NO_ROW, 0, KEEP, KEEP, 0, 1, Source::DIRECTORY},
    };
    return cases;
}

class DecoderTest : public RunStateTest {
protected:
    // The state every decode starts from: position 0, flags clear, and
    // marker values in the variables that the call may or may not write.
    void prepare_decode() {
        file_pos = 0;
        eof_flag = 0;
        read_error = 0;
        byte_operand = BYTE_BEFORE;
        word_operand = WORD_BEFORE;
        std::memset(insn_bytes, INSN_BYTE_BEFORE, sizeof insn_bytes);
        insn_len = 0x55;
    }
};

std::string row_text(int16_t row) {
    if (row < 0) return "(no row)";
    if (row == 0) return std::string(FIRST_ROW) + " " + template_text(opcode_table[row].pattern);
    if (row == OPCODE_COUNT - 1)
        return std::string(LAST_ROW) + " " + template_text(opcode_table[row].pattern);
    return template_text(opcode_table[row].pattern);
}

std::string expected_row_text(const char* row) {
    if (row == NO_ROW) return "(no row)";
    if (row == FIRST_ROW) return std::string(FIRST_ROW) + " NOP";
    if (row == LAST_ROW) return std::string(LAST_ROW) + " RST 38H";
    return row;
}

TEST_F(DecoderTest, EdgeCases) {
    for (const DecodeCase& c : decode_cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        switch (c.source) {
        case Source::BYTES:
            set_input(c.input);
            break;
        case Source::FAILING:
            if (in_file != nullptr) io_close(in_file);
            in_file = open_failing_bytes(c.input, c.fail_at);
            break;
        case Source::DIRECTORY:
#ifdef _WIN32
            continue;  // Windows opens no folder as a file
#else
            if (in_file != nullptr) io_close(in_file);
            in_file = std::fopen(dir.path().c_str(), "rb");
            break;
#endif
        }
        ASSERT_NE(in_file, nullptr);
        take_console();
        prepare_decode();

        int16_t row = decode_insn();

        EXPECT_EQ(row_text(row), expected_row_text(c.row));
        EXPECT_EQ(insn_len, c.insn_len);
        EXPECT_EQ(file_pos, c.insn_len);
        EXPECT_EQ(eof_flag, c.eof);
        EXPECT_EQ(read_error, c.read_error);
        // The bytes delivered stand in insn_bytes, in input order.
        for (int i = 0; i < c.insn_len && i < 4; ++i) {
            EXPECT_EQ(insn_bytes[i], c.input[i]) << "insn_bytes[" << i << "]";
        }
        if (c.byte_operand != ANY) {
            EXPECT_EQ(byte_operand, c.byte_operand == KEEP ? BYTE_BEFORE : c.byte_operand);
        }
        if (c.word_operand != ANY) {
            EXPECT_EQ(word_operand, c.word_operand == KEEP ? WORD_BEFORE : c.word_operand);
        }
        if (row >= 0) {
            EXPECT_EQ(insn_len, opcode_table[row].length);
        }
        std::string expected_console =
            c.read_error ? to_cp932("ファイルリードエラー！") + "\n" : std::string();
        EXPECT_EQ(escaped(take_console()), escaped(expected_console));

        io_close(in_file);
        in_file = nullptr;
    }
}

// DD CB d 46 finds one row whatever the displacement d.
TEST_F(DecoderTest, DisplacementIsNotCompared) {
    int16_t first = -1;
    for (int d = 0; d < 256; ++d) {
        SCOPED_TRACE(d);
        set_input({0xDD, 0xCB, static_cast<uint8_t>(d), 0x46});
        prepare_decode();
        int16_t row = decode_insn();
        ASSERT_GE(row, 0);
        if (d == 0) first = row;
        EXPECT_EQ(row, first);
        EXPECT_EQ(byte_operand, d);
    }
    EXPECT_EQ(template_text(opcode_table[first].pattern), "BIT 0,(IX*)");
}

// Calls continue where the previous one stopped: a few instructions in a
// row, each advancing file_pos by its length.
TEST_F(DecoderTest, ConsecutiveCallsContinue) {
    set_input({0x3E, 0x41, 0xDD, 0x36, 0x01, 0x02, 0xC9});
    prepare_decode();
    EXPECT_EQ(template_text(opcode_table[decode_insn()].pattern), "LD A,*");
    EXPECT_EQ(file_pos, 2);
    EXPECT_EQ(template_text(opcode_table[decode_insn()].pattern), "LD (IX*),*");
    EXPECT_EQ(file_pos, 6);
    EXPECT_EQ(byte_operand, 0x41);  // still the operand of LD A,41H
    EXPECT_EQ(word_operand, 0x0201);
    EXPECT_EQ(template_text(opcode_table[decode_insn()].pattern), "RET");
    EXPECT_EQ(file_pos, 7);
    EXPECT_EQ(eof_flag, 0);
    EXPECT_EQ(decode_insn(), -1);
    EXPECT_EQ(eof_flag, 1);
    EXPECT_EQ(insn_len, 0);
    EXPECT_EQ(file_pos, 7);
    EXPECT_EQ(take_console(), "");
}

// An input larger than the window that the reader holds in memory: after
// the window has moved up the file, decodes at the positions just in front
// of it, and across its start, still take the file's own bytes. A position
// in front of the window must never be read as one inside it.
TEST_F(DecoderTest, PositionsInFrontOfAMovedWindowReadTheFile) {
    constexpr int32_t SIZE = 3 << 17;  // 384 KiB, more than the window holds
    Bytes image(SIZE);
    for (int32_t i = 0; i < SIZE; ++i) image[static_cast<size_t>(i)] = i % 7 == 0 ? 0x3E : 0x00;  // LD A,n / NOP
    set_input(image);
    prepare_decode();
    // The window's start after a read far up the file: the read's position
    // rounded down to a multiple of 4096.
    const int32_t far = SIZE - 8;
    const int32_t window_start = far - far % 4096;
    for (int32_t in_front = 1; in_front <= 6; ++in_front) {
        file_pos = far;
        decode_insn();
        ASSERT_EQ(eof_flag, 0);
        const int32_t at = window_start - in_front;
        file_pos = at;
        int16_t row = decode_insn();
        const bool ld = at % 7 == 0;
        ASSERT_GE(row, 0) << "at " << at;
        EXPECT_EQ(template_text(opcode_table[row].pattern), ld ? "LD A,*" : "NOP") << "at " << at;
        EXPECT_EQ(file_pos, at + (ld ? 2 : 1)) << "at " << at;
        if (ld) {
            EXPECT_EQ(byte_operand, image[static_cast<size_t>(at) + 1]) << "at " << at;
        }
    }
    EXPECT_EQ(read_error, 0);
    EXPECT_EQ(take_console(), "");
}

// What one decode leaves behind, for comparing two ways of decoding.
struct DecodeOutcome {
    int16_t row;
    uint8_t insn_len;
    uint8_t insn_bytes[4];
    uint8_t byte_operand;
    uint16_t word_operand;
    uint8_t eof_flag;
    uint8_t read_error;
    int32_t file_pos;

    bool operator==(const DecodeOutcome&) const = default;
};

std::string describe(const DecodeOutcome& o) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "row %d len %u bytes %02X %02X %02X %02X byte %02X word %04X "
                  "eof %u err %u pos %d",
                  o.row, o.insn_len, o.insn_bytes[0], o.insn_bytes[1], o.insn_bytes[2],
                  o.insn_bytes[3], o.byte_operand, o.word_operand, o.eof_flag, o.read_error,
                  o.file_pos);
    return buf;
}

// ---- The index against the plain scan of the reference library -------------

class DecoderAgainstPlainTest : public DecoderTest {
protected:
    ReferenceState ref_;
    int16_t last_row_ = -1;  // the row of the last same_decode

    // The same start on the reference's side as prepare_decode makes here.
    void prepare_reference_decode() {
        const reference_api& r = ref_.api;
        *r.file_pos = 0;
        *r.eof_flag = 0;
        *r.read_error = 0;
        *r.byte_operand = BYTE_BEFORE;
        *r.word_operand = WORD_BEFORE;
        std::memset(r.insn_bytes, INSN_BYTE_BEFORE, 4);
        *r.insn_len = 0x55;
    }
    DecodeOutcome outcome(int16_t row) {
        DecodeOutcome o{row, insn_len, {}, byte_operand, word_operand, eof_flag, read_error, file_pos};
        std::memcpy(o.insn_bytes, insn_bytes, sizeof o.insn_bytes);
        return o;
    }
    DecodeOutcome reference_outcome(int16_t row) {
        const reference_api& r = ref_.api;
        DecodeOutcome o{row, *r.insn_len, {}, *r.byte_operand, *r.word_operand, *r.eof_flag, *r.read_error, *r.file_pos};
        std::memcpy(o.insn_bytes, r.insn_bytes, sizeof o.insn_bytes);
        return o;
    }

    // Decodes `input` from its first byte on both sides; false, with both
    // outcomes in `report`, when they differ in anything the decoder leaves.
    bool same_decode(const Bytes& input, std::string& report) {
        set_input(input);
        prepare_decode();
        DecodeOutcome fast = outcome(decode_insn());
        ref_.set_input(input);
        prepare_reference_decode();
        DecodeOutcome plain = reference_outcome(ref_.api.decode_insn());
        last_row_ = fast.row;
        if (fast == plain) return true;
        report = "bytes " + escaped(std::string(input.begin(), input.end())) + "\n  index: " + describe(fast) +
                 "\n  plain: " + describe(plain);
        return false;
    }
};

// Every byte pattern the index tells apart: every first byte; every second
// byte behind CB, DD, ED and FD; every op byte behind DD CB d and FD CB d for
// a few displacements. Each is followed by operand bytes (so that the index
// reads from memory), and cut short at every length (so that it reads
// through the byte reader and meets the end of the input at each byte).
TEST_F(DecoderAgainstPlainTest, EveryBytePatternAndEveryCutDecodeAlike) {
    const Bytes operands = {0x34, 0x12, 0x9C, 0x46};  // behind a prefix: INC (HL) / LD (HL),n ...
    std::vector<Bytes> patterns;
    for (int b0 = 0; b0 < 256; ++b0) patterns.push_back({static_cast<uint8_t>(b0)});
    for (uint8_t prefix : {0xCB, 0xDD, 0xED, 0xFD}) {
        for (int b1 = 0; b1 < 256; ++b1) patterns.push_back({prefix, static_cast<uint8_t>(b1)});
    }
    for (uint8_t prefix : {0xDD, 0xFD}) {
        for (uint8_t d : {0x00, 0x46, 0x7F, 0x80, 0xFF}) {
            for (int op = 0; op < 256; ++op) patterns.push_back({prefix, 0xCB, d, static_cast<uint8_t>(op)});
        }
    }
    int mismatches = 0;
    std::vector<bool> found(OPCODE_COUNT);
    std::string report;
    for (const Bytes& pattern : patterns) {
        Bytes whole = pattern;
        whole.insert(whole.end(), operands.begin(), operands.end());
        for (size_t length = 0; length <= whole.size(); ++length) {
            if (length == 0 && &pattern != &patterns.front()) continue;  // the empty input once
            Bytes input(whole.begin(), whole.begin() + static_cast<long>(length));
            if (!same_decode(input, report) && ++mismatches <= 20) ADD_FAILURE() << report;
            if (last_row_ >= 0) found[static_cast<size_t>(last_row_)] = true;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The patterns reach every row of the table.
    for (int16_t row = 0; row < OPCODE_COUNT; ++row) {
        EXPECT_TRUE(found[static_cast<size_t>(row)]) << "row " << row << " " << template_text(opcode_table[row].pattern);
    }
    EXPECT_EQ(take_console(), "");
    EXPECT_EQ(ref_.take_console(), "");
}

// Instruction after instruction through a long random image, across the
// refills of the input window, and a read error inside it: the decoder's
// results after every call, and the console, are the same on both sides.
TEST_F(DecoderAgainstPlainTest, LongRandomStreamDecodesAlike) {
    std::mt19937 rng(4242);
    Bytes image(700000);
    for (auto& b : image) b = static_cast<uint8_t>(rng());
    for (size_t fail_at : {SIZE_MAX, static_cast<size_t>(600001)}) {
        SCOPED_TRACE(fail_at == SIZE_MAX ? "to the end" : "to a read error");
        if (in_file != nullptr) io_close(in_file);
        in_file = open_failing_bytes(image, fail_at);
        prepare_decode();
        ref_.set_input(open_failing_bytes(image, fail_at));
        prepare_reference_decode();
        long calls = 0;
        for (;;) {
            DecodeOutcome fast = outcome(decode_insn());
            DecodeOutcome plain = reference_outcome(ref_.api.decode_insn());
            ++calls;
            ASSERT_EQ(fast, plain) << "call " << calls << "\n  index: " << describe(fast) << "\n  plain: " << describe(plain);
            if (eof_flag || read_error) break;
        }
        EXPECT_GT(calls, static_cast<long>(std::min(fail_at, image.size()) / 4));
        EXPECT_EQ(fail_at == SIZE_MAX ? 1 : 0, eof_flag);
        EXPECT_EQ(fail_at == SIZE_MAX ? 0 : 1, read_error);
        EXPECT_EQ(escaped(take_console()), escaped(ref_.take_console()));
    }
}

}  // namespace
