// The ordering pass: drops blocks that begin inside other blocks, links the
// traced blocks into the program-order list headed by row 0, and links the
// data labels in ascending order of address.

#include "analysis.h"
#include "console.h"
#include "run_state.h"

namespace {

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
        console_printf("P[%04d]\r", i + 1);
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
    for (;;) {
        int found = lowest_traced_block(rows);
        if (found < 0) break;
        block_table[last].next = static_cast<int16_t>(found);
        block_table[found].status = BS_ORDERED;
        console_printf("P[%04d]\r", linked);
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
    for (;;) {
        int found = lowest_unordered_label(rows);
        if (found < 0) break;
        if (linked == 0) label_head = static_cast<int16_t>(found);
        else label_table[last].next = static_cast<int16_t>(found);
        console_printf("A[%04d]\r", linked);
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
