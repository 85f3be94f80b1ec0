// The label look-ups of the listing walk: which block row starts at an
// address, and which data label of the ordered list waits there.
//
// The walk only moves forward, so every look-up asks for an address at or
// behind the one before. The indexed form keeps a cursor into the block
// starts in ascending order and one into the label list, and gives the same
// answers as scans of the whole tables would.

#include "listing.h"
#include "row_order.h"
#include "run_state.h"

namespace {

// The cursors of the walk in hand; reset_label_lookups leaves them with no
// row and no label, start_label_lookups places them for a walk.
struct label_lookup_state {
    int16_t sorted_blocks[BLOCK_ROWS];  // rows in use by (start, row)
    int sorted_block_count;
    int block_cursor;
    // The start of the row at the block cursor (NO_ADDRESS behind the last).
    int32_t cursor_start = NO_ADDRESS;
    int16_t label_cursor = -1;
    // The address of the label at the cursor (NO_ADDRESS behind the last):
    // any address in front of it has no label waiting, which answers most
    // questions of the walk at once.
    int32_t cursor_address = NO_ADDRESS;
};
label_lookup_state lookup;

void set_block_cursor(int i) {
    lookup.block_cursor = i;
    lookup.cursor_start = i < lookup.sorted_block_count ? block_table[lookup.sorted_blocks[i]].start : NO_ADDRESS;
}
void set_label_cursor(int16_t i) {
    lookup.label_cursor = i;
    lookup.cursor_address = i >= 0 ? label_table[i].address : NO_ADDRESS;
}

}  // namespace

void reset_label_lookups() { lookup = {}; }

void start_label_lookups() {
    lookup.sorted_block_count = block_rows_in_use();
    for (int i = 0; i < lookup.sorted_block_count; ++i) lookup.sorted_blocks[i] = static_cast<int16_t>(i);
    sort_blocks_by_start(lookup.sorted_blocks, lookup.sorted_block_count);
    set_block_cursor(0);
    set_label_cursor(label_head);
}

int block_starting_at(int32_t address) {
    if (address < lookup.cursor_start) return -1;
    int i = lookup.block_cursor;
    while (i < lookup.sorted_block_count && block_table[lookup.sorted_blocks[i]].start < address) ++i;
    set_block_cursor(i);
    return i < lookup.sorted_block_count && address == lookup.cursor_start ? lookup.sorted_blocks[i] : -1;
}

int waiting_label_at(int32_t address) {
    if (address < lookup.cursor_address) return -1;
    int16_t i = lookup.label_cursor;
    int16_t cursor = lookup.label_cursor;
    int found = -1;
    for (int steps = 0; i >= 0 && steps < LABEL_ROWS; ++steps) {
        const label_entry& label = label_table[i];
        int32_t label_address = label.address;
        if (label_address > address) break;
        if (label_address < address) cursor = label.next;
        if (label_address == address && label.kind == LK_MEM_ORDERED && !label_placed(i)) {
            found = i;
            break;
        }
        i = label.next;
    }
    set_label_cursor(cursor);
    return found;
}

