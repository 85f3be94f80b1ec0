// Round trips through an independent assembler: a listing assembled again by
// pasmo must give back exactly the bytes of the input from the start address
// on, with and without the detail mode. The inputs are small programs
// written for this test and seeded random images.
//
// Every input is listed with its start address equal to its offset, so the
// preamble is an ORG line (or nothing, at address 0) and pasmo places the
// code where it came from; a listing that begins behind the offset carries
// only a comment with the start address and cannot be placed by an assembler.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console.h"
#include "reassembly_cases.h"
#include "test_support.h"

namespace {

// Why an input cannot come back through the listing by design, or "" when it
// must.
//
// - A table filled up: the names of the dropped targets and data addresses
//   are still used by the operands but defined nowhere.
// - A relative jump whose target lies below 0 or above FFFF: the listing
//   names it by the low 16 bits of the target, which the jump cannot reach,
//   and the assembler refuses the line as out of range. Such a jump is found
//   from its instruction line: the comment field holds the address and the
//   bytes (opcode 10, 18, 20, 28, 30 or 38, then the displacement). The
//   addresses of these inputs stay below 10000, so the four digits of the
//   comment are the whole address.
std::string why_not_reassemblable(const std::string& console, const std::string& listing) {
    if (console.find(MSG_BLOCK_TABLE_FULL) != std::string::npos) return "the block table filled";
    if (console.find(MSG_LABEL_TABLE_FULL) != std::string::npos) return "the label table filled";
    size_t pos = 0;
    while (pos < listing.size()) {
        size_t end = listing.find("\r\n", pos);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(pos, end - pos);
        pos = end + 2;
        size_t comment = line.find("\t;");
        if (comment == std::string::npos || line.find("\t<L", comment) == std::string::npos) continue;
        unsigned address = 0;
        unsigned opcode = 0;
        unsigned displacement = 0;
        if (std::sscanf(line.c_str() + comment + 2, "%4x %2x%2x", &address, &opcode, &displacement) != 3) continue;
        if (opcode != 0x10 && opcode != 0x18 && opcode != 0x20 && opcode != 0x28 && opcode != 0x30 && opcode != 0x38) {
            continue;
        }
        long target = static_cast<long>(address) + 2 + static_cast<int8_t>(displacement);
        if (target < 0 || target > 0xFFFF) return "a relative jump reaches outside 0 to FFFF: " + line;
    }
    return "";
}

struct listed {
    ProcessResult run;
    std::string listing;
};

listed list_input(const Bytes& image, const std::vector<std::string>& options) {
    TempDir dir;
    write_file(dir.file("GAME.COM"), image);
    std::vector<std::string> args = options;
    args.push_back("GAME.COM");
    listed result;
    result.run = run_tamarind(dir.path(), args);
    if (file_exists(dir.file("GAME.lst"))) result.listing = read_file(dir.file("GAME.lst"));
    return result;
}

std::string hex_around(const Bytes& bytes, size_t at) {
    std::string text;
    char buf[8];
    for (size_t i = at >= 4 ? at - 4 : 0; i < bytes.size() && i < at + 8; ++i) {
        std::snprintf(buf, sizeof buf, i == at ? "[%02X]" : " %02X", bytes[i]);
        text += buf;
    }
    return text;
}

void expect_same_bytes(const Bytes& expected, const Bytes& actual) {
    size_t n = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        if (expected[i] != actual[i]) {
            ADD_FAILURE() << "first difference at input byte " << i << "\n  input:       " << hex_around(expected, i)
                          << "\n  reassembled: " << hex_around(actual, i);
            return;
        }
    }
    EXPECT_EQ(expected.size(), actual.size()) << "same bytes as far as both go";
}

enum class outcome { COMPARED, EXCLUDED };

// Lists the image with each option set, assembles the listing and compares.
// `options` always sets the offset, and the start address with it.
outcome round_trip(const Bytes& image, const std::vector<std::string>& options) {
    listed l = list_input(image, options);
    EXPECT_EQ(l.run.exit_status, 0) << escaped(l.run.console.substr(0, 400));
    if (l.listing.empty()) {
        ADD_FAILURE() << "no listing";
        return outcome::COMPARED;
    }
    std::string why = why_not_reassemblable(l.run.console, l.listing);
    if (!why.empty()) {
        std::printf("excluded by design: %s\n", why.c_str());
        return outcome::EXCLUDED;
    }
    std::string messages;
    Bytes back = assemble_with_pasmo(l.listing, &messages);
    expect_same_bytes(image, back);
    return outcome::COMPARED;
}

const std::vector<std::vector<std::string>> MODES = {{}, {"/d"}};

// ---- Programs: tests/reassembly_cases.cpp ----

TEST(Reassembly, ProgramsComeBackWithAndWithoutDetail) {
    for (const reassembly_program& p : REASSEMBLY_PROGRAMS) {
        SCOPED_TRACE(p.name);
        Bytes image = assemble_with_pasmo(p.source);
        ASSERT_GT(image.size(), 8u);
        for (const auto& mode : MODES) {
            SCOPED_TRACE(mode.empty() ? "without /d" : "with /d");
            std::vector<std::string> options = {p.offset_option};
            options.insert(options.end(), mode.begin(), mode.end());
            // These programs stay clear of both limits; an exclusion here
            // would mean the detection misfires.
            EXPECT_EQ(round_trip(image, options), outcome::COMPARED);
        }
    }
}

// Random bytes at 100, 256 to 2048 of them: far too few for either table to
// fill, and every relative target lies between 82 and 980. The
// first byte is a NOP, so that there is code at the start address; with
// nothing decodable there the run writes no listing at all.
TEST(Reassembly, RandomImagesComeBackWithAndWithoutDetail) {
    int compared = 0;
    int tried = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        Bytes image = reassembly_random_image(seed);
        size_t size = image.size();
        for (const auto& mode : MODES) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(size) + " bytes" +
                         (mode.empty() ? "" : ", with /d"));
            std::vector<std::string> options = {"/o100"};
            options.insert(options.end(), mode.begin(), mode.end());
            ++tried;
            if (round_trip(image, options) == outcome::COMPARED) ++compared;
        }
    }
    EXPECT_EQ(compared, tried) << "images of this size cannot reach either limit";
}

// A relative jump back from address 0: the listing writes "JR LFF82" and
// defines LFF82 as 0FF82H, which a jump at 0 cannot reach. The detection
// above finds it, and the assembler does refuse the listing.
TEST(Reassembly, RelativeTargetOutsideTheAddressSpaceIsDetected) {
    listed l = list_input({0x18, 0x80}, {"/o0"});
    ASSERT_EQ(l.run.exit_status, 0);
    EXPECT_NE(l.listing.find("JR   LFF82"), std::string::npos) << escaped(l.listing);
    EXPECT_NE(why_not_reassemblable(l.run.console, l.listing), "");

    TempDir dir;
    write_file(dir.file("in.asm"), l.listing);
    ProcessResult pasmo = run_shell("cd '" + dir.path() + "' && '" TAMARIND_PASMO "' in.asm out.bin");
    EXPECT_NE(pasmo.exit_status, 0) << pasmo.console;
}

}  // namespace
