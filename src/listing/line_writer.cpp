// The line writer of the listing body: the fields of instruction and DB
// lines, written through a cursor that puts each character straight where
// it goes, without a check of the line's length, in the output buffer itself
// while that has room (line_in_place), else in line_buf.
//
// That is safe because the body's lines are short: their longest forms,
// summed below from the pieces that the writers put together, stay below the
// 197 characters of line_buf, so that no character of them could be
// dropped, with room behind for the last wide copy (WIDE_COPY bytes written
// wherever a piece of n <= WIDE_COPY characters is copied) and for CR LF in
// the output buffer. The compiler checks the sums.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "decode.h"
#include "listing.h"
#include "run_state.h"

// ---- The cursor ----

namespace {

void put(line_cursor& line, char c) { *line.at++ = c; }

// n characters, 0 <= n <= WIDE_COPY, of a source that can be read
// WIDE_COPY bytes far: WIDE_COPY bytes are written.
void put_wide(line_cursor& line, const char* text, int n) {
    std::memcpy(line.at, text, WIDE_COPY);
    line.at += n;
}

template <size_t N>
void put_text(line_cursor& line, const char (&text)[N]) {
    std::memcpy(line.at, text, N - 1);
    line.at += N - 1;
}

void put_byte_digits(line_cursor& line, uint8_t value) {
    std::memcpy(line.at, HEX_PAIRS.upper[value], 2);
    line.at += 2;
}

// A hex field; returns its length.
template <int BYTES>
[[gnu::always_inline]] inline int put_hex(line_cursor& line, char prefix, unsigned value, char suffix) {
    char* from = line.at;
    line.at = write_hex_field<BYTES>(from, prefix, value, suffix);
    return static_cast<int>(line.at - from);
}

// ---- The lines' pieces and their longest forms ----

constexpr char DB_TEXT[] = "\tDB   ";
constexpr char TWO_TABS[] = "\t\t";
constexpr char VALUE_OPEN[] = "\t<";
constexpr char VALUE_BETWEEN[] = ">  <";  // between the two values of OPK_INDEX_BYTE
constexpr char VALUE_CLOSE = '>';

constexpr int LONGEST_BYTE = LONGEST_HEX_FIELD<1>;                // "0FFH", "+7FH"
constexpr int LONGEST_LABEL = LONGEST_HEX_FIELD<2>;               // "L1234:"
constexpr int LONGEST_LABEL_NAME = LONGEST_HEX_FIELD<2> - 1;      // "L1234"
constexpr int LONGEST_DISPLACEMENT_TEXT = 2 + LONGEST_BYTE;       // "- 80H"
constexpr int COMMENT_HEAD = LONGEST_HEX_FIELD<2>;                // ";0100 "
constexpr int LONGEST_OPERAND_TEXT = std::max({LONGEST_BYTE, LONGEST_LABEL_NAME, LONGEST_DISPLACEMENT_TEXT});
// The operand places of a template: the asterisks that pattern_layout notes.
constexpr int OPERAND_PLACES = static_cast<int>(std::extent_v<decltype(pattern_layout_t::star), 1>);
constexpr int LONGEST_VALUE = LONGEST_BYTE + (sizeof VALUE_BETWEEN - 1) + LONGEST_BYTE;  // "+7FH>  <FFH"

// An instruction line: label, TAB, the template with operand texts in place
// of its asterisks, TABs to the comment, the comment with the instruction's
// bytes, the value field.
constexpr int LONGEST_INSTRUCTION_LINE =
    LONGEST_LABEL + 1 + (PATTERN_WIDTH - OPERAND_PLACES + OPERAND_PLACES * LONGEST_OPERAND_TEXT) + 1 +
    (sizeof TWO_TABS - 1) + COMMENT_HEAD + 2 * BYTES_AT_HAND + (sizeof VALUE_OPEN - 1) + LONGEST_VALUE + 1;
// A DB line: label, "\tDB   ", the bytes with commas between them, the
// TABs (one wide copy, at most as many as fields of width 0 would get) and
// the comment with the shown bytes.
constexpr int LONGEST_DB_TABS = (COMMENT_COLUMN_WIDTH - 8 + 7) / 8;
constexpr int LONGEST_DB_LINE = LONGEST_LABEL + (sizeof DB_TEXT - 1) + DB_MAX_BYTES * LONGEST_BYTE +
                                DB_MAX_BYTES - 1 + std::max(WIDE_COPY, LONGEST_DB_TABS + COMMENT_HEAD + DB_MAX_BYTES);

constexpr int LONGEST_BODY_LINE = std::max(LONGEST_INSTRUCTION_LINE, LONGEST_DB_LINE);
static_assert(LONGEST_BODY_LINE + WIDE_COPY <= LINE_TEXT_MAX, "no character of a body line is dropped");
static_assert(LONGEST_BODY_LINE + WIDE_COPY + 2 <= IN_PLACE_ROOM, "a body line and CR LF fit in place");
static_assert(PATTERN_SLOT >= PATTERN_WIDTH + WIDE_COPY, "every piece of a template can be copied wide");

// ---- Instruction lines ----

// A displacement byte read as signed: its sign and its magnitude.
char displacement_sign(uint8_t d) { return d <= 0x7F ? '+' : '-'; }
uint8_t displacement_magnitude(uint8_t d) { return d <= 0x7F ? d : static_cast<uint8_t>(0x100 - d); }

// "+ 05H" / "- 80H" in the instruction text of an indexed operand.
[[gnu::always_inline]] inline int put_displacement_text(line_cursor& line, uint8_t d) {
    put(line, displacement_sign(d));
    put(line, ' ');
    return 2 + put_hex<1>(line, '0', displacement_magnitude(d), 'H');
}

// "+05H" / "-80H" in the value field of an indexed operand.
void put_displacement_value(line_cursor& line, uint8_t d) {
    put_hex<1>(line, displacement_sign(d), displacement_magnitude(d), 'H');
}

uint16_t relative_target() {
    return static_cast<uint16_t>(cur_addr + 2 + static_cast<int8_t>(byte_operand));
}

// Appends the operand text that stands for the asterisk number `which`
// (0 or 1) of the pattern, and returns its length.
int put_operand_text(line_cursor& line, operand_kind kind, int which) {
    switch (kind) {
    case OPK_BYTE:
    case OPK_PORT:
        return put_hex<1>(line, '0', byte_operand, 'H');
    case OPK_WORD:
    case OPK_ADDR:
        return put_hex<2>(line, 'M', word_operand, '\0');
    case OPK_REL:
        return put_hex<2>(line, 'L', relative_target(), '\0');
    case OPK_JUMP:
        return put_hex<2>(line, 'L', word_operand, '\0');
    case OPK_INDEX:
        return put_displacement_text(line, byte_operand);
    case OPK_INDEX_BYTE:
        if (which == 0) return put_displacement_text(line, static_cast<uint8_t>(word_operand & 0xFF));
        return put_hex<1>(line, '0', static_cast<uint8_t>(word_operand >> 8), 'H');
    default:
        return 0;
    }
}

void put_value_field(line_cursor& line, operand_kind kind) {
    put_text(line, VALUE_OPEN);
    switch (kind) {
    case OPK_BYTE:
    case OPK_PORT:
        put_hex<1>(line, '\0', byte_operand, 'H');
        break;
    case OPK_INDEX:
        put_displacement_value(line, byte_operand);
        break;
    case OPK_INDEX_BYTE:
        put_displacement_value(line, static_cast<uint8_t>(word_operand & 0xFF));
        put_text(line, VALUE_BETWEEN);
        put_hex<1>(line, '\0', static_cast<uint8_t>(word_operand >> 8), 'H');
        break;
    default:
        // Data addresses and targets: the same label name as in the text.
        put_operand_text(line, kind, 0);
        break;
    }
    put(line, VALUE_CLOSE);
}

// The template of row r with the operand text at each asterisk; returns the
// width of the text.
int put_instruction_text(line_cursor& line, int16_t r) {
    const char* text = pattern_layout.text[r];
    const uint8_t* star = pattern_layout.star[r];
    operand_kind kind = row_traits.kind[r];
    int width = 0;
    int from = 0;
    for (int which = 0; which < OPERAND_PLACES && star[which] < PATTERN_WIDTH; ++which) {
        put_wide(line, text + from, star[which] - from);
        width += star[which] - from + put_operand_text(line, kind, which);
        from = star[which] + 1;
    }
    put_wide(line, text + from, PATTERN_WIDTH - from);
    return width + PATTERN_WIDTH - from;
}

// How a byte shows in a DB line's comment: printable ASCII as itself, any
// other byte as a dot.
struct shown_bytes_table {
    char shown[256];
    constexpr char operator[](uint8_t b) const { return shown[b]; }
};
constexpr shown_bytes_table make_shown_bytes() {
    shown_bytes_table t{};
    for (int b = 0; b < 256; ++b) t.shown[b] = b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '.';
    return t;
}
constexpr shown_bytes_table SHOWN_AS = make_shown_bytes();

}  // namespace

