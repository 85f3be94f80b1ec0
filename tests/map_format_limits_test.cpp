// The map's formats at the edges of the address space: sym names that stay
// apart across 64 KiB banks (the listing names 01234 and 11234 alike), and a map that ends at FFFFF, the last address
// the options can name, whatever the image holds behind it.

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "map_support.h"
#include "test_support.h"

namespace {

// 128 KiB at 0, traced from 11234: there LD HL,1234H and JP 1234H name the
// first bank's 1234, the listing's L1234 and M1234, while the start itself
// is a second L1234, in the second bank.
Bytes two_bank_image() {
    Bytes image(0x20000, 0x00);
    const Bytes code = {0x21, 0x34, 0x12, 0xC3, 0x34, 0x12};
    std::copy(code.begin(), code.end(), image.begin() + 0x11234);
    return image;
}

TEST(MapFormatLimits, SymNamesStayApartAcrossBanks) {
    TempDir dir;
    write_file(dir.file("banks.bin"), two_bank_image());
    ProcessResult sym = run_tamarind_map(dir.path(), {"-f", "sym", "--output", "banks.sym", "-s", "11234", "banks.bin"});
    ASSERT_EQ(sym.exit_status, 0) << sym.errors;
    EXPECT_EQ(read_file(dir.file("banks.sym")),
              "L1234:\tEQU\t01234H\n"
              "M1234:\tEQU\t01234H\n"
              "L11234:\tEQU\t01234H\n");

    // Both assemblers take all three names from one file.
    write_file(dir.file("uses.asm"), std::string("\tORG 0\n\tINCLUDE \"banks.sym\"\n\tDW L1234, M1234, L11234\n"));
    const Bytes expected = {0x34, 0x12, 0x34, 0x12, 0x34, 0x12};
    std::string in = "cd '" + dir.path() + "' && ";
    for (const std::string& assemble : {std::string("'" TAMARIND_PASMO "' uses.asm out.bin 2>&1"),
                                        std::string("'" TAMARIND_Z80ASM "' -o out.bin uses.asm 2>&1")}) {
        SCOPED_TRACE(assemble);
        ProcessResult r = run_shell(in + "rm -f out.bin && " + assemble);
        ASSERT_EQ(r.exit_status, 0) << r.console;
        std::string out = read_file(dir.file("out.bin"));
        EXPECT_EQ(Bytes(out.begin(), out.end()), expected);
    }
}

// Every address a map states, as numbers: the regions' bounds and the
// labels' addresses.
std::vector<int64_t> addresses_of(const read_map& map) {
    std::vector<int64_t> out;
    for (const map_span& r : map.regions) out.insert(out.end(), {r.start, r.last});
    for (const json_value& label : map.json["labels"].items) out.push_back(label["address"].number);
    return out;
}

// An image at a high offset runs past FFFFF when it has more bytes than are
// left. The map is cut there: it still covers every address up to FFFFF and
// states none above it, in JSON, TSV and sym alike.
TEST(MapFormatLimits, TheMapEndsAtFFFFF) {
    struct high_case {
        const char* name;
        const char* offset;
        Bytes image;
    };
    Bytes nops_then_data(64, 0x00);
    nops_then_data[8] = 0xC9;  // RET: data behind it, to the image's end
    Bytes all_nops(300, 0x00);  // code runs to the end of the image
    const std::vector<high_case> cases = {
        {"16 bytes that end at FFFFF", "FFFF0", Bytes(16, 0x00)},
        {"data past FFFFF", "FFFF0", nops_then_data},
        {"code past FFFFF", "FFF00", all_nops},
        {"code past FFFFF from its last address", "FFFFF", Bytes{0x00, 0x00, 0x00}},
    };
    for (const high_case& c : cases) {
        for (bool detail : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (detail ? ", with detail mode" : ", plain"));
            TempDir dir;
            write_file(dir.file("high.bin"), c.image);
            std::vector<std::string> args = {"-o", c.offset, "high.bin"};
            if (detail) args.insert(args.begin(), "-d");
            ProcessResult json = run_tamarind_map(dir.path(), args);
            ASSERT_EQ(json.exit_status, 0) << json.errors;
            read_map map;
            ASSERT_TRUE(read_json_map(json.console, map));
            ASSERT_FALSE(map.regions.empty());
            for (int64_t address : addresses_of(map)) EXPECT_LE(address, 0xFFFFF);
            EXPECT_EQ(map.regions.back().last, 0xFFFFF);
            for (size_t i = 1; i < map.regions.size(); ++i) {
                EXPECT_EQ(map.regions[i].start, map.regions[i - 1].last + 1) << "a gap in the map";
            }

            args.insert(args.begin(), {"-f", "tsv"});
            ProcessResult tsv = run_tamarind_map(dir.path(), args);
            ASSERT_EQ(tsv.exit_status, 0) << tsv.errors;
            EXPECT_EQ(tsv.console.substr(tsv.console.rfind('\n', tsv.console.size() - 2) + 1).substr(5, 6), "\tFFFFF")
                << tsv.console;
            EXPECT_EQ(tsv.console.find("100000"), std::string::npos) << tsv.console;

            args[1] = "sym";
            ProcessResult sym = run_tamarind_map(dir.path(), args);
            ASSERT_EQ(sym.exit_status, 0) << sym.errors;
            // Above FFFF a sym name holds the whole address: a letter and
            // its five digits; the EQU gives the address's low 16 bits. The
            // start has its label (the offset: its last four digits are its
            // low 16 bits).
            const std::string start_line = std::string("L") + c.offset + ":\tEQU\t0" + (c.offset + 1) + "H\n";
            EXPECT_NE(sym.console.find(start_line), std::string::npos) << "no line " << escaped(start_line) << " in:\n"
                                                                       << sym.console;
            for (size_t line = 0; line < sym.console.size();) {
                const size_t end = sym.console.find('\n', line);
                ASSERT_NE(end, std::string::npos) << "the last line has no line end:\n" << sym.console;
                const std::string text = sym.console.substr(line, end - line);
                line = end + 1;
                SCOPED_TRACE(text);
                const size_t colon = text.find(':');
                ASSERT_EQ(colon, 6u);
                EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text[0])));
                const long long address = std::stoll(text.substr(1, colon - 1), nullptr, 16);
                EXPECT_LE(address, 0xFFFFF);
                char low[8];
                std::snprintf(low, sizeof low, "%04llX", address & 0xFFFF);
                EXPECT_EQ(text.substr(colon), std::string(":\tEQU\t0") + low + "H");
            }
        }
    }
}

}  // namespace
