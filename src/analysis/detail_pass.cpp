// The detailed re-scan pass: walks the input from the start address through
// the blocks of the program-order list and the gaps between them. A gap that
// holds end-of-flow instructions is decoded a second time and taken as code
// up to the last of them, one new traced block per end of flow.
//
// The walk is a state machine that moves one instruction at a time
// (walk_step). Each step loads the bounds of the list block in hand when
// they are not loaded, decodes one instruction (bytes past end_addr count as
// undecodable and as the end of the input), and then takes these events, in
// this order, each in the function named beside it:
//
//   state   event                               action                         next state
//   ------  ----------------------------------  -----------------------------  ---------------
//   place_against_list_block
//   any     ends at known_end, the next list    unload the bounds              (next list
//           block follows at once                                              block, below)
//   any     ends at known_end, a gap follows    gap_start = following          same
//   KNOWN   begins past known_end               -                              SCAN
//   meet_undecodable
//   any     read error                          -                              stop
//   SCAN    undecodable, gap_ends 0, end of     -                              finish
//           the input or no list block after
//   any     undecodable                         -                              SKIP
//   act_in_state
//   SCAN    ends flow                           gap_ends + 1                   SCAN
//   START   any instruction                     open a gap block at cur_addr   BUILD, same insn
//                                               (a row of that start is
//                                               taken again)
//   BUILD   any instruction                     note its operands              BUILD
//   BUILD   ends flow, no free row left         close the gap block            finish
//   BUILD   ends flow, more counted             close the gap block            START
//   BUILD   ends flow, the last counted         close the gap block            SKIP; finish if
//                                                                              no list block after
//   reach_block_or_end (following >= next_start, or the end of the input)
//   SCAN    ran across next_start, ends flow,   gap_ends - 1 (it does not      (as below)
//           gap_ends >= 1                       count)
//   any     gap_ends 0                          seek to next_start if the      (next list
//                                               instruction ran across it;     block, below)
//                                               unload the bounds
//   any     gap_ends >= 1                       clear eof_flag, seek back to   START
//                                               gap_start
//   enter_next_list_block (the bounds are unloaded)
//   any     end of the input, or no list        -                              finish
//           block after
//   any     otherwise                           known_block = next_known       KNOWN
//
// A failed seek writes its message and stops the pass, as a read error does;
// a stop leaves out the summary, a finish writes it. The second time through
// a gap decodes the same bytes from the same address, so it meets the same
// instructions, and the count runs out exactly at the last counted one.

#include <cstdio>

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "run_state.h"

