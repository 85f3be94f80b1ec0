// The ordering passes: nested blocks rejected, the program-order list from
// row 0, the address-ordered label list, and their console output; each case
// also run through the reference library's plain forms, and the orders and
// the listing's label look-ups compared with them on random tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis.h"
#include "differential.h"
#include "listing.h"
#include "row_order.h"
#include "run.h"
#include "run_state.h"
#include "test_support.h"

namespace {

constexpr int16_t UNTOUCHED = 99;  // a `next` value that no ordering writes

// The tables of one side: the program's own, or the reference library's.
struct Tables {
    block_entry* blocks;
    label_entry* labels;
    int16_t* label_head;
};

// Each case runs on both sides: `plain` picks the reference library's
// tables, functions and console instead of the program's.
class OrderTest : public RunStateTest {
protected:
    ReferenceState ref_;

    Tables tables(bool plain) {
        if (plain) return {ref_.api.block_table, ref_.api.label_table, ref_.api.label_head};
        return {block_table, label_table, &label_head};
    }
    void reset(bool plain) {
        if (plain) ref_.reset();
        else reset_for_run();
        take(plain);
    }
    std::string take(bool plain) { return plain ? ref_.take_console() : take_console(); }
    void order_blocks_of(bool plain) { plain ? ref_.api.order_blocks() : order_blocks(); }
    void order_labels_of(bool plain) { plain ? ref_.api.order_labels() : order_labels(); }
};

struct BlockCase {
    const char* name;
    std::vector<Row> seed;
    std::vector<Row> rows;
    std::string console;
};

TEST_F(OrderTest, BlocksAreUnnestedAndLinkedFromRowZero) {
    const std::vector<BlockCase> cases{
        {"row 3 lies inside row 0; the others are linked by start",
         {{0x100, 0x10F, BS_TRACED, UNTOUCHED}, {0x200, 0x20F, BS_TRACED, UNTOUCHED},
          {0x150, 0x15F, BS_TRACED, UNTOUCHED}, {0x105, 0x108, BS_TRACED, UNTOUCHED}},
         {{0x100, 0x10F, BS_ORDERED, 2}, {0x200, 0x20F, BS_ORDERED, -1}, {0x150, 0x15F, BS_ORDERED, 1},
          {0x105, 0x108, BS_REJECTED, UNTOUCHED}},
         "P[0002]\rP[0003]\rP[0004]\rP[0001]\rP[0002]\r Program block -- [   3/3000]\n"},

        // Row 2 starts inside row 1 and runs on beyond it; once rejected it
        // no longer contains row 3. Rows already rejected are passed over but
        // still counted; a pending row inside a traced block is rejected, one
        // outside every block stays pending and unlinked.
        {"a row rejected as nested contains no later row",
         {{0x100, 0x110, BS_TRACED, UNTOUCHED}, {0x200, 0x250, BS_TRACED, UNTOUCHED},
          {0x240, 0x300, BS_TRACED, UNTOUCHED}, {0x280, 0x290, BS_TRACED, UNTOUCHED},
          {0x285, 0x284, BS_REJECTED, UNTOUCHED}, {0x205, 0, BS_PENDING, UNTOUCHED},
          {0x500, 0, BS_PENDING, UNTOUCHED}},
         {{0x100, 0x110, BS_ORDERED, 1}, {0x200, 0x250, BS_ORDERED, 3}, {0x240, 0x300, BS_REJECTED, UNTOUCHED},
          {0x280, 0x290, BS_ORDERED, -1}, {0x285, 0x284, BS_REJECTED, UNTOUCHED},
          {0x205, 0, BS_REJECTED, UNTOUCHED}, {0x500, 0, BS_PENDING, UNTOUCHED}},
         "P[0002]\rP[0003]\rP[0004]\rP[0005]\rP[0006]\rP[0007]\rP[0001]\rP[0002]\r"
         " Program block -- [   3/3000]\n"},

        {"row 0 heads the list whatever its start",
         {{0x300, 0x30F, BS_TRACED, UNTOUCHED}, {0x100, 0x10F, BS_TRACED, UNTOUCHED},
          {0x200, 0x20F, BS_TRACED, UNTOUCHED}},
         {{0x300, 0x30F, BS_ORDERED, 1}, {0x100, 0x10F, BS_ORDERED, 2}, {0x200, 0x20F, BS_ORDERED, -1}},
         "P[0002]\rP[0003]\rP[0001]\rP[0002]\r Program block -- [   3/3000]\n"},

        // Only traced rows contain: neither an ordered row nor a pending row
        // with a stale end rejects the rows that start inside them, and
        // neither is linked.
        {"rows of other statuses contain nothing",
         {{0x100, 0x1FF, BS_TRACED, UNTOUCHED}, {0x300, 0x3FF, BS_ORDERED, UNTOUCHED},
          {0x400, 0x4FF, BS_PENDING, UNTOUCHED}, {0x310, 0x320, BS_TRACED, UNTOUCHED},
          {0x410, 0x420, BS_TRACED, UNTOUCHED}},
         {{0x100, 0x1FF, BS_ORDERED, 3}, {0x300, 0x3FF, BS_ORDERED, UNTOUCHED},
          {0x400, 0x4FF, BS_PENDING, UNTOUCHED}, {0x310, 0x320, BS_ORDERED, 4}, {0x410, 0x420, BS_ORDERED, -1}},
         "P[0002]\rP[0003]\rP[0004]\rP[0005]\rP[0001]\rP[0002]\r Program block -- [   3/3000]\n"},

        {"only row 0",
         {{0x100, 0x10F, BS_TRACED, UNTOUCHED}},
         {{0x100, 0x10F, BS_ORDERED, -1}},
         " Program block -- [   1/3000]\n"},

        // Nothing is linked and no `next` written; the nested row is still
        // rejected and the other traced row stays traced.
        {"row 0 rejected",
         {{0x100, 0xFF, BS_REJECTED, UNTOUCHED}, {0x200, 0x20F, BS_TRACED, UNTOUCHED},
          {0x205, 0x208, BS_TRACED, UNTOUCHED}},
         {{0x100, 0xFF, BS_REJECTED, UNTOUCHED}, {0x200, 0x20F, BS_TRACED, UNTOUCHED},
          {0x205, 0x208, BS_REJECTED, UNTOUCHED}},
         "P[0002]\rP[0003]\r"},

        // Starts compared in 32 bits: a negative start and one above FFFF.
        {"starts outside 0000-FFFF",
         {{0x100, 0x10F, BS_TRACED, UNTOUCHED}, {0x10010, 0x10010, BS_TRACED, UNTOUCHED},
          {-110, -100, BS_TRACED, UNTOUCHED}, {0x0010, 0x0011, BS_TRACED, UNTOUCHED}},
         {{0x100, 0x10F, BS_ORDERED, 2}, {0x10010, 0x10010, BS_ORDERED, -1}, {-110, -100, BS_ORDERED, 3},
          {0x0010, 0x0011, BS_ORDERED, 1}},
         "P[0002]\rP[0003]\rP[0004]\rP[0001]\rP[0002]\rP[0003]\r Program block -- [   4/3000]\n"},
    };
    for (bool plain : {false, true}) {
        for (const BlockCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (plain ? " (reference)" : " (program)"));
            reset(plain);
            Tables t = tables(plain);
            seed_rows(c.seed, t.blocks);
            order_blocks_of(plain);
            expect_rows(c.rows, t.blocks);
            EXPECT_EQ(escaped(take(plain)), escaped(c.console));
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
        SCOPED_TRACE(plain ? "reference" : "program");
        reset(plain);
        block_entry* blocks = tables(plain).blocks;
        blocks[0] = {0, 0x0F, BS_TRACED, 0};
        for (int i = 1; i < BLOCK_ROWS; ++i) {
            int32_t start = 0x10000 + (BLOCK_ROWS - i) * 4;
            blocks[i] = {start, start + 1, BS_TRACED, 0};
        }
        order_blocks_of(plain);

        EXPECT_EQ(blocks[0].next, BLOCK_ROWS - 1);
        for (int i = 2; i < BLOCK_ROWS; ++i) ASSERT_EQ(blocks[i].next, i - 1) << "row " << i;
        EXPECT_EQ(blocks[1].next, -1);
        for (int i = 0; i < BLOCK_ROWS; ++i) ASSERT_EQ(blocks[i].status, BS_ORDERED) << "row " << i;
        EXPECT_EQ(take(plain), expected);
    }
}

struct LabelCase {
    const char* name;
    std::vector<Label> seed;
    int16_t head;
    std::vector<Label> rows;
    std::string console;
};

TEST_F(OrderTest, LabelsAreLinkedInAddressOrder) {
    const std::vector<LabelCase> cases{
        {"four addresses",
         {{0x4000, LK_MEM, UNTOUCHED}, {0x0010, LK_MEM, UNTOUCHED}, {0xC000, LK_MEM, UNTOUCHED},
          {0x2000, LK_MEM, UNTOUCHED}},
         1,
         {{0x4000, LK_MEM_ORDERED, 2}, {0x0010, LK_MEM_ORDERED, 3}, {0xC000, LK_MEM_ORDERED, -1},
          {0x2000, LK_MEM_ORDERED, 0}},
         "A[0000]\rA[0001]\rA[0002]\rA[0003]\r Address data --- [   4/1500]\n"},

        {"8000 comes after 7FFF",
         {{0x8000, LK_MEM, UNTOUCHED}, {0x7FFF, LK_MEM, UNTOUCHED}, {0xFFFF, LK_MEM, UNTOUCHED},
          {0x0000, LK_MEM, UNTOUCHED}},
         3,
         {{0x8000, LK_MEM_ORDERED, 2}, {0x7FFF, LK_MEM_ORDERED, 0}, {0xFFFF, LK_MEM_ORDERED, -1},
          {0x0000, LK_MEM_ORDERED, 1}},
         "A[0000]\rA[0001]\rA[0002]\rA[0003]\r Address data --- [   4/1500]\n"},

        {"one label",
         {{0x1234, LK_MEM, UNTOUCHED}},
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
            SCOPED_TRACE(std::string(c.name) + (plain ? " (reference)" : " (program)"));
            reset(plain);
            Tables t = tables(plain);
            *t.label_head = 7;
            seed_labels(c.seed, t.labels);
            order_labels_of(plain);
            EXPECT_EQ(*t.label_head, c.head);
            expect_labels(c.rows, t.labels);
            EXPECT_EQ(escaped(take(plain)), escaped(c.console));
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
        SCOPED_TRACE(plain ? "reference" : "program");
        reset(plain);
        Tables t = tables(plain);
        for (int i = 0; i < LABEL_ROWS; ++i) t.labels[i] = {static_cast<uint16_t>(0xFFFF - i * 7), LK_MEM, 0};
        order_labels_of(plain);

        EXPECT_EQ(*t.label_head, LABEL_ROWS - 1);
        for (int i = 1; i < LABEL_ROWS; ++i) ASSERT_EQ(t.labels[i].next, i - 1) << "row " << i;
        EXPECT_EQ(t.labels[0].next, -1);
        for (int i = 0; i < LABEL_ROWS; ++i) ASSERT_EQ(t.labels[i].kind, LK_MEM_ORDERED) << "row " << i;
        EXPECT_EQ(take(plain), expected);
    }
}

// The pass orders the blocks first, then the labels.
TEST_F(OrderTest, PassOrdersBlocksThenLabels) {
    seed_rows({{0x100, 0x10F, BS_TRACED, UNTOUCHED}, {0x080, 0x08F, BS_TRACED, UNTOUCHED}});
    seed_labels({{0x0200, LK_MEM, UNTOUCHED}, {0x0100, LK_MEM, UNTOUCHED}});
    order_pass();
    expect_rows({{0x100, 0x10F, BS_ORDERED, 1}, {0x080, 0x08F, BS_ORDERED, -1}});
    EXPECT_EQ(label_head, 1);
    expect_labels({{0x0200, LK_MEM_ORDERED, -1}, {0x0100, LK_MEM_ORDERED, 0}});
    EXPECT_EQ(escaped(console()), escaped("P[0002]\rP[0001]\r Program block -- [   2/3000]\n"
                                          "A[0000]\rA[0001]\r Address data --- [   2/1500]\n"));
}

// ---- The orders and the listing's look-ups on random tables ---------------
//
// Random tables whose starts and addresses repeat (the passes never make two
// rows of one start, but the orders must still take the lowest row first
// among equals), ordered on both sides; then the look-ups of a listing walk
// over ascending addresses, marking what they find as the walk does, and the
// trailer's list. Every table, every answer and the console must agree.
class RandomOrderTest : public OrderTest {
protected:
    std::mt19937 rng_{9090};
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    void expect_same_tables(const std::string& after) {
        EXPECT_EQ(first_block_difference(block_table, ref_.api.block_table), "") << after;
        EXPECT_EQ(first_label_difference(label_table, ref_.api.label_table), "") << after;
        EXPECT_EQ(label_head, *ref_.api.label_head) << after;
        EXPECT_EQ(escaped(take(false)), escaped(take(true))) << after;
    }
};

TEST_F(RandomOrderTest, OrdersAndLookUpsAgreeWithThePlainForms) {
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        reset(false);
        reset(true);
        std::vector<int32_t> starts;
        for (int i = 0; i < 30; ++i) starts.push_back(pick(-20, 400));
        starts.push_back(0x10010);
        const int rows = round <= 1 ? BLOCK_ROWS : pick(1, 300);
        const uint8_t statuses[] = {BS_TRACED, BS_TRACED, BS_TRACED, BS_REJECTED, BS_PENDING, BS_ORDERED};
        for (int i = 0; i < rows; ++i) {
            int32_t start = starts[static_cast<size_t>(pick(0, static_cast<int>(starts.size()) - 1))];
            block_table[i] = {start, start + pick(-1, 40), static_cast<block_status>(statuses[pick(0, 5)]), static_cast<int16_t>(pick(-1, 9))};
        }
        const int labels = round == 1 ? LABEL_ROWS : pick(0, 300);
        const uint8_t kinds[] = {LK_MEM, LK_MEM, LK_MEM, LK_MEM_ORDERED, LK_MEM_ORDERED};
        for (int i = 0; i < labels; ++i) {
            label_table[i] = {static_cast<uint16_t>(starts[static_cast<size_t>(pick(0, static_cast<int>(starts.size()) - 1))]),
                              static_cast<label_kind>(kinds[pick(0, 4)]), static_cast<int16_t>(pick(-1, 9))};
        }
        std::memcpy(ref_.api.block_table, block_table, sizeof block_table);
        std::memcpy(ref_.api.label_table, label_table, sizeof label_table);

        // The sorts alone, on rows given in ascending order and in a shuffle,
        // few of them and many (rounds 0 and 1: every block row, round 1
        // every label row).
        std::vector<int16_t> given;
        for (int16_t i = 0; i < rows; ++i) {
            if (pick(0, 2) != 0) given.push_back(i);
        }
        if (round % 2 == 1) std::shuffle(given.begin(), given.end(), rng_);
        std::vector<int16_t> fast = given;
        std::vector<int16_t> plain = given;
        sort_blocks_by_start(fast.data(), static_cast<int>(fast.size()));
        ref_.api.sort_blocks_by_start(plain.data(), static_cast<int>(plain.size()));
        EXPECT_EQ(fast, plain) << "sort_blocks_by_start";
        given.clear();
        for (int16_t i = 0; i < labels; ++i) {
            if (pick(0, 2) != 0) given.push_back(i);
        }
        if (round % 2 == 1) std::shuffle(given.begin(), given.end(), rng_);
        fast = given;
        plain = given;
        sort_labels_by_address(fast.data(), static_cast<int>(fast.size()));
        ref_.api.sort_labels_by_address(plain.data(), static_cast<int>(plain.size()));
        EXPECT_EQ(fast, plain) << "sort_labels_by_address";

        order_pass();
        ref_.api.order_pass();
        expect_same_tables("order_pass");

        // The walk: ascending addresses, some asked twice in a row.
        reset_walk_marks();
        ref_.api.reset_walk_marks();
        start_label_lookups();
        ref_.api.start_label_lookups();
        for (int32_t address = -24; address < 410; address += pick(0, 3)) {
            int fast_row = block_starting_at(address);
            int plain_row = ref_.api.block_starting_at(address);
            ASSERT_EQ(fast_row, plain_row) << "block_starting_at(" << address << ")";
            int fast_label = waiting_label_at(address);
            int plain_label = ref_.api.waiting_label_at(address);
            ASSERT_EQ(fast_label, plain_label) << "waiting_label_at(" << address << ")";
            if (fast_row >= 0 && pick(0, 1) == 0) {
                mark_row_labelled(static_cast<int16_t>(fast_row));
                ref_.api.mark_row_labelled(static_cast<int16_t>(fast_row));
            } else if (fast_label >= 0 && pick(0, 1) == 0) {
                mark_label_placed(static_cast<int16_t>(fast_label));
                ref_.api.mark_label_placed(static_cast<int16_t>(fast_label));
            }
        }
        order_equ_blocks();
        ref_.api.order_equ_blocks();
        expect_same_tables("order_equ_blocks");
        const int16_t* fast_rows = nullptr;
        const int16_t* plain_rows = nullptr;
        int fast_count = equ_rows(&fast_rows);
        ASSERT_EQ(fast_count, ref_.api.equ_rows(&plain_rows));
        EXPECT_EQ(std::vector<int16_t>(fast_rows, fast_rows + fast_count),
                  std::vector<int16_t>(plain_rows, plain_rows + fast_count)) << "the trailer's rows";
    }
}

}  // namespace
