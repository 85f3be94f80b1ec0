// The indexes behind the table questions, each on its own against a
// brute-force model kept beside it: random insertions and removals, and
// after each one the same questions to the index and to the model. Each
// runs under several seeds, and the whole-pass check at the end shows that
// the tables come out the same whatever the seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis.h"
#include "index_seed.h"
#include "interval_index.h"
#include "label_index.h"
#include "run_state.h"
#include "start_index.h"
#include "differential.h"
#include "test_support.h"

namespace {

// The tests below build the indexes from their own columns; a new seed
// makes the next scope build them from the tables again.
class IndexStructuresTest : public RunStateTest {
protected:
    void TearDown() override {
        set_index_seed(index_seed() + 1);
        RunStateTest::TearDown();
    }
    std::mt19937 rng_{17};
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
};

const uint32_t SEEDS[] = {0, 1, 0x9E3779B9u, 0xFFFFFFFFu};

// Starts drawn from a small pool, so that rows share them, with start 0
// (the free rows' start) and the edges of the start map among them.
int32_t pool_start(int pick_index) {
    static const int32_t pool[] = {0, 1, 63, 64, 65, 127, 128, 0x2800, START_MAP_LIMIT - 1, START_MAP_LIMIT,
                                   START_MAP_LIMIT + 5, -1, -130, 0x7FFFFFFF, INT32_MIN};
    return pool[pick_index % 15];
}

TEST_F(IndexStructuresTest, StartIndexAgreesWithAModel) {
    static int32_t starts[BLOCK_ROWS];
    for (uint32_t seed : SEEDS) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        set_index_seed(seed);
        // Most rows free (start 0), some on shared starts, some anywhere.
        for (int i = 0; i < BLOCK_ROWS; ++i) {
            starts[i] = i < 400 ? (pick(0, 3) == 0 ? pool_start(pick(0, 14)) : pick(-200, 3000)) : 0;
        }
        build_start_index(starts);
        for (int step = 0; step < 3000; ++step) {
            int16_t row = static_cast<int16_t>(pick(0, step % 10 == 0 ? BLOCK_ROWS - 1 : 500));
            int32_t start = pick(0, 2) == 0 ? pool_start(pick(0, 14)) : pick(-200, 3000);
            unindex_start(row, starts[row]);
            starts[row] = start;
            index_start(row, start);

            // The rows of a start, lowest first, against a scan.
            int32_t asked = pick(0, 1) == 0 ? start : (pick(0, 1) == 0 ? pool_start(pick(0, 14)) : pick(-200, 3000));
            std::vector<int16_t> model;
            for (int16_t i = 0; i < BLOCK_ROWS; ++i) {
                if (starts[i] == asked) model.push_back(i);
            }
            std::vector<int16_t> indexed;
            for (int16_t r = lowest_row_starting_at(asked); r != NO_BLOCK_ROW; r = next_row_with_same_start(r)) {
                indexed.push_back(r);
                ASSERT_LE(indexed.size(), static_cast<size_t>(BLOCK_ROWS));
            }
            ASSERT_EQ(indexed, model) << "rows starting at " << asked << ", step " << step;

            // "May a row start in this range": never false where one does,
            // and exact inside the map; counts up to past a whole word.
            int32_t from = pick(0, 3) == 0 ? START_MAP_LIMIT - pick(1, 130) : pick(-70, 3100);
            int32_t count = pick(0, 4) == 0 ? 64 : pick(1, 140);
            bool any = false;
            for (int i = 0; i < BLOCK_ROWS; ++i) any |= starts[i] >= from && static_cast<int64_t>(starts[i]) < static_cast<int64_t>(from) + count;
            bool maybe = row_may_start_in(from, count);
            ASSERT_TRUE(maybe || !any) << "from " << from << " count " << count;
            if (from >= 0 && static_cast<int64_t>(from) + count <= START_MAP_LIMIT) {
                ASSERT_EQ(maybe, any) << "from " << from << " count " << count;
            }

            // The starts of a row range in an address range, ascending.
            int32_t after = pick(-100, 2900);
            int32_t through = after + pick(0, 2) * pick(0, 400);
            int first = pick(0, 500);
            int limit = pick(first, 600);
            int16_t except = static_cast<int16_t>(pick(-1, 600));
            std::vector<int32_t> want;
            for (int j = first; j < limit; ++j) {
                if (j != except && starts[j] > after && starts[j] <= through) want.push_back(starts[j]);
            }
            std::sort(want.begin(), want.end());
            static int32_t got[BLOCK_ROWS];
            int n = collect_starts(after, through, first, limit, except, got);
            // The address walk gives each start once, the row walk once per row.
            std::vector<int32_t> got_v(got, got + n);
            std::vector<int32_t> want_once = want;
            want_once.erase(std::unique(want_once.begin(), want_once.end()), want_once.end());
            std::vector<int32_t> got_once = got_v;
            got_once.erase(std::unique(got_once.begin(), got_once.end()), got_once.end());
            ASSERT_TRUE(std::is_sorted(got_v.begin(), got_v.end()));
            ASSERT_EQ(got_once, want_once) << "starts in (" << after << ", " << through << "] of rows " << first
                                           << ".." << limit << " but " << except;
        }
    }
}

