// The pass driver: the passes and their announcements, the positioning of
// the input before each pass that reads it, and the ways a run stops early.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "run.h"
#include "run_state.h"
#include "test_support.h"

namespace {

std::string banner() {
    return to_cp932("Ｚ８０逆アセンブラ　    Ｖｒ１．０１") + "\n" + MSG_CREDIT + "\n";
}

std::string seek_error() { return to_cp932("ファイルシークエラー！") + "\n"; }

// How often `part` occurs in `text`.
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// In-process runs of run_passes, in a directory of their own, so that a
// listing written by mistake lands there and can be seen.
class DriverTest : public RunStateTest {
protected:
    void SetUp() override {
        RunStateTest::SetUp();
        ASSERT_NE(::getcwd(saved_cwd_, sizeof saved_cwd_), nullptr);
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        std::strcpy(in_name, "PROG.BIN");
        std::strcpy(out_name, "PROG.lst");
    }
    void TearDown() override {
        EXPECT_EQ(::chdir(saved_cwd_), 0);
        RunStateTest::TearDown();
    }
    bool listing_written() const { return file_exists(dir_.file("PROG.lst")); }

    TempDir dir_;
    char saved_cwd_[4096] = {};
};

TEST_F(DriverTest, ReadErrorInPassOneEndsTheRun) {
    in_file = open_failing_bytes({0x3E, 0x01, 0xC9}, 1);  // fails on LD A,1's operand
    run_passes();
    EXPECT_EQ(read_error, 1);
    EXPECT_EQ(escaped(console()), escaped("* pass1 *\n" + to_cp932("ファイルリードエラー！") + "\n"));
    EXPECT_FALSE(listing_written());
}

TEST_F(DriverTest, ReadErrorInTheRescanPassEndsTheRun) {
    detail_mode = 1;
    in_file = open_failing_bytes({0xC9, 0x00}, 1);  // RET, then the gap behind it fails
    run_passes();
    EXPECT_EQ(read_error, 1);
    std::string out = console();
    const std::string head = "* pass1 *\nC[0000]\r Check block ---- [   1/3000]\n"
                             "* pass2 *\n Program block -- [   1/3000]\n* pass3 *\n";
    EXPECT_EQ(escaped(out.substr(0, head.size())), escaped(head));
    const std::string tail = to_cp932("ファイルリードエラー！") + "\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(escaped(out.substr(out.size() - tail.size())), escaped(tail));
    EXPECT_EQ(occurrences(out, "* pass"), 3);
    EXPECT_FALSE(listing_written());
}

// Pass 1 at the offset reads the freshly opened input without a seek; the
// first positioning that must seek fails and ends the run. Inside pass 1 a
// target that cannot be sought is only rejected.
TEST_F(DriverTest, InputThatCannotBeSoughtStopsAtTheFirstSeek) {
    // CALL 0105 / RET / 00 / RET, at 0100
    const Bytes program{0xCD, 0x05, 0x01, 0xC9, 0x00, 0xC9};
    const std::string passes_1_2 = "* pass1 *\nC[0000]\rC[0001]\r Check block ---- [   2/3000]\n"
                                   "* pass2 *\nP[0002]\r Program block -- [   1/3000]\n";
    struct Case {
        const char* name;
        int32_t start;
        uint8_t detail;
        std::string console;
    };
    for (const Case& c : std::vector<Case>{
             {"start at the offset: fails before the listing", 0x100, 0, passes_1_2 + seek_error()},
             {"start at the offset, detail mode: fails before pass 3", 0x100, 1, passes_1_2 + seek_error()},
             {"start above the offset: fails before pass 1", 0x180, 0, seek_error()}}) {
        SCOPED_TRACE(c.name);
        if (in_file != nullptr) io_close(in_file);
        reset_run_tables();
        take_console();
        std::strcpy(out_name, "PROG.lst");
        offset_addr = 0x100;
        start_addr = c.start;
        detail_mode = c.detail;
        in_file = open_unseekable(program);
        ASSERT_NE(in_file, nullptr);
        run_passes();
        EXPECT_EQ(escaped(take_console()), escaped(c.console));
        EXPECT_FALSE(listing_written());
    }
}

// ---- Runs of the built program ------------------------------------------------

class DriverProcessTest : public ::testing::Test {
protected:
    TempDir dir_;
};

// Labels, a rejected target below the start, and a block that falls through
// into one traced before it, which pass 2 then drops as nested.
TEST_F(DriverProcessTest, ConsoleOfPassesOneAndTwo) {
    write_file(dir_.file("GAME.COM"),
               image(0x100, 0x23, {{0x100, {0x21, 0x00, 0xC0}},    // LD HL,C000
                                   {0x103, {0x3A, 0x10, 0x00}},    // LD A,(0010)
                                   {0x106, {0xCD, 0x20, 0x01}},    // CALL 0120
                                   {0x109, {0x20, 0x0E}},          // JR NZ,0119
                                   {0x10B, {0xC3, 0x00, 0x00}},    // JP 0000
                                   {0x120, {0x3E, 0x01, 0xC9}}}));  // LD A,1 / RET
    ProcessResult r = run_tamarind(dir_.path(), {"/o100", "GAME.COM"});
    const std::string expected = banner() +
                                 "* pass1 *\n"
                                 "C[0000]\rC[0001]\rC[0002]\r Check block ---- [   4/3000]\n"
                                 "* pass2 *\n"
                                 "P[0002]\rP[0003]\rP[0004]\rP[0001]\r Program block -- [   2/3000]\n"
                                 "A[0000]\rA[0001]\r Address data --- [   2/1500]\n"
                                 "* pass3 *\n";
    EXPECT_EQ(escaped(r.console.substr(0, expected.size())), escaped(expected));
    EXPECT_EQ(occurrences(r.console, "* pass"), 3);
    EXPECT_TRUE(file_exists(dir_.file("GAME.lst")));
}

// /o100 /s180: the input is read from file position 80 in pass 1 (a RET at
// position 0 would end row 0 at once) and again in the listing.
TEST_F(DriverProcessTest, StartAboveOffsetPositionsEveryPassAtItsFilePosition) {
    write_file(dir_.file("PROG.BIN"), image(0x100, 0x91, {{0x100, {0xC9}},                // RET
                                                          {0x180, {0xCD, 0x90, 0x01}},    // CALL 0190
                                                          {0x183, {0xC9}},
                                                          {0x190, {0xC9}}}));
    ProcessResult r = run_tamarind(dir_.path(), {"/o100", "/s180", "PROG.BIN"});
    const std::string expected = banner() +
                                 "* pass1 *\nC[0000]\rC[0001]\r Check block ---- [   2/3000]\n"
                                 "* pass2 *\nP[0002]\rP[0001]\r Program block -- [   2/3000]\n"
                                 "* pass3 *\n";
    EXPECT_EQ(escaped(r.console.substr(0, expected.size())), escaped(expected));
    ASSERT_TRUE(file_exists(dir_.file("PROG.lst")));
    std::string listing = read_file(dir_.file("PROG.lst"));
    EXPECT_NE(listing.find(";0180 CD9001"), std::string::npos) << listing;
    EXPECT_EQ(listing.find(";0100 "), std::string::npos) << listing;
}

TEST_F(DriverProcessTest, EmptyInputAtAddressZeroStopsAfterPassOne) {
    write_file(dir_.file("EMPTY.BIN"), Bytes{});
    ProcessResult r = run_tamarind(dir_.path(), {"EMPTY.BIN"});
    EXPECT_EQ(escaped(r.console),
              escaped(banner() + "* pass1 *\n" + to_cp932("容量が０Ｂｙｔのファイルです！") + "\n"));
    EXPECT_FALSE(file_exists(dir_.file("EMPTY.lst")));
}

TEST_F(DriverProcessTest, EmptyInputAtAnotherAddressGoesOn) {
    write_file(dir_.file("EMPTY.BIN"), Bytes{});
    ProcessResult r = run_tamarind(dir_.path(), {"/o100", "EMPTY.BIN"});
    const std::string expected = banner() + "* pass1 *\nC[0000]\r Check block ---- [   1/3000]\n"
                                            "* pass2 *\n* pass3 *\n";
    EXPECT_EQ(escaped(r.console.substr(0, expected.size())), escaped(expected));
}

// A FIFO cannot seek: with /s above /o the run ends before pass 1.
TEST_F(DriverProcessTest, SeekFailureBeforePassOneEndsTheRun) {
    std::string command = "cd '" + dir_.path() +
                          "' && mkfifo PIPE.BIN && { printf '\\311' > PIPE.BIN 2>/dev/null & } && '" +
                          std::string(TAMARIND_EXE) +
                          "' /o100 /s180 PIPE.BIN; rc=$?; kill $! 2>/dev/null; wait; exit $rc";
    ProcessResult r = run_shell(command);
    EXPECT_EQ(escaped(r.console), escaped(banner() + seek_error()));
    EXPECT_FALSE(file_exists(dir_.file("PIPE.lst")));
}

// With /d: passes 1 to 6. The re-scan turns the gap 0007-000D into a block
// and queues 000F; pass 4 is handed the rows and labels in use (4 and 2), so
// its new label and row land behind them; the resets let pass 5 link every
// traced row and every label again.
TEST_F(DriverProcessTest, DetailModeRunsSixPassesAndOrdersEverythingAgain) {
    write_file(dir_.file("PROG.BIN"),
               image(0, 0x21, {{0x00, {0x21, 0x00, 0x70}},    // LD HL,7000
                               {0x03, {0xCD, 0x20, 0x00}},    // CALL 0020
                               {0x06, {0xC9}},                // RET
                               {0x07, {0x3A, 0x00, 0x50}},    // LD A,(5000)   gap
                               {0x0A, {0xCD, 0x0F, 0x00}},    // CALL 000F     gap
                               {0x0D, {0xC9}},                // RET           gap
                               {0x0E, {0xDD, 0x40}},          // DD 40: no instruction; 000F: LD B,B
                               {0x10, {0x21, 0x00, 0x60}},    // LD HL,6000
                               {0x13, {0xCD, 0x17, 0x00}},    // CALL 0017
                               {0x16, {0xC9, 0xC9}},          // RET / RET
                               {0x20, {0xC9}}}));             // RET
    ProcessResult r = run_tamarind(dir_.path(), {"/d", "PROG.BIN"});

    const std::string head = banner() +
                             "* pass1 *\nC[0000]\rC[0001]\r Check block ---- [   2/3000]\n"
                             "* pass2 *\nP[0002]\rP[0001]\r Program block -- [   2/3000]\n"
                             "A[0000]\r Address data --- [   1/1500]\n"
                             "* pass3 *\n";
    EXPECT_EQ(escaped(r.console.substr(0, head.size())), escaped(head));

    size_t p4 = r.console.find("* pass4 *\n");
    size_t p6 = r.console.find("* pass6 *\n");
    ASSERT_NE(p4, std::string::npos) << escaped(r.console);
    ASSERT_NE(p6, std::string::npos) << escaped(r.console);
    ASSERT_LT(p4, p6);
    EXPECT_EQ(escaped(r.console.substr(p4, p6 - p4)),
              escaped("* pass4 *\nC[0000]\rC[0003]\rC[0004]\r Check block ---- [   5/3000]\n"
                      "* pass5 *\nP[0002]\rP[0003]\rP[0004]\rP[0005]\r"
                      "P[0001]\rP[0002]\rP[0003]\rP[0004]\r Program block -- [   5/3000]\n"
                      "A[0000]\rA[0001]\rA[0002]\r Address data --- [   3/1500]\n"));
    EXPECT_EQ(occurrences(r.console, "* pass"), 6);
    EXPECT_TRUE(file_exists(dir_.file("PROG.lst")));
}

}  // namespace
