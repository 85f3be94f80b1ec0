// Instruction decoding: the opcode table and the byte reader and decoder.
#pragma once

#include <cstdint>

#include "records.h"

// The constant table of every recognised Z80 instruction, in strictly
// ascending order of its match bytes.
extern const opcode_entry opcode_table[OPCODE_COUNT];

// For each first byte, the index of the first row whose first match byte is
// that byte. Every row in front of it has a smaller first byte, so a scan
// for an instruction may begin there without changing what it finds.
extern const int16_t first_row_of_byte[256];

// Reads the next input byte; 0 with eof_flag or read_error set when none.
uint8_t read_byte();

// Decodes the instruction at file_pos: the row index, or -1 at end of input,
// read error or when no row matches (the flags tell which).
int16_t decode_insn();
