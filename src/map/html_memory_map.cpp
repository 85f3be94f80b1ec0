// The memory map: the image's address space as a grid of rows of 256
// addresses, one grid per 64 KiB bank, each row cut into cells where a
// region, a doubt or the row ends. A cell is a link to the line of its first
// address; its width is its count of addresses, so that the grid reads as
// the address space does. The script (html_frame.cpp) refines the hover and
// the click to the very address under the pointer, from the cells' data and
// the regions written by write_region_data.

#include <algorithm>

#include "html_parts.h"

namespace {

constexpr int32_t ROW_SIZE = 256;
constexpr int32_t BANK_SIZE = 0x10000;

// The height of a row by the number of rows of the bank: a small image is
// drawn in taller rows, so that its map does not shrink to a strip; a whole
// bank stays within a screen. A row address is written beside the grid every
// so many rows (40 to 64 pixels apart, a power of two), and beside its
// first row.
struct row_height {
    int32_t rows_at_most;  // for banks of up to this many rows
    int pixels;
    int32_t ruler_rows;
};
constexpr row_height ROW_HEIGHTS[] = {
    {32, 12, 4},
    {64, 8, 8},
    {128, 5, 8},
    {BANK_SIZE / ROW_SIZE, 3, 16},
};

const row_height& height_for(int32_t rows) {
    for (const row_height& h : ROW_HEIGHTS) {
        if (rows <= h.rows_at_most) return h;
    }
    return ROW_HEIGHTS[std::size(ROW_HEIGHTS) - 1];
}

// In the order of deep_kind.
constexpr html_kind_style KIND_STYLES[] = {
    {deep_kind::CODE, "code", "code: instructions", "#3b6fb6", "#6b9be0"},
    {deep_kind::BYTES, "bytes", "bytes: data of no finer kind", "#a39e93", "#847e73"},
    {deep_kind::TEXT, "text", "text: characters of a string", "#3e9a4a", "#5cc46a"},
    {deep_kind::WORDS, "words", "words: 16-bit values", "#d9a520", "#c8961a"},
    {deep_kind::POINTERS, "pointers", "pointers: addresses of code", "#d9622b", "#ec8a5a"},
    {deep_kind::FILL, "fill", "fill: one byte value repeated", "#ddd3c0", "#51493b"},
    {deep_kind::UNUSED, "unused", "unused, says the control file", "#c9b8e6", "#7a659f"},
};
constexpr bool kind_styles_in_order() {
    for (size_t i = 0; i < std::size(KIND_STYLES); ++i) {
        if (static_cast<size_t>(KIND_STYLES[i].kind) != i) return false;
    }
    return std::size(KIND_STYLES) == static_cast<size_t>(deep_kind::UNUSED) + 1;
}
static_assert(kind_styles_in_order(), "one style a kind, in the order of deep_kind");

// In the order of deep_evidence.
constexpr const char* EVIDENCE_WORDS[] = {
    "flow from an entry",       // TRACE
    "an entry point",           // ENTRY
    "a restart vector",         // VECTOR
    "a jump table",             // JUMP_TABLE
    "a pointer table",          // POINTER_TABLE
    "data behind a call",       // INLINE_DATA
    "its characters",           // TEXT
    "a repeated byte",          // FILL
    "its score in a gap",       // GAP
    "the control file",         // USER
    "nothing",                  // NONE
};
static_assert(std::size(EVIDENCE_WORDS) == static_cast<size_t>(deep_evidence::NONE) + 1,
              "words for every evidence");

// The address range the map draws: what the regions cover.
struct drawn_range {
    int32_t first;
    int32_t last;
};

// A piece of a row: `count` addresses from `start`, of region `region` (-1:
// no region, outside the image).
struct map_cell {
    int32_t start;
    int32_t count;
    int region;
    bool conflict;
};

// A cell: <a class=k-KIND href=#LINE data-a=FIRST data-r=REGION
// style=flex:COUNT></a>, its width its count of addresses; the classes u
// (not sure) and x (a conflict) join the kind's.
void write_cell(const html_context& context, html_out& out, const map_cell& cell) {
    if (cell.region < 0) {
        out.raw("<i style=flex:");
        out.decimal(cell.count);
        out.raw("></i>");
        return;
    }
    const deep_region& region = context.map.regions[static_cast<size_t>(cell.region)];
    bool doubtful = context.doubts.region_is_doubtful(region);
    bool quoted = doubtful || cell.conflict;
    out.raw(quoted ? "<a class=\"k-" : "<a class=k-");
    out.raw(kind_style(region.kind).token);
    if (doubtful) out.raw(" u");
    if (cell.conflict) out.raw(" x");
    if (quoted) out.raw('"');
    int line = context.anchors.line_of_address(cell.start);
    if (context.anchors.has_id(line)) {
        out.raw(" href=#");
        context.anchors.write_id(out, line);
    }
    out.raw(" data-a=");
    out.hex(cell.start);
    out.raw(" data-r=");
    out.decimal(cell.region);
    out.raw(" style=flex:");
    out.decimal(cell.count);
    out.raw("></a>");
}

// The cells of region `region` from `start` to `last`, cut where a conflict
// begins or ends.
void write_region_cells(const html_context& context, html_out& out, int region, int32_t start, int32_t last) {
    while (start <= last) {
        bool covered = false;
        int32_t run_last = context.doubts.conflict_run(start, last, covered);
        write_cell(context, out, {start, run_last - start + 1, region, covered});
        start = run_last + 1;
    }
}

// `ruler`: the row's address is written beside it.
void write_row(const html_context& context, html_out& out, int32_t row_start, const drawn_range& range,
               bool ruler) {
    int32_t row_last = row_start + ROW_SIZE - 1;
    out.raw(ruler ? "<div class=\"r t\"><b>" : "<div class=r>");
    if (ruler) {
        out.hex(row_start);
        out.raw("</b>");
    }
    int32_t at = row_start;
    while (at <= row_last) {
        int region = at < range.first || at > range.last ? -1 : context.region_at(at);
        if (region < 0) {
            // Up to the next address that some region holds.
            int32_t next = row_last + 1;
            if (at < range.first) next = std::min(next, range.first);
            else if (at <= range.last) {
                auto later = std::upper_bound(context.map.regions.begin(), context.map.regions.end(), at,
                                              [](int32_t a, const deep_region& r) { return a < r.start; });
                if (later != context.map.regions.end()) next = std::min(next, later->start);
            }
            write_cell(context, out, {at, next - at, -1, false});
            at = next;
            continue;
        }
        int32_t last = std::min(row_last, context.map.regions[static_cast<size_t>(region)].last);
        write_region_cells(context, out, region, at, last);
        at = last + 1;
    }
    out.raw("</div>\n");
}

void write_bank(const html_context& context, html_out& out, int32_t bank, const drawn_range& range,
                bool several_banks) {
    int32_t bank_first = bank * BANK_SIZE;
    int32_t first = std::max(range.first, bank_first);
    int32_t last = std::min(range.last, bank_first + BANK_SIZE - 1);
    out.raw("<figure class=\"bank\" id=\"bank");
    out.decimal(bank);
    out.raw("\">");
    if (several_banks) {
        out.raw("<figcaption>Bank ");
        out.decimal(bank);
        out.raw(": ");
        out.hex(bank_first);
        out.raw("H&#8211;");
        out.hex(bank_first + BANK_SIZE - 1);
        out.raw("H</figcaption>");
    }
    int32_t first_row = first - first % ROW_SIZE;
    const row_height& height = height_for((last - first_row) / ROW_SIZE + 1);
    out.raw("<div class=grid style=--h:");
    out.decimal(height.pixels);
    out.raw("px>\n");
    for (int32_t row = first_row; row <= last; row += ROW_SIZE) {
        write_row(context, out, row, range, row == first_row || (row / ROW_SIZE) % height.ruler_rows == 0);
    }
    out.raw("</div></figure>\n");
}

void write_legend(html_out& out) {
    out.raw("<ul class=\"legend\">");
    for (const html_kind_style& style : KIND_STYLES) {
        out.raw("<li data-k=\"");
        out.raw(style.token);
        out.raw("\"><span class=\"sw k-");
        out.raw(style.token);
        out.raw("\"></span>");
        out.raw(style.legend);
        out.raw("</li>");
    }
    out.raw("<li><span class=\"sw u\"></span>hatched: not sure</li>"
            "<li><span class=\"sw x\"></span>outlined: another reading lost</li></ul>\n");
}

}  // namespace

