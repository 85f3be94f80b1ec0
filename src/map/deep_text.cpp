// The text buffer of the deep formats (deep_text.h).

#include "deep_text.h"

#include "stream_io.h"

namespace {

// Written out in pieces of about this size.
constexpr size_t PIECE = 1 << 16;

}  // namespace

deep_text& deep_text::decimal(int64_t value) {
    buf_ += std::to_string(value);
    return *this;
}

deep_text& deep_text::hex(uint32_t value, int width, bool upper) {
    char digits[16];
    std::snprintf(digits, sizeof digits, upper ? "%0*X" : "%0*x", width, value);
    buf_ += digits;
    return *this;
}

deep_text& deep_text::fraction(double value) {
    if (value < 0) value = 0;
    if (value > 1) value = 1;
    int hundredths = static_cast<int>(value * 100 + 0.5);
    char digits[24];
    std::snprintf(digits, sizeof digits, "%d.%02d", hundredths / 100, hundredths % 100);
    buf_ += digits;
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
