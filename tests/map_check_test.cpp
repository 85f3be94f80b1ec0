// tamarind-map --check as a user runs it: tamarind writes a listing in a
// folder, tamarind-map checks it there with the options of that run. The
// verdict goes to standard output, errors to standard error, and the exit
// status is 0 for a match, 1 for a difference, 2 for a usage or I/O error;
// neither the listing nor the image is ever written.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

ProcessResult run_map(const std::string& dir, const std::vector<std::string>& args) {
    std::string command = "cd " + quoted(dir) + " && " + quoted(TAMARIND_MAP_EXE);
    for (const std::string& arg : args) command += " " + quoted(arg);
    return run_shell(command);
}

Bytes golden_bin(const char* name) {
    std::string bin = read_file(std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/" + name + ".bin");
    return Bytes(bin.begin(), bin.end());
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(d)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder with the image and the listing tamarind wrote of it.
struct listed_folder {
    TempDir dir;
    std::string listing;
    listed_folder(const Bytes& image, const std::vector<std::string>& tamarind_options) {
        write_file(dir.file("GAME.COM"), image);
        std::vector<std::string> args = tamarind_options;
        args.push_back("GAME.COM");
        ProcessResult run = run_tamarind(dir.path(), args);
        EXPECT_EQ(run.exit_status, 0);
        listing = read_file(dir.file("GAME.lst"));
    }
};

// The listings of the golden runs check out with the same addresses, in
// each way of writing them.
TEST(MapCheck, ListingsOfTamarindAgreeWithTheirImages) {
    struct run {
        const char* image;
        std::vector<std::string> tamarind;
        std::vector<std::string> map;
        const char* verdict;
    };
    const run RUNS[] = {
        {"game", {"/o100"}, {"-o", "100"}, "GAME.lst: the listing encodes to the image: 12 bytes from 0100H on agree\n"},
        {"game", {"/o100"}, {"--offset=0x100"}, "GAME.lst: the listing encodes to the image: 12 bytes from 0100H on agree\n"},
        {"jumptab", {"/d", "/o100"}, {"-d", "--offset", "100h"}, "GAME.lst: the listing encodes to the image: 65 bytes"},
        {"start_behind_offset", {"/o100", "/s108"}, {"-o", "100", "-s", "108"}, "14 bytes from 0108H on agree"},
        {"end_address_cut", {"/o100", "/e109"}, {"-o", "100", "-e", "109"}, "bytes from 0100H on agree"},
    };
    for (const run& r : RUNS) {
        SCOPED_TRACE(std::string(r.image) + " " + r.map[0]);
        listed_folder folder(golden_bin(r.image), r.tamarind);
        std::vector<std::string> args = r.map;
        args.insert(args.end(), {"--check", "GAME.lst", "GAME.COM"});
        ProcessResult check = run_map(folder.dir.path(), args);
        EXPECT_EQ(check.exit_status, 0) << check.console << check.errors;
        EXPECT_EQ(check.errors, "");
        EXPECT_NE(check.console.find(r.verdict), std::string::npos) << check.console;
    }
}

// A difference is status 1 and names its line; a line that is no listing
// line is status 2 on standard error; an assembler's bytes are compared
// too. None of the runs writes into the folder.
TEST(MapCheck, DifferencesAndParseErrorsAreTold) {
    listed_folder folder(golden_bin("game"), {"/o100"});
    const std::string listing = folder.listing;
    std::string edited = listing;
    edited.replace(edited.find("LD   A,41H"), 10, "LD   A,42H");
    write_file(folder.dir.file("EDITED.lst"), edited);
    std::string broken = listing;
    broken.replace(broken.find("LD   A,41H"), 10, "LD   A,4I");
    write_file(folder.dir.file("BROKEN.lst"), broken);
    const std::vector<std::string> before = names_in(folder.dir.path());

    ProcessResult differs = run_map(folder.dir.path(), {"-o", "100", "--check", "EDITED.lst", "GAME.COM"});
    EXPECT_EQ(differs.exit_status, 1);
    EXPECT_EQ(differs.console,
              "EDITED.lst:9: first difference at 0101H: the listing gives 3E 42, the image holds 3E 41\n");
    EXPECT_EQ(differs.errors, "");

    ProcessResult unparsed = run_map(folder.dir.path(), {"-o", "100", "--check", "BROKEN.lst", "GAME.COM"});
    EXPECT_EQ(unparsed.exit_status, 2);
    EXPECT_EQ(unparsed.console, "");
    EXPECT_EQ(unparsed.errors,
              "BROKEN.lst:9: expected an operand such as 41H, 65, 'A', a name or $+2, found \"L0100:\tLD   A,4I     "
              "\t\t\t;0100 3E41\t<41H>\"\n");

    ProcessResult pasmo =
        run_map(folder.dir.path(), {"-o", "100", "--check", "GAME.lst", "--assembler", "pasmo", "GAME.COM"});
    EXPECT_EQ(pasmo.exit_status, 0) << pasmo.console << pasmo.errors;
    EXPECT_EQ(pasmo.console,
              "GAME.lst: the listing encodes to the image: 12 bytes from 0100H on agree\n"
              "GAME.lst: pasmo: 12 bytes from 0100H on agree\n");
    ProcessResult z80asm =
        run_map(folder.dir.path(), {"-o", "100", "--check", "EDITED.lst", "--assembler=z80asm", "GAME.COM"});
    EXPECT_EQ(z80asm.exit_status, 1);
    EXPECT_NE(z80asm.console.find("EDITED.lst: z80asm: first difference at 0101H: it gives 42 CD 08 01, the image "
                                  "holds 41 CD 08 01"),
              std::string::npos)
        << z80asm.console;

    EXPECT_EQ(names_in(folder.dir.path()), before);
    EXPECT_EQ(read_file(folder.dir.file("GAME.lst")), listing);
    EXPECT_EQ(read_file(folder.dir.file("EDITED.lst")), edited);
}

TEST(MapCheck, UsageErrorsAreStatusTwo) {
    listed_folder folder(golden_bin("game"), {"/o100"});
    struct usage {
        std::vector<std::string> args;
        const char* reported;
    };
    const usage CASES[] = {
        {{"-o", "100", "--assembler", "pasmo", "GAME.COM"}, "tamarind-map: --assembler goes with --check\n"},
        {{"-o", "100", "--check", "GAME.lst", "--assembler", "as80", "GAME.COM"},
         "tamarind-map: unknown assembler 'as80' (pasmo or z80asm)\n"},
        {{"-o", "100", "--check", "GAME.lst", "--output", "MAP.json", "GAME.COM"},
         "tamarind-map: --check writes no map; --output and --symbols do not go with it\n"},
        {{"-o", "100", "--check", "NONE.lst", "GAME.COM"},
         "tamarind-map: cannot read the listing NONE.lst: No such file or directory\n"},
        {{"-o", "100", "--check", "GAME.lst"}, "tamarind-map: no IMAGE given\n"},
        {{"--check", "GAME.lst", "GAME.COM"},
         "GAME.lst:7: the listing begins at 0100H, not at the start address 0000H: give the offset, start and end "
         "of the run that wrote it\n"},
    };
    for (const usage& u : CASES) {
        SCOPED_TRACE(u.args[u.args.size() - 2]);
        ProcessResult r = run_map(folder.dir.path(), u.args);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.console, "");
        EXPECT_EQ(r.errors.substr(0, std::string(u.reported).size()), u.reported) << r.errors;
    }
    EXPECT_FALSE(file_exists(folder.dir.file("MAP.json")));
}

// File names of any length and path: a listing in a folder whose name has
// blanks, reached by a relative path, beside an image of a long name.
TEST(MapCheck, ListingsAndImagesAnywhere) {
    listed_folder folder(golden_bin("game"), {"/o100"});
    std::string deep = folder.dir.file("a folder with blanks and a name longer than twelve characters");
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
    write_file(deep + "/the listing of game.com.lst", folder.listing);
    write_file(deep + "/the image of game.com, loaded at 100.bin", golden_bin("game"));
    ProcessResult r = run_map(folder.dir.path(),
                              {"-o", "100", "--check",
                               "a folder with blanks and a name longer than twelve characters/the listing of game.com.lst",
                               "a folder with blanks and a name longer than twelve characters/the image of game.com, "
                               "loaded at 100.bin"});
    EXPECT_EQ(r.exit_status, 0) << r.console << r.errors;
    EXPECT_NE(r.console.find("the listing of game.com.lst: the listing encodes to the image: 12 bytes"),
              std::string::npos)
        << r.console;
}

// Standard output that is the listing or the image, under any name and
// opened in any way, is refused before a word of the verdict is written:
// status 2, the reason on standard error, both files as they were.
TEST(MapCheck, StandardOutputIsNeverTheListingNorTheImage) {
    listed_folder folder(golden_bin("game"), {"/o100"});
    ASSERT_EQ(::link(folder.dir.file("GAME.COM").c_str(), folder.dir.file("HARD.COM").c_str()), 0);
    struct redirect {
        const char* to;
        const char* reported;
    };
    const redirect CASES[] = {
        {"1<>GAME.COM", "tamarind-map: standard output is the image; it is not written over\n"},
        {">>GAME.COM", "tamarind-map: standard output is the image; it is not written over\n"},
        {">>HARD.COM", "tamarind-map: standard output is the image; it is not written over\n"},
        {">>GAME.lst", "tamarind-map: standard output is the listing; it is not written over\n"},
        {"1<>GAME.lst", "tamarind-map: standard output is the listing; it is not written over\n"},
    };
    for (const redirect& c : CASES) {
        SCOPED_TRACE(c.to);
        // 2>&1 first: standard error comes back as the console.
        ProcessResult r = run_shell("cd " + quoted(folder.dir.path()) + " && " + quoted(TAMARIND_MAP_EXE) +
                                    " -o 100 --check GAME.lst GAME.COM 2>&1 " + c.to);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.console, c.reported);
        EXPECT_EQ(read_file(folder.dir.file("GAME.lst")), folder.listing);
        std::string image = read_file(folder.dir.file("GAME.COM"));
        EXPECT_EQ(Bytes(image.begin(), image.end()), golden_bin("game"));
    }
    // Standard output on another file takes the verdict.
    ProcessResult elsewhere = run_shell("cd " + quoted(folder.dir.path()) + " && " + quoted(TAMARIND_MAP_EXE) +
                                        " -o 100 --check GAME.lst GAME.COM >VERDICT.txt; echo $?");
    EXPECT_EQ(elsewhere.console, "0\n");
    EXPECT_EQ(read_file(folder.dir.file("VERDICT.txt")),
              "GAME.lst: the listing encodes to the image: 12 bytes from 0100H on agree\n");
}

