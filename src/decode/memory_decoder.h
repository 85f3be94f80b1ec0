// Decoding from memory, for the deep analysis: the instruction at an address
// of an image held whole in memory, as a value, with no run state touched.
// The specified passes keep decoding through the input window (decode.h);
// this decoder serves analyses that look at any address in any order.
//
// The rows are those of opcode_table, and with `undocumented` also those of
// the table of undocumented encodings that the CPU runs (rows numbered from
// OPCODE_COUNT on, undocumented_table.h), for bytes that opcode_table has no
// row for. A row of either table is described by decoded_row(). Among the
// undocumented rows is a DD or FD prefix that the opcode behind it does not
// take: a one-byte instruction of its own ("PREFIX DD"), after which the
// opcode decodes as it stands. Both tables' templates are at least
// PATTERN_WIDTH characters; an undocumented one may be longer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records.h"

// How an instruction passes control on.
enum class insn_flow : uint8_t {
    NEXT,           // on to the next instruction only
    JUMP,           // JP nn, JR e: to `target` only
    JUMP_IF,        // JP cc,nn, JR cc,e, DJNZ e: to `target` or on
    CALL,           // CALL nn: to `target`, and on when it returns
    CALL_IF,        // CALL cc,nn
    RESTART,        // RST p: a call of `target`
    RETURN,         // RET, RETI, RETN: back to the caller
    RETURN_IF,      // RET cc
    JUMP_INDIRECT,  // JP (HL), JP (IX), JP (IY): to a register's value
    HALT,           // HALT: on after an interrupt
};

struct decoded_insn {
    int32_t address;       // where it starts
    int16_t row;           // row of the table(s); see decoded_row()
    uint8_t length;        // 1..4 bytes
    uint8_t opcode_bytes;  // bytes compared to find the row (match count)
    operand_kind kind;     // as in the row
    bool undocumented;     // a row of the undocumented table
    insn_flow flow;
    int32_t target;        // JUMP/JUMP_IF/CALL/CALL_IF/RESTART: the address; else -1
    uint16_t word;         // OPK_WORD, OPK_JUMP, OPK_ADDR: the 16-bit operand
    uint8_t byte;          // OPK_BYTE, OPK_PORT, OPK_INDEX_BYTE: the 8-bit immediate
    int8_t displacement;   // OPK_INDEX, OPK_INDEX_BYTE: d; OPK_REL: e
};

// Decodes the instruction at bytes[0 .. available-1], which stands at
// `address`. Relative targets are address + 2 + e, not cut to 16 bits (the
// caller decides what an address beyond the image means). False when the
// bytes match no row, or the instruction runs past `available`; a DD or FD
// with no byte behind it is not decoded, since that byte decides its row.
bool decode_memory(const uint8_t* bytes, size_t available, int32_t address, bool undocumented,
                   decoded_insn& out);

// The row behind decoded_insn::row, from whichever table holds it.
const opcode_entry& decoded_row(int16_t row);

// What an undocumented row is to a reader who weighs whether bytes are code.
// Programs are written with the IN_USE rows (the halves of IX and IY, SLL,
// the DD CB d op that copy to a register, IN F,(C), OUT (C),0); a DUPLICATE
// is a second encoding of a documented instruction (the ED duplicates, the
// register forms of BIT n,(IX+d)), which no assembler writes for that
// instruction; a PREFIX_ONLY row is a DD or FD that changes nothing. On
// random bytes PREFIX_ONLY rows are the most frequent of all: about one
// position in two hundred.
enum class undocumented_kind : uint8_t { DOCUMENTED, IN_USE, DUPLICATE, PREFIX_ONLY };
undocumented_kind undocumented_kind_of(int16_t row);
