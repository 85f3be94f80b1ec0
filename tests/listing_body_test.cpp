// The listing pass run as a whole: the console of a complete run, small
// programs whose listings are worked out line by line, and every way in
// which a run ends without a whole listing. Golden listings are compared in
// golden_test.cpp.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console.h"
#include "run.h"
#include "run_state.h"
#include "test_support.h"

namespace {

const std::string ORG_100 = "\tORG  0100H";

std::string message(const char* utf8) { return to_cp932(utf8) + "\n"; }

std::string banner() { return message("Ｚ８０逆アセンブラ　    Ｖｒ１．０１") + MSG_CREDIT + "\n"; }

std::vector<std::string> title_box(const std::string& name) {
    return {LISTING_RULE, ";", ";\t\t\t**  " + name + "  **", ";", LISTING_RULE, ""};
}

std::vector<std::string> with_title(const std::string& name, const std::vector<std::string>& rest) {
    std::vector<std::string> lines = title_box(name);
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string closing_line(int lines) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " File out line -- [%6d]\n", lines);
    return buf;
}

std::string counters(int from, int to) {
    std::string text;
    char buf[32];
    for (int i = from; i <= to; ++i) {
        std::snprintf(buf, sizeof buf, "F[%04d]\r", i);
        text += buf;
    }
    return text;
}

// Splits a listing into lines; each must end in CR LF.
std::vector<std::string> listing_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string::npos) {
            ADD_FAILURE() << "the listing ends inside a line: " << escaped(text.substr(pos));
            lines.push_back(text.substr(pos));
            break;
        }
        if (lf == pos || text[lf - 1] != '\r') {
            ADD_FAILURE() << "line " << lines.size() + 1 << " ends in LF without CR";
            lines.push_back(text.substr(pos, lf - pos));
        } else {
            lines.push_back(text.substr(pos, lf - 1 - pos));
        }
        pos = lf + 1;
    }
    return lines;
}

// Compares line by line and shows each differing line escaped.
void expect_lines(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                  const std::string& what) {
    int shown = 0;
    for (size_t i = 0; i < std::max(expected.size(), actual.size()) && shown < 10; ++i) {
        bool have_e = i < expected.size();
        bool have_a = i < actual.size();
        if (have_e && have_a && expected[i] == actual[i]) continue;
        ADD_FAILURE() << what << ", line " << i + 1 << "\n  expected: " << (have_e ? escaped(expected[i]) : "(no line)")
                      << "\n  actual:   " << (have_a ? escaped(actual[i]) : "(no line)");
        ++shown;
    }
    EXPECT_EQ(expected.size(), actual.size()) << what << ": number of lines";
}

// One run of the program in a fresh directory holding the input file.
struct run_result {
    ProcessResult process;
    bool listed = false;             // the listing file exists
    std::string listing;             // its bytes
    std::vector<std::string> files;  // the directory afterwards, sorted
};

run_result run_on(const Bytes& input, const std::vector<std::string>& args, const std::string& in_name = "GAME.COM",
                  const std::string& out_name = "GAME.lst") {
    TempDir dir;
    write_file(dir.file(in_name), input);
    run_result r;
    r.process = run_tamarind(dir.path(), args);
    r.listed = file_exists(dir.file(out_name));
    if (r.listed) r.listing = read_file(dir.file(out_name));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        r.files.push_back(entry.path().filename().string());
    }
    std::sort(r.files.begin(), r.files.end());
    return r;
}

const Bytes GAME = {0x3E, 0x41, 0xCD, 0x08, 0x01, 0xC9, 0x48, 0x49, 0x21, 0x06, 0x01, 0xC9};

// Passes 1 and 2 on GAME.COM with /o100. The trace closes row 0 (100-105)
// and row 1 (108-10B, queued by the CALL), one "C" counter each, and stops at
// the first free row; the ordering examines row 1, links it behind row 0,
// and links the one data label (106, named by LD HL).
const std::string GAME_ANALYSIS =
    "* pass1 *\n"
    "C[0000]\rC[0001]\r Check block ---- [   2/3000]\n"
    "* pass2 *\n"
    "P[0002]\rP[0001]\r Program block -- [   2/3000]\n"
    "A[0000]\r Address data --- [   1/1500]\n";

