// The orders of table rows that several passes list things in.
#pragma once

#include <cstdint>

// Sorts the block rows given by (start, row): the order in which taking the
// row with the smallest start again and again, lowest row first among
// equals, would take them.
void sort_blocks_by_start(int16_t* rows, int count);

// Sorts the label rows given by (address, row), likewise.
void sort_labels_by_address(int16_t* rows, int count);
