// The listing pass: opens the listing file, writes the title box and the
// preamble, walks the input from the start address writing instruction lines
// for the listed blocks and DB lines for the gaps, and ends with the trailer.
// The walk is the one place that decides what the listing says: it writes
// each line as text, or tells it to a walk_reader (read_listing), or both.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "decode.h"
#include "listing.h"
#include "output_guard.h"
#include "run_state.h"
#include "stream_io.h"

namespace {

// Where the walk stands in the program-order list, and the data line in hand.
// The walk is compiled twice (TEXT below): once writing its lines as text,
// once telling them to `reader`, so that the text writer's path keeps no
// test of which it is.
struct walk_state {
    walk_reader* reader = nullptr;  // the reader of a walk that writes no text
    int16_t current = 0;     // row of the current block
    int32_t block_start = 0;
    int32_t block_end = 0;
    int16_t next = -1;       // next row of the list, -1 after the last
    int32_t next_start = NO_ADDRESS;
    bool gap_ruled = false;  // the rule line in front of the gap is written
    uint8_t db_bytes[DB_MAX_BYTES] = {};  // the bytes of the DB line in hand
    int db_count = 0;                     // how many, 0..DB_MAX_BYTES
};

void load_block(walk_state& w) {
    const block_entry& row = block_table[w.current];
    w.block_start = row.start;
    w.block_end = row.end;
    w.next = row.next;
    w.next_start = w.next >= 0 ? block_table[w.next].start : NO_ADDRESS;
}

// ---- Labels ----

// The label's name shows the low 16 bits of its address; the reader gets the
// whole address (a block can start above FFFFH).
template <bool TEXT>
void write_body_label(walk_state& w, line_cursor& line, char letter, int32_t address) {
    if constexpr (TEXT) put_label(line, letter, static_cast<uint16_t>(address));
    else w.reader->body_label(letter, address);
}

template <bool TEXT>
void place_data_label(walk_state& w, line_cursor& line, int32_t address) {
    int label = waiting_label_at(address);
    if (label >= 0) {
        write_body_label<TEXT>(w, line, 'M', label_table[label].address);
        mark_label_placed(static_cast<int16_t>(label));
    }
}

template <bool TEXT>
void place_label(walk_state& w, line_cursor& line, int32_t address) {
    int row = block_starting_at(address);
    if (row >= 0) {
        write_body_label<TEXT>(w, line, 'L', address);
        mark_row_labelled(static_cast<int16_t>(row));
        return;
    }
    place_data_label<TEXT>(w, line, address);
}

// Only a label (place_label) stands in front of the instruction.
template <bool TEXT>
void write_instruction(walk_state& w, line_cursor& line) {
    if constexpr (TEXT) {
        int16_t r = decode_insn();
        put_instruction(line, r, insn_bytes, insn_len);
    } else {
        int32_t address = cur_addr;
        decode_insn();
        w.reader->code_line(w.current, address, insn_bytes, insn_len);
    }
}

// The rule line in front of a gap and of the block behind it.
template <bool TEXT>
bool write_walk_rule() {
    if constexpr (TEXT) return write_rule() != 0;
    else return true;
}

// ---- Data lines ----

bool no_byte() { return eof_flag || read_error; }

// Builds one DB line of up to four bytes, opening `line` behind the rule line
// in front of the gap. Returns false when the rule line could not be written.
template <bool TEXT>
bool write_data_line(walk_state& w, line_cursor& line) {
    // A line takes at most DB_MAX_BYTES bytes: when that many are at hand in
    // memory, they are taken from there, as read_byte would give them.
    static_assert(DB_MAX_BYTES <= BYTES_AT_HAND, "input_bytes() holds a whole DB line");
    // Bytes taken from there are counted once the line has them all.
    const uint8_t* at_hand = input_bytes();
    int taken = 0;
    auto next_byte = [&]() -> uint8_t { return at_hand != nullptr ? at_hand[taken++] : read_byte(); };
    uint8_t b = next_byte();
    if (!no_byte() && !w.gap_ruled) {
        if (!write_walk_rule<TEXT>()) return false;
        w.gap_ruled = true;
    }
    if constexpr (TEXT) line = open_line();
    if (!no_byte()) place_data_label<TEXT>(w, line, cur_addr);
    // The line ends in front of the next block, behind the end address, after
    // DB_MAX_BYTES bytes, or in front of a data label, whichever comes first.
    // (The end address can be the largest int32_t: no byte stands behind it.)
    int32_t line_limit = std::min(w.next_start, cur_addr + DB_MAX_BYTES);
    if (end_addr < line_limit) line_limit = end_addr + 1;
    int32_t line_address = cur_addr;
    while (!no_byte()) {
        w.db_bytes[w.db_count++] = b;
        int32_t following = line_address + w.db_count;
        if (following == line_limit || waiting_label_at(following) >= 0) break;
        b = next_byte();
    }
    count_bytes_read(taken);
    if (w.db_count >= 1) {
        if constexpr (TEXT) put_data_line(line, w.db_bytes, w.db_count);
        else w.reader->data_line(line_address, w.db_bytes, w.db_count);
    }
    w.db_count = 0;
    return true;
}

// ---- The walk ----

enum class walk_end { COMPLETE, WRITE_FAILED, INPUT_FAILED };

// The walk reaches the start of the next block of the list: the rule line
// in front of it, and its bounds in hand. False when the rule line failed.
template <bool TEXT>
bool enter_next_block(walk_state& w) {
    if (!write_walk_rule<TEXT>()) return false;
    w.gap_ruled = false;
    w.current = w.next;
    load_block(w);
    return true;
}

// The line at cur_addr: an instruction line inside the block, a DB line in
// the gap behind it up to the end address, an empty line anywhere else.
// False when a write failed.
template <bool TEXT>
bool write_line(walk_state& w) {
    line_cursor line;
    if (w.block_start <= cur_addr && cur_addr <= w.block_end) {
        if constexpr (TEXT) line = open_line();
        place_label<TEXT>(w, line, cur_addr);
        write_instruction<TEXT>(w, line);
    } else if (w.block_end < cur_addr && cur_addr < w.next_start && cur_addr <= end_addr) {
        if (!write_data_line<TEXT>(w, line)) return false;
    }
    if constexpr (!TEXT) return true;
    if (line.at == nullptr) line = open_line();
    return close_line(line) != 0;
}

template <bool TEXT>
walk_end walk_body(walk_state& w) {
    // The walk writes no start, end or link of a row: the bounds of the
    // current row change only when the walk moves to the next.
    load_block(w);
    for (;;) {
        cur_addr = file_pos + offset_addr;
        int32_t pos_before = file_pos;
        if (cur_addr == w.next_start && !enter_next_block<TEXT>(w)) return walk_end::WRITE_FAILED;
        if (!write_line<TEXT>(w)) return walk_end::WRITE_FAILED;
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

// Opens the listing through the guard of the outputs (output_guard.h): not
// over the input (emptying it would lose the input) nor over the regular
// file that the console writes to (the console's bytes would land in the
// listing), nor over standard error's. A device such as /dev/null can be
// shared. The input stays open whatever happens
// here: it belongs to the run that opened it, which closes it.
bool open_listing_file() {
    guarded_output listing;
    listing.name = out_name;
    FILE* const inputs[] = {in_file};
    FILE* const streams[] = {console_out, error_out};
    guard_request request;
    request.outputs = &listing;
    request.output_count = 1;
    request.inputs = inputs;
    request.input_count = 1;
    request.streams = streams;
    request.stream_count = 2;
    guard_outcome outcome = guard_outputs(request);
    if (outcome.verdict != guard_verdict::WRITABLE) {
        console_line(MSG_OUTPUT_OPEN);
        if (outcome.not_removed >= 0 && errors_wanted()) {
            std::fprintf(error_out, "tamarind: the new listing %s could not be removed: %s\n", out_name,
                         std::strerror(outcome.removal_error));
        }
        return false;
    }
    out_file = listing.stream;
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
    reset_walk_marks();
    if (!write_title()) return;
    // A preamble line that failed has reported itself; the body is begun
    // whatever the preamble's result, and each line after it reports again.
    static_cast<void>(write_preamble());

    start_label_lookups();
    walk_state w;
    walk_end end = walk_body<true>(w);
    if (end == walk_end::COMPLETE) {
        order_equ_blocks();
        write_trailer();
    }
    bool flushed = flush_listing() != 0;
    listing_complete = end == walk_end::COMPLETE && flushed && !write_error;
    console_printf(FMT_FILE_OUT_LINE, line_count);
}

void read_listing(walk_reader& reader) {
    reset_walk_marks();
    start_label_lookups();
    walk_state w;
    w.reader = &reader;
    walk_end end = walk_body<false>(w);
    if (end == walk_end::COMPLETE) {
        order_equ_blocks();
        read_trailer(reader);
    }
    listing_complete = end == walk_end::COMPLETE;
}
