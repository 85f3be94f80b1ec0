// start_index: which rows of the block table start at an address.
//
// Invariant: for every start s held by some row, one slot of the hash holds
// s and the lowest such row; the other rows with start s follow it in
// ascending order through next_row_with_same_start. A bit of the start map
// is set exactly when some row starts at its address (addresses
// 0..START_MAP_LIMIT-1).
//
// Worst case: a look-up probes one cluster of the open-addressing hash. The
// home slot of a start is a mix of the start with index_seed(), which the
// input does not know, so it cannot aim its starts at one cluster; with at
// most BLOCK_ROWS distinct starts in more than twice as many slots the
// expected probe count is a small constant. Start 0, which every free row
// holds, is one slot like any other: its rows are one list, lowest first.
// Putting a row into the list of a start walks the rows below it with that
// start; the rows in use never share a start (add_pending_block and the
// re-scan pass see to it), and a build puts rows in from the highest, so
// each goes in front.
#pragma once

#include <cstdint>

#include "records.h"

constexpr int32_t START_MAP_LIMIT = 1 << 17;

// Builds the index anew from the column of the starts of all BLOCK_ROWS
// rows, which collect_starts keeps reading (the seed is read again); the
// owner of the column tells every change through unindex_start and
// index_start.
void build_start_index(const int32_t* starts);
// Empties the index (no row in it), as a build does first; reset_block_indexes
// calls it.
void reset_start_index();
void index_start(int16_t row, int32_t start);
void unindex_start(int16_t row, int32_t start);

// The lowest row that starts at `start`, or NO_BLOCK_ROW.
int16_t lowest_row_starting_at(int32_t start);
// The next higher row with the same start as `row`, or NO_BLOCK_ROW.
int16_t next_row_with_same_start(int16_t row);
// False when no row starts at any of the `count` addresses from `from` on
// (count >= 1); true when one may.
bool row_may_start_in(int32_t from, int32_t count);

// The starts in (after, through] of rows first_row..limit-1 other than
// `except`, ascending, into `starts` (room for BLOCK_ROWS); returns how many.
// Looks at either every row of the range or every word of the start map
// that covers (after, through], whichever is fewer.
int collect_starts(int32_t after, int32_t through, int first_row, int limit, int16_t except, int32_t* starts);
