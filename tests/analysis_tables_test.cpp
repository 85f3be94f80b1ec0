// The block and label tables: de-duplication of insertions, the table-full
// warnings, rejection of a block row, and the indexed table questions
// against the plain scans of the reference library on random tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis.h"
#include "differential.h"
#include "run_state.h"
#include "test_support.h"

namespace {

class AnalysisTablesTest : public RunStateTest {};

void expect_block_row(int index, int32_t start, int32_t end, uint8_t status, int16_t next) {
    SCOPED_TRACE("block row " + std::to_string(index));
    const block_entry& row = block_table[index];
    EXPECT_EQ(row.start, start);
    EXPECT_EQ(row.end, end);
    EXPECT_EQ(row.status, status);
    EXPECT_EQ(row.next, next);
}

void expect_label_row(int index, uint16_t address, uint8_t kind, int16_t next) {
    SCOPED_TRACE("label row " + std::to_string(index));
    const label_entry& row = label_table[index];
    EXPECT_EQ(row.address, address);
    EXPECT_EQ(row.kind, kind);
    EXPECT_EQ(row.next, next);
}

// A target that any row in use already holds, whatever its status, is not
// queued again; new targets take the next rows, compared in all 32 bits.
TEST_F(AnalysisTablesTest, PendingBlockIsQueuedOnlyWhenNoRowHoldsItsStart) {
    // Row 0 as while pass 1 traces it (status still 0), then a pending, a
    // rejected and a traced row.
    block_table[0] = {0x100, 0, BS_EMPTY, 0};
    block_table[1] = {0x200, 0, BS_PENDING, 0};
    block_table[2] = {0x300, 0x2FF, BS_REJECTED, 0};
    block_table[3] = {0x400, 0x40F, BS_TRACED, 0};
    // Stale end and next values in the free rows: an insertion writes only
    // start and status.
    for (int i = 4; i < 8; ++i) block_table[i] = {0, 0x5555, BS_EMPTY, 77};

    for (int32_t present : {0x100, 0x200, 0x300, 0x400}) {
        SCOPED_TRACE(present);
        EXPECT_EQ(add_pending_block(present, 4), 4);
    }

    int16_t next_free = 4;
    next_free = add_pending_block(0x0010, next_free);
    next_free = add_pending_block(0x10010, next_free);  // same low 16 bits as 0x0010
    next_free = add_pending_block(-110, next_free);
    next_free = add_pending_block(0xFF92, next_free);   // the low 16 bits of -110
    EXPECT_EQ(next_free, 8);
    next_free = add_pending_block(0x0010, next_free);
    next_free = add_pending_block(0x10010, next_free);
    next_free = add_pending_block(-110, next_free);
    EXPECT_EQ(next_free, 8);

    expect_block_row(0, 0x100, 0, BS_EMPTY, 0);
    expect_block_row(1, 0x200, 0, BS_PENDING, 0);
    expect_block_row(2, 0x300, 0x2FF, BS_REJECTED, 0);
    expect_block_row(3, 0x400, 0x40F, BS_TRACED, 0);
    expect_block_row(4, 0x0010, 0x5555, BS_PENDING, 77);
    expect_block_row(5, 0x10010, 0x5555, BS_PENDING, 77);
    expect_block_row(6, -110, 0x5555, BS_PENDING, 77);
    expect_block_row(7, 0xFF92, 0x5555, BS_PENDING, 77);
    expect_block_row(8, 0, 0, BS_EMPTY, 0);
    EXPECT_EQ(console(), "");
}

TEST_F(AnalysisTablesTest, FillingTheLastBlockRowWarnsOnceAndLaterTargetsAreDropped) {
    const std::string full = to_cp932("ＢＬテーブルオーバー！") + "\n";
    for (int i = 0; i < 2998; ++i) block_table[i] = {i * 2, i * 2 + 1, BS_TRACED, 0};

    EXPECT_EQ(add_pending_block(0x9000, 2998), 2999);
    EXPECT_EQ(take_console(), "");
    EXPECT_EQ(add_pending_block(0x9001, 2999), 3000);
    EXPECT_EQ(take_console(), full);

    // Full: a new target and a present one alike change nothing, silently.
    EXPECT_EQ(add_pending_block(0x9002, 3000), 3000);
    EXPECT_EQ(add_pending_block(0x9000, 3000), 3000);
    EXPECT_EQ(add_pending_block(0x9003, 3100), 3100);
    EXPECT_EQ(take_console(), "");

    expect_block_row(2997, 2997 * 2, 2997 * 2 + 1, BS_TRACED, 0);
    expect_block_row(2998, 0x9000, 0, BS_PENDING, 0);
    expect_block_row(2999, 0x9001, 0, BS_PENDING, 0);
}

// Kinds 1 and 3 hold an address alike: an ordered label stops the same
// address from being recorded anew, as an unordered one does.
TEST_F(AnalysisTablesTest, DataLabelIsRecordedOncePerAddress) {
    label_table[2].next = 55;  // stale link in a free row: never written
    label_table[3].next = 56;

    int16_t count = 0;
    count = add_data_label(0x4000, count);
    EXPECT_EQ(count, 1);
    count = add_data_label(0x4000, count);
    EXPECT_EQ(count, 1);
    count = add_data_label(0xC000, count);
    EXPECT_EQ(count, 2);

    label_table[0].kind = LK_MEM_ORDERED;  // ordered by a pass 2
    count = add_data_label(0x4000, count);
    EXPECT_EQ(count, 2);

    label_table[1].kind = LK_MEM_ORDERED;
    count = add_data_label(0xC000, count);
    EXPECT_EQ(count, 2);

    count = add_data_label(0x0000, count);  // address 0 is an address like any other
    EXPECT_EQ(count, 3);
    count = add_data_label(0x0000, count);
    EXPECT_EQ(count, 3);

    expect_label_row(0, 0x4000, LK_MEM_ORDERED, 0);
    expect_label_row(1, 0xC000, LK_MEM_ORDERED, 0);
    expect_label_row(2, 0x0000, LK_MEM, 55);
    expect_label_row(3, 0, LK_EMPTY, 56);
    EXPECT_EQ(console(), "");
}

TEST_F(AnalysisTablesTest, FillingTheLastLabelRowWarnsOnceAndLaterAddressesAreDropped) {
    const std::string full = to_cp932("Ｍテーブルオーバー！") + "\n";
    for (int i = 0; i < 1498; ++i) label_table[i] = {static_cast<uint16_t>(i), LK_MEM, 0};

    EXPECT_EQ(add_data_label(0x9000, 1498), 1499);
    EXPECT_EQ(take_console(), "");
    EXPECT_EQ(add_data_label(0x9001, 1499), 1500);
    EXPECT_EQ(take_console(), full);

    EXPECT_EQ(add_data_label(0x9002, 1500), 1500);
    EXPECT_EQ(add_data_label(0x9000, 1500), 1500);
    EXPECT_EQ(take_console(), "");

    expect_label_row(1497, 1497, LK_MEM, 0);
    expect_label_row(1498, 0x9000, LK_MEM, 0);
    expect_label_row(1499, 0x9001, LK_MEM, 0);
}

TEST_F(AnalysisTablesTest, RejectedRowEndsJustBeforeItsStart) {
    struct Case {
        int32_t start;
        int32_t end;
    };
    for (const Case& c : std::vector<Case>{
             {0, -1}, {0x100, 0xFF}, {-110, -111}, {0x10010, 0x1000F}, {0x7FFFFFFF, 0x7FFFFFFE}}) {
        SCOPED_TRACE(c.start);
        block_table[5] = {c.start, 0x777, BS_PENDING, 9};
        reject_block(5);
        expect_block_row(5, c.start, c.end, BS_REJECTED, 9);
    }
}

// ---- The indexed questions against the plain scans ---------------------------
//
// Random tables, the same on both sides, then random writes of starts and
// ends (through set_block_start and set_block_end, as the passes make them),
// insertions and rejections; after every step the same questions go to the
// indexes and to the reference's plain scans, and must get the same answers.

class TableQuestionsTest : public RunStateTest {
protected:
    ReferenceState ref_;
    std::mt19937 rng_{20261221};
    std::vector<int32_t> pool_;  // addresses the rows are drawn from, so that starts repeat

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    void make_pool() {
        pool_ = {0, 1, 2, -1, -110, 0xFF, 0x100, 0x101, 0xFFFF, 0x10000, 0x10010, 0x7FFFFFFF, INT32_MIN + 1};
        for (int i = 0; i < 40; ++i) pool_.push_back(pick(-8, 300));
        for (int i = 0; i < 10; ++i) pool_.push_back(pick(0x1FF00, 0x20100));  // around the bitmap's edge
    }
    // An address of the pool, or any other above INT32_MIN (a start of
    // INT32_MIN would have no address in front of it for a rejected end).
    int32_t address() {
        if (chance(90)) return pool_[static_cast<size_t>(pick(0, static_cast<int>(pool_.size()) - 1))];
        return std::max(static_cast<int32_t>(rng_()), INT32_MIN + 1);
    }
    int32_t end_for(int32_t start) {
        switch (pick(0, 5)) {
        case 0: return start - 1;  // rejected
        case 1: return start;      // one byte
        case 2: return start < INT32_MAX - 40 ? start + pick(1, 40) : start;
        case 3: return start > INT32_MIN + 40 ? start - pick(2, 40) : start;  // end in front of the start
        case 4: return address();
        default: return 0;  // stale, as a pending row holds
        }
    }