// The listing and the image must be regular files: a FIFO is neither
// waited on nor read, a device that never ends is not read, a folder is
// refused. Each is status 2 and a message; the run is bounded by a
// timeout, which a hang would exceed (status 124).
TEST(MapCheck, OnlyRegularFilesAreRead) {
    listed_folder folder(golden_bin("game"), {"/o100"});
    ASSERT_EQ(::mkfifo(folder.dir.file("FIFO").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(folder.dir.file("FOLDER").c_str(), 0755), 0);
    struct input {
        const char* listing;
        const char* image;
        const char* reported;
    };
    const input CASES[] = {
        {"FIFO", "GAME.COM", "tamarind-map: cannot read the listing FIFO: not a regular file\n"},
        {"GAME.lst", "FIFO", "tamarind-map: cannot read the image FIFO: not a regular file\n"},
        {"/dev/zero", "GAME.COM", "tamarind-map: cannot read the listing /dev/zero: not a regular file\n"},
        {"GAME.lst", "/dev/zero", "tamarind-map: cannot read the image /dev/zero: not a regular file\n"},
        {"FOLDER", "GAME.COM", "tamarind-map: cannot read the listing FOLDER: not a regular file\n"},
    };
    for (const input& c : CASES) {
        SCOPED_TRACE(std::string(c.listing) + " " + c.image);
        ProcessResult r = run_shell("cd " + quoted(folder.dir.path()) + " && timeout 30 " + quoted(TAMARIND_MAP_EXE) +
                                    " -o 100 --check " + quoted(c.listing) + " " + quoted(c.image) +
                                    " 2>ERRORS.txt; echo $?");
        EXPECT_EQ(r.console, "2\n");
        EXPECT_EQ(read_file(folder.dir.file("ERRORS.txt")), c.reported);
    }
}

// What a message says is where things stand: the address of the listing's
// last byte, an undefined label as what it is (a table that filled up only
// when the trace of the image says so), and a line that cannot be parsed
// quoted short, its control bytes escaped.
TEST(MapCheck, MessagesNameWhatTheListingShows) {
    listed_folder folder(golden_bin("game"), {"/o100"});
    std::string cut = folder.listing;
    size_t last_ret = cut.rfind("\tRET");
    cut.erase(last_ret, cut.find('\n', last_ret) + 1 - last_ret);
    write_file(folder.dir.file("CUT.lst"), cut);
    std::string renamed = folder.listing;
    renamed.replace(renamed.find("L0108:"), 6, "L0109:");
    write_file(folder.dir.file("RENAMED.lst"), renamed);
    std::string hostile = folder.listing;
    std::string long_line = "L0100:\tLD   A,41H\x01\x1B[2J" + std::string(50000, 'Z');
    hostile.replace(hostile.find("L0100:\tLD   A,41H"), 17, long_line);
    write_file(folder.dir.file("HOSTILE.lst"), hostile);

    ProcessResult short_listing = run_map(folder.dir.path(), {"-o", "100", "--check", "CUT.lst", "GAME.COM"});
    EXPECT_EQ(short_listing.exit_status, 1);
    EXPECT_EQ(short_listing.console, "CUT.lst:18: the listing ends at 010AH, but the image goes on to 010BH\n");

    ProcessResult undefined = run_map(folder.dir.path(), {"-o", "100", "--check", "RENAMED.lst", "GAME.COM"});
    EXPECT_EQ(undefined.exit_status, 1);
    EXPECT_NE(undefined.console.find("RENAMED.lst:10: L0108 is defined nowhere in the listing: an undefined label, "
                                     "which no assembler accepts\n"),
              std::string::npos)
        << undefined.console;
    EXPECT_EQ(undefined.console.find("filled up"), std::string::npos) << undefined.console;

    // 1600 loads from distinct data addresses: the label table does fill up.
    Bytes loads;
    for (int i = 0; i < 1600; ++i) {
        int address = 0x9000 + i;
        loads.insert(loads.end(), {0x2A, static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8)});
    }
    loads.push_back(0xC9);
    listed_folder full(loads, {"/o0"});
    ProcessResult filled = run_map(full.dir.path(), {"--check", "GAME.lst", "GAME.COM"});
    EXPECT_EQ(filled.exit_status, 1);
    EXPECT_NE(filled.console.find(" more M labels): the label table filled up during the trace; no assembler "
                                  "accepts the listing\n"),
              std::string::npos)
        << filled.console;

    ProcessResult unparsed = run_map(folder.dir.path(), {"-o", "100", "--check", "HOSTILE.lst", "GAME.COM"});
    EXPECT_EQ(unparsed.exit_status, 2);
    EXPECT_EQ(unparsed.errors,
              "HOSTILE.lst:9: expected an operand such as 41H, 65, 'A', a name or $+2, found \"L0100:\tLD   A,41H\\x01\\x1B[2J" +
                  std::string(80 - 22, 'Z') + "...\"\n");
}


