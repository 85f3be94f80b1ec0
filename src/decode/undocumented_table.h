// The undocumented encodings that the Z80 runs, as a table beside the opcode
// table (decode.h): only the decoder from memory (memory_decoder.h) consults
// it, and only when asked to. tamarind's own decoder never sees these rows,
// so that its listings stay as they are.
//
// A row is an opcode_entry like those of the opcode table, plus the text in
// which each assembler of the annotated listing takes it. Rows stand in
// strictly ascending order of their match bytes; none has the match bytes
// of a row of the opcode table.
#pragma once

#include <cstdint>

#include "records.h"

struct undocumented_entry {
    // Match bytes, length, match count, kind, ends_flow and template, as in
    // the opcode table. A template is at least PATTERN_WIDTH characters; a
    // few are longer ("RES  0,(IX*),B").
    opcode_entry row;
    // The text that pasmo, or z80asm, assembles to the row's bytes, with '*'
    // for each operand as in the template; nullptr where that assembler has
    // no such text (the listing writes the bytes as DB).
    const char* pasmo;
    const char* z80asm;
};

constexpr int UNDOCUMENTED_COUNT = 574;
extern const undocumented_entry undocumented_table[UNDOCUMENTED_COUNT];

// Where the decoder from memory finds an undocumented row, derived from the
// table at compile time, indexed like decode_index: behind CB (cb), behind
// DD or FD (indexed: DD 0, FD 1), behind ED (ed), and by the op byte of
// DD CB d op and FD CB d op (indexed_cb). NO_ROW where the table has none.
// prefix_only: the row of a DD or FD that has no effect on the opcode
// behind it.
struct undocumented_index_t {
    int16_t cb[256];
    int16_t indexed[2][256];
    int16_t ed[256];
    int16_t indexed_cb[2][256];
    int16_t prefix_only[2];
};
extern const undocumented_index_t undocumented_index;
