// The detailed re-scan pass, in-process. Each test sets up the tables as the
// first trace and ordering leave them (list rows BS_ORDERED and linked,
// labels LK_MEM_ORDERED), positions the input at the start address as the
// driver does, runs detail_pass and compares every row in use, every label
// and the console output with what the walk over the gaps must produce.

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "analysis.h"
#include "decode.h"
#include "run_state.h"
#include "test_support.h"

namespace {

// Bytes of the input at consecutive addresses; the pieces of an image must
// follow each other without a hole, so each case spells out every byte.
struct Piece {
    int32_t address;
    Bytes bytes;
};

Bytes image(int32_t origin, const std::vector<Piece>& pieces) {
    Bytes out;
    for (const Piece& p : pieces) {
        EXPECT_EQ(p.address, origin + static_cast<int32_t>(out.size())) << "hole or overlap in the image";
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
    return out;
}

// ---- Console lines of the pass ----

// Counting the labels: one line for every row looked at, up to the first
// free row (or all 1500 rows when none is free).
std::string label_lines(int labels_in_use) {
    std::string out;
    int last = labels_in_use < LABEL_ROWS ? labels_in_use : LABEL_ROWS - 1;
    char buf[32];
    for (int i = 0; i <= last; ++i) {
        std::snprintf(buf, sizeof buf, "M[%4d]\r", i);
        out += buf;
    }
    return out;
}

// Finding the first free block row: 1 .. count.
std::string row_lines(int count) {
    std::string out;
    char buf[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(buf, sizeof buf, "P[%4d]\r", i);
        out += buf;
    }
    return out;
}

// One line per instruction of the walk, with the low 16 bits of its address.
std::string walk(const std::vector<int32_t>& addresses) {
    std::string out;
    char buf[32];
    for (int32_t a : addresses) {
        std::snprintf(buf, sizeof buf, "P[%4x]\r", static_cast<unsigned>(a & 0xFFFF));
        out += buf;
    }
    return out;
}

std::string walk_range(int32_t first, int32_t last) {
    std::vector<int32_t> addresses;
    for (int32_t a = first; a <= last; ++a) addresses.push_back(a);
    return walk(addresses);
}

std::string summary(int progress) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " Check block ---- [%4d/%4d]\n", progress, BLOCK_ROWS);
    return buf;
}

class DetailPassTest : public RunStateTest {
protected:
    void SetUp() override {
        RunStateTest::SetUp();
        offset_addr = 0x100;
        start_addr = 0x100;
    }

    // Positions the input at the start address as the driver does before
    // pass 3, then runs the pass.
    void run_pass() {
        file_pos = start_addr - offset_addr;
        eof_flag = 0;
        ASSERT_EQ(io_seek(in_file, file_pos), 0);
        detail_pass();
    }

    void run_pass_on(const Bytes& bytes) {
        set_input(bytes);
        run_pass();
    }

    void expect_console(const std::string& expected) {
        std::string actual = console();
        EXPECT_EQ(escaped(actual), escaped(expected));
    }
};

// Filler rows that are in use but take no part in the walk: rejected
// targets far away from the code.
std::vector<Row> with_rejected_rows(std::vector<Row> rows, int up_to_row) {
    for (int i = static_cast<int>(rows.size()); i <= up_to_row; ++i) {
        rows.push_back(Row{0x8000 + i, 0x8000 + i - 1, BS_REJECTED, 0});
    }
    return rows;
}

// ---- The example of two gap blocks between two list blocks ----

