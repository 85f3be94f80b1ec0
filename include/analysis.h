// Code-flow analysis: the block and label tables and the passes that fill and
// order them.
#pragma once

#include <cstdint>

// Table insertions. Each returns the caller's new count.
int16_t add_data_label(uint16_t address, int16_t label_count);
int16_t add_pending_block(int32_t target, int16_t next_free);
void reject_block(int16_t row);

// ---- The indexes behind the table questions (block_index.cpp) ----
//
// A trace or re-scan pass opens an analysis_index_scope for its run: the
// indexes are built from the tables then, and every write of a row's start
// and end goes through set_block_start and set_block_end, which keep them
// equal to the tables. A question asked outside any scope builds them for
// itself.
struct analysis_index_scope {
    analysis_index_scope();
    ~analysis_index_scope();
    analysis_index_scope(const analysis_index_scope&) = delete;
    analysis_index_scope& operator=(const analysis_index_scope&) = delete;
};

void set_block_start(int16_t row, int32_t start);
void set_block_end(int16_t row, int32_t end);

// True when one of rows 0..limit-1 other than `except` (-1: none) starts
// at address.
bool block_starts_at(int32_t address, int limit, int16_t except);

// True when one of rows 0..limit-1 other than `except` starts strictly
// between `from` and `following`: inside the instruction that occupies them.
bool block_starts_inside(int32_t from, int32_t following, int limit, int16_t except);

// The lowest of rows 0..limit-1 that starts at address, or -1.
int16_t first_row_starting_at(int32_t address, int limit);

// True when every row among first_row..limit-1 other than `except` that
// starts in (from, reach] starts on an instruction of the ones decoded from
// `from` on, as their lengths noted by note_decoded_length tell; false when
// one does not, or the lengths are not all known.
bool late_rows_on_grid(int32_t from, int32_t reach, int first_row, int limit, int16_t except);
// Notes how many bytes the decoding at address took.
void note_decoded_length(int32_t address, int length);

// True when a row other than `except`, free rows included, has
// start <= address <= end.
bool other_block_contains(int32_t address, int16_t except);

// True when a data label of kind LK_MEM or LK_MEM_ORDERED among rows
// 0..label_count-1 has this address; note_label tells the index of a row
// just written.
bool label_in_table(uint16_t address, int16_t label_count);
void note_label(uint16_t address);

// What a trace finds when it runs into the start of a block that the trace
// pass decoded before. From that start on it decodes the same instructions
// as that block did, and they queue no new block and no new label: their
// targets and addresses are in the tables already. So it ends as that trace
// ended, with two provisos:
//   - a trace that was rejected, because one of its instructions runs across
//     the start of another row, is rejected again: that row still starts
//     there, and rows are never taken away;
//   - a trace that closed closes at the same end, unless a row that its
//     instructions were not checked against (a row added since) starts
//     inside one of them.
// A record says, for a trace that reaches the block's start, what becomes
// of it: rejected, or closed at the block's end provided every row from
// checked_rows on that starts in (start, reach] starts on one of its
// instructions (late_rows_on_grid). Any write of the row's start or
// end forgets the record. Row 0 is never checked against other rows: a
// trace of row 0 that reaches a traced block closes at its end.
struct stretch_record {
    int16_t checked_rows;  // -1: no record
    bool rejects;
    int32_t reach;         // last address whose bytes the decoding took
};

// The row other than `except` that starts at address and has a record that
// holds (a traced row, or a rejected one whose record rejects), or -1.
int16_t recorded_block_at(int32_t address, int16_t except);
stretch_record& stretch_of(int16_t row);
// Forgets every record; the driver calls it when a run begins.
void forget_stretches();

// What an analysis pass records for one decoded instruction: the jump target
// as a pending block, the data address as a label.
void note_operands(int16_t row, int16_t& next_free, int16_t& label_count);

void trace_pass(int16_t cur_block, int16_t next_free, int16_t label_count);
void detail_pass();

// Phase 1 of order_blocks over rows 0..rows-1 (nested_blocks.cpp).
void reject_nested_blocks(int rows);
// The rows of the last reject_nested_blocks whose status is BS_TRACED now,
// in ascending order of start (rows with the same start in row order), into
// `rows_by_start`; returns how many.
int traced_rows_by_start(int16_t* rows_by_start);

void order_pass();
void order_blocks();
void order_labels();
