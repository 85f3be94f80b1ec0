// The plain form of phase 1 of the block ordering, which proves the indexed
// one (src/analysis/nested_blocks.cpp): for every row it scans every row for
// a traced block that contains its start. Rows are examined in row order,
// so a row rejected here no longer contains the rows after it.

#include "analysis.h"
#include "console.h"
#include "run_state.h"

void reject_nested_blocks(int rows) {
    for (int i = 1; i < rows; ++i) {
        block_entry& row = block_table[i];
        if (row.status != BS_REJECTED) {
            for (int j = 0; j < rows; ++j) {
                const block_entry& other = block_table[j];
                if (j != i && other.status == BS_TRACED && other.start <= row.start && row.start <= other.end) {
                    row.status = BS_REJECTED;
                    break;
                }
            }
        }
        console_count('P', i + 1);
    }
}
