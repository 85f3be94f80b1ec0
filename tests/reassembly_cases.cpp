// The programs and random images of the round trips (reassembly_cases.h).

#include "reassembly_cases.h"

#include <random>

// Supplies the inputs that the round trips assemble, list and assemble again: fixed pasmo sources,
// and images computed from a seed. In each row the offset option has to name the same address as
// the ORG in its source, as "/oC000" does for ORG 0C000H, or the listing would place the code
// elsewhere. Some jumps land inside an instruction on purpose: sub1+2 is the last byte of the
// three-byte LD HL,table. The row count is tied to REASSEMBLY_PROGRAM_COUNT: an extra row does not
// compile, while a missing one leaves null pointers at the end.
const reassembly_program REASSEMBLY_PROGRAMS[REASSEMBLY_PROGRAM_COUNT] = {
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


// The result depends on the seed alone, so a seed named in a failing test's trace is enough to
// rebuild its image.
Bytes reassembly_random_image(uint32_t seed) {
    std::mt19937 random(seed);
    // The remainder is 0 to 1792, which keeps the size within 256 to 2048. Seed 1 gives 256 + 397
    // = 653 bytes; seed 5 gives 1985 % 1793 = 192, so 448.
    size_t size = 256 + (seed * 397) % 1793;
    Bytes image(size);
    // Takes the low byte of the raw generator output; the standard fixes the sequence of mt19937
    // but not that of its distributions, so the bytes are the same with every library.
    for (uint8_t& b : image) b = static_cast<uint8_t>(random() & 0xFF);
    // Has to follow the fill, which would otherwise overwrite it.
    image[0] = 0x00;
    return image;
}
