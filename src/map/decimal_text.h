// A number in decimal, appended to a text by hand: the deep formats write
// several numbers for every region, reference, label and map cell, and a
// formatted print of each costs more than the rest of the line.
#pragma once

#include <cstdint>
#include <string>

inline void append_decimal(std::string& out, int64_t value) {
    char digits[24];
    size_t n = sizeof digits;
    uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[--n] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) digits[--n] = '-';
    out.append(digits + n, sizeof digits - n);
}
