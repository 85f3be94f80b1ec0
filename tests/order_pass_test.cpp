// The ordering passes: nested blocks rejected, the program-order list from
// row 0, the address-ordered label list, and their console output.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis.h"
#include "run_state.h"
#include "test_support.h"

namespace {

constexpr int16_t UNTOUCHED = 99;  // a `next` value that no ordering writes

struct BlockRow {
    int32_t start;
    int32_t end;
    uint8_t status;
    int16_t next = UNTOUCHED;
};

struct LabelRow {
    uint16_t address;
    uint8_t kind;
    int16_t next = UNTOUCHED;
};

void seed_blocks(const std::vector<BlockRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        block_table[i] = {rows[i].start, rows[i].end, rows[i].status, rows[i].next};
    }
}

void seed_labels(const std::vector<LabelRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) label_table[i] = {rows[i].address, rows[i].kind, rows[i].next};
}

void expect_blocks(const std::vector<BlockRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("block row " + std::to_string(i));
        EXPECT_EQ(block_table[i].start, rows[i].start);
        EXPECT_EQ(block_table[i].end, rows[i].end);
        EXPECT_EQ(block_table[i].status, rows[i].status);
        EXPECT_EQ(block_table[i].next, rows[i].next);
    }
}

void expect_labels(const std::vector<LabelRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("label row " + std::to_string(i));
        EXPECT_EQ(label_table[i].address, rows[i].address);
        EXPECT_EQ(label_table[i].kind, rows[i].kind);
        EXPECT_EQ(label_table[i].next, rows[i].next);
    }
}

class OrderTest : public RunStateTest {
};

struct BlockCase {
    const char* name;
    std::vector<BlockRow> seed;
    std::vector<BlockRow> rows;
    std::string console;
};

