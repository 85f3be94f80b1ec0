// The control file: the user's word on a deep analysis, one directive a
// line, read into deep_controls (deep_map.h) for analyse_deep(), and written
// from a deep map by --format ctl so that the user can start from it.
//
// The line format (addresses in hex: 8000, 0x8000 or 8000h):
//   c|b|t|w|p|s|u ADDR[-LAST] [title]   the kind of a region: code, bytes,
//                                       text, words, pointers to code, fill,
//                                       unused. Without LAST it runs up to
//                                       the next region, or to the image's end.
//   e ADDR                              one more entry point
//   n ADDR NAME                         a label's name (outside the image: an EQU)
//   r ADDR COUNT|z|$|bit7               a routine whose callers put inline data
//                                       behind the call: COUNT bytes (decimal),
//                                       up to a 0, up to a '$', up to a byte
//                                       with bit 7 set
//   ; ADDR text                         a comment on the line at ADDR
//   > ADDR text                         a comment line above ADDR
//   # text                              a comment of the control file itself
// Fields are parted by blanks or TABs; empty lines are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "deep_map.h"

// The addresses that a control file may speak of: the image's, first to
// last, inclusive.
struct control_bounds {
    int32_t first = 0;
    int32_t last = 0;
};

// A control file larger than this is refused before it is read: even one
// line per byte of the largest image stays far below it.
constexpr long CONTROL_FILE_MAX = 32L * 1024 * 1024;

// A label name longer than this is refused: both assemblers take it, and a
// listing line stays readable.
constexpr size_t CONTROL_NAME_MAX = 64;

// The letter of each region kind, in the order of deep_kind.
constexpr char CONTROL_KIND_LETTERS[] = "cbtwpsu";

// Reads the control file `text`, named `name` in messages, into `controls`.
// False at the first line it cannot take, with `error` set to
// "NAME:LINE: what was expected"; also false for ranges that overlap, a
// name given twice, and addresses outside `bounds`.
bool parse_control_text(const std::string& text, const char* name, const control_bounds& bounds,
                        deep_controls& controls, std::string& error);

// Reads the control file at `path` (refusing one that is missing, not a
// regular file, larger than CONTROL_FILE_MAX, or binary), then parses it.
bool read_control_file(const char* path, const control_bounds& bounds, deep_controls& controls,
                       std::string& error);

// Whether `name` can stand as a label in both assemblers: a letter or '_'
// first, then letters, digits and '_', and no register, condition,
// mnemonic or directive.
bool is_usable_label_name(const std::string& name);

// Gives each region of `map` that begins where a region of the control
// file begins that region's title, where the analysis left it none.
void apply_control_titles(const deep_controls& controls, deep_map& map);

// Writes `map` as a control file: every region with its kind and, in a
// comment, its evidence; every label; the comments and entries. Read back
// with parse_control_text, it gives the same regions and names. False after
// a failed write.
bool write_control_file(const deep_map& map, std::FILE* out);
