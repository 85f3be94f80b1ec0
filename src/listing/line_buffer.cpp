// The line buffer, the hex fields, and the listing file behind end_line.
//
// Lines are gathered in an output buffer and written in large pieces: one
// write call per line would cost more than the rest of the listing. The first
// line of a file is written through at once, so that a device that takes
// nothing fails on it; after any failure every line is written through, so
// that each later attempt reports its own failure.

#include <cstdio>
#include <cstring>

#include "console.h"
#include "listing.h"
#include "run_state.h"

namespace {

constexpr size_t OUT_BUF_SIZE = 1 << 16;

char out_buf[OUT_BUF_SIZE];
size_t out_used;          // bytes of out_buf in use
int32_t lines_buffered;   // whole lines in out_buf, not yet in the file
bool write_through;       // write each line at once (first line, after a failure)

// Writes out_buf to out_file. On failure the lines that did not reach the
// file whole are taken off line_count, and the buffer is dropped.
bool write_buffer() {
    if (out_used == 0) return true;
    size_t written = out_file != nullptr ? std::fwrite(out_buf, 1, out_used, out_file) : 0;
    if (written == out_used && std::fflush(out_file) == 0) {
        out_used = 0;
        lines_buffered = 0;
        return true;
    }
    int32_t reached = 0;
    for (size_t i = 0; i < written && i < out_used; ++i) {
        if (out_buf[i] == '\n') ++reached;
    }
    line_count -= lines_buffered - reached;
    out_used = 0;
    lines_buffered = 0;
    return false;
}

int report_write_failure() {
    write_error = 1;
    write_through = true;
    console_line(MSG_WRITE_ERROR);
    return 0;
}

}  // namespace

void reset_listing_output() {
    out_used = 0;
    lines_buffered = 0;
    write_through = true;
}

int flush_listing() {
    if (!write_buffer()) return report_write_failure();
    return 1;
}

int put_char(char c) {
    if (line_len < LINE_TEXT_MAX) {
        line_buf[line_len++] = c;
        return 1;
    }
    return 0;
}

int end_line() {
    size_t text = static_cast<size_t>(line_len);
    line_buf[text] = '\r';
    line_buf[text + 1] = '\n';
    line_buf[text + 2] = '\0';
    line_len = 0;

    size_t length = text + 2;
    if (out_used + length > OUT_BUF_SIZE && !write_buffer()) return report_write_failure();
    std::memcpy(out_buf + out_used, line_buf, length);
    out_used += length;
    ++lines_buffered;
    ++line_count;
    if (write_through) {
        if (!write_buffer()) return report_write_failure();
        write_through = write_error != 0;
    }
    console_printf("F[%04d]\r", line_count);
    return 1;
}

void word_hex(uint16_t value, char digits[5]) {
    static const char HEX[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; ++i) digits[i] = HEX[(value >> (12 - 4 * i)) & 0xF];
    digits[4] = '\0';
}

namespace {

// Appends the given digits with their prefix and suffix; the prefix "0" is
// written only in front of a letter digit.
int put_hex(char prefix, const char* digits, char suffix) {
    int count = 0;
    if (prefix != '\0' && prefix != '0') {
        put_char(prefix);
        ++count;
    }
    if (prefix == '0' && digits[0] >= 'A') {
        put_char('0');
        ++count;
    }
    for (const char* p = digits; *p != '\0'; ++p) {
        put_char(*p);
        ++count;
    }
    if (suffix != '\0') {
        put_char(suffix);
        ++count;
    }
    return count;
}

}  // namespace

int put_word(char prefix, uint16_t value, char suffix) {
    char digits[5];
    word_hex(value, digits);
    return put_hex(prefix, digits, suffix);
}

int put_byte(char prefix, uint8_t value, char suffix) {
    char digits[5];
    word_hex(value, digits);
    return put_hex(prefix, digits + 2, suffix);
}