// Line ends and lengths the check does not read as tamarind writes them: a
// listing whose lines end in CR alone is named so (not taken for one line
// without an ORG line), and a line too long to be kept whole before its
// comment, which can hide text behind the cut, is named too. A long
// comment is only a comment.
TEST(MapCheck, LineEndsAndLongLinesAreNamed) {
    listed_folder folder(golden_bin("game"), {"/o100"});
    std::string cr_only = folder.listing;
    for (size_t at; (at = cr_only.find("\r\n")) != std::string::npos;) cr_only.replace(at, 2, "\r");
    // Blanks behind an instruction are no part of it; text behind 5000 of
    // them would be lost with the cut, and the line must not pass as the
    // instruction in front of them.
    std::string long_code = folder.listing;
    long_code.insert(long_code.find("\tLD"), "\tNOP" + std::string(1100000, ' ') + "X\r\n");
    std::string long_comment = folder.listing;
    long_comment.insert(0, ";" + std::string(100000, 'x') + "\r\n");
    struct line_case {
        const char* name;
        std::string text;
        int status;
        const char* words;
    };
    for (const line_case& c : {line_case{"CR alone", cr_only, 2, "GAME.lst:1: expected lines that end in CR LF or LF, not in CR alone"},
                               line_case{"a long line", long_code, 2, "expected a line of at most 1048576 characters"},
                               line_case{"a long comment", long_comment, 0, "the listing encodes to the image"}}) {
        SCOPED_TRACE(c.name);
        write_file(folder.dir.file("GAME.lst"), c.text);
        ProcessResult r = run_map(folder.dir.path(), {"-o", "100", "--check", "GAME.lst", "GAME.COM"});
        EXPECT_EQ(r.exit_status, c.status) << r.errors;
        EXPECT_NE((r.errors + r.console).find(c.words), std::string::npos) << r.errors << r.console;
    }
}

}  // namespace

