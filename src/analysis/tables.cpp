// Insertions into the block and label tables. Rows are taken strictly in
// index order and never removed; a value already present is not added
// again.

#include "analysis.h"
#include "console.h"
#include "run_state.h"

int16_t add_data_label(uint16_t address, int16_t label_count) {
    if (label_count == 0) {
        label_table[0].address = address;
        label_table[0].kind = LK_MEM;
        note_label(0);
        label_count = 1;
    }
    if (label_count > 0 && label_count < LABEL_ROWS) {
        if (label_in_table(address, label_count)) return label_count;
        label_table[label_count].address = address;
        label_table[label_count].kind = LK_MEM;
        note_label(label_count);
        ++label_count;
        if (label_count == LABEL_ROWS) console_line(MSG_LABEL_TABLE_FULL);
    }
    return label_count;
}

int16_t add_pending_block(int32_t target, int16_t next_free) {
    if (next_free >= BLOCK_ROWS) return next_free;
    if (block_starts_at(target, next_free, -1)) return next_free;
    set_block_start(next_free, target);
    block_table[next_free].status = BS_PENDING;
    ++next_free;
    if (next_free == BLOCK_ROWS) console_line(MSG_BLOCK_TABLE_FULL);
    return next_free;
}

void reject_block(int16_t row) {
    set_block_end(row, block_table[row].start - 1);
    block_table[row].status = BS_REJECTED;
}