    // A random state of both tables: `rows` rows in use (some of status 0,
    // as row 0 during pass 1), free rows behind them with start 0 and end 0
    // or a stale end, and `labels` label rows.
    void random_tables(int rows, int labels) {
        reset_run_tables();
        for (int i = 0; i < BLOCK_ROWS; ++i) {
            block_entry& row = block_table[i];
            if (i < rows) {
                row.start = chance(5) ? 0 : address();
                row.end = end_for(row.start);
                row.status = static_cast<block_status>(chance(5) ? BS_EMPTY : pick(BS_PENDING, BS_ORDERED));
            } else if (chance(2)) {
                row.end = address();
            }
            row.next = static_cast<int16_t>(pick(-1, 5));
        }
        for (int i = 0; i < labels; ++i) {
            label_table[i].address = static_cast<uint16_t>(chance(80) ? address() : pick(0, 300));
            const uint8_t kinds[] = {LK_MEM, LK_MEM_ORDERED};
            label_table[i].kind = static_cast<label_kind>(kinds[pick(0, 1)]);
            label_table[i].next = static_cast<int16_t>(pick(-1, 5));
        }
        std::memcpy(ref_.api.block_table, block_table, sizeof block_table);
        std::memcpy(ref_.api.label_table, label_table, sizeof label_table);
    }

