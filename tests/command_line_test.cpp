// The command line, through runs of the built program: each case
// starts tamarind in a fresh directory holding a few input files and checks
// the exit status, the console (everything on standard output, nothing on
// standard error) and which files exist afterwards.
//
// Error cases compare the whole console. Accepted cases compare the banner
// at the start of the console, exit status 0, and the one listing file that
// must have appeared; the listing's contents are tested elsewhere. Derived
// names are observed through the files: the directory holds only the input
// file that the right name opens (or, where several could be opened, the
// wrong ones hold bytes that decode to nothing and give no listing), and the
// listing that appears is the one the right output name creates. The start
// address of /s is observed the same way: the input decodes only from the
// expected file position.
//
// Expected console bytes come from UTF-8 text typed here,
// converted with iconv (to_cp932), independently of the program's constants.

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

// ---- Expected console texts, UTF-8 ----

const char TITLE[] = "Ｚ８０逆アセンブラ\u3000    Ｖｒ１．０１";  // \u3000: ideographic space
const char CREDIT[] = "(c) 2026 tamarind\n";  // project decision; its own newline

const char DUP_D[] = "ｄオプションが重複しています！";
const char DUP_E[] = "ｅオプションが重複しています！";
const char DUP_O[] = "ｏオプションが重複しています！";
const char DUP_S[] = "ｓオプションが重複しています！";
const char DUP_W[] = "ｗオプションが重複しています！";
const char BAD_OPTION[] = "無効なオプションが有ります！";
const char TOO_MANY_DIGITS[] = "オプションの桁数が大きすぎます。";
const char BAD_FILE_NAME[] = "ファイル名に誤りが有ります！";
const char END_NOT_AFTER_START[] = "エンドアドレスがスタートアドレスと同じか前です！";
const char START_BEFORE_OFFSET[] = "スタートアドレスがオフセットアドレスの前です！";
const char INPUT_OPEN[] = "入力ファイルがオープンできません！";

// The message lines, each with its newline, as the console shows them (UTF-8).
std::string lines(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "\n";
    return out;
}

std::string usage_text() {
    const std::string rule(50, '-');
    return lines({
        TITLE,
        CREDIT,
        "\n ******* 書式 ******* \n",
        "C:>tamarind [ｵﾌﾟｼｮﾝ] filename",
        rule,
        "（デホルトの入力ファイル名は [XXXXXXXX.bin] です）",
        "（デホルトの出力ファイル名は [XXXXXXXX.lst] です）",
        "（！ファイルは カレントディレクトリ 内のみです！）",
        "  \u3000------[ ｵﾌﾟｼｮﾝ ]------",
        "  /wfilename   出力ファイル名 [XXXXXXXX.XXX]",
        "  /d           精細モード\u3000ＯＮ",
        "  /s1a0        スタートアドレス１６進数",
        "  /ef00        エンドアドレス１６進数",
        "  /o100        オフセットアドレス１６進数",
        "（[XXXXXXXX.com]ファイルはオフセットが 100h です）",
        rule,
    });
}

// The banner: the title line and the credit line, which brings an empty line.
std::string banner() { return lines({TITLE, CREDIT}); }

// ---- Inputs ----

// LD A,41H; RET: a block that traces and lists from file position 0.
const Bytes CODE = {0x3E, 0x41, 0xC9};
// Bytes that decode to nothing from any position (ED ED and ED alone have no
// row), so a run that starts in them writes no listing and fails.
const Bytes NOT_CODE = {0xED, 0xED};

// `fill` bytes of ED (no instruction starts there), then CODE: only a start
// at file position `fill` gives a listing.
Bytes code_at(size_t fill) {
    Bytes b(fill, 0xED);
    b.insert(b.end(), CODE.begin(), CODE.end());
    return b;
}

struct InputFile {
    std::string name;
    Bytes bytes;
};

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<InputFile> files;  // created in the directory before the run
    // Accepted run: the listing file that must appear (exit 0, banner first).
    // nullptr for a refused run, whose console must be exactly `console`.
    const char* listing;
    std::string console;  // UTF-8 text of the whole console (refused runs)
};

CommandLineCase accepted(const char* name, std::vector<std::string> args,
                         std::vector<InputFile> files, const char* listing) {
    return {name, std::move(args), std::move(files), listing, ""};
}

CommandLineCase refused(const char* name, std::vector<std::string> args,
                        std::vector<InputFile> files, std::string console) {
    return {name, std::move(args), std::move(files), nullptr, std::move(console)};
}

