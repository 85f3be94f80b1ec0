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
#include "stream_io.h"

namespace {

constexpr size_t OUT_BUF_SIZE = 1 << 17;

constexpr size_t NO_ROOM_FROM = OUT_BUF_SIZE - IN_PLACE_ROOM + 1;

// The output buffer and how lines reach the file, owned by this file and
// given their start values by reset_listing_output. They stay objects of
// their own rather than members of one struct: the line writer stores the
// characters of a line through a pointer into out_buf, and with the
// counters in one struct a run on a random 64 KiB image took 0.7 % more
// instructions (callgrind, Release build with its profile).
//
// LINE_BUF_SIZE bytes behind the buffer take end_line's fixed copy of a
// line at the buffer's end.
char out_buf[OUT_BUF_SIZE + LINE_BUF_SIZE];
size_t out_used;          // bytes of out_buf in use
int32_t lines_buffered;   // whole lines in out_buf, not yet in the file
bool write_through;       // write each line at once (first line, after a failure)
// Lines are built in place while out_used is below in_place_end: 0 when
// every line is written through, else the first position from which a line
// of IN_PLACE_ROOM no longer fits.
size_t in_place_end = NO_ROOM_FROM;

void set_write_through(bool on) {
    write_through = on;
    in_place_end = on ? 0 : NO_ROOM_FROM;
}

// Writes out_buf to out_file. On failure the lines that did not reach the
// file whole are taken off line_count, and the buffer is dropped.
bool write_buffer() {
    if (out_used == 0) return true;
    size_t written = out_file != nullptr ? io_write(out_file, out_buf, out_used) : 0;
    if (written == out_used && io_flush(out_file) == 0) {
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
    set_write_through(true);
    console_line(MSG_WRITE_ERROR);
    return 0;
}

}  // namespace

// The line in hand (listing.h).
char line_buf[LINE_BUF_SIZE];
int16_t line_len;

void reset_listing_output() {
    std::memset(line_buf, 0, sizeof line_buf);
    line_len = 0;
    out_used = 0;
    lines_buffered = 0;
    set_write_through(true);
}

int flush_listing() {
    if (!write_buffer()) return report_write_failure();
    return 1;
}

char* line_in_place() {
    if (out_used >= in_place_end) return nullptr;
    return out_buf + out_used;
}

int end_line_in_place(char* end) {
    end[0] = '\r';
    end[1] = '\n';
    out_used = static_cast<size_t>(end + 2 - out_buf);
    ++lines_buffered;
    ++line_count;
    console_count('F', line_count);
    return 1;
}

int end_line() {
    size_t text = static_cast<size_t>(line_len);
    line_buf[text] = '\r';
    line_buf[text + 1] = '\n';
    line_buf[text + 2] = '\0';
    line_len = 0;

    size_t length = text + 2;
    if (out_used + length > OUT_BUF_SIZE && !write_buffer()) return report_write_failure();
    // The whole of line_buf in one copy of fixed size: the bytes behind the
    // line are written over by the next one.
    std::memcpy(out_buf + out_used, line_buf, LINE_BUF_SIZE);
    out_used += length;
    ++lines_buffered;
    ++line_count;
    if (write_through) {
        if (!write_buffer()) return report_write_failure();
        set_write_through(write_error != 0);
    }
    console_count('F', line_count);
    return 1;
}

void word_hex(uint16_t value, char digits[5]) {
    for (int i = 0; i < 4; ++i) digits[i] = upper_hex_digit(static_cast<unsigned>(value) >> (12 - 4 * i));
    digits[4] = '\0';
}

int put_word(char prefix, uint16_t value, char suffix) {
    char field[LONGEST_HEX_FIELD<2>];
    int n = static_cast<int>(write_hex_field<2>(field, prefix, value, suffix) - field);
    put_chars(field, n);
    return n;
}

int put_byte(char prefix, uint8_t value, char suffix) {
    char field[LONGEST_HEX_FIELD<1>];
    int n = static_cast<int>(write_hex_field<1>(field, prefix, value, suffix) - field);
    put_chars(field, n);
    return n;
}
