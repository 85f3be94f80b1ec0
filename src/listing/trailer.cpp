// The trailer: EQU lines for the code and data labels that found no place in
// the body, an empty line and END.

#include "console.h"
#include "listing.h"
#include "row_order.h"
#include "run_state.h"

namespace {

// A row's L label goes to the trailer when an operand named its start and
// the body did not write the label: every row in use whatever its status,
// but the ones the walk labelled. A rejected row is one of them: the jump
// or call that named it writes its label, which the listing must define to
// reassemble.
bool is_equ_candidate(int16_t row) { return !row_labelled(row); }

// A data label gets an EQU line when it is ordered and the body did not
// write its M label.
bool data_label_for_equ(int i) {
    return label_table[i].kind == LK_MEM_ORDERED && !label_placed(static_cast<int16_t>(i));
}

int write_equ_line(char letter, uint16_t value) {
    put_word(letter, value, '\t');
    put_text("EQU  ");
    put_word('0', value, 'H');
    put_text("\t\t\t;");
    return end_line();
}

void write_code_labels() {
    const int16_t* rows = nullptr;
    int count = equ_rows(&rows);
    if (count == 0 || !write_rule()) return;
    for (int i = 0; i < count; ++i) {
        if (!write_equ_line('L', static_cast<uint16_t>(block_table[rows[i]].start))) return;
    }
}

void write_data_labels() {
    bool ruled = false;
    for (int i = label_head, steps = 0; i >= 0 && steps < LABEL_ROWS; i = label_table[i].next, ++steps) {
        if (!data_label_for_equ(i)) continue;
        if (!ruled) {
            if (!write_rule()) return;
            ruled = true;
        }
        if (!write_equ_line('M', label_table[i].address)) return;
    }
}

}  // namespace

void order_equ_blocks() {
    int16_t* sorted = trailer_rows_to_fill();
    int rows = block_rows_in_use();
    int candidates = 0;
    for (int i = 0; i < rows; ++i) {
        if (is_equ_candidate(static_cast<int16_t>(i))) sorted[candidates++] = static_cast<int16_t>(i);
    }
    sort_blocks_by_start(sorted, candidates);
    // One progress count for every row taken into the list, as it is taken.
    for (int taken = 0; taken < candidates; ++taken) console_count('P', taken);
    set_trailer_row_count(candidates);
}

void write_trailer() {
    write_code_labels();
    write_data_labels();
    if (!end_line()) return;
    put_text("\tEND");
    end_line();
}

void read_trailer(walk_reader& reader) {
    const int16_t* rows = nullptr;
    int count = equ_rows(&rows);
    for (int i = 0; i < count; ++i) reader.equ_line('L', block_table[rows[i]].start);
    for (int i = label_head, steps = 0; i >= 0 && steps < LABEL_ROWS; i = label_table[i].next, ++steps) {
        if (data_label_for_equ(i)) reader.equ_line('M', label_table[i].address);
    }
}