    // The same questions to both sides; returns false at the first
    // disagreement, with what was asked in `what`.
    bool same_answers(int rows, int16_t label_count, std::string& what) {
        auto row = [&] { return static_cast<int16_t>(pick(-1, rows < BLOCK_ROWS ? rows : BLOCK_ROWS - 1)); };
        std::vector<int32_t> asked;
        for (int k = 0; k < 6; ++k) {
            const block_entry& r = block_table[pick(0, rows > 0 ? rows - 1 : 0)];
            for (int32_t a : {r.start, r.end}) {
                asked.push_back(a);
                if (a > INT32_MIN) asked.push_back(a - 1);
                if (a < INT32_MAX) asked.push_back(a + 1);
            }
        }
        for (int k = 0; k < 8; ++k) asked.push_back(address());
        auto disagree = [&](const char* question) {
            what = question;
            return false;
        };
        for (int32_t a : asked) {
            int16_t except = row();
            char text[160];
            std::snprintf(text, sizeof text, "other_block_contains(%#x, %d)", a, except);
            if (other_block_contains(a, except) != ref_.api.other_block_contains(a, except)) return disagree(text);
            int limit = chance(70) ? rows : pick(0, BLOCK_ROWS);
            std::snprintf(text, sizeof text, "block_starts_at(%#x, %d, %d)", a, limit, except);
            if (block_starts_at(a, limit, except) != ref_.api.block_starts_at(a, limit, except)) return disagree(text);
            // An instruction's span: the passes decode at addresses of 0 and
            // above only (file position plus offset).
            if (a >= 0) {
                int32_t following = a < INT32_MAX - 8 ? a + pick(1, 6) : a;
                std::snprintf(text, sizeof text, "block_starts_inside(%#x, %#x, %d, %d)", a, following, limit, except);
                if (block_starts_inside(a, following, limit, except) !=
                    ref_.api.block_starts_inside(a, following, limit, except)) {
                    return disagree(text);
                }
            }
            std::snprintf(text, sizeof text, "first_row_starting_at(%#x, %d)", a, limit);
            if (first_row_starting_at(a, limit) != ref_.api.first_row_starting_at(a, limit)) return disagree(text);
            uint16_t label = static_cast<uint16_t>(chance(50) ? a : label_table[pick(0, label_count > 0 ? label_count - 1 : 0)].address);
            std::snprintf(text, sizeof text, "label_in_table(%#x, %d)", label, label_count);
            if (label_in_table(label, label_count) != ref_.api.label_in_table(label, label_count)) return disagree(text);
        }
        return true;
    }

