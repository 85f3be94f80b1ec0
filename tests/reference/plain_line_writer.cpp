// The plain form of the line writer, which proves the cursor of
// src/listing/line_writer.cpp: every line is built in line_buf through
// put_char, put_byte and put_word, which keep the line within its 197
// characters, and is ended by end_line. The cursor's own place is not used.

#include "listing.h"
#include "run_state.h"

void line_cursor::put(char c) { put_char(c); }

void line_cursor::wide(const char* t, int n) { text(t, n); }

void line_cursor::text(const char* t, int n) {
    for (int i = 0; i < n; ++i) put_char(t[i]);
}

namespace {

// A hex field of the last `digits` digits of word_hex's four, put character
// by character: the prefix "0" only when the first of them is a letter.
int put_plain_hex(char prefix, uint16_t value, int digits, char suffix) {
    char all[5];
    word_hex(value, all);
    const char* shown = all + 4 - digits;
    int count = 0;
    if (prefix == '0' ? shown[0] >= 'A' : prefix != '\0') {
        put_char(prefix);
        ++count;
    }
    for (int i = 0; i < digits; ++i) put_char(shown[i]);
    count += digits;
    if (suffix != '\0') {
        put_char(suffix);
        ++count;
    }
    return count;
}

}  // namespace

void line_cursor::byte_digits(uint8_t value) { put_plain_hex('\0', value, 2, '\0'); }

int line_cursor::hex_byte(char prefix, uint8_t value, char suffix) { return put_plain_hex(prefix, value, 2, suffix); }

int line_cursor::hex_word(char prefix, uint16_t value, char suffix) { return put_plain_hex(prefix, value, 4, suffix); }

line_cursor open_line() {
    line_cursor line;
    line.at = line_buf;  // opened: the line is line_buf
    return line;
}

int close_line(line_cursor&) { return end_line(); }
