// The flow-tracing pass on small hand-assembled images: which rows it adds,
// how it closes or rejects each one, the labels it records, and its console
// output byte for byte; the same of the reference library's pass, and the
// two passes side by side on random images.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis.h"
#include "differential.h"
#include "run.h"
#include "run_state.h"
#include "test_support.h"

namespace {

class TraceTest : public RunStateTest {
protected:
    // What the driver does before pass 1: addresses, row 0's start, and the
    // input positioned at the start address.
    void prepare(const Bytes& input, int32_t offset, int32_t start, int32_t end = NO_ADDRESS) {
        set_input(input);
        offset_addr = offset;
        start_addr = start;
        end_addr = end;
        block_table[0].start = start;
        position_at_row0();
    }
    void position_at_row0() {
        file_pos = block_table[0].start - offset_addr;
        eof_flag = 0;
        ASSERT_EQ(io_seek(in_file, file_pos), 0);
    }
    // The same for the reference library's pass, with the rows `seed` written
    // over its table first.
    void prepare_reference(const Bytes& input, int32_t offset, int32_t start, int32_t end,
                           const std::vector<Row>& seed = {}) {
        ref_.reset();
        const reference_api& r = ref_.api;
        ref_.set_input(input);
        *r.offset_addr = offset;
        *r.start_addr = start;
        *r.end_addr = end;
        r.block_table[0].start = start;
        seed_rows(seed, r.block_table);
        *r.file_pos = r.block_table[0].start - offset;
        *r.eof_flag = 0;
        ASSERT_EQ(r.io_seek(*r.in_file, *r.file_pos), 0);
    }
    ReferenceState ref_;
};

struct TraceCase {
    const char* name;
    Bytes input;
    int32_t offset;
    int32_t start;
    int32_t end;
    std::vector<Row> seed;  // rows written before the pass (row 0 included)
    std::vector<Row> rows;
    std::vector<Label> labels;
    std::string console;
};

std::vector<TraceCase> trace_cases() {
    return {
        {"jump to 0000 below a start of 0100 is rejected",
         image(0x100, 5, {{0x100, {0x3E, 0x05, 0xC3, 0x00, 0x00}}}),  // LD A,5 / JP 0000
         0x100, 0x100, NO_ADDRESS, {},
         {{0x100, 0x104, BS_TRACED}, {0x0000, -1, BS_REJECTED}},
         {},
         "C[0000]\r Check block ---- [   2/3000]\n"},

        {"calls into a traced block are rejected and the block is not split",
         image(0, 12, {{0x00, {0xCD, 0x08, 0x00}},    // CALL 0008
                       {0x03, {0xCD, 0x03, 0x00}},    // CALL 0003 (an instruction of row 0)
                       {0x06, {0xC9}},                // RET
                       {0x08, {0xCD, 0x06, 0x00}},    // CALL 0006 (row 0's RET)
                       {0x0B, {0xC9}}}),              // RET
         0, 0, NO_ADDRESS, {},
         {{0x00, 0x06, BS_TRACED}, {0x08, 0x0B, BS_TRACED}, {0x03, 0x02, BS_REJECTED},
          {0x06, 0x05, BS_REJECTED}},
         {},
         "C[0000]\rC[0001]\rC[0002]\rC[0003]\r Check block ---- [   4/3000]\n"},

        {"a relative branch back into the block being traced",
         image(0, 6, {{0x00, {0x00, 0x3E, 0x01}},     // NOP / LD A,1
                      {0x03, {0x20, 0xFC}},           // JR NZ,0001
                      {0x05, {0xC9}}}),               // RET
         0, 0, NO_ADDRESS, {},
         {{0x00, 0x05, BS_TRACED}, {0x01, 0x00, BS_REJECTED}},
         {},
         "C[0000]\rC[0001]\r Check block ---- [   2/3000]\n"},

        {"falling through into a block traced earlier traces on through it",
         image(0, 9, {{0x00, {0x20, 0x04}},           // JR NZ,0006 -> row 1
                      {0x02, {0x18, 0x01}},           // JR 0005 -> row 2
                      {0x04, {0xFF}},                 // never reached
                      {0x05, {0x00}},                 // NOP (row 2)
                      {0x06, {0x3E, 0x07, 0xC9}}}),   // LD A,7 / RET (row 1)
         0, 0, NO_ADDRESS, {},
         {{0x00, 0x03, BS_TRACED}, {0x06, 0x08, BS_TRACED}, {0x05, 0x08, BS_TRACED}},
         {},
         "C[0000]\rC[0001]\rC[0002]\r Check block ---- [   3/3000]\n"},

        {"falling through into a still pending row makes that row nested",
         image(0, 9, {{0x00, {0x20, 0x03}},           // JR NZ,0005 -> row 1
                      {0x02, {0x20, 0x03}},           // JR NZ,0007 -> row 2
                      {0x04, {0xC9}},                 // RET
                      {0x05, {0x3E, 0x00}},           // LD A,0 (row 1)
                      {0x07, {0x00, 0xC9}}}),         // NOP (row 2) / RET
         0, 0, NO_ADDRESS, {},
         {{0x00, 0x04, BS_TRACED}, {0x05, 0x08, BS_TRACED}, {0x07, 0x06, BS_REJECTED}},
         {},
         "C[0000]\rC[0001]\rC[0002]\r Check block ---- [   3/3000]\n"},

        // Row 1 at 01F0 records a label and a target, then meets a CALL at
        // 0200 that runs across row 2's start 0201: row 1 is rejected, what it
        // recorded stays, and the CALL's own target 1234 is never queued.
        {"an instruction across another row's start rejects the block",
         image(0x100, 0x201, {{0x100, {0xCD, 0xF0, 0x01}},   // CALL 01F0 -> row 1
                              {0x103, {0xC3, 0x01, 0x02}},   // JP 0201 -> row 2
                              {0x1F0, {0x21, 0x00, 0x40}},   // LD HL,4000
                              {0x1F3, {0xCD, 0x00, 0x03}},   // CALL 0300 -> row 3
                              {0x200, {0xCD, 0x34, 0x12}},   // CALL 1234, across 0201
                              {0x203, {0xC9}},               // RET (0201: INC (HL) / LD (DE),A)
                              {0x300, {0xC9}}}),             // RET (row 3)
         0x100, 0x100, NO_ADDRESS, {},
         {{0x100, 0x105, BS_TRACED}, {0x1F0, 0x1EF, BS_REJECTED}, {0x201, 0x203, BS_TRACED},
          {0x300, 0x300, BS_TRACED}},
         {{0x4000, LK_MEM}},
         "C[0000]\rC[0001]\rC[0002]\rC[0003]\r Check block ---- [   4/3000]\n"},

        // Row 0 keeps its trace when an instruction runs across another row's
        // start (row 0 in a second trace, status 4, row 1 traced at 0001).
        {"row 0 is never rejected for running across another start",
         image(0, 3, {{0x00, {0x3E, 0x00, 0xC9}}}),   // LD A,0 / RET
         0, 0, NO_ADDRESS,
         {{0x00, 0, BS_ORDERED}, {0x01, 0x01, BS_TRACED}},
         {{0x00, 0x02, BS_TRACED}, {0x01, 0x01, BS_TRACED}},
         {},
         "C[0000]\r Check block ---- [   2/3000]\n"},

        {"undecodable bytes close a block before them, or reject it at its start",
         image(0, 10, {{0x00, {0xCD, 0x08, 0x00}},    // CALL 0008
                       {0x03, {0x3E, 0x01}},          // LD A,1
                       {0x05, {0xED, 0x63}},          // no such instruction
                       {0x08, {0xED, 0x63}}}),
         0, 0, NO_ADDRESS, {},
         {{0x00, 0x04, BS_TRACED}, {0x08, 0x07, BS_REJECTED}},
         {},
         "C[0000]\rC[0001]\r Check block ---- [   2/3000]\n"},

        // Bytes that do not decode are tested for running across another
        // row's start too: ED 63 at 0009 runs across row 2 at 000A.
        {"undecodable bytes across another row's start reject the block",
         image(0, 12, {{0x00, {0xCD, 0x08, 0x00}},    // CALL 0008
                       {0x03, {0xCD, 0x0A, 0x00}},    // CALL 000A
                       {0x06, {0xC9}},                // RET
                       {0x08, {0x00, 0xED, 0x63}},    // NOP / ED 63 (000A: LD H,E)
                       {0x0B, {0xC9}}}),              // RET
         0, 0, NO_ADDRESS, {},
         {{0x00, 0x06, BS_TRACED}, {0x08, 0x07, BS_REJECTED}, {0x0A, 0x0B, BS_TRACED}},
         {},
         "C[0000]\rC[0001]\rC[0002]\r Check block ---- [   3/3000]\n"},

        // The last JP lacks its high byte; the called block lies past the end
        // of the input.
        {"the input ends inside an instruction and before a called block",
         Bytes{0xCD, 0x00, 0x01, 0x3E, 0x01, 0xC3, 0x34},  // CALL 0100 / LD A,1 / JP 34..
         0, 0, NO_ADDRESS, {},
         {{0x00, 0x04, BS_TRACED}, {0x100, 0xFF, BS_REJECTED}},
         {},
         "C[0000]\rC[0001]\r Check block ---- [   2/3000]\n"},

        {"an empty input at another address rejects row 0 without a message",
         Bytes{}, 0x100, 0x100, NO_ADDRESS, {},
         {{0x100, 0xFF, BS_REJECTED}},
         {},
         "C[0000]\r Check block ---- [   1/3000]\n"},

        {"an empty input read from a start above offset 0",
         Bytes{}, 0, 0x10, NO_ADDRESS, {},
         {{0x10, 0x0F, BS_REJECTED}},
         {},
         "C[0000]\r Check block ---- [   1/3000]\n"},

        {"a relative branch from 0010 to below address 0",
         Bytes{0x18, 0x80},                           // JR -128 at 0010 -> -110
         0x10, 0x10, NO_ADDRESS, {},
         {{0x10, 0x11, BS_TRACED}, {-110, -111, BS_REJECTED}},
         {},
         "C[0000]\r Check block ---- [   2/3000]\n"},

        // Rows rejected for lying outside the addresses print no progress.
        {"a relative branch beyond FFFF is traced there",
         image(0xFF00, 0x120, {{0xFFED, {0xCD, 0x10, 0x00}},   // CALL 0010
                               {0xFFF0, {0x18, 0x1E}},         // JR +30 -> 10010
                               {0x10010, {0xC9}}}),
         0xFF00, 0xFFED, NO_ADDRESS, {},
         {{0xFFED, 0xFFF1, BS_TRACED}, {0x0010, 0x000F, BS_REJECTED}, {0x10010, 0x10010, BS_TRACED}},
         {},
         "C[0000]\rC[0002]\r Check block ---- [   3/3000]\n"},

        {"a relative branch beyond the end address is rejected",
         image(0xFF00, 0x120, {{0xFFED, {0xCD, 0x10, 0x00}}, {0xFFF0, {0x18, 0x1E}}, {0x10010, {0xC9}}}),
         0xFF00, 0xFFED, 0xFFFF, {},
         {{0xFFED, 0xFFF1, BS_TRACED}, {0x0010, 0x000F, BS_REJECTED}, {0x10010, 0x1000F, BS_REJECTED}},
         {},
         "C[0000]\r Check block ---- [   3/3000]\n"},

        // Labels for kinds 3 and 8 only (not the d,n word of LD (IX+d),n),
        // targets for relative, conditional and absolute forms, nothing for
        // RST; a JP (HL) and a RETI close their blocks.
        {"what each operand kind records",
         image(0, 0x24, {{0x00, {0x21, 0x00, 0x40}},          // LD HL,4000
                         {0x03, {0x3A, 0x00, 0x40}},          // LD A,(4000)
                         {0x06, {0x32, 0x00, 0xC0}},          // LD (C000),A
                         {0x09, {0xDD, 0x21, 0x00, 0x20}},    // LD IX,2000
                         {0x0D, {0xDD, 0x36, 0x05, 0x7F}},    // LD (IX+5),7F
                         {0x11, {0x3E, 0x12}},                // LD A,12
                         {0x13, {0xD3, 0x10}},                // OUT (10),A
                         {0x15, {0xFF}},                      // RST 38
                         {0x16, {0x10, 0x08}},                // DJNZ 0020
                         {0x18, {0xC2, 0x22, 0x00}},          // JP NZ,0022
                         {0x1B, {0xC4, 0x20, 0x00}},          // CALL NZ,0020
                         {0x1E, {0xE9}},                      // JP (HL)
                         {0x20, {0xC9}},                      // RET
                         {0x22, {0xED, 0x4D}}}),              // RETI
         0, 0, NO_ADDRESS, {},
         {{0x00, 0x1E, BS_TRACED}, {0x20, 0x20, BS_TRACED}, {0x22, 0x23, BS_TRACED}},
         {{0x4000, LK_MEM}, {0xC000, LK_MEM}, {0x2000, LK_MEM}},
         "C[0000]\rC[0001]\rC[0002]\r Check block ---- [   3/3000]\n"},

        // Containment is looked for in every other row, whatever its status:
        // a pending row whose end is stale contains 0010.
        {"a pending row with a stale end contains a later pending address",
         image(0, 9, {{0x00, {0xC9}}, {0x08, {0xC9}}}),
         0, 0, NO_ADDRESS,
         {{0x00, 0, BS_EMPTY}, {0x10, 0, BS_PENDING}, {0x08, 0x20, BS_PENDING}},
         {{0x00, 0x00, BS_TRACED}, {0x10, 0x0F, BS_REJECTED}, {0x08, 0x08, BS_TRACED}},
         {},
         "C[0000]\rC[0001]\rC[0002]\r Check block ---- [   3/3000]\n"},

        // ...and a free row (start 0, end 0) contains address 0.
        {"a free row contains a pending address 0",
         image(0, 3, {{0x00, {0xC9}}, {0x02, {0xC9}}}),
         0, 0, NO_ADDRESS,
         {{0x02, 0, BS_EMPTY}, {0x00, 0, BS_PENDING}},
         {{0x02, 0x02, BS_TRACED}, {0x00, -1, BS_REJECTED}},
         {},
         "C[0000]\rC[0001]\r Check block ---- [   2/3000]\n"},
    };
}

// The program's pass and the reference's plain one must each give every
// expected result.
TEST_F(TraceTest, TracesSmallImages) {
    for (const TraceCase& c : trace_cases()) {
        SCOPED_TRACE(c.name);
        if (in_file != nullptr) io_close(in_file);
        reset_for_run();
        prepare(c.input, c.offset, c.start, c.end);
        seed_rows(c.seed);
        position_at_row0();
        int16_t next_free = c.seed.empty() ? 1 : static_cast<int16_t>(c.seed.size());
        take_console();

        trace_pass(0, next_free, 0);

        expect_rows(c.rows);
        expect_labels(c.labels);
        EXPECT_EQ(escaped(take_console()), escaped(c.console));
        EXPECT_EQ(empty_input, 0);
        EXPECT_EQ(read_error, 0);

        SCOPED_TRACE("the reference's plain pass");
        prepare_reference(c.input, c.offset, c.start, c.end, c.seed);
        ref_.api.trace_pass(0, next_free, 0);
        expect_rows(c.rows, ref_.api.block_table);
        expect_labels(c.labels, ref_.api.label_table);
        EXPECT_EQ(escaped(ref_.take_console()), escaped(c.console));
        EXPECT_EQ(*ref_.api.empty_input, 0);
        EXPECT_EQ(*ref_.api.read_error, 0);
    }
}

TEST_F(TraceTest, EmptyInputAtAddressZeroIsReportedAndEndsThePass) {
    prepare({}, 0, 0);
    trace_pass(0, 1, 0);
    EXPECT_EQ(empty_input, 1);
    EXPECT_EQ(escaped(console()), escaped(to_cp932("容量が０Ｂｙｔのファイルです！") + "\n"));
    expect_rows({{0, 0, BS_EMPTY}});
}

TEST_F(TraceTest, ReadErrorStopsThePassAndLeavesTheRowAsItWas) {
    const std::string message = to_cp932("ファイルリードエラー！") + "\n";
    {
        SCOPED_TRACE("in row 0, inside CALL 0010");
        in_file = open_failing_bytes({0x3E, 0x01, 0xCD, 0x10, 0x00, 0xC9}, 3);
        block_table[0].start = 0;
        trace_pass(0, 1, 0);
        EXPECT_EQ(read_error, 1);
        EXPECT_EQ(escaped(take_console()), escaped(message));
        expect_rows({{0, 0, BS_EMPTY}});
    }
    {
        SCOPED_TRACE("in the second block");
        io_close(in_file);
        reset_for_run();
        // CALL 0006 / RET / 00 00 / NOP at 0006, failing at 0007
        in_file = open_failing_bytes({0xCD, 0x06, 0x00, 0xC9, 0x00, 0x00, 0x00, 0xC9}, 7);
        trace_pass(0, 1, 0);
        EXPECT_EQ(read_error, 1);
        EXPECT_EQ(escaped(take_console()), escaped("C[0000]\r" + message));
        expect_rows({{0x00, 0x03, BS_TRACED}, {0x06, 0, BS_PENDING}});
    }
}

TEST_F(TraceTest, BlockThatCannotBeSoughtIsRejectedSilently) {
    // CALL 0005 / RET / 00 / RET
    in_file = open_unseekable({0xCD, 0x05, 0x00, 0xC9, 0x00, 0xC9});
    ASSERT_NE(in_file, nullptr);
    trace_pass(0, 1, 0);
    expect_rows({{0x00, 0x03, BS_TRACED}, {0x05, 0x04, BS_REJECTED}});
    EXPECT_EQ(escaped(console()), escaped("C[0000]\rC[0001]\r Check block ---- [   2/3000]\n"));
}

// Row 0 records 1501 data addresses and calls 3000 addresses: the 1500th
// label and the 3000th row each warn once, the rest is dropped, and the
// search for the next block stops at the end of the table.
TEST_F(TraceTest, FullTablesDropTheOverflowAndTheSearchEndsAtTheLastRow) {
    constexpr int LABELS = 1501;
    constexpr int CALLS = 3000;
    constexpr int32_t TARGETS = 0x4000;
    constexpr int32_t ROW0_END = LABELS * 3 + CALLS * 3;  // the RET
    ASSERT_LT(ROW0_END, TARGETS);
    Bytes input(TARGETS + CALLS, 0xC9);  // RET at every call target
    size_t at = 0;
    for (int k = 0; k < LABELS; ++k) {
        uint16_t address = static_cast<uint16_t>(0x8000 + k);
        for (uint8_t b : {uint8_t{0x21}, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)}) input[at++] = b;
    }
    for (int k = 0; k < CALLS; ++k) {
        int32_t target = TARGETS + k;
        for (uint8_t b : {uint8_t{0xCD}, static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8)}) input[at++] = b;
    }

    std::vector<Row> rows{{0, ROW0_END, BS_TRACED}};
    for (int k = 0; k < CALLS - 1; ++k) rows.push_back({TARGETS + k, TARGETS + k, BS_TRACED});
    std::vector<Label> labels;
    for (int k = 0; k < LABEL_ROWS; ++k) labels.push_back({static_cast<uint16_t>(0x8000 + k), LK_MEM});
    std::string expected = to_cp932("Ｍテーブルオーバー！") + "\n" + to_cp932("ＢＬテーブルオーバー！") + "\n";
    char progress[16];
    for (int i = 0; i < BLOCK_ROWS; ++i) {
        std::snprintf(progress, sizeof progress, "C[%04d]\r", i);
        expected += progress;
    }
    expected += " Check block ---- [3000/3000]\n";

    prepare(input, 0, 0);
    trace_pass(0, 1, 0);
    expect_rows(rows);
    expect_labels(labels);
    EXPECT_EQ(take_console(), expected);

    SCOPED_TRACE("the reference's plain pass");
    prepare_reference(input, 0, 0, NO_ADDRESS);
    ref_.api.trace_pass(0, 1, 0);
    expect_rows(rows, ref_.api.block_table);
    expect_labels(labels, ref_.api.label_table);
    EXPECT_EQ(ref_.take_console(), expected);
}

