// The progress counters: "<letter>[<field>]\r", the field a number in at
// least four columns, as printf writes it with "%04d", "%4d" or "%4x".
//
// The passes write a counter for every row, line or instruction they go
// through, so a counter costs about as much as the work it reports. Two
// things keep it cheap:
//   - the text of the last decimal counter is kept: most of them count up by
//     one from the last, and the next text is then the same with its last
//     digit one higher, or its last nines carried (the +1 path);
//   - a text goes into the console buffer in one fixed copy of
//     CONSOLE_COUNTER_SLACK bytes, whatever its length.
// Every other counter is formatted afresh: in four columns, the common case,
// with constant divisors (put_four_columns), in more columns or with a sign
// digit by digit (format_wide_counter).

#include <cstdint>
#include <cstring>

#include "console.h"
#include "hex_digits.h"

namespace {

// The three forms of the field.
enum class counter_form : uint8_t { ZERO_PADDED, SPACE_PADDED, HEX };

// The longest text: a letter, "[", a sign and ten digits, "]\r".
constexpr size_t LONGEST_COUNTER_TEXT = 15;
static_assert(LONGEST_COUNTER_TEXT <= CONSOLE_COUNTER_SLACK, "one fixed copy takes any counter's text");

// The text of the last counter written. It is only ever the exact text of
// its letter, form and value, whatever the console did since, so nothing
// needs to forget it.
struct counter_text {
    uint16_t tag = 0;  // counter_tag of its letter and form
    // The value whose text is this one with the last digit one higher, or
    // NO_NEXT (a negative value, whose digits count down, or no counter yet).
    int64_t next_value = NO_NEXT;
    uint8_t length = 0;      // bytes of text, 8..LONGEST_COUNTER_TEXT
    uint8_t last_digit = 0;  // index of the field's last digit: length - 3
    char text[CONSOLE_COUNTER_SLACK] = {};
    static constexpr int64_t NO_NEXT = INT64_MIN;  // no int or unsigned value
};
counter_text last_counter;

// A counter's letter and form in one number, so that one comparison tells
// whether a counter is of the same kind as the last.
constexpr uint16_t counter_tag(char letter, counter_form form) {
    return static_cast<uint16_t>(static_cast<unsigned char>(letter) | static_cast<unsigned>(form) << 8);
}
constexpr unsigned base_of(counter_form form) { return form == counter_form::HEX ? 16 : 10; }
constexpr char pad_of(counter_form form) { return form == counter_form::ZERO_PADDED ? '0' : ' '; }
// The decimal counters count rows and lines, mostly up by one, and are
// remembered for the +1 path; the hex counter shows addresses, which move by
// whole instructions, and is not.
constexpr bool remembered(counter_form form) { return form != counter_form::HEX; }
constexpr int64_t four_columns(counter_form form) {
    return int64_t{base_of(form)} * base_of(form) * base_of(form) * base_of(form);
}

// "<letter>[" and the four columns of a value below four_columns(FORM),
// then "]\r": 8 bytes at `out`. The digits are written with their leading
// zeros, hex ones in pairs from the table (the re-scan writes a hex counter
// for every instruction), and the space-padded forms then turn the leading
// zeros but the last column into spaces.
template <counter_form FORM>
void put_four_columns(char* out, char letter, unsigned v) {
    constexpr unsigned BASE = base_of(FORM);
    out[0] = letter;
    out[1] = '[';
    if constexpr (BASE == 16) {
        std::memcpy(out + 2, HEX_PAIRS.lower[v >> 8], 2);
        std::memcpy(out + 4, HEX_PAIRS.lower[v & 0xFF], 2);
    } else {
        out[2] = lower_hex_digit(v / (BASE * BASE * BASE));
        out[3] = lower_hex_digit(v / (BASE * BASE) % BASE);
        out[4] = lower_hex_digit(v / BASE % BASE);
        out[5] = lower_hex_digit(v % BASE);
    }
    if (pad_of(FORM) != '0' && v < BASE * BASE * BASE) {
        for (int at = 2; at < 5 && out[at] == '0'; ++at) out[at] = pad_of(FORM);
    }
    out[6] = ']';
    out[7] = '\r';
}

// Notes the text just formatted into last_counter.text as the last counter's.
template <counter_form FORM>
void remember(char letter, int64_t value, int length) {
    counter_text& t = last_counter;
    t.tag = counter_tag(letter, FORM);
    t.next_value = remembered(FORM) && value >= 0 ? value + 1 : counter_text::NO_NEXT;
    t.length = static_cast<uint8_t>(length);
    t.last_digit = static_cast<uint8_t>(length - 3);
}

// Formats a value of more than four columns, or a negative one, into
// last_counter: the digits one by one, the sign in front of the zeros or
// behind the spaces, as printf puts it.
template <counter_form FORM>
[[gnu::noinline]] void format_wide_counter(char letter, int64_t value) {
    constexpr unsigned BASE = base_of(FORM);
    constexpr char PAD = pad_of(FORM);
    bool negative = value < 0;
    uint64_t rest = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char digits[LONGEST_COUNTER_TEXT];
    int count = 0;
    do {
        digits[count++] = lower_hex_digit(static_cast<unsigned>(rest % BASE));
        rest /= BASE;
    } while (rest != 0);
    int used = count + (negative ? 1 : 0);
    int width = used > 4 ? used : 4;
    char* text = last_counter.text;
    char* field = text + 2;
    int at = 0;
    if (negative && PAD == '0') field[at++] = '-';
    for (int pads = width - used; pads > 0; --pads) field[at++] = PAD;
    if (negative && PAD == ' ') field[at++] = '-';
    while (count > 0) field[at++] = digits[--count];
    text[0] = letter;
    text[1] = '[';
    field[width] = ']';
    field[width + 1] = '\r';
    remember<FORM>(letter, value, width + 4);
}

// The +1 path: the last text counted up by one. The last digit goes up,
// or, when it is a 9, the nines turn to zeros and the digit or pad in front
// of them goes up. False, with the text spoilt, when every column is a nine
// and the text would need one more.
bool count_on_by_one() {
    counter_text& last = last_counter;
    int at = last.last_digit;
    if (last.text[at] != '9') {
        ++last.text[at];
    } else {
        while (last.text[at] == '9') last.text[at--] = '0';
        if (last.text[at] == '[') return false;
        last.text[at] = last.text[at] == ' ' ? '1' : static_cast<char>(last.text[at] + 1);
    }
    ++last.next_value;
    return true;
}

template <counter_form FORM>
inline void write_counter(char letter, int64_t value) {
    constexpr int FOUR_COLUMN_TEXT = 8;
    counter_text& last = last_counter;
    bool by_one = remembered(FORM) && value == last.next_value && counter_tag(letter, FORM) == last.tag &&
                  count_on_by_one();
    if (!by_one) {
        if (value < 0 || value >= four_columns(FORM)) {
            format_wide_counter<FORM>(letter, value);
        } else if (remembered(FORM)) {
            put_four_columns<FORM>(last.text, letter, static_cast<unsigned>(value));
            remember<FORM>(letter, value, FOUR_COLUMN_TEXT);
        } else {
            // The common case of the hex counter, which is not remembered.
            char text[CONSOLE_COUNTER_SLACK];
            put_four_columns<FORM>(text, letter, static_cast<unsigned>(value));
            console_put_counter(text, FOUR_COLUMN_TEXT);
            return;
        }
    }
    console_put_counter(last.text, last.length);
}

}  // namespace

void console_count(char letter, int value) { write_counter<counter_form::ZERO_PADDED>(letter, value); }

void console_spaced_count(char letter, int value) { write_counter<counter_form::SPACE_PADDED>(letter, value); }

void console_hex_count(char letter, unsigned value) { write_counter<counter_form::HEX>(letter, value); }