// The complete console of the GAME.COM run: banner, the three passes, one
// counter per listing line and the closing line.
TEST(ListingBody, GameRunConsoleByteForByte) {
    run_result r = run_on(GAME, {"/o100", "GAME.COM"});
    EXPECT_EQ(r.process.exit_status, 0);
    ASSERT_TRUE(r.listed);
    EXPECT_EQ(listing_lines(r.listing).size(), 19u);
    std::string expected = banner() + GAME_ANALYSIS + "* pass3 *\n" + counters(1, 19) + closing_line(19);
    EXPECT_EQ(escaped(r.process.console), escaped(expected));
    EXPECT_EQ(r.process.errors, "");
}

// ---- Worked listings ----

struct listing_case {
    const char* name;
    Bytes input;
    std::vector<std::string> args;
    std::vector<std::string> lines;  // everything behind the title box
};

TEST(ListingBody, WorkedExamplesLineByLine) {
    const listing_case cases[] = {
        {"instruction forms and a data tail",
         {0x00, 0x00, 0x00, 0x3A, 0x80, 0x00, 0xDD, 0x36, 0xFB, 0x3E, 0xDD, 0x7E, 0x05, 0xFD, 0xCB,
          0x80, 0x46, 0xD3, 0xFE, 0x3E, 0xC3, 0x18, 0xFE, 0x41, 0x00, 0x7E, 0x7F, 0xFF, 0x20},
         {"/o100", "GAME.COM"},
         {ORG_100, "",
          "L0100:\tNOP          \t\t\t;0100 00",
          "\tNOP          \t\t\t;0101 00",
          "\tNOP          \t\t\t;0102 00",
          "\tLD   A,(M0080)   \t\t;0103 3A8000\t<M0080>",
          "\tLD   (IX- 05H),3EH \t\t;0106 DD36FB3E\t<-05H>  <3EH>",
          "\tLD   A,(IX+ 05H) \t\t;010A DD7E05\t<+05H>",
          "\tBIT  0,(IY- 80H) \t\t;010D FDCB8046\t<-80H>",
          "\tOUT  (0FEH),A   \t\t;0111 D3FE\t<FEH>",
          "\tLD   A,0C3H     \t\t;0113 3EC3\t<C3H>",
          // The JR's own target row was rejected as lying inside the block;
          // its L label is still written here.
          "L0115:\tJR   L0115       \t\t;0115 18FE\t<L0115>",
          LISTING_RULE,
          "\tDB   41H,00H,7EH,7FH\t\t;0117 A.~.",
          // The input ends with this line: no empty line follows it.
          "\tDB   0FFH,20H\t\t\t;011B . ",
          LISTING_RULE,
          "M0080\tEQU  0080H\t\t\t;",
          "",
          "\tEND"}},
        {"relative target below zero",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x18, 0x80},
         {"/s10", "GAME.COM"},
         {";start_addles\t\t0010H", "",
          "L0010:\tJR   LFF92       \t\t;0010 1880\t<LFF92>",
          "",
          LISTING_RULE,
          "LFF92\tEQU  0FF92H\t\t\t;",
          "",
          "\tEND"}},
        {"data lines cut in front of a data address",
         {0x21, 0x08, 0x01, 0xC9, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
         {"/o100", "GAME.COM"},
         {ORG_100, "",
          "L0100:\tLD   HL,M0108    \t\t;0100 210801\t<M0108>",
          "\tRET          \t\t\t;0103 C9",
          LISTING_RULE,
          "\tDB   01H,02H,03H,04H\t\t;0104 ....",
          "M0108:\tDB   05H,06H,07H,08H\t\t;0108 ....",
          // The line ended on its fourth byte; the next cycle meets the end.
          "",
          "",
          "\tEND"}},
        {"one data byte between two blocks",
         {0x00, 0x00, 0xC3, 0x06, 0x01, 0x41, 0xC9},
         {"/o100", "GAME.COM"},
         {ORG_100, "",
          "L0100:\tNOP          \t\t\t;0100 00",
          "\tNOP          \t\t\t;0101 00",
          "\tJP   L0106       \t\t;0102 C30601\t<L0106>",
          LISTING_RULE,
          "\tDB   41H\t\t\t;0105 A",
          LISTING_RULE,
          "L0106:\tRET          \t\t\t;0106 C9",
          "",
          "",
          "\tEND"}},
        {"blocks without a gap",
         {0x00, 0xC3, 0x04, 0x01, 0xC9},
         {"/o100", "GAME.COM"},
         {ORG_100, "",
          "L0100:\tNOP          \t\t\t;0100 00",
          "\tJP   L0104       \t\t;0101 C30401\t<L0104>",
          LISTING_RULE,
          "L0104:\tRET          \t\t\t;0104 C9",
          "",
          "",
          "\tEND"}},
        {"end address inside an instruction",
         GAME,
         {"/o100", "/e103", "GAME.COM"},
         {ORG_100, "",
          "L0100:\tLD   A,41H     \t\t\t;0100 3E41\t<41H>",
          // Written whole although 104 and 105 lie beyond the end address.
          "\tCALL L0108       \t\t;0102 CD0801\t<L0108>",
          LISTING_RULE,
          "L0108\tEQU  0108H\t\t\t;",
          "",
          "\tEND"}},
        {"a data address at an instruction",
         {0x21, 0x03, 0x01, 0xC9},
         {"/o100", "GAME.COM"},
         {ORG_100, "",
          "L0100:\tLD   HL,M0103    \t\t;0100 210301\t<M0103>",
          "M0103:\tRET          \t\t\t;0103 C9",
          "",
          "",
          "\tEND"}},
        {"data lines of 18 and 19 characters",
         {0xC9, 0xFF, 0xFF, 0xFF, 0x41, 0xFF, 0xFF, 0xFF, 0xFF},
         {"/o100", "GAME.COM"},
         {ORG_100, "",
          "L0100:\tRET          \t\t\t;0100 C9",
          LISTING_RULE,
          "\tDB   0FFH,0FFH,0FFH,41H\t\t;0101 ...A",
          "\tDB   0FFH,0FFH,0FFH,0FFH\t;0105 ....",
          "",
          "",
          "\tEND"}},
        {"data line cut behind the end address",
         {0xC9, 0x41, 0x42, 0x43, 0x44, 0x45},
         {"/o100", "/e102", "GAME.COM"},
         {ORG_100, "",
          "L0100:\tRET          \t\t\t;0100 C9",
          LISTING_RULE,
          "\tDB   41H,42H\t\t\t;0101 AB",
          "",
          "\tEND"}},
        {"every kind of operand once",
         {0x06, 0x7F, 0x01, 0x34, 0x12, 0x10, 0xFE, 0xDD, 0x34, 0x00, 0xFD, 0x36, 0x80, 0x00,
          0xED, 0x4B, 0x00, 0xC0, 0xDB, 0x0A, 0xCC, 0x00, 0x01, 0xE9},
         {"/o100", "GAME.COM"},
         {ORG_100, "",
          "L0100:\tLD   B,7FH     \t\t\t;0100 067F\t<7FH>",
          "\tLD   BC,M1234    \t\t;0102 013412\t<M1234>",
          "L0105:\tDJNZ L0105       \t\t;0105 10FE\t<L0105>",
          "\tINC  (IX+ 00H)   \t\t;0107 DD3400\t<+00H>",
          "\tLD   (IY- 80H),00H \t\t;010A FD368000\t<-80H>  <00H>",
          "\tLD   BC,(MC000)  \t\t;010E ED4B00C0\t<MC000>",
          "\tIN   A,(0AH)   \t\t\t;0112 DB0A\t<0AH>",
          "\tCALL Z,L0100     \t\t;0114 CC0001\t<L0100>",
          "\tJP   (HL)    \t\t\t;0117 E9",
          "",
          LISTING_RULE,
          "M1234\tEQU  1234H\t\t\t;",
          "MC000\tEQU  0C000H\t\t\t;",
          "",
          "\tEND"}},
    };
    for (const listing_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_result r = run_on(c.input, c.args);
        EXPECT_EQ(r.process.exit_status, 0);
        ASSERT_TRUE(r.listed);
        expect_lines(with_title("GAME.COM", c.lines), listing_lines(r.listing), c.name);
    }
}

