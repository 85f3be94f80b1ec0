// The expression reader of the reassembly check (listing_check_expr.h): a
// recursive descent over one operand's text, one function a level of
// precedence.

#include "listing_check_expr.h"

namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct expr_reader {
    std::string_view text;
    int64_t here;
    const name_value& names;
    size_t at = 0;
    std::string expected;
    std::string unknown;
    int depth = 0;  // parentheses open around `at`
    static constexpr int DEPTH_MAX = 64;

    void skip_blanks() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    }
    bool fail(const char* what) {
        if (expected.empty()) expected = what;
        return false;
    }

    // Digits in `base` from `from` to `to`, all of them.
    bool digits(size_t from, size_t to, int base, int64_t& value) {
        if (from >= to) return fail("a number such as 65, 41H, 0x41 or $41");
        value = 0;
        for (size_t k = from; k < to; ++k) {
            int d = digit_value(text[k]);
            if (d < 0 || d >= base) return fail("a number such as 65, 41H, 0x41 or $41");
            value = value * base + d;
            if (value > 0xFFFFFFFF) return fail("a number of at most 32 bits");
        }
        return true;
    }

    bool number(int64_t& value) {
        size_t end = at;
        while (end < text.size() && is_name_char(text[end])) ++end;
        std::string_view word = text.substr(at, end - at);
        size_t from = at;
        at = end;
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            return digits(from + 2, end, 16, value);
        }
        char last = word.back();
        if (last == 'h' || last == 'H') return digits(from, end - 1, 16, value);
        if ((last == 'b' || last == 'B') && word.find_first_not_of("01bB") == std::string_view::npos) {
            return digits(from, end - 1, 2, value);
        }
        return digits(from, end, 10, value);
    }

    // '(' sum ')', with `at` on the '('.
    bool parenthesised(int64_t& value) {
        // Deeper nesting than any expression needs would only cost stack.
        if (++depth > DEPTH_MAX) return fail("at most 64 parentheses one inside the other");
        ++at;
        if (!sum(value)) return false;
        --depth;
        skip_blanks();
        if (at >= text.size() || text[at] != ')') return fail("a closing parenthesis");
        ++at;
        return true;
    }

    // One character in quotes of the kind `quote`, with `at` on the first.
    bool quoted_character(char quote, int64_t& value) {
        if (at + 2 >= text.size() || text[at + 2] != quote) return fail("one character in quotes, such as 'A'");
        value = static_cast<unsigned char>(text[at + 1]);
        at += 3;
        return true;
    }

    // '$' alone, the address in hand, or '$' and hexadecimal digits.
    bool dollar(int64_t& value) {
        ++at;
        size_t end = at;
        while (end < text.size() && digit_value(text[end]) >= 0) ++end;
        if (end == at) {
            value = here;
            return true;
        }
        size_t from = at;
        at = end;
        return digits(from, end, 16, value);
    }

    // A name: its value, or 0 with the first unknown name kept.
    bool named_value(int64_t& value) {
        size_t end = at;
        while (end < text.size() && is_name_char(text[end])) ++end;
        std::string name(text.substr(at, end - at));
        at = end;
        if (!names(name, value)) {
            if (unknown.empty()) unknown = name;
            value = 0;
        }
        return true;
    }

    bool primary(int64_t& value) {
        skip_blanks();
        if (at >= text.size()) return fail("a number, a name or $");
        char c = text[at];
        if (c == '(') return parenthesised(value);
        if (c == '\'' || c == '"') return quoted_character(c, value);
        if (c == '$') return dollar(value);
        if (c >= '0' && c <= '9') return number(value);
        if (is_name_start(c)) return named_value(value);
        return fail("a number, a name or $");
    }

    // A sign stands only at the start of an expression or behind '(', as
    // pasmo reads it; behind an operator pasmo refuses it.
    bool unary(int64_t& value) {
        skip_blanks();
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) return fail("no sign behind an operator");
        return primary(value);
    }

    bool product(int64_t& value) {
        if (!unary(value)) return false;
        for (;;) {
            skip_blanks();
            if (at >= text.size() || (text[at] != '*' && text[at] != '/')) return true;
            char op = text[at++];
            int64_t right = 0;
            if (!unary(right)) return false;
            if (op == '*') {
                value *= right;
            } else if (right == 0) {
                if (unknown.empty()) return fail("no division by zero");
                value = 0;  // a name without a value yet: the result is not known either
            } else {
                value /= right;
            }
            if (value > 0xFFFFFFFFLL || value < -0xFFFFFFFFLL) return fail("a value of at most 32 bits");
        }
    }

    // A sign in front negates the whole sum behind it, as pasmo has it:
    // -9+9 is -(9+9).
    bool sum(int64_t& value) {
        bool negative = false;
        for (skip_blanks(); at < text.size() && (text[at] == '-' || text[at] == '+'); skip_blanks()) {
            if (text[at++] == '-') negative = !negative;
        }
        if (!terms(value)) return false;
        if (negative) value = -value;
        return true;
    }

    bool terms(int64_t& value) {
        if (!product(value)) return false;
        for (;;) {
            skip_blanks();
            if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return true;
            char op = text[at++];
            int64_t right = 0;
            if (!product(right)) return false;
            value = op == '+' ? value + right : value - right;
        }
    }
};

}  // namespace

expr_result evaluate_expression(std::string_view text, int64_t here, const name_value& names) {
    expr_reader reader{text, here, names, 0, {}, {}, 0};
    expr_result result;
    int64_t value = 0;
    bool read = reader.sum(value);
    reader.skip_blanks();
    if (read && reader.at != text.size()) read = reader.fail("an operator (+ - * /) or the end of the operand");
    if (!read) {
        result.expected = reader.expected;
        return result;
    }
    result.unknown_name = reader.unknown;
    result.ok = reader.unknown.empty();
    result.value = value;
    return result;
}

bool is_expression(std::string_view text) {
    name_value any = [](const std::string&, int64_t& value) {
        value = 1;
        return true;
    };
    return evaluate_expression(text, 0, any).expected.empty();
}