    // One random write, the same on both sides. Returns false when the
    // writes left the two sides apart (return values, tables or console).
    bool random_step(int& rows, int16_t& label_count, std::string& what) {
        int16_t row = static_cast<int16_t>(pick(0, rows < BLOCK_ROWS ? rows : BLOCK_ROWS - 1));
        int32_t value = address();
        switch (pick(0, 5)) {
        case 0:
            set_block_start(row, value);
            ref_.api.set_block_start(row, value);
            what = "set_block_start";
            break;
        case 1:
            value = chance(50) ? end_for(block_table[row].start) : value;
            set_block_end(row, value);
            ref_.api.set_block_end(row, value);
            what = "set_block_end";
            break;
        case 2: {
            int16_t next_free = static_cast<int16_t>(rows);
            int16_t fast = add_pending_block(value, next_free);
            int16_t plain = ref_.api.add_pending_block(value, next_free);
            what = "add_pending_block";
            if (fast != plain) return false;
            rows = fast;
            break;
        }
        case 3:
            reject_block(row);
            ref_.api.reject_block(row);
            what = "reject_block";
            break;
        case 4: {
            uint16_t label = static_cast<uint16_t>(chance(70) ? value : pick(0, 300));
            int16_t fast = add_data_label(label, label_count);
            int16_t plain = ref_.api.add_data_label(label, label_count);
            what = "add_data_label";
            if (fast != plain) return false;
            label_count = fast;
            break;
        }
        default: {
            // Statuses are no part of the indexes: the passes write them straight.
            uint8_t status = static_cast<uint8_t>(pick(BS_PENDING, BS_ORDERED));
            block_table[row].status = static_cast<block_status>(status);
            ref_.api.block_table[row].status = static_cast<block_status>(status);
            what = "status";
            break;
        }
        }
        std::string diff = first_block_difference(block_table, ref_.api.block_table);
        if (diff.empty()) diff = first_label_difference(label_table, ref_.api.label_table);
        if (diff.empty() && take_console() != ref_.take_console()) diff = "console";
        if (!diff.empty()) {
            what += ": " + diff;
            return false;
        }
        return true;
    }

    void run_rounds(int rounds, int steps, bool in_scope, int max_rows) {
        for (int round = 0; round < rounds; ++round) {
            make_pool();
            int rows = round == 0 ? max_rows : pick(1, max_rows);
            int16_t label_count = static_cast<int16_t>(round % 5 == 1 ? pick(LABEL_ROWS - 12, LABEL_ROWS) : pick(0, 60));
            random_tables(rows, label_count);
            SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(rows) + " rows, " +
                         std::to_string(label_count) + " labels" + (in_scope ? "" : ", no scope"));
            std::string what;
            if (in_scope) {
                analysis_index_scope scope;
                ASSERT_TRUE(same_answers(rows, label_count, what)) << "before any write: " << what;
                for (int step = 0; step < steps; ++step) {
                    ASSERT_TRUE(random_step(rows, label_count, what)) << "step " << step << ": " << what;
                    ASSERT_TRUE(same_answers(rows, label_count, what)) << "after step " << step << ": " << what;
                }
            } else {
                for (int step = 0; step < steps; ++step) {
                    ASSERT_TRUE(random_step(rows, label_count, what)) << "step " << step << ": " << what;
                    ASSERT_TRUE(same_answers(rows, label_count, what)) << "after step " << step << ": " << what;
                }
            }
        }
    }
};

TEST_F(TableQuestionsTest, IndexesAnswerAsThePlainScansInsideAScope) { run_rounds(40, 120, true, 200); }

// Many rows, and a table filled up by the insertions.
TEST_F(TableQuestionsTest, IndexesAnswerAsThePlainScansWithManyRows) { run_rounds(4, 150, true, BLOCK_ROWS - 40); }

// Outside a scope every question builds the indexes for itself.
TEST_F(TableQuestionsTest, QuestionsOutsideAScopeAnswerAsThePlainScans) { run_rounds(6, 25, false, 120); }

}  // namespace
