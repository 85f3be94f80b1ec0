// The walk's own marks: what the listing walk has placed in the body (the
// block rows whose L label and the data labels whose M label it wrote) and
// the trailer's list of the rows that get an EQU line. They belong to the
// listing, not to the analysis tables, which the walk only reads: the
// analysis's results stay what the passes left, whoever walks them.
//
// A mark is the number of the walk that set it, a byte: reset_walk_marks
// starts a new walk, which makes every older mark stale at once without
// touching the tables of marks (a run that marks few rows touches few
// pages); only when the numbers run out are the tables cleared.

#include <cstdint>

#include "listing.h"
#include "row_order.h"
#include "run_state.h"

namespace {

struct walk_marks_state {
    uint8_t walk_number = 1;  // the walk in hand; marks of other numbers are stale
    uint8_t row_mark[BLOCK_ROWS];
    uint8_t label_mark[LABEL_ROWS];

    // The trailer's rows, ascending by start.
    int16_t trailer_rows[BLOCK_ROWS];
    int trailer_row_count;
};
walk_marks_state marks;

}  // namespace

void reset_walk_marks() {
    ++marks.walk_number;
    if (marks.walk_number == 0) {
        // After 255 walks the numbers start again: old marks must not match.
        for (uint8_t& mark : marks.row_mark) mark = 0;
        for (uint8_t& mark : marks.label_mark) mark = 0;
        marks.walk_number = 1;
    }
    marks.trailer_row_count = 0;
}

void mark_row_labelled(int16_t row) { marks.row_mark[row] = marks.walk_number; }

bool row_labelled(int16_t row) { return marks.row_mark[row] == marks.walk_number; }

void mark_label_placed(int16_t label) { marks.label_mark[label] = marks.walk_number; }

bool label_placed(int16_t label) { return marks.label_mark[label] == marks.walk_number; }

int16_t* trailer_rows_to_fill() { return marks.trailer_rows; }

void set_trailer_row_count(int count) { marks.trailer_row_count = count; }

int equ_rows(const int16_t** rows) {
    *rows = marks.trailer_rows;
    return marks.trailer_row_count;
}
