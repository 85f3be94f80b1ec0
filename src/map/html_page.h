// The deep map as one self-contained HTML page (`--format html`): a memory
// map of the address space coloured by region kind, the annotated listing
// with every label and address operand linked, a block head over every
// routine and table with its callers and readers, an index of routines,
// tables, texts and entries, and the places the analysis was not sure of.
// It needs nothing but the file: the style and the script are inside it, and
// it loads nothing from anywhere.
#pragma once

#include <cstdio>
#include <string>

#include "asm_lines.h"
#include "deep_map.h"

// Regions whose confidence is below this are listed and marked as doubtful:
// at one half the analysis thinks the other reading as likely as its own.
constexpr double HTML_DOUBT_BELOW = 0.5;

struct html_page_options {
    std::string title;                     // the image's name, for the page's heading
    double doubt_below = HTML_DOUBT_BELOW;  // regions below this confidence are doubtful
};

// Writes the page of `map`, whose listing is `listing` (make_asm_lines() of
// the same map), to `out` through stream_io. False when a write failed.
bool write_html_page(const deep_map& map, const asm_listing& listing, const html_page_options& options,
                     FILE* out);
