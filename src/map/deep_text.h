// The text of a deep format as it is built: appended to in memory and
// handed to the stream through stream_io in large pieces.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class deep_text {
public:
    explicit deep_text(FILE* stream);
    // A view, so that a literal's length is known where it is written.
    deep_text& put(std::string_view text) {
        buf_.append(text);
        return *this;
    }
    deep_text& put(char c) {
        buf_ += c;
        return *this;
    }
    deep_text& decimal(int64_t value);
    // At least `width` hexadecimal digits.
    deep_text& hex(uint32_t value, int width, bool upper);
    // A number from 0 to 1 with two decimals.
    deep_text& fraction(double value);
    // Ends a line: writes the text out when enough has gathered.
    void line_done();
    // Writes the rest; false when a write failed.
    bool finish();

private:
    FILE* stream_;
    std::string buf_;
    bool failed_ = false;
    void flush();
};