std::vector<CommandLineCase> command_line_cases() {
    const std::vector<InputFile> prog = {{"prog.bin", CODE}};
    return {
        // Argument count: none, or more than six, gives only the usage text.
        refused("NoArgument", {}, prog, usage_text()),
        refused("SevenArguments", {"/d", "/s0", "/e100", "/o0", "/wX.LST", "prog", "prog"}, prog,
                usage_text()),
        accepted("SixArguments", {"/d", "/s0", "/e100", "/o0", "/wX.LST", "prog"}, prog, "X.LST"),

        // An option given again: its line, once per repetition.
        refused("DuplicateS", {"/s100", "/s200", "prog"}, prog, lines({DUP_S})),
        refused("DuplicateD", {"/s1a0", "/d", "/D", "prog"}, prog, lines({DUP_D})),
        refused("DuplicateE", {"/e1000", "/E2000", "prog"}, prog, lines({DUP_E})),
        refused("DuplicateO", {"/o0", "/O0", "prog"}, prog, lines({DUP_O})),
        refused("DuplicateW", {"/wA.TXT", "/WB.TXT", "prog"}, prog, lines({DUP_W})),
        refused("DuplicateSTwice", {"/s1", "/s2", "/s3", "prog"}, prog, lines({DUP_S, DUP_S})),

        // Unknown option letters and a lone slash.
        refused("UnknownOption", {"/x", "prog"}, prog, lines({BAD_OPTION})),
        refused("SlashAlone", {"/", "prog"}, prog, lines({BAD_OPTION})),

        // Hexadecimal values: five digits at most; reading stops at a non-digit.
        refused("SixHexDigits", {"/s100000", "prog"}, prog, lines({TOO_MANY_DIGITS})),
        refused("SevenHexDigitsOneMessage", {"/e1234567", "prog"}, prog, lines({TOO_MANY_DIGITS})),
        accepted("FiveHexDigits", {"/sFFFFF", "prog"}, {{"prog.bin", code_at(0xFFFFF)}},
                 "prog.lst"),
        accepted("DigitsStopAtNonDigit", {"/s1g2", "prog"}, {{"prog.bin", code_at(1)}},
                 "prog.lst"),
        accepted("NoDigits", {"/s", "prog"}, {{"prog.bin", code_at(0)}}, "prog.lst"),
        accepted("OffsetCom", {"/O100", "game.com"}, {{"game.com", CODE}}, "game.lst"),

        // /w names the listing, before or after the file name.
        accepted("OutNameBeforeFileName", {"/wOUT.TXT", "game"}, {{"game.bin", CODE}}, "OUT.TXT"),
        accepted("OutNameAfterFileName", {"game", "/wOUT.TXT"}, {{"game.bin", CODE}}, "OUT.TXT"),
        accepted("OutNameCut", {"/wABCDEFGHIJKLMN", "game"}, {{"game.bin", CODE}},
                 "ABCDEFGHIJKL"),
        accepted("OutNameCutFromLongArgument", {"/wABCDEFGHIJKLMNOPQRSTUVWXYZ", "game"},
                 {{"game.bin", CODE}}, "ABCDEFGHIJKL"),

        // File names: base of at most 8 characters, whole name at most 12.
        accepted("EightCharacterBase", {"ABCDEFGH"}, {{"ABCDEFGH.bin", CODE}}, "ABCDEFGH.lst"),
        refused("NineCharacterBase", {"ABCDEFGHI"},
                {{"ABCDEFGHI", CODE}, {"ABCDEFGHI.bin", CODE}, {"ABCDEFGH.bin", CODE}},
                lines({BAD_FILE_NAME})),
        refused("NineCharacterBaseWithExtension", {"ABCDEFGHIJ.Z80"},
                {{"ABCDEFGHIJ.Z80", CODE}, {"ABCDEFGHIJ.Z8", CODE}}, lines({BAD_FILE_NAME})),
        accepted("EightCharacterBaseWithExtension", {"ABCDEFGH.Z80"}, {{"ABCDEFGH.Z80", CODE}},
                 "ABCDEFGH.lst"),
        refused("ThirteenCharacterName", {"ABCDEFGH.Z801"},
                {{"ABCDEFGH.Z801", CODE}, {"ABCDEFGH.Z80", CODE}}, lines({BAD_FILE_NAME})),
        refused("LongNameWithEarlyDot", {"AB.CDEFGHIJKLM"},
                {{"AB.CDEFGHIJKLM", CODE}, {"AB.CDEFGHIJK", CODE}}, lines({BAD_FILE_NAME})),
        accepted("EmptyBase", {".x"}, {{".x", CODE}}, ".lst"),
        accepted("SeveralDots", {"A.B.C"}, {{"A.B.C", CODE}}, "A.lst"),
        accepted("LastFileNameCounts", {"alpha", "beta"},
                 {{"alpha.bin", NOT_CODE}, {"beta.bin", CODE}}, "beta.lst"),
        // A short name after a long one: nothing of the long one is left.
        accepted("ShortNameAfterLongName", {"ABCDEFGH.Z80", "B"},
                 {{"ABCDEFGH.Z80", NOT_CODE}, {"B.bin", CODE}}, "B.lst"),

        // The three addresses against each other.
        refused("EndZero", {"/e0", "prog"}, prog, lines({END_NOT_AFTER_START})),
        refused("StartBeforeOffset", {"/o100", "/s50", "prog"}, prog, lines({START_BEFORE_OFFSET})),
        refused("EndEqualsDefaultStart", {"/o100", "/e100", "prog"}, prog,
                lines({END_NOT_AFTER_START})),
        refused("EndEqualsStart", {"/s100", "/e100", "prog"}, prog, lines({END_NOT_AFTER_START})),
        refused("EndCheckedFirst", {"/o100", "/s50", "/e10", "prog"}, prog,
                lines({END_NOT_AFTER_START})),
        accepted("EndJustAfterStart", {"/s0", "/e1", "prog"}, prog, "prog.lst"),

        // The input file.
        refused("MissingInput", {"prog"}, {{"prog", CODE}, {"prog.lst", CODE}},
                lines({INPUT_OPEN})),
        refused("NoFileName", {"/d"}, {{".bin", CODE}}, lines({INPUT_OPEN})),

        // Several errors: one line per faulty argument, in argument order, and
        // no address check after them.
        refused("SeveralErrors", {"/x", "/s100000", "ABCDEFGHI", "/s1", "/d", "/d"}, prog,
                lines({BAD_OPTION, TOO_MANY_DIGITS, BAD_FILE_NAME, DUP_S, DUP_D})),
        refused("OptionErrorBeforeAddressCheck", {"/e0", "/x", "prog"}, prog, lines({BAD_OPTION})),
        refused("ErrorsAroundDuplicateW", {"/q", "/wA", "/wB", "/", "prog"}, prog,
                lines({BAD_OPTION, DUP_W, BAD_OPTION})),
    };
}

