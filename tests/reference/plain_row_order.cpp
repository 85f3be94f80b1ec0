// The plain form of the row orders, which proves the sorting one
// (src/common/row_order.cpp): it takes the row with the smallest key again
// and again, the lowest row first among equals, as a pass that linked its
// rows by repeated selection would.

#include "row_order.h"

#include "run_state.h"

namespace {

// Puts the rows in the order of repeated selection of the smallest
// (key, row); `before(a, b)` says whether a's key is smaller than b's.
template <class KeyLess>
void select_in_order(int16_t* rows, int count, KeyLess before) {
    for (int placed = 0; placed < count; ++placed) {
        int lowest = placed;
        for (int i = placed + 1; i < count; ++i) {
            int16_t a = rows[i];
            int16_t b = rows[lowest];
            if (before(a, b) || (!before(b, a) && a < b)) lowest = i;
        }
        int16_t taken = rows[lowest];
        rows[lowest] = rows[placed];
        rows[placed] = taken;
    }
}

}  // namespace

void sort_blocks_by_start(int16_t* rows, int count) {
    select_in_order(rows, count, [](int16_t a, int16_t b) { return block_table[a].start < block_table[b].start; });
}

void sort_labels_by_address(int16_t* rows, int count) {
    select_in_order(rows, count, [](int16_t a, int16_t b) { return label_table[a].address < label_table[b].address; });
}