TEST_F(OrderTest, BlocksAreUnnestedAndLinkedFromRowZero) {
    const std::vector<BlockCase> cases{
        {"row 3 lies inside row 0; the others are linked by start",
         {{0x100, 0x10F, BS_TRACED}, {0x200, 0x20F, BS_TRACED}, {0x150, 0x15F, BS_TRACED},
          {0x105, 0x108, BS_TRACED}},
         {{0x100, 0x10F, BS_ORDERED, 2}, {0x200, 0x20F, BS_ORDERED, -1}, {0x150, 0x15F, BS_ORDERED, 1},
          {0x105, 0x108, BS_REJECTED}},
         "P[0002]\rP[0003]\rP[0004]\rP[0001]\rP[0002]\r Program block -- [   3/3000]\n"},

        // Row 2 starts inside row 1 and runs on beyond it; once rejected it
        // no longer contains row 3. Rows already rejected are passed over but
        // still counted; a pending row inside a traced block is rejected, one
        // outside every block stays pending and unlinked.
        {"a row rejected as nested contains no later row",
         {{0x100, 0x110, BS_TRACED}, {0x200, 0x250, BS_TRACED}, {0x240, 0x300, BS_TRACED},
          {0x280, 0x290, BS_TRACED}, {0x285, 0x284, BS_REJECTED}, {0x205, 0, BS_PENDING},
          {0x500, 0, BS_PENDING}},
         {{0x100, 0x110, BS_ORDERED, 1}, {0x200, 0x250, BS_ORDERED, 3}, {0x240, 0x300, BS_REJECTED},
          {0x280, 0x290, BS_ORDERED, -1}, {0x285, 0x284, BS_REJECTED}, {0x205, 0, BS_REJECTED},
          {0x500, 0, BS_PENDING}},
         "P[0002]\rP[0003]\rP[0004]\rP[0005]\rP[0006]\rP[0007]\rP[0001]\rP[0002]\r"
         " Program block -- [   3/3000]\n"},

        {"row 0 heads the list whatever its start",
         {{0x300, 0x30F, BS_TRACED}, {0x100, 0x10F, BS_TRACED}, {0x200, 0x20F, BS_TRACED}},
         {{0x300, 0x30F, BS_ORDERED, 1}, {0x100, 0x10F, BS_ORDERED, 2}, {0x200, 0x20F, BS_ORDERED, -1}},
         "P[0002]\rP[0003]\rP[0001]\rP[0002]\r Program block -- [   3/3000]\n"},

        // Only traced rows contain: neither an ordered row nor a pending row
        // with a stale end rejects the rows that start inside them, and
        // neither is linked.
        {"rows of other statuses contain nothing",
         {{0x100, 0x1FF, BS_TRACED}, {0x300, 0x3FF, BS_ORDERED}, {0x400, 0x4FF, BS_PENDING},
          {0x310, 0x320, BS_TRACED}, {0x410, 0x420, BS_TRACED}},
         {{0x100, 0x1FF, BS_ORDERED, 3}, {0x300, 0x3FF, BS_ORDERED}, {0x400, 0x4FF, BS_PENDING},
          {0x310, 0x320, BS_ORDERED, 4}, {0x410, 0x420, BS_ORDERED, -1}},
         "P[0002]\rP[0003]\rP[0004]\rP[0005]\rP[0001]\rP[0002]\r Program block -- [   3/3000]\n"},

        {"only row 0",
         {{0x100, 0x10F, BS_TRACED}},
         {{0x100, 0x10F, BS_ORDERED, -1}},
         " Program block -- [   1/3000]\n"},

        // Nothing is linked and no `next` written; the nested row is still
        // rejected and the other traced row stays traced.
        {"row 0 rejected",
         {{0x100, 0xFF, BS_REJECTED}, {0x200, 0x20F, BS_TRACED}, {0x205, 0x208, BS_TRACED}},
         {{0x100, 0xFF, BS_REJECTED}, {0x200, 0x20F, BS_TRACED}, {0x205, 0x208, BS_REJECTED}},
         "P[0002]\rP[0003]\r"},

        // Starts compared in 32 bits: a negative start and one above FFFF.
        {"starts outside 0000-FFFF",
         {{0x100, 0x10F, BS_TRACED}, {0x10010, 0x10010, BS_TRACED}, {-110, -100, BS_TRACED},
          {0x0010, 0x0011, BS_TRACED}},
         {{0x100, 0x10F, BS_ORDERED, 2}, {0x10010, 0x10010, BS_ORDERED, -1}, {-110, -100, BS_ORDERED, 3},
          {0x0010, 0x0011, BS_ORDERED, 1}},
         "P[0002]\rP[0003]\rP[0004]\rP[0001]\rP[0002]\rP[0003]\r Program block -- [   4/3000]\n"},
    };
    for (bool plain : {false, true}) {
        for (const BlockCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (plain ? " (plain scans)" : " (indexed scans)"));
            init_run_state();
            use_plain_scans = plain;
            take_console();
            seed_blocks(c.seed);
            order_blocks();
            expect_blocks(c.rows);
            EXPECT_EQ(block_table[c.rows.size()].status, BS_EMPTY);
            EXPECT_EQ(escaped(take_console()), escaped(c.console));
        }
    }
}

// Every row in use: the scans end at the capacity, and the list runs from
// row 0 down the rows of falling start.
TEST_F(OrderTest, FullBlockTable) {
    std::string expected;
    char line[16];
    for (int i = 1; i < BLOCK_ROWS; ++i) {
        std::snprintf(line, sizeof line, "P[%04d]\r", i + 1);
        expected += line;
    }
    for (int i = 1; i < BLOCK_ROWS; ++i) {
        std::snprintf(line, sizeof line, "P[%04d]\r", i);
        expected += line;
    }
    expected += " Program block -- [3000/3000]\n";

    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain scans" : "indexed scans");
        init_run_state();
        use_plain_scans = plain;
        take_console();
        block_table[0] = {0, 0x0F, BS_TRACED, 0};
        for (int i = 1; i < BLOCK_ROWS; ++i) {
            int32_t start = 0x10000 + (BLOCK_ROWS - i) * 4;
            block_table[i] = {start, start + 1, BS_TRACED, 0};
        }
        order_blocks();

        EXPECT_EQ(block_table[0].next, BLOCK_ROWS - 1);
        for (int i = 2; i < BLOCK_ROWS; ++i) ASSERT_EQ(block_table[i].next, i - 1) << "row " << i;
        EXPECT_EQ(block_table[1].next, -1);
        for (int i = 0; i < BLOCK_ROWS; ++i) ASSERT_EQ(block_table[i].status, BS_ORDERED) << "row " << i;
        EXPECT_EQ(take_console(), expected);
    }
}

