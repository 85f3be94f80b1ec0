// The reassembly check (src/map/listing_check*): its verdict is that of an
// assembler, both ways. On every round trip of the reassembly test, and on
// the inputs that no assembler can take back (a table that fills up, a
// relative jump that wraps), it says "agree" exactly when pasmo's bytes are
// the image's; an edited listing is reported at the edited line; a listing
// it cannot read is a usage error, never a difference.

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "decode.h"
#include "listing_check.h"
#include "listing_check_runner.h"
#include "reassembly_cases.h"
#include "test_support.h"

namespace {

// Checks a listing text against an image, both written to a fresh folder.
check_result check_text(const std::string& listing, const Bytes& image, int32_t offset, int32_t start,
                        int32_t end = 0x7FFFFFFF, const char* assembler = nullptr) {
    TempDir dir;
    write_file(dir.file("GAME.lst"), listing);
    write_file(dir.file("GAME.COM"), image);
    return check_files(dir.file("GAME.lst"), dir.file("GAME.COM"), offset, start, end, assembler);
}

std::string list_with_tamarind(const Bytes& image, const std::vector<std::string>& options, std::string* console) {
    TempDir dir;
    write_file(dir.file("GAME.COM"), image);
    std::vector<std::string> args = options;
    args.push_back("GAME.COM");
    ProcessResult run = run_tamarind(dir.path(), args);
    EXPECT_EQ(run.exit_status, 0) << escaped(run.console.substr(0, 400));
    if (console != nullptr) *console = run.console;
    return file_exists(dir.file("GAME.lst")) ? read_file(dir.file("GAME.lst")) : "";
}

// pasmo's verdict: it takes the listing and gives back exactly the image.
bool pasmo_gives_back(const std::string& listing, const Bytes& image) {
    TempDir dir;
    write_file(dir.file("in.asm"), listing);
    ProcessResult r = run_shell("cd '" + dir.path() + "' && '" TAMARIND_PASMO "' in.asm out.bin 2>&1");
    if (r.exit_status != 0) return false;
    std::string bin = read_file(dir.file("out.bin"));
    return Bytes(bin.begin(), bin.end()) == image;
}

// Replaces the one occurrence of `from` in `text`.
std::string edited(const std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " occurs twice";
    std::string result = text;
    if (at != std::string::npos) result.replace(at, from.size(), to);
    return result;
}

Bytes golden_bin(const char* name) {
    std::string bin = read_file(std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/" + name + ".bin");
    return Bytes(bin.begin(), bin.end());
}
std::string golden_lst(const char* name) {
    return read_file(std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/" + name + ".lst");
}

// 3100 calls to distinct addresses beyond the image, then a RET: more
// targets than the block table's 3000 rows.
Bytes block_table_filler() {
    Bytes image;
    for (int i = 0; i < 3100; ++i) {
        int target = 0x8000 + 2 * i;
        image.insert(image.end(), {0xCD, static_cast<uint8_t>(target & 0xFF), static_cast<uint8_t>(target >> 8)});
    }
    image.push_back(0xC9);
    return image;
}

// 1600 loads from distinct data addresses, then a RET: more than the label
// table's 1500 rows.
Bytes label_table_filler() {
    Bytes image;
    for (int i = 0; i < 1600; ++i) {
        int address = 0x9000 + i;
        image.insert(image.end(), {0x2A, static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8)});
    }
    image.push_back(0xC9);
    return image;
}

struct round_trip_case {
    std::string name;
    Bytes image;
    std::vector<std::string> options;  // always with the offset, the start address equal to it
    int32_t offset;
    const char* cause;  // what the check must name when pasmo cannot take the listing back, or nullptr
};

std::vector<round_trip_case> round_trip_cases() {
    std::vector<round_trip_case> cases;
    for (const reassembly_program& p : REASSEMBLY_PROGRAMS) {
        Bytes image = assemble_with_pasmo(p.source);
        auto offset = static_cast<int32_t>(std::strtol(p.offset_option + 2, nullptr, 16));
        cases.push_back({p.name, image, {p.offset_option}, offset, nullptr});
        cases.push_back({std::string(p.name) + ", /d", image, {p.offset_option, "/d"}, offset, nullptr});
    }
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        Bytes image = reassembly_random_image(seed);
        cases.push_back({"random " + std::to_string(seed), image, {"/o100"}, 0x100, nullptr});
        cases.push_back({"random " + std::to_string(seed) + ", /d", image, {"/o100", "/d"}, 0x100, nullptr});
    }
    cases.push_back({"golden game", golden_bin("game"), {"/o100"}, 0x100, nullptr});
    cases.push_back({"golden jumptab", golden_bin("jumptab"), {"/d", "/o100"}, 0x100, nullptr});
    cases.push_back({"JR back from 0000H", {0x18, 0x80}, {"/o0"}, 0, "only by wrapping past 0000H"});
    cases.push_back({"JR up from FFFEH", {0x18, 0x10}, {"/oFFFE"}, 0xFFFE, "only by wrapping past 0FFFFH"});
    cases.push_back({"code across FFFFH", golden_bin("game"), {"/oFFF8"}, 0xFFF8, "the line at 0FFFEH runs on past 0FFFFH"});
    cases.push_back({"block table filled", block_table_filler(), {"/o0"}, 0, "the block table filled up"});
    cases.push_back({"label table filled", label_table_filler(), {"/o0"}, 0, "the label table filled up"});
    return cases;
}

TEST(ListingCheck, VerdictIsPasmosOnEveryRoundTrip) {
    int agreed = 0;
    int refused = 0;
    for (const round_trip_case& c : round_trip_cases()) {
        SCOPED_TRACE(c.name);
        std::string listing = list_with_tamarind(c.image, c.options, nullptr);
        ASSERT_FALSE(listing.empty());
        bool pasmo = pasmo_gives_back(listing, c.image);
        check_result check = check_text(listing, c.image, c.offset, c.offset);
        EXPECT_EQ(check.status, pasmo ? 0 : 1) << check.out << check.err;
        EXPECT_EQ(check.err, "");
        if (c.cause != nullptr) {
            EXPECT_FALSE(pasmo) << "the case must be one that pasmo refuses";
            EXPECT_NE(check.out.find(c.cause), std::string::npos) << check.out;
        } else {
            EXPECT_TRUE(pasmo) << "the reassembly test says pasmo takes this one back";
            EXPECT_NE(check.out.find("the listing encodes to the image: " + std::to_string(c.image.size()) + " bytes"),
                      std::string::npos)
                << check.out;
        }
        (pasmo ? agreed : refused) += 1;
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(agreed, 4 * 2 + 16 * 2 + 2);
}

// Every row of the opcode table, written as the listing writes it, encodes
// to the bytes pasmo makes of the same line: the check's encoder and an
// independent assembler agree on all 696 encodings, operands in both byte
// forms and both signs of a displacement included.
TEST(ListingCheck, EveryOpcodeRowEncodesAsPasmoAssemblesIt) {
    std::string listing = "\tORG  0100H\r\n";
    int32_t address = 0x100;
    for (int row = 0; row < OPCODE_COUNT; ++row) {
        const opcode_entry& entry = opcode_table[row];
        char label[8];
        std::snprintf(label, sizeof label, "L%04X", static_cast<unsigned>(address));
        std::string text;
        int star = 0;
        for (const char* p = entry.pattern; *p != '\0'; ++p) {
            if (*p != '*') {
                text += *p;
                continue;
            }
            bool odd = row % 2 == 1;
            switch (entry.kind) {
                case OPK_BYTE:
                case OPK_PORT:
                    text += odd ? "0C3H" : "41H";
                    break;
                case OPK_INDEX:
                    text += odd ? "- 80H" : "+ 05H";
                    break;
                case OPK_INDEX_BYTE:
                    text += star == 0 ? (odd ? "- 05H" : "+ 7FH") : (odd ? "0FEH" : "3EH");
                    break;
                case OPK_REL:
                case OPK_JUMP:
                    text += label;
                    break;
                default:
                    text += "M1234";
                    break;
            }
            ++star;
        }
        listing += std::string(entry.kind == OPK_REL || entry.kind == OPK_JUMP ? std::string(label) + ":" : "") + "\t" +
                   text + "\t\t;\r\n";
        address += entry.length;
    }
    listing += "M1234\tEQU  1234H\t\t\t;\r\n\r\n\tEND\r\n";
    Bytes image = assemble_with_pasmo(listing);
    ASSERT_EQ(image.size(), static_cast<size_t>(address - 0x100));
    check_result check = check_text(listing, image, 0x100, 0x100);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

// One edit of a listing that reassembles is reported at the edited line,
// with the address and the bytes of both sides.
TEST(ListingCheck, AnEditIsReportedAtItsLine) {
    const std::string listing = golden_lst("game");
    const Bytes image = golden_bin("game");
    struct edit {
        const char* what;
        const char* from;
        const char* to;
        std::vector<std::string> reported;
    };
    const edit EDITS[] = {
        {"an operand", "LD   A,41H", "LD   A,42H",
         {"GAME.lst:9: first difference at 0101H: the listing gives 3E 42, the image holds 3E 41"}},
        {"a DB byte", "DB   48H,49H", "DB   48H,4AH",
         {"GAME.lst:13: first difference at 0107H: the listing gives 48 4A, the image holds 48 49"}},
        {"an instruction", "\tRET          \t\t\t;0105 C9", "\tNOP          \t\t\t;0105 C9",
         {"GAME.lst:11: first difference at 0105H: the listing gives 00, the image holds C9"}},
        // L0108 moved from the LD at 108 to the RET at 10B: the CALL that
        // names it differs, and the note names the line it stands on.
        {"a label moved", "L0108:\tLD   HL,M0106    \t\t;0108 210601\t<M0106>\r\n\tRET",
         "\tLD   HL,M0106    \t\t;0108 210601\t<M0106>\r\nL0108:\tRET",
         {"GAME.lst:10: first difference at 0103H: the listing gives CD 0B 01, the image holds CD 08 01",
          "GAME.lst:16: L0108, which the line names, stands at 010BH"}},
        {"an EQU value", "M0106:\tDB", "\tDB", {"GAME.lst:15: first difference at 0109H"}},
    };
    for (const edit& e : EDITS) {
        SCOPED_TRACE(e.what);
        std::string changed = edited(listing, e.from, e.to);
        if (std::string(e.what) == "an EQU value") {
            changed = edited(changed, "\r\n\r\n\tEND", "\r\nM0106\tEQU  0107H\t\t\t;\r\n\r\n\tEND");
        }
        check_result check = check_text(changed, image, 0x100, 0x100);
        EXPECT_EQ(check.status, 1) << check.out;
        EXPECT_EQ(check.status, pasmo_gives_back(changed, image) ? 0 : 1);
        for (const std::string& text : e.reported) {
            EXPECT_NE(check.out.find(text), std::string::npos) << check.out;
        }
    }
    // The bytes of the comment field are never read: changed, they change nothing.
    std::string comment_changed = edited(listing, ";0100 3E41\t<41H>", ";0100 3E42\t<42H>");
    EXPECT_EQ(check_text(comment_changed, image, 0x100, 0x100).status, 0);
}

// The golden listings, each checked with the addresses of the run that wrote
// it: behind the offset (the start line places it) and cut at an end address.
TEST(ListingCheck, GoldenListingsAgreeWithTheirImages) {
    struct golden {
        const char* name;
        int32_t offset, start, end;
        const char* verdict;
    };
    const golden CASES[] = {
        {"game", 0x100, 0x100, 0x7FFFFFFF, "12 bytes from 0100H on agree"},
        {"jumptab", 0x100, 0x100, 0x7FFFFFFF, "65 bytes from 0100H on agree"},
        {"start_behind_offset", 0x100, 0x108, 0x7FFFFFFF, "from 0108H on agree"},
        {"end_address_cut", 0x100, 0x100, 0x109, "from 0100H on agree"},
    };
    for (const golden& g : CASES) {
        SCOPED_TRACE(g.name);
        std::string dir = std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/";
        check_result check = check_files(dir + g.name + ".lst", dir + g.name + ".bin", g.offset, g.start, g.end);
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_NE(check.out.find(g.verdict), std::string::npos) << check.out;
    }
    // Without the end address the cut listing falls short of the image.
    std::string dir = std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/";
    check_result uncut = check_files(dir + "end_address_cut.lst", dir + "end_address_cut.bin", 0x100, 0x100);
    EXPECT_EQ(uncut.status, 1);
    EXPECT_NE(uncut.out.find("the listing ends at"), std::string::npos) << uncut.out;
}

// A line that the check cannot read, in tamarind's form or in any form the
// assemblers read, stops the check with the line and what was expected
// there: exit status 2, nothing on the verdict stream. (The edits that the
// assemblers do read are judged in asm_listing_check_test.cpp.)
TEST(ListingCheck, ALineItCannotParseIsNamedAndIsNoDifference) {
    const std::string listing = golden_lst("game");
    const Bytes image = golden_bin("game");
    struct bad {
        const char* from;
        const char* to;
        const char* reported;
    };
    const bad CASES[] = {
        {"LD   A,41H", "LD   A,C3H", "GAME.lst:9: expected a name that the listing defines, not 'C3H'"},
        {"LD   A,41H", "FOO  A,41H", "GAME.lst:9: expected an instruction of the opcode table"},
        {"LD   A,41H", "LD   A,41G", "GAME.lst:9: expected an operand such as 41H, 65, 'A', a name or $+2"},
        {"CALL L0108", "CALL L0108+", "GAME.lst:10: expected an operand such as 41H"},
        {"DB   48H,49H", "DB   48H 49H", "GAME.lst:13: expected a byte such as 41H, 65 or 'A'"},
        {"DB   48H,49H", "DB   48H,", "GAME.lst:13: expected an item between the commas"},
        {"M0106:\tDB", "M0106 x\tDB", "GAME.lst:13: expected an instruction of the opcode table"},
        {"\tORG  0100H", "\tORG  L0108", "GAME.lst:7: expected an address that the lines above define behind ORG"},
        {"\tRET          \t\t\t;0105", "\tRET          x\t\t;0105", "GAME.lst:11: expected an instruction"},
        {"\tRET          \t\t\t;0105", "\tRET\tx;0105", "GAME.lst:11: expected an instruction of the opcode table"},
        {"\tRET          \t\t\t;0105", "-RET          \t\t\t;0105", "GAME.lst:11: expected a label, or a blank"},
    };
    for (const bad& b : CASES) {
        SCOPED_TRACE(b.to);
        check_result check = check_text(edited(listing, b.from, b.to), image, 0x100, 0x100);
        EXPECT_EQ(check.status, 2);
        EXPECT_EQ(check.out, "");
        EXPECT_NE(check.err.find(b.reported), std::string::npos) << check.err;
    }
    // "LD (IX+ 80H)": no displacement reaches that far.
    check_result far = check_text("\tLD   A,(IX+ 80H)\r\n", {0xDD, 0x7E, 0x80}, 0, 0);
    EXPECT_EQ(far.status, 2);
    EXPECT_NE(far.err.find("GAME.lst:1: expected a displacement from -128 to +127"), std::string::npos) << far.err;
}

TEST(ListingCheck, FilesAndAddressesItCannotUseAreUsageErrors) {
    const std::string listing = golden_lst("game");
    const Bytes image = golden_bin("game");
    TempDir dir;
    write_file(dir.file("GAME.lst"), listing);
    write_file(dir.file("GAME.COM"), image);
    write_file(dir.file("EMPTY.COM"), Bytes{});
    struct usage {
        const char* what;
        std::string listing_path, image_path;
        int32_t offset, start, end;
        const char* assembler;
        const char* reported;
    };
    const usage CASES[] = {
        {"no listing", dir.file("NONE.lst"), dir.file("GAME.COM"), 0x100, 0x100, 0x7FFFFFFF, nullptr,
         "cannot read the listing"},
        {"no image", dir.file("GAME.lst"), dir.file("NONE.COM"), 0x100, 0x100, 0x7FFFFFFF, nullptr,
         "cannot read the image"},
        {"empty image", dir.file("GAME.lst"), dir.file("EMPTY.COM"), 0x100, 0x100, 0x7FFFFFFF, nullptr, "is empty"},
        {"start behind the image", dir.file("GAME.lst"), dir.file("GAME.COM"), 0x100, 0x10C, 0x7FFFFFFF, nullptr,
         "lies behind the image"},
        {"another start", dir.file("GAME.lst"), dir.file("GAME.COM"), 0x100, 0x102, 0x7FFFFFFF, nullptr,
         "GAME.lst:7: the listing begins at 0100H, not at the start address 0102H"},
        {"another offset", dir.file("GAME.lst"), dir.file("GAME.COM"), 0, 0, 0x7FFFFFFF, nullptr,
         "the listing begins at 0100H, not at the start address 0000H"},
        {"offset above start", dir.file("GAME.lst"), dir.file("GAME.COM"), 0x101, 0x100, 0x7FFFFFFF, nullptr,
         "the offset must not lie above"},
        {"end at start", dir.file("GAME.lst"), dir.file("GAME.COM"), 0x100, 0x100, 0x100, nullptr, "nor the end"},
        {"unknown assembler", dir.file("GAME.lst"), dir.file("GAME.COM"), 0x100, 0x100, 0x7FFFFFFF, "as80",
         "unknown assembler 'as80'"},
    };
    for (const usage& u : CASES) {
        SCOPED_TRACE(u.what);
        check_result check = check_files(u.listing_path, u.image_path, u.offset, u.start, u.end, u.assembler);
        EXPECT_EQ(check.status, 2);
        EXPECT_EQ(check.out, "");
        EXPECT_NE(check.err.find(u.reported), std::string::npos) << check.err;
    }
}

// --assembler: each assembler's bytes are compared too; pasmo refuses the
// wrapping jump that z80asm takes, and a missing assembler leaves the
// verdict of the check alone. The listing and the image stay as they were,
// and nothing is left beside them.
TEST(ListingCheck, AssemblersAreRunOnACopyAndCompared) {
    TempDir dir;
    const std::string game = golden_lst("game");
    write_file(dir.file("GAME.lst"), game);
    write_file(dir.file("GAME.COM"), golden_bin("game"));
    for (const char* assembler : {"pasmo", "z80asm"}) {
        SCOPED_TRACE(assembler);
        check_result check = check_files(dir.file("GAME.lst"), dir.file("GAME.COM"), 0x100, 0x100, 0x7FFFFFFF, assembler);
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_NE(check.out.find(std::string(assembler) + ": 12 bytes from 0100H on agree"), std::string::npos)
            << check.out;
    }
    // Behind the offset: the copy gets the ORG line that the start line stands for.
    std::string golden = std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/";
    for (const char* assembler : {"pasmo", "z80asm"}) {
        SCOPED_TRACE(assembler);
        check_result behind = check_files(golden + "start_behind_offset.lst", golden + "start_behind_offset.bin",
                                          0x100, 0x108, 0x7FFFFFFF, assembler);
        EXPECT_EQ(behind.status, 0) << behind.out << behind.err;
        EXPECT_NE(behind.out.find(std::string(assembler) + ": 14 bytes from 0108H on agree"), std::string::npos)
            << behind.out;
    }

    std::string wrap = list_with_tamarind({0x18, 0x80}, {"/o0"}, nullptr);
    check_result pasmo = check_text(wrap, {0x18, 0x80}, 0, 0, 0x7FFFFFFF, "pasmo");
    EXPECT_EQ(pasmo.status, 1);
    // Its message names the listing's own line and file, not the copy's.
    EXPECT_NE(pasmo.out.find("pasmo refuses the listing: ERROR on line 8 of file /"), std::string::npos) << pasmo.out;
    EXPECT_NE(pasmo.out.find("/GAME.lst ERROR: Relative jump out of range"), std::string::npos) << pasmo.out;
    check_result z80asm = check_text(wrap, {0x18, 0x80}, 0, 0, 0x7FFFFFFF, "z80asm");
    EXPECT_EQ(z80asm.status, 1) << "the check's own verdict stands";
    EXPECT_NE(z80asm.out.find("z80asm: 2 bytes from 0000H on agree"), std::string::npos) << z80asm.out;

    const char* path = std::getenv("PATH");
    std::string saved = path != nullptr ? path : "";
    ::setenv("PATH", dir.path().c_str(), 1);
    check_result missing = check_files(dir.file("GAME.lst"), dir.file("GAME.COM"), 0x100, 0x100, 0x7FFFFFFF, "pasmo");
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("pasmo is not installed"), std::string::npos) << missing.err;

    EXPECT_EQ(read_file(dir.file("GAME.lst")), game);
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.path().c_str())) {
        while (dirent* entry = ::readdir(d)) names.emplace_back(entry->d_name);
        ::closedir(d);
    }
    EXPECT_EQ(names.size(), 4u) << "only ., .., GAME.lst and GAME.COM";
}

}  // namespace