TEST_F(DetailPassTest, TwoGapBlocksBetweenTwoListBlocks) {
    // The file begins 16 bytes before the start address, so every seek has
    // to count from the offset address; the bytes there are all returns.
    offset_addr = 0xF0;
    Bytes bytes = image(0xF0, {
        {0x0F0, Bytes(16, 0xC9)},
        // list block 0x100-0x10F
        {0x100, {0x21, 0x34, 0x12}},  // LD HL,1234H
        {0x103, {0x06, 0x01}},        // LD B,1
        {0x105, {0x0E, 0x02}},        // LD C,2
        {0x107, {0x16, 0x03}},        // LD D,3
        {0x109, {0x1E, 0x04}},        // LD E,4
        {0x10B, {0x26, 0x05}},        // LD H,5
        {0x10D, {0xC3, 0x20, 0x01}},  // JP 0120H
        // the gap
        {0x110, {0x3E, 0x05}},        // LD A,5
        {0x112, {0xC9}},              // RET
        {0x113, {0x21, 0x00, 0x40}},  // LD HL,4000H
        {0x116, {0xC3, 0x50, 0x01}},  // JP 0150H
        {0x119, {0xCD, 0x00, 0x30}},  // CALL 3000H   seven bytes without
        {0x11C, {0x21, 0x00, 0x50}},  // LD HL,5000H  an end of flow: they
        {0x11F, {0x00}},              // NOP          stay data
        // list block 0x120-0x12F
        {0x120, {0x3A, 0x00, 0x60}},  // LD A,(6000H)
        {0x123, {0x2E, 0x06}},
        {0x125, {0x06, 0x07}},
        {0x127, {0x0E, 0x08}},
        {0x129, {0x16, 0x09}},
        {0x12B, {0x1E, 0x0A}},
        {0x12D, {0x26, 0x0B}},
        {0x12F, {0xC9}},
    });
    seed_rows({{0x100, 0x10F, BS_ORDERED, 1}, {0x120, 0x12F, BS_ORDERED, -1}});
    seed_labels({{0x1234, LK_MEM_ORDERED, 1}, {0x6000, LK_MEM_ORDERED, -1}});

    run_pass_on(bytes);

    EXPECT_EQ(rows_in_use(), (std::vector<Row>{
                                 {0x100, 0x10F, BS_ORDERED, 1},
                                 {0x120, 0x12F, BS_ORDERED, -1},
                                 {0x110, 0x112, BS_TRACED, 0},   // LD A,5 / RET
                                 {0x113, 0x118, BS_TRACED, 0},   // LD HL,4000H / JP 0150H
                                 {0x150, 0, BS_PENDING, 0},      // the jump target
                             }));
    EXPECT_EQ(labels_in_use(), (std::vector<Label>{
                                   {0x1234, LK_MEM_ORDERED, 1},
                                   {0x6000, LK_MEM_ORDERED, -1},
                                   {0x4000, LK_MEM, 0},
                               }));
    const std::vector<int32_t> gap{0x110, 0x112, 0x113, 0x116, 0x119, 0x11C, 0x11F};
    std::vector<int32_t> path{0x100, 0x103, 0x105, 0x107, 0x109, 0x10B, 0x10D};
    path.insert(path.end(), gap.begin(), gap.end());  // counting
    path.insert(path.end(), gap.begin(), gap.end());  // building
    for (int32_t a : {0x120, 0x123, 0x125, 0x127, 0x129, 0x12B, 0x12D, 0x12F, 0x130}) path.push_back(a);
    expect_console(label_lines(2) + row_lines(3) + walk(path) + summary(5));
    EXPECT_EQ(read_error, 0);
}

// ---- Gaps of many shapes, one case each ----

struct GapCase {
    const char* name;
    std::vector<Piece> code;  // from 0x100, offset and start address 0x100
    std::vector<Row> before;
    std::vector<Row> after;
    std::vector<Label> labels_after;
    std::vector<int32_t> path;  // the addresses the walk decodes, in order
    int progress;               // the first number of the summary
    int32_t end_address = NO_ADDRESS;
};

const Row LIST_100_102{0x100, 0x102, BS_ORDERED, 1};
const Row LIST_100_100_LAST{0x100, 0x100, BS_ORDERED, -1};

