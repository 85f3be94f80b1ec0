// Code-flow analysis: the block and label tables and the passes that fill and
// order them.
#pragma once

#include <cstdint>

// Table insertions. Each returns the caller's new count.
int16_t add_data_label(uint16_t address, int16_t label_count);
int16_t add_pending_block(int32_t target, int16_t next_free);
void reject_block(int16_t row);

// ---- The table questions and their writers (block_index.cpp) ----
//
// A trace or re-scan pass opens an analysis_index_scope for its run: the
// indexes (src/analysis/start_index.h, interval_index.h, label_index.h) are
// built from the tables then, and every write of a row's start and end goes
// through set_block_start and set_block_end, which keep them equal to the
// tables. A question asked outside any scope builds them for itself.
struct analysis_index_scope {
    analysis_index_scope();
    ~analysis_index_scope();
    analysis_index_scope(const analysis_index_scope&) = delete;
    analysis_index_scope& operator=(const analysis_index_scope&) = delete;
};

void set_block_start(int16_t row, int32_t start);
void set_block_end(int16_t row, int32_t end);
// Forgets the block indexes: the next scope builds them from the tables.
// reset_for_run calls it, and so must whoever writes a start or an end of
// the tables other than through the two writers above.
void reset_block_indexes();

// True when one of rows 0..limit-1 other than `except` (-1: none) starts
// at address.
bool block_starts_at(int32_t address, int limit, int16_t except);

// True when one of rows 0..limit-1 other than `except` starts strictly
// between `from` and `following`: inside the instruction that occupies them.
bool block_starts_inside(int32_t from, int32_t following, int limit, int16_t except);

// The lowest of rows 0..limit-1 that starts at address, or -1.
int16_t first_row_starting_at(int32_t address, int limit);

// True when a row other than `except`, free rows included, has
// start <= address <= end.
bool other_block_contains(int32_t address, int16_t except);

// True when a data label of kind LK_MEM or LK_MEM_ORDERED among rows
// 0..label_count-1 has this address; note_label tells the index of a row
// just written.
bool label_in_table(uint16_t address, int16_t label_count);
void note_label(int16_t row);

// Forgets every stretch record (src/analysis/stretch_records.h); the driver
// calls it when a run begins.
void forget_stretches();

// What an analysis pass records for one decoded instruction: the jump target
// as a pending block, the data address as a label.
void note_operands(int16_t row, int16_t& next_free, int16_t& label_count);

// Forgets the rows in use that the trace pass counted; the pass calls it
// when it begins, and reset_for_run when a run does.
void reset_trace_pass();
void trace_pass(int16_t cur_block, int16_t next_free, int16_t label_count);
void detail_pass();

// Phase 1 of order_blocks over rows 0..rows-1 (nested_blocks.cpp).
void reject_nested_blocks(int rows);
// The rows of the last reject_nested_blocks whose status is BS_TRACED now,
// in ascending order of start (rows with the same start in row order), into
// `rows_by_start`; returns how many.
int traced_rows_by_start(int16_t* rows_by_start);
// Leaves phase 1 with no traced rows to tell; reset_for_run calls it.
void reset_nested_blocks();

void order_pass();
void order_blocks();
void order_labels();
