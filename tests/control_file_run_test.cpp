// tamarind-map --deep --control as a user runs it: each directive's effect
// on the map and on the listing, a disagreement named with its line, and the
// control files it refuses, with exit status 2 and the output left as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include "asm_listing_fixture.h"
#include "control_file.h"

namespace {

// 8000 main, 8012 print, 8018 msg, 801E table, 8022 hidden (reached from
// nothing), 8025 stuff, 802D sys (a routine that passes on to the system,
// whose callers put a string behind the call).
const char PROGRAM[] =
    "        ORG 8000h\n"
    "main:   LD HL,msg\n"
    "        CALL print\n"
    "        CALL sys\n"
    "        DB 'Hi',0\n"
    "        LD HL,(table)\n"
    "        JP main\n"
    "print:  LD A,(HL)\n"
    "        OR A\n"
    "        RET Z\n"
    "        INC HL\n"
    "        JR print\n"
    "msg:    DB 'Hello',0\n"
    "table:  DW print,main\n"
    "hidden: LD A,1\n"
    "        RET\n"
    "stuff:  DB 'XY',1,2\n"
    "        DB 1,2,3,4\n"
    "sys:    JP 1234h\n";

struct program_folder {
    TempDir dir;
    Bytes image;
    program_folder() : image(assemble_with_pasmo(PROGRAM)) { write_file(dir.file("PROG.BIN"), image); }