const GapCase GAP_CASES[] = {
    {"GapWithoutEndOfFlowAddsNothing",
     {{0x100, {0xC3, 0x08, 0x01}}, {0x103, {0x3E, 0x01}}, {0x105, {0x06, 0x02}}, {0x107, {0x00}},
      {0x108, {0xC9}}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}},
     {},
     {0x100, 0x103, 0x105, 0x107, 0x108, 0x109},
     5},
    // ED 63 has no row: the RET behind it is never counted.
    {"GapStartingWithUndecodableBytesAddsNothing",
     {{0x100, {0xC3, 0x08, 0x01}}, {0x103, {0xED, 0x63}}, {0x105, {0xC9}}, {0x106, {0x00}}, {0x107, {0x00}},
      {0x108, {0xC9}}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}},
     {},
     {0x100, 0x103, 0x105, 0x106, 0x107, 0x108, 0x109},
     5},
    {"ReturnUndecodableReturnGivesOneBlock",
     {{0x100, {0xC3, 0x0A, 0x01}}, {0x103, {0x3E, 0x01}}, {0x105, {0xC9}}, {0x106, {0xED, 0x63}},
      {0x108, {0xC9}}, {0x109, {0x00}}, {0x10A, {0xC9}}},
     {LIST_100_102, {0x10A, 0x10A, BS_ORDERED, -1}},
     {LIST_100_102, {0x10A, 0x10A, BS_ORDERED, -1}, {0x103, 0x105, BS_TRACED, 0}},
     {},
     {0x100, 0x103, 0x105, 0x106, 0x108, 0x109, 0x103, 0x105, 0x106, 0x108, 0x109, 0x10A, 0x10B},
     5},
    // JP C905H at 0x106 reads the RET of the next block as its high byte:
    // it is not counted, and the walk seeks back to 0x108.
    {"EndOfFlowAcrossNextBlockStartAddsNothing",
     {{0x100, {0xC3, 0x08, 0x01}}, {0x103, {0x3E, 0x01}}, {0x105, {0x00}}, {0x106, {0xC3, 0x05}},
      {0x108, {0xC9}}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}},
     {},
     {0x100, 0x103, 0x105, 0x106, 0x108, 0x109},
     5},
    // The RET is counted, the crossing JP is not: one block, then the walk
    // skips the JP and seeks back to the next block's start.
    {"CountedReturnThenJumpAcrossNextBlockStart",
     {{0x100, {0xC3, 0x08, 0x01}}, {0x103, {0xC9}}, {0x104, {0x00}}, {0x105, {0x00}}, {0x106, {0xC3, 0x05}},
      {0x108, {0xC9}}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}, {0x103, 0x103, BS_TRACED, 0}},
     {},
     {0x100, 0x103, 0x104, 0x105, 0x106, 0x103, 0x104, 0x105, 0x106, 0x108, 0x109},
     5},
    // LD HL,C905H runs across 0x108 behind the last counted RET: it is
    // skipped, so its operand names no label.
    {"LoadAcrossNextBlockStartIsNotNoted",
     {{0x100, {0xC3, 0x08, 0x01}}, {0x103, {0x00}}, {0x104, {0xC9}}, {0x105, {0x00}}, {0x106, {0x21, 0x05}},
      {0x108, {0xC9}}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}, {0x103, 0x104, BS_TRACED, 0}},
     {},
     {0x100, 0x103, 0x104, 0x105, 0x106, 0x103, 0x104, 0x105, 0x106, 0x108, 0x109},
     5},
    // Row 2 was rejected at 0x103: the first gap block takes it over, its
    // jump target takes the first free row 3, the second gap block row 4.
    {"RejectedRowWithTheSameStartIsReused",
     {{0x100, {0xC3, 0x08, 0x01}}, {0x103, {0xC3, 0x50, 0x01}}, {0x106, {0xC9}}, {0x107, {0x00}},
      {0x108, {0xC9}}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}, {0x103, 0x102, BS_REJECTED, 0}},
     {LIST_100_102, {0x108, 0x108, BS_ORDERED, -1}, {0x103, 0x105, BS_TRACED, 0}, {0x150, 0, BS_PENDING, 0},
      {0x106, 0x106, BS_TRACED, 0}},
     {},
     {0x100, 0x103, 0x106, 0x107, 0x103, 0x106, 0x107, 0x108, 0x109},
     6},
    // No gap between the two list blocks; the gap after the second holds a RET.
    {"AdjacentListBlocksThenLastGap",
     {{0x100, {0xC3, 0x03, 0x01}}, {0x103, {0xC9}}, {0x104, {0xC9}}},
     {LIST_100_102, {0x103, 0x103, BS_ORDERED, -1}},
     {LIST_100_102, {0x103, 0x103, BS_ORDERED, -1}, {0x104, 0x104, BS_TRACED, 0}},
     {},
     {0x100, 0x103, 0x104, 0x105, 0x104},
     5},
    {"TwoGapsOneBlockEach",
     {{0x100, {0xC3, 0x04, 0x01}}, {0x103, {0xC9}}, {0x104, {0xC3, 0x08, 0x01}}, {0x107, {0xC9}},
      {0x108, {0xC9}}},
     {LIST_100_102, {0x104, 0x106, BS_ORDERED, 2}, {0x108, 0x108, BS_ORDERED, -1}},
     {LIST_100_102, {0x104, 0x106, BS_ORDERED, 2}, {0x108, 0x108, BS_ORDERED, -1},
      {0x103, 0x103, BS_TRACED, 0}, {0x107, 0x107, BS_TRACED, 0}},
     {},
     {0x100, 0x103, 0x103, 0x104, 0x107, 0x107, 0x108, 0x109},
     7},
    {"LastGapNothingCountedEndsAtEndOfInput",
     {{0x100, {0xC9}}, {0x101, {0x3E, 0x01}}, {0x103, {0x00}}},
     {LIST_100_100_LAST},
     {LIST_100_100_LAST},
     {},
     {0x100, 0x101, 0x103, 0x104},
     3},
    {"LastGapNothingCountedEndsAtUndecodableBytes",
     {{0x100, {0xC9}}, {0x101, {0x3E, 0x01}}, {0x103, {0xED, 0x63}}, {0x105, {0xC9}}},
     {LIST_100_100_LAST},
     {LIST_100_100_LAST},
     {},
     {0x100, 0x101, 0x103},
     3},
    // The RET at 0x103 lies beyond the end address 0x102.
    {"LastGapNothingCountedEndsAtEndAddress",
     {{0x100, {0xC9}}, {0x101, {0x00}}, {0x102, {0x00}}, {0x103, {0xC9}}},
     {LIST_100_100_LAST},
     {LIST_100_100_LAST},
     {},
     {0x100, 0x101, 0x102, 0x103},
     3,
     0x102},
    {"LastGapCountedBeforeEndAddress",
     {{0x100, {0xC9}}, {0x101, {0xC9}}, {0x102, {0x00}}, {0x103, {0xC9}}},
     {LIST_100_100_LAST},
     {LIST_100_100_LAST, {0x101, 0x101, BS_TRACED, 0}},
     {},
     {0x100, 0x101, 0x102, 0x103, 0x101},
     3,
     0x102},
    // Goes back over the gap at the end of the input and finishes as soon
    // as the last counted block is closed.
    {"LastGapCountedBeforeEndOfInput",
     {{0x100, {0xC9}}, {0x101, {0x21, 0x00, 0x40}}, {0x104, {0xC9}}, {0x105, {0x3E, 0x01}}, {0x107, {0xC9}},
      {0x108, {0x00}}, {0x109, {0x00}}},
     {LIST_100_100_LAST},
     {LIST_100_100_LAST, {0x101, 0x104, BS_TRACED, 0}, {0x105, 0x107, BS_TRACED, 0}},
     {{0x4000, LK_MEM, 0}},
     {0x100, 0x101, 0x104, 0x105, 0x107, 0x108, 0x109, 0x10A, 0x101, 0x104, 0x105, 0x107},
     3},
    // JR NZ back to the start block (already a row), DJNZ forward to a new
    // target, JR back again as the end of flow.
    {"RelativeTargetsOfAGapBlock",
     {{0x100, {0xC9}}, {0x101, {0x20, 0xFD}}, {0x103, {0x10, 0x0B}}, {0x105, {0x18, 0xF9}}},
     {LIST_100_100_LAST},
     {LIST_100_100_LAST, {0x101, 0x106, BS_TRACED, 0}, {0x110, 0, BS_PENDING, 0}},
     {},
     {0x100, 0x101, 0x103, 0x105, 0x107, 0x101, 0x103, 0x105},
     3},
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class DetailGapTest : public DetailPassTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(DetailGapTest, RowsLabelsAndWalk) {
    const GapCase& c = GetParam();
    end_addr = c.end_address;
    seed_rows(c.before);

    run_pass_on(image(0x100, c.code));

    EXPECT_EQ(rows_in_use(), c.after);
    EXPECT_EQ(labels_in_use(), c.labels_after);
    expect_console(label_lines(0) + row_lines(static_cast<int>(c.before.size()) + 1) + walk(c.path) +
                   summary(c.progress));
}

