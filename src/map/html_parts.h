// The parts of the page (html_page.h) and what they share: the map, the
// listing, the link targets and the doubtful places, worked out once before
// the first byte is written, so that every part links to the same lines and
// marks the same places.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "asm_lines.h"
#include "deep_map.h"
#include "html_out.h"
#include "html_page.h"

// How many bytes of the image a line makes: its bytes, or a DS line's fill.
inline int32_t line_size(const asm_line& line) { return line.byte_count + line.fill_count; }

// ---- Link targets (html_anchors.cpp) ----------------------------------------

// Every link of the page points at a line of the listing by its id. A line
// that carries a label has the id "L" + its address in hex; any other line
// that makes bytes has "A" + its address. The ids are unique: of the lines
// that stand at one address, one carries the label and one makes the bytes
// (both may be the same line, which then has the L id).
//
// Invariant: `byte_lines` is in address order and its spans do not overlap;
// `label_lines` is in address order, one entry an address.
class html_anchors {
public:
    explicit html_anchors(const asm_listing& listing);

    // The line that makes the byte at `address`; -1 when no line does.
    int line_of_address(int32_t address) const;
    // The line that carries the label of `address`, else the line that
    // makes its byte; -1 when there is neither.
    int line_of_label(int32_t address) const;
    // True when the line has an id: a link can point at it.
    bool has_id(int line) const;
    // Writes the id of a line that has one.
    void write_id(html_out& out, int line) const;
    // The name the listing gives the label of `address`; nullptr when no
    // line carries one.
    const std::string* listing_name(int32_t address) const;

private:
    struct span {
        int32_t start;
        int32_t last;
        int line;
    };
    const asm_listing& listing_;
    std::vector<span> byte_lines_;
    std::vector<std::pair<int32_t, int>> label_lines_;
    std::vector<uint8_t> line_role_;  // by line: 0 none, 'A' byte line, 'L' label line
};

// ---- Doubtful places (html_doubts.cpp) --------------------------------------

// What the analysis was not sure of: regions below the confidence of the
// options, and the spans that a losing reading (a conflict) covers.
class html_doubts {
public:
    html_doubts(const deep_map& map, double doubt_below);

    bool region_is_doubtful(const deep_region& region) const { return region.confidence < doubt_below_; }
    // True when some conflict covers a byte of start .. last.
    bool conflict_in(int32_t start, int32_t last) const;
    // The last address of the run from `start` (at most `last`) whose bytes
    // are all covered by a conflict, or all not; `covered` says which.
    int32_t conflict_run(int32_t start, int32_t last, bool& covered) const;

private:
    double doubt_below_;
    // The conflicts' spans merged: in address order, disjoint, not adjacent.
    std::vector<std::pair<int32_t, int32_t>> conflict_spans_;
};

// ---- What every part reads ---------------------------------------------------

struct html_context {
    const deep_map& map;
    const asm_listing& listing;
    const html_page_options& options;
    html_anchors anchors;
    html_doubts doubts;

    html_context(const deep_map& m, const asm_listing& l, const html_page_options& o);

    // The region that holds `address`; -1 outside every region. `hint`, a
    // region looked up before, makes a walk in address order cheap.
    int region_at(int32_t address, int hint = -1) const;
    // The label at `address`; nullptr when there is none.
    const deep_label* label_at(int32_t address) const;
    // What a place is named by in a list of references: in code, the
    // routine whose code holds it (the nearest routine label at or below
    // it); in data, the nearest label of the image at or below it. nullptr
    // when there is none.
    const deep_label* owner_of(int32_t address) const;
    // A label's name as the listing writes it (the listing may give a label
    // without a usable name one of its own); the map's name when no line
    // carries it.
    std::string name_of(const deep_label& label) const;
    // Whether the user's control file puts `text` above `address`.
    bool user_comment_above(int32_t address, const std::string& text) const;

private:
    std::vector<int> routine_labels_;  // indexes into map.labels, in address order
    std::vector<int> image_labels_;    // the same, of every label in the image
    // Per byte of the image: the region that holds it and the first label
    // at it (indexes, -1 for none), so that the many look-ups of the page
    // are one read each; addresses outside the image are searched for.
    std::vector<int32_t> region_of_byte_;
    std::vector<int32_t> label_of_byte_;
    bool in_image(int32_t address) const {
        return address >= map.offset && address - map.offset < static_cast<int64_t>(map.image.size());
    }
};

// A link to the line that makes the byte at `address` (or carries its label,
// with `as_label`), with `text` as its words; the words alone when no line
// does. Every link of the page goes through here.
void write_line_link(const html_context& context, html_out& out, int32_t address, bool as_label,
                     std::string_view text);
// "0123H", or "0123H NAME" when a label stands there, linked.
void write_address_link(const html_context& context, html_out& out, int32_t address);

// ---- How each kind is drawn (html_memory_map.cpp) ---------------------------

struct html_kind_style {
    deep_kind kind;
    const char* token;   // the kind's name, as the JSON map writes it: the class "k-TOKEN"
    const char* legend;  // what the legend says it is
    const char* light;   // its colour in the light theme
    const char* dark;    // and in the dark one
};
const html_kind_style& kind_style(deep_kind kind);
// The words for an evidence, for the hover and the lists of doubts.
const char* evidence_words(deep_evidence evidence);
// The CSS rules of the kinds' colours, both themes.
void write_kind_styles(html_out& out);

// ---- The parts, in the order of the page -------------------------------------

void write_memory_maps(const html_context& context, html_out& out);  // html_memory_map.cpp
void write_doubt_list(const html_context& context, html_out& out);   // html_doubts.cpp
void write_index(const html_context& context, html_out& out);        // html_index.cpp
void write_listing(const html_context& context, html_out& out);      // html_listing.cpp
// The regions as data for the map's hover (html_memory_map.cpp).
void write_region_data(const html_context& context, html_out& out);
