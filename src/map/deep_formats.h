// The deep analysis behind tamarind-map --deep: reading the image, running
// analyse_deep(), and writing the deep map in the formats of the map.
#pragma once

#include <cstdio>

#include "deep_map.h"
#include "map_options.h"

// The JSON map of --deep has this version: the regions carry evidence and
// confidence, and conflicts, cross-references and entries are added
// (man/tamarind-map.1 gives the schema).
constexpr int DEEP_FORMAT_VERSION = 2;

// Reads the image whole and runs the deep analysis on it; false after a
// message on `err` when the image cannot be read or an address of the
// options lies outside it. The map is kept for write_deep_map.
bool analyse_deep_image(FILE* image, const map_options& options, FILE* err);
// The map that analyse_deep_image made.
const deep_map& last_deep_map();
// Writes that map in the options' format to `out` (and the z80dasm symbol
// file to `symbols` when not null).
bool write_deep_map(const map_options& options, FILE* out, FILE* symbols, FILE* err);

// The writers; each returns false when the map cannot be written in that
// format (after a message on `err`) or a write failed.
bool write_deep_json(const deep_map& map, FILE* out);
bool write_deep_tsv(const deep_map& map, FILE* out);
bool write_deep_sym(const deep_map& map, FILE* out);
bool deep_map_fits_z80dasm(const deep_map& map, FILE* err);
bool write_deep_z80dasm_blocks(const deep_map& map, FILE* out, FILE* err);
bool write_deep_z80dasm_symbols(const deep_map& map, FILE* out);
