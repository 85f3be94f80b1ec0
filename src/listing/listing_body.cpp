// The listing pass: opens the listing file, writes the title box and the
// preamble, walks the input from the start address writing instruction lines
// for the listed blocks and DB lines for the gaps, and ends with the trailer.

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "console.h"
#include "decode.h"
#include "listing.h"
#include "run_state.h"
#include "stream_io.h"

namespace {

constexpr int32_t NO_NEXT_START = 0x7FFFFFFF;
constexpr int DB_MAX_BYTES = 4;
// Columns, with tab stops every eight: the instruction text begins in column
// 8 and the comment in column 40. An instruction's text takes two TABs to
// the comment, three when it is narrower than TEXT_WIDTH_FOR_TWO_TABS; a DB
// line's text is followed by TABs while text width + 8 is below
// COMMENT_COLUMN_WIDTH.
constexpr int TEXT_WIDTH_FOR_TWO_TABS = 16;
constexpr int COMMENT_COLUMN_WIDTH = 35;

// Where the walk stands in the program-order list, and the data line in hand.
struct walk_state {
    int16_t current = 0;     // row of the current block
    int32_t block_start = 0;
    int32_t block_end = 0;
    int16_t next = -1;       // next row of the list, -1 after the last
    int32_t next_start = NO_NEXT_START;
    bool gap_ruled = false;  // the rule line in front of the gap is written
    int text_width = 0;      // characters behind the line's first TAB
    uint8_t db_bytes[DB_MAX_BYTES] = {};
    int db_count = 0;
};

void load_block(walk_state& w) {
    const block_entry& row = block_table[w.current];
    w.block_start = row.start;
    w.block_end = row.end;
    w.next = row.next;
    w.next_start = w.next >= 0 ? block_table[w.next].start : NO_NEXT_START;
}

// ---- Line bounds ----
//
// The body's lines go through a line_cursor, which does not check their
// length. Their longest forms, summed from the pieces that the writers below
// put together, stay below the 197 characters of line_buf, so that no
// character of them could be dropped, with room behind for the last wide
// copy (WIDE_COPY bytes written wherever a piece of n <= WIDE_COPY
// characters is copied) and for CR LF in the output buffer.

// The texts and fields of the lines.
constexpr char DB_TEXT[] = "\tDB   ";
constexpr char VALUE_OPEN[] = "\t<";
constexpr char VALUE_BETWEEN[] = ">  <";  // between the two values of OPK_INDEX_BYTE
constexpr char VALUE_CLOSE = '>';
constexpr int LONGEST_BYTE = LONGEST_HEX_FIELD<1>;                     // "0FFH", "+7FH"
constexpr int LONGEST_LABEL_NAME = LONGEST_HEX_FIELD<2> - 1;           // "L1234"
constexpr int LONGEST_LABEL = LONGEST_LABEL_NAME + 1;                  // "L1234:"
constexpr int LONGEST_DISPLACEMENT_TEXT = 2 + LONGEST_BYTE;            // "- 80H"
constexpr int COMMENT_HEAD = LONGEST_HEX_FIELD<2>;                     // ";0100 "
constexpr int LONGEST_OPERAND_TEXT = std::max({LONGEST_BYTE, LONGEST_LABEL_NAME, LONGEST_DISPLACEMENT_TEXT});
// The operand places of a template: the asterisks that pattern_layout notes.
constexpr int OPERAND_PLACES = static_cast<int>(std::extent_v<decltype(pattern_layout_t::star), 1>);
constexpr int LONGEST_VALUE = LONGEST_BYTE + (sizeof VALUE_BETWEEN - 1) + LONGEST_BYTE;  // "+7FH>  <FFH"

// An instruction line: label, TAB, the template with operand texts in place
// of its asterisks, up to three TABs (write_instruction), the comment with
// the instruction's bytes, the value field.
constexpr int TABS_TO_COMMENT = 3;
constexpr int LONGEST_INSTRUCTION_LINE =
    LONGEST_LABEL + 1 + (PATTERN_WIDTH - OPERAND_PLACES + OPERAND_PLACES * LONGEST_OPERAND_TEXT) + TABS_TO_COMMENT +
    COMMENT_HEAD + 2 * BYTES_AT_HAND + (sizeof VALUE_OPEN - 1) + LONGEST_VALUE + 1;
// A DB line: label, "\tDB   ", the bytes with commas between them, the
// TABs (one wide copy, at most as many as finish_data_line gives a text of
// width 0) and the comment with the shown bytes.
constexpr int LONGEST_DB_TABS = (COMMENT_COLUMN_WIDTH - 8 + 7) / 8;
constexpr int LONGEST_DB_LINE = LONGEST_LABEL + (sizeof DB_TEXT - 1) + DB_MAX_BYTES * LONGEST_BYTE + DB_MAX_BYTES - 1 +
                                std::max(WIDE_COPY, LONGEST_DB_TABS + COMMENT_HEAD + DB_MAX_BYTES);

constexpr int LONGEST_BODY_LINE = std::max(LONGEST_INSTRUCTION_LINE, LONGEST_DB_LINE);
static_assert(LONGEST_BODY_LINE + WIDE_COPY <= LINE_TEXT_MAX, "no character of a body line is dropped");
static_assert(LONGEST_BODY_LINE + WIDE_COPY + 2 <= IN_PLACE_ROOM, "a body line and CR LF fit in place");
static_assert(PATTERN_SLOT >= PATTERN_WIDTH + WIDE_COPY, "every piece of a template can be copied wide");

// ---- Labels ----

void place_data_label(line_cursor& line, int32_t address) {
    int label = waiting_label_at(address);
    if (label >= 0) {
        line.hex_word('M', label_table[label].address, ':');
        label_table[label].kind = LK_PLACED;
    }
}

void place_label(line_cursor& line, int32_t address) {
    int row = block_starting_at(address);
    if (row >= 0) {
        line.hex_word('L', static_cast<uint16_t>(address), ':');
        block_table[row].status = BS_LABELLED;
        return;
    }
    place_data_label(line, address);
}

// A displacement byte read as signed: its sign and its magnitude.
char displacement_sign(uint8_t d) { return d <= 0x7F ? '+' : '-'; }
uint8_t displacement_magnitude(uint8_t d) { return d <= 0x7F ? d : static_cast<uint8_t>(0x100 - d); }

// "+ 05H" / "- 80H" in the instruction text of an indexed operand.
int put_displacement_text(line_cursor& line, uint8_t d) {
    line.put(displacement_sign(d));
    line.put(' ');
    return 2 + line.hex_byte('0', displacement_magnitude(d), 'H');
}

// "+05H" / "-80H" in the value field of an indexed operand.
void put_displacement_value(line_cursor& line, uint8_t d) {
    line.hex_byte(displacement_sign(d), displacement_magnitude(d), 'H');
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
        return line.hex_byte('0', byte_operand, 'H');
    case OPK_WORD:
    case OPK_ADDR:
        return line.hex_word('M', word_operand, '\0');
    case OPK_REL:
        return line.hex_word('L', relative_target(), '\0');
    case OPK_JUMP:
        return line.hex_word('L', word_operand, '\0');
    case OPK_INDEX:
        return put_displacement_text(line, byte_operand);
    case OPK_INDEX_BYTE:
        if (which == 0) return put_displacement_text(line, static_cast<uint8_t>(word_operand & 0xFF));
        return line.hex_byte('0', static_cast<uint8_t>(word_operand >> 8), 'H');
    default:
        return 0;
    }
}

