// The plain form of the input, which proves the window of
// src/decode/input.cpp: every byte is read from the stream itself, one at a
// time, the stream positioned first whenever file_pos is not where it
// stands; no byte is ever at hand in memory, so the passes take every byte
// through read_byte.

#include "console.h"
#include "decode.h"
#include "run_state.h"
#include "stream_io.h"

namespace {

FILE* known_file;   // the stream that the two values below describe
int64_t stream_at;  // where that stream stands; -1 after a failed positioning
bool seekable;      // it can be positioned

void attach_input() {
    known_file = in_file;
    stream_at = 0;
    seekable = in_file != nullptr && io_seek(in_file, 0) == 0;
}

uint8_t no_byte_read(bool failed) {
    if (failed) {
        read_error = 1;
        console_line(MSG_READ_ERROR);
    } else {
        eof_flag = 1;
    }
    return 0;
}

}  // namespace

void forget_input() { known_file = nullptr; }

int seek_input(int32_t position) {
    if (in_file != known_file) attach_input();
    if (!seekable || position < 0) {
        seek_failed = 1;
        return -1;
    }
    return 0;
}

const uint8_t* input_bytes() { return nullptr; }

void count_bytes_read(int n) {
    file_pos += n;
    insn_len = static_cast<uint8_t>(insn_len + n);
}

uint8_t read_byte() {
    if (in_file != known_file) attach_input();
    if (file_pos >= FILE_POS_LIMIT || in_file == nullptr) return no_byte_read(false);
    if (file_pos != stream_at) {
        // A stream that cannot be positioned is read from front to back.
        if (!seekable) return no_byte_read(false);
        if (io_seek(in_file, file_pos) != 0) {
            stream_at = -1;
            return no_byte_read(true);
        }
        stream_at = file_pos;
    }
    uint8_t b = 0;
    bool failed = false;
    if (io_read(in_file, &b, 1, failed) != 1) return no_byte_read(failed);
    ++stream_at;
    count_bytes_read(1);
    return b;
}
