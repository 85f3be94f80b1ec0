// Code-flow analysis: the block and label tables and the passes that fill and
// order them.
#pragma once

#include <cstdint>

// Table insertions. Each returns the caller's new count.
int16_t add_data_label(uint16_t address, int16_t label_count);
int16_t add_pending_block(int32_t target, int16_t next_free);
void reject_block(int16_t row);

// Writes of a row's start and end. Every analysis pass writes them through
// these, so that the column copies below stay equal to the table.
void set_block_start(int16_t row, int32_t start);
void set_block_end(int16_t row, int32_t end);

// While a trace or re-scan pass runs, the starts and ends of all block rows
// are also kept as two plain columns, so that the scans that compare an
// address with every row can be done many rows at a time. The columns are
// copied from the table when a pass opens them and are left when it ends;
// outside a pass, and with use_plain_scans, the table itself is scanned.
struct block_columns_scope {
    block_columns_scope();
    ~block_columns_scope();
    block_columns_scope(const block_columns_scope&) = delete;
    block_columns_scope& operator=(const block_columns_scope&) = delete;
};

// True when one of rows 0..limit-1 other than `except` (-1: none) starts
// at address.
bool block_starts_at(int32_t address, int limit, int16_t except);

// True when a row other than `except`, free rows included, has
// start <= address <= end.
bool other_block_contains(int32_t address, int16_t except);

// What an analysis pass records for one decoded instruction: the jump target
// as a pending block, the data address as a label.
void note_operands(int16_t row, int16_t& next_free, int16_t& label_count);

void trace_pass(int16_t cur_block, int16_t next_free, int16_t label_count);
void detail_pass();

void order_pass();
void order_blocks();
void order_labels();