INSTANTIATE_TEST_SUITE_P(Gaps, DetailGapTest, ::testing::ValuesIn(GAP_CASES),
                         [](const ::testing::TestParamInfo<GapCase>& info) { return info.param.name; });

// ---- Console output, byte for byte ----

// Addresses above 0xFFFF: the block rows keep all 32 bits, the progress
// shows the low 16 bits in lower-case hexadecimal, padded with blanks.
TEST_F(DetailPassTest, ProgressAndSummaryLinesByteForByte) {
    offset_addr = 0x1FFFC;
    start_addr = 0x1FFFC;
    seed_rows({{0x1FFFC, 0x1FFFC, BS_ORDERED, -1}});
    seed_labels({{0x1234, LK_MEM_ORDERED, -1}});

    run_pass_on(image(0x1FFFC, {
        {0x1FFFC, {0xC9}},        // RET, the list block
        {0x1FFFD, {0x3E, 0x0A}},  // LD A,0AH
        {0x1FFFF, {0xC9}},        // RET
        {0x20000, {0x00}},        // NOP
    }));

    EXPECT_EQ(escaped(console()), escaped("M[   0]\rM[   1]\r"
                                          "P[   1]\rP[   2]\r"
                                          "P[fffc]\rP[fffd]\rP[ffff]\rP[   0]\rP[   1]\r"
                                          "P[fffd]\rP[ffff]\r"
                                          " Check block ---- [   3/3000]\n"));
    EXPECT_EQ(rows_in_use(), (std::vector<Row>{{0x1FFFC, 0x1FFFC, BS_ORDERED, -1},
                                               {0x1FFFD, 0x1FFFF, BS_TRACED, 0}}));
}

