// label_index: whether a data label of kind LK_MEM or LK_MEM_ORDERED among
// the first `count` rows of the label table has an address.
//
// Invariant: for every address, lowest_row_plus_one holds one more than the
// lowest such row noted since the index was cleared, or 0 for none.
//
// Worst case: a question is one load and one comparison; noting a row is
// one store. Clearing walks the addresses noted since the last clearing.
#pragma once

#include <cstdint>

void clear_label_index();
// Row `row` of the label table holds a label of a kind that counts at
// `address`.
void index_label(int16_t row, uint16_t address);
bool label_below(uint16_t address, int16_t count);
