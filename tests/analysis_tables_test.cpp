// The block and label tables: de-duplication of insertions, the table-full
// warnings, and rejection of a block row.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis.h"
#include "run_state.h"
#include "test_support.h"

namespace {

class AnalysisTablesTest : public RunStateTest {
protected:
    void SetUp() override {
        RunStateTest::SetUp();
        use_plain_scans = false;  // the scan form outlives init_run_state
    }
};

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

// Kinds 1 and 3 hold an address; a placed label (kind 5) does not stop the
// same address from being recorded anew.
TEST_F(AnalysisTablesTest, DataLabelIsRecordedOncePerUnplacedAddress) {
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

    label_table[1].kind = LK_PLACED;
    count = add_data_label(0xC000, count);
    EXPECT_EQ(count, 3);

    count = add_data_label(0x0000, count);  // address 0 is an address like any other
    EXPECT_EQ(count, 4);
    count = add_data_label(0x0000, count);
    EXPECT_EQ(count, 4);

    expect_label_row(0, 0x4000, LK_MEM_ORDERED, 0);
    expect_label_row(1, 0xC000, LK_PLACED, 0);
    expect_label_row(2, 0xC000, LK_MEM, 55);
    expect_label_row(3, 0x0000, LK_MEM, 56);
    expect_label_row(4, 0, LK_EMPTY, 0);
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

}  // namespace
