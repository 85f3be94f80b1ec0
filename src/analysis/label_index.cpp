// label_index: data labels by address (see label_index.h).

#include "label_index.h"

#include <cstring>

#include "run_state.h"

namespace {

// Everything the index holds, emptied by clear_label_index.
struct label_index_state {
    uint64_t label_map[65536 / 64];  // a bit for every address a noted row holds
    int rows_noted_end;              // one more than the highest row noted, 0..LABEL_ROWS
    // The addresses whose bit is set, so that clearing touches only them;
    // an overflow clears the whole map instead.
    uint16_t noted[LABEL_ROWS];
    int noted_count;
    bool noted_overflow;
};
label_index_state labels;

bool mapped(uint16_t address) { return (labels.label_map[address / 64] >> (address % 64)) & 1; }

// The plain look through rows 0..count-1, for a question about fewer rows
// than were noted.
bool label_in_rows(uint16_t address, int16_t count) {
    for (int i = 0; i < count; ++i) {
        const label_entry& label = label_table[i];
        if (label.address == address && (label.kind == LK_MEM || label.kind == LK_MEM_ORDERED)) return true;
    }
    return false;
}

}  // namespace

void clear_label_index() {
    if (labels.noted_overflow) {
        std::memset(labels.label_map, 0, sizeof labels.label_map);
    } else {
        for (int i = 0; i < labels.noted_count; ++i) labels.label_map[labels.noted[i] / 64] = 0;
    }
    labels.noted_count = 0;
    labels.noted_overflow = false;
    labels.rows_noted_end = 0;
}

void index_label(int16_t row, uint16_t address) {
    if (row >= labels.rows_noted_end) labels.rows_noted_end = row + 1;
    if (mapped(address)) return;
    if (labels.noted_count < LABEL_ROWS) labels.noted[labels.noted_count++] = address;
    else labels.noted_overflow = true;
    labels.label_map[address / 64] |= uint64_t{1} << (address % 64);
}

bool label_below(uint16_t address, int16_t count) {
    if (!mapped(address)) return false;
    return count >= labels.rows_noted_end || label_in_rows(address, count);
}