// The names of the entries of a directory.
std::set<std::string> entries_of(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The console bytes as UTF-8 text, for a readable failure report only.
std::string readable(const std::string& cp932) {
    std::string utf8;
    return try_convert_text(cp932, "CP932", "UTF-8", utf8) ? utf8 : escaped(cp932);
}

std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

TEST(CommandLine, ConsoleExitStatusAndFiles) {
    for (const CommandLineCase& c : command_line_cases()) {
        SCOPED_TRACE(std::string(c.name) + ": tamarind " + joined(c.args));
        TempDir dir;
        for (const InputFile& f : c.files) write_file(dir.file(f.name), f.bytes);
        std::set<std::string> before = entries_of(dir.path());

        ProcessResult r = run_tamarind(dir.path(), c.args);

        EXPECT_EQ(escaped(r.errors), "") << "nothing goes to standard error";
        std::set<std::string> expected_files = before;
        if (c.listing != nullptr) {
            EXPECT_EQ(r.exit_status, 0);
            std::string start = to_cp932(banner());
            EXPECT_EQ(escaped(r.console.substr(0, start.size())), escaped(start))
                << "console:\n" << readable(r.console);
            expected_files.insert(c.listing);
        } else {
            EXPECT_EQ(r.exit_status, 1);
            EXPECT_EQ(escaped(r.console), escaped(to_cp932(c.console)))
                << "console:\n" << readable(r.console) << "expected:\n" << c.console;
        }
        EXPECT_EQ(entries_of(dir.path()), expected_files);
    }
}

// A listing that exists already is left as it was by a refused command line.
TEST(CommandLine, RefusedRunLeavesAnOldListingAlone) {
    TempDir dir;
    write_file(dir.file("prog.bin"), CODE);
    write_file(dir.file("prog.lst"), std::string("old listing\r\n"));
    write_file(dir.file("OUT.TXT"), std::string("old output\r\n"));

    const std::vector<std::vector<std::string>> refused_lines = {
        {"/x", "prog"},
        {"/e0", "prog"},
        {"/wOUT.TXT", "/s1000000", "prog"},
    };
    for (const std::vector<std::string>& args : refused_lines) {
        SCOPED_TRACE("tamarind " + joined(args));
        ProcessResult r = run_tamarind(dir.path(), args);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(read_file(dir.file("prog.lst")), "old listing\r\n");
        EXPECT_EQ(read_file(dir.file("OUT.TXT")), "old output\r\n");
    }
}

// Options are examined as typed, letter case aside: /D and /d are the same
// option, and an accepted run announces the passes of the detail mode.
TEST(CommandLine, UpperCaseDetailOptionRunsSixPasses) {
    TempDir dir;
    write_file(dir.file("prog.bin"), CODE);
    ProcessResult r = run_tamarind(dir.path(), {"/D", "prog"});
    EXPECT_EQ(r.exit_status, 0);
    std::string start = to_cp932(banner()) + "* pass1 *\n";
    EXPECT_EQ(escaped(r.console.substr(0, start.size())), escaped(start));
    EXPECT_NE(r.console.find("* pass6 *\n"), std::string::npos) << escaped(r.console);
    EXPECT_TRUE(file_exists(dir.file("prog.lst")));
}

}  // namespace
