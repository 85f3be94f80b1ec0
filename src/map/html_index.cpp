// The index of the page: the routines, the tables, the texts (with their
// characters) and the entry points, one row each, in address order. The
// script sorts it by address or by name and filters it by the search box;
// without the script it is a plain table of links.

#include <algorithm>

#include "html_parts.h"

namespace {

// Of a text, the index shows this many characters at most.
constexpr size_t TEXT_SHOWN = 120;

struct index_row {
    int32_t address;
    const char* kind;          // "routine", "table", "text", "entry"
    std::string name;          // the label there; may be empty
    std::string detail;        // the title, or the text's characters
};

// The characters of a text region as a reader sees them: printable ASCII as
// it is, a character with bit 7 set (the last of a string that ends so) as
// its low seven bits, anything else as \xNN.
std::string text_of(const deep_map& map, const deep_region& region) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    for (int32_t a = region.start; a <= region.last && text.size() < TEXT_SHOWN; ++a) {
        size_t at = static_cast<size_t>(a - map.offset);
        if (a < map.offset || at >= map.image.size()) break;
        uint8_t byte = map.image[at];
        uint8_t low = static_cast<uint8_t>(byte & 0x7F);
        if (low >= 0x20 && low < 0x7F) {
            text.push_back(static_cast<char>(low));
        } else {
            text += "\\x";
            text.push_back(DIGITS[byte >> 4]);
            text.push_back(DIGITS[byte & 15]);
        }
    }
    if (region.last - region.start + 1 > static_cast<int32_t>(text.size())) text += "\xE2\x80\xA6";
    return text;
}

std::string title_at(const html_context& context, int32_t address) {
    int region = context.region_at(address);
    if (region < 0) return std::string();
    const deep_region& r = context.map.regions[static_cast<size_t>(region)];
    return r.start == address ? r.title : std::string();
}

std::vector<index_row> collect_rows(const html_context& context) {
    std::vector<index_row> rows;
    for (const deep_label& label : context.map.labels) {
        if (!label.in_image) continue;
        if (label.label_class == deep_label_class::ROUTINE) {
            rows.push_back({label.address, "routine", context.name_of(label), title_at(context, label.address)});
        } else if (label.label_class == deep_label_class::TABLE) {
            rows.push_back({label.address, "table", context.name_of(label), title_at(context, label.address)});
        }
    }
    for (const deep_region& region : context.map.regions) {
        if (region.kind != deep_kind::TEXT) continue;
        const deep_label* label = context.label_at(region.start);
        rows.push_back({region.start, "text", label != nullptr ? context.name_of(*label) : std::string(),
                        text_of(context.map, region)});
    }
    for (int32_t entry : context.map.entries) {
        const deep_label* label = context.label_at(entry);
        rows.push_back({entry, "entry", label != nullptr ? context.name_of(*label) : std::string(),
                        title_at(context, entry)});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const index_row& a, const index_row& b) { return a.address < b.address; });
    return rows;
}

void write_row(const html_context& context, html_out& out, const index_row& row) {
    out.raw("<tr data-a=\"");
    out.decimal(row.address);
    out.raw("\" data-k=\"");
    out.raw(row.kind);
    out.raw("\"><td>");
    write_line_link(context, out, row.address, true, html_hex(row.address) + "H");
    out.raw("</td><td class=\"nm\">");
    if (!row.name.empty()) write_line_link(context, out, row.address, true, row.name);
    out.raw("</td><td>");
    out.raw(row.kind);
    out.raw("</td><td class=\"dt\">");
    out.text(row.detail);
    out.raw("</td></tr>\n");
}

}  // namespace

void write_index(const html_context& context, html_out& out) {
    out.raw("<section id=\"index\"><h2>Index</h2>\n"
            "<p><label for=\"search\">Search</label> <input type=\"search\" id=\"search\" "
            "placeholder=\"part of a name or a text (press /)\" autocomplete=\"off\"> "
            "<output id=\"found\" for=\"search\"></output></p>\n"
            "<div class=box><table class=\"index\"><thead><tr>"
            "<th><button type=\"button\" data-sort=\"a\">Address</button></th>"
            "<th><button type=\"button\" data-sort=\"n\">Name</button></th>"
            "<th>Kind</th><th>Title or text</th></tr></thead><tbody>\n");
    for (const index_row& row : collect_rows(context)) write_row(context, out, row);
    out.raw("</tbody></table></div></section>\n");
}
