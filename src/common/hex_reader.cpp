// The reader of hexadecimal digits (see hex_reader.h).

#include "hex_reader.h"

int hex_digit_value(char c, hex_letters letters) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (letters == hex_letters::EITHER_CASE && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

hex_run read_hex_digits(const char* text, const char* end, int max_digits, int64_t ceiling, hex_letters letters) {
    hex_run run{0, 0, false};
    for (const char* p = text; p < end && run.digits < max_digits; ++p) {
        int digit = hex_digit_value(*p, letters);
        if (digit < 0) break;
        int64_t value = run.value * 16 + digit;
        if (value > ceiling) {
            run.stopped_at_ceiling = true;
            break;
        }
        run.value = value;
        ++run.digits;
    }
    return run;
}
