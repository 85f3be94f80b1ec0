// The opcode table: every Z80 instruction that tamarind recognises, one row
// per encoding, in strictly ascending order of the match bytes, so that the
// decoder's scan can stop at the first row that lies beyond the instruction.
// Rows read like the Zilog manual: match bytes, length, match count, operand
// kind, ends_flow and the 13-character template; the trailing comment gives
// the encoding, with d for a displacement, n for an immediate byte, e for a
// relative displacement and lo hi for a 16-bit value.

#include "decode.h"
#include "row_checks.h"

constexpr opcode_entry opcode_table[OPCODE_COUNT] = {
    // ---- Unprefixed 00..CA
    {{0x00, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "NOP          "},  // 00
    {{0x01, 0x00, 0x00}, 3, 1, OPK_WORD,       0, "LD   BC,*    "},  // 01 lo hi
    {{0x02, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   (BC),A  "},  // 02
    {{0x03, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  BC      "},  // 03
    {{0x04, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  B       "},  // 04
    {{0x05, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  B       "},  // 05
    {{0x06, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "LD   B,*     "},  // 06 n
    {{0x07, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RLCA         "},  // 07
    {{0x08, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "EX   AF,AF'  "},  // 08
    {{0x09, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  HL,BC   "},  // 09
    {{0x0A, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,(BC)  "},  // 0A
    {{0x0B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  BC      "},  // 0B
    {{0x0C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  C       "},  // 0C
    {{0x0D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  C       "},  // 0D
    {{0x0E, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "LD   C,*     "},  // 0E n
    {{0x0F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RRCA         "},  // 0F
    {{0x10, 0x00, 0x00}, 2, 1, OPK_REL,        0, "DJNZ *       "},  // 10 e
    {{0x11, 0x00, 0x00}, 3, 1, OPK_WORD,       0, "LD   DE,*    "},  // 11 lo hi
    {{0x12, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   (DE),A  "},  // 12
    {{0x13, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  DE      "},  // 13
    {{0x14, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  D       "},  // 14
    {{0x15, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  D       "},  // 15
    {{0x16, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "LD   D,*     "},  // 16 n
    {{0x17, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RLA          "},  // 17
    {{0x18, 0x00, 0x00}, 2, 1, OPK_REL,        1, "JR   *       "},  // 18 e
    {{0x19, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  HL,DE   "},  // 19
    {{0x1A, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,(DE)  "},  // 1A
    {{0x1B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  DE      "},  // 1B
    {{0x1C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  E       "},  // 1C
    {{0x1D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  E       "},  // 1D
    {{0x1E, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "LD   E,*     "},  // 1E n
    {{0x1F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RRA          "},  // 1F
    {{0x20, 0x00, 0x00}, 2, 1, OPK_REL,        0, "JR   NZ,*    "},  // 20 e
    {{0x21, 0x00, 0x00}, 3, 1, OPK_WORD,       0, "LD   HL,*    "},  // 21 lo hi
    {{0x22, 0x00, 0x00}, 3, 1, OPK_ADDR,       0, "LD   (*),HL  "},  // 22 lo hi
    {{0x23, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  HL      "},  // 23
    {{0x24, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  H       "},  // 24
    {{0x25, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  H       "},  // 25
    {{0x26, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "LD   H,*     "},  // 26 n
    {{0x27, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DAA          "},  // 27
    {{0x28, 0x00, 0x00}, 2, 1, OPK_REL,        0, "JR   Z,*     "},  // 28 e
    {{0x29, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  HL,HL   "},  // 29
    {{0x2A, 0x00, 0x00}, 3, 1, OPK_ADDR,       0, "LD   HL,(*)  "},  // 2A lo hi
    {{0x2B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  HL      "},  // 2B
    {{0x2C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  L       "},  // 2C
    {{0x2D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  L       "},  // 2D
    {{0x2E, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "LD   L,*     "},  // 2E n
    {{0x2F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CPL          "},  // 2F
    {{0x30, 0x00, 0x00}, 2, 1, OPK_REL,        0, "JR   NC,*    "},  // 30 e
    {{0x31, 0x00, 0x00}, 3, 1, OPK_WORD,       0, "LD   SP,*    "},  // 31 lo hi
    {{0x32, 0x00, 0x00}, 3, 1, OPK_ADDR,       0, "LD   (*),A   "},  // 32 lo hi
    {{0x33, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  SP      "},  // 33
    {{0x34, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  (HL)    "},  // 34
    {{0x35, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  (HL)    "},  // 35
    {{0x36, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "LD   (HL),*  "},  // 36 n
    {{0x37, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SCF          "},  // 37
    {{0x38, 0x00, 0x00}, 2, 1, OPK_REL,        0, "JR   C,*     "},  // 38 e
    {{0x39, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  HL,SP   "},  // 39
    {{0x3A, 0x00, 0x00}, 3, 1, OPK_ADDR,       0, "LD   A,(*)   "},  // 3A lo hi
    {{0x3B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  SP      "},  // 3B
    {{0x3C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "INC  A       "},  // 3C
    {{0x3D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DEC  A       "},  // 3D
    {{0x3E, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "LD   A,*     "},  // 3E n
    {{0x3F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CCF          "},  // 3F
    {{0x40, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   B,B     "},  // 40
    {{0x41, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   B,C     "},  // 41
    {{0x42, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   B,D     "},  // 42
    {{0x43, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   B,E     "},  // 43
    {{0x44, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   B,H     "},  // 44
    {{0x45, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   B,L     "},  // 45
    {{0x46, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   B,(HL)  "},  // 46
    {{0x47, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   B,A     "},  // 47
    {{0x48, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   C,B     "},  // 48
    {{0x49, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   C,C     "},  // 49
    {{0x4A, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   C,D     "},  // 4A
    {{0x4B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   C,E     "},  // 4B
    {{0x4C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   C,H     "},  // 4C
    {{0x4D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   C,L     "},  // 4D
    {{0x4E, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   C,(HL)  "},  // 4E
    {{0x4F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   C,A     "},  // 4F
    {{0x50, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   D,B     "},  // 50
    {{0x51, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   D,C     "},  // 51
    {{0x52, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   D,D     "},  // 52
    {{0x53, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   D,E     "},  // 53
    {{0x54, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   D,H     "},  // 54
    {{0x55, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   D,L     "},  // 55
    {{0x56, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   D,(HL)  "},  // 56
    {{0x57, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   D,A     "},  // 57
    {{0x58, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   E,B     "},  // 58
    {{0x59, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   E,C     "},  // 59
    {{0x5A, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   E,D     "},  // 5A
    {{0x5B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   E,E     "},  // 5B
    {{0x5C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   E,H     "},  // 5C
    {{0x5D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   E,L     "},  // 5D
    {{0x5E, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   E,(HL)  "},  // 5E
    {{0x5F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   E,A     "},  // 5F
    {{0x60, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   H,B     "},  // 60
    {{0x61, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   H,C     "},  // 61
    {{0x62, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   H,D     "},  // 62
    {{0x63, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   H,E     "},  // 63
    {{0x64, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   H,H     "},  // 64
    {{0x65, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   H,L     "},  // 65
    {{0x66, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   H,(HL)  "},  // 66
    {{0x67, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   H,A     "},  // 67
    {{0x68, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   L,B     "},  // 68
    {{0x69, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   L,C     "},  // 69
    {{0x6A, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   L,D     "},  // 6A
    {{0x6B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   L,E     "},  // 6B
    {{0x6C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   L,H     "},  // 6C
    {{0x6D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   L,L     "},  // 6D
    {{0x6E, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   L,(HL)  "},  // 6E
    {{0x6F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   L,A     "},  // 6F
    {{0x70, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   (HL),B  "},  // 70
    {{0x71, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   (HL),C  "},  // 71
    {{0x72, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   (HL),D  "},  // 72
    {{0x73, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   (HL),E  "},  // 73
    {{0x74, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   (HL),H  "},  // 74
    {{0x75, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   (HL),L  "},  // 75
    {{0x76, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "HALT         "},  // 76
    {{0x77, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   (HL),A  "},  // 77
    {{0x78, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,B     "},  // 78
    {{0x79, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,C     "},  // 79
    {{0x7A, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,D     "},  // 7A
    {{0x7B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,E     "},  // 7B
    {{0x7C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,H     "},  // 7C
    {{0x7D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,L     "},  // 7D
    {{0x7E, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,(HL)  "},  // 7E
    {{0x7F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   A,A     "},  // 7F
    {{0x80, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  A,B     "},  // 80
    {{0x81, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  A,C     "},  // 81
    {{0x82, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  A,D     "},  // 82
    {{0x83, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  A,E     "},  // 83
    {{0x84, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  A,H     "},  // 84
    {{0x85, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  A,L     "},  // 85
    {{0x86, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  A,(HL)  "},  // 86
    {{0x87, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADD  A,A     "},  // 87
    {{0x88, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADC  A,B     "},  // 88
    {{0x89, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADC  A,C     "},  // 89
    {{0x8A, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADC  A,D     "},  // 8A
    {{0x8B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADC  A,E     "},  // 8B
    {{0x8C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADC  A,H     "},  // 8C
    {{0x8D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADC  A,L     "},  // 8D
    {{0x8E, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADC  A,(HL)  "},  // 8E
    {{0x8F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "ADC  A,A     "},  // 8F
    {{0x90, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SUB  B       "},  // 90
    {{0x91, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SUB  C       "},  // 91
    {{0x92, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SUB  D       "},  // 92
    {{0x93, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SUB  E       "},  // 93
    {{0x94, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SUB  H       "},  // 94
    {{0x95, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SUB  L       "},  // 95
    {{0x96, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SUB  (HL)    "},  // 96
    {{0x97, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SUB  A       "},  // 97
    {{0x98, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SBC  A,B     "},  // 98
    {{0x99, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SBC  A,C     "},  // 99
    {{0x9A, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SBC  A,D     "},  // 9A
    {{0x9B, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SBC  A,E     "},  // 9B
    {{0x9C, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SBC  A,H     "},  // 9C
    {{0x9D, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SBC  A,L     "},  // 9D
    {{0x9E, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SBC  A,(HL)  "},  // 9E
    {{0x9F, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "SBC  A,A     "},  // 9F
    {{0xA0, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "AND  B       "},  // A0
    {{0xA1, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "AND  C       "},  // A1
    {{0xA2, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "AND  D       "},  // A2
    {{0xA3, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "AND  E       "},  // A3
    {{0xA4, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "AND  H       "},  // A4
    {{0xA5, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "AND  L       "},  // A5
    {{0xA6, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "AND  (HL)    "},  // A6
    {{0xA7, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "AND  A       "},  // A7
    {{0xA8, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "XOR  B       "},  // A8
    {{0xA9, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "XOR  C       "},  // A9
    {{0xAA, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "XOR  D       "},  // AA
    {{0xAB, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "XOR  E       "},  // AB
    {{0xAC, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "XOR  H       "},  // AC
    {{0xAD, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "XOR  L       "},  // AD
    {{0xAE, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "XOR  (HL)    "},  // AE
    {{0xAF, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "XOR  A       "},  // AF
    {{0xB0, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "OR   B       "},  // B0
    {{0xB1, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "OR   C       "},  // B1
    {{0xB2, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "OR   D       "},  // B2
    {{0xB3, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "OR   E       "},  // B3
    {{0xB4, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "OR   H       "},  // B4
    {{0xB5, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "OR   L       "},  // B5
    {{0xB6, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "OR   (HL)    "},  // B6
    {{0xB7, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "OR   A       "},  // B7
    {{0xB8, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CP   B       "},  // B8
    {{0xB9, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CP   C       "},  // B9
    {{0xBA, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CP   D       "},  // BA
    {{0xBB, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CP   E       "},  // BB
    {{0xBC, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CP   H       "},  // BC
    {{0xBD, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CP   L       "},  // BD
    {{0xBE, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CP   (HL)    "},  // BE
    {{0xBF, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "CP   A       "},  // BF
    {{0xC0, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RET  NZ      "},  // C0
    {{0xC1, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "POP  BC      "},  // C1
    {{0xC2, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "JP   NZ,*    "},  // C2 lo hi
    {{0xC3, 0x00, 0x00}, 3, 1, OPK_JUMP,       1, "JP   *       "},  // C3 lo hi
    {{0xC4, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "CALL NZ,*    "},  // C4 lo hi
    {{0xC5, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "PUSH BC      "},  // C5
    {{0xC6, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "ADD  A,*     "},  // C6 n
    {{0xC7, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RST  00H     "},  // C7
    {{0xC8, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RET  Z       "},  // C8
    {{0xC9, 0x00, 0x00}, 1, 1, OPK_NONE,       1, "RET          "},  // C9
    {{0xCA, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "JP   Z,*     "},  // CA lo hi

    // ---- CB group
    {{0xCB, 0x00, 0x00}, 2, 2, OPK_NONE,       0, "RLC  B       "},  // CB 00
    {{0xCB, 0x01, 0x00}, 2, 2, OPK_NONE,       0, "RLC  C       "},  // CB 01
    {{0xCB, 0x02, 0x00}, 2, 2, OPK_NONE,       0, "RLC  D       "},  // CB 02
    {{0xCB, 0x03, 0x00}, 2, 2, OPK_NONE,       0, "RLC  E       "},  // CB 03
    {{0xCB, 0x04, 0x00}, 2, 2, OPK_NONE,       0, "RLC  H       "},  // CB 04
    {{0xCB, 0x05, 0x00}, 2, 2, OPK_NONE,       0, "RLC  L       "},  // CB 05
    {{0xCB, 0x06, 0x00}, 2, 2, OPK_NONE,       0, "RLC  (HL)    "},  // CB 06
    {{0xCB, 0x07, 0x00}, 2, 2, OPK_NONE,       0, "RLC  A       "},  // CB 07
    {{0xCB, 0x08, 0x00}, 2, 2, OPK_NONE,       0, "RRC  B       "},  // CB 08
    {{0xCB, 0x09, 0x00}, 2, 2, OPK_NONE,       0, "RRC  C       "},  // CB 09
    {{0xCB, 0x0A, 0x00}, 2, 2, OPK_NONE,       0, "RRC  D       "},  // CB 0A
    {{0xCB, 0x0B, 0x00}, 2, 2, OPK_NONE,       0, "RRC  E       "},  // CB 0B
    {{0xCB, 0x0C, 0x00}, 2, 2, OPK_NONE,       0, "RRC  H       "},  // CB 0C
    {{0xCB, 0x0D, 0x00}, 2, 2, OPK_NONE,       0, "RRC  L       "},  // CB 0D
    {{0xCB, 0x0E, 0x00}, 2, 2, OPK_NONE,       0, "RRC  (HL)    "},  // CB 0E
    {{0xCB, 0x0F, 0x00}, 2, 2, OPK_NONE,       0, "RRC  A       "},  // CB 0F
    {{0xCB, 0x10, 0x00}, 2, 2, OPK_NONE,       0, "RL   B       "},  // CB 10
    {{0xCB, 0x11, 0x00}, 2, 2, OPK_NONE,       0, "RL   C       "},  // CB 11
    {{0xCB, 0x12, 0x00}, 2, 2, OPK_NONE,       0, "RL   D       "},  // CB 12
    {{0xCB, 0x13, 0x00}, 2, 2, OPK_NONE,       0, "RL   E       "},  // CB 13
    {{0xCB, 0x14, 0x00}, 2, 2, OPK_NONE,       0, "RL   H       "},  // CB 14
    {{0xCB, 0x15, 0x00}, 2, 2, OPK_NONE,       0, "RL   L       "},  // CB 15
    {{0xCB, 0x16, 0x00}, 2, 2, OPK_NONE,       0, "RL   (HL)    "},  // CB 16
    {{0xCB, 0x17, 0x00}, 2, 2, OPK_NONE,       0, "RL   A       "},  // CB 17
    {{0xCB, 0x18, 0x00}, 2, 2, OPK_NONE,       0, "RR   B       "},  // CB 18
    {{0xCB, 0x19, 0x00}, 2, 2, OPK_NONE,       0, "RR   C       "},  // CB 19
    {{0xCB, 0x1A, 0x00}, 2, 2, OPK_NONE,       0, "RR   D       "},  // CB 1A
    {{0xCB, 0x1B, 0x00}, 2, 2, OPK_NONE,       0, "RR   E       "},  // CB 1B
    {{0xCB, 0x1C, 0x00}, 2, 2, OPK_NONE,       0, "RR   H       "},  // CB 1C
    {{0xCB, 0x1D, 0x00}, 2, 2, OPK_NONE,       0, "RR   L       "},  // CB 1D
    {{0xCB, 0x1E, 0x00}, 2, 2, OPK_NONE,       0, "RR   (HL)    "},  // CB 1E
    {{0xCB, 0x1F, 0x00}, 2, 2, OPK_NONE,       0, "RR   A       "},  // CB 1F
    {{0xCB, 0x20, 0x00}, 2, 2, OPK_NONE,       0, "SLA  B       "},  // CB 20
    {{0xCB, 0x21, 0x00}, 2, 2, OPK_NONE,       0, "SLA  C       "},  // CB 21
    {{0xCB, 0x22, 0x00}, 2, 2, OPK_NONE,       0, "SLA  D       "},  // CB 22
    {{0xCB, 0x23, 0x00}, 2, 2, OPK_NONE,       0, "SLA  E       "},  // CB 23
    {{0xCB, 0x24, 0x00}, 2, 2, OPK_NONE,       0, "SLA  H       "},  // CB 24
    {{0xCB, 0x25, 0x00}, 2, 2, OPK_NONE,       0, "SLA  L       "},  // CB 25
    {{0xCB, 0x26, 0x00}, 2, 2, OPK_NONE,       0, "SLA  (HL)    "},  // CB 26
    {{0xCB, 0x27, 0x00}, 2, 2, OPK_NONE,       0, "SLA  A       "},  // CB 27
    {{0xCB, 0x28, 0x00}, 2, 2, OPK_NONE,       0, "SRA  B       "},  // CB 28
    {{0xCB, 0x29, 0x00}, 2, 2, OPK_NONE,       0, "SRA  C       "},  // CB 29
    {{0xCB, 0x2A, 0x00}, 2, 2, OPK_NONE,       0, "SRA  D       "},  // CB 2A
    {{0xCB, 0x2B, 0x00}, 2, 2, OPK_NONE,       0, "SRA  E       "},  // CB 2B
    {{0xCB, 0x2C, 0x00}, 2, 2, OPK_NONE,       0, "SRA  H       "},  // CB 2C
    {{0xCB, 0x2D, 0x00}, 2, 2, OPK_NONE,       0, "SRA  L       "},  // CB 2D
    {{0xCB, 0x2E, 0x00}, 2, 2, OPK_NONE,       0, "SRA  (HL)    "},  // CB 2E
    {{0xCB, 0x2F, 0x00}, 2, 2, OPK_NONE,       0, "SRA  A       "},  // CB 2F
    {{0xCB, 0x38, 0x00}, 2, 2, OPK_NONE,       0, "SRL  B       "},  // CB 38
    {{0xCB, 0x39, 0x00}, 2, 2, OPK_NONE,       0, "SRL  C       "},  // CB 39
    {{0xCB, 0x3A, 0x00}, 2, 2, OPK_NONE,       0, "SRL  D       "},  // CB 3A
    {{0xCB, 0x3B, 0x00}, 2, 2, OPK_NONE,       0, "SRL  E       "},  // CB 3B
    {{0xCB, 0x3C, 0x00}, 2, 2, OPK_NONE,       0, "SRL  H       "},  // CB 3C
    {{0xCB, 0x3D, 0x00}, 2, 2, OPK_NONE,       0, "SRL  L       "},  // CB 3D
    {{0xCB, 0x3E, 0x00}, 2, 2, OPK_NONE,       0, "SRL  (HL)    "},  // CB 3E
    {{0xCB, 0x3F, 0x00}, 2, 2, OPK_NONE,       0, "SRL  A       "},  // CB 3F
    {{0xCB, 0x40, 0x00}, 2, 2, OPK_NONE,       0, "BIT  0,B     "},  // CB 40
    {{0xCB, 0x41, 0x00}, 2, 2, OPK_NONE,       0, "BIT  0,C     "},  // CB 41
    {{0xCB, 0x42, 0x00}, 2, 2, OPK_NONE,       0, "BIT  0,D     "},  // CB 42
    {{0xCB, 0x43, 0x00}, 2, 2, OPK_NONE,       0, "BIT  0,E     "},  // CB 43
    {{0xCB, 0x44, 0x00}, 2, 2, OPK_NONE,       0, "BIT  0,H     "},  // CB 44
    {{0xCB, 0x45, 0x00}, 2, 2, OPK_NONE,       0, "BIT  0,L     "},  // CB 45
    {{0xCB, 0x46, 0x00}, 2, 2, OPK_NONE,       0, "BIT  0,(HL)  "},  // CB 46
    {{0xCB, 0x47, 0x00}, 2, 2, OPK_NONE,       0, "BIT  0,A     "},  // CB 47
    {{0xCB, 0x48, 0x00}, 2, 2, OPK_NONE,       0, "BIT  1,B     "},  // CB 48
    {{0xCB, 0x49, 0x00}, 2, 2, OPK_NONE,       0, "BIT  1,C     "},  // CB 49
    {{0xCB, 0x4A, 0x00}, 2, 2, OPK_NONE,       0, "BIT  1,D     "},  // CB 4A
    {{0xCB, 0x4B, 0x00}, 2, 2, OPK_NONE,       0, "BIT  1,E     "},  // CB 4B
    {{0xCB, 0x4C, 0x00}, 2, 2, OPK_NONE,       0, "BIT  1,H     "},  // CB 4C
    {{0xCB, 0x4D, 0x00}, 2, 2, OPK_NONE,       0, "BIT  1,L     "},  // CB 4D
    {{0xCB, 0x4E, 0x00}, 2, 2, OPK_NONE,       0, "BIT  1,(HL)  "},  // CB 4E
    {{0xCB, 0x4F, 0x00}, 2, 2, OPK_NONE,       0, "BIT  1,A     "},  // CB 4F
    {{0xCB, 0x50, 0x00}, 2, 2, OPK_NONE,       0, "BIT  2,B     "},  // CB 50
    {{0xCB, 0x51, 0x00}, 2, 2, OPK_NONE,       0, "BIT  2,C     "},  // CB 51
    {{0xCB, 0x52, 0x00}, 2, 2, OPK_NONE,       0, "BIT  2,D     "},  // CB 52
    {{0xCB, 0x53, 0x00}, 2, 2, OPK_NONE,       0, "BIT  2,E     "},  // CB 53
    {{0xCB, 0x54, 0x00}, 2, 2, OPK_NONE,       0, "BIT  2,H     "},  // CB 54
    {{0xCB, 0x55, 0x00}, 2, 2, OPK_NONE,       0, "BIT  2,L     "},  // CB 55
    {{0xCB, 0x56, 0x00}, 2, 2, OPK_NONE,       0, "BIT  2,(HL)  "},  // CB 56
    {{0xCB, 0x57, 0x00}, 2, 2, OPK_NONE,       0, "BIT  2,A     "},  // CB 57
    {{0xCB, 0x58, 0x00}, 2, 2, OPK_NONE,       0, "BIT  3,B     "},  // CB 58
    {{0xCB, 0x59, 0x00}, 2, 2, OPK_NONE,       0, "BIT  3,C     "},  // CB 59
    {{0xCB, 0x5A, 0x00}, 2, 2, OPK_NONE,       0, "BIT  3,D     "},  // CB 5A
    {{0xCB, 0x5B, 0x00}, 2, 2, OPK_NONE,       0, "BIT  3,E     "},  // CB 5B
    {{0xCB, 0x5C, 0x00}, 2, 2, OPK_NONE,       0, "BIT  3,H     "},  // CB 5C
    {{0xCB, 0x5D, 0x00}, 2, 2, OPK_NONE,       0, "BIT  3,L     "},  // CB 5D
    {{0xCB, 0x5E, 0x00}, 2, 2, OPK_NONE,       0, "BIT  3,(HL)  "},  // CB 5E
    {{0xCB, 0x5F, 0x00}, 2, 2, OPK_NONE,       0, "BIT  3,A     "},  // CB 5F
    {{0xCB, 0x60, 0x00}, 2, 2, OPK_NONE,       0, "BIT  4,B     "},  // CB 60
    {{0xCB, 0x61, 0x00}, 2, 2, OPK_NONE,       0, "BIT  4,C     "},  // CB 61
    {{0xCB, 0x62, 0x00}, 2, 2, OPK_NONE,       0, "BIT  4,D     "},  // CB 62
    {{0xCB, 0x63, 0x00}, 2, 2, OPK_NONE,       0, "BIT  4,E     "},  // CB 63
    {{0xCB, 0x64, 0x00}, 2, 2, OPK_NONE,       0, "BIT  4,H     "},  // CB 64
    {{0xCB, 0x65, 0x00}, 2, 2, OPK_NONE,       0, "BIT  4,L     "},  // CB 65
    {{0xCB, 0x66, 0x00}, 2, 2, OPK_NONE,       0, "BIT  4,(HL)  "},  // CB 66
    {{0xCB, 0x67, 0x00}, 2, 2, OPK_NONE,       0, "BIT  4,A     "},  // CB 67
    {{0xCB, 0x68, 0x00}, 2, 2, OPK_NONE,       0, "BIT  5,B     "},  // CB 68
    {{0xCB, 0x69, 0x00}, 2, 2, OPK_NONE,       0, "BIT  5,C     "},  // CB 69
    {{0xCB, 0x6A, 0x00}, 2, 2, OPK_NONE,       0, "BIT  5,D     "},  // CB 6A
    {{0xCB, 0x6B, 0x00}, 2, 2, OPK_NONE,       0, "BIT  5,E     "},  // CB 6B
    {{0xCB, 0x6C, 0x00}, 2, 2, OPK_NONE,       0, "BIT  5,H     "},  // CB 6C
    {{0xCB, 0x6D, 0x00}, 2, 2, OPK_NONE,       0, "BIT  5,L     "},  // CB 6D
    {{0xCB, 0x6E, 0x00}, 2, 2, OPK_NONE,       0, "BIT  5,(HL)  "},  // CB 6E
    {{0xCB, 0x6F, 0x00}, 2, 2, OPK_NONE,       0, "BIT  5,A     "},  // CB 6F
    {{0xCB, 0x70, 0x00}, 2, 2, OPK_NONE,       0, "BIT  6,B     "},  // CB 70
    {{0xCB, 0x71, 0x00}, 2, 2, OPK_NONE,       0, "BIT  6,C     "},  // CB 71
    {{0xCB, 0x72, 0x00}, 2, 2, OPK_NONE,       0, "BIT  6,D     "},  // CB 72
    {{0xCB, 0x73, 0x00}, 2, 2, OPK_NONE,       0, "BIT  6,E     "},  // CB 73
    {{0xCB, 0x74, 0x00}, 2, 2, OPK_NONE,       0, "BIT  6,H     "},  // CB 74
    {{0xCB, 0x75, 0x00}, 2, 2, OPK_NONE,       0, "BIT  6,L     "},  // CB 75
    {{0xCB, 0x76, 0x00}, 2, 2, OPK_NONE,       0, "BIT  6,(HL)  "},  // CB 76
    {{0xCB, 0x77, 0x00}, 2, 2, OPK_NONE,       0, "BIT  6,A     "},  // CB 77
    {{0xCB, 0x78, 0x00}, 2, 2, OPK_NONE,       0, "BIT  7,B     "},  // CB 78
    {{0xCB, 0x79, 0x00}, 2, 2, OPK_NONE,       0, "BIT  7,C     "},  // CB 79
    {{0xCB, 0x7A, 0x00}, 2, 2, OPK_NONE,       0, "BIT  7,D     "},  // CB 7A
    {{0xCB, 0x7B, 0x00}, 2, 2, OPK_NONE,       0, "BIT  7,E     "},  // CB 7B
    {{0xCB, 0x7C, 0x00}, 2, 2, OPK_NONE,       0, "BIT  7,H     "},  // CB 7C
    {{0xCB, 0x7D, 0x00}, 2, 2, OPK_NONE,       0, "BIT  7,L     "},  // CB 7D
    {{0xCB, 0x7E, 0x00}, 2, 2, OPK_NONE,       0, "BIT  7,(HL)  "},  // CB 7E
    {{0xCB, 0x7F, 0x00}, 2, 2, OPK_NONE,       0, "BIT  7,A     "},  // CB 7F
    {{0xCB, 0x80, 0x00}, 2, 2, OPK_NONE,       0, "RES  0,B     "},  // CB 80
    {{0xCB, 0x81, 0x00}, 2, 2, OPK_NONE,       0, "RES  0,C     "},  // CB 81
    {{0xCB, 0x82, 0x00}, 2, 2, OPK_NONE,       0, "RES  0,D     "},  // CB 82
    {{0xCB, 0x83, 0x00}, 2, 2, OPK_NONE,       0, "RES  0,E     "},  // CB 83
    {{0xCB, 0x84, 0x00}, 2, 2, OPK_NONE,       0, "RES  0,H     "},  // CB 84
    {{0xCB, 0x85, 0x00}, 2, 2, OPK_NONE,       0, "RES  0,L     "},  // CB 85
    {{0xCB, 0x86, 0x00}, 2, 2, OPK_NONE,       0, "RES  0,(HL)  "},  // CB 86
    {{0xCB, 0x87, 0x00}, 2, 2, OPK_NONE,       0, "RES  0,A     "},  // CB 87
    {{0xCB, 0x88, 0x00}, 2, 2, OPK_NONE,       0, "RES  1,B     "},  // CB 88
    {{0xCB, 0x89, 0x00}, 2, 2, OPK_NONE,       0, "RES  1,C     "},  // CB 89
    {{0xCB, 0x8A, 0x00}, 2, 2, OPK_NONE,       0, "RES  1,D     "},  // CB 8A
    {{0xCB, 0x8B, 0x00}, 2, 2, OPK_NONE,       0, "RES  1,E     "},  // CB 8B
    {{0xCB, 0x8C, 0x00}, 2, 2, OPK_NONE,       0, "RES  1,H     "},  // CB 8C
    {{0xCB, 0x8D, 0x00}, 2, 2, OPK_NONE,       0, "RES  1,L     "},  // CB 8D
    {{0xCB, 0x8E, 0x00}, 2, 2, OPK_NONE,       0, "RES  1,(HL)  "},  // CB 8E
    {{0xCB, 0x8F, 0x00}, 2, 2, OPK_NONE,       0, "RES  1,A     "},  // CB 8F
    {{0xCB, 0x90, 0x00}, 2, 2, OPK_NONE,       0, "RES  2,B     "},  // CB 90
    {{0xCB, 0x91, 0x00}, 2, 2, OPK_NONE,       0, "RES  2,C     "},  // CB 91
    {{0xCB, 0x92, 0x00}, 2, 2, OPK_NONE,       0, "RES  2,D     "},  // CB 92
    {{0xCB, 0x93, 0x00}, 2, 2, OPK_NONE,       0, "RES  2,E     "},  // CB 93
    {{0xCB, 0x94, 0x00}, 2, 2, OPK_NONE,       0, "RES  2,H     "},  // CB 94
    {{0xCB, 0x95, 0x00}, 2, 2, OPK_NONE,       0, "RES  2,L     "},  // CB 95
    {{0xCB, 0x96, 0x00}, 2, 2, OPK_NONE,       0, "RES  2,(HL)  "},  // CB 96
    {{0xCB, 0x97, 0x00}, 2, 2, OPK_NONE,       0, "RES  2,A     "},  // CB 97
    {{0xCB, 0x98, 0x00}, 2, 2, OPK_NONE,       0, "RES  3,B     "},  // CB 98
    {{0xCB, 0x99, 0x00}, 2, 2, OPK_NONE,       0, "RES  3,C     "},  // CB 99
    {{0xCB, 0x9A, 0x00}, 2, 2, OPK_NONE,       0, "RES  3,D     "},  // CB 9A
    {{0xCB, 0x9B, 0x00}, 2, 2, OPK_NONE,       0, "RES  3,E     "},  // CB 9B
    {{0xCB, 0x9C, 0x00}, 2, 2, OPK_NONE,       0, "RES  3,H     "},  // CB 9C
    {{0xCB, 0x9D, 0x00}, 2, 2, OPK_NONE,       0, "RES  3,L     "},  // CB 9D
    {{0xCB, 0x9E, 0x00}, 2, 2, OPK_NONE,       0, "RES  3,(HL)  "},  // CB 9E
    {{0xCB, 0x9F, 0x00}, 2, 2, OPK_NONE,       0, "RES  3,A     "},  // CB 9F
    {{0xCB, 0xA0, 0x00}, 2, 2, OPK_NONE,       0, "RES  4,B     "},  // CB A0
    {{0xCB, 0xA1, 0x00}, 2, 2, OPK_NONE,       0, "RES  4,C     "},  // CB A1
    {{0xCB, 0xA2, 0x00}, 2, 2, OPK_NONE,       0, "RES  4,D     "},  // CB A2
    {{0xCB, 0xA3, 0x00}, 2, 2, OPK_NONE,       0, "RES  4,E     "},  // CB A3
    {{0xCB, 0xA4, 0x00}, 2, 2, OPK_NONE,       0, "RES  4,H     "},  // CB A4
    {{0xCB, 0xA5, 0x00}, 2, 2, OPK_NONE,       0, "RES  4,L     "},  // CB A5
    {{0xCB, 0xA6, 0x00}, 2, 2, OPK_NONE,       0, "RES  4,(HL)  "},  // CB A6
    {{0xCB, 0xA7, 0x00}, 2, 2, OPK_NONE,       0, "RES  4,A     "},  // CB A7
    {{0xCB, 0xA8, 0x00}, 2, 2, OPK_NONE,       0, "RES  5,B     "},  // CB A8
    {{0xCB, 0xA9, 0x00}, 2, 2, OPK_NONE,       0, "RES  5,C     "},  // CB A9
    {{0xCB, 0xAA, 0x00}, 2, 2, OPK_NONE,       0, "RES  5,D     "},  // CB AA
    {{0xCB, 0xAB, 0x00}, 2, 2, OPK_NONE,       0, "RES  5,E     "},  // CB AB
    {{0xCB, 0xAC, 0x00}, 2, 2, OPK_NONE,       0, "RES  5,H     "},  // CB AC
    {{0xCB, 0xAD, 0x00}, 2, 2, OPK_NONE,       0, "RES  5,L     "},  // CB AD
    {{0xCB, 0xAE, 0x00}, 2, 2, OPK_NONE,       0, "RES  5,(HL)  "},  // CB AE
    {{0xCB, 0xAF, 0x00}, 2, 2, OPK_NONE,       0, "RES  5,A     "},  // CB AF
    {{0xCB, 0xB0, 0x00}, 2, 2, OPK_NONE,       0, "RES  6,B     "},  // CB B0
    {{0xCB, 0xB1, 0x00}, 2, 2, OPK_NONE,       0, "RES  6,C     "},  // CB B1
    {{0xCB, 0xB2, 0x00}, 2, 2, OPK_NONE,       0, "RES  6,D     "},  // CB B2
    {{0xCB, 0xB3, 0x00}, 2, 2, OPK_NONE,       0, "RES  6,E     "},  // CB B3
    {{0xCB, 0xB4, 0x00}, 2, 2, OPK_NONE,       0, "RES  6,H     "},  // CB B4
    {{0xCB, 0xB5, 0x00}, 2, 2, OPK_NONE,       0, "RES  6,L     "},  // CB B5
    {{0xCB, 0xB6, 0x00}, 2, 2, OPK_NONE,       0, "RES  6,(HL)  "},  // CB B6
    {{0xCB, 0xB7, 0x00}, 2, 2, OPK_NONE,       0, "RES  6,A     "},  // CB B7
    {{0xCB, 0xB8, 0x00}, 2, 2, OPK_NONE,       0, "RES  7,B     "},  // CB B8
    {{0xCB, 0xB9, 0x00}, 2, 2, OPK_NONE,       0, "RES  7,C     "},  // CB B9
    {{0xCB, 0xBA, 0x00}, 2, 2, OPK_NONE,       0, "RES  7,D     "},  // CB BA
    {{0xCB, 0xBB, 0x00}, 2, 2, OPK_NONE,       0, "RES  7,E     "},  // CB BB
    {{0xCB, 0xBC, 0x00}, 2, 2, OPK_NONE,       0, "RES  7,H     "},  // CB BC
    {{0xCB, 0xBD, 0x00}, 2, 2, OPK_NONE,       0, "RES  7,L     "},  // CB BD
    {{0xCB, 0xBE, 0x00}, 2, 2, OPK_NONE,       0, "RES  7,(HL)  "},  // CB BE
    {{0xCB, 0xBF, 0x00}, 2, 2, OPK_NONE,       0, "RES  7,A     "},  // CB BF
    {{0xCB, 0xC0, 0x00}, 2, 2, OPK_NONE,       0, "SET  0,B     "},  // CB C0
    {{0xCB, 0xC1, 0x00}, 2, 2, OPK_NONE,       0, "SET  0,C     "},  // CB C1
    {{0xCB, 0xC2, 0x00}, 2, 2, OPK_NONE,       0, "SET  0,D     "},  // CB C2
    {{0xCB, 0xC3, 0x00}, 2, 2, OPK_NONE,       0, "SET  0,E     "},  // CB C3
    {{0xCB, 0xC4, 0x00}, 2, 2, OPK_NONE,       0, "SET  0,H     "},  // CB C4
    {{0xCB, 0xC5, 0x00}, 2, 2, OPK_NONE,       0, "SET  0,L     "},  // CB C5
    {{0xCB, 0xC6, 0x00}, 2, 2, OPK_NONE,       0, "SET  0,(HL)  "},  // CB C6
    {{0xCB, 0xC7, 0x00}, 2, 2, OPK_NONE,       0, "SET  0,A     "},  // CB C7
    {{0xCB, 0xC8, 0x00}, 2, 2, OPK_NONE,       0, "SET  1,B     "},  // CB C8
    {{0xCB, 0xC9, 0x00}, 2, 2, OPK_NONE,       0, "SET  1,C     "},  // CB C9
    {{0xCB, 0xCA, 0x00}, 2, 2, OPK_NONE,       0, "SET  1,D     "},  // CB CA
    {{0xCB, 0xCB, 0x00}, 2, 2, OPK_NONE,       0, "SET  1,E     "},  // CB CB
    {{0xCB, 0xCC, 0x00}, 2, 2, OPK_NONE,       0, "SET  1,H     "},  // CB CC
    {{0xCB, 0xCD, 0x00}, 2, 2, OPK_NONE,       0, "SET  1,L     "},  // CB CD
    {{0xCB, 0xCE, 0x00}, 2, 2, OPK_NONE,       0, "SET  1,(HL)  "},  // CB CE
    {{0xCB, 0xCF, 0x00}, 2, 2, OPK_NONE,       0, "SET  1,A     "},  // CB CF
    {{0xCB, 0xD0, 0x00}, 2, 2, OPK_NONE,       0, "SET  2,B     "},  // CB D0
    {{0xCB, 0xD1, 0x00}, 2, 2, OPK_NONE,       0, "SET  2,C     "},  // CB D1
    {{0xCB, 0xD2, 0x00}, 2, 2, OPK_NONE,       0, "SET  2,D     "},  // CB D2
    {{0xCB, 0xD3, 0x00}, 2, 2, OPK_NONE,       0, "SET  2,E     "},  // CB D3
    {{0xCB, 0xD4, 0x00}, 2, 2, OPK_NONE,       0, "SET  2,H     "},  // CB D4
    {{0xCB, 0xD5, 0x00}, 2, 2, OPK_NONE,       0, "SET  2,L     "},  // CB D5
    {{0xCB, 0xD6, 0x00}, 2, 2, OPK_NONE,       0, "SET  2,(HL)  "},  // CB D6
    {{0xCB, 0xD7, 0x00}, 2, 2, OPK_NONE,       0, "SET  2,A     "},  // CB D7
    {{0xCB, 0xD8, 0x00}, 2, 2, OPK_NONE,       0, "SET  3,B     "},  // CB D8
    {{0xCB, 0xD9, 0x00}, 2, 2, OPK_NONE,       0, "SET  3,C     "},  // CB D9
    {{0xCB, 0xDA, 0x00}, 2, 2, OPK_NONE,       0, "SET  3,D     "},  // CB DA
    {{0xCB, 0xDB, 0x00}, 2, 2, OPK_NONE,       0, "SET  3,E     "},  // CB DB
    {{0xCB, 0xDC, 0x00}, 2, 2, OPK_NONE,       0, "SET  3,H     "},  // CB DC
    {{0xCB, 0xDD, 0x00}, 2, 2, OPK_NONE,       0, "SET  3,L     "},  // CB DD
    {{0xCB, 0xDE, 0x00}, 2, 2, OPK_NONE,       0, "SET  3,(HL)  "},  // CB DE
    {{0xCB, 0xDF, 0x00}, 2, 2, OPK_NONE,       0, "SET  3,A     "},  // CB DF
    {{0xCB, 0xE0, 0x00}, 2, 2, OPK_NONE,       0, "SET  4,B     "},  // CB E0
    {{0xCB, 0xE1, 0x00}, 2, 2, OPK_NONE,       0, "SET  4,C     "},  // CB E1
    {{0xCB, 0xE2, 0x00}, 2, 2, OPK_NONE,       0, "SET  4,D     "},  // CB E2
    {{0xCB, 0xE3, 0x00}, 2, 2, OPK_NONE,       0, "SET  4,E     "},  // CB E3
    {{0xCB, 0xE4, 0x00}, 2, 2, OPK_NONE,       0, "SET  4,H     "},  // CB E4
    {{0xCB, 0xE5, 0x00}, 2, 2, OPK_NONE,       0, "SET  4,L     "},  // CB E5
    {{0xCB, 0xE6, 0x00}, 2, 2, OPK_NONE,       0, "SET  4,(HL)  "},  // CB E6
    {{0xCB, 0xE7, 0x00}, 2, 2, OPK_NONE,       0, "SET  4,A     "},  // CB E7
    {{0xCB, 0xE8, 0x00}, 2, 2, OPK_NONE,       0, "SET  5,B     "},  // CB E8
    {{0xCB, 0xE9, 0x00}, 2, 2, OPK_NONE,       0, "SET  5,C     "},  // CB E9
    {{0xCB, 0xEA, 0x00}, 2, 2, OPK_NONE,       0, "SET  5,D     "},  // CB EA
    {{0xCB, 0xEB, 0x00}, 2, 2, OPK_NONE,       0, "SET  5,E     "},  // CB EB
    {{0xCB, 0xEC, 0x00}, 2, 2, OPK_NONE,       0, "SET  5,H     "},  // CB EC
    {{0xCB, 0xED, 0x00}, 2, 2, OPK_NONE,       0, "SET  5,L     "},  // CB ED
    {{0xCB, 0xEE, 0x00}, 2, 2, OPK_NONE,       0, "SET  5,(HL)  "},  // CB EE
    {{0xCB, 0xEF, 0x00}, 2, 2, OPK_NONE,       0, "SET  5,A     "},  // CB EF
    {{0xCB, 0xF0, 0x00}, 2, 2, OPK_NONE,       0, "SET  6,B     "},  // CB F0
    {{0xCB, 0xF1, 0x00}, 2, 2, OPK_NONE,       0, "SET  6,C     "},  // CB F1
    {{0xCB, 0xF2, 0x00}, 2, 2, OPK_NONE,       0, "SET  6,D     "},  // CB F2
    {{0xCB, 0xF3, 0x00}, 2, 2, OPK_NONE,       0, "SET  6,E     "},  // CB F3
    {{0xCB, 0xF4, 0x00}, 2, 2, OPK_NONE,       0, "SET  6,H     "},  // CB F4
    {{0xCB, 0xF5, 0x00}, 2, 2, OPK_NONE,       0, "SET  6,L     "},  // CB F5
    {{0xCB, 0xF6, 0x00}, 2, 2, OPK_NONE,       0, "SET  6,(HL)  "},  // CB F6
    {{0xCB, 0xF7, 0x00}, 2, 2, OPK_NONE,       0, "SET  6,A     "},  // CB F7
    {{0xCB, 0xF8, 0x00}, 2, 2, OPK_NONE,       0, "SET  7,B     "},  // CB F8
    {{0xCB, 0xF9, 0x00}, 2, 2, OPK_NONE,       0, "SET  7,C     "},  // CB F9
    {{0xCB, 0xFA, 0x00}, 2, 2, OPK_NONE,       0, "SET  7,D     "},  // CB FA
    {{0xCB, 0xFB, 0x00}, 2, 2, OPK_NONE,       0, "SET  7,E     "},  // CB FB
    {{0xCB, 0xFC, 0x00}, 2, 2, OPK_NONE,       0, "SET  7,H     "},  // CB FC
    {{0xCB, 0xFD, 0x00}, 2, 2, OPK_NONE,       0, "SET  7,L     "},  // CB FD
    {{0xCB, 0xFE, 0x00}, 2, 2, OPK_NONE,       0, "SET  7,(HL)  "},  // CB FE
    {{0xCB, 0xFF, 0x00}, 2, 2, OPK_NONE,       0, "SET  7,A     "},  // CB FF

    // ---- Unprefixed CC..DC
    {{0xCC, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "CALL Z,*     "},  // CC lo hi
    {{0xCD, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "CALL *       "},  // CD lo hi
    {{0xCE, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "ADC  A,*     "},  // CE n
    {{0xCF, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RST  08H     "},  // CF
    {{0xD0, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RET  NC      "},  // D0
    {{0xD1, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "POP  DE      "},  // D1
    {{0xD2, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "JP   NC,*    "},  // D2 lo hi
    {{0xD3, 0x00, 0x00}, 2, 1, OPK_PORT,       0, "OUT  (*),A   "},  // D3 n
    {{0xD4, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "CALL NC,*    "},  // D4 lo hi
    {{0xD5, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "PUSH DE      "},  // D5
    {{0xD6, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "SUB  *       "},  // D6 n
    {{0xD7, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RST  10H     "},  // D7
    {{0xD8, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RET  C       "},  // D8
    {{0xD9, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "EXX          "},  // D9
    {{0xDA, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "JP   C,*     "},  // DA lo hi
    {{0xDB, 0x00, 0x00}, 2, 1, OPK_PORT,       0, "IN   A,(*)   "},  // DB n
    {{0xDC, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "CALL C,*     "},  // DC lo hi

    // ---- DD group
    {{0xDD, 0x09, 0x00}, 2, 2, OPK_NONE,       0, "ADD  IX,BC   "},  // DD 09
    {{0xDD, 0x19, 0x00}, 2, 2, OPK_NONE,       0, "ADD  IX,DE   "},  // DD 19
    {{0xDD, 0x21, 0x00}, 4, 2, OPK_WORD,       0, "LD   IX,*    "},  // DD 21 lo hi
    {{0xDD, 0x22, 0x00}, 4, 2, OPK_ADDR,       0, "LD   (*),IX  "},  // DD 22 lo hi
    {{0xDD, 0x23, 0x00}, 2, 2, OPK_NONE,       0, "INC  IX      "},  // DD 23
    {{0xDD, 0x29, 0x00}, 2, 2, OPK_NONE,       0, "ADD  IX,IX   "},  // DD 29
    {{0xDD, 0x2A, 0x00}, 4, 2, OPK_ADDR,       0, "LD   IX,(*)  "},  // DD 2A lo hi
    {{0xDD, 0x2B, 0x00}, 2, 2, OPK_NONE,       0, "DEC  IX      "},  // DD 2B
    {{0xDD, 0x34, 0x00}, 3, 2, OPK_INDEX,      0, "INC  (IX*)   "},  // DD 34 d
    {{0xDD, 0x35, 0x00}, 3, 2, OPK_INDEX,      0, "DEC  (IX*)   "},  // DD 35 d
    {{0xDD, 0x36, 0x00}, 4, 2, OPK_INDEX_BYTE, 0, "LD   (IX*),* "},  // DD 36 d n
    {{0xDD, 0x39, 0x00}, 2, 2, OPK_NONE,       0, "ADD  IX,SP   "},  // DD 39
    {{0xDD, 0x46, 0x00}, 3, 2, OPK_INDEX,      0, "LD   B,(IX*) "},  // DD 46 d
    {{0xDD, 0x4E, 0x00}, 3, 2, OPK_INDEX,      0, "LD   C,(IX*) "},  // DD 4E d
    {{0xDD, 0x56, 0x00}, 3, 2, OPK_INDEX,      0, "LD   D,(IX*) "},  // DD 56 d
    {{0xDD, 0x5E, 0x00}, 3, 2, OPK_INDEX,      0, "LD   E,(IX*) "},  // DD 5E d
    {{0xDD, 0x66, 0x00}, 3, 2, OPK_INDEX,      0, "LD   H,(IX*) "},  // DD 66 d
    {{0xDD, 0x6E, 0x00}, 3, 2, OPK_INDEX,      0, "LD   L,(IX*) "},  // DD 6E d
    {{0xDD, 0x70, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IX*),B "},  // DD 70 d
    {{0xDD, 0x71, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IX*),C "},  // DD 71 d
    {{0xDD, 0x72, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IX*),D "},  // DD 72 d
    {{0xDD, 0x73, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IX*),E "},  // DD 73 d
    {{0xDD, 0x74, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IX*),H "},  // DD 74 d
    {{0xDD, 0x75, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IX*),L "},  // DD 75 d
    {{0xDD, 0x77, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IX*),A "},  // DD 77 d
    {{0xDD, 0x7E, 0x00}, 3, 2, OPK_INDEX,      0, "LD   A,(IX*) "},  // DD 7E d
    {{0xDD, 0x86, 0x00}, 3, 2, OPK_INDEX,      0, "ADD  A,(IX*) "},  // DD 86 d
    {{0xDD, 0x8E, 0x00}, 3, 2, OPK_INDEX,      0, "ADC  A,(IX*) "},  // DD 8E d
    {{0xDD, 0x96, 0x00}, 3, 2, OPK_INDEX,      0, "SUB  (IX*)   "},  // DD 96 d
    {{0xDD, 0x9E, 0x00}, 3, 2, OPK_INDEX,      0, "SBC  A,(IX*) "},  // DD 9E d
    {{0xDD, 0xA6, 0x00}, 3, 2, OPK_INDEX,      0, "AND  (IX*)   "},  // DD A6 d
    {{0xDD, 0xAE, 0x00}, 3, 2, OPK_INDEX,      0, "XOR  (IX*)   "},  // DD AE d
    {{0xDD, 0xB6, 0x00}, 3, 2, OPK_INDEX,      0, "OR   (IX*)   "},  // DD B6 d
    {{0xDD, 0xBE, 0x00}, 3, 2, OPK_INDEX,      0, "CP   (IX*)   "},  // DD BE d
    {{0xDD, 0xCB, 0x06}, 4, 3, OPK_INDEX,      0, "RLC  (IX*)   "},  // DD CB d 06
    {{0xDD, 0xCB, 0x0E}, 4, 3, OPK_INDEX,      0, "RRC  (IX*)   "},  // DD CB d 0E
    {{0xDD, 0xCB, 0x16}, 4, 3, OPK_INDEX,      0, "RL   (IX*)   "},  // DD CB d 16
    {{0xDD, 0xCB, 0x1E}, 4, 3, OPK_INDEX,      0, "RR   (IX*)   "},  // DD CB d 1E
    {{0xDD, 0xCB, 0x26}, 4, 3, OPK_INDEX,      0, "SLA  (IX*)   "},  // DD CB d 26
    {{0xDD, 0xCB, 0x2E}, 4, 3, OPK_INDEX,      0, "SRA  (IX*)   "},  // DD CB d 2E
    {{0xDD, 0xCB, 0x3E}, 4, 3, OPK_INDEX,      0, "SRL  (IX*)   "},  // DD CB d 3E
    {{0xDD, 0xCB, 0x46}, 4, 3, OPK_INDEX,      0, "BIT  0,(IX*) "},  // DD CB d 46
    {{0xDD, 0xCB, 0x4E}, 4, 3, OPK_INDEX,      0, "BIT  1,(IX*) "},  // DD CB d 4E
    {{0xDD, 0xCB, 0x56}, 4, 3, OPK_INDEX,      0, "BIT  2,(IX*) "},  // DD CB d 56
    {{0xDD, 0xCB, 0x5E}, 4, 3, OPK_INDEX,      0, "BIT  3,(IX*) "},  // DD CB d 5E
    {{0xDD, 0xCB, 0x66}, 4, 3, OPK_INDEX,      0, "BIT  4,(IX*) "},  // DD CB d 66
    {{0xDD, 0xCB, 0x6E}, 4, 3, OPK_INDEX,      0, "BIT  5,(IX*) "},  // DD CB d 6E
    {{0xDD, 0xCB, 0x76}, 4, 3, OPK_INDEX,      0, "BIT  6,(IX*) "},  // DD CB d 76
    {{0xDD, 0xCB, 0x7E}, 4, 3, OPK_INDEX,      0, "BIT  7,(IX*) "},  // DD CB d 7E
    {{0xDD, 0xCB, 0x86}, 4, 3, OPK_INDEX,      0, "RES  0,(IX*) "},  // DD CB d 86
    {{0xDD, 0xCB, 0x8E}, 4, 3, OPK_INDEX,      0, "RES  1,(IX*) "},  // DD CB d 8E
    {{0xDD, 0xCB, 0x96}, 4, 3, OPK_INDEX,      0, "RES  2,(IX*) "},  // DD CB d 96
    {{0xDD, 0xCB, 0x9E}, 4, 3, OPK_INDEX,      0, "RES  3,(IX*) "},  // DD CB d 9E
    {{0xDD, 0xCB, 0xA6}, 4, 3, OPK_INDEX,      0, "RES  4,(IX*) "},  // DD CB d A6
    {{0xDD, 0xCB, 0xAE}, 4, 3, OPK_INDEX,      0, "RES  5,(IX*) "},  // DD CB d AE
    {{0xDD, 0xCB, 0xB6}, 4, 3, OPK_INDEX,      0, "RES  6,(IX*) "},  // DD CB d B6
    {{0xDD, 0xCB, 0xBE}, 4, 3, OPK_INDEX,      0, "RES  7,(IX*) "},  // DD CB d BE
    {{0xDD, 0xCB, 0xC6}, 4, 3, OPK_INDEX,      0, "SET  0,(IX*) "},  // DD CB d C6
    {{0xDD, 0xCB, 0xCE}, 4, 3, OPK_INDEX,      0, "SET  1,(IX*) "},  // DD CB d CE
    {{0xDD, 0xCB, 0xD6}, 4, 3, OPK_INDEX,      0, "SET  2,(IX*) "},  // DD CB d D6
    {{0xDD, 0xCB, 0xDE}, 4, 3, OPK_INDEX,      0, "SET  3,(IX*) "},  // DD CB d DE
    {{0xDD, 0xCB, 0xE6}, 4, 3, OPK_INDEX,      0, "SET  4,(IX*) "},  // DD CB d E6
    {{0xDD, 0xCB, 0xEE}, 4, 3, OPK_INDEX,      0, "SET  5,(IX*) "},  // DD CB d EE
    {{0xDD, 0xCB, 0xF6}, 4, 3, OPK_INDEX,      0, "SET  6,(IX*) "},  // DD CB d F6
    {{0xDD, 0xCB, 0xFE}, 4, 3, OPK_INDEX,      0, "SET  7,(IX*) "},  // DD CB d FE
    {{0xDD, 0xE1, 0x00}, 2, 2, OPK_NONE,       0, "POP  IX      "},  // DD E1
    {{0xDD, 0xE3, 0x00}, 2, 2, OPK_NONE,       0, "EX   (SP),IX "},  // DD E3
    {{0xDD, 0xE5, 0x00}, 2, 2, OPK_NONE,       0, "PUSH IX      "},  // DD E5
    {{0xDD, 0xE9, 0x00}, 2, 2, OPK_NONE,       1, "JP   (IX)    "},  // DD E9
    {{0xDD, 0xF9, 0x00}, 2, 2, OPK_NONE,       0, "LD   SP,IX   "},  // DD F9

    // ---- Unprefixed DE..EC
    {{0xDE, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "SBC  A,*     "},  // DE n
    {{0xDF, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RST  18H     "},  // DF
    {{0xE0, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RET  PO      "},  // E0
    {{0xE1, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "POP  HL      "},  // E1
    {{0xE2, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "JP   PO,*    "},  // E2 lo hi
    {{0xE3, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "EX   (SP),HL "},  // E3
    {{0xE4, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "CALL PO,*    "},  // E4 lo hi
    {{0xE5, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "PUSH HL      "},  // E5
    {{0xE6, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "AND  *       "},  // E6 n
    {{0xE7, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RST  20H     "},  // E7
    {{0xE8, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RET  PE      "},  // E8
    {{0xE9, 0x00, 0x00}, 1, 1, OPK_NONE,       1, "JP   (HL)    "},  // E9
    {{0xEA, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "JP   PE,*    "},  // EA lo hi
    {{0xEB, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "EX   DE,HL   "},  // EB
    {{0xEC, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "CALL PE,*    "},  // EC lo hi

    // ---- ED group
    {{0xED, 0x40, 0x00}, 2, 2, OPK_NONE,       0, "IN   B,(C)   "},  // ED 40
    {{0xED, 0x41, 0x00}, 2, 2, OPK_NONE,       0, "OUT  (C),B   "},  // ED 41
    {{0xED, 0x42, 0x00}, 2, 2, OPK_NONE,       0, "SBC  HL,BC   "},  // ED 42
    {{0xED, 0x43, 0x00}, 4, 2, OPK_ADDR,       0, "LD   (*),BC  "},  // ED 43 lo hi
    {{0xED, 0x44, 0x00}, 2, 2, OPK_NONE,       0, "NEG          "},  // ED 44
    {{0xED, 0x45, 0x00}, 2, 2, OPK_NONE,       1, "RETN         "},  // ED 45
    {{0xED, 0x46, 0x00}, 2, 2, OPK_NONE,       0, "IM   0       "},  // ED 46
    {{0xED, 0x47, 0x00}, 2, 2, OPK_NONE,       0, "LD   I,A     "},  // ED 47
    {{0xED, 0x48, 0x00}, 2, 2, OPK_NONE,       0, "IN   C,(C)   "},  // ED 48
    {{0xED, 0x49, 0x00}, 2, 2, OPK_NONE,       0, "OUT  (C),C   "},  // ED 49
    {{0xED, 0x4A, 0x00}, 2, 2, OPK_NONE,       0, "ADC  HL,BC   "},  // ED 4A
    {{0xED, 0x4B, 0x00}, 4, 2, OPK_ADDR,       0, "LD   BC,(*)  "},  // ED 4B lo hi
    {{0xED, 0x4D, 0x00}, 2, 2, OPK_NONE,       1, "RETI         "},  // ED 4D
    {{0xED, 0x4F, 0x00}, 2, 2, OPK_NONE,       0, "LD   R,A     "},  // ED 4F
    {{0xED, 0x50, 0x00}, 2, 2, OPK_NONE,       0, "IN   D,(C)   "},  // ED 50
    {{0xED, 0x51, 0x00}, 2, 2, OPK_NONE,       0, "OUT  (C),D   "},  // ED 51
    {{0xED, 0x52, 0x00}, 2, 2, OPK_NONE,       0, "SBC  HL,DE   "},  // ED 52
    {{0xED, 0x53, 0x00}, 4, 2, OPK_ADDR,       0, "LD   (*),DE  "},  // ED 53 lo hi
    {{0xED, 0x56, 0x00}, 2, 2, OPK_NONE,       0, "IM   1       "},  // ED 56
    {{0xED, 0x57, 0x00}, 2, 2, OPK_NONE,       0, "LD   A,I     "},  // ED 57
    {{0xED, 0x58, 0x00}, 2, 2, OPK_NONE,       0, "IN   E,(C)   "},  // ED 58
    {{0xED, 0x59, 0x00}, 2, 2, OPK_NONE,       0, "OUT  (C),E   "},  // ED 59
    {{0xED, 0x5A, 0x00}, 2, 2, OPK_NONE,       0, "ADC  HL,DE   "},  // ED 5A
    {{0xED, 0x5B, 0x00}, 4, 2, OPK_ADDR,       0, "LD   DE,(*)  "},  // ED 5B lo hi
    {{0xED, 0x5E, 0x00}, 2, 2, OPK_NONE,       0, "IM   2       "},  // ED 5E
    {{0xED, 0x5F, 0x00}, 2, 2, OPK_NONE,       0, "LD   A,R     "},  // ED 5F
    {{0xED, 0x60, 0x00}, 2, 2, OPK_NONE,       0, "IN   H,(C)   "},  // ED 60
    {{0xED, 0x61, 0x00}, 2, 2, OPK_NONE,       0, "OUT  (C),H   "},  // ED 61
    {{0xED, 0x62, 0x00}, 2, 2, OPK_NONE,       0, "SBC  HL,HL   "},  // ED 62
    {{0xED, 0x67, 0x00}, 2, 2, OPK_NONE,       0, "RRD          "},  // ED 67
    {{0xED, 0x68, 0x00}, 2, 2, OPK_NONE,       0, "IN   L,(C)   "},  // ED 68
    {{0xED, 0x69, 0x00}, 2, 2, OPK_NONE,       0, "OUT  (C),L   "},  // ED 69
    {{0xED, 0x6A, 0x00}, 2, 2, OPK_NONE,       0, "ADC  HL,HL   "},  // ED 6A
    {{0xED, 0x6F, 0x00}, 2, 2, OPK_NONE,       0, "RLD          "},  // ED 6F
    {{0xED, 0x72, 0x00}, 2, 2, OPK_NONE,       0, "SBC  HL,SP   "},  // ED 72
    {{0xED, 0x73, 0x00}, 4, 2, OPK_ADDR,       0, "LD   (*),SP  "},  // ED 73 lo hi
    {{0xED, 0x78, 0x00}, 2, 2, OPK_NONE,       0, "IN   A,(C)   "},  // ED 78
    {{0xED, 0x79, 0x00}, 2, 2, OPK_NONE,       0, "OUT  (C),A   "},  // ED 79
    {{0xED, 0x7A, 0x00}, 2, 2, OPK_NONE,       0, "ADC  HL,SP   "},  // ED 7A
    {{0xED, 0x7B, 0x00}, 4, 2, OPK_ADDR,       0, "LD   SP,(*)  "},  // ED 7B lo hi
    {{0xED, 0xA0, 0x00}, 2, 2, OPK_NONE,       0, "LDI          "},  // ED A0
    {{0xED, 0xA1, 0x00}, 2, 2, OPK_NONE,       0, "CPI          "},  // ED A1
    {{0xED, 0xA2, 0x00}, 2, 2, OPK_NONE,       0, "INI          "},  // ED A2
    {{0xED, 0xA3, 0x00}, 2, 2, OPK_NONE,       0, "OUTI         "},  // ED A3
    {{0xED, 0xA8, 0x00}, 2, 2, OPK_NONE,       0, "LDD          "},  // ED A8
    {{0xED, 0xA9, 0x00}, 2, 2, OPK_NONE,       0, "CPD          "},  // ED A9
    {{0xED, 0xAA, 0x00}, 2, 2, OPK_NONE,       0, "IND          "},  // ED AA
    {{0xED, 0xAB, 0x00}, 2, 2, OPK_NONE,       0, "OUTD         "},  // ED AB
    {{0xED, 0xB0, 0x00}, 2, 2, OPK_NONE,       0, "LDIR         "},  // ED B0
    {{0xED, 0xB1, 0x00}, 2, 2, OPK_NONE,       0, "CPIR         "},  // ED B1
    {{0xED, 0xB2, 0x00}, 2, 2, OPK_NONE,       0, "INIR         "},  // ED B2
    {{0xED, 0xB3, 0x00}, 2, 2, OPK_NONE,       0, "OTIR         "},  // ED B3
    {{0xED, 0xB8, 0x00}, 2, 2, OPK_NONE,       0, "LDDR         "},  // ED B8
    {{0xED, 0xB9, 0x00}, 2, 2, OPK_NONE,       0, "CPDR         "},  // ED B9
    {{0xED, 0xBA, 0x00}, 2, 2, OPK_NONE,       0, "INDR         "},  // ED BA
    {{0xED, 0xBB, 0x00}, 2, 2, OPK_NONE,       0, "OTDR         "},  // ED BB

    // ---- Unprefixed EE..FC
    {{0xEE, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "XOR  *       "},  // EE n
    {{0xEF, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RST  28H     "},  // EF
    {{0xF0, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RET  P       "},  // F0
    {{0xF1, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "POP  AF      "},  // F1
    {{0xF2, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "JP   P,*     "},  // F2 lo hi
    {{0xF3, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "DI           "},  // F3
    {{0xF4, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "CALL P,*     "},  // F4 lo hi
    {{0xF5, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "PUSH AF      "},  // F5
    {{0xF6, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "OR   *       "},  // F6 n
    {{0xF7, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RST  30H     "},  // F7
    {{0xF8, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RET  M       "},  // F8
    {{0xF9, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "LD   SP,HL   "},  // F9
    {{0xFA, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "JP   M,*     "},  // FA lo hi
    {{0xFB, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "EI           "},  // FB
    {{0xFC, 0x00, 0x00}, 3, 1, OPK_JUMP,       0, "CALL M,*     "},  // FC lo hi

    // ---- FD group: the DD rows with IY
    {{0xFD, 0x09, 0x00}, 2, 2, OPK_NONE,       0, "ADD  IY,BC   "},  // FD 09
    {{0xFD, 0x19, 0x00}, 2, 2, OPK_NONE,       0, "ADD  IY,DE   "},  // FD 19
    {{0xFD, 0x21, 0x00}, 4, 2, OPK_WORD,       0, "LD   IY,*    "},  // FD 21 lo hi
    {{0xFD, 0x22, 0x00}, 4, 2, OPK_ADDR,       0, "LD   (*),IY  "},  // FD 22 lo hi
    {{0xFD, 0x23, 0x00}, 2, 2, OPK_NONE,       0, "INC  IY      "},  // FD 23
    {{0xFD, 0x29, 0x00}, 2, 2, OPK_NONE,       0, "ADD  IY,IY   "},  // FD 29
    {{0xFD, 0x2A, 0x00}, 4, 2, OPK_ADDR,       0, "LD   IY,(*)  "},  // FD 2A lo hi
    {{0xFD, 0x2B, 0x00}, 2, 2, OPK_NONE,       0, "DEC  IY      "},  // FD 2B
    {{0xFD, 0x34, 0x00}, 3, 2, OPK_INDEX,      0, "INC  (IY*)   "},  // FD 34 d
    {{0xFD, 0x35, 0x00}, 3, 2, OPK_INDEX,      0, "DEC  (IY*)   "},  // FD 35 d
    {{0xFD, 0x36, 0x00}, 4, 2, OPK_INDEX_BYTE, 0, "LD   (IY*),* "},  // FD 36 d n
    {{0xFD, 0x39, 0x00}, 2, 2, OPK_NONE,       0, "ADD  IY,SP   "},  // FD 39
    {{0xFD, 0x46, 0x00}, 3, 2, OPK_INDEX,      0, "LD   B,(IY*) "},  // FD 46 d
    {{0xFD, 0x4E, 0x00}, 3, 2, OPK_INDEX,      0, "LD   C,(IY*) "},  // FD 4E d
    {{0xFD, 0x56, 0x00}, 3, 2, OPK_INDEX,      0, "LD   D,(IY*) "},  // FD 56 d
    {{0xFD, 0x5E, 0x00}, 3, 2, OPK_INDEX,      0, "LD   E,(IY*) "},  // FD 5E d
    {{0xFD, 0x66, 0x00}, 3, 2, OPK_INDEX,      0, "LD   H,(IY*) "},  // FD 66 d
    {{0xFD, 0x6E, 0x00}, 3, 2, OPK_INDEX,      0, "LD   L,(IY*) "},  // FD 6E d
    {{0xFD, 0x70, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IY*),B "},  // FD 70 d
    {{0xFD, 0x71, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IY*),C "},  // FD 71 d
    {{0xFD, 0x72, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IY*),D "},  // FD 72 d
    {{0xFD, 0x73, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IY*),E "},  // FD 73 d
    {{0xFD, 0x74, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IY*),H "},  // FD 74 d
    {{0xFD, 0x75, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IY*),L "},  // FD 75 d
    {{0xFD, 0x77, 0x00}, 3, 2, OPK_INDEX,      0, "LD   (IY*),A "},  // FD 77 d
    {{0xFD, 0x7E, 0x00}, 3, 2, OPK_INDEX,      0, "LD   A,(IY*) "},  // FD 7E d
    {{0xFD, 0x86, 0x00}, 3, 2, OPK_INDEX,      0, "ADD  A,(IY*) "},  // FD 86 d
    {{0xFD, 0x8E, 0x00}, 3, 2, OPK_INDEX,      0, "ADC  A,(IY*) "},  // FD 8E d
    {{0xFD, 0x96, 0x00}, 3, 2, OPK_INDEX,      0, "SUB  (IY*)   "},  // FD 96 d
    {{0xFD, 0x9E, 0x00}, 3, 2, OPK_INDEX,      0, "SBC  A,(IY*) "},  // FD 9E d
    {{0xFD, 0xA6, 0x00}, 3, 2, OPK_INDEX,      0, "AND  (IY*)   "},  // FD A6 d
    {{0xFD, 0xAE, 0x00}, 3, 2, OPK_INDEX,      0, "XOR  (IY*)   "},  // FD AE d
    {{0xFD, 0xB6, 0x00}, 3, 2, OPK_INDEX,      0, "OR   (IY*)   "},  // FD B6 d
    {{0xFD, 0xBE, 0x00}, 3, 2, OPK_INDEX,      0, "CP   (IY*)   "},  // FD BE d
    {{0xFD, 0xCB, 0x06}, 4, 3, OPK_INDEX,      0, "RLC  (IY*)   "},  // FD CB d 06
    {{0xFD, 0xCB, 0x0E}, 4, 3, OPK_INDEX,      0, "RRC  (IY*)   "},  // FD CB d 0E
    {{0xFD, 0xCB, 0x16}, 4, 3, OPK_INDEX,      0, "RL   (IY*)   "},  // FD CB d 16
    {{0xFD, 0xCB, 0x1E}, 4, 3, OPK_INDEX,      0, "RR   (IY*)   "},  // FD CB d 1E
    {{0xFD, 0xCB, 0x26}, 4, 3, OPK_INDEX,      0, "SLA  (IY*)   "},  // FD CB d 26
    {{0xFD, 0xCB, 0x2E}, 4, 3, OPK_INDEX,      0, "SRA  (IY*)   "},  // FD CB d 2E
    {{0xFD, 0xCB, 0x3E}, 4, 3, OPK_INDEX,      0, "SRL  (IY*)   "},  // FD CB d 3E
    {{0xFD, 0xCB, 0x46}, 4, 3, OPK_INDEX,      0, "BIT  0,(IY*) "},  // FD CB d 46
    {{0xFD, 0xCB, 0x4E}, 4, 3, OPK_INDEX,      0, "BIT  1,(IY*) "},  // FD CB d 4E
    {{0xFD, 0xCB, 0x56}, 4, 3, OPK_INDEX,      0, "BIT  2,(IY*) "},  // FD CB d 56
    {{0xFD, 0xCB, 0x5E}, 4, 3, OPK_INDEX,      0, "BIT  3,(IY*) "},  // FD CB d 5E
    {{0xFD, 0xCB, 0x66}, 4, 3, OPK_INDEX,      0, "BIT  4,(IY*) "},  // FD CB d 66
    {{0xFD, 0xCB, 0x6E}, 4, 3, OPK_INDEX,      0, "BIT  5,(IY*) "},  // FD CB d 6E
    {{0xFD, 0xCB, 0x76}, 4, 3, OPK_INDEX,      0, "BIT  6,(IY*) "},  // FD CB d 76
    {{0xFD, 0xCB, 0x7E}, 4, 3, OPK_INDEX,      0, "BIT  7,(IY*) "},  // FD CB d 7E
    {{0xFD, 0xCB, 0x86}, 4, 3, OPK_INDEX,      0, "RES  0,(IY*) "},  // FD CB d 86
    {{0xFD, 0xCB, 0x8E}, 4, 3, OPK_INDEX,      0, "RES  1,(IY*) "},  // FD CB d 8E
    {{0xFD, 0xCB, 0x96}, 4, 3, OPK_INDEX,      0, "RES  2,(IY*) "},  // FD CB d 96
    {{0xFD, 0xCB, 0x9E}, 4, 3, OPK_INDEX,      0, "RES  3,(IY*) "},  // FD CB d 9E
    {{0xFD, 0xCB, 0xA6}, 4, 3, OPK_INDEX,      0, "RES  4,(IY*) "},  // FD CB d A6
    {{0xFD, 0xCB, 0xAE}, 4, 3, OPK_INDEX,      0, "RES  5,(IY*) "},  // FD CB d AE
    {{0xFD, 0xCB, 0xB6}, 4, 3, OPK_INDEX,      0, "RES  6,(IY*) "},  // FD CB d B6
    {{0xFD, 0xCB, 0xBE}, 4, 3, OPK_INDEX,      0, "RES  7,(IY*) "},  // FD CB d BE
    {{0xFD, 0xCB, 0xC6}, 4, 3, OPK_INDEX,      0, "SET  0,(IY*) "},  // FD CB d C6
    {{0xFD, 0xCB, 0xCE}, 4, 3, OPK_INDEX,      0, "SET  1,(IY*) "},  // FD CB d CE
    {{0xFD, 0xCB, 0xD6}, 4, 3, OPK_INDEX,      0, "SET  2,(IY*) "},  // FD CB d D6
    {{0xFD, 0xCB, 0xDE}, 4, 3, OPK_INDEX,      0, "SET  3,(IY*) "},  // FD CB d DE
    {{0xFD, 0xCB, 0xE6}, 4, 3, OPK_INDEX,      0, "SET  4,(IY*) "},  // FD CB d E6
    {{0xFD, 0xCB, 0xEE}, 4, 3, OPK_INDEX,      0, "SET  5,(IY*) "},  // FD CB d EE
    {{0xFD, 0xCB, 0xF6}, 4, 3, OPK_INDEX,      0, "SET  6,(IY*) "},  // FD CB d F6
    {{0xFD, 0xCB, 0xFE}, 4, 3, OPK_INDEX,      0, "SET  7,(IY*) "},  // FD CB d FE
    {{0xFD, 0xE1, 0x00}, 2, 2, OPK_NONE,       0, "POP  IY      "},  // FD E1
    {{0xFD, 0xE3, 0x00}, 2, 2, OPK_NONE,       0, "EX   (SP),IY "},  // FD E3
    {{0xFD, 0xE5, 0x00}, 2, 2, OPK_NONE,       0, "PUSH IY      "},  // FD E5
    {{0xFD, 0xE9, 0x00}, 2, 2, OPK_NONE,       1, "JP   (IY)    "},  // FD E9
    {{0xFD, 0xF9, 0x00}, 2, 2, OPK_NONE,       0, "LD   SP,IY   "},  // FD F9

    // ---- Unprefixed FE..FF
    {{0xFE, 0x00, 0x00}, 2, 1, OPK_BYTE,       0, "CP   *       "},  // FE n
    {{0xFF, 0x00, 0x00}, 1, 1, OPK_NONE,       0, "RST  38H     "},  // FF
};

// ---- The decoder's index ---------------------------------------------------
//
// Derived from the table at compile time: the row of every unprefixed first
// byte, of every second byte behind CB, DD, ED and FD, and of every op byte
// of DD CB d op and FD CB d op.

namespace {

constexpr int prefix_group_of(int b) {
    switch (b) {
        case 0xCB: return 0;
        case 0xDD: return 1;
        case 0xED: return 2;
        case 0xFD: return 3;
        default: return -1;
    }
}

constexpr decode_index_t build_decode_index() {
    decode_index_t index{};
    for (auto& row : index.first) row = NO_ROW;
    for (int b = 0; b < 256; ++b) index.prefix_group[b] = static_cast<int8_t>(prefix_group_of(b));
    for (auto& group : index.prefixed) {
        for (auto& row : group) row = NO_ROW;
    }
    for (auto& group : index.indexed_cb) {
        for (auto& row : group) row = NO_ROW;
    }
    for (int i = 0; i < OPCODE_COUNT; ++i) {
        const opcode_entry& row = opcode_table[i];
        int group = prefix_group_of(row.match[0]);
        if (row.match_count == 1) {
            index.first[row.match[0]] = static_cast<int16_t>(i);
        } else if (row.match_count == 2) {
            index.first[row.match[0]] = PREFIXED;
            index.prefixed[group][row.match[1]] = static_cast<int16_t>(i);
        } else {
            index.first[row.match[0]] = PREFIXED;
            index.prefixed[group][row.match[1]] = INDEXED_CB;
            index.indexed_cb[group == 1 ? 0 : 1][row.match[2]] = static_cast<int16_t>(i);
        }
    }
    return index;
}

constexpr pattern_layout_t lay_out_patterns() {
    pattern_layout_t layout{};
    for (int r = 0; r < OPCODE_COUNT; ++r) {
        int stars = 0;
        layout.star[r][0] = layout.star[r][1] = PATTERN_WIDTH;
        for (int k = 0; k < PATTERN_WIDTH; ++k) {
            char c = opcode_table[r].pattern[k];
            layout.text[r][k] = c;
            if (c == '*' && stars < 2) layout.star[r][stars++] = static_cast<uint8_t>(k);
        }
    }
    return layout;
}

constexpr row_traits_t gather_row_traits() {
    row_traits_t traits{};
    for (int r = 0; r < OPCODE_COUNT; ++r) {
        traits.operand_bytes[r] = static_cast<uint8_t>(opcode_table[r].length - opcode_table[r].match_count);
        traits.kind[r] = opcode_table[r].kind;
        traits.ends_flow[r] = opcode_table[r].ends_flow != 0;
    }
    return traits;
}

}  // namespace

constexpr decode_index_t decode_index = build_decode_index();
constexpr pattern_layout_t pattern_layout = lay_out_patterns();
constexpr row_traits_t row_traits = gather_row_traits();

// ---- Compile-time checks of the table ----------------------------------------

namespace {

// Every row is filled in: a short initialiser list would leave zeroed rows.
constexpr bool all_rows_present() {
    for (const opcode_entry& row : opcode_table) {
        if (row.pattern == nullptr || row.match_count == 0) return false;
    }
    return true;
}

constexpr bool strictly_ascending() {
    for (int i = 1; i < OPCODE_COUNT; ++i) {
        if (compare_match(opcode_table[i - 1], opcode_table[i]) >= 0) return false;
    }
    return true;
}

constexpr bool unused_match_bytes_zero() {
    for (const opcode_entry& row : opcode_table) {
        if (row.match_count < 1 || row.match_count > 3) return false;
        for (int k = row.match_count; k < 3; ++k) {
            if (row.match[k] != 0) return false;
        }
    }
    return true;
}

// Match count 1 for an unprefixed opcode, 2 behind CB, DD, ED or FD, 3 only
// for DD CB d op and FD CB d op, whose one operand byte d stands inside the
// matched bytes (4 = 3 + 1).
constexpr bool match_counts_fit_prefixes() {
    for (const opcode_entry& row : opcode_table) {
        uint8_t b = row.match[0];
        bool prefix = b == 0xCB || b == 0xDD || b == 0xED || b == 0xFD;
        bool index_cb = (b == 0xDD || b == 0xFD) && row.match[1] == 0xCB;
        int expected = !prefix ? 1 : index_cb ? 3 : 2;
        if (row.match_count != expected) return false;
        if (row.match_count == 3 && row.kind != OPK_INDEX) return false;
    }
    return true;
}

constexpr bool lengths_fit_kinds() {
    for (const opcode_entry& row : opcode_table) {
        int operand = kind_operand_bytes(row.kind);
        if (operand < 0 || row.length != row.match_count + operand) return false;
    }
    return true;
}

// 13 characters, a blank at positions 5 and 13 (1-based), and as many
// asterisks as the kind has operand places.
constexpr bool patterns_well_formed() {
    for (const opcode_entry& row : opcode_table) {
        const char* p = row.pattern;
        if (text_length(p) != PATTERN_WIDTH) return false;
        if (p[4] != ' ' || p[PATTERN_WIDTH - 1] != ' ') return false;
        int stars = 0;
        for (int k = 0; k < PATTERN_WIDTH; ++k) stars += p[k] == '*';
        int expected = row.kind == OPK_NONE ? 0 : row.kind == OPK_INDEX_BYTE ? 2 : 1;
        if (stars != expected) return false;
    }
    return true;
}

constexpr int rows_of_kind(operand_kind kind) {
    int n = 0;
    for (const opcode_entry& row : opcode_table) n += row.kind == kind;
    return n;
}

constexpr bool ends_flow_is_flag() {
    for (const opcode_entry& row : opcode_table) {
        if (row.ends_flow > 1) return false;
    }
    return true;
}

constexpr int rows_ending_flow() {
    int n = 0;
    for (const opcode_entry& row : opcode_table) n += row.ends_flow;
    return n;
}

constexpr bool every_first_byte_begins_a_row() {
    for (int b = 0; b < 256; ++b) {
        if (decode_index.first[b] == NO_ROW) return false;
    }
    return true;
}

// The index gives back every row from its own match bytes, and holds no
// entry that is not a row (or the way to one).
constexpr bool index_finds_every_row() {
    int entries = 0;
    for (int i = 0; i < OPCODE_COUNT; ++i) {
        const opcode_entry& row = opcode_table[i];
        int group = prefix_group_of(row.match[0]);
        int16_t found = decode_index.first[row.match[0]];
        if (row.match_count >= 2) {
            if (found != PREFIXED) return false;
            found = decode_index.prefixed[group][row.match[1]];
        }
        if (row.match_count == 3) {
            if (found != INDEXED_CB) return false;
            found = decode_index.indexed_cb[group == 1 ? 0 : 1][row.match[2]];
        }
        if (found != i) return false;
    }
    for (int16_t row : decode_index.first) entries += row >= 0;
    for (const auto& group : decode_index.prefixed) {
        for (int16_t row : group) entries += row >= 0;
    }
    for (const auto& group : decode_index.indexed_cb) {
        for (int16_t row : group) entries += row >= 0;
    }
    return entries == OPCODE_COUNT;
}

constexpr bool last_row_is_rst_38h() {
    const opcode_entry& row = opcode_table[OPCODE_COUNT - 1];
    return row.match[0] == 0xFF && row.match_count == 1 && same_text(row.pattern, "RST  38H     ");
}

static_assert(all_rows_present(), "every one of the OPCODE_COUNT rows is filled in");
static_assert(strictly_ascending(), "rows in strictly ascending order of match bytes");
static_assert(unused_match_bytes_zero(), "match bytes beyond match_count are 0");
static_assert(match_counts_fit_prefixes(), "match_count 1, 2 or 3 by prefix");
static_assert(lengths_fit_kinds(), "length = match_count + operand bytes of the kind");
static_assert(patterns_well_formed(), "13-character templates, blanks at 5 and 13, asterisks");
static_assert(rows_of_kind(OPK_NONE) == 522);
static_assert(rows_of_kind(OPK_BYTE) == 16);
static_assert(rows_of_kind(OPK_WORD) == 6);
static_assert(rows_of_kind(OPK_REL) == 6);
static_assert(rows_of_kind(OPK_JUMP) == 18);
static_assert(rows_of_kind(OPK_INDEX) == 110);
static_assert(rows_of_kind(OPK_INDEX_BYTE) == 2);
static_assert(rows_of_kind(OPK_ADDR) == 14);
static_assert(rows_of_kind(OPK_PORT) == 2);
static_assert(ends_flow_is_flag() && rows_ending_flow() == 8, "eight rows end the flow");
static_assert(every_first_byte_begins_a_row(), "every first byte is an instruction or a prefix");
static_assert(index_finds_every_row(), "the index finds every row and nothing else");
static_assert(decode_index.first[0x00] == 0, "NOP is the first row");
static_assert(last_row_is_rst_38h(), "the last row is FF RST 38H");

}  // namespace
