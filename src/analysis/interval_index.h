// interval_index: whether a row other than a given one contains an address
// (start <= address <= end).
//
// Invariant: every row with start <= end is a node of a treap ordered by
// (start, row), each node holding the largest end of its subtree; a row
// with start 0 and end 0 (every free row among them) is only counted. A bit
// of the cover map is set for every address below COVER_MAP_LIMIT that a
// short node (at most LONGEST_COVERED addresses: end - start below it) has covered since the
// index was cleared, so that a clear bit answers "no" at once while no long
// node is in the tree.
//
// Worst case: a question walks the treap's depth plus the nodes that
// contain the address. The priorities are a mix of the row number with
// index_seed(), unknown to the input, so the depth is logarithmic in
// expectation whatever order the starts come in.
#pragma once

#include <cstdint>

constexpr int32_t COVER_MAP_LIMIT = 1 << 17;
constexpr int32_t LONGEST_COVERED = 8 * 64;

// Builds the index anew from the columns of the starts and ends of all
// BLOCK_ROWS rows, which it keeps reading (the seed is read again). The
// owner of the columns takes a row out before it writes the row's start or
// end, and puts it back in after.
void build_interval_index(const int32_t* starts, const int32_t* ends);
// Empties the index (no row in it), as a build does first; reset_block_indexes
// calls it.
void reset_interval_index();
void index_interval(int16_t row);
void unindex_interval(int16_t row);
// True when a row other than `except` (-1: none) contains address.
bool interval_contains(int32_t address, int16_t except);
