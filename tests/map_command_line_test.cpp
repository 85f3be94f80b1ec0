// tamarind-map as a user meets it: its addresses, its refusals of bad input
// (each in words, with exit status 2 and nothing on standard output), its
// outputs, which never go over the image, and its formats on a small
// program whose listing is a golden case.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "map_options.h"
#include "map_support.h"
#include "test_support.h"

namespace {

// The program of the golden case game: code at 0100 and 0108, the data
// line M0106 between them.
const Bytes GAME = {0x3E, 0x41, 0xCD, 0x08, 0x01, 0xC9, 0x48, 0x49, 0x21, 0x06, 0x01, 0xC9};

TEST(MapAddress, HexadecimalInEveryWrittenForm) {
    struct good_case {
        const char* text;
        int32_t value;
    };
    for (const good_case& c : std::vector<good_case>{{"100", 0x100}, {"0x100", 0x100}, {"0X1f", 0x1F},
                                                     {"100h", 0x100}, {"100H", 0x100}, {"FFFFF", 0xFFFFF},
                                                     {"0xfffff", 0xFFFFF}, {"0", 0}, {"0h", 0}, {"000000100", 0x100}}) {
        int32_t value = -1;
        EXPECT_TRUE(parse_map_address(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    for (const char* bad : {"", "0x", "h", "x100", "100000", "0x100000", "-1", "+1", "12g", "0x100h", " 100", "100 ",
                            "1_0", "FFFFFh0"}) {
        int32_t value = 7;
        EXPECT_FALSE(parse_map_address(bad, value)) << "'" << bad << "'";
        EXPECT_EQ(value, 7) << "a refused value leaves the address alone";
    }
}

struct refusal {
    const char* why;
    std::vector<std::string> args;
    const char* words;  // a part of the message
};

// Every refusal: exit status 2, the reason on standard error, no map.
TEST(MapCommandLine, BadInputIsRefusedInWords) {
    TempDir dir;
    write_file(dir.file("game.com"), GAME);
    write_file(dir.file("empty.bin"), Bytes{});
    write_file(dir.file("nocode.bin"), Bytes{0xED, 0x00});
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    const std::vector<refusal> cases = {
        {"no image", {}, "no IMAGE"},
        {"two images", {"game.com", "game.com"}, "more than one IMAGE"},
        {"an image that is not there", {"missing.bin"}, "cannot open the image 'missing.bin'"},
        {"an empty image", {"empty.bin"}, "empty"},
        {"a folder", {"folder"}, "not a regular file"},
        {"a FIFO, which is never waited on", {"fifo"}, "not a regular file"},
        {"no code at the start address", {"nocode.bin"}, "no code begins at the start address"},
        {"a value that is no number", {"-o", "zz", "game.com"}, "the offset 'zz' is not a hexadecimal address"},
        {"an address past FFFFF", {"--start=100000", "game.com"}, "the start address '100000'"},
        {"a negative address", {"-e", "-1", "game.com"}, "the end address '-1'"},
        {"an offset above the start", {"-o", "200", "-s", "100", "game.com"}, "offset 200 lies above the start"},
        {"an end at the start", {"-o", "100", "-e", "100", "game.com"}, "end address 100 is not behind"},
        {"an end before the start", {"-s", "180", "-e", "17F", "game.com"}, "end address 17F is not behind"},
        {"an unknown option", {"--bogus", "game.com"}, "unknown option '--bogus'"},
        {"an unknown letter", {"-x", "game.com"}, "unknown option '-x'"},
        {"a missing value", {"game.com", "-o"}, "option '-o' needs a value"},
        {"an unknown format", {"-f", "xml", "game.com"}, "unknown format 'xml'"},
        {"symbols without the z80dasm format", {"--symbols=s.sym", "game.com"}, "--symbols goes with"},
    };
    for (const refusal& c : cases) {
        ProcessResult r = run_tamarind_map(dir.path(), c.args, 10);
        EXPECT_EQ(r.exit_status, 2) << c.why;
        EXPECT_EQ(r.console, "") << c.why;
        EXPECT_NE(r.errors.find("tamarind-map: "), std::string::npos) << c.why << ": " << r.errors;
        EXPECT_NE(r.errors.find(c.words), std::string::npos) << c.why << ": " << r.errors;
    }
    EXPECT_FALSE(file_exists(dir.file("s.sym"))) << "a refused run writes no file";
}

// An unknown letter in a group of letters is named itself, wherever in the
// group it stands, never as the program's path or another argument.
TEST(MapCommandLine, AnUnknownLetterInAGroupIsNamed) {
    TempDir dir;
    write_file(dir.file("game.com"), GAME);
    struct grouped {
        std::vector<std::string> args;
        const char* reported;
    };
    const std::vector<grouped> cases = {
        {{"-xd", "game.com"}, "tamarind-map: unknown option '-x'\n"},
        {{"-dx", "game.com"}, "tamarind-map: unknown option '-x'\n"},
        {{"-o", "100", "-dqd", "game.com"}, "tamarind-map: unknown option '-q'\n"},
        {{"--output=m.json", "-xd", "game.com"}, "tamarind-map: unknown option '-x'\n"},
        {{"--detail=1", "game.com"}, "tamarind-map: unknown option '--detail=1'\n"},
    };
    for (const grouped& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 2]);
        ProcessResult r = run_tamarind_map(dir.path(), c.args);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.console, "");
        EXPECT_EQ(r.errors, std::string(c.reported) + "Try 'tamarind-map --help' for more information.\n");
    }
    EXPECT_FALSE(file_exists(dir.file("m.json")));
}

TEST(MapCommandLine, HelpAndVersion) {
    TempDir dir;
    ProcessResult help = run_tamarind_map(dir.path(), {"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.console.rfind("Usage: tamarind-map [OPTION]... IMAGE\n", 0), 0u) << help.console;
    for (const char* option : {"--offset", "--start", "--end", "--detail", "--format", "--output", "--symbols"}) {
        EXPECT_NE(help.console.find(option), std::string::npos) << option;
    }
    ProcessResult version = run_tamarind_map(dir.path(), {"-V"});
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.console, "tamarind-map " TAMARIND_VERSION "\n");
    EXPECT_EQ(help.errors + version.errors, "");
}

// The image under another name is still the image: the same path, a hard
// link, a symbolic link, a path through "..". So is one output for the
// other. Nothing is written, and the image keeps its bytes.
TEST(MapOutput, NeverWritesOverTheImage) {
    TempDir dir;
    write_file(dir.file("game.com"), GAME);
    ASSERT_EQ(link(dir.file("game.com").c_str(), dir.file("hard.com").c_str()), 0);
    ASSERT_EQ(symlink("game.com", dir.file("soft.com").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    const std::vector<std::vector<std::string>> cases = {
        {"--output=game.com"},
        {"--output", "hard.com"},
        {"--output", "soft.com"},
        {"--output", "sub/../game.com"},
        {"-f", "z80dasm", "--output", "blocks", "--symbols", "game.com"},
        {"-f", "z80dasm", "--output", "same", "--symbols", "same"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> full = args;
        full.insert(full.end(), {"-o", "100", "game.com"});
        ProcessResult r = run_tamarind_map(dir.path(), full);
        EXPECT_EQ(r.exit_status, 2) << args.back();
        EXPECT_NE(r.errors.find("is not written over"), std::string::npos) << r.errors;
        std::string kept = read_file(dir.file("game.com"));
        EXPECT_EQ(Bytes(kept.begin(), kept.end()), GAME) << args.back();
    }
    // Standard output on the image, opened to append: refused as well.
    ProcessResult appended = run_shell("cd '" + dir.path() + "' && '" TAMARIND_MAP_EXE "' -o 100 game.com >>game.com");
    EXPECT_EQ(appended.exit_status, 2);
    std::string kept = read_file(dir.file("game.com"));
    EXPECT_EQ(Bytes(kept.begin(), kept.end()), GAME);
}

// A run refused for any output leaves every output as it was: the files
// are emptied only when all of them have passed their checks. Standard
// output that is a regular file may be no output either, or the two would
// be mixed.
TEST(MapOutput, ARefusedRunLeavesEveryOutputAsItWas) {
    TempDir dir;
    write_file(dir.file("game.com"), GAME);
    const std::string run = "cd '" + dir.path() + "' && '" TAMARIND_MAP_EXE "' -o 100 -f z80dasm ";
    struct refused {
        std::string command;
        const char* reported;
    };
    const std::vector<refused> cases = {
        {run + "--output=x.blk --symbols=game.com game.com", "'game.com' is the image or another output"},
        {run + "--output=x.blk --symbols=x.blk game.com", "'x.blk' is the image or another output"},
        {run + "--output=x.blk --symbols=hard.blk game.com", "'hard.blk' is the image or another output"},
        {run + "--symbols=s.sym game.com >>s.sym", "'s.sym' is standard output too; it is not written over"},
        {run + "--symbols=s.sym game.com 1<>s.sym", "'s.sym' is standard output too; it is not written over"},
        {run + "--output=x.blk --symbols=s.sym game.com >>x.blk", "'x.blk' is standard output too"},
        {run + "--output=x.blk --symbols=s.sym game.com >>s.sym", "'s.sym' is standard output too"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.command);
        write_file(dir.file("x.blk"), std::string("precious blocks\n"));
        write_file(dir.file("s.sym"), std::string("precious symbols\n"));
        ::unlink(dir.file("hard.blk").c_str());
        ASSERT_EQ(link(dir.file("x.blk").c_str(), dir.file("hard.blk").c_str()), 0);
        ProcessResult r = run_shell(c.command);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_NE(r.errors.find(c.reported), std::string::npos) << r.errors;
        EXPECT_EQ(read_file(dir.file("x.blk")), "precious blocks\n");
        EXPECT_EQ(read_file(dir.file("s.sym")), "precious symbols\n");
        std::string kept = read_file(dir.file("game.com"));
        EXPECT_EQ(Bytes(kept.begin(), kept.end()), GAME);
    }
    // Standard output elsewhere, or not a regular file: both are written.
    for (const char* to : {">other.txt", ">/dev/null"}) {
        SCOPED_TRACE(to);
        ProcessResult r = run_shell(run + "--output=x.blk --symbols=s.sym game.com " + to);
        EXPECT_EQ(r.exit_status, 0) << r.errors;
        EXPECT_EQ(read_file(dir.file("x.blk")).rfind("; code and data blocks", 0), 0u);
        EXPECT_EQ(read_file(dir.file("s.sym")).rfind("; labels of tamarind's analysis", 0), 0u);
    }
}

// An output that the run created and then refused (a failed look at the
// open file, its lock or its emptying) is removed again; when the removal
// fails too, the empty file stays and the run names it. Under the seam,
// every pair of a failing call and one of the four behind it.
TEST(MapOutput, ANewOutputThatCannotBeRemovedOnARefusalIsNamed) {
    TempDir dir;
    TempDir scratch;
    write_file(dir.file("game.com"), GAME);
    const std::string count = scratch.file("count");
    auto run = [&](long fault, long also) {
        return run_shell("cd '" + dir.path() + "' && TAMARIND_SEAM_COUNT='" + count + "' TAMARIND_SEAM_FAIL=" +
                         std::to_string(fault) + " TAMARIND_SEAM_ALSO=" + std::to_string(also) +
                         " '" TAMARIND_MAP_SEAM_EXE "' -o 100 --output NEW.JSON game.com");
    };
    ProcessResult clean = run(0, 0);
    ASSERT_EQ(clean.exit_status, 0) << clean.errors;
    const long calls = std::atol(read_file(count).c_str());
    ASSERT_GT(calls, 0);
    int left_behind = 0;
    for (long n = 1; n <= calls; ++n) {
        for (long m = n + 1; m <= n + 4; ++m) {
            SCOPED_TRACE("stream calls " + std::to_string(n) + " and " + std::to_string(m) + " fail");
            ::unlink(dir.file("NEW.JSON").c_str());
            ProcessResult r = run(n, m);
            EXPECT_NE(r.exit_status, 0);
            if (r.errors.find("for writing") == std::string::npos && r.errors.find("cannot examine") == std::string::npos &&
                r.errors.find("cannot lock") == std::string::npos && r.errors.find("cannot empty") == std::string::npos) {
                continue;  // not refused by the guard
            }
            const bool named = r.errors.find("'NEW.JSON', which this run created, could not be removed: ") !=
                               std::string::npos;
            EXPECT_EQ(file_exists(dir.file("NEW.JSON")), named) << r.errors;
            if (named) {
                ++left_behind;
                EXPECT_EQ(read_file(dir.file("NEW.JSON")), "");
            }
        }
    }
    EXPECT_GE(left_behind, 3);
}

// A map that cannot be written is an I/O error, said in words.
TEST(MapOutput, AFailedWriteIsAnError) {
    TempDir dir;
    write_file(dir.file("game.com"), GAME);
    struct failing {
        std::string command;
        const char* words;
    };
    const std::string map = "cd '" + dir.path() + "' && '" TAMARIND_MAP_EXE "' -o 100 ";
    for (const failing& f : std::vector<failing>{
             {map + "game.com 2>&1 >/dev/full", "writing standard output failed"},
             {map + "--output /dev/full game.com 2>&1", "writing /dev/full failed"},
             {map + "--output no/such/folder/map.json game.com 2>&1", "cannot open 'no/such/folder/map.json'"},
         }) {
        ProcessResult r = run_shell(f.command);
        EXPECT_EQ(r.exit_status, 2) << f.command;
        EXPECT_NE(r.console.find(f.words), std::string::npos) << r.console;
    }
}

// The limits a user's shell sets, and a reader that goes away: each ends
// with a message, the documented status, and neither an abort nor a signal.
// `ulimit -n 5` leaves descriptors for the standard streams, the image and
// one more, so that the open of the model's own listing fails (where the
// image was once closed twice); `ulimit -f 64` stops the map at 64 KiB;
// `head -c 100` closes the pipe early. No output is left that was not
// asked for.
TEST(MapLimits, EachLimitIsAMessageAndTheDocumentedStatus) {
    TempDir dir;
    write_file(dir.file("game.com"), GAME);
    write_file(dir.file("big.com"), random_image(65536, 11));
    ASSERT_EQ(run_tamarind(dir.path(), {"/o100", "game.com"}).exit_status, 0);
    struct limit_case {
        const char* name;
        std::string command;  // run in the folder; its status is written to "status"
        int status;
        const char* message;  // a part of standard error
    };
    const std::string map = std::string("'") + TAMARIND_MAP_EXE + "' ";
    const std::string tamarind = std::string("'") + TAMARIND_EXE + "' ";
    const std::vector<limit_case> cases = {
        // Standard streams, the image and the console's sink of /dev/null
        // take five descriptors: one fewer fails the sink.
        {"ulimit -n 4, the map", "(ulimit -n 4; exec " + map + "-o 100 game.com)", 2,
         "tamarind-map: game.com: /dev/null could not be opened or written"},
        {"ulimit -n 4, to a file", "(ulimit -n 4; exec " + map + "-o 100 --output new.json game.com)", 2,
         "tamarind-map: game.com: /dev/null could not be opened or written"},
        {"ulimit -n 5, the check", "(ulimit -n 5; exec " + map + "-o 100 --check game.lst game.com)", 0, ""},
        {"ulimit -n 4, the check", "(ulimit -n 4; exec " + map + "-o 100 --check game.lst game.com)", 2,
         "cannot read the image"},
        {"ulimit -f 64, the map", "(ulimit -f 64; exec " + map + "-o 100 -f tsv --output big.tsv big.com)", 2,
         "writing big.tsv failed: File too large"},
        {"ulimit -f 64, standard output", "(ulimit -f 64; exec " + map + "-o 100 big.com > big.json)", 2,
         "writing standard output failed: File too large"},
        {"head -c 100", "{ " + map + "-o 100 big.com; echo $? > pipe.status; } | head -c 100 > /dev/null", 2,
         "writing standard output failed: Broken pipe"},
        {"a verdict on /dev/full", "(exec " + map + "-o 100 --check game.lst game.com > /dev/full)", 2,
         "writing the verdict to standard output failed: No space left on device"},
        {"tamarind, ulimit -n 4", "(ulimit -n 4; exec " + tamarind + "/o100 game.com)", 1, ""},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.file("new.json"));
        std::filesystem::remove(dir.file("pipe.status"));
        // Descriptors that the test runner leaves open would change what
        // the limits leave over: closed first.
        ProcessResult r = run_shell("cd '" + dir.path() + "' && exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- && " + c.command);
        int status = r.exit_status;
        if (file_exists(dir.file("pipe.status"))) status = std::atoi(read_file(dir.file("pipe.status")).c_str());
        EXPECT_EQ(status, c.status) << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        EXPECT_EQ(r.errors.find("double free"), std::string::npos) << r.errors;
        EXPECT_FALSE(file_exists(dir.file("new.json"))) << "a refused run left its output";
        std::string kept = read_file(dir.file("game.com"));
        EXPECT_EQ(Bytes(kept.begin(), kept.end()), GAME);
    }
}

// Memory that runs out is a message and status 2, not an abort: the check
// holds the image whole, and one of 64 MiB does not fit in 48 MiB of
// address space. (The sanitizers reserve far more address space than any
// limit of this size allows, so the case is for the plain builds.)
TEST(MapLimits, RunningOutOfMemoryIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers need more address space than the limit gives";
#else
    TempDir dir;
    write_file(dir.file("game.com"), GAME);
    ASSERT_EQ(run_tamarind(dir.path(), {"/o100", "game.com"}).exit_status, 0);
    ASSERT_EQ(::truncate(dir.file("game.com").c_str(), 64 << 20), 0);
    ProcessResult r = run_shell("cd '" + dir.path() + "' && ulimit -v 49152 && exec '" TAMARIND_MAP_EXE
                                "' -o 100 --check game.lst game.com");
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.errors, "tamarind-map: out of memory\n");
#endif
}

// Two to twenty runs at once of tamarind and tamarind-map, all writing one
// file: the lock lets one write at a time, and the file is always one
// run's whole output.
TEST(MapOutput, RunsOfBothProgramsOnOneNameLeaveOneWholeOutput) {
    constexpr int MOST_RUNS = 20;
    TempDir dir;
    std::vector<std::string> commands;
    std::vector<std::string> outputs;
    for (int i = 0; i < MOST_RUNS; ++i) {
        const std::string name = "R" + std::to_string(i) + ".COM";
        write_file(dir.file(name), random_image(i % 2 == 0 ? 16384 : 32768, static_cast<uint32_t>(i)));
        const std::string command =
            i % 2 == 0 ? std::string("'") + TAMARIND_EXE + "' /o100 /wSAME.LST " + name + " > /dev/null"
                       : std::string("'") + TAMARIND_MAP_EXE + "' -o 100 -f tsv --output SAME.LST " + name;
        ASSERT_EQ(run_shell("cd '" + dir.path() + "' && " + command).exit_status, 0) << command;
        commands.push_back(command);
        outputs.push_back(read_file(dir.file("SAME.LST")));
    }
    for (int runs : {2, 5, 20}) {
        for (int trial = 0; trial < 5; ++trial) {
            SCOPED_TRACE(std::to_string(runs) + " runs, trial " + std::to_string(trial));
            std::string script = "cd '" + dir.path() + "' || exit 1; rm -f SAME.LST st.*;";
            for (int i = 0; i < runs; ++i) {
                script += " { " + commands[static_cast<size_t>(i)] + "; echo $? > st." + std::to_string(i) + "; } &";
            }
            script += " wait";
            ASSERT_EQ(run_shell(script).exit_status, 0);
            for (int i = 0; i < runs; ++i) {
                EXPECT_EQ(read_file(dir.file("st." + std::to_string(i))), "0\n") << commands[static_cast<size_t>(i)];
            }
            const std::string left = read_file(dir.file("SAME.LST"));
            int matches = 0;
            for (int i = 0; i < runs; ++i) matches += left == outputs[static_cast<size_t>(i)] ? 1 : 0;
            EXPECT_EQ(matches, 1) << "the file is no run's whole output (" << left.size() << " bytes)";
        }
    }
}

TEST(MapOutput, OutputFileTakesTheMapAndReplacesWhatWasThere) {
    TempDir dir;
    std::string long_folder = dir.file(std::string(120, 'f'));
    ASSERT_EQ(mkdir(long_folder.c_str(), 0755), 0);
    std::string image = long_folder + "/a program image with a long name.com";
    write_file(image, GAME);
    write_file(dir.file("map.json"), std::string(5000, 'x'));
    ProcessResult r = run_tamarind_map(dir.path(), {"-o", "0x100", "--output", "map.json", image});
    EXPECT_EQ(r.exit_status, 0) << r.errors;
    EXPECT_EQ(r.console + r.errors, "");
    read_map map;
    ASSERT_TRUE(read_json_map(read_file(dir.file("map.json")), map));
    EXPECT_EQ(map.regions.size(), 3u);
    ProcessResult stdout_run = run_tamarind_map(dir.path(), {"-o", "100h", image});
    EXPECT_EQ(stdout_run.console, read_file(dir.file("map.json")));
}

// The formats of one small map, whole: the listing of this program is the
// golden case game (tests/golden/game.lst).
TEST(MapFormats, EachFormatOfTheGameProgram) {
    TempDir dir;
    write_file(dir.file("game.com"), GAME);
    struct format_case {
        std::vector<std::string> args;
        std::string expected;
    };
    const std::vector<format_case> cases = {
        {{"-f", "json"},
         "{\n  \"format_version\": 1,\n  \"offset\": 256,\n  \"start\": 256,\n  \"end\": null,\n  \"detail\": false,\n"
         "  \"regions\": [\n"
         "    {\"start\": 256, \"last\": 261, \"kind\": \"code\", \"found_by\": \"trace\"},\n"
         "    {\"start\": 262, \"last\": 263, \"kind\": \"data\"},\n"
         "    {\"start\": 264, \"last\": 267, \"kind\": \"code\", \"found_by\": \"trace\"}\n  ],\n"
         "  \"labels\": [\n"
         "    {\"name\": \"L0100\", \"address\": 256, \"kind\": \"L\", \"placed\": \"body\"},\n"
         "    {\"name\": \"M0106\", \"address\": 262, \"kind\": \"M\", \"placed\": \"body\"},\n"
         "    {\"name\": \"L0108\", \"address\": 264, \"kind\": \"L\", \"placed\": \"body\"}\n  ],\n"
         "  \"overflow\": {\"blocks\": false, \"labels\": false}\n}\n"},
        {{"-f", "tsv"}, "0100\t0105\tcode\ttrace\t-\n0106\t0107\tdata\t-\t-\n0108\t010B\tcode\ttrace\t-\n"},
        {{"--format=sym"}, "L0100:\tEQU\t00100H\nM0106:\tEQU\t00106H\nL0108:\tEQU\t00108H\n"},
        {{"-f", "z80dasm"},
         "; code and data blocks of tamarind's analysis, for z80dasm -b\n"
         "code_0100: unlabeled first 0x0100 unlabeled last 0x0105 type code\n"
         "data_0106: unlabeled first 0x0106 unlabeled last 0x0107 type bytedata\n"
         "code_0108: unlabeled first 0x0108 unlabeled last 0x010b type code\n"},
        // An end address: "end" is a number, and the map ends where the
        // listing does, behind the instruction that reaches past it.
        {{"-f", "tsv", "-e", "103"}, "0100\t0104\tcode\ttrace\t-\n"},
    };
    for (const format_case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "100", "game.com"});
        ProcessResult r = run_tamarind_map(dir.path(), args);
        EXPECT_EQ(r.exit_status, 0) << r.errors;
        EXPECT_EQ(r.console, c.expected) << c.args.back();
    }
    ProcessResult with_symbols =
        run_tamarind_map(dir.path(), {"-f", "z80dasm", "--symbols", "game.sym", "-o", "100", "game.com"});
    EXPECT_EQ(with_symbols.exit_status, 0);
    EXPECT_EQ(read_file(dir.file("game.sym")),
              "; labels of tamarind's analysis, for z80dasm -S\nL0100: equ 0x0100\nM0106: equ 0x0106\nL0108: equ 0x0108\n");
    ProcessResult ended = run_tamarind_map(dir.path(), {"-e", "103", "-o", "100", "game.com"});
    read_map map;
    ASSERT_TRUE(read_json_map(ended.console, map));
    EXPECT_EQ(map.json["end"].number, 0x103);
}

// Both assemblers of the tests include the sym file and take its labels.
TEST(MapFormats, SymFileIsIncludedByPasmoAndZ80asm) {
    TempDir dir;
    write_file(dir.file("game.com"), GAME);
    ProcessResult sym = run_tamarind_map(dir.path(), {"-f", "sym", "--output", "game.sym", "-o", "100", "game.com"});
    ASSERT_EQ(sym.exit_status, 0) << sym.errors;
    write_file(dir.file("uses.asm"), std::string("\tORG 0\n\tINCLUDE \"game.sym\"\n\tDW L0100, M0106, L0108\n"));
    const Bytes words = {0x00, 0x01, 0x06, 0x01, 0x08, 0x01};
    std::string in = "cd '" + dir.path() + "' && ";
    ProcessResult pasmo = run_shell(in + "'" TAMARIND_PASMO "' uses.asm pasmo.bin 2>&1");
    EXPECT_EQ(pasmo.exit_status, 0) << pasmo.console;
    std::string by_pasmo = read_file(dir.file("pasmo.bin"));
    EXPECT_EQ(Bytes(by_pasmo.begin(), by_pasmo.end()), words);
    ProcessResult z80asm = run_shell(in + "'" TAMARIND_Z80ASM "' -o z80asm.bin uses.asm 2>&1");
    EXPECT_EQ(z80asm.exit_status, 0) << z80asm.console;
    std::string by_z80asm = read_file(dir.file("z80asm.bin"));
    EXPECT_EQ(Bytes(by_z80asm.begin(), by_z80asm.end()), words);
}

// A z80dasm block file holds 16-bit addresses: a map past FFFF is refused,
// before the output is opened.
TEST(MapFormats, Z80dasmRefusesAddressesPastFFFF) {
    TempDir dir;
    write_file(dir.file("high.bin"), Bytes{0x00, 0x00, 0x00, 0xC9});
    write_file(dir.file("old.blk"), std::string("kept"));
    ProcessResult r = run_tamarind_map(dir.path(), {"-f", "z80dasm", "--output", "old.blk", "-o", "FFFE", "high.bin"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_NE(r.errors.find("reaches past FFFF"), std::string::npos) << r.errors;
    EXPECT_EQ(read_file(dir.file("old.blk")), "kept") << "a refused map leaves the output as it was";
    ProcessResult json = run_tamarind_map(dir.path(), {"-o", "FFFE", "high.bin"});
    read_map map;
    ASSERT_TRUE(read_json_map(json.console, map));
    ASSERT_EQ(map.regions.size(), 1u);
    EXPECT_EQ(map.regions[0], (map_span{0xFFFE, 0x10001, "code", ""}));
    EXPECT_EQ(map.json["labels"].items[0]["name"].text, "LFFFE");
}

// Detail mode decodes the gaps: a gap of FF bytes becomes RST 38H code,
// which the map marks as a fill; the table and the routine behind it, with
// a run of two NOPs, are detail code without the mark.
TEST(MapFormats, DetailCodeInARunOfOneByteIsSuspect) {
    Bytes image = {
        0x21, 0x10, 0x01,        // 0100 LD HL,0110 (the table)
        0x5E, 0x23, 0x56,        // 0103 LD E,(HL) / INC HL / LD D,(HL)
        0xEB, 0xE9,              // 0106 EX DE,HL / JP (HL)
        0xFF, 0xFF, 0xFF, 0xFF,  // 0108 a fill of FF
        0xFF, 0xFF, 0xFF, 0xC9,  // 010C ... and a RET
        0x14, 0x01,              // 0110 the table: 0114
        0x00, 0x00,              // 0112 two NOPs: a short run
        0x3E, 0x07, 0xC9,        // 0114 LD A,7 / RET, reached only through the table
    };
    TempDir dir;
    write_file(dir.file("fill.com"), image);
    ProcessResult plain = run_tamarind_map(dir.path(), {"-o", "100", "-f", "tsv", "fill.com"});
    EXPECT_EQ(plain.console, "0100\t0107\tcode\ttrace\t-\n0108\t0116\tdata\t-\t-\n");
    ProcessResult detail = run_tamarind_map(dir.path(), {"-o", "100", "-d", "-f", "tsv", "fill.com"});
    EXPECT_EQ(detail.exit_status, 0) << detail.errors;
    read_map map;
    ProcessResult json = run_tamarind_map(dir.path(), {"-o", "100", "-d", "fill.com"});
    ASSERT_TRUE(read_json_map(json.console, map));
    int fills = 0;
    int detail_code = 0;
    for (const json_value& r : map.json["regions"].items) {
        if (r["found_by"].text == "detail") ++detail_code;
        if (r.has("suspect")) {
            ++fills;
            EXPECT_EQ(r["found_by"].text, "detail");
            EXPECT_GE(r["start"].number, 0x108);
            EXPECT_LE(r["last"].number, 0x10F);
        }
    }
    EXPECT_EQ(fills, 1) << detail.console;
    EXPECT_GE(detail_code, 2) << detail.console;
}

}  // namespace
