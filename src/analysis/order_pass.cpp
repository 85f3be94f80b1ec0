// The ordering pass: drops blocks that begin inside other blocks, links the
// traced blocks into the program-order list headed by row 0, and links the
// data labels in ascending order of address.

#include <algorithm>

#include "analysis.h"
#include "console.h"
#include "run_state.h"

namespace {

// The plain forms below scan the whole table for every row they examine or
// link. The indexed forms answer the same questions from the rows sorted
// once: a selection of the smallest key, lowest index first, is the sorted
// order by (key, index); the containment test of phase 1 is a maximum of
// ends over the traced rows that start at or before the row examined.

int16_t sorted_rows[BLOCK_ROWS];

bool by_start_then_row(int16_t a, int16_t b) {
    if (block_table[a].start != block_table[b].start) return block_table[a].start < block_table[b].start;
    return a < b;
}

// Maximum of the ends of the traced rows in sorted positions [0, k); a row
// that is no longer traced holds INT32_MIN.
constexpr int TREE_LEAVES = 4096;  // a power of two of at least BLOCK_ROWS
int32_t end_tree[2 * TREE_LEAVES];
int16_t traced_position[BLOCK_ROWS];  // position of a traced row, -1 otherwise

void set_tree_leaf(int position, int32_t value) {
    int node = position + TREE_LEAVES;
    end_tree[node] = value;
    for (node /= 2; node >= 1; node /= 2) end_tree[node] = std::max(end_tree[2 * node], end_tree[2 * node + 1]);
}

int32_t tree_prefix_max(int k) {
    int32_t best = INT32_MIN;
    for (int lo = TREE_LEAVES, hi = TREE_LEAVES + k; lo < hi; lo /= 2, hi /= 2) {
        if (lo & 1) best = std::max(best, end_tree[lo++]);
        if (hi & 1) best = std::max(best, end_tree[--hi]);
    }
    return best;
}

void reject_nested_blocks_indexed(int rows) {
    int traced = 0;
    for (int i = 0; i < rows; ++i) {
        traced_position[i] = -1;
        if (block_table[i].status == BS_TRACED) sorted_rows[traced++] = static_cast<int16_t>(i);
    }
    std::sort(sorted_rows, sorted_rows + traced, by_start_then_row);
    std::fill(end_tree, end_tree + 2 * TREE_LEAVES, INT32_MIN);
    for (int p = 0; p < traced; ++p) {
        traced_position[sorted_rows[p]] = static_cast<int16_t>(p);
        end_tree[TREE_LEAVES + p] = block_table[sorted_rows[p]].end;
    }
    for (int node = TREE_LEAVES - 1; node >= 1; --node) end_tree[node] = std::max(end_tree[2 * node], end_tree[2 * node + 1]);

    for (int i = 1; i < rows; ++i) {
        block_entry& row = block_table[i];
        if (row.status != BS_REJECTED) {
            // Traced rows that start at or before this row's start.
            int k = static_cast<int>(std::upper_bound(sorted_rows, sorted_rows + traced, row.start,
                                                      [](int32_t start, int16_t r) { return start < block_table[r].start; }) -
                                     sorted_rows);
            int own = traced_position[i];
            if (own >= 0) set_tree_leaf(own, INT32_MIN);
            bool nested = tree_prefix_max(k) >= row.start;
            if (own >= 0 && !nested) set_tree_leaf(own, row.end);
            if (nested) {
                row.status = BS_REJECTED;
                traced_position[i] = -1;
            }
        }
        console_count('P', i + 1);
    }
}

int blocks_in_use() {
    int n = 0;
    while (n < BLOCK_ROWS && block_table[n].status != BS_EMPTY) ++n;
    return n;
}

int labels_in_use() {
    int n = 0;
    while (n < LABEL_ROWS && label_table[n].kind != LK_EMPTY) ++n;
    return n;
}

// Phase 1: a row whose start lies inside another traced block is rejected.
// A row rejected here no longer contains the rows after it.
void reject_nested_blocks(int rows) {
    if (!use_plain_scans) {
        reject_nested_blocks_indexed(rows);
        return;
    }
    for (int i = 1; i < rows; ++i) {
        block_entry& row = block_table[i];
        if (row.status != BS_REJECTED) {
            for (int j = 0; j < rows; ++j) {
                const block_entry& other = block_table[j];
                if (j != i && other.status == BS_TRACED && other.start <= row.start &&
                    row.start <= other.end) {
                    row.status = BS_REJECTED;
                    break;
                }
            }
        }
        console_count('P', i + 1);
    }
}

// The traced row with the smallest start (the lowest index among equals),
// or -1 when none is left.
int lowest_traced_block(int rows) {
    int found = -1;
    for (int i = 1; i < rows; ++i) {
        if (block_table[i].status == BS_TRACED &&
            (found < 0 || block_table[i].start < block_table[found].start)) {
            found = i;
        }
    }
    return found;
}

// The unordered label with the lowest address (the lowest index among
// equals), or -1 when none is left.
int lowest_unordered_label(int rows) {
    int found = -1;
    for (int i = 0; i < rows; ++i) {
        if (label_table[i].kind == LK_MEM &&
            (found < 0 || label_table[i].address < label_table[found].address)) {
            found = i;
        }
    }
    return found;
}

}  // namespace

