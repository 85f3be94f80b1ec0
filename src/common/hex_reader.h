// The one reader of hexadecimal numbers: the addresses of tamarind's command
// line, those of tamarind-map's, and the numbers of a listing that the
// reassembly check reads back. Each caller keeps its own forms (a prefix, a
// suffix, a digit count, a largest value); this reads the digits between.
#pragma once

#include <cstdint>

// The letter digits a reader accepts: either case (the command lines), or
// upper case only (the numbers of a listing, which are written upper case).
enum class hex_letters : uint8_t { EITHER_CASE, UPPER_CASE };

// The value of a hexadecimal digit, -1 for any other character.
int hex_digit_value(char c, hex_letters letters);

struct hex_run {
    int64_t value;  // the value of the digits read
    int digits;     // how many were read
    bool stopped_at_ceiling;  // a further digit stood there, but would take the value above the ceiling
};

// Reads the digits from `text` on: up to `end` or the first other character,
// at most `max_digits` of them, and none that would take the value above
// `ceiling` (0 <= ceiling < 2^59).
hex_run read_hex_digits(const char* text, const char* end, int max_digits, int64_t ceiling, hex_letters letters);
