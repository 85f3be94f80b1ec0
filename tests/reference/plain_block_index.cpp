// The plain form of the table questions of the trace and re-scan passes,
// which proves the indexed one (src/analysis/block_index.cpp): every
// question is a scan over block_table or label_table as they stand, so
// there is nothing to build and nothing to keep up to date. It keeps no
// stretch records and no decoded lengths: recorded_block_at finds none, and
// every trace decodes every stretch it runs through again.

#include "analysis.h"
#include "run_state.h"

namespace {

// stretch_of hands out a record of a row for the trace pass to write;
// nothing here ever reads one back.
stretch_record stretches[BLOCK_ROWS];

}  // namespace

analysis_index_scope::analysis_index_scope() {}

analysis_index_scope::~analysis_index_scope() {}

void forget_stretches() {
    for (stretch_record& record : stretches) record.checked_rows = -1;
}

void set_block_start(int16_t row, int32_t start) { block_table[row].start = start; }

void set_block_end(int16_t row, int32_t end) { block_table[row].end = end; }

bool block_starts_at(int32_t address, int limit, int16_t except) {
    for (int i = 0; i < limit; ++i) {
        if (i != except && block_table[i].start == address) return true;
    }
    return false;
}

int16_t first_row_starting_at(int32_t address, int limit) {
    for (int16_t i = 0; i < limit; ++i) {
        if (block_table[i].start == address) return i;
    }
    return -1;
}

bool block_starts_inside(int32_t from, int32_t following, int limit, int16_t except) {
    if (following - from < 2) return false;  // no address lies strictly between
    for (int i = 0; i < limit; ++i) {
        if (i != except && from < block_table[i].start && block_table[i].start < following) return true;
    }
    return false;
}

// No lengths are kept: with no record to check, nothing asks for them.
bool late_rows_on_grid(int32_t from, int32_t reach, int first_row, int limit, int16_t except) {
    (void)from;
    (void)reach;
    (void)first_row;
    (void)limit;
    (void)except;
    return false;
}

void note_decoded_length(int32_t address, int length) {
    (void)address;
    (void)length;
}

bool other_block_contains(int32_t address, int16_t except) {
    for (int i = 0; i < BLOCK_ROWS; ++i) {
        if (i != except && block_table[i].start <= address && address <= block_table[i].end) return true;
    }
    return false;
}

bool label_in_table(uint16_t address, int16_t label_count) {
    for (int i = 0; i < label_count; ++i) {
        const label_entry& row = label_table[i];
        if (row.address == address && (row.kind == LK_MEM || row.kind == LK_MEM_ORDERED)) return true;
    }
    return false;
}

void note_label(uint16_t address) { (void)address; }

int16_t recorded_block_at(int32_t address, int16_t except) {
    (void)address;
    (void)except;
    return -1;
}

stretch_record& stretch_of(int16_t row) { return stretches[row]; }