void order_blocks() {
    int rows = blocks_in_use();
    reject_nested_blocks(rows);

    if (block_table[0].status == BS_REJECTED) return;
    block_table[0].status = BS_ORDERED;
    int last = 0;
    int linked = 1;
    int sorted = 0;
    if (!use_plain_scans) {
        for (int i = 1; i < rows; ++i) {
            if (block_table[i].status == BS_TRACED) sorted_rows[sorted++] = static_cast<int16_t>(i);
        }
        std::sort(sorted_rows, sorted_rows + sorted, by_start_then_row);
    }
    for (int taken = 0;; ++taken) {
        int found = use_plain_scans ? lowest_traced_block(rows) : taken < sorted ? sorted_rows[taken] : -1;
        if (found < 0) break;
        block_table[last].next = static_cast<int16_t>(found);
        block_table[found].status = BS_ORDERED;
        console_count('P', linked);
        ++linked;
        last = found;
    }
    block_table[last].next = -1;
    console_printf(" Program block -- [%4d/%4d]\n", linked, BLOCK_ROWS);
}

void order_labels() {
    label_head = 0;
    if (label_table[0].kind == LK_EMPTY) {
        label_table[0].next = -1;
        return;
    }
    int rows = labels_in_use();
    int last = -1;
    int linked = 0;
    int16_t* sorted_labels = sorted_rows;  // free again once the blocks are linked
    int sorted = 0;
    if (!use_plain_scans) {
        for (int i = 0; i < rows; ++i) {
            if (label_table[i].kind == LK_MEM) sorted_labels[sorted++] = static_cast<int16_t>(i);
        }
        std::sort(sorted_labels, sorted_labels + sorted, [](int16_t a, int16_t b) {
            if (label_table[a].address != label_table[b].address) return label_table[a].address < label_table[b].address;
            return a < b;
        });
    }
    for (int taken = 0;; ++taken) {
        int found = use_plain_scans ? lowest_unordered_label(rows) : taken < sorted ? sorted_labels[taken] : -1;
        if (found < 0) break;
        if (linked == 0) label_head = static_cast<int16_t>(found);
        else label_table[last].next = static_cast<int16_t>(found);
        console_count('A', linked);
        ++linked;
        label_table[found].kind = LK_MEM_ORDERED;
        last = found;
    }
    if (last >= 0) label_table[last].next = -1;
    console_printf(" Address data --- [%4d/%4d]\n", linked, LABEL_ROWS);
}

void order_pass() {
    order_blocks();
    order_labels();
}