// ---- The interface ----

line_cursor open_line() {
    line_cursor line;
    line.at = line_in_place();
    line.in_place = line.at != nullptr;
    if (!line.in_place) line.at = line_buf + line_len;
    return line;
}

int close_line(line_cursor& line) {
    if (line.in_place) return end_line_in_place(line.at);
    line_len = static_cast<int16_t>(line.at - line_buf);
    return end_line();
}

void put_label(line_cursor& line, char letter, uint16_t address) { put_hex<2>(line, letter, address, ':'); }

void put_instruction(line_cursor& line, int16_t r, const uint8_t* bytes, int count) {
    put(line, '\t');
    int width = r >= 0 ? put_instruction_text(line, r) : 0;
    if (width < TEXT_WIDTH_FOR_TWO_TABS) put(line, '\t');
    put_text(line, TWO_TABS);
    put_hex<2>(line, ';', static_cast<uint16_t>(cur_addr), ' ');
    for (int i = 0; i < count; ++i) put_byte_digits(line, bytes[i]);
    if (r >= 0 && row_traits.kind[r] > OPK_NONE) put_value_field(line, row_traits.kind[r]);
}

void put_data_line(line_cursor& line, const uint8_t* bytes, int count) {
    put_text(line, DB_TEXT);
    const char* fields = line.at;
    put_hex<1>(line, '0', bytes[0], 'H');
    for (int i = 1; i < count; ++i) {
        put(line, ',');
        put_hex<1>(line, '0', bytes[i], 'H');
    }
    // A TAB for every eight columns that the width of the fields + 8 is
    // short of COMMENT_COLUMN_WIDTH.
    static constexpr char TABS[WIDE_COPY + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    int short_of = COMMENT_COLUMN_WIDTH - (static_cast<int>(line.at - fields) + 8);
    put_wide(line, TABS, short_of > 0 ? (short_of + 7) / 8 : 0);
    // Written in place: a wide copy of a comment just built elsewhere would
    // wait for the writes of its bytes.
    put_hex<2>(line, ';', static_cast<uint16_t>(cur_addr), ' ');
    for (int i = 0; i < count; ++i) put(line, SHOWN_AS[bytes[i]]);
}
