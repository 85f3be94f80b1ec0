// The orders of table rows that several passes list things in.
#pragma once

#include <cstdint>

// Sorts the block rows given by (start, row): the order in which taking the
// row with the smallest start again and again, lowest row first among
// equals, would take them.
void sort_blocks_by_start(int16_t* rows, int count);

// Sorts the label rows given by (address, row), likewise.
void sort_labels_by_address(int16_t* rows, int count);

// Links the rows order[0..count-1] into one list, in that order, through the
// `next` field of the table's rows: behind row `after` when it is 0 or more,
// else from order[0] on. The last row linked gets next -1 (`after` itself
// when count is 0). visit(row, i) is called for the i-th row of `order` as
// it is linked. Returns the first row of the list: `after`, or order[0], or
// -1 when there is none.
template <class Entry, class Visit>
int16_t link_in_order(Entry* table, int16_t after, const int16_t* order, int count, Visit visit) {
    int16_t head = after >= 0 ? after : count > 0 ? order[0] : int16_t{-1};
    int16_t last = after;
    for (int i = 0; i < count; ++i) {
        int16_t row = order[i];
        if (last >= 0) table[last].next = row;
        visit(row, i);
        last = row;
    }
    if (last >= 0) table[last].next = -1;
    return head;
}
