// Shared record types and their value sets: the opcode table row, the block
// and label table rows, and the capacities of the fixed tables.
#pragma once

#include <cstdint>

// ---- Sentinels ------------------------------------------------------------

// The address above every address: end_addr when no /e was given, the start
// of the block behind the last one of a list, and wherever a cursor over
// addresses has run off its end. It is the one name of that value.
constexpr int32_t NO_ADDRESS = 0x7FFFFFFF;

// ---- Opcode table ---------------------------------------------------------

// What kind of operand an instruction carries, and therefore how many bytes
// follow its opcode bytes and how the listing writes it.
enum operand_kind : uint8_t {
    OPK_NONE = 1,        // no operand bytes
    OPK_BYTE = 2,        // 8-bit immediate
    OPK_WORD = 3,        // 16-bit immediate of LD rr,nn (taken as a data address)
    OPK_REL = 4,         // signed displacement of JR / DJNZ
    OPK_JUMP = 5,        // absolute target of JP / CALL
    OPK_INDEX = 6,       // displacement d of (IX+d) / (IY+d)
    OPK_INDEX_BYTE = 7,  // displacement d, then an 8-bit immediate n
    OPK_ADDR = 8,        // 16-bit memory address
    OPK_PORT = 9,        // 8-bit port number
};

struct opcode_entry {
    uint8_t match[3];     // opcode bytes compared; unused ones are 0
    uint8_t length;       // total instruction length, 1..4
    uint8_t match_count;  // how many bytes of match are compared, 1..3
    operand_kind kind;    // how many operand bytes follow and how they are written
    uint8_t ends_flow;    // 1: control never reaches the next instruction
    const char* pattern;  // mnemonic template, 13 characters
};

constexpr int OPCODE_COUNT = 696;
constexpr int PATTERN_WIDTH = 13;

// ---- Block table ----------------------------------------------------------

constexpr int BLOCK_ROWS = 3000;

enum block_status : uint8_t {
    BS_EMPTY = 0,     // free row (and row 0 while pass 1 traces it)
    BS_PENDING = 1,   // a start address waiting to be traced
    BS_TRACED = 2,    // traced code from start to end inclusive
    BS_REJECTED = 3,  // not code
    BS_ORDERED = 4,   // traced and linked into the program-order list
};
// (What the listing makes of a row, its L label in the body or an EQU line,
// is the walk's to keep: listing.h, the walk's own marks.)

// No row of the block table (a link that ends a list is -1 too).
constexpr int16_t NO_BLOCK_ROW = -1;

struct block_entry {
    int32_t start;   // address of the first byte (signed, never cut to 16 bits)
    int32_t end;     // address of the last byte, inclusive; start - 1 when rejected
    block_status status;  // where the row stands in the passes
    int16_t next;    // next row of the list the row is in, -1 ends it
};

// ---- Label table ----------------------------------------------------------

constexpr int LABEL_ROWS = 1500;

// The kinds of a row in use are odd and two apart: reaching the next stage
// adds 2 to a kind (the ordering pass takes LK_MEM to LK_MEM_ORDERED), and
// the driver takes every ordered label one stage back, by 2, before the
// second ordering. Any kind other than LK_EMPTY is a row in use, so the
// first LK_EMPTY row ends the rows in use. (Whether the listing placed a
// label's M label in the body is the walk's to keep: listing.h.)
enum label_kind : uint8_t {
    LK_EMPTY = 0,        // free row
    LK_MEM = 1,          // data address, not yet ordered
    LK_MEM_ORDERED = 3,  // linked into the address-ordered list
};

struct label_entry {
    uint16_t address;  // the data address
    label_kind kind;   // where the label stands in the passes
    int16_t next;      // next label in address order, -1 ends the list
};
