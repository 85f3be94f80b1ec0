// Code-flow analysis: the block and label tables and the passes that fill and
// order them.
#pragma once

#include <cstdint>

// Table insertions. Each returns the caller's new count.
int16_t add_data_label(uint16_t address, int16_t label_count);
int16_t add_pending_block(int32_t target, int16_t next_free);
void reject_block(int16_t row);

// What an analysis pass records for one decoded instruction: the jump target
// as a pending block, the data address as a label.
void note_operands(int16_t row, int16_t& next_free, int16_t& label_count);

void trace_pass(int16_t cur_block, int16_t next_free, int16_t label_count);
void detail_pass();

void order_pass();
void order_blocks();
void order_labels();
