// label_index: whether a data label of kind LK_MEM or LK_MEM_ORDERED among
// the first `count` rows of the label table has an address.
//
// Invariant: a bit of the label map is set exactly for the addresses that
// the rows noted since the index was cleared hold; rows_noted_end is one
// more than the highest row noted.
//
// Worst case: a question is one bit test when it asks about every row noted
// (count >= rows_noted_end), which the passes always do: they ask about the
// rows in use, and every row in use is noted. A question about fewer rows
// looks through them in the label table. Noting a row is one store;
// clearing walks the addresses noted since the last clearing.
#pragma once

#include <cstdint>

void clear_label_index();
// Row `row` of the label table holds a label of a kind that counts at
// `address`.
void index_label(int16_t row, uint16_t address);
bool label_below(uint16_t address, int16_t count);
