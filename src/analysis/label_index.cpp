// label_index: data labels by address (see label_index.h).

#include "label_index.h"

#include <cstring>

#include "records.h"

namespace {

uint16_t lowest_row_plus_one[65536];
// The addresses whose entry is set, so that clearing touches only them; an
// overflow clears the whole map instead.
uint16_t noted[LABEL_ROWS];
int noted_count;
bool noted_overflow;

}  // namespace

void clear_label_index() {
    if (noted_overflow) {
        std::memset(lowest_row_plus_one, 0, sizeof lowest_row_plus_one);
    } else {
        for (int i = 0; i < noted_count; ++i) lowest_row_plus_one[noted[i]] = 0;
    }
    noted_count = 0;
    noted_overflow = false;
}

void index_label(int16_t row, uint16_t address) {
    uint16_t& entry = lowest_row_plus_one[address];
    uint16_t value = static_cast<uint16_t>(row + 1);
    if (entry != 0 && entry <= value) return;
    if (entry == 0) {
        if (noted_count < LABEL_ROWS) noted[noted_count++] = address;
        else noted_overflow = true;
    }
    entry = value;
}

bool label_below(uint16_t address, int16_t count) {
    uint16_t entry = lowest_row_plus_one[address];
    return entry != 0 && entry <= count;
}
