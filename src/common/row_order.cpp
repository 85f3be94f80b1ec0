// The row orders, as one sort each.

#include "row_order.h"

#include <algorithm>

#include "run_state.h"

void sort_blocks_by_start(int16_t* rows, int count) {
    std::sort(rows, rows + count, [](int16_t a, int16_t b) {
        if (block_table[a].start != block_table[b].start) return block_table[a].start < block_table[b].start;
        return a < b;
    });
}

void sort_labels_by_address(int16_t* rows, int count) {
    std::sort(rows, rows + count, [](int16_t a, int16_t b) {
        if (label_table[a].address != label_table[b].address) return label_table[a].address < label_table[b].address;
        return a < b;
    });
}
