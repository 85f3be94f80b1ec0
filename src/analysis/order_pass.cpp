// The ordering pass: drops blocks that begin inside other blocks, links the
// traced blocks into the program-order list headed by row 0, and links the
// data labels in ascending order of address.

#include "analysis.h"
#include "console.h"
#include "row_order.h"
#include "run_state.h"

namespace {

int16_t sorted_rows[BLOCK_ROWS];

}  // namespace

void order_blocks() {
    int rows = block_rows_in_use();
    reject_nested_blocks(rows);

    if (block_table[0].status == BS_REJECTED) return;
    block_table[0].status = BS_ORDERED;
    int last = 0;
    int linked = 1;
    // The traced rows after row 0, which is ordered now, by start: phase 1
    // sorted them already.
    int sorted = traced_rows_by_start(sorted_rows);
    for (int taken = 0; taken < sorted; ++taken) {
        int found = sorted_rows[taken];
        block_table[last].next = static_cast<int16_t>(found);
        block_table[found].status = BS_ORDERED;
        console_count('P', linked);
        ++linked;
        last = found;
    }
    block_table[last].next = -1;
    console_printf(FMT_PROGRAM_BLOCK, linked, BLOCK_ROWS);
}

void order_labels() {
    label_head = 0;
    if (label_table[0].kind == LK_EMPTY) {
        label_table[0].next = -1;
        return;
    }
    int rows = label_rows_in_use();
    int last = -1;
    int linked = 0;
    int16_t* sorted_labels = sorted_rows;  // free again once the blocks are linked
    int sorted = 0;
    for (int i = 0; i < rows; ++i) {
        if (label_table[i].kind == LK_MEM) sorted_labels[sorted++] = static_cast<int16_t>(i);
    }
    sort_labels_by_address(sorted_labels, sorted);
    for (int taken = 0; taken < sorted; ++taken) {
        int found = sorted_labels[taken];
        if (linked == 0) label_head = static_cast<int16_t>(found);
        else label_table[last].next = static_cast<int16_t>(found);
        console_count('A', linked);
        ++linked;
        label_table[found].kind = LK_MEM_ORDERED;
        last = found;
    }
    if (last >= 0) label_table[last].next = -1;
    console_printf(FMT_ADDRESS_DATA, linked, LABEL_ROWS);
}

void order_pass() {
    order_blocks();
    order_labels();
}
