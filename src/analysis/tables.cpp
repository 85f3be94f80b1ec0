// Insertions into the block and label tables, and the look-ups over the
// block rows that the trace and re-scan passes make. Rows are taken strictly
// in index order and never removed; a value already present is not added
// again.

#include "analysis.h"
#include "console.h"
#include "run_state.h"

namespace {

// Column copies of block_table's start and end (see analysis.h). The scan
// takes SCAN_GROUP rows at a time, and BLOCK_ROWS is a multiple of it.
constexpr int SCAN_GROUP = 40;
static_assert(BLOCK_ROWS % SCAN_GROUP == 0);
int32_t column_start[BLOCK_ROWS];
int32_t column_end[BLOCK_ROWS];
bool columns_open;

// While the columns are open, the rows with a start other than 0 are also
// kept in a hash by start, so that an insertion finds out at once whether a
// target is held already. Start 0, which every free row holds, is looked up
// in the column instead.
constexpr int HASH_SLOTS = 8192;  // a power of two, more than twice BLOCK_ROWS
constexpr int16_t SLOT_FREE = -1;
constexpr int16_t SLOT_REMOVED = -2;
int32_t slot_start[HASH_SLOTS];
int16_t slot_row[HASH_SLOTS];

uint32_t home_slot(int32_t start) { return (static_cast<uint32_t>(start) * 2654435761u) >> (32 - 13); }
uint32_t next_slot(uint32_t slot) { return (slot + 1) & (HASH_SLOTS - 1); }

void hash_insert(int32_t start, int16_t row) {
    uint32_t slot = home_slot(start);
    while (slot_row[slot] >= 0) slot = next_slot(slot);
    slot_start[slot] = start;
    slot_row[slot] = row;
}

void hash_remove(int32_t start, int16_t row) {
    for (uint32_t slot = home_slot(start); slot_row[slot] != SLOT_FREE; slot = next_slot(slot)) {
        if (slot_row[slot] == row && slot_start[slot] == start) {
            slot_row[slot] = SLOT_REMOVED;
            return;
        }
    }
}

}  // namespace

block_columns_scope::block_columns_scope() {
    columns_open = !use_plain_scans;
    if (!columns_open) return;
    for (int i = 0; i < HASH_SLOTS; ++i) slot_row[i] = SLOT_FREE;
    for (int16_t i = 0; i < BLOCK_ROWS; ++i) {
        column_start[i] = block_table[i].start;
        column_end[i] = block_table[i].end;
        if (column_start[i] != 0) hash_insert(column_start[i], i);
    }
}

block_columns_scope::~block_columns_scope() { columns_open = false; }

bool block_starts_at(int32_t address, int limit, int16_t except) {
    if (!columns_open || address == 0) {
        for (int i = 0; i < limit; ++i) {
            if (i != except && block_table[i].start == address) return true;
        }
        return false;
    }
    for (uint32_t slot = home_slot(address); slot_row[slot] != SLOT_FREE; slot = next_slot(slot)) {
        int16_t row = slot_row[slot];
        if (row >= 0 && row < limit && row != except && slot_start[slot] == address) return true;
    }
    return false;
}

void set_block_start(int16_t row, int32_t start) {
    block_table[row].start = start;
    if (!columns_open || column_start[row] == start) return;
    if (column_start[row] != 0) hash_remove(column_start[row], row);
    if (start != 0) hash_insert(start, row);
    column_start[row] = start;
}

void set_block_end(int16_t row, int32_t end) {
    block_table[row].end = end;
    if (columns_open) column_end[row] = end;
}

bool other_block_contains(int32_t address, int16_t except) {
    if (!columns_open) {
        for (int j = 0; j < BLOCK_ROWS; ++j) {
            if (j != except && block_table[j].start <= address && address <= block_table[j].end) return true;
        }
        return false;
    }
    // The excepted row is taken out for the scan by an end in front of any
    // address, and put back after it. Rows are compared a group at a time:
    // the fixed inner loop lets the compiler compare a whole group at once.
    int32_t saved_end = column_end[except];
    column_end[except] = INT32_MIN;
    int found = 0;
    for (int base = 0; base < BLOCK_ROWS && !found; base += SCAN_GROUP) {
        for (int k = 0; k < SCAN_GROUP; ++k) {
            found |= (column_start[base + k] <= address) & (address <= column_end[base + k]);
        }
    }
    column_end[except] = saved_end;
    return found != 0;
}

int16_t add_data_label(uint16_t address, int16_t label_count) {
    if (label_count == 0) {
        label_table[0].address = address;
        label_table[0].kind = LK_MEM;
        label_count = 1;
    }
    if (label_count > 0 && label_count < LABEL_ROWS) {
        for (int i = 0; i < label_count; ++i) {
            const label_entry& row = label_table[i];
            if (row.address == address && (row.kind == LK_MEM || row.kind == LK_MEM_ORDERED)) {
                return label_count;
            }
        }
        label_table[label_count].address = address;
        label_table[label_count].kind = LK_MEM;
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