const html_kind_style& kind_style(deep_kind kind) { return KIND_STYLES[static_cast<size_t>(kind)]; }

const char* evidence_words(deep_evidence evidence) { return EVIDENCE_WORDS[static_cast<size_t>(evidence)]; }

void write_kind_styles(html_out& out) {
    auto rules = [&out](const char* html_kind_style::*colour) {
        for (const html_kind_style& style : KIND_STYLES) {
            out.raw(".k-");
            out.raw(style.token);
            out.raw("{background-color:");
            out.raw(style.*colour);
            out.raw("}\n");
        }
    };
    rules(&html_kind_style::light);
    out.raw("@media (prefers-color-scheme:dark){\n");
    rules(&html_kind_style::dark);
    out.raw("}\n");
}

void write_memory_maps(const html_context& context, html_out& out) {
    out.raw("<section id=\"map\"><h2>Memory map</h2>\n");
    const std::vector<deep_region>& regions = context.map.regions;
    if (regions.empty()) {
        out.raw("<p class=\"none\">The image is empty.</p></section>\n");
        return;
    }
    write_legend(out);
    out.raw("<p class=\"hint\">256 addresses a row. Point at a cell for what it is; click it for its line.</p>\n");
    drawn_range range{regions.front().start, regions.back().last};
    int32_t first_bank = range.first / BANK_SIZE;
    int32_t last_bank = range.last / BANK_SIZE;
    for (int32_t bank = first_bank; bank <= last_bank; ++bank) {
        write_bank(context, out, bank, range, first_bank != last_bank);
    }
    out.raw("<div id=\"tip\" role=\"tooltip\" hidden></div></section>\n");
}

