// Instruction decoding: the opcode table, the input image and the decoder.
#pragma once

#include <cstdint>

#include "records.h"

// The constant table of every recognised Z80 instruction, in strictly
// ascending order of its match bytes.
extern const opcode_entry opcode_table[OPCODE_COUNT];

// Where the decoder finds the row of an instruction, derived from the table
// at compile time. A first byte gives its row, or PREFIXED for CB, DD, ED
// and FD; behind a prefix (prefix_group: CB 0, DD 1, ED 2, FD 3, else -1)
// the second byte gives the row, or INDEXED_CB for DD CB and FD CB, whose
// op byte behind the displacement (indexed_cb: DD 0, FD 1) gives the row.
// NO_ROW: no instruction has those bytes.
constexpr int16_t NO_ROW = -1;
constexpr int16_t INDEXED_CB = -2;
constexpr int16_t PREFIXED = -3;

struct decode_index_t {
    int16_t first[256];
    int8_t prefix_group[256];
    int16_t prefixed[4][256];
    int16_t indexed_cb[2][256];
};
extern const decode_index_t decode_index;

// What the passes ask of the row of every instruction they decode, a byte a
// row, derived from the table at compile time: small enough to stay in the
// first-level cache, where the table's rows of 16 bytes do not. operand_bytes
// is the row's length less its match count.
struct row_traits_t {
    uint8_t operand_bytes[OPCODE_COUNT];
    operand_kind kind[OPCODE_COUNT];
    bool ends_flow[OPCODE_COUNT];
};
extern const row_traits_t row_traits;

// The templates of the rows laid out for wide copies, derived from the table
// at compile time: each template in a slot that can be read 16 bytes far
// from any of its characters, with the places of its first two asterisks
// (PATTERN_WIDTH where it has fewer).
constexpr int PATTERN_SLOT = 32;
struct pattern_layout_t {
    char text[OPCODE_COUNT][PATTERN_SLOT];
    uint8_t star[OPCODE_COUNT][2];
};
extern const pattern_layout_t pattern_layout;

// File positions stop short of the point where file_pos + offset_addr, or
// an address a few bytes past it, would leave the signed 32-bit range. An
// input that long is treated as ending there.
constexpr int32_t FILE_POS_LIMIT = 0x7FFFFFFF - 0x100000 - 0x100;

// Forgets the bytes held of the input: the next read takes in_file afresh.
// Called whenever a new stream becomes in_file.
void forget_input();

// Reads the next input byte; 0 with eof_flag or read_error set when none.
uint8_t read_byte();

// Counts n bytes read: file_pos and insn_len move on by n. Every byte the
// passes take from the input is counted here, whether read_byte delivered it
// or it was taken from input_bytes().
void count_bytes_read(int n);

// Positions the input at file position `position` (file_pos is the caller's
// to set). 0 on success; -1, with seek_failed set, when the input cannot be
// positioned there.
int seek_input(int32_t position);

// Sets file_pos to the file position of `address` and positions the input
// there: true on success; false, with the seek error on the console, when
// the input cannot be positioned there.
bool position_input_at(int32_t address);

// The BYTES_AT_HAND input bytes from file_pos on, when they are at hand in
// memory (no read needed, no end of input among them, all below
// FILE_POS_LIMIT); nullptr otherwise. The longest instruction and the
// longest DB line take that many. Whoever takes bytes from here counts them
// with count_bytes_read.
constexpr int32_t BYTES_AT_HAND = 4;
const uint8_t* input_bytes();

// Decodes the instruction at file_pos: the row index, or -1 at end of input,
// read error or when no row matches (the flags tell which).
int16_t decode_insn();

// Calls of decode_insn since the process started: the work a run did, which
// the tests count where they guard against a cost that grows too fast.
extern uint64_t insns_decoded;
