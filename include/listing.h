// Listing output: the line buffer and hex fields, the title box and preamble,
// the body and the trailer.
#pragma once

#include <cstdint>
#include <cstring>

#include "hex_digits.h"
#include "run_state.h"

// The line being built, for the lines that are not built in place (see
// line_in_place): the title, the trailer, and a body line that can be cut.
// line_buffer.cpp owns it, and reset_listing_output empties it.
extern char line_buf[LINE_BUF_SIZE];
extern int16_t line_len;  // text characters in line_buf, 0..LINE_TEXT_MAX

// Line buffer and hex fields. put_char appends one character to line_buf and
// returns 1, or drops it and returns 0 when the line holds 197 characters; it
// is called for every character of the title and the trailer, so it is
// defined here.
inline int put_char(char c) {
    if (line_len < LINE_TEXT_MAX) {
        line_buf[line_len++] = c;
        return 1;
    }
    return 0;
}
// Appends n characters, as n calls of put_char would: the ones that do
// not fit the line are dropped.
inline void put_chars(const char* text, int n) {
    int room = LINE_TEXT_MAX - line_len;
    if (n > room) n = room;
    std::memcpy(line_buf + line_len, text, static_cast<size_t>(n));
    line_len = static_cast<int16_t>(line_len + n);
}
// Appends every character of a text constant.
template <size_t N>
inline void put_text(const char (&text)[N]) {
    put_chars(text, static_cast<int>(N - 1));
}

// The hex field of every number in the listing: the BYTES bytes of value
// (1 or 2) as upper-case hex digits, most significant first, with a prefix
// and a suffix. The prefix "0" is written only in front of a letter digit;
// '\0' stands for no prefix or suffix. Writes at out, which has room for
// LONGEST_HEX_FIELD<BYTES> characters; returns where the field ends.
template <int BYTES>
constexpr int LONGEST_HEX_FIELD = 1 + 2 * BYTES + 1;
// (Always inlined: with its constant prefix and suffix it folds to a few
// stores, and the profile-guided build would otherwise keep some calls.)
template <int BYTES>
[[gnu::always_inline]] inline char* write_hex_field(char* out, char prefix, unsigned value, char suffix) {
    if (prefix == '0') {
        // The "0" is written in any case and kept only in front of a letter
        // digit: whether the number has one is the data's to say, and no
        // branch predictor foresees it.
        *out = '0';
        out += ((value >> (8 * BYTES - 4)) & 0xF) >= 10 ? 1 : 0;
    } else if (prefix != '\0') {
        *out++ = prefix;
    }
    for (int shift = 8 * (BYTES - 1); shift >= 0; shift -= 8) {
        std::memcpy(out, HEX_PAIRS.upper[(value >> shift) & 0xFF], 2);
        out += 2;
    }
    if (suffix != '\0') *out++ = suffix;
    return out;
}

int end_line();
// put_word and put_byte append a hex field to line_buf as put_char would,
// and return its length, also when characters of it were dropped.
int put_word(char prefix, uint16_t value, char suffix);
int put_byte(char prefix, uint8_t value, char suffix);
void word_hex(uint16_t value, char digits[5]);

// The line writer of the listing body (line_writer.cpp). A line is opened,
// given its fields and closed; close_line ends it as end_line does, with the
// same result. The cursor writes without a check of the line's length (the
// body's lines are short, with bounds the compiler checks), in the output
// buffer itself while that has room (line_in_place), else in line_buf.
constexpr int WIDE_COPY = 16;
struct line_cursor {
    char* at = nullptr;     // where the next character goes; nullptr until opened
    bool in_place = false;  // built in the output buffer, not in line_buf
};
line_cursor open_line();
int close_line(line_cursor& line);

// The layout of the body's lines. Columns have tab stops every eight: the
// instruction text begins in column 8 and the comment in column 40. An
// instruction's text takes two TABs to the comment, three when it is
// narrower than TEXT_WIDTH_FOR_TWO_TABS; the hex fields of a DB line's up to
// DB_MAX_BYTES bytes, with their commas, are followed by TABs while their
// width + 8 is below COMMENT_COLUMN_WIDTH.
constexpr int TEXT_WIDTH_FOR_TWO_TABS = 16;
constexpr int COMMENT_COLUMN_WIDTH = 35;
constexpr int DB_MAX_BYTES = 4;

