// The stretch records: the worked example of stretch_records.h counted
// instruction by instruction, traces that reach a recorded stretch at an
// instruction boundary other than its start, stretches that run out of the
// owner map's window, and chains of records with late rows on and off the
// path; each against the reference, which keeps no records.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis.h"
#include "decode.h"
#include "differential.h"
#include "run_state.h"
#include "start_index.h"
#include "stretch_records.h"
#include "test_support.h"

namespace {

void put_call(Bytes& image, size_t at, uint8_t opcode, int32_t target) {
    image[at] = opcode;
    image[at + 1] = static_cast<uint8_t>(target);
    image[at + 2] = static_cast<uint8_t>(target >> 8);
}

class StretchRecordsTest : public RunStateTest {
protected:
    ReferenceState ref_;

    // Pass 1 on both sides with the image loaded and started at `origin`;
    // the instructions each side decoded. The tables and consoles must agree.
    std::pair<uint64_t, uint64_t> trace_both(const Bytes& image, int32_t origin = 0) {
        offset_addr = start_addr = origin;
        *ref_.api.offset_addr = *ref_.api.start_addr = origin;
        block_table[0].start = ref_.api.block_table[0].start = origin;
        set_input(image);
        ref_.set_input(image);
        const uint64_t fast_before = insns_decoded;
        const uint64_t plain_before = *ref_.api.insns_decoded;
        trace_pass(0, 1, 0);
        ref_.api.trace_pass(0, 1, 0);
        EXPECT_EQ(first_block_difference(block_table, ref_.api.block_table), "");
        EXPECT_EQ(first_label_difference(label_table, ref_.api.label_table), "");
        EXPECT_EQ(take_console(), ref_.take_console());
        return {insns_decoded - fast_before, *ref_.api.insns_decoded - plain_before};
    }
};

// Row 0 calls 0105H down to 0100H, NOPs from 0100H, RET at 0200H; or,
// called in the other order, an LD A,n at 0200H that runs across a row at
// 0201H which row 0 calls last.
Bytes worked_example(bool descending) {
    Bytes image(0x202, 0x00);
    for (int k = 0; k < 6; ++k) put_call(image, static_cast<size_t>(3 * k), 0xCD, descending ? 0x105 - k : 0x100 + k);
    if (descending) {
        image[18] = 0xC9;
        image[0x200] = 0xC9;
    } else {
        put_call(image, 18, 0xCD, 0x201);
        image[21] = 0xC9;
        image[0x200] = 0x3E;
    }
    return image;
}

// Rows 1 to 6 decode 1527 instructions without records and 257 with them,
// either way; the other rows decode alike on both sides.
TEST_F(StretchRecordsTest, WorkedExampleDecodesAsTheHeaderCounts) {
    for (bool descending : {true, false}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        reset_run_tables();
        ref_.reset();
        auto [fast, plain] = trace_both(worked_example(descending));
        EXPECT_EQ(plain - fast, 1527u - 257u);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(block_table[k].status, descending ? BS_TRACED : BS_REJECTED) << "row " << k;
        if (in_file != nullptr) io_close(in_file);
        in_file = nullptr;
    }
}

// Row 0 calls `calls` consecutive addresses at the bottom of a NOP sled,
// lowest first, and the last byte; the LD A,n in front of it runs across
// that row, so that every trace is rejected at the top. Each later trace
// starts on an instruction of the first one's stretch.
Bytes ascending_rejections(int calls, int32_t size) {
    Bytes image(static_cast<size_t>(size), 0x00);
    const int32_t sled = 3 * (calls + 1) + 1;
    for (int k = 0; k < calls; ++k) put_call(image, static_cast<size_t>(3 * k), 0xCD, sled + k);
    put_call(image, static_cast<size_t>(3 * calls), 0xCD, size - 1);
    image[static_cast<size_t>(3 * calls + 3)] = 0xC9;
    image[static_cast<size_t>(size - 2)] = 0x3E;  // LD A,n across the last row
    return image;
}

TEST_F(StretchRecordsTest, TraceStartingInsideARejectedStretchIsRejectedAtOnce) {
    const int calls = 400;
    const int32_t size = 0x6000;
    auto [fast, plain] = trace_both(ascending_rejections(calls, size));
    for (int k = 1; k <= calls; ++k) ASSERT_EQ(block_table[k].status, BS_REJECTED) << "row " << k;
    // The first trace decodes the sled once; the others nothing.
    EXPECT_LE(fast, static_cast<uint64_t>(size));
    EXPECT_GT(plain, static_cast<uint64_t>(calls) * static_cast<uint64_t>(size) / 2);
}

// Descending CALL NZ instructions, each naming a new address near the top
// of a NOP run that ends in a RET: each trace runs into the record of the
// one before it, which runs into the one before that, and the late rows lie
// at the far end of the chain. With a late row into the middle of an LD of
// the NOP run the chain's path is crossed and every later trace is rejected.
Bytes late_chain(int calls, bool off_path) {
    const int32_t head = 3 * calls + 1;
    const int32_t nops = head + 3 * calls + 16;
    const int32_t ret = nops + 4000;
    Bytes image(static_cast<size_t>(ret + 1), 0x00);
    for (int k = 0; k < calls; ++k) put_call(image, static_cast<size_t>(3 * k), 0xCD, head + 3 * (calls - 1 - k));
    image[static_cast<size_t>(head - 1)] = 0xC9;
    for (int k = 0; k < calls; ++k) put_call(image, static_cast<size_t>(head + 3 * k), 0xC4, ret - 100 - 2 * k);
    image[static_cast<size_t>(nops + 50)] = 0x3E;  // LD A,0
    if (off_path) put_call(image, static_cast<size_t>(head + 3 * (calls / 2)), 0xC4, nops + 51);
    image[static_cast<size_t>(ret)] = 0xC9;
    return image;
}

TEST_F(StretchRecordsTest, ChainsOfRecordsCheckLateRowsAlongTheWholePath) {
    for (bool off_path : {false, true}) {
        for (int calls : {3, 200, 700}) {
            SCOPED_TRACE(std::to_string(calls) + (off_path ? " calls, a late row off the path" : " calls"));
            reset_run_tables();
            ref_.reset();
            auto [fast, plain] = trace_both(late_chain(calls, off_path));
            // One CALL NZ each, the first trace's run of NOPs once.
            EXPECT_LE(fast, static_cast<uint64_t>(3 * calls + 4100));
            if (calls > 3) {
                EXPECT_GT(plain, static_cast<uint64_t>(calls) * 2000);
            }
            if (in_file != nullptr) io_close(in_file);
            in_file = nullptr;
        }
    }
}

// Row 0 calls `calls` descending addresses at the bottom of a NOP run of
// `run` bytes with a JR NZ,e and a RET at its top: the first trace queues
// the JR's target, a late row for every trace after it, on the path for
// e = 0 and inside the JR itself for e = -1.
Bytes long_run(int calls, int32_t run, uint8_t e) {
    const int32_t bottom = 3 * calls + 1;
    const int32_t ret = bottom + run;
    Bytes image(static_cast<size_t>(ret + 1), 0x00);
    for (int k = 0; k < calls; ++k) put_call(image, static_cast<size_t>(3 * k), 0xCD, bottom + calls - 1 - k);
    image[static_cast<size_t>(bottom - 1)] = 0xC9;
    image[static_cast<size_t>(ret - 2)] = 0x20;
    image[static_cast<size_t>(ret - 1)] = e;
    image[static_cast<size_t>(ret)] = 0xC9;
    return image;
}

// Shapes that reach past the first chunks of the owner map, and past the
// start and cover maps of the indexes (START_MAP_LIMIT addresses), where the
// indexes answer from their fallbacks.
TEST_F(StretchRecordsTest, StretchesPastTheMapsStillAgreeWithTheReference) {
    struct Case {
        const char* name;
        Bytes image;
        uint8_t late_status;  // of the rows behind the first
    };
    const std::vector<Case> cases = {
        {"ascending rejections", ascending_rejections(60, START_MAP_LIMIT + 0x3000), BS_REJECTED},
        {"late row on the path beyond the maps", long_run(40, START_MAP_LIMIT + 0x100, 0x00), BS_TRACED},
        {"late row off the path beyond the maps", long_run(40, START_MAP_LIMIT + 0x100, 0xFF), BS_REJECTED},
        {"late row off the path inside the maps", long_run(40, START_MAP_LIMIT - 0x100, 0xFF), BS_REJECTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_run_tables();
        ref_.reset();
        trace_both(c.image);
        EXPECT_EQ(block_table[2].status, c.late_status);
        if (in_file != nullptr) io_close(in_file);
        in_file = nullptr;
    }
}

// Records whose late rows lie beyond the start map: rows 1..3 call 0300H,
// 0200H and 0100H; row 2 adds a late row at 0400H, on the path of row 1,
// and row 1 a late row at 20012H, beyond the map, through the JR at 1FFF0H.
// Row 3, which runs into row 2's record, is traced, as the plain scan
// traces it.
TEST_F(StretchRecordsTest, ARecordWithALateRowBeyondTheMapsKeepsItsPath) {
    Bytes image(START_MAP_LIMIT + 0x30, 0x00);
    const Bytes calls = {0xCD, 0x00, 0x03, 0xCD, 0x00, 0x02, 0xCD, 0x00, 0x01, 0xC9};
    std::copy(calls.begin(), calls.end(), image.begin());
    const Bytes late_call = {0xCD, 0x00, 0x04};
    std::copy(late_call.begin(), late_call.end(), image.begin() + 0x200);
    image[0x1FFF0] = 0x20;  // JR NZ,20012H
    image[0x1FFF1] = 0x20;
    image[0x20020] = 0xC9;  // RET
    ASSERT_GT(image.size(), static_cast<size_t>(START_MAP_LIMIT));
    trace_both(image);
    EXPECT_EQ(block_table[3].start, 0x100);
    EXPECT_EQ(block_table[3].status, BS_TRACED);
}

// Whole runs of the shapes above, plain and with /d, with the listing.
TEST_F(StretchRecordsTest, WholeRunsOfTheShapesMatchTheReference) {
    for (const auto& options : std::vector<std::vector<std::string>>{{}, {"/d"}}) {
        std::string mode = options.empty() ? "" : " /d";
        expect_same_runs(worked_example(true), options, "worked example" + mode);
        expect_same_runs(ascending_rejections(300, 0x3000), options, "ascending rejections" + mode);
        expect_same_runs(late_chain(300, false), options, "late chain" + mode);
        expect_same_runs(late_chain(300, true), options, "late chain off the path" + mode);
    }
}

}  // namespace

// A start written on a row below the rows that a record was checked against
// drops the records, even where the row held start 0 before: the record
// vouches for that row as it was. Row 1 (a call of 0000H, below the image)
// is rejected with start 0; row 2 traces three LD BC,nn and a RET from
// 0200H. Then row 1's start moves into the middle of the second LD, and a
// new row at 01FDH is traced: three NOPs take it to 0200H, into row 2's
// stretch, whose second LD runs across row 1's start, so it must be
// rejected, as the reference, which keeps no records, rejects it. A record
// kept past the move would close it where row 2 closed.
TEST_F(StretchRecordsTest, AStartMovedOnACheckedRowDropsTheRecords) {
    Bytes image(0x110, 0x00);
    put_call(image, 0x00, 0xCD, 0x0000);
    put_call(image, 0x03, 0xCD, 0x0200);
    image[0x06] = 0xC9;
    image.resize(0x10A, 0x00);
    for (size_t at = 0x100; at < 0x109; at += 3) image[at] = 0x01;  // LD BC,0000H at 0200H, 0203H, 0206H
    image[0x109] = 0xC9;
    trace_both(image, 0x100);
    ASSERT_EQ(block_table[1].start, 0);
    ASSERT_EQ(block_table[1].status, BS_REJECTED);
    ASSERT_EQ(block_table[2].status, BS_TRACED);
    ASSERT_GE(rows_checked_by_records(), 2) << "row 2's record was checked against row 1";
    {
        analysis_index_scope scope;
        set_block_start(1, 0x207);
        set_block_start(3, 0x1FD);
    }
    ref_.api.set_block_start(1, 0x207);
    ref_.api.set_block_start(3, 0x1FD);
    block_table[3].status = ref_.api.block_table[3].status = BS_PENDING;

    file_pos = *ref_.api.file_pos = 0;
    eof_flag = *ref_.api.eof_flag = 0;
    ASSERT_EQ(seek_input(0), 0);
    ASSERT_EQ(ref_.api.io_seek(*ref_.api.in_file, 0), 0);
    ref_.api.forget_input();
    trace_pass(0, 4, 0);
    ref_.api.trace_pass(0, 4, 0);
    EXPECT_EQ(block_table[3].status, BS_REJECTED);
    EXPECT_EQ(first_block_difference(block_table, ref_.api.block_table), "");
    EXPECT_EQ(take_console(), ref_.take_console());
    if (in_file != nullptr) io_close(in_file);
    in_file = nullptr;
}

// The far shape: row 0 jumps to 0003H, NOPs run up to `sled_end`, then
// `rows` JR NZ,$ (each queues a row at itself), then LD BC,nn up to the top,
// where a JR NZ into the middle of the last LD rejects every trace that
// reaches it, so that no block ever covers the run. Each JR NZ row traces
// from its own address to the top.
Bytes far_traces(int32_t size, int32_t sled_end, int rows) {
    Bytes image(static_cast<size_t>(size), 0x00);
    put_call(image, 0, 0xC3, 0x0003);
    size_t at = static_cast<size_t>(sled_end);
    for (int k = 0; k < rows; ++k, at += 2) {
        image[at] = 0x20;
        image[at + 1] = 0xFE;
    }
    const Bytes top = {0x20, 0x01, 0x01, 0x01, 0x01, 0xC9};  // JR NZ,$+3; LD BC,0101H; RET
    for (; at + 3 + top.size() <= image.size(); at += 3) put_call(image, at, 0x01, 0x0101);
    std::copy(top.begin(), top.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    image.resize(at + top.size());
    return image;
}

// Every address of the image is covered by the records, however far from
// row 0's start: the far shape decodes fewer instructions than it has bytes,
// where a trace that decodes the run again for every row takes rows times
// as many. (Counted, not timed; no reference run, which has no records.)
TEST_F(StretchRecordsTest, FarTracesDecodeEachInstructionOnce) {
    for (int32_t sled_end : {0x100, START_MAP_LIMIT, 3 * START_MAP_LIMIT}) {
        SCOPED_TRACE(sled_end);
        reset_run_tables();
        const Bytes image = far_traces(sled_end + 0x20000, sled_end, 300);
        offset_addr = start_addr = block_table[0].start = 0;
        set_input(image);
        const uint64_t before = insns_decoded;
        trace_pass(0, 1, 0);
        const uint64_t decoded = insns_decoded - before;
        EXPECT_EQ(block_rows_in_use(), 2 + 300 + 1);
        // (The last row, inside the top LD, is the JR's target.)
        for (int row = 1; row <= 301; ++row) ASSERT_EQ(block_table[row].status, BS_REJECTED) << row;
        EXPECT_LT(decoded, image.size()) << "instructions decoded for " << image.size() << " bytes";
        if (in_file != nullptr) io_close(in_file);
        in_file = nullptr;
    }
}
