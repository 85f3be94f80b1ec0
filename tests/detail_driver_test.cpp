// The pass driver in detail mode: the six passes, the counts handed to the
// second trace, the resets before the second ordering, the stops after a
// failing pass; then whole runs of the program with and without /d.

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "analysis.h"
#include "run.h"
#include "run_state.h"
#include "test_support.h"

namespace {

// The console between the announcement of one pass and the next one (or
// the end of the output).
std::string pass_output(const std::string& console, int pass) {
    std::string begin = "* pass" + std::to_string(pass) + " *\n";
    std::string end = "* pass" + std::to_string(pass + 1) + " *\n";
    size_t from = console.find(begin);
    if (from == std::string::npos) return "<pass " + std::to_string(pass) + " not announced>";
    from += begin.size();
    size_t to = console.find(end, from);
    return console.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The digits of every "* pass%1d *" announcement, in order.
std::string announced_passes(const std::string& console) {
    std::string out;
    for (size_t at = console.find("* pass"); at != std::string::npos; at = console.find("* pass", at + 1)) {
        if (at + 10 <= console.size() && console.compare(at + 7, 3, " *\n") == 0) out += console[at + 6];
    }
    return out;
}

std::string counters(char letter, int first, int last) {
    std::string out;
    char buf[32];
    for (int i = first; i <= last; ++i) {
        std::snprintf(buf, sizeof buf, "%c[%04d]\r", letter, i);
        out += buf;
    }
    return out;
}

std::string hex_walk(const std::vector<int>& addresses) {
    std::string out;
    char buf[32];
    for (int a : addresses) {
        std::snprintf(buf, sizeof buf, "P[%4x]\r", static_cast<unsigned>(a & 0xFFFF));
        out += buf;
    }
    return out;
}

class DetailDriverTest : public RunStateTest {
protected:
    void SetUp() override {
        RunStateTest::SetUp();
        detail_mode = 1;
        offset_addr = 0x100;
        start_addr = 0x100;
        // out_name stays empty: the listing pass cannot open its file and
        // leaves the tables as the second ordering left them.
    }
};

// A program whose second round changes every table:
//   0100 CALL 011BH / CALL 0118H / LD HL,4000H / RET        start block
//   010A LD HL,6000H / JR Z,0112H / RET                       found in the gap
//   0110 DD DD                                                no instruction
//   0112 LD A,(5000H) / CALL 0180H                            queued by the gap
//   0118 LD B,1 / RET                                         traced in pass 1
//   011B LD A,2 / RET                                         traced in pass 1
// Pass 4 traces 0112 on through the block at 0118, so pass 5 finds that
// block nested and leaves its link as the reset left it.
const Bytes SECOND_ROUND_PROGRAM{
    0xCD, 0x1B, 0x01, 0xCD, 0x18, 0x01, 0x21, 0x00, 0x40, 0xC9,  // 0100
    0x21, 0x00, 0x60, 0x28, 0x03, 0xC9,                          // 010A
    0xDD, 0xDD,                                                  // 0110
    0x3A, 0x00, 0x50, 0xCD, 0x80, 0x01,                          // 0112
    0x06, 0x01, 0xC9,                                            // 0118
    0x3E, 0x02, 0xC9,                                            // 011B
};

TEST_F(DetailDriverTest, SixPassesWithTheSecondRoundOnFreshTables) {
    set_input(SECOND_ROUND_PROGRAM);

    run_passes();

    std::string out = console();
    EXPECT_EQ(announced_passes(out), "123456");
    EXPECT_EQ(escaped(pass_output(out, 1)), escaped("C[0000]\rC[0001]\rC[0002]\r Check block ---- [   3/3000]\n"));
    EXPECT_EQ(escaped(pass_output(out, 2)),
              escaped(counters('P', 2, 3) + counters('P', 1, 2) + " Program block -- [   3/3000]\n" +
                      "A[0000]\r Address data --- [   1/1500]\n"));
    const std::vector<int> gap{0x10A, 0x10D, 0x10F, 0x110, 0x112, 0x115};
    std::vector<int> path{0x100, 0x103, 0x106, 0x109};
    path.insert(path.end(), gap.begin(), gap.end());
    path.insert(path.end(), gap.begin(), gap.end());
    for (int a : {0x118, 0x11A, 0x11B, 0x11D, 0x11E}) path.push_back(a);
    EXPECT_EQ(escaped(pass_output(out, 3)), escaped("M[   0]\rM[   1]\rP[   1]\rP[   2]\rP[   3]\rP[   4]\r" +
                                                    hex_walk(path) + " Check block ---- [   7/3000]\n"));
    // Pass 4 starts at row 0 again and traces the row the gap queued and
    // the row that one queues; the start block is closed again.
    EXPECT_EQ(escaped(pass_output(out, 4)),
              escaped("C[0000]\rC[0004]\rC[0005]\r Check block ---- [   6/3000]\n"));
    // Pass 5 sees every row as traced again (rows 1 and 2 were ordered)
    // and every label as unordered (0x4000 was ordered).
    EXPECT_EQ(escaped(pass_output(out, 5)),
              escaped(counters('P', 2, 6) + counters('P', 1, 3) + " Program block -- [   4/3000]\n" +
                      counters('A', 0, 2) + " Address data --- [   3/1500]\n"));
    EXPECT_EQ(escaped(pass_output(out, 6)), escaped(to_cp932("出力ファイルがオープンできません！") + "\n"));

    EXPECT_EQ(rows_in_use(), (std::vector<Row>{
                                 {0x100, 0x109, BS_ORDERED, 3},
                                 {0x11B, 0x11D, BS_ORDERED, -1},
                                 {0x118, 0x11A, BS_REJECTED, 0},  // linked after pass 2, nested after pass 4
                                 {0x10A, 0x10F, BS_ORDERED, 4},   // gap block
                                 {0x112, 0x11A, BS_ORDERED, 1},   // queued by pass 3, traced by pass 4
                                 {0x180, 0x17F, BS_REJECTED, 0},  // queued by pass 4 in row 5
                             }));
    // 0x5000, named first in pass 4, takes row 2: the count after pass 3.
    EXPECT_EQ(labels_in_use(), (std::vector<Label>{
                                   {0x4000, LK_MEM_ORDERED, 2},
                                   {0x6000, LK_MEM_ORDERED, -1},
                                   {0x5000, LK_MEM_ORDERED, 1},
                               }));
    EXPECT_EQ(label_head, 0);
}

// Pass 3 fills the block table: pass 4 gets 3000 as the first free row, so
// the call it finds adds no row and no second table-full message.
TEST_F(DetailDriverTest, FullTableAfterPassThreeIsHandedOnWhole) {
    offset_addr = 0;
    start_addr = 0;
    Bytes bytes(0xF007, 0xC9);       // RET everywhere
    bytes[1] = 0xCD;                 // 0001 CALL F000H
    bytes[2] = 0x00;
    bytes[3] = 0xF0;
    const Bytes tail{0xCD, 0x00, 0xE0, 0x21, 0x34, 0x12, 0xC9};  // F000 CALL E000H / LD HL,1234H / RET
    std::copy(tail.begin(), tail.end(), bytes.begin() + 0xF000);
    set_input(bytes);

    {
        Watchdog watchdog(60);
        run_passes();
    }

    std::string out = console();
    EXPECT_EQ(announced_passes(out), "123456");
    EXPECT_TRUE(pass_output(out, 3).ends_with(" Check block ---- [   3/3000]\n"));
    EXPECT_EQ(escaped(pass_output(out, 4)), escaped("C[0000]\rC[0002]\r Check block ---- [3000/3000]\n"));
    EXPECT_TRUE(pass_output(out, 5).ends_with(" Program block -- [3000/3000]\nA[0000]\r Address data --- [   1/1500]\n"));
    EXPECT_EQ(out.find(to_cp932("ＢＬテーブルオーバー！")), std::string::npos);

    std::vector<Row> rows = rows_in_use();
    ASSERT_EQ(rows.size(), static_cast<size_t>(BLOCK_ROWS));
    EXPECT_EQ(rows[1].start, 1);
    EXPECT_EQ(rows[1].end, 4);
    EXPECT_EQ(rows[2].start, 0xF000);
    EXPECT_EQ(rows[2].end, 0xF006);
    EXPECT_EQ(rows[2].status, BS_ORDERED);
    EXPECT_EQ(rows[2999].start, 3001);
    EXPECT_EQ(rows[2999].end, 3001);
    for (const Row& r : rows) EXPECT_NE(r.start, 0xE000);
    EXPECT_EQ(labels_in_use(), (std::vector<Label>{{0x1234, LK_MEM_ORDERED, -1}}));
}

TEST_F(DetailDriverTest, ReadErrorInPassThreeStopsTheRun) {
    // Pass 1 reads only the RET at 0x100; the first byte of the gap behind
    // it fails.
    in_file = open_failing_bytes({0xC9, 0x00, 0x00, 0xC9}, 1);

    run_passes();

    EXPECT_EQ(read_error, 1);
    EXPECT_EQ(escaped(console()), escaped("* pass1 *\nC[0000]\r Check block ---- [   1/3000]\n"
                                          "* pass2 *\n Program block -- [   1/3000]\n"
                                          "* pass3 *\nM[   0]\rP[   1]\rP[   2]\rP[ 100]\rP[ 101]\r" +
                                          to_cp932("ファイルリードエラー！") + "\n"));
}

TEST_F(DetailDriverTest, FailedSeekBeforePassThreeStopsTheRun) {
    int fd[2];
    ASSERT_EQ(::pipe(fd), 0);
    ASSERT_EQ(::write(fd[1], "\xC9", 1), 1);
    ::close(fd[1]);
    in_file = ::fdopen(fd[0], "rb");  // offset = start: pass 1 needs no seek

    run_passes();

    EXPECT_EQ(escaped(console()), escaped("* pass1 *\nC[0000]\r Check block ---- [   1/3000]\n"
                                          "* pass2 *\n Program block -- [   1/3000]\n" +
                                          to_cp932("ファイルシークエラー！") + "\n"));
}

// ---- Whole runs of the program ----

// The program of the golden case jumptab, whose run with /d is compared in
// golden_test.cpp.
std::string jumptab_bin() { return read_file(std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/jumptab.bin"); }

// Without /d the same program shows the routines as data: the golden run
// depends on the detail mode.
TEST(DetailGoldenRun, WithoutDetailModeTheRoutinesStayData) {
    TempDir dir;
    write_file(dir.file("JUMPTAB.COM"), jumptab_bin());
    ProcessResult run = run_tamarind(dir.path(), {"/o100", "JUMPTAB.COM"});
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    const std::string listing = read_file(dir.file("JUMPTAB.lst"));
    EXPECT_NE(listing.find("\tDB   21H,3EH,01H,0CDH\t\t;0110 !>..\r\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("L0110:"), std::string::npos);
    EXPECT_EQ(listing.find("L011E:"), std::string::npos);
    EXPECT_EQ(run.console.find("* pass4 *"), std::string::npos);
}

// A gap of 40000 returns behind a one-byte start block: pass 3 counts all of
// them, turns as many as the free rows hold into blocks and the run goes on
// to a complete listing. (The work it takes is counted by
// DetailPassTest.GapOfFortyThousandReturnsFillsTheFreeRows.)
TEST(DetailGoldenRun, FortyThousandReturnsFillTheFreeRowsAndListWhole) {
    TempDir dir;
    write_file(dir.file("RETS.bin"), Bytes(40001, 0xC9));
    ProcessResult run = run_tamarind(dir.path(), {"/d", "RETS"}, 60);
    ASSERT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_NE(run.console.find(" Check block ---- [   3/3000]\n* pass4 *\n"), std::string::npos);
    EXPECT_NE(run.console.find("* pass6 *\n"), std::string::npos);

    const std::string listing = read_file(dir.file("RETS.lst"));
    EXPECT_NE(listing.find("L0000:\tRET          \t\t\t;0000 C9\r\n"), std::string::npos);
    EXPECT_NE(listing.find("L0BB7:\tRET          \t\t\t;0BB7 C9\r\n"), std::string::npos);  // row 2999
    EXPECT_EQ(listing.find("L0BB8:"), std::string::npos);
    EXPECT_NE(listing.find("\tDB   0C9H,0C9H,0C9H,0C9H\t;0BB8 ....\r\n"), std::string::npos);
    EXPECT_TRUE(listing.ends_with("\tDB   0C9H\t\t\t;9C40 .\r\n\r\n\tEND\r\n"))
        << escaped(listing.substr(listing.size() > 80 ? listing.size() - 80 : 0));
}

}  // namespace
