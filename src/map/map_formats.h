// The formats the map is written in. Each writer writes the whole of
// the_map to `out` and returns false when the map cannot be written in that
// format, after a message on `err`; a failed write shows in ferror(out).
#pragma once

#include <cstdio>

#include "map_model.h"

constexpr int MAP_FORMAT_VERSION = 1;

// One JSON object: format_version, offset, start, end, detail, regions,
// labels, overflow (the schema is in man/tamarind-map.1).
bool write_json_map(FILE* out, FILE* err);
// One region a line: start, last, kind, found_by, suspect, TAB-separated.
bool write_tsv_map(FILE* out, FILE* err);
// True when the map fits a z80dasm block file, whose addresses are 16 bits
// wide; false after a message on `err`.
bool map_fits_z80dasm(FILE* err);
// A block file for z80dasm -b: one block a region.
bool write_z80dasm_blocks(FILE* out, FILE* err);
// A symbol file for z80dasm -S: one "NAME: equ 0xNNNN" line a label name.
bool write_z80dasm_symbols(FILE* out, FILE* err);
// "NAME:<TAB>EQU<TAB>0NNNNH" lines for an assembler or a debugger: one a
// label name. z80asm needs the colon in front of EQU; pasmo takes it.
bool write_sym_map(FILE* out, FILE* err);

// The name of a label: its letter and the four hex digits of the low 16
// bits of its address, as the listing writes it.
void label_name(const map_label& label, char name[6]);
