// The detailed re-scan pass: walks the input from the start address through
// the blocks of the program-order list and the gaps between them. A gap that
// holds end-of-flow instructions is decoded a second time and taken as code
// up to the last of them, one new traced block per end of flow.

#include <cstdio>

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "run_state.h"

namespace {

constexpr int32_t NO_NEXT_START = 0x7FFFFFFF;

enum scan_state_t : uint8_t {
    RS_SCAN = 0,   // in a gap, first time through: count the ends of flow
    RS_START = 1,  // in a gap, second time through: the next instruction opens a gap block
    RS_BUILD = 2,  // inside a new gap block
    RS_KNOWN = 3,  // inside a block of the program-order list
    RS_SKIP = 4,   // the rest of the gap is data
};

struct detail_walk {
    int16_t label_count = 0;
    int16_t cur_block = 0;     // row of the gap block being built, or the next one
    int16_t next_free = 0;     // first free row behind cur_block
    int progress = 0;
    int16_t known_block = 0;   // row of the list block being walked
    bool bounds_loaded = false;
    int32_t known_end = 0;
    int16_t next_known = -1;
    int32_t next_start = NO_NEXT_START;
    int32_t gap_start = 0;
    // End-of-flow instructions counted in the gap and not yet made blocks.
    // Counted in 32 bits: a gap can hold far more than 32767 of them.
    int32_t gap_ends = 0;
    scan_state_t scan_state = RS_KNOWN;
};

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
    w.next_start = w.next_known == -1 ? NO_NEXT_START : block_table[w.next_known].start;
    w.bounds_loaded = true;
}

bool seek_to(int32_t address) {
    file_pos = address - offset_addr;
    if (seek_input(file_pos) != 0) {
        console_line(MSG_SEEK_ERROR);
        return false;
    }
    return true;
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

enum class step_result { GO_ON, FINISH, STOP };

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

// Handles reaching the next list block (or the end of the input): goes back
// over a gap that holds ends of flow, or moves on.
step_result reach_block_or_end(detail_walk& w, int16_t r, int32_t following) {
    if (!eof_flag && following > w.next_start) {
        // The instruction runs across the next list block's start.
        if (w.scan_state == RS_SCAN && w.gap_ends >= 1 && ends_flow(r)) --w.gap_ends;
        if (w.gap_ends == 0 && !seek_to(w.next_start)) return step_result::STOP;
    }
    if (w.gap_ends == 0) w.bounds_loaded = false;
    if (w.gap_ends >= 1) {
        w.scan_state = RS_START;
        eof_flag = 0;
        if (!seek_to(w.gap_start)) return step_result::STOP;
    }
    return step_result::GO_ON;
}

// One instruction of the walk.
step_result walk_step(detail_walk& w) {
    if (!w.bounds_loaded) load_bounds(w);
    cur_addr = file_pos + offset_addr;
    console_hex_count('P', static_cast<unsigned>(cur_addr & 0xFFFF));
    int16_t r = decode_insn();
    if (cur_addr > end_addr) {
        r = -1;
        eof_flag = 1;
    }
    int32_t following = file_pos + offset_addr;

    if (following - 1 == w.known_end) {
        if (following == w.next_start) w.bounds_loaded = false;
        else w.gap_start = following;
    }
    if (w.scan_state == RS_KNOWN && cur_addr > w.known_end) w.scan_state = RS_SCAN;

    if (r == -1) {
        if (read_error) return step_result::STOP;
        if (eof_flag && w.scan_state == RS_SCAN && w.gap_ends == 0) return step_result::FINISH;
        if (w.gap_ends == 0 && w.scan_state == RS_SCAN && w.next_known == -1) return step_result::FINISH;
        w.scan_state = RS_SKIP;
    }
    if (w.scan_state == RS_SCAN && ends_flow(r)) ++w.gap_ends;
    if (w.scan_state == RS_START) open_gap_block(w);
    if (w.scan_state == RS_BUILD) {
        note_operands(r, w.next_free, w.label_count);
        if (ends_flow(r)) {
            step_result closed = close_gap_block(w, following);
            if (closed != step_result::GO_ON) return closed;
        }
    }
    if (following >= w.next_start || eof_flag) {
        step_result reached = reach_block_or_end(w, r, following);
        if (reached != step_result::GO_ON) return reached;
    }
    if (!w.bounds_loaded) {
        if (eof_flag || w.next_known == -1) return step_result::FINISH;
        w.known_block = w.next_known;
        w.scan_state = RS_KNOWN;
    }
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
