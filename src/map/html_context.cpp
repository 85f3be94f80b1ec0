// What every part of the page reads: the look-ups over the map by address
// and the one way a link to a line is written (html_parts.h).

#include <algorithm>

#include "html_parts.h"

// Answers, for the parts of the page, what lies at an address and how it is named and linked. The
// constructor gives every image byte a slot for the index of its region and one for its label, so
// inside the image a look-up is a single read. Outside it the look-ups turn to binary searches,
// which need the map's regions and labels in address order. Links go through write_line_link,
// which asks the anchors for the line and its id.
html_context::html_context(const deep_map& m, const asm_listing& l, const html_page_options& o)
    : map(m), listing(l), options(o), anchors(l), doubts(m, o.doubt_below) {
    for (size_t i = 0; i < map.labels.size(); ++i) {
        const deep_label& label = map.labels[i];
        if (!label.in_image) continue;
        image_labels_.push_back(static_cast<int>(i));
        if (label.label_class == deep_label_class::ROUTINE) routine_labels_.push_back(static_cast<int>(i));
    }
    region_of_byte_.assign(map.image.size(), -1);
    label_of_byte_.assign(map.image.size(), -1);
    for (size_t r = 0; r < map.regions.size(); ++r) {
        const deep_region& region = map.regions[r];
        // A region that begins below the image is entered from the image's first byte on, and the
        // loop stops at the first address outside the image.
        for (int32_t a = std::max(region.start, map.offset); a <= region.last && in_image(a); ++a) {
            region_of_byte_[static_cast<size_t>(a - map.offset)] = static_cast<int32_t>(r);
        }
    }
    for (size_t i = 0; i < map.labels.size(); ++i) {
        int32_t address = map.labels[i].address;
        if (!in_image(address)) continue;
        int32_t& slot = label_of_byte_[static_cast<size_t>(address - map.offset)];
        // The first label at an address keeps the slot, the same one that lower_bound finds in
        // label_at for addresses outside the image.
        if (slot < 0) slot = static_cast<int32_t>(i);
    }
}

// Gives -1 where no region lies. The hint saves the binary search for a caller that walks upwards
// through the regions; a negative one skips the loop.
int html_context::region_at(int32_t address, int hint) const {
    if (in_image(address)) return region_of_byte_[static_cast<size_t>(address - map.offset)];
    // The hint's region, or the one behind it.
    for (int r = hint; r >= 0 && r < static_cast<int>(map.regions.size()) && r <= hint + 1; ++r) {
        const deep_region& region = map.regions[static_cast<size_t>(r)];
        if (address < region.start) break;
        if (address <= region.last) return r;
    }
    auto after = std::upper_bound(map.regions.begin(), map.regions.end(), address,
                                  [](int32_t a, const deep_region& r) { return a < r.start; });
    if (after == map.regions.begin()) return -1;
    --after;
    return address <= after->last ? static_cast<int>(after - map.regions.begin()) : -1;
}

const deep_label* html_context::label_at(int32_t address) const {
    if (in_image(address)) {
        int32_t i = label_of_byte_[static_cast<size_t>(address - map.offset)];
        return i < 0 ? nullptr : &map.labels[static_cast<size_t>(i)];
    }
    auto found = std::lower_bound(map.labels.begin(), map.labels.end(), address,
                                  [](const deep_label& l, int32_t a) { return l.address < a; });
    return found != map.labels.end() && found->address == address ? &*found : nullptr;
}

// Finds the nearest label at or below the address, and in code only routines count: with a routine
// at 0100 and another kind of label at 0108, the code byte 010A belongs to 0100. Null when no such
// label precedes it.
const deep_label* html_context::owner_of(int32_t address) const {
    int region = region_at(address);
    bool in_code = region >= 0 && map.regions[static_cast<size_t>(region)].kind == deep_kind::CODE;
    const std::vector<int>& labels = in_code ? routine_labels_ : image_labels_;
    auto after = std::upper_bound(labels.begin(), labels.end(), address,
                                  [this](int32_t a, int i) { return a < map.labels[static_cast<size_t>(i)].address; });
    if (after == labels.begin()) return nullptr;
    return &map.labels[static_cast<size_t>(*(after - 1))];
}

// The listing's spelling goes first, so that links show the name the reader finds at the line.
std::string html_context::name_of(const deep_label& label) const {
    const std::string* listed = anchors.listing_name(label.address);
    return listed != nullptr ? *listed : label.name;
}

bool html_context::user_comment_above(int32_t address, const std::string& text) const {
    auto found = std::lower_bound(map.comments.begin(), map.comments.end(), address,
                                  [](const deep_comment& c, int32_t a) { return c.address < a; });
    // Several comments may share an address, so the whole run of them is compared.
    for (; found != map.comments.end() && found->address == address; ++found) {
        if (found->above && found->text == text) return true;
    }
    return false;
}

void write_line_link(const html_context& context, html_out& out, int32_t address, bool as_label,
                     std::string_view text) {
    int line = as_label ? context.anchors.line_of_label(address) : context.anchors.line_of_address(address);
    // Covers the -1 of a failed look-up too: the text is then written without a link, so that no
    // link leads to an id that does not exist.
    if (!context.anchors.has_id(line)) {
        out.text(text);
        return;
    }
    // The id is a letter and hexadecimal digits, so the attribute needs no quotes.
    out.raw("<a href=#");
    context.anchors.write_id(out, line);
    out.raw('>');
    out.text(text);
    out.raw("</a>");
}

// With a label the text is like 0123H NAME and the link prefers the label's line; without one it
// is 0123H and leads to the line that makes the byte.
void write_address_link(const html_context& context, html_out& out, int32_t address) {
    std::string text = html_hex(address) + "H";
    const deep_label* label = context.label_at(address);
    if (label != nullptr) {
        text += ' ';
        text += context.name_of(*label);
    }
    write_line_link(context, out, address, label != nullptr, text);
}