// The fields of the body's lines; the comment of either line shows cur_addr,
// the line's address. put_label writes "L1234:" or "M1234:".
void put_label(line_cursor& line, char letter, uint16_t address);
// Everything of an instruction line behind its label, for row r of the
// opcode table (-1: none decoded) with its operands in byte_operand,
// word_operand and cur_addr: TAB, the template with the operands in place of
// its asterisks, the TABs, the comment with the `count` bytes of the
// instruction, and the value field.
void put_instruction(line_cursor& line, int16_t r, const uint8_t* bytes, int count);
// Everything of a DB line behind its label, for its `count` bytes
// (1..DB_MAX_BYTES): "\tDB   ", the bytes as hex fields with commas between
// them, the TABs, and the comment with the bytes as shown characters.
void put_data_line(line_cursor& line, const uint8_t* bytes, int count);

// The listing file behind end_line. end_line writes the first line of a file
// through at once and gathers later lines in a buffer; flush_listing writes
// the buffer out and reports a failure as end_line does. Both return 1 on
// success and 0 on failure.
int flush_listing();
void reset_listing_output();

// A line that can never be cut (it stays below LINE_TEXT_MAX characters) can
// be built straight in the output buffer instead of line_buf, when the
// buffer has IN_PLACE_ROOM bytes of room and lines are not written through:
// line_in_place gives where it begins then, nullptr otherwise.
// end_line_in_place(end) ends such a line, whose text stops at `end`, with
// the same effects as end_line has for the same line built in line_buf.
constexpr int IN_PLACE_ROOM = LINE_BUF_SIZE + WIDE_COPY;
char* line_in_place();
int end_line_in_place(char* end);

// Title box and preamble.
int write_rule();
int write_title();
int write_preamble();

// Label look-ups of the listing walk (label_lookup.cpp). The walk asks for
// ascending addresses only, after start_label_lookups.
void start_label_lookups();
// Leaves the look-ups with no walk in hand; reset_for_run calls it.
void reset_label_lookups();
// The first row in index order whose start is `address`, or -1.
int block_starting_at(int32_t address);
// The label of the ordered list at `address` that still waits for its M
// label (kind LK_MEM_ORDERED, not placed by the walk), or -1.
int waiting_label_at(int32_t address);

// The walk's own marks (walk_marks.cpp): the block rows whose L label and
// the data labels whose M label the body wrote, and the trailer's rows.
// reset_walk_marks forgets them; the listing pass calls it when it begins.
void reset_walk_marks();
void mark_row_labelled(int16_t row);
bool row_labelled(int16_t row);
void mark_label_placed(int16_t label);
bool label_placed(int16_t label);
// The room for the trailer's rows (BLOCK_ROWS), and how many it holds.
int16_t* trailer_rows_to_fill();
void set_trailer_row_count(int count);
// The rows whose L label the trailer lists as EQU lines, ascending by start
// (order_equ_blocks): how many, the rows in *rows.
int equ_rows(const int16_t** rows);

// What the walk decides, line by line, for a reader of the listing as data
// (tamarind-map's model): the lines that the text writer writes as text, in
// the same order, with the same bounds. The walk itself decides; its
// readers only take what it says.
class walk_reader {
public:
    // An instruction line of block row `row` at `address`, of `count` bytes
    // (fewer than the instruction's where the input ends inside it).
    virtual void code_line(int16_t row, int32_t address, const uint8_t* bytes, int count) = 0;
    // A DB line at `address` of `count` bytes, 1..DB_MAX_BYTES.
    virtual void data_line(int32_t address, const uint8_t* bytes, int count) = 0;
    // A label of the body ('L' or 'M', with its address), in front of the
    // line at that address.
    virtual void body_label(char letter, int32_t address) = 0;
    // An EQU line of the trailer.
    virtual void equ_line(char letter, int32_t address) = 0;

protected:
    walk_reader() = default;
    ~walk_reader() = default;
    walk_reader(const walk_reader&) = default;
    walk_reader& operator=(const walk_reader&) = default;
};

// Body and trailer. write_listing writes the listing file; read_listing
// walks the same lines for `reader` without writing any text, and sets
// listing_complete as write_listing does for a listing written whole. Both
// need the input positioned at the start address, and row 0 not rejected.
void write_listing();
void read_listing(walk_reader& reader);
void order_equ_blocks();
void write_trailer();
// The trailer's EQU lines told to `reader`, in the order write_trailer
// writes them.
void read_trailer(walk_reader& reader);
