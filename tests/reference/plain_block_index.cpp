// The plain form of the table questions of the trace and re-scan passes,
// which proves the indexed one (src/analysis/block_index.cpp and the
// indexes it keeps): every question is a scan over block_table or
// label_table as they stand, so there is nothing to build and nothing to
// keep up to date. It keeps no stretch records: records_at never has one,
// and every trace decodes every stretch it runs through again.

#include "analysis.h"
#include "run_state.h"
#include "stretch_records.h"

analysis_index_scope::analysis_index_scope() {}

analysis_index_scope::~analysis_index_scope() {}

void forget_stretches() {}

stretch_answer records_at(int16_t row, int32_t address, int rows_in_use) {
    (void)row;
    (void)address;
    (void)rows_in_use;
    return {recorded_outcome::NONE, 0};
}

void remember_trace(int16_t row, int checked_rows, bool rejected, int32_t end, int32_t reach) {
    (void)row;
    (void)checked_rows;
    (void)rejected;
    (void)end;
    (void)reach;
}

void set_block_start(int16_t row, int32_t start) { block_table[row].start = start; }

void reset_block_indexes() {}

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

void note_label(int16_t row) { (void)row; }
