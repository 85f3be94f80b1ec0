// The link targets of the page: which line each address and each label
// resolves to, and the ids of those lines (html_parts.h).

#include <algorithm>

#include "html_parts.h"

// Decides which lines of the listing a link can lead to, and finds them by address. The
// constructor builds two tables in address order, one of label lines and one of byte spans, and
// gives each line kept in them the letter, L or A, that begins its id. The look-ups are binary
// searches that rest on this order. A caller tests a look-up's result with has_id before it calls
// write_id.
html_anchors::html_anchors(const asm_listing& listing)
    : listing_(listing), line_role_(listing.lines.size(), 0) {
    for (size_t i = 0; i < listing.lines.size(); ++i) {
        const asm_line& line = listing.lines[i];
        if (line.address == DEEP_NO_ADDRESS) continue;
        int index = static_cast<int>(i);
        if (!line.label.empty() && (label_lines_.empty() || label_lines_.back().first != line.address)) {
            label_lines_.push_back({line.address, index});
        }
        // The span's last address is inclusive: three bytes at 0100 give 0100 to 0102.
        if (line_size(line) > 0) byte_lines_.push_back({line.address, line.address + line_size(line) - 1, index});
    }
    // The EQU lines come first in a listing; whatever the order, the look-ups
    // need address order.
    auto by_address = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(label_lines_.begin(), label_lines_.end(), by_address)) {
        std::stable_sort(label_lines_.begin(), label_lines_.end(), by_address);
    }
    // std::unique compares neighbours only, so it must follow the sort; as that sort is stable,
    // the first label line in the listing stays for each address.
    label_lines_.erase(std::unique(label_lines_.begin(), label_lines_.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       label_lines_.end());
    auto by_start = [](const span& a, const span& b) { return a.start < b.start; };
    if (!std::is_sorted(byte_lines_.begin(), byte_lines_.end(), by_start)) {
        std::stable_sort(byte_lines_.begin(), byte_lines_.end(), by_start);
    }
    // Of two lines that would make the same byte the first one keeps it.
    std::vector<span> disjoint;
    disjoint.reserve(byte_lines_.size());
    for (const span& s : byte_lines_) {
        // Kept spans never overlap, so a look-up has to test just one of them.
        if (disjoint.empty() || s.start > disjoint.back().last) disjoint.push_back(s);
    }
    byte_lines_.swap(disjoint);
    for (const span& s : byte_lines_) line_role_[static_cast<size_t>(s.line)] = 'A';
    // Set after the A roles: a line in both tables gets the L and so has one id.
    for (const auto& l : label_lines_) line_role_[static_cast<size_t>(l.second)] = 'L';
}

// Takes the last span that starts at or below the address, then checks its end: with 0100 to 0102
// and 0105 to 0106, 0102 finds the first and 0103 gives -1.
int html_anchors::line_of_address(int32_t address) const {
    auto after = std::upper_bound(byte_lines_.begin(), byte_lines_.end(), address,
                                  [](int32_t a, const span& s) { return a < s.start; });
    if (after == byte_lines_.begin()) return -1;
    const span& s = *(after - 1);
    return address <= s.last ? s.line : -1;
}

// Falls back to the line that makes the byte, as a label may have no line of its own.
int html_anchors::line_of_label(int32_t address) const {
    auto found = std::lower_bound(label_lines_.begin(), label_lines_.end(), address,
                                  [](const auto& l, int32_t a) { return l.first < a; });
    if (found != label_lines_.end() && found->first == address) return found->second;
    return line_of_address(address);
}

bool html_anchors::has_id(int line) const {
    return line >= 0 && static_cast<size_t>(line) < line_role_.size() && line_role_[static_cast<size_t>(line)] != 0;
}

// Does no check itself: the line must have passed has_id.
void html_anchors::write_id(html_out& out, int line) const {
    out.raw(static_cast<char>(line_role_[static_cast<size_t>(line)]));
    out.hex(listing_.lines[static_cast<size_t>(line)].address);
}

const std::string* html_anchors::listing_name(int32_t address) const {
    auto found = std::lower_bound(label_lines_.begin(), label_lines_.end(), address,
                                  [](const auto& l, int32_t a) { return l.first < a; });
    if (found == label_lines_.end() || found->first != address) return nullptr;
    return &listing_.lines[static_cast<size_t>(found->second)].label;
}
