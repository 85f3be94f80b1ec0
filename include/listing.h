// Listing output: the line buffer and hex fields, the title box and preamble,
// the body and the trailer.
#pragma once

#include <cstdint>
#include <cstring>

#include "run_state.h"

// Line buffer and hex fields. put_char appends one character to line_buf and
// returns 1, or drops it and returns 0 when the line holds 197 characters; it
// is called for every character of the listing, so it is defined here.
inline int put_char(char c) {
    if (line_len < LINE_TEXT_MAX) {
        line_buf[line_len++] = c;
        return 1;
    }
    return 0;
}
// Appends n characters, as n calls of put_char would: the ones that do
// not fit the line are dropped.
inline void put_chars(const char* text, int n) {
    int room = LINE_TEXT_MAX - line_len;
    if (n > room) n = room;
    std::memcpy(line_buf + line_len, text, static_cast<size_t>(n));
    line_len = static_cast<int16_t>(line_len + n);
}
// The same for at most 16 characters from a source that can be read 16
// bytes far: one fixed copy while the line has room for 16 bytes more (the
// bytes behind the n taken are overwritten by the next append or end_line).
constexpr int WIDE_COPY = 16;
inline void put_chars_wide(const char* text, int n) {
    if (line_len + WIDE_COPY > LINE_TEXT_MAX) {
        put_chars(text, n);
        return;
    }
    std::memcpy(line_buf + line_len, text, WIDE_COPY);
    line_len = static_cast<int16_t>(line_len + n);
}
// Appends every character of a text constant.
template <size_t N>
inline void put_text(const char (&text)[N]) {
    put_chars(text, static_cast<int>(N - 1));
}

// The two upper-case hex digits of every byte value.
struct byte_digits_table {
    char digits[256][2];
};
constexpr byte_digits_table make_byte_digits() {
    constexpr char HEX[] = "0123456789ABCDEF";
    byte_digits_table t{};
    for (int b = 0; b < 256; ++b) {
        t.digits[b][0] = HEX[b >> 4];
        t.digits[b][1] = HEX[b & 0xF];
    }
    return t;
}
inline constexpr byte_digits_table BYTE_DIGITS = make_byte_digits();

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

// A line that can never be cut (it stays below LINE_TEXT_MAX characters) can
// be built straight in the output buffer instead of line_buf, when the
// buffer has IN_PLACE_ROOM bytes of room and lines are not written through:
// line_in_place gives where it begins then, nullptr otherwise.
// end_line_in_place(end) ends such a line, whose text stops at `end`, with
// the same effects as end_line has for the same line built in line_buf.
constexpr int IN_PLACE_ROOM = LINE_BUF_SIZE + 16;
char* line_in_place();
int end_line_in_place(char* end);

// Title box and preamble.
int write_rule();
int write_title();
int write_preamble();

// Label look-ups of the listing walk (label_lookup.cpp). The walk asks for
// ascending addresses only, after start_label_lookups.
void start_label_lookups();
// The first row in index order whose start is `address`, or -1.
int block_starting_at(int32_t address);
// The label of the ordered list at `address` that still waits for its M
// label (kind LK_MEM_ORDERED), or -1.
int waiting_label_at(int32_t address);

// Body and trailer.
void write_listing();
void order_equ_blocks();
void write_trailer();
