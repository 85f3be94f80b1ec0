// The small steps that the compile-time checks of both opcode tables
// (opcode_table.cpp, undocumented_table.cpp) are made of, so that the two
// tables are held to the same rules by the same code.
#pragma once

#include "records.h"

// Operand bytes that follow the opcode bytes, by operand kind; -1 for a
// value that is not a kind.
constexpr int kind_operand_bytes(operand_kind kind) {
    switch (kind) {
        case OPK_NONE: return 0;
        case OPK_BYTE: case OPK_REL: case OPK_INDEX: case OPK_PORT: return 1;
        case OPK_WORD: case OPK_JUMP: case OPK_INDEX_BYTE: case OPK_ADDR: return 2;
        default: return -1;
    }
}

// -1, 0 or 1 as row a's match bytes come before, equal or after row b's.
constexpr int compare_match(const opcode_entry& a, const opcode_entry& b) {
    for (int k = 0; k < 3; ++k) {
        if (a.match[k] != b.match[k]) return a.match[k] < b.match[k] ? -1 : 1;
    }
    return 0;
}

constexpr int text_length(const char* p) {
    int n = 0;
    while (p[n] != '\0') ++n;
    return n;
}

constexpr bool same_text(const char* a, const char* b) {
    int k = 0;
    for (; a[k] != '\0' && a[k] == b[k]; ++k) {}
    return a[k] == b[k];
}