// ---- Ways the pass ends early ----

TEST_F(DetailPassTest, RejectedStartBlockChangesNothing) {
    seed_rows({{0x100, 0xFF, BS_REJECTED, 0}, {0x108, 0x107, BS_REJECTED, 0}});
    seed_labels({{0x4000, LK_MEM, 0}});
    set_input(image(0x100, {{0x100, {0xED, 0x63}}, {0x102, {0xC9}}, {0x103, {0xC9}}}));
    file_pos = 0;
    std::vector<block_entry> blocks(block_table, block_table + BLOCK_ROWS);
    std::vector<label_entry> labels(label_table, label_table + LABEL_ROWS);

    io_fault_arm(0);
    detail_pass();
    EXPECT_EQ(io_calls(), 0) << "the input is not touched";

    EXPECT_EQ(console(), "");
    EXPECT_EQ(std::memcmp(blocks.data(), block_table, sizeof block_table), 0);
    EXPECT_EQ(std::memcmp(labels.data(), label_table, sizeof label_table), 0);
    EXPECT_EQ(file_pos, 0);
}

TEST_F(DetailPassTest, FullBlockTableAtTheStartEndsWithoutSummary) {
    seed_rows(with_rejected_rows({LIST_100_100_LAST}, BLOCK_ROWS - 1));
    std::vector<block_entry> blocks(block_table, block_table + BLOCK_ROWS);

    run_pass_on({0xC9, 0xC9, 0x00});

    expect_console(label_lines(0) + row_lines(BLOCK_ROWS));
    EXPECT_EQ(std::memcmp(blocks.data(), block_table, sizeof block_table), 0);
    EXPECT_EQ(label_table[0].kind, LK_EMPTY);
}

// With every label row in use the count stops at 1499 and a new data
// address is dropped without a message.
TEST_F(DetailPassTest, FullLabelTableDropsTheNewAddressSilently) {
    std::vector<Label> labels;
    for (int i = 0; i < LABEL_ROWS; ++i) {
        labels.push_back({static_cast<uint16_t>(0x8000 + i), LK_MEM_ORDERED,
                          static_cast<int16_t>(i + 1 < LABEL_ROWS ? i + 1 : -1)});
    }
    seed_labels(labels);
    seed_rows({LIST_100_100_LAST});

    run_pass_on(image(0x100, {{0x100, {0xC9}}, {0x101, {0x21, 0x00, 0x40}}, {0x104, {0xC9}}}));

    expect_console(label_lines(LABEL_ROWS) + row_lines(2) + walk({0x100, 0x101, 0x104, 0x105, 0x101, 0x104}) +
                   summary(3));
    EXPECT_EQ(rows_in_use(), (std::vector<Row>{LIST_100_100_LAST, {0x101, 0x104, BS_TRACED, 0}}));
    EXPECT_EQ(labels_in_use(), labels);
}

