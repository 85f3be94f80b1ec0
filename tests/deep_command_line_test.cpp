// tamarind-map --deep as a user runs it: the formats of the deep map read
// back by the tools they are for (a JSON parser, z80dasm and z80asm), and
// the inputs it refuses, each with its message and exit status 2.

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// A program with code, inline text, a dispatch table and fill.
const char PROGRAM[] = R"(
        ORG 100h
main:   CALL say
        DB "Hi",0
        LD A,(9000h)
        CALL dispatch
        JP 0
say:    POP HL
more:   LD A,(HL)
        INC HL
        OR A
        JR Z,done
        OUT (1),A
        JR more
done:   JP (HL)
dispatch:
        CP 2
        RET NC
        ADD A,A
        LD E,A
        LD D,0
        LD HL,table
        ADD HL,DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        EX DE,HL
        JP (HL)
table:  DW one,two
one:    LD A,1
        RET
two:    LD A,2
        RET
        DS 12,0
)";

// Gives each test a folder of its own with PROGRAM assembled into prog.com. The steps of a test
// pass files to each other by bare name (map.json, prog.blk, labels.sym), so every command has to
// run inside this folder.
struct deep_folder {
    TempDir dir;
    Bytes image;
    deep_folder() {
        image = assemble_with_pasmo(PROGRAM);
        write_file(dir.file("prog.com"), image);
    }
    // Takes the arguments by value: the image name is appended to a copy, so a caller can pass a
    // const table entry and use it again.
    ProcessResult map(std::vector<std::string> args) {
        args.push_back("prog.com");
        return run_tamarind_map(dir.path(), args);
    }
    // Runs python3 on the JSON map with `check` (a statement over `d`);
    // its output is what the check prints.
    ProcessResult check_json(const std::string& check) {
        // EXPECT rather than ASSERT, because ASSERT_* returns without a value and cannot stand in
        // a function that returns one. After a failed map the script still runs, finds no map.json
        // to load, and its own exit status fails the caller too.
        ProcessResult json = map({"--deep", "-o", "100", "--output", "map.json"});
        EXPECT_EQ(json.exit_status, 0) << json.errors;
        // The check goes into a script file instead of onto the python3 command line, so the
        // quotes and line breaks in it need no shell escaping.
        write_file(dir.file("check.py"), "import json\nd = json.load(open('map.json'))\n" + check + "\n");
        return run_shell("cd '" + dir.path() + "' && python3 check.py 2>&1");
    }
};

TEST(DeepCommandLine, JsonMapIsValidAndItsRegionsCoverTheImage) {
    deep_folder f;
    // The loop proves that the regions neither overlap nor leave a hole: `at` is the address the
    // next region must start at, so one whose last is 258 demands a start of 259, and after the
    // final region `at` must be one past the end. The offset is 256 because -o reads 100 as
    // hexadecimal. No --platform is passed, so cpm is the tool's own choice.
    ProcessResult r = f.check_json(R"(
assert d['format_version'] == 2 and d['analysis'] == 'deep', d
assert d['offset'] == 256 and d['platform'] == 'cpm' and d['entries'] == [256]
at = d['offset']
for r in d['regions']:
    assert r['start'] == at, r
    assert 0 <= r['confidence'] <= 1 and r['evidence'] in ('trace', 'entry', 'vector', 'jump_table',
        'pointer_table', 'inline_data', 'text', 'fill', 'gap', 'user', 'none'), r
    at = r['last'] + 1
assert at == d['end'] + 1, at
kinds = [(r['kind'], r['evidence']) for r in d['regions']]
assert ('text', 'inline_data') in kinds and ('pointers', 'jump_table') in kinds and ('fill', 'fill') in kinds, kinds
calls = [x for x in d['xrefs'] if x['kind'] == 'call']
assert any(x['from'] == 256 for x in calls), calls
assert [x['to'] for x in d['xrefs']] == sorted(x['to'] for x in d['xrefs'])
names = [l['name'] for l in d['labels']]
assert len(names) == len(set(names)) and all(l['class'] in ('routine', 'code', 'data', 'text', 'table') for l in d['labels'])
print('ok')
)");
    EXPECT_EQ(r.exit_status, 0) << r.console;
    // A failed Python assert ends the script before its print, and 2>&1 puts the traceback into
    // this same string. The exact comparison therefore shows that the checks ran through to the
    // last one.
    EXPECT_EQ(r.console, "ok\n");
}

TEST(DeepCommandLine, TsvAndSymCarryTheRegionsAndLabels) {
    deep_folder f;
    ProcessResult tsv = f.map({"--deep", "-o", "100", "-f", "tsv"});
    ASSERT_EQ(tsv.exit_status, 0) << tsv.errors;
    // The address behind the evidence is that of the CALL, not of the text: CALL say takes three
    // bytes at 0100, so the inline "Hi",0 starts at 0103.
    EXPECT_NE(tsv.console.find("\ttext\tinline_data\t0100\t"), std::string::npos) << tsv.console;
    EXPECT_NE(tsv.console.find("\tpointers\tjump_table\t"), std::string::npos) << tsv.console;
    // Searching backwards from position 0 can match at the very start or nowhere, so this is a
    // prefix test: the output opens with the region at 0100, with no heading line in front.
    EXPECT_EQ(tsv.console.rfind("0100\t", 0), 0u);
    ProcessResult sym = f.map({"--deep", "-o", "100", "-f", "sym"});
    ASSERT_EQ(sym.exit_status, 0) << sym.errors;
    // The entry is a routine.
    EXPECT_NE(sym.console.find("R0100:\tEQU\t00100H\t; routine\n"), std::string::npos) << sym.console;
    // The sym lines assemble.
    write_file(f.dir.file("uses.asm"), "        ORG 0\n        INCLUDE \"labels.sym\"\n        DW R0100\n");
    // The saved standard output becomes the include file. It must carry this name and lie beside
    // uses.asm, whose DW R0100 assembles only if the symbol is defined there.
    write_file(f.dir.file("labels.sym"), sym.console);
    ProcessResult pasmo = run_shell("cd '" + f.dir.path() + "' && '" TAMARIND_PASMO "' uses.asm uses.bin 2>&1");
    EXPECT_EQ(pasmo.exit_status, 0) << pasmo.console;
}

