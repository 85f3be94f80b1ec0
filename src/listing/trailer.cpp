// The trailer: EQU lines for the code and data labels that found no place in
// the body, an empty line and END.

#include "console.h"
#include "listing.h"
#include "row_order.h"
#include "run_state.h"

namespace {

// A row's L label goes to the trailer when an operand named its start and
// the body did not write the label: every row in use but the ones the walk
// labelled. A rejected row is one of them: the jump or call that named it
// writes its label, which the listing must define to reassemble.
bool is_equ_candidate(const block_entry& row) {
    switch (row.status) {
    case BS_PENDING:
    case BS_TRACED:
    case BS_REJECTED:
    case BS_ORDERED:
        return true;
    case BS_EMPTY:
    case BS_LABELLED:
    case BS_EQU:
        return false;
    }
    return false;
}

int write_equ_line(char letter, uint16_t value) {
    put_word(letter, value, '\t');
    put_text("EQU  ");
    put_word('0', value, 'H');
    put_text("\t\t\t;");
    return end_line();
}

void write_code_labels() {
    if (equ_head < 0 || !write_rule()) return;
    for (int row = equ_head, steps = 0; row >= 0 && steps < BLOCK_ROWS; row = block_table[row].next, ++steps) {
        if (!write_equ_line('L', static_cast<uint16_t>(block_table[row].start))) return;
    }
}

void write_data_labels() {
    bool ruled = false;
    for (int i = label_head, steps = 0; i >= 0 && steps < LABEL_ROWS; i = label_table[i].next, ++steps) {
        if (label_table[i].kind != LK_MEM_ORDERED) continue;
        if (!ruled) {
            if (!write_rule()) return;
            ruled = true;
        }
        if (!write_equ_line('M', label_table[i].address)) return;
    }
}

}  // namespace

void order_equ_blocks() {
    static int16_t sorted[BLOCK_ROWS];
    int rows = block_rows_in_use();
    int candidates = 0;
    for (int i = 0; i < rows; ++i) {
        if (is_equ_candidate(block_table[i])) sorted[candidates++] = static_cast<int16_t>(i);
    }
    sort_blocks_by_start(sorted, candidates);
    equ_head = -1;
    int last = -1;
    int linked = 0;
    while (linked < candidates) {
        int found = sorted[linked];
        if (linked == 0) equ_head = static_cast<int16_t>(found);
        else block_table[last].next = static_cast<int16_t>(found);
        console_count('P', linked);
        ++linked;
        block_table[found].status = BS_EQU;
        last = found;
    }
    if (last >= 0) block_table[last].next = -1;
}

void write_trailer() {
    write_code_labels();
    write_data_labels();
    if (!end_line()) return;
    put_text("\tEND");
    end_line();
}
