// The walk's own marks: what the listing walk has placed in the body (the
// block rows whose L label and the data labels whose M label it wrote) and
// the trailer's list of the rows that get an EQU line. They belong to the
// listing, not to the analysis tables, which the walk only reads: the
// analysis's results stay what the passes left, whoever walks them.
//
// Invariant: marked_rows[0..marked_row_count) and
// marked_labels[0..marked_label_count) are exactly the set entries of
// row_marked and label_marked, so that a reset clears only what a run set.

#include "listing.h"
#include "row_order.h"
#include "run_state.h"

namespace {

bool row_marked[BLOCK_ROWS];
bool label_marked[LABEL_ROWS];
int16_t marked_rows[BLOCK_ROWS];
int16_t marked_labels[LABEL_ROWS];
int marked_row_count;
int marked_label_count;

// The trailer's rows, ascending by start.
int16_t trailer_rows[BLOCK_ROWS];
int trailer_row_count;

}  // namespace

void reset_walk_marks() {
    for (int i = 0; i < marked_row_count; ++i) row_marked[marked_rows[i]] = false;
    for (int i = 0; i < marked_label_count; ++i) label_marked[marked_labels[i]] = false;
    marked_row_count = 0;
    marked_label_count = 0;
    trailer_row_count = 0;
}

void mark_row_labelled(int16_t row) {
    if (row_marked[row]) return;
    row_marked[row] = true;
    marked_rows[marked_row_count++] = row;
}

bool row_labelled(int16_t row) { return row_marked[row]; }

void mark_label_placed(int16_t label) {
    if (label_marked[label]) return;
    label_marked[label] = true;
    marked_labels[marked_label_count++] = label;
}

bool label_placed(int16_t label) { return label_marked[label]; }

void set_trailer_rows(const int16_t* rows, int count) {
    for (int i = 0; i < count; ++i) trailer_rows[i] = rows[i];
    trailer_row_count = count;
}

int equ_rows(const int16_t** rows) {
    *rows = trailer_rows;
    return trailer_row_count;
}
