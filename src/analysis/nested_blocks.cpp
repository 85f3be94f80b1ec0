// Phase 1 of the block ordering: a row whose start lies inside another traced
// block is rejected, in row order, so that a row rejected here no longer
// contains the rows after it. The traced rows are sorted by start once; the
// question "does a traced row that starts at or before this start end at or
// behind it" is then a maximum of ends over a prefix of that order, without
// the row's own position, kept in a segment tree from which a rejected row
// is taken out.

#include <algorithm>

#include "analysis.h"
#include "console.h"
#include "row_order.h"
#include "run_state.h"

namespace {

// Maximum of the ends of the traced rows in sorted positions [0, k) is
// kept in end_tree; a row that is no longer traced holds INT32_MIN. The tree
// has `leaves` leaves, the least power of two that holds the traced rows, so
// that only the part in use is written.
constexpr int MOST_LEAVES = 4096;  // a power of two of at least BLOCK_ROWS
static_assert(MOST_LEAVES >= BLOCK_ROWS);

// What phase 1 keeps between its call and traced_rows_by_start; every
// column is written by reject_nested_blocks before it reads it, and
// reset_nested_blocks leaves no traced row to tell.
struct nested_state {
    int16_t sorted_rows[BLOCK_ROWS];
    int sorted_count;  // the traced rows of the last call, in sorted_rows

    int32_t end_tree[2 * MOST_LEAVES];
    int leaves;
    int16_t traced_position[BLOCK_ROWS];  // position of a traced row, -1 otherwise

    // The starts of the traced rows in sorted order, beside sorted_rows,
    // and for each sorted position the number of positions whose start is
    // at or before its own (one past the last position with the same
    // start).
    int32_t sorted_starts[BLOCK_ROWS];
    int16_t starts_up_to_own[BLOCK_ROWS];
};
nested_state nested;

void set_tree_leaf(int position, int32_t value) {
    int node = position + nested.leaves;
    nested.end_tree[node] = value;
    for (node /= 2; node >= 1; node /= 2) nested.end_tree[node] = std::max(nested.end_tree[2 * node], nested.end_tree[2 * node + 1]);
}

// The maximum over sorted positions [from, to). The edges of the range step
// as the bits of the positions fall, which no branch predictor foresees:
// each takes its node or leaves it by a mask.
int32_t tree_range_max(int from, int to) {
    int32_t best = INT32_MIN;
    auto take_if = [&best](int32_t value, int take) {
        int64_t gain = static_cast<int64_t>(std::max(best, value)) - best;
        best = static_cast<int32_t>(best + (gain & -static_cast<int64_t>(take)));
    };
    for (int lo = nested.leaves + from, hi = nested.leaves + to; lo < hi; lo /= 2, hi /= 2) {
        int take_lo = lo & 1;
        take_if(nested.end_tree[lo], take_lo);
        lo += take_lo;
        int take_hi = hi & 1;
        hi -= take_hi;
        take_if(nested.end_tree[hi], take_hi);
    }
    return best;
}

// How many of the first n sorted starts are at or before `start`: a binary
// search whose steps select instead of branching.
int starts_up_to(int n, int32_t start) {
    if (n == 0) return 0;
    const int32_t* base = nested.sorted_starts;
    for (int len = n; len > 1;) {
        int half = len / 2;
        base += half & -static_cast<int>(base[half] <= start);
        len -= half;
    }
    return static_cast<int>(base - nested.sorted_starts) + (*base <= start ? 1 : 0);
}

}  // namespace

void reset_nested_blocks() {
    nested.sorted_count = 0;
    nested.leaves = 0;
}

void reject_nested_blocks(int rows) {
    int traced = 0;
    for (int i = 0; i < rows; ++i) {
        nested.traced_position[i] = -1;
        if (block_table[i].status == BS_TRACED) nested.sorted_rows[traced++] = static_cast<int16_t>(i);
    }
    sort_blocks_by_start(nested.sorted_rows, traced);
    nested.sorted_count = traced;
    for (nested.leaves = 1; nested.leaves < traced; nested.leaves *= 2) {}
    std::fill(nested.end_tree, nested.end_tree + 2 * nested.leaves, INT32_MIN);
    for (int p = 0; p < traced; ++p) {
        nested.traced_position[nested.sorted_rows[p]] = static_cast<int16_t>(p);
        nested.sorted_starts[p] = block_table[nested.sorted_rows[p]].start;
        nested.end_tree[nested.leaves + p] = block_table[nested.sorted_rows[p]].end;
    }
    for (int node = nested.leaves - 1; node >= 1; --node) nested.end_tree[node] = std::max(nested.end_tree[2 * node], nested.end_tree[2 * node + 1]);
    for (int p = traced - 1; p >= 0; --p) {
        bool same_as_next = p + 1 < traced && nested.sorted_starts[p + 1] == nested.sorted_starts[p];
        nested.starts_up_to_own[p] = same_as_next ? nested.starts_up_to_own[p + 1] : static_cast<int16_t>(p + 1);
    }

    for (int i = 1; i < rows; ++i) {
        block_entry& row = block_table[i];
        if (row.status != BS_REJECTED) {
            // Traced rows that start at or before this row's start: known
            // for a traced row from its own position, searched for another.
            int own = nested.traced_position[i];
            int k = own >= 0 ? nested.starts_up_to_own[own] : starts_up_to(traced, row.start);
            // The farthest end among them, the row's own left out.
            int32_t reach = own >= 0 ? std::max(tree_range_max(0, own), tree_range_max(own + 1, k))
                                     : tree_range_max(0, k);
            if (reach >= row.start) {
                if (own >= 0) set_tree_leaf(own, INT32_MIN);
                row.status = BS_REJECTED;
                nested.traced_position[i] = -1;
            }
        }
        console_count('P', i + 1);
    }
}

int traced_rows_by_start(int16_t* rows_by_start) {
    // Rows only leave BS_TRACED: the ones still traced keep their order.
    int n = 0;
    for (int p = 0; p < nested.sorted_count; ++p) {
        int16_t row = nested.sorted_rows[p];
        if (block_table[row].status == BS_TRACED) rows_by_start[n++] = row;
    }
    return n;
}
