// Another tool takes the map: z80dasm, given the block file and the symbol
// file of tamarind-map, writes a listing whose code and data split is
// tamarind's (every address of a code region on an instruction line, every
// address of a data region on a defb line), and that listing assembles with
// z80asm to the image. Plain and in detail mode, on every image of the
// map's tests (map_support.h) and on ROMs whose code names the address just
// behind their last byte, which z80dasm treats in a way of its own. A map
// that reaches past FFFF is refused instead.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "map_support.h"
#include "test_support.h"

namespace {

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

// The spans cut to the addresses from `first` to `last`: with a start
// behind the offset or an end address the map covers part of the image,
// and z80dasm lists the rest as code of its own choosing.
std::vector<map_span> within(const std::vector<map_span>& spans, int64_t first, int64_t last) {
    std::vector<map_span> out;
    for (map_span s : spans) {
        if (s.last < first || s.start > last) continue;
        s.start = std::max(s.start, first);
        s.last = std::min(s.last, last);
        out.push_back(s);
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

void expect_z80dasm_takes_the_map(const map_image_case& c) {
    char origin[16];
    std::snprintf(origin, sizeof origin, "%X", static_cast<unsigned>(address_option(c.addresses, 'o', 0)));
    for (bool detail : {false, true}) {
        SCOPED_TRACE(c.name + (detail ? ", with detail mode" : ", plain"));
        TempDir dir;
        write_file(dir.file("image.bin"), c.image);
        std::vector<std::string> run = map_address_arguments(c.addresses);
        if (detail) run.push_back("-d");
        run.push_back("image.bin");
        read_map map;
        ASSERT_TRUE(read_json_map(run_tamarind_map(dir.path(), run).console, map));
        ASSERT_FALSE(map.regions.empty());

        std::vector<std::string> to_z80dasm = {"-f", "z80dasm", "--output", "image.blk", "--symbols", "image.sym"};
        to_z80dasm.insert(to_z80dasm.end(), run.begin(), run.end());
        ProcessResult mapped = run_tamarind_map(dir.path(), to_z80dasm);
        if (map.regions.back().last > 0xFFFF) {
            EXPECT_EQ(mapped.exit_status, 2);
            EXPECT_NE(mapped.errors.find("reaches past FFFF, which a z80dasm block file cannot hold"),
                      std::string::npos)
                << mapped.errors;
            continue;
        }
        ASSERT_EQ(mapped.exit_status, 0) << mapped.errors;

        std::string in = "cd '" + dir.path() + "' && ";
        ProcessResult dasm = run_shell(in + "'" TAMARIND_Z80DASM "' -l -a -t -g 0x" + origin +
                                       " -b image.blk -S image.sym -o image.asm image.bin 2>&1");
        ASSERT_EQ(dasm.exit_status, 0) << dasm.console;
        int64_t first = map.regions.front().start, last = map.regions.back().last;
        EXPECT_EQ(within(z80dasm_split(read_file(dir.file("image.asm"))), first, last), joined(map.regions));

        ProcessResult assembled = run_shell(in + "'" TAMARIND_Z80ASM "' -o image.out image.asm 2>&1");
        ASSERT_EQ(assembled.exit_status, 0) << assembled.console;
        EXPECT_EQ(bytes_of(read_file(dir.file("image.out"))), c.image);
    }
}

TEST(MapZ80dasm, GoldenInputsAndTheSample) {
    for (const map_image_case& c : golden_map_images()) expect_z80dasm_takes_the_map(c);
}

TEST(MapZ80dasm, GeneratedPrograms) {
    for (const map_image_case& c : generated_map_images()) expect_z80dasm_takes_the_map(c);
}

TEST(MapZ80dasm, RandomImagesAtEveryKindOfAddress) {
    for (const map_image_case& c : random_map_images()) expect_z80dasm_takes_the_map(c);
}

TEST(MapZ80dasm, ImagesThatFillEachTable) {
    expect_z80dasm_takes_the_map({"block table filled", block_table_filling_image(), {"/o0"}});
    expect_z80dasm_takes_the_map({"label table filled", label_table_filling_image(), {"/o0"}});
}

// z80dasm 1.1.6 writes a symbol at the address behind the image's last
// byte both as an equ line and as a label behind that byte; z80asm then
// stops on the second definition. ROMs name that address all the time: the
// slot or the RAM that follows them.
TEST(MapZ80dasm, RomsThatNameTheAddressBehindTheirEnd) {
    // A 32 KiB ROM at 0 that looks at the cartridge behind it and jumps
    // there (L8000 and M8000), and prints through a routine otherwise.
    const std::string system_rom = R"(
        ORG 0
        DI
        LD SP,0F000H
        LD HL,8000H
        LD A,(HL)
        CP 41H
        JP Z,8000H
        LD HL,message
        CALL print
stop:   JR stop
print:  LD A,(HL)
        OR A
        RET Z
        OUT (98H),A
        INC HL
        JR print
message: DB "NO CARTRIDGE",0
        DS 8000H-$,0FFH
)";
    // A 32 KiB cartridge at 4000 with its header ("AB" and the address of
    // its start), which clears the RAM from C000 on, just behind it, and
    // calls the system ROM in front of it.
    const std::string cartridge = R"(
        ORG 4000H
        DB "AB"
        DW init
        DW 0,0,0,0,0,0
init:   LD HL,0C000H
        LD (HL),0
        LD DE,0C001H
        LD BC,0FFFH
        LDIR
        LD A,(0C000H)
        CALL 00A2H
        LD HL,title
show:   LD A,(HL)
        INC HL
        OR A
        JR Z,done
        CALL 00A2H
        JR show
done:   JP 0C000H
title:  DB "GAME",0
        DS 0C000H-$,0FFH
)";
    Bytes system_image = assemble_with_pasmo(system_rom);
    Bytes cartridge_image = assemble_with_pasmo(cartridge);
    ASSERT_EQ(system_image.size(), 0x8000u);
    ASSERT_EQ(cartridge_image.size(), 0x8000u);
    expect_z80dasm_takes_the_map({"system ROM at 0", system_image, {"/o0"}});
    expect_z80dasm_takes_the_map({"cartridge at 4000, from its header", cartridge_image, {"/o4000"}});
    expect_z80dasm_takes_the_map({"cartridge at 4000, from its start", cartridge_image, {"/o4000", "/s4010"}});
}

}  // namespace
