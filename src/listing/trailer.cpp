// The trailer: EQU lines for the code and data labels that found no place in
// the body, an empty line and END.

#include <algorithm>

#include "console.h"
#include "listing.h"
#include "run_state.h"

namespace {

bool is_equ_candidate(const block_entry& row) {
    return row.status >= BS_PENDING && row.status <= BS_ORDERED;
}

// The candidate with the smallest start (the lowest index among equals), or -1.
int lowest_candidate(int rows) {
    int found = -1;
    for (int i = 0; i < rows; ++i) {
        if (is_equ_candidate(block_table[i]) && (found < 0 || block_table[i].start < block_table[found].start)) {
            found = i;
        }
    }
    return found;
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

// The plain form selects the smallest candidate again for every row it
// links; the indexed form sorts the candidates once by (start, row), which is
// the same order.
void order_equ_blocks() {
    static int16_t sorted[BLOCK_ROWS];
    int rows = 0;
    while (rows < BLOCK_ROWS && block_table[rows].status != BS_EMPTY) ++rows;
    int candidates = 0;
    if (!use_plain_scans) {
        for (int i = 0; i < rows; ++i) {
            if (is_equ_candidate(block_table[i])) sorted[candidates++] = static_cast<int16_t>(i);
        }
        std::sort(sorted, sorted + candidates, [](int16_t a, int16_t b) {
            if (block_table[a].start != block_table[b].start) return block_table[a].start < block_table[b].start;
            return a < b;
        });
    }
    equ_head = -1;
    int last = -1;
    int linked = 0;
    for (;;) {
        int found = use_plain_scans ? lowest_candidate(rows) : linked < candidates ? sorted[linked] : -1;
        if (found < 0) break;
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
