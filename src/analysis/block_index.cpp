// The glue between the tables and their indexes: start_index (which rows
// start at an address), interval_index (whether another row contains an
// address), label_index (whether a data label has an address) and the
// stretch records. The block indexes are built from the tables when a pass
// opens its scope and they are not built, and kept from then on:
// set_block_start and set_block_end, the only writers of a row's start and
// end, keep them equal to the tables inside a scope, and a write outside
// any scope, like reset_block_indexes (a new run, a test that wrote the
// tables itself), has them built anew by the next scope.

#include "analysis.h"
#include "index_seed.h"
#include "interval_index.h"
#include "label_index.h"
#include "run_state.h"
#include "start_index.h"
#include "stretch_records.h"

namespace {

struct block_index_state {
    // The start and end of every row as the block indexes hold them.
    int32_t indexed_start[BLOCK_ROWS];
    int32_t indexed_end[BLOCK_ROWS];
    int scopes_open;

    // The block indexes hold for the table as long as every start and end
    // was written through set_block_start and set_block_end inside a scope
    // since they were built (with the same seed); the ordering and listing
    // passes write neither.
    bool block_indexes_built;
    uint32_t built_with_seed;
};
block_index_state blocks;

bool block_indexes_current() { return blocks.block_indexes_built && blocks.built_with_seed == index_seed(); }

// Writes `value` where it differs: the rows of a table that is mostly free
// leave most pages of the columns untouched, and a page never written costs
// nothing.
template <class T>
void write_if_changed(T& at, T value) {
    if (at != value) at = value;
}

void build_block_indexes() {
    blocks.block_indexes_built = true;
    blocks.built_with_seed = index_seed();
    for (int i = 0; i < BLOCK_ROWS; ++i) {
        write_if_changed(blocks.indexed_start[i], block_table[i].start);
        write_if_changed(blocks.indexed_end[i], block_table[i].end);
    }
    build_start_index(blocks.indexed_start);
    build_interval_index(blocks.indexed_start, blocks.indexed_end);
    // The records rest on the starts they were made with.
    forget_stretches();
}

// Label kinds change between the passes, so the label index is built anew
// for every scope: it is small.
void build_indexes() {
    if (!block_indexes_current()) build_block_indexes();
    clear_label_index();
    for (int16_t i = 0; i < LABEL_ROWS && label_table[i].kind != LK_EMPTY; ++i) note_label(i);
}

// Opens a scope of its own for a question asked outside any pass. A write
// outside any scope only writes the table: the next scope or question sees
// that the indexes no longer match it and builds them anew.
struct scope_for_question {
    bool own = blocks.scopes_open == 0;
    scope_for_question() {
        if (own) {
            ++blocks.scopes_open;
            build_indexes();
        }
    }
    ~scope_for_question() {
        if (own) --blocks.scopes_open;
    }
};

}  // namespace

void reset_block_indexes() {
    blocks.block_indexes_built = false;
    reset_start_index();
    reset_interval_index();
    clear_label_index();
}

analysis_index_scope::analysis_index_scope() {
    if (blocks.scopes_open++ == 0) build_indexes();
}

analysis_index_scope::~analysis_index_scope() { --blocks.scopes_open; }

void set_block_start(int16_t row, int32_t start) {
    block_table[row].start = start;
    if (blocks.scopes_open == 0) {
        blocks.block_indexes_built = false;
        return;
    }
    int32_t old = blocks.indexed_start[row];
    if (old == start) return;
    if (old != 0 || row < rows_checked_by_records()) forget_stretches();
    unindex_interval(row);
    unindex_start(row, old);
    blocks.indexed_start[row] = start;
    index_start(row, start);
    index_interval(row);
}

void set_block_end(int16_t row, int32_t end) {
    block_table[row].end = end;
    if (blocks.scopes_open == 0) {
        blocks.block_indexes_built = false;
        return;
    }
    if (blocks.indexed_end[row] == end) return;
    unindex_interval(row);
    blocks.indexed_end[row] = end;
    index_interval(row);
}

bool block_starts_at(int32_t address, int limit, int16_t except) {
    scope_for_question scope;
    int16_t row = lowest_row_starting_at(address);
    if (row == except && row != NO_BLOCK_ROW) row = next_row_with_same_start(row);
    return row != NO_BLOCK_ROW && row < limit;
}

int16_t first_row_starting_at(int32_t address, int limit) {
    scope_for_question scope;
    int16_t row = lowest_row_starting_at(address);
    return row < limit ? row : NO_BLOCK_ROW;
}

bool block_starts_inside(int32_t from, int32_t following, int limit, int16_t except) {
    scope_for_question scope;
    int32_t count = following - from - 1;
    if (count <= 0 || !row_may_start_in(from + 1, count)) return false;
    for (int32_t address = from + 1; address < following; ++address) {
        if (block_starts_at(address, limit, except)) return true;
    }
    return false;
}

bool other_block_contains(int32_t address, int16_t except) {
    scope_for_question scope;
    return interval_contains(address, except);
}

bool label_in_table(uint16_t address, int16_t label_count) {
    scope_for_question scope;
    return label_below(address, label_count);
}

void note_label(int16_t row) {
    scope_for_question scope;
    const label_entry& label = label_table[row];
    if (label.kind == LK_MEM || label.kind == LK_MEM_ORDERED) index_label(row, label.address);
}
