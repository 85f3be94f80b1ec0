// The plain form of the label look-ups of the listing walk, which proves the
// cursor form (src/listing/label_lookup.cpp): every look-up scans from the
// first block row and from the head of the label list, however far the walk
// has gone.

#include "listing.h"
#include "run_state.h"

void reset_label_lookups() {}

void start_label_lookups() {}

int block_starting_at(int32_t address) {
    for (int i = 0; i < BLOCK_ROWS && block_table[i].status != BS_EMPTY; ++i) {
        if (block_table[i].start == address) return i;
    }
    return -1;
}

int waiting_label_at(int32_t address) {
    int16_t i = label_head;
    for (int steps = 0; i >= 0 && steps < LABEL_ROWS; ++steps) {
        const label_entry& label = label_table[i];
        int32_t label_address = label.address;
        if (label_address > address) break;
        if (label_address == address && label.kind == LK_MEM_ORDERED && !label_placed(i)) return i;
        i = label.next;
    }
    return -1;
}
