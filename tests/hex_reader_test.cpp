// The hexadecimal reader under the three callers' forms: where it stops (the
// end of the text, the first other character, the digit count, the ceiling)
// and which letters it takes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hex_reader.h"

namespace {

struct reader_case {
    const char* text;
    size_t length;  // how much of text the reader may look at
    int max_digits;
    int64_t ceiling;
    hex_letters letters;
    int64_t value;
    int digits;
    bool stopped_at_ceiling;
};

TEST(HexReader, StopsAtTheFirstOfItsBounds) {
    constexpr hex_letters ANY = hex_letters::EITHER_CASE;
    constexpr hex_letters UPPER = hex_letters::UPPER_CASE;
    const std::vector<reader_case> cases = {
        {"1f0", 3, 10, 0xFFFF, ANY, 0x1F0, 3, false},
        {"1f0", 3, 10, 0xFFFF, UPPER, 0x1, 1, false},      // a lower-case letter is no digit here
        {"0C3H", 4, 10, 0xFFFF, UPPER, 0xC3, 3, false},    // the suffix ends the digits
        {"12345", 2, 10, 0xFFFF, ANY, 0x12, 2, false},     // never past the end it is given
        {"1234567", 7, 6, INT32_MAX, ANY, 0x123456, 6, false},  // the digit count
        {"FFFFF", 5, 10, 0xFFFFF, ANY, 0xFFFFF, 5, false}, // the ceiling itself is taken
        {"100000", 6, 10, 0xFFFFF, ANY, 0x10000, 5, true}, // the digit above it is not
        {"000000000000001", 15, 99, 0xF, ANY, 1, 15, false},  // leading zeros never reach a ceiling
        {"", 0, 10, 0xFFFF, ANY, 0, 0, false},
        {"g1", 2, 10, 0xFFFF, ANY, 0, 0, false},
        {"9:", 2, 10, 0xFFFF, ANY, 9, 1, false},           // the characters next to the digit ranges
        {"@A`a", 4, 10, 0xFFFF, ANY, 0, 0, false},
        {"FG", 2, 10, 0xFFFF, ANY, 0xF, 1, false},
    };
    for (const reader_case& c : cases) {
        hex_run run = read_hex_digits(c.text, c.text + c.length, c.max_digits, c.ceiling, c.letters);
        std::string name = std::string("'") + c.text + "'";
        EXPECT_EQ(run.value, c.value) << name;
        EXPECT_EQ(run.digits, c.digits) << name;
        EXPECT_EQ(run.stopped_at_ceiling, c.stopped_at_ceiling) << name;
    }
}

TEST(HexReader, DigitValuesByLetterCase) {
    const std::string digits = "0123456789ABCDEF";
    for (int v = 0; v < 16; ++v) {
        char upper = digits[static_cast<size_t>(v)];
        char lower = static_cast<char>(upper >= 'A' ? upper - 'A' + 'a' : upper);
        EXPECT_EQ(hex_digit_value(upper, hex_letters::UPPER_CASE), v);
        EXPECT_EQ(hex_digit_value(upper, hex_letters::EITHER_CASE), v);
        EXPECT_EQ(hex_digit_value(lower, hex_letters::EITHER_CASE), v);
        EXPECT_EQ(hex_digit_value(lower, hex_letters::UPPER_CASE), v < 10 ? v : -1);
    }
    for (char other : {'/', ':', '@', 'G', '`', 'g', ' ', '\0', 'x', 'h', 'H'}) {
        EXPECT_EQ(hex_digit_value(other, hex_letters::EITHER_CASE), -1) << other;
    }
}

}  // namespace
