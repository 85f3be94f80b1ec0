// The ordering pass: drops blocks that begin inside other blocks, links the
// traced blocks into the program-order list headed by row 0, and links the
// data labels in ascending order of address.

#include "analysis.h"
#include "console.h"
#include "row_order.h"
#include "run_state.h"

namespace {

// The pass's scratch: written by each call before it is read, so that
// nothing is left for a reset to give start values to.
struct order_state {
    int16_t sorted_rows[BLOCK_ROWS];
};
order_state order;

}  // namespace

void order_blocks() {
    int rows = block_rows_in_use();
    reject_nested_blocks(rows);

    if (block_table[0].status == BS_REJECTED) return;
    block_table[0].status = BS_ORDERED;
    // The traced rows after row 0, which is ordered now, by start: phase 1
    // sorted them already.
    int sorted = traced_rows_by_start(order.sorted_rows);
    link_in_order(block_table, 0, order.sorted_rows, sorted, [](int16_t row, int i) {
        block_table[row].status = BS_ORDERED;
        console_count('P', i + 1);
    });
    const int linked = sorted + 1;
    console_printf(FMT_PROGRAM_BLOCK, linked, BLOCK_ROWS);
}

void order_labels() {
    label_head = 0;
    if (label_table[0].kind == LK_EMPTY) {
        label_table[0].next = -1;
        return;
    }
    int rows = label_rows_in_use();
    int16_t* sorted_labels = order.sorted_rows;  // free again once the blocks are linked
    int sorted = 0;
    for (int i = 0; i < rows; ++i) {
        if (label_table[i].kind == LK_MEM) sorted_labels[sorted++] = static_cast<int16_t>(i);
    }
    sort_labels_by_address(sorted_labels, sorted);
    int16_t head = link_in_order(label_table, -1, sorted_labels, sorted, [](int16_t row, int i) {
        console_count('A', i);
        label_table[row].kind = LK_MEM_ORDERED;
    });
    if (head >= 0) label_head = head;
    const int linked = sorted;
    console_printf(FMT_ADDRESS_DATA, linked, LABEL_ROWS);
}

void order_pass() {
    order_blocks();
    order_labels();
}