TEST_F(IndexStructuresTest, IntervalIndexAgreesWithAModel) {
    static int32_t starts[BLOCK_ROWS];
    static int32_t ends[BLOCK_ROWS];
    for (uint32_t seed : SEEDS) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        set_index_seed(seed);
        auto random_end = [&](int32_t start) {
            switch (pick(0, 4)) {
            case 0: return start - 1;                                     // rejected
            case 1: return start + pick(0, 40);                           // short
            case 2: return start + LONGEST_COVERED + pick(-2, 2000);      // about the long-node limit
            case 3: return 0;                                             // stale
            default: return pick(-100, COVER_MAP_LIMIT + 100);
            }
        };
        for (int i = 0; i < BLOCK_ROWS; ++i) {
            starts[i] = i < 300 ? pick(-50, COVER_MAP_LIMIT + 50) : 0;
            ends[i] = i < 300 ? random_end(starts[i]) : 0;
        }
        build_interval_index(starts, ends);
        for (int step = 0; step < 2500; ++step) {
            int16_t row = static_cast<int16_t>(pick(0, step % 10 == 0 ? BLOCK_ROWS - 1 : 400));
            unindex_interval(row);
            if (pick(0, 1) == 0) starts[row] = pick(0, 5) == 0 ? 0 : pick(-50, COVER_MAP_LIMIT + 50);
            ends[row] = pick(0, 5) == 0 ? 0 : random_end(starts[row]);
            index_interval(row);
            for (int q = 0; q < 4; ++q) {
                const int16_t any_row = static_cast<int16_t>(pick(0, 400));
                int32_t address = q == 0 ? 0 : q == 1 ? starts[any_row] + pick(-1, 1) : q == 2 ? ends[any_row] + pick(-1, 1) : pick(-60, COVER_MAP_LIMIT + 60);
                int16_t except = static_cast<int16_t>(pick(-1, 400));
                bool model = false;
                for (int i = 0; i < BLOCK_ROWS && !model; ++i) model = i != except && starts[i] <= address && address <= ends[i];
                ASSERT_EQ(interval_contains(address, except), model) << "address " << address << " but row " << except << ", step " << step;
            }
        }
    }
}