namespace {

// One byte of a listing that reassembles, changed at random, 300 times
// over: whatever the check can parse, it judges as pasmo does; what
// it cannot parse is status 2 with nothing on the verdict stream.
TEST(ListingCheck, ARandomByteChangedIsJudgedAsPasmoJudgesIt) {
    const Bytes image = assemble_with_pasmo(REASSEMBLY_PROGRAMS[1].source);
    const std::string listing = list_with_tamarind(image, {REASSEMBLY_PROGRAMS[1].offset_option}, nullptr);
    ASSERT_FALSE(listing.empty());
    const char REPLACEMENTS[] = "0123456789ABCDEFHLMX,;:() \t+-";
    std::mt19937 random(18);
    int parsed = 0;
    int differing = 0;
    for (int round = 0; round < 300; ++round) {
        std::string changed = listing;
        size_t at = random() % changed.size();
        changed[at] = REPLACEMENTS[random() % (sizeof REPLACEMENTS - 1)];
        if (changed == listing) continue;
        check_result check = check_text(changed, image, 0x100, 0x100);
        SCOPED_TRACE("byte " + std::to_string(at) + " of the listing: " + escaped(changed.substr(at > 20 ? at - 20 : 0, 40)));
        ASSERT_TRUE(check.status >= 0 && check.status <= 2) << check.status;
        if (check.status == 2) {
            EXPECT_EQ(check.out, "");
            EXPECT_NE(check.err, "");
            continue;
        }
        ++parsed;
        bool pasmo = pasmo_gives_back(changed, image);
        EXPECT_EQ(check.status, pasmo ? 0 : 1) << check.out;
        if (check.status == 1) ++differing;
    }
    // Most changes hit the comment fields or break a line; enough must land
    // in operands and labels for the comparison to mean something.
    EXPECT_GT(parsed, 100);
    EXPECT_GT(differing, 8);
    std::printf("%d of 300 changed listings parsed, %d of them differ\n", parsed, differing);
}

}  // namespace
