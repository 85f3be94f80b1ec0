// The hex digits of every byte value, two characters a byte: upper case for
// the listing (its numbers are upper-case hex), lower case for the console's
// hex counters. The digit of a value from 0 to 15 alone is the second
// character of its pair.
#pragma once

struct hex_pairs_t {
    char upper[256][2];
    char lower[256][2];
};

constexpr hex_pairs_t make_hex_pairs() {
    constexpr char UPPER[] = "0123456789ABCDEF";
    constexpr char LOWER[] = "0123456789abcdef";
    hex_pairs_t t{};
    for (int b = 0; b < 256; ++b) {
        t.upper[b][0] = UPPER[b >> 4];
        t.upper[b][1] = UPPER[b & 0xF];
        t.lower[b][0] = LOWER[b >> 4];
        t.lower[b][1] = LOWER[b & 0xF];
    }
    return t;
}

inline constexpr hex_pairs_t HEX_PAIRS = make_hex_pairs();

// The digit of a 4-bit value, upper or lower case.
constexpr char upper_hex_digit(unsigned nibble) { return HEX_PAIRS.upper[nibble & 0xF][1]; }
constexpr char lower_hex_digit(unsigned nibble) { return HEX_PAIRS.lower[nibble & 0xF][1]; }

static_assert(HEX_PAIRS.upper[0xA7][0] == 'A' && HEX_PAIRS.upper[0xA7][1] == '7');
static_assert(HEX_PAIRS.lower[0x0F][0] == '0' && lower_hex_digit(0xC) == 'c');
