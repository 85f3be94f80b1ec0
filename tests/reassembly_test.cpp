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

// ---- Programs ----

struct program {
    const char* name;
    const char* offset_option;  // the ORG of the source
    const char* source;
};

const program PROGRAMS[] = {
    {"indexed registers", "/oC000", R"(
        ORG  0C000H
start:  LD   IX,table
        LD   IY,0D000H
        LD   B,8
copy:   LD   A,(IX+0)
        LD   (IY+7FH),A
        ADD  A,(IX-80H)
        ADC  A,(IY+1)
        SUB  (IX+2)
        SBC  A,(IY-2)
        AND  (IX+3)
        XOR  (IY+4)
        OR   (IX+5)
        CP   (IY-1)
        INC  (IX+6)
        DEC  (IY+7)
        LD   (IX-5),3EH
        LD   (IY+10H),0FFH
        BIT  0,(IY-80H)
        SET  7,(IX+1)
        RES  3,(IY+2)
        RLC  (IX+3)
        RRC  (IY+4)
        RL   (IX+5)
        RR   (IY+6)
        SLA  (IX+7)
        SRA  (IY+8)
        SRL  (IX+9)
        INC  IX
        INC  IY
        DJNZ copy
        LD   (save),IX
        LD   IY,(save)
        ADD  IX,SP
        ADD  IY,DE
        PUSH IX
        POP  IY
        EX   (SP),IX
        LD   SP,IY
        JP   (IX)
table:  DB   'ABCDEFGH', 0, 7FH, 80H, 0FFH, 27H, 3BH, 22H
save:   DW   0
)"},
    {"jumps, calls and data between code", "/o100", R"(
        ORG  0100H
        JR   main
msg:    DB   'Hello', 0DH, 0AH, '$'
main:   LD   DE,msg
        CALL print
        LD   B,3
again:  CALL delay
        DJNZ again
        LD   A,(flag)
        OR   A
        JR   Z,skip
        CALL NZ,sub1
skip:   JR   NC,tail
        CALL C,sub2
        JP   PE,tail
        CALL M,sub1
tail:   JP   exit
        DB   0DDH, 0DDH, 00H
print:  LD   C,9
        CALL 0005H
        RET
delay:  PUSH BC
        LD   B,0
dl:     NOP
        DJNZ dl
        POP  BC
        RET
sub1:   LD   HL,table
        LD   A,(HL)
        RET  Z
        INC  HL
        RET  NZ
        JR   sub1+2
sub2:   JR   sub2end
        DB   1, 2, 3
sub2end: RST  38H
        RET  C
        JP   NZ,sub2-1
        RET
exit:   LD   HL,(vector)
        JP   (HL)
flag:   DB   1
table:  DB   10H, 20H, 30H, 40H, 50H
vector: DW   0
)"},
    {"ports, block moves and the ED group", "/o100", R"(
        ORG  0100H
        DI
        IM   1
        LD   SP,stack
        LD   A,3FH
        LD   I,A
        LD   R,A
        LD   A,I
        LD   A,R
        IN   A,(0FEH)
        OUT  (41H),A
        IN   B,(C)
        OUT  (C),E
        LD   (v1),BC
        LD   DE,(v2)
        LD   (v3),SP
        LD   SP,(v3)
        LD   (v1),HL
        LD   HL,(v2)
        LD   (v1),A
        LD   A,(v2)
        LD   HL,src
        LD   DE,dst
        LD   BC,4
        LDIR
        LDDR
        CPIR
        INI
        OUTD
        NEG
        RRD
        RLD
        ADC  HL,BC
        SBC  HL,SP
        EX   AF,AF'
        EXX
        EX   DE,HL
        EX   (SP),HL
        DAA
        CPL
        SCF
        CCF
        HALT
        EI
        CALL isr
        CALL nmi
        JP   done
isr:    RETI
nmi:    RETN
done:   RST  00H
        JP   0E000H
src:    DB   'DATA'
dst:    DS   4
v1:     DW   0
v2:     DW   1234H
v3:     DW   0
        DS   16
stack:
)"},
    {"code at address 0 reached through a restart", "/o0", R"(
        ORG  0
        JP   init
        DB   0, 0, 0, 0, 0
rst08:  LD   A,(HL)
        INC  HL
        OR   A
        RET
init:   LD   SP,0
        LD   HL,text
loop:   RST  08H
        JR   Z,done
        OUT  (98H),A
        JR   loop
done:   HALT
        JR   done
text:   DB   'OK', 0
        DB   0C9H
)"},
};

TEST(Reassembly, ProgramsComeBackWithAndWithoutDetail) {
    for (const program& p : PROGRAMS) {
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
        std::mt19937 random(seed);
        size_t size = 256 + (seed * 397) % 1793;
        Bytes image(size);
        for (uint8_t& b : image) b = static_cast<uint8_t>(random() & 0xFF);
        image[0] = 0x00;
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