// ---- The program's passes and the reference's give the same analysis -------

struct AnalysisSnapshot {
    std::vector<block_entry> blocks;
    std::vector<label_entry> labels;
    int16_t label_head;
    std::string console;
};

// A 4 KiB image: either plain noise, or mostly instructions whose targets
// and data addresses fall inside the image, with some noise between them.
// A code-like image begins at the start address with calls and data
// addresses, so that the trace has plenty to follow.
Bytes random_image(uint32_t seed, int32_t base, int32_t start, bool code_like) {
    std::mt19937 gen(seed);
    auto byte = [&] { return static_cast<uint8_t>(gen() & 0xFF); };
    auto inside = [&] { return static_cast<uint16_t>(base + static_cast<int32_t>(gen() % 4096)); };
    auto word_insn = [&](uint8_t opcode) {
        uint16_t a = inside();
        return Bytes{opcode, static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8)};
    };
    Bytes out;
    while (out.size() < 4096) {
        if (!code_like) {
            out.push_back(byte());
            continue;
        }
        Bytes insn;
        switch (gen() % 10) {
        case 0: insn = word_insn(0xCD); break;  // CALL nn
        case 1: insn = word_insn(0xC3); break;  // JP nn
        case 2: insn = word_insn(0xC2); break;  // JP NZ,nn
        case 3: insn = {0x20, byte()}; break;   // JR NZ,e
        case 4: insn = word_insn(0x21); break;  // LD HL,nn
        case 5: insn = word_insn(0x3A); break;  // LD A,(nn)
        case 6: insn = {0xC9}; break;           // RET
        default: insn = {byte()}; break;
        }
        out.insert(out.end(), insn.begin(), insn.end());
    }
    if (code_like) {
        size_t at = static_cast<size_t>(start - base);
        for (int i = 0; i < 12; ++i) {
            Bytes insn = word_insn(i < 8 ? 0xCD : 0x21);
            for (uint8_t b : insn) out[at++] = b;
        }
    }
    out.resize(4096);
    return out;
}