void write_region_data(const html_context& context, html_out& out) {
    out.raw("<script type=\"application/json\" id=\"regions\">{\"kinds\":[");
    for (size_t i = 0; i < std::size(KIND_STYLES); ++i) {
        if (i != 0) out.raw(',');
        out.json_string(KIND_STYLES[i].token);
    }
    out.raw("],\"evidence\":[");
    for (size_t i = 0; i < std::size(EVIDENCE_WORDS); ++i) {
        if (i != 0) out.raw(',');
        out.json_string(EVIDENCE_WORDS[i]);
    }
    // [start, last, kind, evidence, evidence at (-1: none), confidence in
    // hundredths, title]
    out.raw("],\"regions\":[");
    bool first = true;
    for (const deep_region& region : context.map.regions) {
        out.raw(first ? "\n[" : ",\n[");
        first = false;
        out.decimal(region.start);
        out.raw(',');
        out.decimal(region.last);
        out.raw(',');
        out.decimal(static_cast<int>(region.kind));
        out.raw(',');
        out.decimal(static_cast<int>(region.evidence));
        out.raw(',');
        out.decimal(region.evidence_at);
        out.raw(',');
        out.decimal(static_cast<int64_t>(region.confidence * 100.0 + 0.5));
        out.raw(',');
        out.json_string(region.title);
        out.raw(']');
    }
    out.raw("]}</script>\n");
}