namespace {

enum scan_state_t : uint8_t {
    RS_SCAN = 0,   // in a gap, first time through: count the ends of flow
    RS_START = 1,  // in a gap, second time through: the next instruction opens a gap block
    RS_BUILD = 2,  // inside a new gap block: note operands until an end of flow closes it
    RS_KNOWN = 3,  // inside a block of the program-order list: decode only
    RS_SKIP = 4,   // the rest of the gap is data: decode only, up to the next list block
};

// The walk's own values. Rows are indexes into block_table (0..BLOCK_ROWS-1)
// unless said otherwise; addresses are whole 32-bit values, never wrapped.
struct detail_walk {
    // Rows in use in label_table, counted at the start: 0..LABEL_ROWS.
    int16_t label_count = 0;
    // The row the next gap block takes (the first free row), or the row of
    // the gap block being built; BLOCK_ROWS when no row is left.
    int16_t cur_block = 0;
    // The first free row behind cur_block, where note_operands adds targets:
    // cur_block + 1..BLOCK_ROWS.
    int16_t next_free = 0;
    // One for each row examined by find_free_row, plus one for each list
    // block entered: 0..2 * BLOCK_ROWS. Shown in the summary.
    int progress = 0;
    // The row of the program-order list being walked; starts at row 0.
    int16_t known_block = 0;
    // known_end, next_known and next_start belong to known_block.
    bool bounds_loaded = false;
    // The end of known_block: the last address of its bytes.
    int32_t known_end = 0;
    // The row behind known_block in the list, or -1 after the last.
    int16_t next_known = -1;
    // The start of next_known, or NO_ADDRESS after the last list block.
    int32_t next_start = NO_ADDRESS;
    // The first address of the gap in hand: set when an instruction ends
    // exactly at known_end and the next list block does not follow at once.
    int32_t gap_start = 0;
    // End-of-flow instructions counted in the gap and not yet made blocks:
    // 0 or more. Counted in 32 bits: a gap can hold far more than 32767.
    int32_t gap_ends = 0;
    // The state of the walk; a list block is entered in RS_KNOWN.
    scan_state_t scan_state = RS_KNOWN;
};

// What one decoded instruction gives the steps after it.
struct walk_insn {
    int16_t row;        // its opcode row, -1 when its bytes do not decode
    int32_t following;  // the address just past the bytes read
};

enum class step_result { GO_ON, FINISH, STOP };

bool ends_flow(int16_t r) { return r >= 0 && row_traits.ends_flow[r]; }

// Counts the labels in use, showing each row examined.
int16_t count_labels() {
    int16_t i = 0;
    for (;;) {
        console_spaced_count('M', i);
        if (label_table[i].kind == LK_EMPTY) break;
        if (++i == LABEL_ROWS) break;
    }
    return i;
}

// Finds the first free block row; false when the table is full.
bool find_free_row(detail_walk& w) {
    w.progress = 0;
    int16_t i = 0;
    for (;;) {
        ++w.progress;
        console_spaced_count('P', w.progress);
        if (block_table[i].status == BS_EMPTY) break;
        if (i + 1 == BLOCK_ROWS) return false;
        ++i;
    }
    w.cur_block = i;
    w.next_free = static_cast<int16_t>(i + 1);
    return true;
}

void load_bounds(detail_walk& w) {
    ++w.progress;
    w.known_end = block_table[w.known_block].end;
    w.next_known = block_table[w.known_block].next;
    w.next_start = w.next_known == -1 ? NO_ADDRESS : block_table[w.next_known].start;
    w.bounds_loaded = true;
}

// Decodes the instruction at file_pos, showing its address. Bytes past
// end_addr count as the end of the input.
walk_insn decode_next() {
    cur_addr = file_pos + offset_addr;
    console_hex_count('P', static_cast<unsigned>(cur_addr & 0xFFFF));
    int16_t r = decode_insn();
    if (cur_addr > end_addr) {
        r = -1;
        eof_flag = 1;
    }
    return {r, file_pos + offset_addr};
}

// Where the instruction stands against the list block: one that ends at its
// end either leads straight into the next list block or opens a gap, and
// one that begins past its end is the first of a gap.
void place_against_list_block(detail_walk& w, const walk_insn& in) {
    if (in.following - 1 == w.known_end) {
        if (in.following == w.next_start) w.bounds_loaded = false;
        else w.gap_start = in.following;
    }
    if (w.scan_state == RS_KNOWN && cur_addr > w.known_end) w.scan_state = RS_SCAN;
}

// Bytes that do not decode: a read error stops the pass; in a gap with
// nothing counted, the end of the input or of the list finishes it; anything
// else makes the rest of the gap data. End-of-flow instructions behind such
// bytes are not counted.
step_result meet_undecodable(detail_walk& w) {
    if (read_error) return step_result::STOP;
    if (w.scan_state == RS_SCAN && w.gap_ends == 0 && (eof_flag || w.next_known == -1)) {
        return step_result::FINISH;
    }
    w.scan_state = RS_SKIP;
    return step_result::GO_ON;
}

// Reuses an existing row with the same start as the gap block, whatever its
// status, so that no two rows share a start.
void open_gap_block(detail_walk& w) {
    int16_t same_start = first_row_starting_at(cur_addr, w.cur_block);
    if (same_start >= 0) {
        w.next_free = w.cur_block;
        w.cur_block = same_start;
    }
    set_block_start(w.cur_block, cur_addr);
    block_table[w.cur_block].status = BS_PENDING;
    w.scan_state = RS_BUILD;
}

// Closes the gap block at an end of flow and prepares the next one.
step_result close_gap_block(detail_walk& w, int32_t following) {
    set_block_end(w.cur_block, following - 1);
    block_table[w.cur_block].status = BS_TRACED;
    w.cur_block = w.next_free;
    if (w.cur_block == BLOCK_ROWS) return step_result::FINISH;
    ++w.next_free;
    --w.gap_ends;
    if (w.gap_ends == 0) {
        w.scan_state = RS_SKIP;
        if (w.next_known == -1) return step_result::FINISH;
    } else {
        w.scan_state = RS_START;
    }
    return step_result::GO_ON;
}

// One instruction of a gap block: its operands are noted, and an end of
// flow closes the block.
step_result build_gap_block(detail_walk& w, const walk_insn& in) {
    note_operands(in.row, w.next_free, w.label_count);
    if (!ends_flow(in.row)) return step_result::GO_ON;
    return close_gap_block(w, in.following);
}

// What the state does with an instruction that decoded (or with bytes that
// did not, once meet_undecodable has made the state RS_SKIP). RS_KNOWN and
// RS_SKIP only decode.
step_result act_in_state(detail_walk& w, const walk_insn& in) {
    if (w.scan_state == RS_SCAN) {
        if (ends_flow(in.row)) ++w.gap_ends;
        return step_result::GO_ON;
    }
    // The instruction that opens a gap block is its first.
    if (w.scan_state == RS_START) open_gap_block(w);
    if (w.scan_state != RS_BUILD) return step_result::GO_ON;
    return build_gap_block(w, in);
}

// Handles reaching the next list block (or the end of the input): goes back
// over a gap that holds ends of flow, or moves on.
step_result reach_block_or_end(detail_walk& w, const walk_insn& in) {
    if (!eof_flag && in.following > w.next_start) {
        // The instruction runs across the next list block's start.
        if (w.scan_state == RS_SCAN && w.gap_ends >= 1 && ends_flow(in.row)) --w.gap_ends;
        if (w.gap_ends == 0 && !position_input_at(w.next_start)) return step_result::STOP;
    }
    if (w.gap_ends == 0) {
        w.bounds_loaded = false;
        return step_result::GO_ON;
    }
    w.scan_state = RS_START;
    eof_flag = 0;
    if (!position_input_at(w.gap_start)) return step_result::STOP;
    return step_result::GO_ON;
}

// Moves on to the next list block once the bounds are unloaded; the end of
// the input or of the list finishes the walk.
step_result enter_next_list_block(detail_walk& w) {
    if (eof_flag || w.next_known == -1) return step_result::FINISH;
    w.known_block = w.next_known;
    w.scan_state = RS_KNOWN;
    return step_result::GO_ON;
}

// One instruction of the walk: the steps of the table at the top of this
// file, in its order.
step_result walk_step(detail_walk& w) {
    if (!w.bounds_loaded) load_bounds(w);
    walk_insn in = decode_next();
    place_against_list_block(w, in);
    if (in.row == -1) {
        step_result met = meet_undecodable(w);
        if (met != step_result::GO_ON) return met;
    }
    step_result acted = act_in_state(w, in);
    if (acted != step_result::GO_ON) return acted;
    if (in.following >= w.next_start || eof_flag) {
        step_result reached = reach_block_or_end(w, in);
        if (reached != step_result::GO_ON) return reached;
    }
    if (!w.bounds_loaded) return enter_next_list_block(w);
    return step_result::GO_ON;
}

}  // namespace

void detail_pass() {
    if (block_table[0].status == BS_REJECTED) return;
    analysis_index_scope index;
    detail_walk w;
    w.label_count = count_labels();
    if (!find_free_row(w)) return;

    step_result result;
    do {
        result = walk_step(w);
    } while (result == step_result::GO_ON);
    if (result == step_result::FINISH) {
        console_printf(FMT_CHECK_BLOCK, w.progress, BLOCK_ROWS);
    }
}
