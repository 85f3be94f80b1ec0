// The program's fast paths (decoder index, input window, table indexes,
// stretch records, sorted orders, label cursors, line writer, console
// counters) must give exactly what the plain forms of the reference library
// give: whole runs, side by side in this process, with the same exit status,
// console bytes and listing, on random images, on random programs that fill
// the tables, and on the fuzz corpus.

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis.h"
#include "decode.h"
#include "differential.h"
#include "run_state.h"
#include "test_support.h"

namespace {

// A random program: instructions of the table with random operands, whose
// jumps and data addresses point into the image, so that the trace finds
// many blocks and labels.
Bytes random_program(std::mt19937& rng, size_t size, uint16_t origin) {
    Bytes out;
    std::uniform_int_distribution<int> row_of(0, OPCODE_COUNT - 1);
    std::uniform_int_distribution<int> byte_of(0, 255);
    std::uniform_int_distribution<int> addr_of(origin, origin + static_cast<int>(size) - 1);
    while (out.size() < size) {
        const opcode_entry& row = opcode_table[row_of(rng)];
        int operand_bytes = row.length - row.match_count;
        if (row.match_count == 3) {
            // DD CB d op: the displacement stands in front of the last match byte.
            out.insert(out.end(), {row.match[0], row.match[1], static_cast<uint8_t>(byte_of(rng)), row.match[2]});
            operand_bytes = 0;
        } else {
            out.insert(out.end(), row.match, row.match + row.match_count);
        }
        if (operand_bytes == 2) {
            int a = addr_of(rng);
            out.push_back(static_cast<uint8_t>(a & 0xFF));
            out.push_back(static_cast<uint8_t>(a >> 8));
        } else if (operand_bytes == 1) {
            out.push_back(static_cast<uint8_t>(byte_of(rng)));
        }
    }
    out.resize(size);
    return out;
}

Bytes random_image(std::mt19937& rng, size_t size) {
    Bytes out(size);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

const std::vector<std::vector<std::string>> OPTION_SETS = {
    {"/o100"}, {"/d", "/o100"}, {"/o100", "/s180"}, {"/d", "/o100", "/e900"}, {}, {"/d"},
};

TEST(FastScans, SameOutputOnRandomPrograms) {
    std::mt19937 rng(20261220);
    for (int round = 0; round < 6; ++round) {
        Bytes program = random_program(rng, 1024u << (round % 4), 0x100);
        for (const auto& options : OPTION_SETS) {
            expect_same_runs(program, options, "program round " + std::to_string(round));
        }
    }
}

TEST(FastScans, SameOutputOnRandomImages) {
    std::mt19937 rng(7);
    for (int round = 0; round < 4; ++round) {
        Bytes image = random_image(rng, 4096u << round);
        for (const auto& options : OPTION_SETS) {
            expect_same_runs(image, options, "image round " + std::to_string(round));
        }
    }
}

TEST(FastScans, SameOutputOnTheFuzzCorpus) {
    std::filesystem::path corpus = std::filesystem::path(TAMARIND_SOURCE_DIR) / "fuzz" / "corpus";
    if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no fuzz corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::string data = read_file(entry.path().string());
        Bytes image(data.begin(), data.end());
        for (const auto& options : OPTION_SETS) expect_same_runs(image, options, entry.path().filename().string());
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace

namespace {

// ---- Traced-stretch records --------------------------------------------------
//
// Row 0 calls `calls` addresses of one long run of NOPs that ends in a single
// RET, the highest first: each block traced after the first runs into the
// start of the block traced just before it. With a late row, the first
// traced block holds LD A,0 followed by a CALL: the CALL's row comes after
// the first block's record was made. Off the grid (into the middle of the
// LD) every later trace that runs across it must decode on and be rejected;
// on the grid (the CALL's own address) the records still hold.
enum class late_row { NONE, OFF_GRID, ON_GRID };

const char* late_text(late_row late) {
    return late == late_row::NONE ? "" : late == late_row::OFF_GRID ? " late row off the grid" : " late row on the grid";
}

// The address of the LD A,0 of a shape with a late row.
int32_t late_ld_address(int calls, int spacing) { return 3 * calls + 1 + (calls - 1) * spacing + 2; }

Bytes descending_calls(int calls, int spacing, late_row late) {
    const int32_t run = 3 * calls + 1;  // the run begins behind row 0's RET
    const int32_t first_target = run + (calls - 1) * spacing;
    const int32_t ret = run + calls * spacing + 8;
    Bytes out(static_cast<size_t>(ret + 1), 0x00);
    size_t at = 0;
    for (int k = 0; k < calls; ++k) {
        int32_t target = first_target - k * spacing;
        out[at++] = 0xCD;
        out[at++] = static_cast<uint8_t>(target);
        out[at++] = static_cast<uint8_t>(target >> 8);
    }
    out[at] = 0xC9;
    if (late != late_row::NONE) {
        const int32_t ld = late_ld_address(calls, spacing);
        const int32_t called = late == late_row::OFF_GRID ? ld + 1 : ld + 2;
        out[static_cast<size_t>(ld)] = 0x3E;  // LD A,0
        out[static_cast<size_t>(ld + 2)] = 0xCD;  // CALL called
        out[static_cast<size_t>(ld + 3)] = static_cast<uint8_t>(called);
        out[static_cast<size_t>(ld + 4)] = static_cast<uint8_t>(called >> 8);
    }
    out[static_cast<size_t>(ret)] = 0xC9;
    return out;
}

const late_row LATE_ROWS[] = {late_row::NONE, late_row::OFF_GRID, late_row::ON_GRID};

class StretchRecords : public RunStateTest {
protected:
    ReferenceState ref_;

    // Pass 1 on both sides; the rows `calls` + 2 of both tables.
    void trace_both(const Bytes& image, int calls) {
        set_input(image);
        trace_pass(0, 1, 0);
        ref_.set_input(image);
        ref_.api.trace_pass(0, 1, 0);
        EXPECT_EQ(first_block_difference(block_table, ref_.api.block_table, calls + 2), "");
        EXPECT_EQ(take_console(), ref_.take_console());
    }
};

// What pass 1 makes of the shapes, on both sides: every called block closes
// at the one RET, except with a late row off the grid, where the first
// closes there and every later one runs across the CALL's row and is
// rejected. The CALL's row itself lies inside the first block.
TEST_F(StretchRecords, PassOneClosesOrRejectsEveryCalledBlock) {
    const int calls = 200;
    for (late_row late : LATE_ROWS) {
        SCOPED_TRACE(late_text(late));
        reset_run_tables();
        ref_.reset();
        Bytes image = descending_calls(calls, 1, late);
        const int32_t ret = static_cast<int32_t>(image.size()) - 1;
        trace_both(image, calls);
        EXPECT_EQ(block_table[0].end, 3 * calls);
        for (int k = 1; k <= calls; ++k) {
            const block_entry& row = block_table[k];
            ASSERT_EQ(row.start, 3 * calls + 1 + (calls - k)) << "row " << k;
            if (late == late_row::OFF_GRID && k > 1) {
                ASSERT_EQ(row.status, BS_REJECTED) << "row " << k;
            } else {
                ASSERT_EQ(row.status, BS_TRACED) << "row " << k;
                ASSERT_EQ(row.end, ret) << "row " << k;
            }
        }
        if (late != late_row::NONE) {
            EXPECT_EQ(block_table[calls + 1].start, late_ld_address(calls, 1) + (late == late_row::OFF_GRID ? 1 : 2));
            EXPECT_EQ(block_table[calls + 1].status, BS_REJECTED);
        } else {
            EXPECT_EQ(block_table[calls + 1].status, BS_EMPTY);
        }
        if (in_file != nullptr) io_close(in_file);
        in_file = nullptr;
    }
}

// Whole runs, with and without /d and with a start behind the offset, on
// both sides: the same exit status, console and listing.
TEST_F(StretchRecords, WholeRunsMatchTheReference) {
    const std::vector<std::vector<std::string>> option_sets = {{}, {"/d"}, {"/o100"}, {"/d", "/o100"}};
    for (late_row late : LATE_ROWS) {
        for (int calls : {40, 700, BLOCK_ROWS - 2}) {
            for (int spacing : {1, 3}) {
                Bytes image = descending_calls(calls, spacing, late);
                for (const auto& options : option_sets) {
                    std::string what = std::to_string(calls) + " calls " + std::to_string(spacing) + " apart" +
                                       late_text(late) + (options.empty() ? "" : " " + options[0]);
                    expect_same_runs(image, options, what);
                }
            }
        }
    }
}

// The work the records save: the program decodes a few instructions per
// input byte, however many blocks run into each other, with a late row on
// the grid and with one off it that every later trace runs across; the reference,
// which decodes every stretch again, decodes a number that grows with the
// square of the input.
TEST_F(StretchRecords, DecodedInstructionsGrowLinearly) {
    for (late_row late : LATE_ROWS) {
        for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{}, {"/d"}}) {
            for (int calls : {500, 1500, BLOCK_ROWS - 2}) {
                SCOPED_TRACE(std::to_string(calls) + " calls" + late_text(late) + (options.empty() ? "" : ", /d"));
                Bytes image = descending_calls(calls, 1, late);
                const uint64_t fast_before = insns_decoded;
                const uint64_t plain_before = *ref_.api.insns_decoded;
                RunOutput run = expect_same_runs(image, options, "counted run");
                EXPECT_EQ(run.status, 0);
                const double size = static_cast<double>(image.size());
                const double fast = static_cast<double>(insns_decoded - fast_before) / size;
                const double plain = static_cast<double>(*ref_.api.insns_decoded - plain_before) / size;
                std::printf("%d calls%s%s, %zu bytes: %.2f instructions decoded per byte, the reference %.1f\n",
                            calls, late_text(late), options.empty() ? "" : " /d", image.size(), fast, plain);
                EXPECT_LE(fast, 3.0);
                // The shape makes the reference decode each called block
                // again: about calls / 8 instructions per byte.
                EXPECT_GT(plain, calls / 10.0);
            }
        }
    }
}

}  // namespace