struct LabelCase {
    const char* name;
    std::vector<LabelRow> seed;
    int16_t head;
    std::vector<LabelRow> rows;
    std::string console;
};

TEST_F(OrderTest, LabelsAreLinkedInAddressOrder) {
    const std::vector<LabelCase> cases{
        {"four addresses",
         {{0x4000, LK_MEM}, {0x0010, LK_MEM}, {0xC000, LK_MEM}, {0x2000, LK_MEM}},
         1,
         {{0x4000, LK_MEM_ORDERED, 2}, {0x0010, LK_MEM_ORDERED, 3}, {0xC000, LK_MEM_ORDERED, -1},
          {0x2000, LK_MEM_ORDERED, 0}},
         "A[0000]\rA[0001]\rA[0002]\rA[0003]\r Address data --- [   4/1500]\n"},

        {"8000 comes after 7FFF",
         {{0x8000, LK_MEM}, {0x7FFF, LK_MEM}, {0xFFFF, LK_MEM}, {0x0000, LK_MEM}},
         3,
         {{0x8000, LK_MEM_ORDERED, 2}, {0x7FFF, LK_MEM_ORDERED, 0}, {0xFFFF, LK_MEM_ORDERED, -1},
          {0x0000, LK_MEM_ORDERED, 1}},
         "A[0000]\rA[0001]\rA[0002]\rA[0003]\r Address data --- [   4/1500]\n"},

        {"one label",
         {{0x1234, LK_MEM}},
         0,
         {{0x1234, LK_MEM_ORDERED, -1}},
         "A[0000]\r Address data --- [   1/1500]\n"},

        {"no label",
         {{0x0000, LK_EMPTY, 5}},
         0,
         {{0x0000, LK_EMPTY, -1}},
         ""},
    };
    for (bool plain : {false, true}) {
        for (const LabelCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (plain ? " (plain scans)" : " (indexed scans)"));
            init_run_state();
            use_plain_scans = plain;
            take_console();
            label_head = 7;
            seed_labels(c.seed);
            order_labels();
            EXPECT_EQ(label_head, c.head);
            expect_labels(c.rows);
            EXPECT_EQ(escaped(take_console()), escaped(c.console));
        }
    }
}

TEST_F(OrderTest, FullLabelTable) {
    std::string expected;
    char line[16];
    for (int i = 0; i < LABEL_ROWS; ++i) {
        std::snprintf(line, sizeof line, "A[%04d]\r", i);
        expected += line;
    }
    expected += " Address data --- [1500/1500]\n";

    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain scans" : "indexed scans");
        init_run_state();
        use_plain_scans = plain;
        take_console();
        for (int i = 0; i < LABEL_ROWS; ++i) label_table[i] = {static_cast<uint16_t>(0xFFFF - i * 7), LK_MEM, 0};
        order_labels();

        EXPECT_EQ(label_head, LABEL_ROWS - 1);
        for (int i = 1; i < LABEL_ROWS; ++i) ASSERT_EQ(label_table[i].next, i - 1) << "row " << i;
        EXPECT_EQ(label_table[0].next, -1);
        for (int i = 0; i < LABEL_ROWS; ++i) ASSERT_EQ(label_table[i].kind, LK_MEM_ORDERED) << "row " << i;
        EXPECT_EQ(take_console(), expected);
    }
}

// The pass orders the blocks first, then the labels.
TEST_F(OrderTest, PassOrdersBlocksThenLabels) {
    seed_blocks({{0x100, 0x10F, BS_TRACED}, {0x080, 0x08F, BS_TRACED}});
    seed_labels({{0x0200, LK_MEM}, {0x0100, LK_MEM}});
    order_pass();
    expect_blocks({{0x100, 0x10F, BS_ORDERED, 1}, {0x080, 0x08F, BS_ORDERED, -1}});
    EXPECT_EQ(label_head, 1);
    expect_labels({{0x0200, LK_MEM_ORDERED, -1}, {0x0100, LK_MEM_ORDERED, 0}});
    EXPECT_EQ(escaped(console()), escaped("P[0002]\rP[0001]\r Program block -- [   2/3000]\n"
                                          "A[0000]\rA[0001]\r Address data --- [   2/1500]\n"));
}

}  // namespace