TEST(DeepCommandLine, Z80dasmWritesTheTablesAsPointersAndTheListingReassembles) {
    deep_folder f;
    // One run writes both files, so the block boundaries and the symbols given to z80dasm come
    // from the same analysis.
    ProcessResult r = f.map({"--deep", "-o", "100", "-f", "z80dasm", "--output", "prog.blk", "--symbols", "prog.sym"});
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    std::string blocks = read_file(f.dir.file("prog.blk"));
    EXPECT_NE(blocks.find(" type pointers\n"), std::string::npos) << blocks;
    std::string in = "cd '" + f.dir.path() + "' && ";
    // The origin 0x100 must equal the -o 100 of the map. With another origin, the addresses in
    // prog.blk and prog.sym would not meet the bytes they describe.
    ProcessResult dasm = run_shell(in + "'" TAMARIND_Z80DASM "' -l -a -t -g 0x100 -b prog.blk -S prog.sym -o prog.asm prog.com 2>&1");
    ASSERT_EQ(dasm.exit_status, 0) << dasm.console;
    std::string listing = read_file(f.dir.file("prog.asm"));
    // The table's words are the two handlers' labels.
    EXPECT_NE(listing.find("defw L"), std::string::npos) << listing;
    ProcessResult assembled = run_shell(in + "'" TAMARIND_Z80ASM "' -o prog.out prog.asm 2>&1");
    ASSERT_EQ(assembled.exit_status, 0) << assembled.console;
    // The round trip must give back the image byte for byte. A block of the wrong extent or a
    // label with the wrong value would change the reassembled bytes or stop the assembler earlier.
    EXPECT_EQ(read_file(f.dir.file("prog.out")), read_file(f.dir.file("prog.com")));
}

struct refusal {
    const char* name;
    std::vector<std::string> args;  // the image (prog.com) goes last
    const char* message;            // a part of standard error
};

TEST(DeepCommandLine, BadInputGetsAMessageAndStatusTwo) {
    // FF lies one below the load address 100, so it tests the lower bound exactly. The first
    // message is cut off after "(100 to " so that the case does not depend on the length of the
    // assembled program.
    const refusal cases[] = {
        {"entry above the image", {"--deep", "-o", "100", "--entry", "8000"}, "the entry 8000 lies outside the image (100 to "},
        {"entry below the image", {"--deep", "-o", "100", "--entry", "FF"}, "the entry FF lies outside the image"},
        {"entry that is no address", {"--deep", "--entry", "main"}, "the entry 'main' is not a hexadecimal address"},
        {"start behind the image", {"--deep", "-o", "100", "-s", "4000"}, "the start address 4000 lies outside the image"},
        {"unknown platform", {"--deep", "--platform", "zx"}, "unknown platform 'zx' (auto, none, cpm, msx or rom)"},
        {"entry without --deep", {"--entry", "100"}, "--entry and --platform go with --deep"},
        {"platform without --deep", {"--platform", "cpm"}, "--entry and --platform go with --deep"},
        {"deep with detail", {"--deep", "-d"}, "--detail and --check do not go with it"},
    };
    // One folder serves all cases: the image is valid, which leaves the arguments as the reason
    // for a refusal.
    deep_folder f;
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessResult r = f.map(c.args);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        // A refused run prints no part of a map, so a caller that redirects standard output gets
        // an empty file, not a truncated one.
        EXPECT_EQ(r.console, "");
    }
}

// Calls run_tamarind_map directly, since deep_folder::map would append prog.com behind the image
// that each step names.
TEST(DeepCommandLine, ImagesTheReaderCannotTake) {
    TempDir dir;
    write_file(dir.file("empty.bin"), Bytes{});
    ProcessResult empty = run_tamarind_map(dir.path(), {"--deep", "empty.bin"});
    EXPECT_EQ(empty.exit_status, 2);
    EXPECT_NE(empty.errors.find("empty.bin: the image is empty"), std::string::npos) << empty.errors;
    // "." is the test folder itself: it exists, so this takes a different path from the missing
    // file below and gets a different message.
    ProcessResult folder = run_tamarind_map(dir.path(), {"--deep", "."});
    EXPECT_EQ(folder.exit_status, 2);
    EXPECT_NE(folder.errors.find("the image is not a regular file"), std::string::npos) << folder.errors;
    ProcessResult missing = run_tamarind_map(dir.path(), {"--deep", "none.bin"});
    EXPECT_EQ(missing.exit_status, 2);
    EXPECT_NE(missing.errors.find("cannot open the image 'none.bin'"), std::string::npos) << missing.errors;
    // Behind the highest address the map holds (FFFFF), nothing is left.
    write_file(dir.file("one.bin"), Bytes{0xC9, 0xC9});
    // The image has two bytes: the first sits at FFFFF, the second would need 100000 and is left
    // out. This is no refusal, hence status 0.
    ProcessResult top = run_tamarind_map(dir.path(), {"--deep", "-o", "FFFFF", "-f", "tsv", "one.bin"});
    EXPECT_EQ(top.exit_status, 0) << top.errors;
    // The first newline is also the last character, so no second row follows the one for FFFFF.
    EXPECT_EQ(top.console.find('\n'), top.console.size() - 1) << top.console;
}

}  // namespace
