// The input image as the passes see it: the byte reader and the positioning
// of the input.
//
// The bytes are served from a window held in memory. A file that fits the
// window is read once, whatever the passes do; a larger one is read in
// window-sized pieces, so memory stays the same for any size of input.
// Positioning only moves file_pos: the stream itself is positioned when the
// window has to be refilled. An input that cannot be positioned (a pipe, a
// FIFO) is read from front to back, and every positioning of it fails, as it
// would on the stream.

#include "console.h"
#include "decode.h"
#include "run_state.h"
#include "stream_io.h"

namespace {

constexpr int32_t WINDOW_SIZE = 1 << 18;
constexpr int32_t WINDOW_ALIGN = 1 << 12;  // a refill starts on this boundary

// The window and the stream behind it. forget_input gives every value but
// the window's bytes its start value (no stream, nothing held); the bytes
// count only below window_len.
struct input_state {
    uint8_t window[WINDOW_SIZE];
    FILE* window_file;       // the stream the window holds bytes of
    int32_t window_base;     // file position of window[0]
    int32_t window_len;      // bytes held, 0..WINDOW_SIZE
    int32_t stream_pos;      // where the stream stands; -1 after a failed positioning
    bool stream_ended;       // the stream ended right behind the window
    bool stream_failed;      // a read error stands right behind the window
    bool seekable;           // the stream can be positioned
    // Offsets into the window below this one have BYTES_AT_HAND bytes at
    // hand behind them, within FILE_POS_LIMIT (see input_bytes).
    uint64_t at_hand_end;
};
input_state input;

void window_changed() {
    int64_t by_window = static_cast<int64_t>(input.window_len) - BYTES_AT_HAND + 1;
    int64_t by_limit = static_cast<int64_t>(FILE_POS_LIMIT) - BYTES_AT_HAND - input.window_base + 1;
    int64_t end = by_window < by_limit ? by_window : by_limit;
    input.at_hand_end = end > 0 ? static_cast<uint64_t>(end) : 0;
}

// The window empty, in front of `stream` (nullptr: none) at its beginning.
void empty_window(FILE* stream, bool can_seek) {
    input.window_file = stream;
    input.window_base = 0;
    input.window_len = 0;
    input.stream_pos = 0;
    input.stream_ended = false;
    input.stream_failed = false;
    input.seekable = can_seek;
    window_changed();
}

// Takes in_file as the stream behind the window. A stream that can be
// positioned to its beginning can be positioned anywhere.
void attach_input() { empty_window(in_file, in_file != nullptr && io_seek(in_file, 0) == 0); }

void report_read_error() {
    read_error = 1;
    console_line(MSG_READ_ERROR);
}

// Fills the window so that it holds file_pos. False, with eof_flag or
// read_error set, when there is no byte there.
bool fill_window() {
    if (in_file != input.window_file) attach_input();
    int32_t behind = input.window_base + input.window_len;
    if (!input.seekable || file_pos == behind) {
        // Reading on from the end of the window.
        if (input.stream_failed) {
            report_read_error();
            return false;
        }
        if (input.stream_ended) {
            eof_flag = 1;
            return false;
        }
    }
    int32_t base = input.seekable ? file_pos - file_pos % WINDOW_ALIGN : behind;
    if (input.seekable && input.stream_pos != base) {
        if (io_seek(in_file, base) != 0) {
            input.stream_pos = -1;
            report_read_error();
            return false;
        }
        input.stream_pos = base;
    }
    bool failed = false;
    size_t got = in_file != nullptr ? io_read(in_file, input.window, WINDOW_SIZE, failed) : 0;
    input.window_base = base;
    input.window_len = static_cast<int32_t>(got);
    window_changed();
    input.stream_pos = base + input.window_len;
    input.stream_failed = failed;
    input.stream_ended = !failed && input.window_len < WINDOW_SIZE;
    int32_t offset = file_pos - input.window_base;
    if (offset >= 0 && offset < input.window_len) return true;
    if (input.stream_failed) report_read_error();
    else eof_flag = 1;
    return false;
}

}  // namespace

void forget_input() { empty_window(nullptr, false); }

int seek_input(int32_t position) {
    if (in_file != input.window_file) attach_input();
    if (!input.seekable || position < 0) {
        seek_failed = 1;
        return -1;
    }
    return 0;
}

const uint8_t* input_bytes() {
    // A position in front of the window wraps to a large unsigned offset,
    // which the comparison turns away.
    uint64_t offset = static_cast<uint64_t>(static_cast<int64_t>(file_pos) - input.window_base);
    return in_file == input.window_file && offset < input.at_hand_end ? input.window + offset : nullptr;
}

void count_bytes_read(int n) {
    file_pos += n;
    insn_len = static_cast<uint8_t>(insn_len + n);
}

uint8_t read_byte() {
    // The byte at hand in the window: one unsigned comparison also tells a
    // position in front of it.
    uint64_t offset = static_cast<uint64_t>(static_cast<int64_t>(file_pos) - input.window_base);
    if (in_file != input.window_file || offset >= static_cast<uint64_t>(input.window_len) || file_pos >= FILE_POS_LIMIT) {
        if (file_pos >= FILE_POS_LIMIT) {
            eof_flag = 1;
            return 0;
        }
        if (!fill_window()) return 0;
        offset = static_cast<uint64_t>(file_pos - input.window_base);
    }
    count_bytes_read(1);
    return input.window[offset];
}
