// Numbers and expressions as people write them in a listing, for the
// reassembly check: the forms that both pasmo and z80asm read.
//
//   numbers      decimal 65, hexadecimal 41H / 41h / 0x41 / $41, binary 0101B
//   characters   'A' or "A"
//   the place    $ alone: the address of the line's first byte
//   names        labels and EQU names, case kept (both assemblers tell
//                Main from MAIN)
//   operators    + - * / and parentheses: * and / before + and -, left to
//                right; a sign only at the start of an expression or behind
//                '(', and then over the whole sum behind it, as pasmo reads
//                it (-9+9 is -18 there; z80asm makes it 0)
// Values are worked out in 64 bits; the caller cuts them to the width of
// the place they fill.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The value of a name: true with `value` set, or false when the name has
// none (yet).
using name_value = std::function<bool(const std::string& name, int64_t& value)>;

struct expr_result {
    bool ok = false;
    int64_t value = 0;
    std::string expected;     // when !ok and the text is malformed: what was expected
    std::string unknown_name; // when !ok and well formed: the first name without a value
};

// Evaluates the whole of `text` (blanks around the parts allowed) with `$`
// standing for `here`.
expr_result evaluate_expression(std::string_view text, int64_t here, const name_value& names);

// Whether `text` is a well-formed expression, whatever its names stand for.
bool is_expression(std::string_view text);

// Whether `c` may stand in a name.
inline bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
