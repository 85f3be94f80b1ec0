// The text buffer of the deep formats (deep_text.h).

#include "deep_text.h"

#include "decimal_text.h"
#include "stream_io.h"

namespace {

// Written out in pieces of about this size.
constexpr size_t PIECE = 1 << 16;

}  // namespace

deep_text::deep_text(FILE* stream) : stream_(stream) { buf_.reserve(PIECE + 4096); }

deep_text& deep_text::decimal(int64_t value) {
    append_decimal(buf_, value);
    return *this;
}

deep_text& deep_text::hex(uint32_t value, int width, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[8];
    int n = 0;
    do {
        text[n++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0 && n < 8);
    while (n < width && n < 8) text[n++] = '0';
    while (n > 0) buf_ += text[--n];
    return *this;
}

deep_text& deep_text::fraction(double value) {
    if (value < 0) value = 0;
    if (value > 1) value = 1;
    // 0..100 hundredths: "0.00" to "1.00", written digit by digit (no
    // formatted printing for every region of a large map).
    int hundredths = static_cast<int>(value * 100 + 0.5);
    buf_ += static_cast<char>('0' + hundredths / 100);
    buf_ += '.';
    buf_ += static_cast<char>('0' + hundredths % 100 / 10);
    buf_ += static_cast<char>('0' + hundredths % 10);
    return *this;
}

void deep_text::line_done() {
    if (buf_.size() >= PIECE) flush();
}

void deep_text::flush() {
    if (!buf_.empty() && io_write(stream_, buf_.data(), buf_.size()) != buf_.size()) failed_ = true;
    buf_.clear();
}

bool deep_text::finish() {
    flush();
    return !failed_;
}