class TraceOrderScansTest : public TraceTest {
protected:
    AnalysisSnapshot analyse(const Bytes& input, int32_t offset, int32_t start, int32_t end) {
        if (in_file != nullptr) io_close(in_file);
        reset_for_run();
        prepare(input, offset, start, end);
        take_console();
        trace_pass(0, 1, 0);
        order_pass();
        return {std::vector<block_entry>(block_table, block_table + BLOCK_ROWS),
                std::vector<label_entry>(label_table, label_table + LABEL_ROWS), label_head, take_console()};
    }
    AnalysisSnapshot analyse_reference(const Bytes& input, int32_t offset, int32_t start, int32_t end) {
        prepare_reference(input, offset, start, end);
        const reference_api& r = ref_.api;
        r.trace_pass(0, 1, 0);
        r.order_pass();
        return {std::vector<block_entry>(r.block_table, r.block_table + BLOCK_ROWS),
                std::vector<label_entry>(r.label_table, r.label_table + LABEL_ROWS), *r.label_head,
                ref_.take_console()};
    }
};

TEST_F(TraceOrderScansTest, PlainAndFastScansAgreeOnRandomImages) {
    struct Setup {
        int32_t offset;
        int32_t start;
        int32_t end;
    };
    const Setup setups[] = {{0, 0, NO_ADDRESS}, {0x100, 0x180, 0x0C00}, {0xF000, 0xF000, NO_ADDRESS}};
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        for (bool code_like : {false, true}) {
            for (const Setup& s : setups) {
                SCOPED_TRACE("seed " + std::to_string(seed) + (code_like ? " code-like" : " noise") +
                             " offset " + std::to_string(s.offset));
                Bytes input = random_image(seed, s.offset, s.start, code_like);
                AnalysisSnapshot plain = analyse_reference(input, s.offset, s.start, s.end);
                AnalysisSnapshot fast = analyse(input, s.offset, s.start, s.end);
                EXPECT_EQ(first_block_difference(plain.blocks.data(), fast.blocks.data()), "");
                EXPECT_EQ(first_label_difference(plain.labels.data(), fast.labels.data()), "");
                EXPECT_EQ(plain.label_head, fast.label_head);
                EXPECT_EQ(plain.console, fast.console);
                if (code_like) {
                    // The image must give the comparison something to compare.
                    int used = 0;
                    while (used < BLOCK_ROWS && plain.blocks[used].status != BS_EMPTY) ++used;
                    EXPECT_GT(used, 10);
                    EXPECT_NE(plain.labels[1].kind, LK_EMPTY);
                }
            }
        }
    }
}

}  // namespace
