// The run state: every value that the passes share, one global each.
// init_run_state() gives all of them their start values; main calls it once
// per run and every test fixture calls it before a case.
#pragma once

#include <cstdint>
#include <cstdio>

#include "records.h"

constexpr int NAME_MAX_CHARS = 12;           // in_name / out_name, without terminator
constexpr int LINE_BUF_SIZE = 200;           // line_buf: text, CR, LF, NUL
constexpr int LINE_TEXT_MAX = 197;           // text characters a line can hold

// ---- Addresses (signed 32-bit, compared whole, never wrapped at 16 bits) ----
extern int32_t start_addr;   // where tracing and the listing begin
extern int32_t end_addr;     // last address taken into account; NO_ADDRESS = none
extern int32_t offset_addr;  // address of the first byte of the input file
extern int32_t cur_addr;     // address of the instruction or line in hand

// ---- Input position and decoder results ----
extern int32_t file_pos;         // file position of the next byte to be read
extern uint8_t insn_bytes[4];    // bytes of the current instruction, input order
extern uint8_t insn_len;         // bytes delivered since decode_insn began, 0..4
// One-byte operand: OPK_BYTE, OPK_REL, OPK_INDEX, OPK_PORT.
extern uint8_t byte_operand;
// Two-byte operand: OPK_WORD, OPK_JUMP, OPK_ADDR; for OPK_INDEX_BYTE the
// displacement and the immediate value together.
extern uint16_t word_operand;

// ---- Flags, 0 or 1 ----
extern uint8_t eof_flag;      // read_byte met the end of the input
extern uint8_t read_error;    // read_byte met a read error
extern uint8_t write_error;   // a listing write failed
extern uint8_t empty_input;   // pass 1 found an input without a single byte
extern uint8_t option_error;  // an error on the command line
extern uint8_t detail_mode;   // /d: re-scan the gaps between traced blocks
extern uint8_t listing_complete;  // the listing was written to its END line
extern uint8_t seek_failed;       // a positioning of the input failed somewhere in the run

// ---- Names and streams ----
extern char in_name[NAME_MAX_CHARS + 1];   // input file name
extern char out_name[NAME_MAX_CHARS + 1];  // listing file name
extern FILE* in_file;                      // the raw memory image, binary mode
extern FILE* out_file;                     // the listing file, binary mode

// ---- Passes and lists ----
extern int16_t label_head;  // first row of the address-ordered label list

// ---- Tables ----
extern block_entry block_table[BLOCK_ROWS];
extern label_entry label_table[LABEL_ROWS];

// ---- Listing line ----
// Lines that reached the listing file. Wider than a 16-bit count so that an
// input of more than 64 KB, which lists more than 32767 lines, shows right.
extern int32_t line_count;

// Rows in use: the rows in front of the first free row of each table.
int block_rows_in_use();
int label_rows_in_use();

void init_run_state();
