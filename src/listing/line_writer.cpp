// The line writer of the listing body: a cursor that writes each character
// straight where it goes, without a check of the line's length, in the
// output buffer itself while that has room, else in line_buf. The callers'
// lines are short enough for either, which listing_body.cpp has the
// compiler check.

#include <cstring>

#include "listing.h"
#include "run_state.h"

void line_cursor::put(char c) { *at++ = c; }

void line_cursor::wide(const char* t, int n) {
    std::memcpy(at, t, WIDE_COPY);
    at += n;
}

void line_cursor::text(const char* t, int n) {
    std::memcpy(at, t, static_cast<size_t>(n));
    at += n;
}

void line_cursor::byte_digits(uint8_t value) {
    std::memcpy(at, HEX_PAIRS.upper[value], 2);
    at += 2;
}

int line_cursor::hex_byte(char prefix, uint8_t value, char suffix) {
    int n = write_hex_field<1>(at, prefix, value, suffix);
    at += n;
    return n;
}

int line_cursor::hex_word(char prefix, uint16_t value, char suffix) {
    int n = write_hex_field<2>(at, prefix, value, suffix);
    at += n;
    return n;
}

line_cursor open_line() {
    line_cursor line;
    line.at = line_in_place();
    line.in_place = line.at != nullptr;
    if (!line.in_place) line.at = line_buf + line_len;
    return line;
}

int close_line(line_cursor& line) {
    if (line.in_place) return end_line_in_place(line.at);
    line_len = static_cast<int16_t>(line.at - line_buf);
    return end_line();
}