void put_value_field(line_cursor& line, operand_kind kind) {
    line.text(VALUE_OPEN);
    switch (kind) {
    case OPK_BYTE:
    case OPK_PORT:
        line.hex_byte('\0', byte_operand, 'H');
        break;
    case OPK_INDEX:
        put_displacement_value(line, byte_operand);
        break;
    case OPK_INDEX_BYTE:
        put_displacement_value(line, static_cast<uint8_t>(word_operand & 0xFF));
        line.text(VALUE_BETWEEN);
        line.hex_byte('\0', static_cast<uint8_t>(word_operand >> 8), 'H');
        break;
    default:
        // Data addresses and targets: the same label name as in the text.
        put_operand_text(line, kind, 0);
        break;
    }
    line.put(VALUE_CLOSE);
}

// ";aaaa " and the bytes of the line.
void put_comment_field(line_cursor& line, int32_t address, const uint8_t* bytes, int count) {
    line.hex_word(';', static_cast<uint16_t>(address), ' ');
    for (int i = 0; i < count; ++i) line.byte_digits(bytes[i]);
}

// The template of row r with the operand text at each asterisk; returns the
// width of the text.
int put_instruction_text(line_cursor& line, int16_t r) {
    const char* text = pattern_layout.text[r];
    const uint8_t* star = pattern_layout.star[r];
    operand_kind kind = row_traits.kind[r];
    int width = 0;
    int from = 0;
    for (int which = 0; which < 2 && star[which] < PATTERN_WIDTH; ++which) {
        line.wide(text + from, star[which] - from);
        width += star[which] - from + put_operand_text(line, kind, which);
        from = star[which] + 1;
    }
    line.wide(text + from, PATTERN_WIDTH - from);
    return width + PATTERN_WIDTH - from;
}

