// The plain form of phase 1 of the block ordering, which proves the indexed
// one (src/analysis/nested_blocks.cpp): for every row it scans every row for
// a traced block that contains its start. Rows are examined in row order,
// so a row rejected here no longer contains the rows after it.

#include "analysis.h"
#include "console.h"
#include "row_order.h"
#include "run_state.h"

namespace {

int rows_asked;  // the rows of the last reject_nested_blocks

}  // namespace

void reset_nested_blocks() { rows_asked = 0; }

void reject_nested_blocks(int rows) {
    rows_asked = rows;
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

int traced_rows_by_start(int16_t* rows_by_start) {
    int n = 0;
    for (int i = 0; i < rows_asked; ++i) {
        if (block_table[i].status == BS_TRACED) rows_by_start[n++] = static_cast<int16_t>(i);
    }
    sort_blocks_by_start(rows_by_start, n);
    return n;
}