// ---- Where data lines split ----

// A gap of data from 0106H in front of a RET: LD HL names a data address
// (`label`, or 0100H, an instruction, for none in the gap) and JP names the
// RET behind the gap. A DB line ends at the first of: the next block, four
// bytes, the end address (/e), a data label. Each case gives the lines of
// the gap as (address, bytes) pairs.
struct data_split_case {
    const char* name;
    int gap;             // bytes between the JP and the RET
    int32_t label;       // the data address LD HL names
    const char* end;     // the /e option, or nullptr
    std::vector<std::pair<int32_t, int>> lines;
};

// The DB lines of a listing as (address, byte count): the address from the
// comment, the count from the operand field's commas.
std::vector<std::pair<int32_t, int>> data_lines(const std::vector<std::string>& lines) {
    std::vector<std::pair<int32_t, int>> found;
    for (const std::string& line : lines) {
        size_t db = line.find("\tDB   ");
        if (db == std::string::npos) continue;
        size_t comment = line.find(';', db);
        std::string operands = line.substr(db + 6, comment - db - 6);
        int count = 1 + static_cast<int>(std::count(operands.begin(), operands.end(), ','));
        found.emplace_back(static_cast<int32_t>(std::stoi(line.substr(comment + 1, 4), nullptr, 16)), count);
    }
    return found;
}