// Only a label (place_label) stands in front of the instruction: see
// LONGEST_INSTRUCTION_LINE.
void write_instruction(walk_state& w, line_cursor& line) {
    line.put('\t');
    int16_t r = decode_insn();
    uint8_t length = insn_len;
    w.text_width = r >= 0 ? put_instruction_text(line, r) : 0;
    if (w.text_width < TEXT_WIDTH_FOR_TWO_TABS) line.put('\t');
    line.text("\t\t");
    put_comment_field(line, cur_addr, insn_bytes, length);
    if (r >= 0 && row_traits.kind[r] > OPK_NONE) put_value_field(line, row_traits.kind[r]);
}

// ---- Data lines ----

bool no_byte() { return eof_flag || read_error; }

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

void finish_data_line(walk_state& w, line_cursor& line) {
    if (w.db_count >= 1) {
        // A TAB for every eight columns that text width + 8 is short of
        // COMMENT_COLUMN_WIDTH.
        static constexpr char TABS[WIDE_COPY + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        int short_of = COMMENT_COLUMN_WIDTH - (w.text_width + 8);
        line.wide(TABS, short_of > 0 ? (short_of + 7) / 8 : 0);
        // Written in place: a wide copy of a comment just built elsewhere
        // would wait for the writes of its bytes.
        line.hex_word(';', static_cast<uint16_t>(cur_addr), ' ');
        for (int i = 0; i < w.db_count; ++i) line.put(SHOWN_AS[w.db_bytes[i]]);
    }
    w.db_count = 0;
}

// Builds one DB line of up to four bytes, opening `line` behind the rule line
// in front of the gap. Returns false when the rule line could not be written.
bool write_data_line(walk_state& w, line_cursor& line) {
    // A line takes at most DB_MAX_BYTES bytes: when that many are at hand in
    // memory, they are taken from there, as read_byte would give them.
    static_assert(DB_MAX_BYTES <= BYTES_AT_HAND, "input_bytes() holds a whole DB line");
    const uint8_t* at_hand = input_bytes();
    int taken = 0;
    auto next_byte = [&]() -> uint8_t {
        if (at_hand == nullptr) return read_byte();
        count_bytes_read(1);
        return at_hand[taken++];
    };
    uint8_t b = next_byte();
    if (!no_byte() && !w.gap_ruled) {
        if (!write_rule()) return false;
        w.gap_ruled = true;
    }
    line = open_line();
    if (!no_byte()) place_data_label(line, cur_addr);
    // Only the label stands in front: see LONGEST_DB_LINE.
    // The line ends in front of the next block, behind the end address, after
    // DB_MAX_BYTES bytes, or in front of a data label, whichever comes first.
    // (The end address can be the largest int32_t: no byte stands behind it.)
    int32_t line_limit = std::min(w.next_start, cur_addr + DB_MAX_BYTES);
    if (end_addr < line_limit) line_limit = end_addr + 1;
    while (!no_byte()) {
        w.db_bytes[w.db_count++] = b;
        if (w.db_count == 1) {
            line.text(DB_TEXT);
            w.text_width = 0;
        } else {
            line.put(',');
            ++w.text_width;
        }
        w.text_width += line.hex_byte('0', b, 'H');
        int32_t following = file_pos + offset_addr;
        if (following == line_limit || waiting_label_at(following) >= 0) break;
        b = next_byte();
    }
    finish_data_line(w, line);
    return true;
}

// ---- The walk ----

enum class walk_end { COMPLETE, WRITE_FAILED, INPUT_FAILED };

walk_end walk_body() {
    walk_state w;
    // The walk writes no start, end or link of a row: the bounds of the
    // current row change only when the walk moves to the next.
    load_block(w);
    for (;;) {
        cur_addr = file_pos + offset_addr;
        int32_t pos_before = file_pos;
        if (cur_addr == w.next_start) {
            if (!write_rule()) return walk_end::WRITE_FAILED;
            w.gap_ruled = false;
            w.current = w.next;
            load_block(w);
        }
        line_cursor line;
        if (w.block_start <= cur_addr && cur_addr <= w.block_end) {
            line = open_line();
            place_label(line, cur_addr);
            write_instruction(w, line);
        } else if (w.block_end < cur_addr && cur_addr < w.next_start && cur_addr <= end_addr) {
            if (!write_data_line(w, line)) return walk_end::WRITE_FAILED;
        }
        if (line.at == nullptr) line = open_line();
        if (!close_line(line)) return walk_end::WRITE_FAILED;
        if (read_error) return walk_end::INPUT_FAILED;
        // (The input only moves forward in a cycle: the address behind the
        // line is past the end address whenever the line's own is.)
        if (eof_flag || file_pos + offset_addr > end_addr) return walk_end::COMPLETE;
        // Every cycle of a consistent walk consumes input; one that does not
        // means the input no longer matches what the analysis read.
        if (file_pos == pos_before) {
            read_error = 1;
            console_line(MSG_READ_ERROR);
            return walk_end::INPUT_FAILED;
        }
    }
}

void close_every_stream() {
    if (in_file != nullptr) {
        io_close(in_file);
        in_file = nullptr;
    }
}

// Whether the listing, open on out_file but not yet emptied, may be written:
// not when it is the input (emptying it would lose the input) nor when it is
// the regular file that the console writes to (the console's bytes would
// land in the listing). A device such as /dev/null can be shared. Whatever
// the names say, the open descriptors tell, so a name that is switched to
// another file between a look and the open changes nothing. When any look
// fails, nothing can be told and the listing is refused.
bool listing_may_be_written() {
    file_facts listing;
    file_facts input;
    file_facts console;
    if (io_describe(out_file, listing) != 0 || io_describe(in_file, input) != 0 ||
        io_describe(console_out, console) != 0) {
        return false;
    }
    return !same_regular_file(listing, input) && !same_regular_file(listing, console) &&
           (!listing.regular || (io_lock(out_file) == 0 && io_empty(out_file) == 0));
}

bool open_listing_file() {
    out_file = io_open_listing(out_name);
    if (out_file != nullptr && !listing_may_be_written()) {
        io_close(out_file);
        out_file = nullptr;
    }
    if (out_file == nullptr) {
        console_line(MSG_OUTPUT_OPEN);
        close_every_stream();
        return false;
    }
    // end_line gathers the lines itself; the stream only passes them on.
    std::setvbuf(out_file, nullptr, _IONBF, 0);
    return true;
}

}  // namespace

void write_listing() {
    if (block_table[0].status == BS_REJECTED) {
        console_printf(MSG_NOT_ANALYSED_FMT, in_name);
        console_line(MSG_FIND_START);
        return;
    }
    if (!open_listing_file()) return;
    line_count = 0;
    reset_listing_output();
    if (!write_title()) return;
    // A preamble line that failed has reported itself; the body is begun
    // whatever the preamble's result, and each line after it reports again.
    static_cast<void>(write_preamble());

    start_label_lookups();
    walk_end end = walk_body();
    if (end == walk_end::COMPLETE) {
        order_equ_blocks();
        write_trailer();
    }
    bool flushed = flush_listing() != 0;
    listing_complete = end == walk_end::COMPLETE && flushed && !write_error;
    console_printf(FMT_FILE_OUT_LINE, line_count);
}
