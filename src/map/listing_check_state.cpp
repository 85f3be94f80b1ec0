// The state of one reassembly check and its reset.

#include <cstring>

#include "listing_check_state.h"

// Defines the globals the parser fills, their reset, and the way back from slot to label name.
check_state_t check_state;
symbol_entry check_symbols[SYMBOL_SLOTS];

void init_check_state() {
    check_state.lines.clear();
    check_state.db_bytes.clear();
    check_state.origin = 0;
    check_state.origin_line = 0;
    check_state.line_count = 0;
    check_state.redefined_line = 0;
    // Slot 0 is a real label, L0000, so none is -1.
    check_state.redefined_slot = -1;
    std::memset(check_symbols, 0, sizeof check_symbols);
}

std::string symbol_name(int32_t slot) {
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string name(1, slot >= 65536 ? 'M' : 'L');
    // The letter's 65536 lies above these four nibbles: slot 65792 gives M0100.
    for (int shift = 12; shift >= 0; shift -= 4) name += DIGITS[(slot >> shift) & 0xF];
    return name;
}
