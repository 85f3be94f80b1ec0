// Listing output: the line buffer and hex fields, the title box and preamble,
// the body and the trailer.
#pragma once

#include <cstdint>

// Line buffer and hex fields.
int put_char(char c);
int end_line();
int put_word(char prefix, uint16_t value, char suffix);
int put_byte(char prefix, uint8_t value, char suffix);
void word_hex(uint16_t value, char digits[5]);

// The listing file behind end_line. end_line writes the first line of a file
// through at once and gathers later lines in a buffer; flush_listing writes
// the buffer out and reports a failure as end_line does. Both return 1 on
// success and 0 on failure.
int flush_listing();
void reset_listing_output();

// Title box and preamble.
int write_rule();
int write_title();
int write_preamble();

// Body and trailer.
void write_listing();
void order_equ_blocks();
void write_trailer();