TEST(ListingBody, DataLinesSplitAtTheFirstOfTheirLimits) {
    const data_split_case cases[] = {
        {"one byte", 1, 0x100, nullptr, {{0x106, 1}}},
        {"three bytes", 3, 0x100, nullptr, {{0x106, 3}}},
        {"four bytes, one line", 4, 0x100, nullptr, {{0x106, 4}}},
        {"five bytes", 5, 0x100, nullptr, {{0x106, 4}, {0x10A, 1}}},
        {"nine bytes", 9, 0x100, nullptr, {{0x106, 4}, {0x10A, 4}, {0x10E, 1}}},
        {"a label on the first byte", 6, 0x106, nullptr, {{0x106, 4}, {0x10A, 2}}},
        {"a label on the second byte", 6, 0x107, nullptr, {{0x106, 1}, {0x107, 4}, {0x10B, 1}}},
        {"a label on the fourth byte", 6, 0x109, nullptr, {{0x106, 3}, {0x109, 3}}},
        {"a label on the fifth byte", 6, 0x10A, nullptr, {{0x106, 4}, {0x10A, 2}}},
        {"a label on the last byte", 3, 0x108, nullptr, {{0x106, 2}, {0x108, 1}}},
        {"a label on the block behind", 3, 0x109, nullptr, {{0x106, 3}}},
        {"the end address on the first byte", 6, 0x100, "/e106", {{0x106, 1}}},
        {"the end address on the third byte", 6, 0x100, "/e108", {{0x106, 3}}},
        {"the end address on the fourth byte", 6, 0x100, "/e109", {{0x106, 4}}},
        {"the end address on the fifth byte", 9, 0x100, "/e10A", {{0x106, 4}, {0x10A, 1}}},
        {"the end address in front of a label", 9, 0x10A, "/e108", {{0x106, 3}}},
        {"a label in front of the end address", 9, 0x108, "/e10B", {{0x106, 2}, {0x108, 4}}},
    };
    for (const data_split_case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t ret = 0x106 + c.gap;
        Bytes input = {0x21, static_cast<uint8_t>(c.label), static_cast<uint8_t>(c.label >> 8),
                       0xC3, static_cast<uint8_t>(ret), static_cast<uint8_t>(ret >> 8)};
        for (int k = 0; k < c.gap; ++k) input.push_back(static_cast<uint8_t>(0x41 + k));
        input.push_back(0xC9);
        std::vector<std::string> args = {"/o100"};
        if (c.end != nullptr) args.push_back(c.end);
        args.push_back("GAME.COM");
        run_result r = run_on(input, args);
        EXPECT_EQ(r.process.exit_status, 0);
        ASSERT_TRUE(r.listed);
        EXPECT_EQ(data_lines(listing_lines(r.listing)), c.lines);
    }
}

