// The pass driver: runs the passes in their fixed order, positions the input
// before every pass that reads it, and stops the run when a pass reports a
// read error or an empty input, or when a seek fails.

#include <cstdio>

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "listing.h"
#include "run.h"
#include "run_state.h"

namespace {

void announce_pass() { console_printf(FMT_PASS, pass_no); }

// Sets file_pos to the file position of the start address and seeks there.
bool position_input() {
    file_pos = start_addr - offset_addr;
    if (seek_input(file_pos) != 0) {
        console_line(MSG_SEEK_ERROR);
        return false;
    }
    return true;
}

int16_t first_free_block_row() {
    for (int16_t i = 0; i < BLOCK_ROWS; ++i) {
        if (block_table[i].status == BS_EMPTY) return i;
    }
    return BLOCK_ROWS;
}

int16_t labels_in_use() {
    for (int16_t i = 0; i < LABEL_ROWS; ++i) {
        if (label_table[i].kind == LK_EMPTY) return i;
    }
    return LABEL_ROWS;
}

// Gives the second ordering the starting point of the first: every linked
// row traced again, every link cleared, every ordered label unordered.
void reset_for_second_ordering() {
    for (int i = 0; i < BLOCK_ROWS && block_table[i].status != BS_EMPTY; ++i) {
        if (block_table[i].status == BS_ORDERED) block_table[i].status = BS_TRACED;
        block_table[i].next = 0;
    }
    for (int i = 0; i < LABEL_ROWS && label_table[i].kind != LK_EMPTY; ++i) {
        if (label_table[i].kind > 2) label_table[i].kind = static_cast<uint8_t>(label_table[i].kind - 2);
    }
}

// Passes 3 to 5 of the detail mode. Returns false when the run must stop.
bool run_detail_passes() {
    eof_flag = 0;
    if (!position_input()) return false;
    ++pass_no;
    announce_pass();
    detail_pass();
    if (read_error) return false;

    int16_t next_free = first_free_block_row();
    int16_t label_count = labels_in_use();
    if (!position_input()) return false;
    eof_flag = 0;
    ++pass_no;
    announce_pass();
    trace_pass(0, next_free, label_count);
    if (read_error) return false;

    reset_for_second_ordering();
    ++pass_no;
    announce_pass();
    order_pass();
    return true;
}

}  // namespace

void run_passes() {
    forget_stretches();
    pass_no = 1;
    eof_flag = 0;
    if (start_addr > offset_addr) {
        if (!position_input()) return;
    } else {
        file_pos = 0;
    }
    block_table[0].start = start_addr;
    announce_pass();
    trace_pass(0, 1, 0);
    if (read_error || empty_input) return;

    ++pass_no;
    announce_pass();
    order_pass();
    eof_flag = 0;

    if (detail_mode && !run_detail_passes()) return;

    eof_flag = 0;
    if (!position_input()) return;
    ++pass_no;
    announce_pass();
    write_listing();
}
