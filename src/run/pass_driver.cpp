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

struct pass_driver_state {
    int8_t pass_no;  // number of the pass being run, 1..6; 0 before the first
};
pass_driver_state driver;

void announce_pass() { console_printf(FMT_PASS, driver.pass_no); }

bool position_input() { return position_input_at(start_addr); }

// Gives the second ordering the starting point of the first: every linked
// row traced again, every link cleared, every ordered label unordered.
void reset_for_second_ordering() {
    for (int i = 0, rows = block_rows_in_use(); i < rows; ++i) {
        if (block_table[i].status == BS_ORDERED) block_table[i].status = BS_TRACED;
        block_table[i].next = 0;
    }
    // Every ordered label steps back one stage. (No label is placed before
    // the listing pass, so no other kind needs a step.)
    for (int i = 0, rows = label_rows_in_use(); i < rows; ++i) {
        label_entry& label = label_table[i];
        if (label.kind == LK_MEM_ORDERED) label.kind = LK_MEM;
    }
}

// Passes 3 to 5 of the detail mode. Returns false when the run must stop.
bool run_detail_passes() {
    eof_flag = 0;
    if (!position_input()) return false;
    ++driver.pass_no;
    announce_pass();
    detail_pass();
    if (read_error) return false;

    int16_t next_free = static_cast<int16_t>(block_rows_in_use());
    int16_t label_count = static_cast<int16_t>(label_rows_in_use());
    if (!position_input()) return false;
    eof_flag = 0;
    ++driver.pass_no;
    announce_pass();
    trace_pass(0, next_free, label_count);
    if (read_error) return false;

    reset_for_second_ordering();
    ++driver.pass_no;
    announce_pass();
    order_pass();
    return true;
}

}  // namespace

bool run_trace_passes() {
    forget_stretches();
    driver.pass_no = 1;
    eof_flag = 0;
    if (start_addr > offset_addr) {
        if (!position_input()) return false;
    } else {
        file_pos = 0;
    }
    set_block_start(0, start_addr);
    announce_pass();
    trace_pass(0, 1, 0);
    if (read_error || empty_input) return false;

    ++driver.pass_no;
    announce_pass();
    order_pass();
    eof_flag = 0;
    return true;
}

bool run_detail_passes_if_asked() { return !detail_mode || run_detail_passes(); }

void run_listing_pass() {
    eof_flag = 0;
    if (!position_input()) return;
    ++driver.pass_no;
    announce_pass();
    write_listing();
}

bool run_listing_walk(walk_reader& reader) {
    eof_flag = 0;
    if (!position_input()) return false;
    ++driver.pass_no;
    announce_pass();
    read_listing(reader);
    return true;
}

void reset_pass_driver() { driver = {}; }

void run_passes() {
    if (run_trace_passes() && run_detail_passes_if_asked()) run_listing_pass();
}