// ---- Runs that end without a whole listing ----

// /w/dev/full: the device takes nothing, so the first rule line of the title
// fails; the pass writes nothing more, not even its closing line.
TEST(ListingFailure, FullDeviceFailsOnTheFirstLine) {
    if (!file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    run_result r = run_on(GAME, {"/w/dev/full", "/o100", "GAME.COM"});
    EXPECT_EQ(r.process.exit_status, 1);
    std::string expected = banner() + GAME_ANALYSIS + "* pass3 *\n" + message("ファイルライトエラー！");
    EXPECT_EQ(escaped(r.process.console), escaped(expected));
    EXPECT_EQ(r.files, std::vector<std::string>{"GAME.COM"});
}

// Nothing decodes at the start address: row 0 is rejected, the ordering links
// nothing, and the listing pass names the input and creates no file.
TEST(ListingFailure, RejectedStartWritesTwoMessagesAndNoFile) {
    run_result r = run_on({0xED, 0x63, 0x00, 0x00}, {"/o100", "BAD.COM"}, "BAD.COM", "BAD.lst");
    EXPECT_EQ(r.process.exit_status, 1);
    std::string expected = banner() +
                           "* pass1 *\n"
                           "C[0000]\r Check block ---- [   1/3000]\n"
                           "* pass2 *\n"
                           "* pass3 *\n" +
                           message("[BAD.COM]のデータ解析ができませんでした！") + message("スタートアドレスを探して下さい。");
    EXPECT_EQ(escaped(r.process.console), escaped(expected));
    EXPECT_FALSE(r.listed);
    EXPECT_EQ(r.files, std::vector<std::string>{"BAD.COM"});
}

TEST(ListingFailure, EmptyOutputNameOpensNothing) {
    run_result r = run_on(GAME, {"/w", "/o100", "GAME.COM"});
    EXPECT_EQ(r.process.exit_status, 1);
    std::string expected = banner() + GAME_ANALYSIS + "* pass3 *\n" + message("出力ファイルがオープンできません！");
    EXPECT_EQ(escaped(r.process.console), escaped(expected));
    EXPECT_EQ(r.files, std::vector<std::string>{"GAME.COM"});
}

// An output name that leads to the input file itself is refused before the
// file is opened for writing, which would empty it.
TEST(ListingFailure, OutputNamingTheInputIsRefused) {
    const struct {
        const char* name;
        const char* input;
        std::vector<std::string> args;
        const char* other;  // a second name for the input: "link" or "symlink"
        const char* other_name;
    } cases[] = {
        {"listing name equal to the input name", "FOO.lst", {"FOO.lst"}, nullptr, nullptr},
        {"/w naming the input", "GAME.COM", {"/wGAME.COM", "/o100", "GAME.COM"}, nullptr, nullptr},
        {"/w naming the input by a path", "GAME.COM", {"/o100", "GAME.COM", "/w./GAME.COM"}, nullptr, nullptr},
        {"/w naming a hard link", "GAME.COM", {"/wLINK.LST", "/o100", "GAME.COM"}, "link", "LINK.LST"},
        {"/w naming a symbolic link", "GAME.COM", {"/wSYM.LST", "/o100", "GAME.COM"}, "symlink", "SYM.LST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir.file(c.input), GAME);
        if (c.other != nullptr) {
            int made = std::string(c.other) == "link" ? ::link(dir.file(c.input).c_str(), dir.file(c.other_name).c_str())
                                                      : ::symlink(c.input, dir.file(c.other_name).c_str());
            ASSERT_EQ(made, 0) << std::strerror(errno);
        }
        ProcessResult run = run_tamarind(dir.path(), c.args);
        EXPECT_EQ(run.exit_status, 1);
        std::string tail = "* pass3 *\n" + message("出力ファイルがオープンできません！");
        EXPECT_TRUE(ends_with(run.console, tail)) << escaped(run.console);
        EXPECT_EQ(count_of(run.console, "* pass3 *"), 1u);
        EXPECT_EQ(count_of(run.console, "F["), 0u) << "no listing line was written";
        std::string now = read_file(dir.file(c.input));
        EXPECT_TRUE(now == std::string(GAME.begin(), GAME.end())) << "input changed: " << escaped(now);
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, c.other != nullptr ? 2u : 1u) << "no file was created";
    }
}

// 39990 instructions of eight kinds, drawn in a fixed pseudo-random order, list
// 39990 instruction lines, more than a 16-bit count holds: 7 lines of title
// and preamble, the instructions, the empty line behind the block that ends
// with the input, the empty line and END of the trailer: 40000 lines. Their
// lines are from 25 to 51 characters long and follow no period, so the
// buffered listing meets the end of its output buffer at many positions
// within a line, and every line must come out whole wherever it fell; the
// addresses run past FFFF and are written with their low 16 bits.
TEST(ListingBody, LargeInputCountsBeyondSixteenBits) {
    struct insn_kind {
        Bytes bytes;
        const char* line;  // the line, with %04X for the address
    };
    const insn_kind kinds[] = {
        {{0x00}, "\tNOP          \t\t\t;%04X 00"},
        {{0x3E, 0x00}, "\tLD   A,00H     \t\t\t;%04X 3E00\t<00H>"},
        {{0x3E, 0xC9}, "\tLD   A,0C9H     \t\t;%04X 3EC9\t<C9H>"},
        {{0xDD, 0x36, 0x05, 0x7F}, "\tLD   (IX+ 05H),7FH \t\t;%04X DD36057F\t<+05H>  <7FH>"},
        {{0xED, 0x44}, "\tNEG          \t\t\t;%04X ED44"},
        {{0xFD, 0x77, 0x80}, "\tLD   (IY- 80H),A \t\t;%04X FD7780\t<-80H>"},
        {{0xDD, 0x36, 0xF0, 0xAB}, "\tLD   (IX- 10H),0ABH \t\t;%04X DD36F0AB\t<-10H>  <ABH>"},
        {{0xC6, 0x10}, "\tADD  A,10H     \t\t\t;%04X C610\t<10H>"},
    };
    constexpr int INSTRUCTIONS = 39990;
    Bytes input;
    std::vector<std::string> expected;
    uint32_t seed = 17;
    for (int i = 0; i < INSTRUCTIONS; ++i) {
        seed = seed * 1103515245u + 12345u;
        const insn_kind& k = kinds[(seed >> 16) % 8];
        char line[80];
        std::snprintf(line, sizeof line, k.line, static_cast<unsigned>(input.size()) & 0xFFFF);
        expected.push_back(line);
        input.insert(input.end(), k.bytes.begin(), k.bytes.end());
    }
    ASSERT_GT(input.size(), 0x10000u);
    expected[0] = "L0000:" + expected[0];

    run_result r = run_on(input, {"BIG.BIN"}, "BIG.BIN", "BIG.lst");
    EXPECT_EQ(r.process.exit_status, 0);
    ASSERT_TRUE(r.listed);
    std::vector<std::string> lines = listing_lines(r.listing);
    ASSERT_EQ(lines.size(), 40000u);
    EXPECT_EQ(lines[6], "");
    int wrong = 0;
    for (int i = 0; i < INSTRUCTIONS; ++i) {
        const std::string& line = lines[static_cast<size_t>(7 + i)];
        if (line != expected[static_cast<size_t>(i)] && wrong++ < 3) {
            ADD_FAILURE() << "line " << 8 + i << ": " << escaped(line) << "\n  expected "
                          << escaped(expected[static_cast<size_t>(i)]);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lines[39997], "");
    EXPECT_EQ(lines[39998], "");
    EXPECT_EQ(lines[39999], "\tEND");
    const std::string& con = r.process.console;
    EXPECT_EQ(count_of(con, "F[32767]\rF[32768]\rF[32769]\r"), 1u);
    EXPECT_TRUE(ends_with(con, "F[39999]\rF[40000]\r File out line -- [ 40000]\n")) << escaped(con.substr(con.size() - 80));
}

// A file size limit stands in for a disk that fills up in the middle of the
// body: the walk ends, no trailer follows, and the closing line counts only
// the lines that are in the file.
TEST(ListingFailure, DiskFullInTheBodyEndsTheWalk) {
    Bytes input;
    for (int i = 0; i < 39990; ++i) {
        input.push_back(0x3E);
        input.push_back(0x00);
    }
    TempDir dir;
    write_file(dir.file("BIG.BIN"), input);
    // SIGXFSZ ignored, so that a write beyond the limit fails instead of
    // ending the process.
    ProcessResult run = run_shell("cd '" + dir.path() + "' && trap '' XFSZ && ulimit -f 200 && exec '" +
                                  TAMARIND_EXE + "' BIG.BIN");
    EXPECT_EQ(run.exit_status, 1);
    std::string text = read_file(dir.file("BIG.lst"));
    int in_file = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_GT(in_file, 6);
    EXPECT_LT(in_file, 40000);
    EXPECT_EQ(text.find("\tEND\r\n"), std::string::npos) << "no trailer after a failure in the body";
    const std::string& con = run.console;
    EXPECT_EQ(count_of(con, to_cp932("ファイルライトエラー！")), 1u);
    EXPECT_TRUE(ends_with(con, message("ファイルライトエラー！") + closing_line(in_file)))
        << escaped(con.substr(con.size() > 120 ? con.size() - 120 : 0));
}

// A read error in the middle of a data line (the byte at 106, which the
// trace never read) ends the walk: no trailer, the closing line still comes.
class ListingReadError : public RunStateTest {};

TEST_F(ListingReadError, ReadErrorInTheBodyEndsTheWalk) {
    TempDir dir;
    char old_dir[4096];
    ASSERT_NE(::getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);

    // CALL 0005 (below the start address: an EQU line in a whole listing),
    // RET, then data.
    in_file = open_failing_bytes({0xCD, 0x05, 0x00, 0xC9, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46}, 6);
    offset_addr = start_addr = 0x100;
    std::strcpy(in_name, "GAME.COM");
    std::strcpy(out_name, "GAME.lst");
    run_passes();
    if (out_file != nullptr) {
        io_close(out_file);
        out_file = nullptr;
    }
    std::string text = read_file(dir.file("GAME.lst"));
    ASSERT_EQ(::chdir(old_dir), 0);

    EXPECT_EQ(read_error, 1);
    EXPECT_EQ(listing_complete, 0) << "the run must not count as a whole listing";
    std::string con = console();
    EXPECT_EQ(count_of(con, message("ファイルリードエラー！")), 1u) << "the failing read is not repeated";
    int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_TRUE(ends_with(con, closing_line(lines))) << escaped(con);
    EXPECT_EQ(text.find("EQU"), std::string::npos) << escaped(text);
    EXPECT_EQ(text.find("\tEND"), std::string::npos) << escaped(text);
    EXPECT_NE(text.find("L0100:\tCALL L0005       \t\t;0100 CD0500\t<L0005>\r\n\tRET          \t\t\t;0103 C9\r\n"),
              std::string::npos)
        << escaped(text);
}

}  // namespace