    ProcessResult run(const std::string& control, const std::vector<std::string>& format) {
        std::vector<std::string> args = {"--deep", "-o", "8000"};
        if (!control.empty()) {
            write_file(dir.file("MY.ctl"), control);
            args.insert(args.end(), {"--control", "MY.ctl"});
        }
        args.insert(args.end(), format.begin(), format.end());
        args.push_back("PROG.BIN");
        return run_tamarind_map(dir.path(), args);
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each directive: what the map (TSV) and the listing show with it, and
// that neither shows it without the control file.
TEST(ControlFileRun, EachDirectiveShowsInTheMapAndTheListing) {
    program_folder folder;
    struct directive_case {
        const char* what;
        const char* control;
        const char* in_map;      // a line of the TSV map, from its start
        const char* in_listing;  // a part of the listing
    } cases[] = {
        {"a range forced to data", "b 8018-801D\n", "8018\t801D\tbytes\tuser", "\tDB   48H,65H,6CH,6CH,6FH,00H"},
        {"a string", "t 8025-8028\n", "8025\t8028\ttext\tuser", "\tDB   'XY',01H,02H"},
        {"a table", "w 8029-802C Level table\n", "8029\t802C\twords\tuser", "; Level table\n\tDW   0201H,0403H"},
        {"an entry that brings in new code", "e 8022\n", "8022\t8024\tcode", "R8022:\tLD   A,01H"},
        {"a name at its definition", "n 8012 PrintString\n", "8012\t8017\tcode", "PrintString:\n\tLD   A,(HL)"},
        {"a name at a call", "n 8012 PrintString\n", "8012\t8017\tcode", "\tCALL PrintString"},
        {"a name at a jump", "n 8012 PrintString\n", "8012\t8017\tcode", "\tJR   PrintString"},
        {"a name outside the image", "n 1234 SYSTEM\n", "802D\t802F\tcode", "SYSTEM:\tEQU  1234H"},
        {"a name at its use outside", "n 1234 SYSTEM\n", "802D\t802F\tcode", "\tJP   SYSTEM"},
        {"an inline-data routine", "r 802D z\n", "8009\t800B\ttext\tinline_data", "\tDB   'Hi',00H"},
        {"the code behind its calls", "r 802D z\n", "800C\t8011\tcode", ";8009 486900\n\n\tLD   HL,(M801E)\t\t;800C"},
        {"a comment on a line", "; 8013 the end mark\n", "8012\t8017\tcode", ";8013 B7  the end mark"},
        {"a comment above a line", "> 800C Where the table is read\n", "8000\t", "; Where the table is read\n\tLD   HL"},
    };
    ProcessResult plain_map = folder.run("", {"-f", "tsv"});
    ProcessResult plain_listing = folder.run("", {"-f", "asm"});
    ASSERT_EQ(plain_map.exit_status, 0) << plain_map.errors;
    ASSERT_EQ(plain_listing.exit_status, 0) << plain_listing.errors;
    for (const directive_case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessResult map = folder.run(c.control, {"-f", "tsv"});
        ProcessResult listing = folder.run(c.control, {"-f", "asm"});
        ASSERT_EQ(map.exit_status, 0) << map.errors;
        ASSERT_EQ(listing.exit_status, 0) << listing.errors;
        EXPECT_TRUE(contains("\n" + map.console, "\n" + std::string(c.in_map))) << map.console;
        EXPECT_TRUE(contains(listing.console, c.in_listing)) << listing.console;
        EXPECT_FALSE(contains(plain_listing.console, c.in_listing)) << "without the control file too";
        // The listing with the user's word still rebuilds the image.
        EXPECT_TRUE(assemble_with("pasmo", listing.console).bytes == folder.image) << listing.console;
    }
}

// Where the analysis finds otherwise, the user's word stands and the
// disagreement is named with the control file's line.
TEST(ControlFileRun, AConflictIsReportedWithItsLine) {
    program_folder folder;
    ProcessResult map = folder.run("# print is data, says the user\nb 8012-8017\n", {"-f", "tsv"});
    EXPECT_EQ(map.exit_status, 0);
    EXPECT_TRUE(contains(map.console, "8012\t8017\tbytes\tuser")) << map.console;
    EXPECT_EQ(map.errors, "tamarind-map: MY.ctl:2: code traced from 8003 runs into this region at 8012\n");
}

// A bad control file: the message, exit 2, and the output file as it was.
TEST(ControlFileRun, BadControlFilesAreRefusedAndLeaveTheOutput) {
    program_folder folder;
    struct bad_case {
        std::string control;
        std::string message;
    } cases[] = {
        {"c 8000-80FF\n", "MY.ctl:1: the last address 80FF lies outside the image (8000 to 802F)"},
        {"c 8000-8010\nb 8008-8020\n", "MY.ctl:2: the range from 8008 overlaps the range from 8000 of line 1"},
        {"n 8000 Main\nn 8012 main\n", "MY.ctl:2: the name 'main' is given already on line 1"},
        {"q 8000\n", "MY.ctl:1: expected a directive"},
        {"n 8000 LD\n", "MY.ctl:1: expected a name of letters"},
        {"r 8000 many\n", "MY.ctl:1: expected how much inline data"},
        {std::string("c 8000\n\0\0", 9), "the control file 'MY.ctl' is not text: a byte 00H at offset 7"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.message);
        write_file(folder.dir.file("OUT.asm"), std::string("kept\n"));
        ProcessResult run = folder.run(c.control, {"-f", "asm", "--output", "OUT.asm"});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_TRUE(contains(run.errors, "tamarind-map: " + c.message)) << run.errors;
        EXPECT_EQ(read_file(folder.dir.file("OUT.asm")), "kept\n");
    }
    // Missing, and too large.
    write_file(folder.dir.file("OUT.asm"), std::string("kept\n"));
    ProcessResult missing = run_tamarind_map(
        folder.dir.path(), {"--deep", "-o", "8000", "--control", "NONE.ctl", "-f", "ctl", "--output", "OUT.asm", "PROG.BIN"});
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_EQ(missing.errors,
              "tamarind-map: the control file 'NONE.ctl' cannot be read: No such file or directory\n");
    write_file(folder.dir.file("HUGE.ctl"), std::string("c 8000\n"));
    ASSERT_EQ(truncate(folder.dir.file("HUGE.ctl").c_str(), CONTROL_FILE_MAX + 1), 0);
    ProcessResult huge = run_tamarind_map(
        folder.dir.path(), {"--deep", "-o", "8000", "--control", "HUGE.ctl", "-f", "asm", "--output", "OUT.asm", "PROG.BIN"});
    EXPECT_EQ(huge.exit_status, 2);
    EXPECT_EQ(huge.errors, "tamarind-map: the control file 'HUGE.ctl' is larger than 32 MiB\n");
    EXPECT_EQ(read_file(folder.dir.file("OUT.asm")), "kept\n");
    // The control file and the deep formats go with --deep.
    ProcessResult shallow = run_tamarind_map(folder.dir.path(), {"-o", "8000", "--control", "MY.ctl", "PROG.BIN"});
    EXPECT_EQ(shallow.exit_status, 2);
    EXPECT_TRUE(contains(shallow.errors, "--format=ctl, --format=asm and --control go with --deep")) << shallow.errors;
}

// An image that runs past FFFF has no listing that an assembler can place.
TEST(ControlFileRun, AnImagePastFFFFHasNoListing) {
    TempDir dir;
    write_file(dir.file("HIGH.BIN"), Bytes(0x2000, 0xC9));
    write_file(dir.file("OUT.asm"), std::string("kept\n"));
    ProcessResult run =
        run_tamarind_map(dir.path(), {"--deep", "-o", "F000", "-f", "asm", "--output", "OUT.asm", "HIGH.BIN"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.errors,
              "tamarind-map: the image reaches 10FFF; an assembler listing holds addresses up to FFFF only\n");
    EXPECT_EQ(read_file(dir.file("OUT.asm")), "kept\n");
    // The control file of the same image can be written.
    ProcessResult ctl = run_tamarind_map(dir.path(), {"--deep", "-o", "F000", "-f", "ctl", "HIGH.BIN"});
    EXPECT_EQ(ctl.exit_status, 0) << ctl.errors;
    EXPECT_TRUE(contains(ctl.console, "\nc F000-")) << ctl.console;
}

}  // namespace