// Rows of the label table noted in any order, the same address in several
// rows, placed labels left out, and counts below, at and above the rows
// noted: the bit test where the count covers them all, the rows below it
// otherwise.
TEST_F(IndexStructuresTest, LabelIndexHonoursTheCount) {
    for (int round = 0; round < 30; ++round) {
        reset_run_tables();
        clear_label_index();
        const int rows = pick(0, LABEL_ROWS);
        std::vector<int16_t> order;
        for (int16_t i = 0; i < rows; ++i) {
            const label_kind kinds[] = {LK_MEM, LK_MEM_ORDERED};
            label_table[i] = {static_cast<uint16_t>(pick(0, 3) == 0 ? pick(0, 40) : pick(0, 65535)), kinds[pick(0, 1)], 0};
            order.push_back(i);
        }
        std::shuffle(order.begin(), order.end(), rng_);
        for (int16_t row : order) index_label(row, label_table[row].address);
        for (int q = 0; q < 400; ++q) {
            uint16_t address = static_cast<uint16_t>(rows > 0 && pick(0, 1) == 0 ? label_table[pick(0, rows - 1)].address : pick(0, 65535));
            int16_t count = static_cast<int16_t>(pick(0, 3) == 0 ? rows : pick(0, rows));
            bool model = false;
            for (int i = 0; i < count && !model; ++i) {
                model = label_table[i].address == address;
            }
            ASSERT_EQ(label_below(address, count), model) << "address " << address << " count " << count << ", round " << round;
        }
    }
    // A cleared index forgets every address.
    clear_label_index();
    for (uint32_t a = 0; a < 65536; a += 7) ASSERT_FALSE(label_below(static_cast<uint16_t>(a), LABEL_ROWS));
}

// label_in_table asks about the rows below its count only, as its plain
// form does: a label noted in a higher row is not there yet.
TEST_F(IndexStructuresTest, LabelInTableLooksOnlyBelowItsCount) {
    label_table[0] = {0x1234, LK_MEM, 0};
    label_table[1] = {0x4000, LK_MEM_ORDERED, 0};
    label_table[2] = {0x5000, LK_MEM_ORDERED, 0};
    label_table[3] = {0x1234, LK_MEM, 0};
    label_table[4] = {0x6000, LK_MEM, 0};
    analysis_index_scope scope;
    struct Case {
        uint16_t address;
        int16_t count;
        bool found;
    };
    for (const Case& c : std::vector<Case>{{0x1234, 0, false}, {0x1234, 1, true}, {0x4000, 1, false}, {0x4000, 2, true},
                                           {0x5000, 2, false}, {0x5000, 3, true}, {0x6000, 4, false}, {0x6000, 5, true}}) {
        EXPECT_EQ(label_in_table(c.address, c.count), c.found) << c.address << " below " << c.count;
    }
}

// ---- Whatever the seed -------------------------------------------------------

// Passes 1 and 2 on random images and programs under several seeds: every
// table row, label and console byte the same.
TEST_F(IndexStructuresTest, TablesAreTheSameWhateverTheSeed) {
    std::mt19937 gen(4242);
    for (int round = 0; round < 6; ++round) {
        Bytes input(8192);
        for (auto& b : input) b = static_cast<uint8_t>(gen());
        // Calls into the image from the start, so that many rows are made;
        // every other round more of them.
        {
            for (size_t at = 0; at + 3 <= (round % 2 == 1 ? 1500u : 300u); at += 3) {
                uint16_t target = static_cast<uint16_t>(gen() % 8192);
                input[at] = 0xCD;
                input[at + 1] = static_cast<uint8_t>(target);
                input[at + 2] = static_cast<uint8_t>(target >> 8);
            }
        }
        std::vector<block_entry> first_blocks;
        std::vector<label_entry> first_labels;
        std::string first_console;
        for (uint32_t seed : SEEDS) {
            SCOPED_TRACE("round " + std::to_string(round) + " seed " + std::to_string(seed));
            if (in_file != nullptr) io_close(in_file);
            reset_run_tables();
            forget_stretches();
            set_index_seed(seed);
            set_input(input);
            take_console();
            trace_pass(0, 1, 0);
            order_pass();
            std::vector<block_entry> blocks(block_table, block_table + BLOCK_ROWS);
            std::vector<label_entry> labels(label_table, label_table + LABEL_ROWS);
            std::string console = take_console();
            if (first_blocks.empty()) {
                first_blocks = blocks;
                first_labels = labels;
                first_console = console;
                EXPECT_NE(block_table[5].status, BS_EMPTY);  // something to compare
                continue;
            }
            EXPECT_EQ(first_block_difference(first_blocks.data(), blocks.data()), "");
            EXPECT_EQ(first_label_difference(first_labels.data(), labels.data()), "");
            EXPECT_EQ(console, first_console);
        }
    }
}

}  // namespace
