// The table of undocumented encodings: what the Z80 runs beyond the rows of
// the opcode table, as the decoder from memory reads it with `undocumented`.
// Rows read like the opcode table's: match bytes, length, match count,
// operand kind, ends_flow and the template, then the text that pasmo and
// that z80asm take for it (nullptr: none, the listing writes DB); the
// trailing comment gives the encoding, with d for a displacement, n for an
// immediate byte and lo hi for a 16-bit value.
//
// The assemblers' columns are what each one, run on every row, assembles to
// the row's bytes. pasmo takes neither IN F,(C) nor OUT (C),0. z80asm takes
// SLL as SLI only, takes no INC or DEC of a half of IX or IY and no
// LD A,IXH, and assembles the arithmetic on IXH as if it named IXL and the
// other way round, so those rows are DB for it. Neither takes the forms of
// DD CB d op that also copy to a register (z80asm drops the register and
// assembles another instruction), nor the duplicates (the register forms of
// BIT n,(IX+d), the ED rows), whose text is that of the documented row they
// repeat, nor a prefix on its own.

#include "undocumented_table.h"

#include <initializer_list>

#include "decode.h"
#include "row_checks.h"

constexpr undocumented_entry undocumented_table[UNDOCUMENTED_COUNT] = {
    // ---- CB group: SLL, which shifts left and sets bit 0
    {{{0xCB, 0x30, 0x00}, 2, 2, OPK_NONE,      0, "SLL  B       "},  "SLL  B",         "SLI  B"},  // CB 30
    {{{0xCB, 0x31, 0x00}, 2, 2, OPK_NONE,      0, "SLL  C       "},  "SLL  C",         "SLI  C"},  // CB 31
    {{{0xCB, 0x32, 0x00}, 2, 2, OPK_NONE,      0, "SLL  D       "},  "SLL  D",         "SLI  D"},  // CB 32
    {{{0xCB, 0x33, 0x00}, 2, 2, OPK_NONE,      0, "SLL  E       "},  "SLL  E",         "SLI  E"},  // CB 33
    {{{0xCB, 0x34, 0x00}, 2, 2, OPK_NONE,      0, "SLL  H       "},  "SLL  H",         "SLI  H"},  // CB 34
    {{{0xCB, 0x35, 0x00}, 2, 2, OPK_NONE,      0, "SLL  L       "},  "SLL  L",         "SLI  L"},  // CB 35
    {{{0xCB, 0x36, 0x00}, 2, 2, OPK_NONE,      0, "SLL  (HL)    "},  "SLL  (HL)",      "SLI  (HL)"},  // CB 36
    {{{0xCB, 0x37, 0x00}, 2, 2, OPK_NONE,      0, "SLL  A       "},  "SLL  A",         "SLI  A"},  // CB 37

    // ---- DD group
    // A DD in front of an opcode that does not take it (one that uses
    // neither H, L, HL nor (HL), EX DE,HL, or another prefix) is read and
    // has no effect: it is one byte on its own, and the opcode behind it an
    // instruction of its own. In front of an opcode that uses H or L but
    // not (HL), it makes them the halves of IX.
    {{{0xDD, 0x00, 0x00}, 1, 1, OPK_NONE,      0, "PREFIX DD    "},  nullptr,          nullptr},  // DD, then an opcode it leaves as it is
    {{{0xDD, 0x24, 0x00}, 2, 2, OPK_NONE,      0, "INC  IXH     "},  "INC  IXH",       nullptr},  // DD 24
    {{{0xDD, 0x25, 0x00}, 2, 2, OPK_NONE,      0, "DEC  IXH     "},  "DEC  IXH",       nullptr},  // DD 25
    {{{0xDD, 0x26, 0x00}, 3, 2, OPK_BYTE,      0, "LD   IXH,*   "},  "LD   IXH,*",     "LD   IXH,*"},  // DD 26 n
    {{{0xDD, 0x2C, 0x00}, 2, 2, OPK_NONE,      0, "INC  IXL     "},  "INC  IXL",       nullptr},  // DD 2C
    {{{0xDD, 0x2D, 0x00}, 2, 2, OPK_NONE,      0, "DEC  IXL     "},  "DEC  IXL",       nullptr},  // DD 2D
    {{{0xDD, 0x2E, 0x00}, 3, 2, OPK_BYTE,      0, "LD   IXL,*   "},  "LD   IXL,*",     "LD   IXL,*"},  // DD 2E n
    {{{0xDD, 0x44, 0x00}, 2, 2, OPK_NONE,      0, "LD   B,IXH   "},  "LD   B,IXH",     "LD   B,IXH"},  // DD 44
    {{{0xDD, 0x45, 0x00}, 2, 2, OPK_NONE,      0, "LD   B,IXL   "},  "LD   B,IXL",     "LD   B,IXL"},  // DD 45
    {{{0xDD, 0x4C, 0x00}, 2, 2, OPK_NONE,      0, "LD   C,IXH   "},  "LD   C,IXH",     "LD   C,IXH"},  // DD 4C
    {{{0xDD, 0x4D, 0x00}, 2, 2, OPK_NONE,      0, "LD   C,IXL   "},  "LD   C,IXL",     "LD   C,IXL"},  // DD 4D
    {{{0xDD, 0x54, 0x00}, 2, 2, OPK_NONE,      0, "LD   D,IXH   "},  "LD   D,IXH",     "LD   D,IXH"},  // DD 54
    {{{0xDD, 0x55, 0x00}, 2, 2, OPK_NONE,      0, "LD   D,IXL   "},  "LD   D,IXL",     "LD   D,IXL"},  // DD 55
    {{{0xDD, 0x5C, 0x00}, 2, 2, OPK_NONE,      0, "LD   E,IXH   "},  "LD   E,IXH",     "LD   E,IXH"},  // DD 5C
    {{{0xDD, 0x5D, 0x00}, 2, 2, OPK_NONE,      0, "LD   E,IXL   "},  "LD   E,IXL",     "LD   E,IXL"},  // DD 5D
    {{{0xDD, 0x60, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXH,B   "},  "LD   IXH,B",     "LD   IXH,B"},  // DD 60
    {{{0xDD, 0x61, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXH,C   "},  "LD   IXH,C",     "LD   IXH,C"},  // DD 61
    {{{0xDD, 0x62, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXH,D   "},  "LD   IXH,D",     "LD   IXH,D"},  // DD 62
    {{{0xDD, 0x63, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXH,E   "},  "LD   IXH,E",     "LD   IXH,E"},  // DD 63
    {{{0xDD, 0x64, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXH,IXH "},  "LD   IXH,IXH",   "LD   IXH,IXH"},  // DD 64
    {{{0xDD, 0x65, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXH,IXL "},  "LD   IXH,IXL",   "LD   IXH,IXL"},  // DD 65
    {{{0xDD, 0x67, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXH,A   "},  "LD   IXH,A",     "LD   IXH,A"},  // DD 67
    {{{0xDD, 0x68, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXL,B   "},  "LD   IXL,B",     "LD   IXL,B"},  // DD 68
    {{{0xDD, 0x69, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXL,C   "},  "LD   IXL,C",     "LD   IXL,C"},  // DD 69
    {{{0xDD, 0x6A, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXL,D   "},  "LD   IXL,D",     "LD   IXL,D"},  // DD 6A
    {{{0xDD, 0x6B, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXL,E   "},  "LD   IXL,E",     "LD   IXL,E"},  // DD 6B
    {{{0xDD, 0x6C, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXL,IXH "},  "LD   IXL,IXH",   "LD   IXL,IXH"},  // DD 6C
    {{{0xDD, 0x6D, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXL,IXL "},  "LD   IXL,IXL",   "LD   IXL,IXL"},  // DD 6D
    {{{0xDD, 0x6F, 0x00}, 2, 2, OPK_NONE,      0, "LD   IXL,A   "},  "LD   IXL,A",     "LD   IXL,A"},  // DD 6F
    {{{0xDD, 0x7C, 0x00}, 2, 2, OPK_NONE,      0, "LD   A,IXH   "},  "LD   A,IXH",     nullptr},  // DD 7C
    {{{0xDD, 0x7D, 0x00}, 2, 2, OPK_NONE,      0, "LD   A,IXL   "},  "LD   A,IXL",     nullptr},  // DD 7D
    {{{0xDD, 0x84, 0x00}, 2, 2, OPK_NONE,      0, "ADD  A,IXH   "},  "ADD  A,IXH",     nullptr},  // DD 84
    {{{0xDD, 0x85, 0x00}, 2, 2, OPK_NONE,      0, "ADD  A,IXL   "},  "ADD  A,IXL",     nullptr},  // DD 85
    {{{0xDD, 0x8C, 0x00}, 2, 2, OPK_NONE,      0, "ADC  A,IXH   "},  "ADC  A,IXH",     nullptr},  // DD 8C
    {{{0xDD, 0x8D, 0x00}, 2, 2, OPK_NONE,      0, "ADC  A,IXL   "},  "ADC  A,IXL",     nullptr},  // DD 8D
    {{{0xDD, 0x94, 0x00}, 2, 2, OPK_NONE,      0, "SUB  IXH     "},  "SUB  IXH",       nullptr},  // DD 94
    {{{0xDD, 0x95, 0x00}, 2, 2, OPK_NONE,      0, "SUB  IXL     "},  "SUB  IXL",       nullptr},  // DD 95
    {{{0xDD, 0x9C, 0x00}, 2, 2, OPK_NONE,      0, "SBC  A,IXH   "},  "SBC  A,IXH",     nullptr},  // DD 9C
    {{{0xDD, 0x9D, 0x00}, 2, 2, OPK_NONE,      0, "SBC  A,IXL   "},  "SBC  A,IXL",     nullptr},  // DD 9D
    {{{0xDD, 0xA4, 0x00}, 2, 2, OPK_NONE,      0, "AND  IXH     "},  "AND  IXH",       nullptr},  // DD A4
    {{{0xDD, 0xA5, 0x00}, 2, 2, OPK_NONE,      0, "AND  IXL     "},  "AND  IXL",       nullptr},  // DD A5
    {{{0xDD, 0xAC, 0x00}, 2, 2, OPK_NONE,      0, "XOR  IXH     "},  "XOR  IXH",       nullptr},  // DD AC
    {{{0xDD, 0xAD, 0x00}, 2, 2, OPK_NONE,      0, "XOR  IXL     "},  "XOR  IXL",       nullptr},  // DD AD
    {{{0xDD, 0xB4, 0x00}, 2, 2, OPK_NONE,      0, "OR   IXH     "},  "OR   IXH",       nullptr},  // DD B4
    {{{0xDD, 0xB5, 0x00}, 2, 2, OPK_NONE,      0, "OR   IXL     "},  "OR   IXL",       nullptr},  // DD B5
    {{{0xDD, 0xBC, 0x00}, 2, 2, OPK_NONE,      0, "CP   IXH     "},  "CP   IXH",       nullptr},  // DD BC
    {{{0xDD, 0xBD, 0x00}, 2, 2, OPK_NONE,      0, "CP   IXL     "},  "CP   IXL",       nullptr},  // DD BD
    // DD CB d op: the operation on (IX+d); where op names a register other
    // than (HL) the result is also copied there, but BIT only tests, so
    // its register forms are BIT n,(IX+d) again.
    {{{0xDD, 0xCB, 0x00}, 4, 3, OPK_INDEX,     0, "RLC  (IX*),B "},  nullptr,          nullptr},  // DD CB d 00
    {{{0xDD, 0xCB, 0x01}, 4, 3, OPK_INDEX,     0, "RLC  (IX*),C "},  nullptr,          nullptr},  // DD CB d 01
    {{{0xDD, 0xCB, 0x02}, 4, 3, OPK_INDEX,     0, "RLC  (IX*),D "},  nullptr,          nullptr},  // DD CB d 02
    {{{0xDD, 0xCB, 0x03}, 4, 3, OPK_INDEX,     0, "RLC  (IX*),E "},  nullptr,          nullptr},  // DD CB d 03
    {{{0xDD, 0xCB, 0x04}, 4, 3, OPK_INDEX,     0, "RLC  (IX*),H "},  nullptr,          nullptr},  // DD CB d 04
    {{{0xDD, 0xCB, 0x05}, 4, 3, OPK_INDEX,     0, "RLC  (IX*),L "},  nullptr,          nullptr},  // DD CB d 05
    {{{0xDD, 0xCB, 0x07}, 4, 3, OPK_INDEX,     0, "RLC  (IX*),A "},  nullptr,          nullptr},  // DD CB d 07
    {{{0xDD, 0xCB, 0x08}, 4, 3, OPK_INDEX,     0, "RRC  (IX*),B "},  nullptr,          nullptr},  // DD CB d 08
    {{{0xDD, 0xCB, 0x09}, 4, 3, OPK_INDEX,     0, "RRC  (IX*),C "},  nullptr,          nullptr},  // DD CB d 09
    {{{0xDD, 0xCB, 0x0A}, 4, 3, OPK_INDEX,     0, "RRC  (IX*),D "},  nullptr,          nullptr},  // DD CB d 0A
    {{{0xDD, 0xCB, 0x0B}, 4, 3, OPK_INDEX,     0, "RRC  (IX*),E "},  nullptr,          nullptr},  // DD CB d 0B
    {{{0xDD, 0xCB, 0x0C}, 4, 3, OPK_INDEX,     0, "RRC  (IX*),H "},  nullptr,          nullptr},  // DD CB d 0C
    {{{0xDD, 0xCB, 0x0D}, 4, 3, OPK_INDEX,     0, "RRC  (IX*),L "},  nullptr,          nullptr},  // DD CB d 0D
    {{{0xDD, 0xCB, 0x0F}, 4, 3, OPK_INDEX,     0, "RRC  (IX*),A "},  nullptr,          nullptr},  // DD CB d 0F
    {{{0xDD, 0xCB, 0x10}, 4, 3, OPK_INDEX,     0, "RL   (IX*),B "},  nullptr,          nullptr},  // DD CB d 10
    {{{0xDD, 0xCB, 0x11}, 4, 3, OPK_INDEX,     0, "RL   (IX*),C "},  nullptr,          nullptr},  // DD CB d 11
    {{{0xDD, 0xCB, 0x12}, 4, 3, OPK_INDEX,     0, "RL   (IX*),D "},  nullptr,          nullptr},  // DD CB d 12
    {{{0xDD, 0xCB, 0x13}, 4, 3, OPK_INDEX,     0, "RL   (IX*),E "},  nullptr,          nullptr},  // DD CB d 13
    {{{0xDD, 0xCB, 0x14}, 4, 3, OPK_INDEX,     0, "RL   (IX*),H "},  nullptr,          nullptr},  // DD CB d 14
    {{{0xDD, 0xCB, 0x15}, 4, 3, OPK_INDEX,     0, "RL   (IX*),L "},  nullptr,          nullptr},  // DD CB d 15
    {{{0xDD, 0xCB, 0x17}, 4, 3, OPK_INDEX,     0, "RL   (IX*),A "},  nullptr,          nullptr},  // DD CB d 17
    {{{0xDD, 0xCB, 0x18}, 4, 3, OPK_INDEX,     0, "RR   (IX*),B "},  nullptr,          nullptr},  // DD CB d 18
    {{{0xDD, 0xCB, 0x19}, 4, 3, OPK_INDEX,     0, "RR   (IX*),C "},  nullptr,          nullptr},  // DD CB d 19
    {{{0xDD, 0xCB, 0x1A}, 4, 3, OPK_INDEX,     0, "RR   (IX*),D "},  nullptr,          nullptr},  // DD CB d 1A
    {{{0xDD, 0xCB, 0x1B}, 4, 3, OPK_INDEX,     0, "RR   (IX*),E "},  nullptr,          nullptr},  // DD CB d 1B
    {{{0xDD, 0xCB, 0x1C}, 4, 3, OPK_INDEX,     0, "RR   (IX*),H "},  nullptr,          nullptr},  // DD CB d 1C
    {{{0xDD, 0xCB, 0x1D}, 4, 3, OPK_INDEX,     0, "RR   (IX*),L "},  nullptr,          nullptr},  // DD CB d 1D
    {{{0xDD, 0xCB, 0x1F}, 4, 3, OPK_INDEX,     0, "RR   (IX*),A "},  nullptr,          nullptr},  // DD CB d 1F
    {{{0xDD, 0xCB, 0x20}, 4, 3, OPK_INDEX,     0, "SLA  (IX*),B "},  nullptr,          nullptr},  // DD CB d 20
    {{{0xDD, 0xCB, 0x21}, 4, 3, OPK_INDEX,     0, "SLA  (IX*),C "},  nullptr,          nullptr},  // DD CB d 21
    {{{0xDD, 0xCB, 0x22}, 4, 3, OPK_INDEX,     0, "SLA  (IX*),D "},  nullptr,          nullptr},  // DD CB d 22
    {{{0xDD, 0xCB, 0x23}, 4, 3, OPK_INDEX,     0, "SLA  (IX*),E "},  nullptr,          nullptr},  // DD CB d 23
    {{{0xDD, 0xCB, 0x24}, 4, 3, OPK_INDEX,     0, "SLA  (IX*),H "},  nullptr,          nullptr},  // DD CB d 24
    {{{0xDD, 0xCB, 0x25}, 4, 3, OPK_INDEX,     0, "SLA  (IX*),L "},  nullptr,          nullptr},  // DD CB d 25
    {{{0xDD, 0xCB, 0x27}, 4, 3, OPK_INDEX,     0, "SLA  (IX*),A "},  nullptr,          nullptr},  // DD CB d 27
    {{{0xDD, 0xCB, 0x28}, 4, 3, OPK_INDEX,     0, "SRA  (IX*),B "},  nullptr,          nullptr},  // DD CB d 28
    {{{0xDD, 0xCB, 0x29}, 4, 3, OPK_INDEX,     0, "SRA  (IX*),C "},  nullptr,          nullptr},  // DD CB d 29
    {{{0xDD, 0xCB, 0x2A}, 4, 3, OPK_INDEX,     0, "SRA  (IX*),D "},  nullptr,          nullptr},  // DD CB d 2A
    {{{0xDD, 0xCB, 0x2B}, 4, 3, OPK_INDEX,     0, "SRA  (IX*),E "},  nullptr,          nullptr},  // DD CB d 2B
    {{{0xDD, 0xCB, 0x2C}, 4, 3, OPK_INDEX,     0, "SRA  (IX*),H "},  nullptr,          nullptr},  // DD CB d 2C
    {{{0xDD, 0xCB, 0x2D}, 4, 3, OPK_INDEX,     0, "SRA  (IX*),L "},  nullptr,          nullptr},  // DD CB d 2D
    {{{0xDD, 0xCB, 0x2F}, 4, 3, OPK_INDEX,     0, "SRA  (IX*),A "},  nullptr,          nullptr},  // DD CB d 2F
    {{{0xDD, 0xCB, 0x30}, 4, 3, OPK_INDEX,     0, "SLL  (IX*),B "},  nullptr,          nullptr},  // DD CB d 30
    {{{0xDD, 0xCB, 0x31}, 4, 3, OPK_INDEX,     0, "SLL  (IX*),C "},  nullptr,          nullptr},  // DD CB d 31
    {{{0xDD, 0xCB, 0x32}, 4, 3, OPK_INDEX,     0, "SLL  (IX*),D "},  nullptr,          nullptr},  // DD CB d 32
    {{{0xDD, 0xCB, 0x33}, 4, 3, OPK_INDEX,     0, "SLL  (IX*),E "},  nullptr,          nullptr},  // DD CB d 33
    {{{0xDD, 0xCB, 0x34}, 4, 3, OPK_INDEX,     0, "SLL  (IX*),H "},  nullptr,          nullptr},  // DD CB d 34
    {{{0xDD, 0xCB, 0x35}, 4, 3, OPK_INDEX,     0, "SLL  (IX*),L "},  nullptr,          nullptr},  // DD CB d 35
    {{{0xDD, 0xCB, 0x36}, 4, 3, OPK_INDEX,     0, "SLL  (IX*)   "},  "SLL  (IX*)",     "SLI  (IX*)"},  // DD CB d 36
    {{{0xDD, 0xCB, 0x37}, 4, 3, OPK_INDEX,     0, "SLL  (IX*),A "},  nullptr,          nullptr},  // DD CB d 37
    {{{0xDD, 0xCB, 0x38}, 4, 3, OPK_INDEX,     0, "SRL  (IX*),B "},  nullptr,          nullptr},  // DD CB d 38
    {{{0xDD, 0xCB, 0x39}, 4, 3, OPK_INDEX,     0, "SRL  (IX*),C "},  nullptr,          nullptr},  // DD CB d 39
    {{{0xDD, 0xCB, 0x3A}, 4, 3, OPK_INDEX,     0, "SRL  (IX*),D "},  nullptr,          nullptr},  // DD CB d 3A
    {{{0xDD, 0xCB, 0x3B}, 4, 3, OPK_INDEX,     0, "SRL  (IX*),E "},  nullptr,          nullptr},  // DD CB d 3B
    {{{0xDD, 0xCB, 0x3C}, 4, 3, OPK_INDEX,     0, "SRL  (IX*),H "},  nullptr,          nullptr},  // DD CB d 3C
    {{{0xDD, 0xCB, 0x3D}, 4, 3, OPK_INDEX,     0, "SRL  (IX*),L "},  nullptr,          nullptr},  // DD CB d 3D
    {{{0xDD, 0xCB, 0x3F}, 4, 3, OPK_INDEX,     0, "SRL  (IX*),A "},  nullptr,          nullptr},  // DD CB d 3F
    {{{0xDD, 0xCB, 0x40}, 4, 3, OPK_INDEX,     0, "BIT  0,(IX*) "},  nullptr,          nullptr},  // DD CB d 40
    {{{0xDD, 0xCB, 0x41}, 4, 3, OPK_INDEX,     0, "BIT  0,(IX*) "},  nullptr,          nullptr},  // DD CB d 41
    {{{0xDD, 0xCB, 0x42}, 4, 3, OPK_INDEX,     0, "BIT  0,(IX*) "},  nullptr,          nullptr},  // DD CB d 42
    {{{0xDD, 0xCB, 0x43}, 4, 3, OPK_INDEX,     0, "BIT  0,(IX*) "},  nullptr,          nullptr},  // DD CB d 43
    {{{0xDD, 0xCB, 0x44}, 4, 3, OPK_INDEX,     0, "BIT  0,(IX*) "},  nullptr,          nullptr},  // DD CB d 44
    {{{0xDD, 0xCB, 0x45}, 4, 3, OPK_INDEX,     0, "BIT  0,(IX*) "},  nullptr,          nullptr},  // DD CB d 45
    {{{0xDD, 0xCB, 0x47}, 4, 3, OPK_INDEX,     0, "BIT  0,(IX*) "},  nullptr,          nullptr},  // DD CB d 47
    {{{0xDD, 0xCB, 0x48}, 4, 3, OPK_INDEX,     0, "BIT  1,(IX*) "},  nullptr,          nullptr},  // DD CB d 48
    {{{0xDD, 0xCB, 0x49}, 4, 3, OPK_INDEX,     0, "BIT  1,(IX*) "},  nullptr,          nullptr},  // DD CB d 49
    {{{0xDD, 0xCB, 0x4A}, 4, 3, OPK_INDEX,     0, "BIT  1,(IX*) "},  nullptr,          nullptr},  // DD CB d 4A
    {{{0xDD, 0xCB, 0x4B}, 4, 3, OPK_INDEX,     0, "BIT  1,(IX*) "},  nullptr,          nullptr},  // DD CB d 4B
    {{{0xDD, 0xCB, 0x4C}, 4, 3, OPK_INDEX,     0, "BIT  1,(IX*) "},  nullptr,          nullptr},  // DD CB d 4C
    {{{0xDD, 0xCB, 0x4D}, 4, 3, OPK_INDEX,     0, "BIT  1,(IX*) "},  nullptr,          nullptr},  // DD CB d 4D
    {{{0xDD, 0xCB, 0x4F}, 4, 3, OPK_INDEX,     0, "BIT  1,(IX*) "},  nullptr,          nullptr},  // DD CB d 4F
    {{{0xDD, 0xCB, 0x50}, 4, 3, OPK_INDEX,     0, "BIT  2,(IX*) "},  nullptr,          nullptr},  // DD CB d 50
    {{{0xDD, 0xCB, 0x51}, 4, 3, OPK_INDEX,     0, "BIT  2,(IX*) "},  nullptr,          nullptr},  // DD CB d 51
    {{{0xDD, 0xCB, 0x52}, 4, 3, OPK_INDEX,     0, "BIT  2,(IX*) "},  nullptr,          nullptr},  // DD CB d 52
    {{{0xDD, 0xCB, 0x53}, 4, 3, OPK_INDEX,     0, "BIT  2,(IX*) "},  nullptr,          nullptr},  // DD CB d 53
    {{{0xDD, 0xCB, 0x54}, 4, 3, OPK_INDEX,     0, "BIT  2,(IX*) "},  nullptr,          nullptr},  // DD CB d 54
    {{{0xDD, 0xCB, 0x55}, 4, 3, OPK_INDEX,     0, "BIT  2,(IX*) "},  nullptr,          nullptr},  // DD CB d 55
    {{{0xDD, 0xCB, 0x57}, 4, 3, OPK_INDEX,     0, "BIT  2,(IX*) "},  nullptr,          nullptr},  // DD CB d 57
    {{{0xDD, 0xCB, 0x58}, 4, 3, OPK_INDEX,     0, "BIT  3,(IX*) "},  nullptr,          nullptr},  // DD CB d 58
    {{{0xDD, 0xCB, 0x59}, 4, 3, OPK_INDEX,     0, "BIT  3,(IX*) "},  nullptr,          nullptr},  // DD CB d 59
    {{{0xDD, 0xCB, 0x5A}, 4, 3, OPK_INDEX,     0, "BIT  3,(IX*) "},  nullptr,          nullptr},  // DD CB d 5A
    {{{0xDD, 0xCB, 0x5B}, 4, 3, OPK_INDEX,     0, "BIT  3,(IX*) "},  nullptr,          nullptr},  // DD CB d 5B
    {{{0xDD, 0xCB, 0x5C}, 4, 3, OPK_INDEX,     0, "BIT  3,(IX*) "},  nullptr,          nullptr},  // DD CB d 5C
    {{{0xDD, 0xCB, 0x5D}, 4, 3, OPK_INDEX,     0, "BIT  3,(IX*) "},  nullptr,          nullptr},  // DD CB d 5D
    {{{0xDD, 0xCB, 0x5F}, 4, 3, OPK_INDEX,     0, "BIT  3,(IX*) "},  nullptr,          nullptr},  // DD CB d 5F
    {{{0xDD, 0xCB, 0x60}, 4, 3, OPK_INDEX,     0, "BIT  4,(IX*) "},  nullptr,          nullptr},  // DD CB d 60
    {{{0xDD, 0xCB, 0x61}, 4, 3, OPK_INDEX,     0, "BIT  4,(IX*) "},  nullptr,          nullptr},  // DD CB d 61
    {{{0xDD, 0xCB, 0x62}, 4, 3, OPK_INDEX,     0, "BIT  4,(IX*) "},  nullptr,          nullptr},  // DD CB d 62
    {{{0xDD, 0xCB, 0x63}, 4, 3, OPK_INDEX,     0, "BIT  4,(IX*) "},  nullptr,          nullptr},  // DD CB d 63
    {{{0xDD, 0xCB, 0x64}, 4, 3, OPK_INDEX,     0, "BIT  4,(IX*) "},  nullptr,          nullptr},  // DD CB d 64
    {{{0xDD, 0xCB, 0x65}, 4, 3, OPK_INDEX,     0, "BIT  4,(IX*) "},  nullptr,          nullptr},  // DD CB d 65
    {{{0xDD, 0xCB, 0x67}, 4, 3, OPK_INDEX,     0, "BIT  4,(IX*) "},  nullptr,          nullptr},  // DD CB d 67
    {{{0xDD, 0xCB, 0x68}, 4, 3, OPK_INDEX,     0, "BIT  5,(IX*) "},  nullptr,          nullptr},  // DD CB d 68
    {{{0xDD, 0xCB, 0x69}, 4, 3, OPK_INDEX,     0, "BIT  5,(IX*) "},  nullptr,          nullptr},  // DD CB d 69
    {{{0xDD, 0xCB, 0x6A}, 4, 3, OPK_INDEX,     0, "BIT  5,(IX*) "},  nullptr,          nullptr},  // DD CB d 6A
    {{{0xDD, 0xCB, 0x6B}, 4, 3, OPK_INDEX,     0, "BIT  5,(IX*) "},  nullptr,          nullptr},  // DD CB d 6B
    {{{0xDD, 0xCB, 0x6C}, 4, 3, OPK_INDEX,     0, "BIT  5,(IX*) "},  nullptr,          nullptr},  // DD CB d 6C
    {{{0xDD, 0xCB, 0x6D}, 4, 3, OPK_INDEX,     0, "BIT  5,(IX*) "},  nullptr,          nullptr},  // DD CB d 6D
    {{{0xDD, 0xCB, 0x6F}, 4, 3, OPK_INDEX,     0, "BIT  5,(IX*) "},  nullptr,          nullptr},  // DD CB d 6F
    {{{0xDD, 0xCB, 0x70}, 4, 3, OPK_INDEX,     0, "BIT  6,(IX*) "},  nullptr,          nullptr},  // DD CB d 70
    {{{0xDD, 0xCB, 0x71}, 4, 3, OPK_INDEX,     0, "BIT  6,(IX*) "},  nullptr,          nullptr},  // DD CB d 71
    {{{0xDD, 0xCB, 0x72}, 4, 3, OPK_INDEX,     0, "BIT  6,(IX*) "},  nullptr,          nullptr},  // DD CB d 72
    {{{0xDD, 0xCB, 0x73}, 4, 3, OPK_INDEX,     0, "BIT  6,(IX*) "},  nullptr,          nullptr},  // DD CB d 73
    {{{0xDD, 0xCB, 0x74}, 4, 3, OPK_INDEX,     0, "BIT  6,(IX*) "},  nullptr,          nullptr},  // DD CB d 74
    {{{0xDD, 0xCB, 0x75}, 4, 3, OPK_INDEX,     0, "BIT  6,(IX*) "},  nullptr,          nullptr},  // DD CB d 75
    {{{0xDD, 0xCB, 0x77}, 4, 3, OPK_INDEX,     0, "BIT  6,(IX*) "},  nullptr,          nullptr},  // DD CB d 77
    {{{0xDD, 0xCB, 0x78}, 4, 3, OPK_INDEX,     0, "BIT  7,(IX*) "},  nullptr,          nullptr},  // DD CB d 78
    {{{0xDD, 0xCB, 0x79}, 4, 3, OPK_INDEX,     0, "BIT  7,(IX*) "},  nullptr,          nullptr},  // DD CB d 79
    {{{0xDD, 0xCB, 0x7A}, 4, 3, OPK_INDEX,     0, "BIT  7,(IX*) "},  nullptr,          nullptr},  // DD CB d 7A
    {{{0xDD, 0xCB, 0x7B}, 4, 3, OPK_INDEX,     0, "BIT  7,(IX*) "},  nullptr,          nullptr},  // DD CB d 7B
    {{{0xDD, 0xCB, 0x7C}, 4, 3, OPK_INDEX,     0, "BIT  7,(IX*) "},  nullptr,          nullptr},  // DD CB d 7C
    {{{0xDD, 0xCB, 0x7D}, 4, 3, OPK_INDEX,     0, "BIT  7,(IX*) "},  nullptr,          nullptr},  // DD CB d 7D
    {{{0xDD, 0xCB, 0x7F}, 4, 3, OPK_INDEX,     0, "BIT  7,(IX*) "},  nullptr,          nullptr},  // DD CB d 7F
    {{{0xDD, 0xCB, 0x80}, 4, 3, OPK_INDEX,     0, "RES  0,(IX*),B"}, nullptr,          nullptr},  // DD CB d 80
    {{{0xDD, 0xCB, 0x81}, 4, 3, OPK_INDEX,     0, "RES  0,(IX*),C"}, nullptr,          nullptr},  // DD CB d 81
    {{{0xDD, 0xCB, 0x82}, 4, 3, OPK_INDEX,     0, "RES  0,(IX*),D"}, nullptr,          nullptr},  // DD CB d 82
    {{{0xDD, 0xCB, 0x83}, 4, 3, OPK_INDEX,     0, "RES  0,(IX*),E"}, nullptr,          nullptr},  // DD CB d 83
    {{{0xDD, 0xCB, 0x84}, 4, 3, OPK_INDEX,     0, "RES  0,(IX*),H"}, nullptr,          nullptr},  // DD CB d 84
    {{{0xDD, 0xCB, 0x85}, 4, 3, OPK_INDEX,     0, "RES  0,(IX*),L"}, nullptr,          nullptr},  // DD CB d 85
    {{{0xDD, 0xCB, 0x87}, 4, 3, OPK_INDEX,     0, "RES  0,(IX*),A"}, nullptr,          nullptr},  // DD CB d 87
    {{{0xDD, 0xCB, 0x88}, 4, 3, OPK_INDEX,     0, "RES  1,(IX*),B"}, nullptr,          nullptr},  // DD CB d 88
    {{{0xDD, 0xCB, 0x89}, 4, 3, OPK_INDEX,     0, "RES  1,(IX*),C"}, nullptr,          nullptr},  // DD CB d 89
    {{{0xDD, 0xCB, 0x8A}, 4, 3, OPK_INDEX,     0, "RES  1,(IX*),D"}, nullptr,          nullptr},  // DD CB d 8A
    {{{0xDD, 0xCB, 0x8B}, 4, 3, OPK_INDEX,     0, "RES  1,(IX*),E"}, nullptr,          nullptr},  // DD CB d 8B
    {{{0xDD, 0xCB, 0x8C}, 4, 3, OPK_INDEX,     0, "RES  1,(IX*),H"}, nullptr,          nullptr},  // DD CB d 8C
    {{{0xDD, 0xCB, 0x8D}, 4, 3, OPK_INDEX,     0, "RES  1,(IX*),L"}, nullptr,          nullptr},  // DD CB d 8D
    {{{0xDD, 0xCB, 0x8F}, 4, 3, OPK_INDEX,     0, "RES  1,(IX*),A"}, nullptr,          nullptr},  // DD CB d 8F
    {{{0xDD, 0xCB, 0x90}, 4, 3, OPK_INDEX,     0, "RES  2,(IX*),B"}, nullptr,          nullptr},  // DD CB d 90
    {{{0xDD, 0xCB, 0x91}, 4, 3, OPK_INDEX,     0, "RES  2,(IX*),C"}, nullptr,          nullptr},  // DD CB d 91
    {{{0xDD, 0xCB, 0x92}, 4, 3, OPK_INDEX,     0, "RES  2,(IX*),D"}, nullptr,          nullptr},  // DD CB d 92
    {{{0xDD, 0xCB, 0x93}, 4, 3, OPK_INDEX,     0, "RES  2,(IX*),E"}, nullptr,          nullptr},  // DD CB d 93
    {{{0xDD, 0xCB, 0x94}, 4, 3, OPK_INDEX,     0, "RES  2,(IX*),H"}, nullptr,          nullptr},  // DD CB d 94
    {{{0xDD, 0xCB, 0x95}, 4, 3, OPK_INDEX,     0, "RES  2,(IX*),L"}, nullptr,          nullptr},  // DD CB d 95
    {{{0xDD, 0xCB, 0x97}, 4, 3, OPK_INDEX,     0, "RES  2,(IX*),A"}, nullptr,          nullptr},  // DD CB d 97
    {{{0xDD, 0xCB, 0x98}, 4, 3, OPK_INDEX,     0, "RES  3,(IX*),B"}, nullptr,          nullptr},  // DD CB d 98
    {{{0xDD, 0xCB, 0x99}, 4, 3, OPK_INDEX,     0, "RES  3,(IX*),C"}, nullptr,          nullptr},  // DD CB d 99
    {{{0xDD, 0xCB, 0x9A}, 4, 3, OPK_INDEX,     0, "RES  3,(IX*),D"}, nullptr,          nullptr},  // DD CB d 9A
    {{{0xDD, 0xCB, 0x9B}, 4, 3, OPK_INDEX,     0, "RES  3,(IX*),E"}, nullptr,          nullptr},  // DD CB d 9B
    {{{0xDD, 0xCB, 0x9C}, 4, 3, OPK_INDEX,     0, "RES  3,(IX*),H"}, nullptr,          nullptr},  // DD CB d 9C
    {{{0xDD, 0xCB, 0x9D}, 4, 3, OPK_INDEX,     0, "RES  3,(IX*),L"}, nullptr,          nullptr},  // DD CB d 9D
    {{{0xDD, 0xCB, 0x9F}, 4, 3, OPK_INDEX,     0, "RES  3,(IX*),A"}, nullptr,          nullptr},  // DD CB d 9F
    {{{0xDD, 0xCB, 0xA0}, 4, 3, OPK_INDEX,     0, "RES  4,(IX*),B"}, nullptr,          nullptr},  // DD CB d A0
    {{{0xDD, 0xCB, 0xA1}, 4, 3, OPK_INDEX,     0, "RES  4,(IX*),C"}, nullptr,          nullptr},  // DD CB d A1
    {{{0xDD, 0xCB, 0xA2}, 4, 3, OPK_INDEX,     0, "RES  4,(IX*),D"}, nullptr,          nullptr},  // DD CB d A2
    {{{0xDD, 0xCB, 0xA3}, 4, 3, OPK_INDEX,     0, "RES  4,(IX*),E"}, nullptr,          nullptr},  // DD CB d A3
    {{{0xDD, 0xCB, 0xA4}, 4, 3, OPK_INDEX,     0, "RES  4,(IX*),H"}, nullptr,          nullptr},  // DD CB d A4
    {{{0xDD, 0xCB, 0xA5}, 4, 3, OPK_INDEX,     0, "RES  4,(IX*),L"}, nullptr,          nullptr},  // DD CB d A5
    {{{0xDD, 0xCB, 0xA7}, 4, 3, OPK_INDEX,     0, "RES  4,(IX*),A"}, nullptr,          nullptr},  // DD CB d A7
    {{{0xDD, 0xCB, 0xA8}, 4, 3, OPK_INDEX,     0, "RES  5,(IX*),B"}, nullptr,          nullptr},  // DD CB d A8
    {{{0xDD, 0xCB, 0xA9}, 4, 3, OPK_INDEX,     0, "RES  5,(IX*),C"}, nullptr,          nullptr},  // DD CB d A9
    {{{0xDD, 0xCB, 0xAA}, 4, 3, OPK_INDEX,     0, "RES  5,(IX*),D"}, nullptr,          nullptr},  // DD CB d AA
    {{{0xDD, 0xCB, 0xAB}, 4, 3, OPK_INDEX,     0, "RES  5,(IX*),E"}, nullptr,          nullptr},  // DD CB d AB
    {{{0xDD, 0xCB, 0xAC}, 4, 3, OPK_INDEX,     0, "RES  5,(IX*),H"}, nullptr,          nullptr},  // DD CB d AC
    {{{0xDD, 0xCB, 0xAD}, 4, 3, OPK_INDEX,     0, "RES  5,(IX*),L"}, nullptr,          nullptr},  // DD CB d AD
    {{{0xDD, 0xCB, 0xAF}, 4, 3, OPK_INDEX,     0, "RES  5,(IX*),A"}, nullptr,          nullptr},  // DD CB d AF
    {{{0xDD, 0xCB, 0xB0}, 4, 3, OPK_INDEX,     0, "RES  6,(IX*),B"}, nullptr,          nullptr},  // DD CB d B0
    {{{0xDD, 0xCB, 0xB1}, 4, 3, OPK_INDEX,     0, "RES  6,(IX*),C"}, nullptr,          nullptr},  // DD CB d B1
    {{{0xDD, 0xCB, 0xB2}, 4, 3, OPK_INDEX,     0, "RES  6,(IX*),D"}, nullptr,          nullptr},  // DD CB d B2
    {{{0xDD, 0xCB, 0xB3}, 4, 3, OPK_INDEX,     0, "RES  6,(IX*),E"}, nullptr,          nullptr},  // DD CB d B3
    {{{0xDD, 0xCB, 0xB4}, 4, 3, OPK_INDEX,     0, "RES  6,(IX*),H"}, nullptr,          nullptr},  // DD CB d B4
    {{{0xDD, 0xCB, 0xB5}, 4, 3, OPK_INDEX,     0, "RES  6,(IX*),L"}, nullptr,          nullptr},  // DD CB d B5
    {{{0xDD, 0xCB, 0xB7}, 4, 3, OPK_INDEX,     0, "RES  6,(IX*),A"}, nullptr,          nullptr},  // DD CB d B7
    {{{0xDD, 0xCB, 0xB8}, 4, 3, OPK_INDEX,     0, "RES  7,(IX*),B"}, nullptr,          nullptr},  // DD CB d B8
    {{{0xDD, 0xCB, 0xB9}, 4, 3, OPK_INDEX,     0, "RES  7,(IX*),C"}, nullptr,          nullptr},  // DD CB d B9
    {{{0xDD, 0xCB, 0xBA}, 4, 3, OPK_INDEX,     0, "RES  7,(IX*),D"}, nullptr,          nullptr},  // DD CB d BA
    {{{0xDD, 0xCB, 0xBB}, 4, 3, OPK_INDEX,     0, "RES  7,(IX*),E"}, nullptr,          nullptr},  // DD CB d BB
    {{{0xDD, 0xCB, 0xBC}, 4, 3, OPK_INDEX,     0, "RES  7,(IX*),H"}, nullptr,          nullptr},  // DD CB d BC
    {{{0xDD, 0xCB, 0xBD}, 4, 3, OPK_INDEX,     0, "RES  7,(IX*),L"}, nullptr,          nullptr},  // DD CB d BD
    {{{0xDD, 0xCB, 0xBF}, 4, 3, OPK_INDEX,     0, "RES  7,(IX*),A"}, nullptr,          nullptr},  // DD CB d BF
    {{{0xDD, 0xCB, 0xC0}, 4, 3, OPK_INDEX,     0, "SET  0,(IX*),B"}, nullptr,          nullptr},  // DD CB d C0
    {{{0xDD, 0xCB, 0xC1}, 4, 3, OPK_INDEX,     0, "SET  0,(IX*),C"}, nullptr,          nullptr},  // DD CB d C1
    {{{0xDD, 0xCB, 0xC2}, 4, 3, OPK_INDEX,     0, "SET  0,(IX*),D"}, nullptr,          nullptr},  // DD CB d C2
    {{{0xDD, 0xCB, 0xC3}, 4, 3, OPK_INDEX,     0, "SET  0,(IX*),E"}, nullptr,          nullptr},  // DD CB d C3
    {{{0xDD, 0xCB, 0xC4}, 4, 3, OPK_INDEX,     0, "SET  0,(IX*),H"}, nullptr,          nullptr},  // DD CB d C4
    {{{0xDD, 0xCB, 0xC5}, 4, 3, OPK_INDEX,     0, "SET  0,(IX*),L"}, nullptr,          nullptr},  // DD CB d C5
    {{{0xDD, 0xCB, 0xC7}, 4, 3, OPK_INDEX,     0, "SET  0,(IX*),A"}, nullptr,          nullptr},  // DD CB d C7
    {{{0xDD, 0xCB, 0xC8}, 4, 3, OPK_INDEX,     0, "SET  1,(IX*),B"}, nullptr,          nullptr},  // DD CB d C8
    {{{0xDD, 0xCB, 0xC9}, 4, 3, OPK_INDEX,     0, "SET  1,(IX*),C"}, nullptr,          nullptr},  // DD CB d C9
    {{{0xDD, 0xCB, 0xCA}, 4, 3, OPK_INDEX,     0, "SET  1,(IX*),D"}, nullptr,          nullptr},  // DD CB d CA
    {{{0xDD, 0xCB, 0xCB}, 4, 3, OPK_INDEX,     0, "SET  1,(IX*),E"}, nullptr,          nullptr},  // DD CB d CB
    {{{0xDD, 0xCB, 0xCC}, 4, 3, OPK_INDEX,     0, "SET  1,(IX*),H"}, nullptr,          nullptr},  // DD CB d CC
    {{{0xDD, 0xCB, 0xCD}, 4, 3, OPK_INDEX,     0, "SET  1,(IX*),L"}, nullptr,          nullptr},  // DD CB d CD
    {{{0xDD, 0xCB, 0xCF}, 4, 3, OPK_INDEX,     0, "SET  1,(IX*),A"}, nullptr,          nullptr},  // DD CB d CF
    {{{0xDD, 0xCB, 0xD0}, 4, 3, OPK_INDEX,     0, "SET  2,(IX*),B"}, nullptr,          nullptr},  // DD CB d D0
    {{{0xDD, 0xCB, 0xD1}, 4, 3, OPK_INDEX,     0, "SET  2,(IX*),C"}, nullptr,          nullptr},  // DD CB d D1
    {{{0xDD, 0xCB, 0xD2}, 4, 3, OPK_INDEX,     0, "SET  2,(IX*),D"}, nullptr,          nullptr},  // DD CB d D2
    {{{0xDD, 0xCB, 0xD3}, 4, 3, OPK_INDEX,     0, "SET  2,(IX*),E"}, nullptr,          nullptr},  // DD CB d D3
    {{{0xDD, 0xCB, 0xD4}, 4, 3, OPK_INDEX,     0, "SET  2,(IX*),H"}, nullptr,          nullptr},  // DD CB d D4
    {{{0xDD, 0xCB, 0xD5}, 4, 3, OPK_INDEX,     0, "SET  2,(IX*),L"}, nullptr,          nullptr},  // DD CB d D5
    {{{0xDD, 0xCB, 0xD7}, 4, 3, OPK_INDEX,     0, "SET  2,(IX*),A"}, nullptr,          nullptr},  // DD CB d D7
    {{{0xDD, 0xCB, 0xD8}, 4, 3, OPK_INDEX,     0, "SET  3,(IX*),B"}, nullptr,          nullptr},  // DD CB d D8
    {{{0xDD, 0xCB, 0xD9}, 4, 3, OPK_INDEX,     0, "SET  3,(IX*),C"}, nullptr,          nullptr},  // DD CB d D9
    {{{0xDD, 0xCB, 0xDA}, 4, 3, OPK_INDEX,     0, "SET  3,(IX*),D"}, nullptr,          nullptr},  // DD CB d DA
    {{{0xDD, 0xCB, 0xDB}, 4, 3, OPK_INDEX,     0, "SET  3,(IX*),E"}, nullptr,          nullptr},  // DD CB d DB
    {{{0xDD, 0xCB, 0xDC}, 4, 3, OPK_INDEX,     0, "SET  3,(IX*),H"}, nullptr,          nullptr},  // DD CB d DC
    {{{0xDD, 0xCB, 0xDD}, 4, 3, OPK_INDEX,     0, "SET  3,(IX*),L"}, nullptr,          nullptr},  // DD CB d DD
    {{{0xDD, 0xCB, 0xDF}, 4, 3, OPK_INDEX,     0, "SET  3,(IX*),A"}, nullptr,          nullptr},  // DD CB d DF
    {{{0xDD, 0xCB, 0xE0}, 4, 3, OPK_INDEX,     0, "SET  4,(IX*),B"}, nullptr,          nullptr},  // DD CB d E0
    {{{0xDD, 0xCB, 0xE1}, 4, 3, OPK_INDEX,     0, "SET  4,(IX*),C"}, nullptr,          nullptr},  // DD CB d E1
    {{{0xDD, 0xCB, 0xE2}, 4, 3, OPK_INDEX,     0, "SET  4,(IX*),D"}, nullptr,          nullptr},  // DD CB d E2
    {{{0xDD, 0xCB, 0xE3}, 4, 3, OPK_INDEX,     0, "SET  4,(IX*),E"}, nullptr,          nullptr},  // DD CB d E3
    {{{0xDD, 0xCB, 0xE4}, 4, 3, OPK_INDEX,     0, "SET  4,(IX*),H"}, nullptr,          nullptr},  // DD CB d E4
    {{{0xDD, 0xCB, 0xE5}, 4, 3, OPK_INDEX,     0, "SET  4,(IX*),L"}, nullptr,          nullptr},  // DD CB d E5
    {{{0xDD, 0xCB, 0xE7}, 4, 3, OPK_INDEX,     0, "SET  4,(IX*),A"}, nullptr,          nullptr},  // DD CB d E7
    {{{0xDD, 0xCB, 0xE8}, 4, 3, OPK_INDEX,     0, "SET  5,(IX*),B"}, nullptr,          nullptr},  // DD CB d E8
    {{{0xDD, 0xCB, 0xE9}, 4, 3, OPK_INDEX,     0, "SET  5,(IX*),C"}, nullptr,          nullptr},  // DD CB d E9
    {{{0xDD, 0xCB, 0xEA}, 4, 3, OPK_INDEX,     0, "SET  5,(IX*),D"}, nullptr,          nullptr},  // DD CB d EA
    {{{0xDD, 0xCB, 0xEB}, 4, 3, OPK_INDEX,     0, "SET  5,(IX*),E"}, nullptr,          nullptr},  // DD CB d EB
    {{{0xDD, 0xCB, 0xEC}, 4, 3, OPK_INDEX,     0, "SET  5,(IX*),H"}, nullptr,          nullptr},  // DD CB d EC
    {{{0xDD, 0xCB, 0xED}, 4, 3, OPK_INDEX,     0, "SET  5,(IX*),L"}, nullptr,          nullptr},  // DD CB d ED
    {{{0xDD, 0xCB, 0xEF}, 4, 3, OPK_INDEX,     0, "SET  5,(IX*),A"}, nullptr,          nullptr},  // DD CB d EF
    {{{0xDD, 0xCB, 0xF0}, 4, 3, OPK_INDEX,     0, "SET  6,(IX*),B"}, nullptr,          nullptr},  // DD CB d F0
    {{{0xDD, 0xCB, 0xF1}, 4, 3, OPK_INDEX,     0, "SET  6,(IX*),C"}, nullptr,          nullptr},  // DD CB d F1
    {{{0xDD, 0xCB, 0xF2}, 4, 3, OPK_INDEX,     0, "SET  6,(IX*),D"}, nullptr,          nullptr},  // DD CB d F2
    {{{0xDD, 0xCB, 0xF3}, 4, 3, OPK_INDEX,     0, "SET  6,(IX*),E"}, nullptr,          nullptr},  // DD CB d F3
    {{{0xDD, 0xCB, 0xF4}, 4, 3, OPK_INDEX,     0, "SET  6,(IX*),H"}, nullptr,          nullptr},  // DD CB d F4
    {{{0xDD, 0xCB, 0xF5}, 4, 3, OPK_INDEX,     0, "SET  6,(IX*),L"}, nullptr,          nullptr},  // DD CB d F5
    {{{0xDD, 0xCB, 0xF7}, 4, 3, OPK_INDEX,     0, "SET  6,(IX*),A"}, nullptr,          nullptr},  // DD CB d F7
    {{{0xDD, 0xCB, 0xF8}, 4, 3, OPK_INDEX,     0, "SET  7,(IX*),B"}, nullptr,          nullptr},  // DD CB d F8
    {{{0xDD, 0xCB, 0xF9}, 4, 3, OPK_INDEX,     0, "SET  7,(IX*),C"}, nullptr,          nullptr},  // DD CB d F9
    {{{0xDD, 0xCB, 0xFA}, 4, 3, OPK_INDEX,     0, "SET  7,(IX*),D"}, nullptr,          nullptr},  // DD CB d FA
    {{{0xDD, 0xCB, 0xFB}, 4, 3, OPK_INDEX,     0, "SET  7,(IX*),E"}, nullptr,          nullptr},  // DD CB d FB
    {{{0xDD, 0xCB, 0xFC}, 4, 3, OPK_INDEX,     0, "SET  7,(IX*),H"}, nullptr,          nullptr},  // DD CB d FC
    {{{0xDD, 0xCB, 0xFD}, 4, 3, OPK_INDEX,     0, "SET  7,(IX*),L"}, nullptr,          nullptr},  // DD CB d FD
    {{{0xDD, 0xCB, 0xFF}, 4, 3, OPK_INDEX,     0, "SET  7,(IX*),A"}, nullptr,          nullptr},  // DD CB d FF

    // ---- ED group
    // The holes of the documented ED rows that repeat a documented
    // instruction, and IN F,(C) (the flags of IN r,(C), nothing stored) and
    // OUT (C),0. ED 4E and ED 6E set an interrupt mode that behaves as IM 0.
    // Every RETN and RETI copies IFF2 to IFF1; ED 4D alone is RETI, which
    // the peripherals recognise, so the others are RETN.
    {{{0xED, 0x4C, 0x00}, 2, 2, OPK_NONE,      0, "NEG          "},  nullptr,          nullptr},  // ED 4C
    {{{0xED, 0x4E, 0x00}, 2, 2, OPK_NONE,      0, "IM   0       "},  nullptr,          nullptr},  // ED 4E
    {{{0xED, 0x54, 0x00}, 2, 2, OPK_NONE,      0, "NEG          "},  nullptr,          nullptr},  // ED 54
    {{{0xED, 0x55, 0x00}, 2, 2, OPK_NONE,      1, "RETN         "},  nullptr,          nullptr},  // ED 55
    {{{0xED, 0x5C, 0x00}, 2, 2, OPK_NONE,      0, "NEG          "},  nullptr,          nullptr},  // ED 5C
    {{{0xED, 0x5D, 0x00}, 2, 2, OPK_NONE,      1, "RETN         "},  nullptr,          nullptr},  // ED 5D
    {{{0xED, 0x63, 0x00}, 4, 2, OPK_ADDR,      0, "LD   (*),HL  "},  nullptr,          nullptr},  // ED 63 lo hi
    {{{0xED, 0x64, 0x00}, 2, 2, OPK_NONE,      0, "NEG          "},  nullptr,          nullptr},  // ED 64
    {{{0xED, 0x65, 0x00}, 2, 2, OPK_NONE,      1, "RETN         "},  nullptr,          nullptr},  // ED 65
    {{{0xED, 0x66, 0x00}, 2, 2, OPK_NONE,      0, "IM   0       "},  nullptr,          nullptr},  // ED 66
    {{{0xED, 0x6B, 0x00}, 4, 2, OPK_ADDR,      0, "LD   HL,(*)  "},  nullptr,          nullptr},  // ED 6B lo hi
    {{{0xED, 0x6C, 0x00}, 2, 2, OPK_NONE,      0, "NEG          "},  nullptr,          nullptr},  // ED 6C
    {{{0xED, 0x6D, 0x00}, 2, 2, OPK_NONE,      1, "RETN         "},  nullptr,          nullptr},  // ED 6D
    {{{0xED, 0x6E, 0x00}, 2, 2, OPK_NONE,      0, "IM   0       "},  nullptr,          nullptr},  // ED 6E
    {{{0xED, 0x70, 0x00}, 2, 2, OPK_NONE,      0, "IN   F,(C)   "},  nullptr,          "IN   F,(C)"},  // ED 70
    {{{0xED, 0x71, 0x00}, 2, 2, OPK_NONE,      0, "OUT  (C),0   "},  nullptr,          "OUT  (C),0"},  // ED 71
    {{{0xED, 0x74, 0x00}, 2, 2, OPK_NONE,      0, "NEG          "},  nullptr,          nullptr},  // ED 74
    {{{0xED, 0x75, 0x00}, 2, 2, OPK_NONE,      1, "RETN         "},  nullptr,          nullptr},  // ED 75
    {{{0xED, 0x76, 0x00}, 2, 2, OPK_NONE,      0, "IM   1       "},  nullptr,          nullptr},  // ED 76
    {{{0xED, 0x7C, 0x00}, 2, 2, OPK_NONE,      0, "NEG          "},  nullptr,          nullptr},  // ED 7C
    {{{0xED, 0x7D, 0x00}, 2, 2, OPK_NONE,      1, "RETN         "},  nullptr,          nullptr},  // ED 7D
    {{{0xED, 0x7E, 0x00}, 2, 2, OPK_NONE,      0, "IM   2       "},  nullptr,          nullptr},  // ED 7E

    // ---- FD group: the DD rows with IY
    {{{0xFD, 0x00, 0x00}, 1, 1, OPK_NONE,      0, "PREFIX FD    "},  nullptr,          nullptr},  // FD, then an opcode it leaves as it is
    {{{0xFD, 0x24, 0x00}, 2, 2, OPK_NONE,      0, "INC  IYH     "},  "INC  IYH",       nullptr},  // FD 24
    {{{0xFD, 0x25, 0x00}, 2, 2, OPK_NONE,      0, "DEC  IYH     "},  "DEC  IYH",       nullptr},  // FD 25
    {{{0xFD, 0x26, 0x00}, 3, 2, OPK_BYTE,      0, "LD   IYH,*   "},  "LD   IYH,*",     "LD   IYH,*"},  // FD 26 n
    {{{0xFD, 0x2C, 0x00}, 2, 2, OPK_NONE,      0, "INC  IYL     "},  "INC  IYL",       nullptr},  // FD 2C
    {{{0xFD, 0x2D, 0x00}, 2, 2, OPK_NONE,      0, "DEC  IYL     "},  "DEC  IYL",       nullptr},  // FD 2D
    {{{0xFD, 0x2E, 0x00}, 3, 2, OPK_BYTE,      0, "LD   IYL,*   "},  "LD   IYL,*",     "LD   IYL,*"},  // FD 2E n
    {{{0xFD, 0x44, 0x00}, 2, 2, OPK_NONE,      0, "LD   B,IYH   "},  "LD   B,IYH",     "LD   B,IYH"},  // FD 44
    {{{0xFD, 0x45, 0x00}, 2, 2, OPK_NONE,      0, "LD   B,IYL   "},  "LD   B,IYL",     "LD   B,IYL"},  // FD 45
    {{{0xFD, 0x4C, 0x00}, 2, 2, OPK_NONE,      0, "LD   C,IYH   "},  "LD   C,IYH",     "LD   C,IYH"},  // FD 4C
    {{{0xFD, 0x4D, 0x00}, 2, 2, OPK_NONE,      0, "LD   C,IYL   "},  "LD   C,IYL",     "LD   C,IYL"},  // FD 4D
    {{{0xFD, 0x54, 0x00}, 2, 2, OPK_NONE,      0, "LD   D,IYH   "},  "LD   D,IYH",     "LD   D,IYH"},  // FD 54
    {{{0xFD, 0x55, 0x00}, 2, 2, OPK_NONE,      0, "LD   D,IYL   "},  "LD   D,IYL",     "LD   D,IYL"},  // FD 55
    {{{0xFD, 0x5C, 0x00}, 2, 2, OPK_NONE,      0, "LD   E,IYH   "},  "LD   E,IYH",     "LD   E,IYH"},  // FD 5C
    {{{0xFD, 0x5D, 0x00}, 2, 2, OPK_NONE,      0, "LD   E,IYL   "},  "LD   E,IYL",     "LD   E,IYL"},  // FD 5D
    {{{0xFD, 0x60, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYH,B   "},  "LD   IYH,B",     "LD   IYH,B"},  // FD 60
    {{{0xFD, 0x61, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYH,C   "},  "LD   IYH,C",     "LD   IYH,C"},  // FD 61
    {{{0xFD, 0x62, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYH,D   "},  "LD   IYH,D",     "LD   IYH,D"},  // FD 62
    {{{0xFD, 0x63, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYH,E   "},  "LD   IYH,E",     "LD   IYH,E"},  // FD 63
    {{{0xFD, 0x64, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYH,IYH "},  "LD   IYH,IYH",   "LD   IYH,IYH"},  // FD 64
    {{{0xFD, 0x65, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYH,IYL "},  "LD   IYH,IYL",   "LD   IYH,IYL"},  // FD 65
    {{{0xFD, 0x67, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYH,A   "},  "LD   IYH,A",     "LD   IYH,A"},  // FD 67
    {{{0xFD, 0x68, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYL,B   "},  "LD   IYL,B",     "LD   IYL,B"},  // FD 68
    {{{0xFD, 0x69, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYL,C   "},  "LD   IYL,C",     "LD   IYL,C"},  // FD 69
    {{{0xFD, 0x6A, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYL,D   "},  "LD   IYL,D",     "LD   IYL,D"},  // FD 6A
    {{{0xFD, 0x6B, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYL,E   "},  "LD   IYL,E",     "LD   IYL,E"},  // FD 6B
    {{{0xFD, 0x6C, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYL,IYH "},  "LD   IYL,IYH",   "LD   IYL,IYH"},  // FD 6C
    {{{0xFD, 0x6D, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYL,IYL "},  "LD   IYL,IYL",   "LD   IYL,IYL"},  // FD 6D
    {{{0xFD, 0x6F, 0x00}, 2, 2, OPK_NONE,      0, "LD   IYL,A   "},  "LD   IYL,A",     "LD   IYL,A"},  // FD 6F
    {{{0xFD, 0x7C, 0x00}, 2, 2, OPK_NONE,      0, "LD   A,IYH   "},  "LD   A,IYH",     nullptr},  // FD 7C
    {{{0xFD, 0x7D, 0x00}, 2, 2, OPK_NONE,      0, "LD   A,IYL   "},  "LD   A,IYL",     nullptr},  // FD 7D
    {{{0xFD, 0x84, 0x00}, 2, 2, OPK_NONE,      0, "ADD  A,IYH   "},  "ADD  A,IYH",     nullptr},  // FD 84
    {{{0xFD, 0x85, 0x00}, 2, 2, OPK_NONE,      0, "ADD  A,IYL   "},  "ADD  A,IYL",     nullptr},  // FD 85
    {{{0xFD, 0x8C, 0x00}, 2, 2, OPK_NONE,      0, "ADC  A,IYH   "},  "ADC  A,IYH",     nullptr},  // FD 8C
    {{{0xFD, 0x8D, 0x00}, 2, 2, OPK_NONE,      0, "ADC  A,IYL   "},  "ADC  A,IYL",     nullptr},  // FD 8D
    {{{0xFD, 0x94, 0x00}, 2, 2, OPK_NONE,      0, "SUB  IYH     "},  "SUB  IYH",       nullptr},  // FD 94
    {{{0xFD, 0x95, 0x00}, 2, 2, OPK_NONE,      0, "SUB  IYL     "},  "SUB  IYL",       nullptr},  // FD 95
    {{{0xFD, 0x9C, 0x00}, 2, 2, OPK_NONE,      0, "SBC  A,IYH   "},  "SBC  A,IYH",     nullptr},  // FD 9C
    {{{0xFD, 0x9D, 0x00}, 2, 2, OPK_NONE,      0, "SBC  A,IYL   "},  "SBC  A,IYL",     nullptr},  // FD 9D
    {{{0xFD, 0xA4, 0x00}, 2, 2, OPK_NONE,      0, "AND  IYH     "},  "AND  IYH",       nullptr},  // FD A4
    {{{0xFD, 0xA5, 0x00}, 2, 2, OPK_NONE,      0, "AND  IYL     "},  "AND  IYL",       nullptr},  // FD A5
    {{{0xFD, 0xAC, 0x00}, 2, 2, OPK_NONE,      0, "XOR  IYH     "},  "XOR  IYH",       nullptr},  // FD AC
    {{{0xFD, 0xAD, 0x00}, 2, 2, OPK_NONE,      0, "XOR  IYL     "},  "XOR  IYL",       nullptr},  // FD AD
    {{{0xFD, 0xB4, 0x00}, 2, 2, OPK_NONE,      0, "OR   IYH     "},  "OR   IYH",       nullptr},  // FD B4
    {{{0xFD, 0xB5, 0x00}, 2, 2, OPK_NONE,      0, "OR   IYL     "},  "OR   IYL",       nullptr},  // FD B5
    {{{0xFD, 0xBC, 0x00}, 2, 2, OPK_NONE,      0, "CP   IYH     "},  "CP   IYH",       nullptr},  // FD BC
    {{{0xFD, 0xBD, 0x00}, 2, 2, OPK_NONE,      0, "CP   IYL     "},  "CP   IYL",       nullptr},  // FD BD
    {{{0xFD, 0xCB, 0x00}, 4, 3, OPK_INDEX,     0, "RLC  (IY*),B "},  nullptr,          nullptr},  // FD CB d 00
    {{{0xFD, 0xCB, 0x01}, 4, 3, OPK_INDEX,     0, "RLC  (IY*),C "},  nullptr,          nullptr},  // FD CB d 01
    {{{0xFD, 0xCB, 0x02}, 4, 3, OPK_INDEX,     0, "RLC  (IY*),D "},  nullptr,          nullptr},  // FD CB d 02
    {{{0xFD, 0xCB, 0x03}, 4, 3, OPK_INDEX,     0, "RLC  (IY*),E "},  nullptr,          nullptr},  // FD CB d 03
    {{{0xFD, 0xCB, 0x04}, 4, 3, OPK_INDEX,     0, "RLC  (IY*),H "},  nullptr,          nullptr},  // FD CB d 04
    {{{0xFD, 0xCB, 0x05}, 4, 3, OPK_INDEX,     0, "RLC  (IY*),L "},  nullptr,          nullptr},  // FD CB d 05
    {{{0xFD, 0xCB, 0x07}, 4, 3, OPK_INDEX,     0, "RLC  (IY*),A "},  nullptr,          nullptr},  // FD CB d 07
    {{{0xFD, 0xCB, 0x08}, 4, 3, OPK_INDEX,     0, "RRC  (IY*),B "},  nullptr,          nullptr},  // FD CB d 08
    {{{0xFD, 0xCB, 0x09}, 4, 3, OPK_INDEX,     0, "RRC  (IY*),C "},  nullptr,          nullptr},  // FD CB d 09
    {{{0xFD, 0xCB, 0x0A}, 4, 3, OPK_INDEX,     0, "RRC  (IY*),D "},  nullptr,          nullptr},  // FD CB d 0A
    {{{0xFD, 0xCB, 0x0B}, 4, 3, OPK_INDEX,     0, "RRC  (IY*),E "},  nullptr,          nullptr},  // FD CB d 0B
    {{{0xFD, 0xCB, 0x0C}, 4, 3, OPK_INDEX,     0, "RRC  (IY*),H "},  nullptr,          nullptr},  // FD CB d 0C
    {{{0xFD, 0xCB, 0x0D}, 4, 3, OPK_INDEX,     0, "RRC  (IY*),L "},  nullptr,          nullptr},  // FD CB d 0D
    {{{0xFD, 0xCB, 0x0F}, 4, 3, OPK_INDEX,     0, "RRC  (IY*),A "},  nullptr,          nullptr},  // FD CB d 0F
    {{{0xFD, 0xCB, 0x10}, 4, 3, OPK_INDEX,     0, "RL   (IY*),B "},  nullptr,          nullptr},  // FD CB d 10
    {{{0xFD, 0xCB, 0x11}, 4, 3, OPK_INDEX,     0, "RL   (IY*),C "},  nullptr,          nullptr},  // FD CB d 11
    {{{0xFD, 0xCB, 0x12}, 4, 3, OPK_INDEX,     0, "RL   (IY*),D "},  nullptr,          nullptr},  // FD CB d 12
    {{{0xFD, 0xCB, 0x13}, 4, 3, OPK_INDEX,     0, "RL   (IY*),E "},  nullptr,          nullptr},  // FD CB d 13
    {{{0xFD, 0xCB, 0x14}, 4, 3, OPK_INDEX,     0, "RL   (IY*),H "},  nullptr,          nullptr},  // FD CB d 14
    {{{0xFD, 0xCB, 0x15}, 4, 3, OPK_INDEX,     0, "RL   (IY*),L "},  nullptr,          nullptr},  // FD CB d 15
    {{{0xFD, 0xCB, 0x17}, 4, 3, OPK_INDEX,     0, "RL   (IY*),A "},  nullptr,          nullptr},  // FD CB d 17
    {{{0xFD, 0xCB, 0x18}, 4, 3, OPK_INDEX,     0, "RR   (IY*),B "},  nullptr,          nullptr},  // FD CB d 18
    {{{0xFD, 0xCB, 0x19}, 4, 3, OPK_INDEX,     0, "RR   (IY*),C "},  nullptr,          nullptr},  // FD CB d 19
    {{{0xFD, 0xCB, 0x1A}, 4, 3, OPK_INDEX,     0, "RR   (IY*),D "},  nullptr,          nullptr},  // FD CB d 1A
    {{{0xFD, 0xCB, 0x1B}, 4, 3, OPK_INDEX,     0, "RR   (IY*),E "},  nullptr,          nullptr},  // FD CB d 1B
    {{{0xFD, 0xCB, 0x1C}, 4, 3, OPK_INDEX,     0, "RR   (IY*),H "},  nullptr,          nullptr},  // FD CB d 1C
    {{{0xFD, 0xCB, 0x1D}, 4, 3, OPK_INDEX,     0, "RR   (IY*),L "},  nullptr,          nullptr},  // FD CB d 1D
    {{{0xFD, 0xCB, 0x1F}, 4, 3, OPK_INDEX,     0, "RR   (IY*),A "},  nullptr,          nullptr},  // FD CB d 1F
    {{{0xFD, 0xCB, 0x20}, 4, 3, OPK_INDEX,     0, "SLA  (IY*),B "},  nullptr,          nullptr},  // FD CB d 20
    {{{0xFD, 0xCB, 0x21}, 4, 3, OPK_INDEX,     0, "SLA  (IY*),C "},  nullptr,          nullptr},  // FD CB d 21
    {{{0xFD, 0xCB, 0x22}, 4, 3, OPK_INDEX,     0, "SLA  (IY*),D "},  nullptr,          nullptr},  // FD CB d 22
    {{{0xFD, 0xCB, 0x23}, 4, 3, OPK_INDEX,     0, "SLA  (IY*),E "},  nullptr,          nullptr},  // FD CB d 23
    {{{0xFD, 0xCB, 0x24}, 4, 3, OPK_INDEX,     0, "SLA  (IY*),H "},  nullptr,          nullptr},  // FD CB d 24
    {{{0xFD, 0xCB, 0x25}, 4, 3, OPK_INDEX,     0, "SLA  (IY*),L "},  nullptr,          nullptr},  // FD CB d 25
    {{{0xFD, 0xCB, 0x27}, 4, 3, OPK_INDEX,     0, "SLA  (IY*),A "},  nullptr,          nullptr},  // FD CB d 27
    {{{0xFD, 0xCB, 0x28}, 4, 3, OPK_INDEX,     0, "SRA  (IY*),B "},  nullptr,          nullptr},  // FD CB d 28
    {{{0xFD, 0xCB, 0x29}, 4, 3, OPK_INDEX,     0, "SRA  (IY*),C "},  nullptr,          nullptr},  // FD CB d 29
    {{{0xFD, 0xCB, 0x2A}, 4, 3, OPK_INDEX,     0, "SRA  (IY*),D "},  nullptr,          nullptr},  // FD CB d 2A
    {{{0xFD, 0xCB, 0x2B}, 4, 3, OPK_INDEX,     0, "SRA  (IY*),E "},  nullptr,          nullptr},  // FD CB d 2B
    {{{0xFD, 0xCB, 0x2C}, 4, 3, OPK_INDEX,     0, "SRA  (IY*),H "},  nullptr,          nullptr},  // FD CB d 2C
    {{{0xFD, 0xCB, 0x2D}, 4, 3, OPK_INDEX,     0, "SRA  (IY*),L "},  nullptr,          nullptr},  // FD CB d 2D
    {{{0xFD, 0xCB, 0x2F}, 4, 3, OPK_INDEX,     0, "SRA  (IY*),A "},  nullptr,          nullptr},  // FD CB d 2F
    {{{0xFD, 0xCB, 0x30}, 4, 3, OPK_INDEX,     0, "SLL  (IY*),B "},  nullptr,          nullptr},  // FD CB d 30
    {{{0xFD, 0xCB, 0x31}, 4, 3, OPK_INDEX,     0, "SLL  (IY*),C "},  nullptr,          nullptr},  // FD CB d 31
    {{{0xFD, 0xCB, 0x32}, 4, 3, OPK_INDEX,     0, "SLL  (IY*),D "},  nullptr,          nullptr},  // FD CB d 32
    {{{0xFD, 0xCB, 0x33}, 4, 3, OPK_INDEX,     0, "SLL  (IY*),E "},  nullptr,          nullptr},  // FD CB d 33
    {{{0xFD, 0xCB, 0x34}, 4, 3, OPK_INDEX,     0, "SLL  (IY*),H "},  nullptr,          nullptr},  // FD CB d 34
    {{{0xFD, 0xCB, 0x35}, 4, 3, OPK_INDEX,     0, "SLL  (IY*),L "},  nullptr,          nullptr},  // FD CB d 35
    {{{0xFD, 0xCB, 0x36}, 4, 3, OPK_INDEX,     0, "SLL  (IY*)   "},  "SLL  (IY*)",     "SLI  (IY*)"},  // FD CB d 36
    {{{0xFD, 0xCB, 0x37}, 4, 3, OPK_INDEX,     0, "SLL  (IY*),A "},  nullptr,          nullptr},  // FD CB d 37
    {{{0xFD, 0xCB, 0x38}, 4, 3, OPK_INDEX,     0, "SRL  (IY*),B "},  nullptr,          nullptr},  // FD CB d 38
    {{{0xFD, 0xCB, 0x39}, 4, 3, OPK_INDEX,     0, "SRL  (IY*),C "},  nullptr,          nullptr},  // FD CB d 39
    {{{0xFD, 0xCB, 0x3A}, 4, 3, OPK_INDEX,     0, "SRL  (IY*),D "},  nullptr,          nullptr},  // FD CB d 3A
    {{{0xFD, 0xCB, 0x3B}, 4, 3, OPK_INDEX,     0, "SRL  (IY*),E "},  nullptr,          nullptr},  // FD CB d 3B
    {{{0xFD, 0xCB, 0x3C}, 4, 3, OPK_INDEX,     0, "SRL  (IY*),H "},  nullptr,          nullptr},  // FD CB d 3C
    {{{0xFD, 0xCB, 0x3D}, 4, 3, OPK_INDEX,     0, "SRL  (IY*),L "},  nullptr,          nullptr},  // FD CB d 3D
    {{{0xFD, 0xCB, 0x3F}, 4, 3, OPK_INDEX,     0, "SRL  (IY*),A "},  nullptr,          nullptr},  // FD CB d 3F
    {{{0xFD, 0xCB, 0x40}, 4, 3, OPK_INDEX,     0, "BIT  0,(IY*) "},  nullptr,          nullptr},  // FD CB d 40
    {{{0xFD, 0xCB, 0x41}, 4, 3, OPK_INDEX,     0, "BIT  0,(IY*) "},  nullptr,          nullptr},  // FD CB d 41
    {{{0xFD, 0xCB, 0x42}, 4, 3, OPK_INDEX,     0, "BIT  0,(IY*) "},  nullptr,          nullptr},  // FD CB d 42
    {{{0xFD, 0xCB, 0x43}, 4, 3, OPK_INDEX,     0, "BIT  0,(IY*) "},  nullptr,          nullptr},  // FD CB d 43
    {{{0xFD, 0xCB, 0x44}, 4, 3, OPK_INDEX,     0, "BIT  0,(IY*) "},  nullptr,          nullptr},  // FD CB d 44
    {{{0xFD, 0xCB, 0x45}, 4, 3, OPK_INDEX,     0, "BIT  0,(IY*) "},  nullptr,          nullptr},  // FD CB d 45
    {{{0xFD, 0xCB, 0x47}, 4, 3, OPK_INDEX,     0, "BIT  0,(IY*) "},  nullptr,          nullptr},  // FD CB d 47
    {{{0xFD, 0xCB, 0x48}, 4, 3, OPK_INDEX,     0, "BIT  1,(IY*) "},  nullptr,          nullptr},  // FD CB d 48
    {{{0xFD, 0xCB, 0x49}, 4, 3, OPK_INDEX,     0, "BIT  1,(IY*) "},  nullptr,          nullptr},  // FD CB d 49
    {{{0xFD, 0xCB, 0x4A}, 4, 3, OPK_INDEX,     0, "BIT  1,(IY*) "},  nullptr,          nullptr},  // FD CB d 4A
    {{{0xFD, 0xCB, 0x4B}, 4, 3, OPK_INDEX,     0, "BIT  1,(IY*) "},  nullptr,          nullptr},  // FD CB d 4B
    {{{0xFD, 0xCB, 0x4C}, 4, 3, OPK_INDEX,     0, "BIT  1,(IY*) "},  nullptr,          nullptr},  // FD CB d 4C
    {{{0xFD, 0xCB, 0x4D}, 4, 3, OPK_INDEX,     0, "BIT  1,(IY*) "},  nullptr,          nullptr},  // FD CB d 4D
    {{{0xFD, 0xCB, 0x4F}, 4, 3, OPK_INDEX,     0, "BIT  1,(IY*) "},  nullptr,          nullptr},  // FD CB d 4F
    {{{0xFD, 0xCB, 0x50}, 4, 3, OPK_INDEX,     0, "BIT  2,(IY*) "},  nullptr,          nullptr},  // FD CB d 50
    {{{0xFD, 0xCB, 0x51}, 4, 3, OPK_INDEX,     0, "BIT  2,(IY*) "},  nullptr,          nullptr},  // FD CB d 51
    {{{0xFD, 0xCB, 0x52}, 4, 3, OPK_INDEX,     0, "BIT  2,(IY*) "},  nullptr,          nullptr},  // FD CB d 52
    {{{0xFD, 0xCB, 0x53}, 4, 3, OPK_INDEX,     0, "BIT  2,(IY*) "},  nullptr,          nullptr},  // FD CB d 53
    {{{0xFD, 0xCB, 0x54}, 4, 3, OPK_INDEX,     0, "BIT  2,(IY*) "},  nullptr,          nullptr},  // FD CB d 54
    {{{0xFD, 0xCB, 0x55}, 4, 3, OPK_INDEX,     0, "BIT  2,(IY*) "},  nullptr,          nullptr},  // FD CB d 55
    {{{0xFD, 0xCB, 0x57}, 4, 3, OPK_INDEX,     0, "BIT  2,(IY*) "},  nullptr,          nullptr},  // FD CB d 57
    {{{0xFD, 0xCB, 0x58}, 4, 3, OPK_INDEX,     0, "BIT  3,(IY*) "},  nullptr,          nullptr},  // FD CB d 58
    {{{0xFD, 0xCB, 0x59}, 4, 3, OPK_INDEX,     0, "BIT  3,(IY*) "},  nullptr,          nullptr},  // FD CB d 59
    {{{0xFD, 0xCB, 0x5A}, 4, 3, OPK_INDEX,     0, "BIT  3,(IY*) "},  nullptr,          nullptr},  // FD CB d 5A
    {{{0xFD, 0xCB, 0x5B}, 4, 3, OPK_INDEX,     0, "BIT  3,(IY*) "},  nullptr,          nullptr},  // FD CB d 5B
    {{{0xFD, 0xCB, 0x5C}, 4, 3, OPK_INDEX,     0, "BIT  3,(IY*) "},  nullptr,          nullptr},  // FD CB d 5C
    {{{0xFD, 0xCB, 0x5D}, 4, 3, OPK_INDEX,     0, "BIT  3,(IY*) "},  nullptr,          nullptr},  // FD CB d 5D
    {{{0xFD, 0xCB, 0x5F}, 4, 3, OPK_INDEX,     0, "BIT  3,(IY*) "},  nullptr,          nullptr},  // FD CB d 5F
    {{{0xFD, 0xCB, 0x60}, 4, 3, OPK_INDEX,     0, "BIT  4,(IY*) "},  nullptr,          nullptr},  // FD CB d 60
    {{{0xFD, 0xCB, 0x61}, 4, 3, OPK_INDEX,     0, "BIT  4,(IY*) "},  nullptr,          nullptr},  // FD CB d 61
    {{{0xFD, 0xCB, 0x62}, 4, 3, OPK_INDEX,     0, "BIT  4,(IY*) "},  nullptr,          nullptr},  // FD CB d 62
    {{{0xFD, 0xCB, 0x63}, 4, 3, OPK_INDEX,     0, "BIT  4,(IY*) "},  nullptr,          nullptr},  // FD CB d 63
    {{{0xFD, 0xCB, 0x64}, 4, 3, OPK_INDEX,     0, "BIT  4,(IY*) "},  nullptr,          nullptr},  // FD CB d 64
    {{{0xFD, 0xCB, 0x65}, 4, 3, OPK_INDEX,     0, "BIT  4,(IY*) "},  nullptr,          nullptr},  // FD CB d 65
    {{{0xFD, 0xCB, 0x67}, 4, 3, OPK_INDEX,     0, "BIT  4,(IY*) "},  nullptr,          nullptr},  // FD CB d 67
    {{{0xFD, 0xCB, 0x68}, 4, 3, OPK_INDEX,     0, "BIT  5,(IY*) "},  nullptr,          nullptr},  // FD CB d 68
    {{{0xFD, 0xCB, 0x69}, 4, 3, OPK_INDEX,     0, "BIT  5,(IY*) "},  nullptr,          nullptr},  // FD CB d 69
    {{{0xFD, 0xCB, 0x6A}, 4, 3, OPK_INDEX,     0, "BIT  5,(IY*) "},  nullptr,          nullptr},  // FD CB d 6A
    {{{0xFD, 0xCB, 0x6B}, 4, 3, OPK_INDEX,     0, "BIT  5,(IY*) "},  nullptr,          nullptr},  // FD CB d 6B
    {{{0xFD, 0xCB, 0x6C}, 4, 3, OPK_INDEX,     0, "BIT  5,(IY*) "},  nullptr,          nullptr},  // FD CB d 6C
    {{{0xFD, 0xCB, 0x6D}, 4, 3, OPK_INDEX,     0, "BIT  5,(IY*) "},  nullptr,          nullptr},  // FD CB d 6D
    {{{0xFD, 0xCB, 0x6F}, 4, 3, OPK_INDEX,     0, "BIT  5,(IY*) "},  nullptr,          nullptr},  // FD CB d 6F
    {{{0xFD, 0xCB, 0x70}, 4, 3, OPK_INDEX,     0, "BIT  6,(IY*) "},  nullptr,          nullptr},  // FD CB d 70
    {{{0xFD, 0xCB, 0x71}, 4, 3, OPK_INDEX,     0, "BIT  6,(IY*) "},  nullptr,          nullptr},  // FD CB d 71
    {{{0xFD, 0xCB, 0x72}, 4, 3, OPK_INDEX,     0, "BIT  6,(IY*) "},  nullptr,          nullptr},  // FD CB d 72
    {{{0xFD, 0xCB, 0x73}, 4, 3, OPK_INDEX,     0, "BIT  6,(IY*) "},  nullptr,          nullptr},  // FD CB d 73
    {{{0xFD, 0xCB, 0x74}, 4, 3, OPK_INDEX,     0, "BIT  6,(IY*) "},  nullptr,          nullptr},  // FD CB d 74
    {{{0xFD, 0xCB, 0x75}, 4, 3, OPK_INDEX,     0, "BIT  6,(IY*) "},  nullptr,          nullptr},  // FD CB d 75
    {{{0xFD, 0xCB, 0x77}, 4, 3, OPK_INDEX,     0, "BIT  6,(IY*) "},  nullptr,          nullptr},  // FD CB d 77
    {{{0xFD, 0xCB, 0x78}, 4, 3, OPK_INDEX,     0, "BIT  7,(IY*) "},  nullptr,          nullptr},  // FD CB d 78
    {{{0xFD, 0xCB, 0x79}, 4, 3, OPK_INDEX,     0, "BIT  7,(IY*) "},  nullptr,          nullptr},  // FD CB d 79
    {{{0xFD, 0xCB, 0x7A}, 4, 3, OPK_INDEX,     0, "BIT  7,(IY*) "},  nullptr,          nullptr},  // FD CB d 7A
    {{{0xFD, 0xCB, 0x7B}, 4, 3, OPK_INDEX,     0, "BIT  7,(IY*) "},  nullptr,          nullptr},  // FD CB d 7B
    {{{0xFD, 0xCB, 0x7C}, 4, 3, OPK_INDEX,     0, "BIT  7,(IY*) "},  nullptr,          nullptr},  // FD CB d 7C
    {{{0xFD, 0xCB, 0x7D}, 4, 3, OPK_INDEX,     0, "BIT  7,(IY*) "},  nullptr,          nullptr},  // FD CB d 7D
    {{{0xFD, 0xCB, 0x7F}, 4, 3, OPK_INDEX,     0, "BIT  7,(IY*) "},  nullptr,          nullptr},  // FD CB d 7F
    {{{0xFD, 0xCB, 0x80}, 4, 3, OPK_INDEX,     0, "RES  0,(IY*),B"}, nullptr,          nullptr},  // FD CB d 80
    {{{0xFD, 0xCB, 0x81}, 4, 3, OPK_INDEX,     0, "RES  0,(IY*),C"}, nullptr,          nullptr},  // FD CB d 81
    {{{0xFD, 0xCB, 0x82}, 4, 3, OPK_INDEX,     0, "RES  0,(IY*),D"}, nullptr,          nullptr},  // FD CB d 82
    {{{0xFD, 0xCB, 0x83}, 4, 3, OPK_INDEX,     0, "RES  0,(IY*),E"}, nullptr,          nullptr},  // FD CB d 83
    {{{0xFD, 0xCB, 0x84}, 4, 3, OPK_INDEX,     0, "RES  0,(IY*),H"}, nullptr,          nullptr},  // FD CB d 84
    {{{0xFD, 0xCB, 0x85}, 4, 3, OPK_INDEX,     0, "RES  0,(IY*),L"}, nullptr,          nullptr},  // FD CB d 85
    {{{0xFD, 0xCB, 0x87}, 4, 3, OPK_INDEX,     0, "RES  0,(IY*),A"}, nullptr,          nullptr},  // FD CB d 87
    {{{0xFD, 0xCB, 0x88}, 4, 3, OPK_INDEX,     0, "RES  1,(IY*),B"}, nullptr,          nullptr},  // FD CB d 88
    {{{0xFD, 0xCB, 0x89}, 4, 3, OPK_INDEX,     0, "RES  1,(IY*),C"}, nullptr,          nullptr},  // FD CB d 89
    {{{0xFD, 0xCB, 0x8A}, 4, 3, OPK_INDEX,     0, "RES  1,(IY*),D"}, nullptr,          nullptr},  // FD CB d 8A
    {{{0xFD, 0xCB, 0x8B}, 4, 3, OPK_INDEX,     0, "RES  1,(IY*),E"}, nullptr,          nullptr},  // FD CB d 8B
    {{{0xFD, 0xCB, 0x8C}, 4, 3, OPK_INDEX,     0, "RES  1,(IY*),H"}, nullptr,          nullptr},  // FD CB d 8C
    {{{0xFD, 0xCB, 0x8D}, 4, 3, OPK_INDEX,     0, "RES  1,(IY*),L"}, nullptr,          nullptr},  // FD CB d 8D
    {{{0xFD, 0xCB, 0x8F}, 4, 3, OPK_INDEX,     0, "RES  1,(IY*),A"}, nullptr,          nullptr},  // FD CB d 8F
    {{{0xFD, 0xCB, 0x90}, 4, 3, OPK_INDEX,     0, "RES  2,(IY*),B"}, nullptr,          nullptr},  // FD CB d 90
    {{{0xFD, 0xCB, 0x91}, 4, 3, OPK_INDEX,     0, "RES  2,(IY*),C"}, nullptr,          nullptr},  // FD CB d 91
    {{{0xFD, 0xCB, 0x92}, 4, 3, OPK_INDEX,     0, "RES  2,(IY*),D"}, nullptr,          nullptr},  // FD CB d 92
    {{{0xFD, 0xCB, 0x93}, 4, 3, OPK_INDEX,     0, "RES  2,(IY*),E"}, nullptr,          nullptr},  // FD CB d 93
    {{{0xFD, 0xCB, 0x94}, 4, 3, OPK_INDEX,     0, "RES  2,(IY*),H"}, nullptr,          nullptr},  // FD CB d 94
    {{{0xFD, 0xCB, 0x95}, 4, 3, OPK_INDEX,     0, "RES  2,(IY*),L"}, nullptr,          nullptr},  // FD CB d 95
    {{{0xFD, 0xCB, 0x97}, 4, 3, OPK_INDEX,     0, "RES  2,(IY*),A"}, nullptr,          nullptr},  // FD CB d 97
    {{{0xFD, 0xCB, 0x98}, 4, 3, OPK_INDEX,     0, "RES  3,(IY*),B"}, nullptr,          nullptr},  // FD CB d 98
    {{{0xFD, 0xCB, 0x99}, 4, 3, OPK_INDEX,     0, "RES  3,(IY*),C"}, nullptr,          nullptr},  // FD CB d 99
    {{{0xFD, 0xCB, 0x9A}, 4, 3, OPK_INDEX,     0, "RES  3,(IY*),D"}, nullptr,          nullptr},  // FD CB d 9A
    {{{0xFD, 0xCB, 0x9B}, 4, 3, OPK_INDEX,     0, "RES  3,(IY*),E"}, nullptr,          nullptr},  // FD CB d 9B
    {{{0xFD, 0xCB, 0x9C}, 4, 3, OPK_INDEX,     0, "RES  3,(IY*),H"}, nullptr,          nullptr},  // FD CB d 9C
    {{{0xFD, 0xCB, 0x9D}, 4, 3, OPK_INDEX,     0, "RES  3,(IY*),L"}, nullptr,          nullptr},  // FD CB d 9D
    {{{0xFD, 0xCB, 0x9F}, 4, 3, OPK_INDEX,     0, "RES  3,(IY*),A"}, nullptr,          nullptr},  // FD CB d 9F
    {{{0xFD, 0xCB, 0xA0}, 4, 3, OPK_INDEX,     0, "RES  4,(IY*),B"}, nullptr,          nullptr},  // FD CB d A0
    {{{0xFD, 0xCB, 0xA1}, 4, 3, OPK_INDEX,     0, "RES  4,(IY*),C"}, nullptr,          nullptr},  // FD CB d A1
    {{{0xFD, 0xCB, 0xA2}, 4, 3, OPK_INDEX,     0, "RES  4,(IY*),D"}, nullptr,          nullptr},  // FD CB d A2
    {{{0xFD, 0xCB, 0xA3}, 4, 3, OPK_INDEX,     0, "RES  4,(IY*),E"}, nullptr,          nullptr},  // FD CB d A3
    {{{0xFD, 0xCB, 0xA4}, 4, 3, OPK_INDEX,     0, "RES  4,(IY*),H"}, nullptr,          nullptr},  // FD CB d A4
    {{{0xFD, 0xCB, 0xA5}, 4, 3, OPK_INDEX,     0, "RES  4,(IY*),L"}, nullptr,          nullptr},  // FD CB d A5
    {{{0xFD, 0xCB, 0xA7}, 4, 3, OPK_INDEX,     0, "RES  4,(IY*),A"}, nullptr,          nullptr},  // FD CB d A7
    {{{0xFD, 0xCB, 0xA8}, 4, 3, OPK_INDEX,     0, "RES  5,(IY*),B"}, nullptr,          nullptr},  // FD CB d A8
    {{{0xFD, 0xCB, 0xA9}, 4, 3, OPK_INDEX,     0, "RES  5,(IY*),C"}, nullptr,          nullptr},  // FD CB d A9
    {{{0xFD, 0xCB, 0xAA}, 4, 3, OPK_INDEX,     0, "RES  5,(IY*),D"}, nullptr,          nullptr},  // FD CB d AA
    {{{0xFD, 0xCB, 0xAB}, 4, 3, OPK_INDEX,     0, "RES  5,(IY*),E"}, nullptr,          nullptr},  // FD CB d AB
    {{{0xFD, 0xCB, 0xAC}, 4, 3, OPK_INDEX,     0, "RES  5,(IY*),H"}, nullptr,          nullptr},  // FD CB d AC
    {{{0xFD, 0xCB, 0xAD}, 4, 3, OPK_INDEX,     0, "RES  5,(IY*),L"}, nullptr,          nullptr},  // FD CB d AD
    {{{0xFD, 0xCB, 0xAF}, 4, 3, OPK_INDEX,     0, "RES  5,(IY*),A"}, nullptr,          nullptr},  // FD CB d AF
    {{{0xFD, 0xCB, 0xB0}, 4, 3, OPK_INDEX,     0, "RES  6,(IY*),B"}, nullptr,          nullptr},  // FD CB d B0
    {{{0xFD, 0xCB, 0xB1}, 4, 3, OPK_INDEX,     0, "RES  6,(IY*),C"}, nullptr,          nullptr},  // FD CB d B1
    {{{0xFD, 0xCB, 0xB2}, 4, 3, OPK_INDEX,     0, "RES  6,(IY*),D"}, nullptr,          nullptr},  // FD CB d B2
    {{{0xFD, 0xCB, 0xB3}, 4, 3, OPK_INDEX,     0, "RES  6,(IY*),E"}, nullptr,          nullptr},  // FD CB d B3
    {{{0xFD, 0xCB, 0xB4}, 4, 3, OPK_INDEX,     0, "RES  6,(IY*),H"}, nullptr,          nullptr},  // FD CB d B4
    {{{0xFD, 0xCB, 0xB5}, 4, 3, OPK_INDEX,     0, "RES  6,(IY*),L"}, nullptr,          nullptr},  // FD CB d B5
    {{{0xFD, 0xCB, 0xB7}, 4, 3, OPK_INDEX,     0, "RES  6,(IY*),A"}, nullptr,          nullptr},  // FD CB d B7
    {{{0xFD, 0xCB, 0xB8}, 4, 3, OPK_INDEX,     0, "RES  7,(IY*),B"}, nullptr,          nullptr},  // FD CB d B8
    {{{0xFD, 0xCB, 0xB9}, 4, 3, OPK_INDEX,     0, "RES  7,(IY*),C"}, nullptr,          nullptr},  // FD CB d B9
    {{{0xFD, 0xCB, 0xBA}, 4, 3, OPK_INDEX,     0, "RES  7,(IY*),D"}, nullptr,          nullptr},  // FD CB d BA
    {{{0xFD, 0xCB, 0xBB}, 4, 3, OPK_INDEX,     0, "RES  7,(IY*),E"}, nullptr,          nullptr},  // FD CB d BB
    {{{0xFD, 0xCB, 0xBC}, 4, 3, OPK_INDEX,     0, "RES  7,(IY*),H"}, nullptr,          nullptr},  // FD CB d BC
    {{{0xFD, 0xCB, 0xBD}, 4, 3, OPK_INDEX,     0, "RES  7,(IY*),L"}, nullptr,          nullptr},  // FD CB d BD
    {{{0xFD, 0xCB, 0xBF}, 4, 3, OPK_INDEX,     0, "RES  7,(IY*),A"}, nullptr,          nullptr},  // FD CB d BF
    {{{0xFD, 0xCB, 0xC0}, 4, 3, OPK_INDEX,     0, "SET  0,(IY*),B"}, nullptr,          nullptr},  // FD CB d C0
    {{{0xFD, 0xCB, 0xC1}, 4, 3, OPK_INDEX,     0, "SET  0,(IY*),C"}, nullptr,          nullptr},  // FD CB d C1
    {{{0xFD, 0xCB, 0xC2}, 4, 3, OPK_INDEX,     0, "SET  0,(IY*),D"}, nullptr,          nullptr},  // FD CB d C2
    {{{0xFD, 0xCB, 0xC3}, 4, 3, OPK_INDEX,     0, "SET  0,(IY*),E"}, nullptr,          nullptr},  // FD CB d C3
    {{{0xFD, 0xCB, 0xC4}, 4, 3, OPK_INDEX,     0, "SET  0,(IY*),H"}, nullptr,          nullptr},  // FD CB d C4
    {{{0xFD, 0xCB, 0xC5}, 4, 3, OPK_INDEX,     0, "SET  0,(IY*),L"}, nullptr,          nullptr},  // FD CB d C5
    {{{0xFD, 0xCB, 0xC7}, 4, 3, OPK_INDEX,     0, "SET  0,(IY*),A"}, nullptr,          nullptr},  // FD CB d C7
    {{{0xFD, 0xCB, 0xC8}, 4, 3, OPK_INDEX,     0, "SET  1,(IY*),B"}, nullptr,          nullptr},  // FD CB d C8
    {{{0xFD, 0xCB, 0xC9}, 4, 3, OPK_INDEX,     0, "SET  1,(IY*),C"}, nullptr,          nullptr},  // FD CB d C9
    {{{0xFD, 0xCB, 0xCA}, 4, 3, OPK_INDEX,     0, "SET  1,(IY*),D"}, nullptr,          nullptr},  // FD CB d CA
    {{{0xFD, 0xCB, 0xCB}, 4, 3, OPK_INDEX,     0, "SET  1,(IY*),E"}, nullptr,          nullptr},  // FD CB d CB
    {{{0xFD, 0xCB, 0xCC}, 4, 3, OPK_INDEX,     0, "SET  1,(IY*),H"}, nullptr,          nullptr},  // FD CB d CC
    {{{0xFD, 0xCB, 0xCD}, 4, 3, OPK_INDEX,     0, "SET  1,(IY*),L"}, nullptr,          nullptr},  // FD CB d CD
    {{{0xFD, 0xCB, 0xCF}, 4, 3, OPK_INDEX,     0, "SET  1,(IY*),A"}, nullptr,          nullptr},  // FD CB d CF
    {{{0xFD, 0xCB, 0xD0}, 4, 3, OPK_INDEX,     0, "SET  2,(IY*),B"}, nullptr,          nullptr},  // FD CB d D0
    {{{0xFD, 0xCB, 0xD1}, 4, 3, OPK_INDEX,     0, "SET  2,(IY*),C"}, nullptr,          nullptr},  // FD CB d D1
    {{{0xFD, 0xCB, 0xD2}, 4, 3, OPK_INDEX,     0, "SET  2,(IY*),D"}, nullptr,          nullptr},  // FD CB d D2
    {{{0xFD, 0xCB, 0xD3}, 4, 3, OPK_INDEX,     0, "SET  2,(IY*),E"}, nullptr,          nullptr},  // FD CB d D3
    {{{0xFD, 0xCB, 0xD4}, 4, 3, OPK_INDEX,     0, "SET  2,(IY*),H"}, nullptr,          nullptr},  // FD CB d D4
    {{{0xFD, 0xCB, 0xD5}, 4, 3, OPK_INDEX,     0, "SET  2,(IY*),L"}, nullptr,          nullptr},  // FD CB d D5
    {{{0xFD, 0xCB, 0xD7}, 4, 3, OPK_INDEX,     0, "SET  2,(IY*),A"}, nullptr,          nullptr},  // FD CB d D7
    {{{0xFD, 0xCB, 0xD8}, 4, 3, OPK_INDEX,     0, "SET  3,(IY*),B"}, nullptr,          nullptr},  // FD CB d D8
    {{{0xFD, 0xCB, 0xD9}, 4, 3, OPK_INDEX,     0, "SET  3,(IY*),C"}, nullptr,          nullptr},  // FD CB d D9
    {{{0xFD, 0xCB, 0xDA}, 4, 3, OPK_INDEX,     0, "SET  3,(IY*),D"}, nullptr,          nullptr},  // FD CB d DA
    {{{0xFD, 0xCB, 0xDB}, 4, 3, OPK_INDEX,     0, "SET  3,(IY*),E"}, nullptr,          nullptr},  // FD CB d DB
    {{{0xFD, 0xCB, 0xDC}, 4, 3, OPK_INDEX,     0, "SET  3,(IY*),H"}, nullptr,          nullptr},  // FD CB d DC
    {{{0xFD, 0xCB, 0xDD}, 4, 3, OPK_INDEX,     0, "SET  3,(IY*),L"}, nullptr,          nullptr},  // FD CB d DD
    {{{0xFD, 0xCB, 0xDF}, 4, 3, OPK_INDEX,     0, "SET  3,(IY*),A"}, nullptr,          nullptr},  // FD CB d DF
    {{{0xFD, 0xCB, 0xE0}, 4, 3, OPK_INDEX,     0, "SET  4,(IY*),B"}, nullptr,          nullptr},  // FD CB d E0
    {{{0xFD, 0xCB, 0xE1}, 4, 3, OPK_INDEX,     0, "SET  4,(IY*),C"}, nullptr,          nullptr},  // FD CB d E1
    {{{0xFD, 0xCB, 0xE2}, 4, 3, OPK_INDEX,     0, "SET  4,(IY*),D"}, nullptr,          nullptr},  // FD CB d E2
    {{{0xFD, 0xCB, 0xE3}, 4, 3, OPK_INDEX,     0, "SET  4,(IY*),E"}, nullptr,          nullptr},  // FD CB d E3
    {{{0xFD, 0xCB, 0xE4}, 4, 3, OPK_INDEX,     0, "SET  4,(IY*),H"}, nullptr,          nullptr},  // FD CB d E4
    {{{0xFD, 0xCB, 0xE5}, 4, 3, OPK_INDEX,     0, "SET  4,(IY*),L"}, nullptr,          nullptr},  // FD CB d E5
    {{{0xFD, 0xCB, 0xE7}, 4, 3, OPK_INDEX,     0, "SET  4,(IY*),A"}, nullptr,          nullptr},  // FD CB d E7
    {{{0xFD, 0xCB, 0xE8}, 4, 3, OPK_INDEX,     0, "SET  5,(IY*),B"}, nullptr,          nullptr},  // FD CB d E8
    {{{0xFD, 0xCB, 0xE9}, 4, 3, OPK_INDEX,     0, "SET  5,(IY*),C"}, nullptr,          nullptr},  // FD CB d E9
    {{{0xFD, 0xCB, 0xEA}, 4, 3, OPK_INDEX,     0, "SET  5,(IY*),D"}, nullptr,          nullptr},  // FD CB d EA
    {{{0xFD, 0xCB, 0xEB}, 4, 3, OPK_INDEX,     0, "SET  5,(IY*),E"}, nullptr,          nullptr},  // FD CB d EB
    {{{0xFD, 0xCB, 0xEC}, 4, 3, OPK_INDEX,     0, "SET  5,(IY*),H"}, nullptr,          nullptr},  // FD CB d EC
    {{{0xFD, 0xCB, 0xED}, 4, 3, OPK_INDEX,     0, "SET  5,(IY*),L"}, nullptr,          nullptr},  // FD CB d ED
    {{{0xFD, 0xCB, 0xEF}, 4, 3, OPK_INDEX,     0, "SET  5,(IY*),A"}, nullptr,          nullptr},  // FD CB d EF
    {{{0xFD, 0xCB, 0xF0}, 4, 3, OPK_INDEX,     0, "SET  6,(IY*),B"}, nullptr,          nullptr},  // FD CB d F0
    {{{0xFD, 0xCB, 0xF1}, 4, 3, OPK_INDEX,     0, "SET  6,(IY*),C"}, nullptr,          nullptr},  // FD CB d F1
    {{{0xFD, 0xCB, 0xF2}, 4, 3, OPK_INDEX,     0, "SET  6,(IY*),D"}, nullptr,          nullptr},  // FD CB d F2
    {{{0xFD, 0xCB, 0xF3}, 4, 3, OPK_INDEX,     0, "SET  6,(IY*),E"}, nullptr,          nullptr},  // FD CB d F3
    {{{0xFD, 0xCB, 0xF4}, 4, 3, OPK_INDEX,     0, "SET  6,(IY*),H"}, nullptr,          nullptr},  // FD CB d F4
    {{{0xFD, 0xCB, 0xF5}, 4, 3, OPK_INDEX,     0, "SET  6,(IY*),L"}, nullptr,          nullptr},  // FD CB d F5
    {{{0xFD, 0xCB, 0xF7}, 4, 3, OPK_INDEX,     0, "SET  6,(IY*),A"}, nullptr,          nullptr},  // FD CB d F7
    {{{0xFD, 0xCB, 0xF8}, 4, 3, OPK_INDEX,     0, "SET  7,(IY*),B"}, nullptr,          nullptr},  // FD CB d F8
    {{{0xFD, 0xCB, 0xF9}, 4, 3, OPK_INDEX,     0, "SET  7,(IY*),C"}, nullptr,          nullptr},  // FD CB d F9
    {{{0xFD, 0xCB, 0xFA}, 4, 3, OPK_INDEX,     0, "SET  7,(IY*),D"}, nullptr,          nullptr},  // FD CB d FA
    {{{0xFD, 0xCB, 0xFB}, 4, 3, OPK_INDEX,     0, "SET  7,(IY*),E"}, nullptr,          nullptr},  // FD CB d FB
    {{{0xFD, 0xCB, 0xFC}, 4, 3, OPK_INDEX,     0, "SET  7,(IY*),H"}, nullptr,          nullptr},  // FD CB d FC
    {{{0xFD, 0xCB, 0xFD}, 4, 3, OPK_INDEX,     0, "SET  7,(IY*),L"}, nullptr,          nullptr},  // FD CB d FD
    {{{0xFD, 0xCB, 0xFF}, 4, 3, OPK_INDEX,     0, "SET  7,(IY*),A"}, nullptr,          nullptr},  // FD CB d FF
};

// ---- The decoder's index ---------------------------------------------------

namespace {

// The slot of a DD or FD prefix in the index: DD 0, FD 1.
constexpr int index_register_of(uint8_t prefix) { return prefix == 0xDD ? 0 : 1; }

constexpr undocumented_index_t build_undocumented_index() {
    undocumented_index_t index{};
    for (auto& row : index.cb) row = NO_ROW;
    for (auto& group : index.indexed) {
        for (auto& row : group) row = NO_ROW;
    }
    for (auto& row : index.ed) row = NO_ROW;
    for (auto& group : index.indexed_cb) {
        for (auto& row : group) row = NO_ROW;
    }
    for (auto& row : index.prefix_only) row = NO_ROW;
    for (int i = 0; i < UNDOCUMENTED_COUNT; ++i) {
        const opcode_entry& row = undocumented_table[i].row;
        auto at = static_cast<int16_t>(i);
        if (row.match[0] == 0xCB) {
            index.cb[row.match[1]] = at;
        } else if (row.match[0] == 0xED) {
            index.ed[row.match[1]] = at;
        } else if (row.match_count == 1) {
            index.prefix_only[index_register_of(row.match[0])] = at;
        } else if (row.match_count == 2) {
            index.indexed[index_register_of(row.match[0])][row.match[1]] = at;
        } else {
            index.indexed_cb[index_register_of(row.match[0])][row.match[2]] = at;
        }
    }
    return index;
}

}  // namespace

constexpr undocumented_index_t undocumented_index = build_undocumented_index();

// ---- Compile-time checks of the table ----------------------------------------

namespace {

constexpr bool all_rows_present() {
    for (const undocumented_entry& entry : undocumented_table) {
        if (entry.row.pattern == nullptr || entry.row.match_count == 0) return false;
    }
    return true;
}

constexpr bool strictly_ascending() {
    for (int i = 1; i < UNDOCUMENTED_COUNT; ++i) {
        if (compare_match(undocumented_table[i - 1].row, undocumented_table[i].row) >= 0) return false;
    }
    return true;
}

// Match count 1 for a prefix on its own (DD or FD only), 2 behind CB, DD,
// ED or FD, 3 for DD CB d op and FD CB d op; the bytes beyond it are 0.
constexpr bool match_counts_fit_prefixes() {
    for (const undocumented_entry& entry : undocumented_table) {
        const opcode_entry& row = entry.row;
        uint8_t b = row.match[0];
        bool index_prefix = b == 0xDD || b == 0xFD;
        if (!index_prefix && b != 0xCB && b != 0xED) return false;
        int expected = index_prefix && row.match[1] == 0xCB ? 3 : row.match[1] == 0x00 && index_prefix ? 1 : 2;
        if (row.match_count != expected) return false;
        for (int k = row.match_count; k < 3; ++k) {
            if (row.match[k] != 0) return false;
        }
        if (row.match_count == 3 && row.kind != OPK_INDEX) return false;
    }
    return true;
}

constexpr bool lengths_fit_kinds() {
    for (const undocumented_entry& entry : undocumented_table) {
        const opcode_entry& row = entry.row;
        int operand = kind_operand_bytes(row.kind);
        if (operand < 0 || row.length != row.match_count + operand) return false;
    }
    return true;
}

constexpr int asterisks(const char* p) {
    int n = 0;
    for (; *p != '\0'; ++p) n += *p == '*';
    return n;
}

constexpr int operand_places(operand_kind kind) {
    return kind == OPK_NONE ? 0 : kind == OPK_INDEX_BYTE ? 2 : 1;
}

// A template fills PATTERN_WIDTH characters at least, and one that is longer
// ends in a character of its text, never a blank; the mnemonic stands in the
// first five columns but for the pseudo-mnemonic PREFIX of a prefix on its
// own. Each assembler's text has the template's operand places and no blank
// at either end.
constexpr bool texts_well_formed() {
    for (const undocumented_entry& entry : undocumented_table) {
        const char* p = entry.row.pattern;
        int length = text_length(p);
        if (length < PATTERN_WIDTH) return false;
        if (length > PATTERN_WIDTH && p[length - 1] == ' ') return false;
        if (p[4] != ' ' && entry.row.match_count != 1) return false;
        int places = operand_places(entry.row.kind);
        if (asterisks(p) != places) return false;
        for (const char* text : {entry.pasmo, entry.z80asm}) {
            if (text == nullptr) continue;
            int n = text_length(text);
            if (n == 0 || text[0] == ' ' || text[n - 1] == ' ' || asterisks(text) != places) return false;
        }
    }
    return true;
}

// Rows whose match bytes begin with `first`, and `second` when given.
constexpr int rows_behind(uint8_t first, int second = -1) {
    int n = 0;
    for (const undocumented_entry& entry : undocumented_table) {
        n += entry.row.match[0] == first && (second < 0 || entry.row.match[1] == second);
    }
    return n;
}

constexpr int rows_ending_flow() {
    int n = 0;
    for (const undocumented_entry& entry : undocumented_table) {
        if (entry.row.ends_flow > 1) return -1;
        n += entry.row.ends_flow;
    }
    return n;
}

// Only the duplicates of RETN end the flow: none of the rows jumps.
constexpr bool only_retn_ends_flow() {
    for (const undocumented_entry& entry : undocumented_table) {
        bool retn = same_text(entry.row.pattern, "RETN         ");
        if ((entry.row.ends_flow == 1) != retn) return false;
    }
    return true;
}

// The first row of the table whose first match byte is `prefix`.
constexpr int first_row_behind(uint8_t prefix) {
    int row = 0;
    while (undocumented_table[row].row.match[0] != prefix) ++row;
    return row;
}

// Two patterns alike but for IY and FD in the second where the first has
// IX and DD.
constexpr bool same_but_iy_for_ix(const char* p, const char* q) {
    for (; *p != '\0' && *q != '\0'; ++p, ++q) {
        bool swapped = (*p == 'X' && *q == 'Y') || (*p == 'D' && *q == 'F');
        if (*p != *q && !swapped) return false;
    }
    return *p == *q;
}

// A DD row and its FD row: the same bytes behind the prefix, the same
// shape, the same assemblers that write it, and IY for IX in the text.
constexpr bool mirrors(const undocumented_entry& a, const undocumented_entry& b) {
    if (a.row.match[1] != b.row.match[1] || a.row.match[2] != b.row.match[2]) return false;
    if (a.row.length != b.row.length || a.row.kind != b.row.kind) return false;
    if ((a.pasmo == nullptr) != (b.pasmo == nullptr) || (a.z80asm == nullptr) != (b.z80asm == nullptr)) return false;
    return same_but_iy_for_ix(a.row.pattern, b.row.pattern);
}

// The FD rows are the DD rows with IY for IX, row by row.
constexpr bool fd_rows_mirror_dd_rows() {
    int dd = first_row_behind(0xDD);
    int fd = first_row_behind(0xFD);
    for (int k = 0; k < rows_behind(0xDD); ++k) {
        if (!mirrors(undocumented_table[dd + k], undocumented_table[fd + k])) return false;
    }
    return true;
}

// The index gives back every row from its own match bytes, and nothing else.
constexpr bool index_finds_every_row() {
    for (int i = 0; i < UNDOCUMENTED_COUNT; ++i) {
        const opcode_entry& row = undocumented_table[i].row;
        int16_t found = NO_ROW;
        if (row.match[0] == 0xCB) found = undocumented_index.cb[row.match[1]];
        else if (row.match[0] == 0xED) found = undocumented_index.ed[row.match[1]];
        else if (row.match_count == 1) found = undocumented_index.prefix_only[index_register_of(row.match[0])];
        else if (row.match_count == 2) found = undocumented_index.indexed[index_register_of(row.match[0])][row.match[1]];
        else found = undocumented_index.indexed_cb[index_register_of(row.match[0])][row.match[2]];
        if (found != i) return false;
    }
    int entries = 0;
    for (int16_t row : undocumented_index.cb) entries += row >= 0;
    for (const auto& group : undocumented_index.indexed) {
        for (int16_t row : group) entries += row >= 0;
    }
    for (int16_t row : undocumented_index.ed) entries += row >= 0;
    for (const auto& group : undocumented_index.indexed_cb) {
        for (int16_t row : group) entries += row >= 0;
    }
    for (int16_t row : undocumented_index.prefix_only) entries += row >= 0;
    return entries == UNDOCUMENTED_COUNT;
}

static_assert(all_rows_present(), "every one of the UNDOCUMENTED_COUNT rows is filled in");
static_assert(strictly_ascending(), "rows in strictly ascending order of match bytes");
static_assert(match_counts_fit_prefixes(), "match_count 1, 2 or 3 by prefix, unused match bytes 0");
static_assert(lengths_fit_kinds(), "length = match_count + operand bytes of the kind");
static_assert(texts_well_formed(), "templates and assemblers' texts with the kind's operand places");
static_assert(rows_behind(0xCB) == 8, "SLL on the eight registers and (HL)");
static_assert(rows_behind(0xDD, 0x00) == 1, "one row for a DD of no effect");
static_assert(rows_behind(0xDD) - rows_behind(0xDD, 0xCB) == 1 + 46, "46 rows on IXH and IXL");
static_assert(rows_behind(0xDD, 0xCB) == 256 - 31, "DD CB d op: every op the opcode table lacks");
static_assert(rows_behind(0xED) == 22, "ED: 7 NEG, 6 RETN, 5 IM, 2 loads of HL, IN F,(C), OUT (C),0");
static_assert(rows_behind(0xFD) == rows_behind(0xDD) && fd_rows_mirror_dd_rows(), "FD mirrors DD");
static_assert(8 + 2 * rows_behind(0xDD) + 22 == UNDOCUMENTED_COUNT, "no row outside the groups");
static_assert(rows_ending_flow() == 6 && only_retn_ends_flow(), "the six RETN duplicates end the flow");
static_assert(index_finds_every_row(), "the index finds every row and nothing else");

}  // namespace