// The check's temporary folder, which holds the copy of the listing and what
// the assembler wrote, cannot be removed at the end (every stream call of a
// run fails in turn, under the seam): the run ends with status 2 and names
// the folder it leaves, which holds the run's own files and nothing else;
// the listing, the image and the folder they are in are as they were, and
// every other faulted run leaves no folder behind.
TEST(MapCheck, ATemporaryFolderThatCannotBeRemovedIsNamedAndNothingElseChanges) {
    listed_folder folder(golden_bin("game"), {"/o100"});
    const std::string image = read_file(folder.dir.file("GAME.COM"));
    TempDir tmp;
    TempDir scratch;
    const std::string count = scratch.file("count");
    auto run = [&](long fault, long also = 0) {
        return run_shell("cd " + quoted(folder.dir.path()) + " && TMPDIR=" + quoted(tmp.path()) +
                         " TAMARIND_SEAM_COUNT=" + quoted(count) + " TAMARIND_SEAM_FAIL=" + std::to_string(fault) +
                         " TAMARIND_SEAM_ALSO=" + std::to_string(also) + " " + quoted(TAMARIND_MAP_SEAM_EXE) +
                         " -o 100 --assembler pasmo --check GAME.lst GAME.COM");
    };
    ProcessResult clean = run(0);
    ASSERT_EQ(clean.exit_status, 0) << clean.errors;
    ASSERT_TRUE(names_in(tmp.path()).empty());
    const long calls = std::atol(read_file(count).c_str());
    ASSERT_GT(calls, 0);
    int left_behind = 0;
    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE("stream call " + std::to_string(n) + " fails");
        ProcessResult r = run(n);
        EXPECT_NE(r.exit_status, 0);
        EXPECT_EQ(names_in(folder.dir.path()), (std::vector<std::string>{"GAME.COM", "GAME.lst"}));
        EXPECT_TRUE(read_file(folder.dir.file("GAME.lst")) == folder.listing) << "the listing was changed";
        EXPECT_TRUE(read_file(folder.dir.file("GAME.COM")) == image) << "the image was changed";
        std::vector<std::string> left = names_in(tmp.path());
        if (left.empty()) continue;
        ++left_behind;
        ASSERT_EQ(left.size(), 1u);
        const std::string kept = tmp.file(left[0]);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_NE(r.errors.find("cannot remove the temporary directory " + kept + ": "), std::string::npos)
            << r.errors;
        EXPECT_EQ(names_in(kept), (std::vector<std::string>{"listing.asm", "listing.bin", "messages.txt"}));
        std::filesystem::remove_all(kept);
    }
    EXPECT_EQ(left_behind, 1) << "one call removes the folder, and only its failure leaves it";

    // A step that fails (the copy of the listing, the start of the
    // assembler, the reading of what it wrote) and then the removal: the
    // failure is said, and the folder left behind is named beside it.
    int named_beside = 0;
    for (long n = 1; n <= calls; ++n) {
        for (long m = n + 1; m <= n + 6; ++m) {
            SCOPED_TRACE("stream calls " + std::to_string(n) + " and " + std::to_string(m) + " fail");
            ProcessResult r = run(n, m);
            EXPECT_TRUE(read_file(folder.dir.file("GAME.lst")) == folder.listing) << "the listing was changed";
            std::vector<std::string> left = names_in(tmp.path());
            if (left.empty()) continue;
            ASSERT_EQ(left.size(), 1u);
            const std::string kept = tmp.file(left[0]);
            EXPECT_EQ(r.exit_status, 2);
            const bool beside = r.errors.find("; the temporary directory " + kept + " could not be removed: ") !=
                                std::string::npos;
            const bool alone = r.errors.find("cannot remove the temporary directory " + kept + ": ") != std::string::npos;
            EXPECT_TRUE(beside || alone) << "the folder left behind is not named: " << r.errors;
            if (beside) ++named_beside;
            std::filesystem::remove_all(kept);
        }
    }
    EXPECT_GT(named_beside, 0) << "no failed step was followed by a failed removal";
}
