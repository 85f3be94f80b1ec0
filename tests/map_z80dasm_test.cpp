// Another tool takes the map: z80dasm, given the block file and the symbol
// file of tamarind-map, writes a listing whose code and data split is
// tamarind's (every address of a code region on an instruction line, every
// address of a data region on a defb line), and that listing assembles with
// z80asm to the image. Plain and in detail mode, on the sample, the golden
// programs, generated programs and random images.

#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "map_support.h"
#include "test_support.h"

namespace {

struct image_case {
    std::string name;
    Bytes image;
    int origin;  // the offset and start address
};

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The map's regions with neighbours of one kind joined: z80dasm's lines
// show kinds, not blocks.
std::vector<map_span> joined(const std::vector<map_span>& regions) {
    std::vector<map_span> out;
    for (map_span r : regions) {
        r.found_by.clear();
        if (!out.empty() && out.back().kind == r.kind && out.back().last + 1 == r.start) out.back().last = r.last;
        else out.push_back(r);
    }
    return out;
}

// z80dasm -a -t ends each line of code or data with ";AAAA<TAB>" and the
// bytes of the line in hex, each followed by a blank.
std::vector<map_span> z80dasm_split(const std::string& listing) {
    std::vector<map_span> out;
    size_t pos = 0;
    while (pos < listing.size()) {
        size_t end = listing.find('\n', pos);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(pos, end - pos);
        pos = end + 1;
        size_t comment = line.find(';');
        unsigned address = 0;
        if (line.empty() || line[0] != '\t' || comment == std::string::npos ||
            std::sscanf(line.c_str() + comment, ";%4x\t", &address) != 1) {
            continue;
        }
        size_t at = line.find('\t', comment) + 1;
        int64_t bytes = 0;
        while (at + 2 < line.size() && std::isxdigit(static_cast<unsigned char>(line[at])) &&
               std::isxdigit(static_cast<unsigned char>(line[at + 1])) && line[at + 2] == ' ') {
            ++bytes;
            at += 3;
        }
        std::string kind = line.compare(1, 5, "defb ") == 0 ? "data" : "code";
        int64_t first = address;
        if (!out.empty() && out.back().kind == kind && out.back().last + 1 == first) {
            out.back().last = first + bytes - 1;
        } else {
            out.push_back({first, first + bytes - 1, kind, ""});
        }
    }
    return out;
}

void expect_z80dasm_takes_the_map(const image_case& c) {
    char origin[16];
    std::snprintf(origin, sizeof origin, "%X", static_cast<unsigned>(c.origin));
    for (bool detail : {false, true}) {
        SCOPED_TRACE(c.name + (detail ? ", with detail mode" : ", plain"));
        TempDir dir;
        write_file(dir.file("image.bin"), c.image);
        std::vector<std::string> args = {"-o", origin, "-f", "z80dasm", "--output", "image.blk",
                                         "--symbols", "image.sym", "image.bin"};
        if (detail) args.insert(args.begin(), "-d");
        ProcessResult mapped = run_tamarind_map(dir.path(), args);
        ASSERT_EQ(mapped.exit_status, 0) << mapped.errors;
        args.erase(args.end() - 7, args.end() - 1);  // the same run as JSON
        read_map map;
        ASSERT_TRUE(read_json_map(run_tamarind_map(dir.path(), args).console, map));

        std::string in = "cd '" + dir.path() + "' && ";
        ProcessResult dasm = run_shell(in + "'" TAMARIND_Z80DASM "' -l -a -t -g 0x" + origin +
                                       " -b image.blk -S image.sym -o image.asm image.bin 2>&1");
        ASSERT_EQ(dasm.exit_status, 0) << dasm.console;
        EXPECT_EQ(z80dasm_split(read_file(dir.file("image.asm"))), joined(map.regions));

        ProcessResult assembled = run_shell(in + "'" TAMARIND_Z80ASM "' -o image.out image.asm 2>&1");
        ASSERT_EQ(assembled.exit_status, 0) << assembled.console;
        EXPECT_EQ(bytes_of(read_file(dir.file("image.out"))), c.image);
    }
}

TEST(MapZ80dasm, TheSampleAndTheGoldenPrograms) {
    for (const image_case& c : std::vector<image_case>{
             {"sample hello.com", bytes_of(read_file(TAMARIND_SOURCE_DIR "/samples/hello.com")), 0x100},
             {"game", bytes_of(read_file(TAMARIND_SOURCE_DIR "/tests/golden/game.bin")), 0x100},
             {"jumptab", bytes_of(read_file(TAMARIND_SOURCE_DIR "/tests/golden/jumptab.bin")), 0x100},
         }) {
        expect_z80dasm_takes_the_map(c);
    }
}

TEST(MapZ80dasm, GeneratedPrograms) {
    for (uint32_t seed = 21; seed <= 26; ++seed) {
        expect_z80dasm_takes_the_map(
            {"generated program " + std::to_string(seed), assemble_with_pasmo(generated_source(seed)), 0x100});
    }
}

// Random bytes at 100, with code at the start: far from both tables' limits
// and from the ends of the address space.
TEST(MapZ80dasm, RandomImages) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        Bytes image(512 + seed * 300);
        for (uint8_t& b : image) b = static_cast<uint8_t>(random() & 0xFF);
        image[0] = 0x00;
        expect_z80dasm_takes_the_map({"random image, seed " + std::to_string(seed), image, 0x100});
    }
}

}  // namespace
