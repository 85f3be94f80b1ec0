// The free-form reader of the reassembly check: the lines that people write
// and both pasmo and z80asm read, beside the exact form that tamarind
// writes (listing_check_parse.cpp reads that one first, fast).
//
// A line is [label[:]] [statement] [; comment], its parts parted by blanks
// or TABs. A label stands at the line's first column; a name there that is
// a mnemonic or directive is the statement instead. Statements:
//   an instruction      its operands expressions (listing_check_expr.h),
//                       "(expr)" for memory, "(IX+expr)" for an index
//   EQU expr            the label's value; it may name labels behind it
//   ORG expr            in front of every line of code, or at the address
//                       the lines have reached
//   DB / DEFB / DEFM    strings in ' or " and expressions
//   DW / DEFW           expressions
//   DS / DEFS n[,v]     n bytes of value v (0 without it)
//   END                 nothing behind it is read
// Names and the place of each line are taken as the line is read; the
// operands are worked out behind the last line (resolve_free_lines), when
// every label is known, as an assembler's second pass does.
#pragma once

#include <cstdint>
#include <string>

#include "listing_check_state.h"

// What became of one line in the free-form reader.
enum class free_outcome : uint8_t { READ, END, FAILED };

// What the exact reader of a line may leave behind when it fails on it: the
// records and bytes it added, the label it defined. The free-form reader
// takes the line from the start again.
struct exact_attempt {
    size_t lines = 0;
    size_t db_bytes = 0;
    int32_t address = 0;
    int32_t redefined_line = 0;
    int32_t redefined_slot = -1;
    int32_t slot = -1;   // the L or M label at the line's start, or -1
    symbol_entry symbol{};
};
exact_attempt before_exact_line(const std::string& line, int32_t address);
void undo_exact_line(const exact_attempt& attempt, int32_t& address);

// Forgets every name and operand of a previous check.
void reset_free_lines();

// Reads one line standing at `address` (moved behind its bytes) into
// check_state; `expected` says what was expected where it fails.
free_outcome parse_free_line(const std::string& line, int32_t line_no, int32_t& address, std::string& expected);

// Works out the operands of the lines read so far and puts them into
// their records; the first line that cannot be, with what was expected
// there, or line_no 0.
parse_failure resolve_free_lines();