// Two free rows: the gap block takes the first, its jump target the last,
// which fills the table; the block is still closed, and the pass finishes
// when the next gap block would need a row.
TEST_F(DetailPassTest, BlockTableFilledByAJumpTargetFinishesThePass) {
    std::vector<Row> before = with_rejected_rows({LIST_100_100_LAST}, BLOCK_ROWS - 3);
    seed_rows(before);

    run_pass_on(image(0x100, {{0x100, {0xC9}}, {0x101, {0xC3, 0x00, 0x50}}, {0x104, {0xC9}}}));

    std::vector<Row> after = before;
    after.push_back({0x101, 0x103, BS_TRACED, 0});
    after.push_back({0x5000, 0, BS_PENDING, 0});
    EXPECT_EQ(rows_in_use(), after);
    expect_console(label_lines(0) + row_lines(BLOCK_ROWS - 1) + walk({0x100, 0x101, 0x104, 0x105, 0x101}) +
                   to_cp932("ＢＬテーブルオーバー！") + "\n" + summary(BLOCK_ROWS));
}

// 40000 returns in one gap: far more ends of flow than a 16-bit count
// holds. The 2999 free rows become one-byte gap blocks, and the pass
// finishes when it needs a row and none is left.
TEST_F(DetailPassTest, GapOfFortyThousandReturnsFillsTheFreeRows) {
    offset_addr = 0;
    start_addr = 0;
    seed_rows({{0, 0, BS_ORDERED, -1}});
    Bytes bytes(40001, 0xC9);

    const uint64_t decoded_before = insns_decoded;
    {
        Watchdog watchdog(60);
        run_pass_on(bytes);
    }
    // The gap is walked twice (counting its ends, then making blocks of
    // them): the work is a small multiple of its length, not its square.
    const uint64_t decoded = insns_decoded - decoded_before;

    std::vector<Row> expected{{0, 0, BS_ORDERED, -1}};
    for (int a = 1; a < BLOCK_ROWS; ++a) expected.push_back({a, a, BS_TRACED, 0});
    EXPECT_EQ(rows_in_use(), expected);
    std::string expected_console =
        label_lines(0) + row_lines(2) + walk_range(0, 40001) + walk_range(1, BLOCK_ROWS - 1) + summary(3);
    std::string actual = console();
    EXPECT_EQ(actual.size(), expected_console.size());
    EXPECT_TRUE(actual == expected_console) << "console ends with " << escaped(actual.substr(actual.size() - 80));
    EXPECT_LE(decoded, 3u * bytes.size());
}

TEST_F(DetailPassTest, ReadErrorInAGapEndsThePassWithoutSummary) {
    seed_rows({LIST_100_100_LAST});
    in_file = open_failing_bytes({0xC9, 0x00, 0x00, 0xC9}, 2);  // fails at 0x102

    run_pass();

    EXPECT_EQ(read_error, 1);
    expect_console(label_lines(0) + row_lines(2) + walk({0x100, 0x101, 0x102}) +
                   to_cp932("ファイルリードエラー！") + "\n");
    EXPECT_EQ(rows_in_use(), (std::vector<Row>{LIST_100_100_LAST}));
}

TEST_F(DetailPassTest, FailedSeekBackOverAGapEndsThePassWithoutSummary) {
    seed_rows({LIST_100_100_LAST});
    in_file = open_unseekable({0xC9, 0xC9});
    ASSERT_NE(in_file, nullptr);
    file_pos = 0;

    detail_pass();

    expect_console(label_lines(0) + row_lines(2) + walk({0x100, 0x101, 0x102}) +
                   to_cp932("ファイルシークエラー！") + "\n");
    EXPECT_EQ(rows_in_use(), (std::vector<Row>{LIST_100_100_LAST}));
    EXPECT_EQ(read_error, 0);
}

TEST_F(DetailPassTest, FailedSeekToTheNextBlockEndsThePassWithoutSummary) {
    seed_rows({{0x100, 0x100, BS_ORDERED, 1}, {0x104, 0x104, BS_ORDERED, -1}});
    // LD HL,nn at 0x102 runs across the start of the block at 0x104.
    in_file = open_unseekable({0xC9, 0x00, 0x21, 0x00, 0xC9, 0xC9});
    ASSERT_NE(in_file, nullptr);
    file_pos = 0;

    detail_pass();

    expect_console(label_lines(0) + row_lines(3) + walk({0x100, 0x101, 0x102}) +
                   to_cp932("ファイルシークエラー！") + "\n");
    EXPECT_EQ(rows_in_use(), (std::vector<Row>{{0x100, 0x100, BS_ORDERED, 1}, {0x104, 0x104, BS_ORDERED, -1}}));
}

}  // namespace
