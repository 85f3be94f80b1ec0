// The listing of the page: the lines of make_asm_lines(), one element a
// line, every address operand linked to the line of its label, and above
// every routine and table (and every region the control file titles) a
// block head with its title and the places that call, jump to or read it,
// each linked.

#include <algorithm>

#include "html_parts.h"

namespace {

// The listing is cut into chunks that the browser lays out and draws only
// when they come into view (content-visibility), so that a page of tens of
// thousands of lines opens as fast as one of a few hundred. A chunk ends at
// the head of a block once it has CHUNK_LINES lines, or anywhere at
// CHUNK_LINES_AT_MOST.
constexpr int CHUNK_LINES = 200;
constexpr int CHUNK_LINES_AT_MOST = 400;

// The words in front of the places of one kind of cross-reference, in the
// order of deep_xref_kind.
constexpr const char* XREF_WORDS[] = {
    "called from",           // CALL
    "jumped to from",        // JUMP
    "branched to from",      // BRANCH
    "restarted from",        // RESTART
    "read at",               // READ
    "written at",            // WRITE
    "address loaded at",     // ADDRESS_LOAD
    "in the table at",       // TABLE
};
static_assert(std::size(XREF_WORDS) == static_cast<size_t>(deep_xref_kind::TABLE) + 1,
              "words for every kind of cross-reference");

// The line's text, with the spans that name labels as links.
void write_linked_text(const html_context& context, html_out& out, const asm_line& line) {
    auto by_column = [](const asm_reference& a, const asm_reference& b) { return a.column < b.column; };
    // The listing gives them in order; a copy is sorted only when it does not.
    std::vector<asm_reference> sorted;
    const std::vector<asm_reference>* in_order = &line.references;
    if (!std::is_sorted(line.references.begin(), line.references.end(), by_column)) {
        sorted = line.references;
        std::sort(sorted.begin(), sorted.end(), by_column);
        in_order = &sorted;
    }
    const std::vector<asm_reference>& references = *in_order;
    std::string_view text = line.text;
    size_t at = 0;
    for (const asm_reference& reference : references) {
        size_t column = reference.column;
        size_t end = column + reference.length;
        // A reference that overlaps the one before or runs past the text is
        // written as the text it covers.
        if (column < at || end > text.size() || reference.length == 0) continue;
        out.text(text.substr(at, column - at));
        write_line_link(context, out, reference.target, true, text.substr(column, reference.length));
        at = end;
    }
    out.text(text.substr(at));
}

// The places that refer to `address`, grouped by kind, each linked to its
// line and named by the routine or the data it lies in.
void write_references_to(const html_context& context, html_out& out, int32_t address) {
    const std::vector<deep_xref>& xrefs = context.map.xrefs;
    auto range = std::equal_range(xrefs.begin(), xrefs.end(), deep_xref{0, address, deep_xref_kind::CALL},
                                  [](const deep_xref& a, const deep_xref& b) { return a.to < b.to; });
    for (size_t kind = 0; kind < std::size(XREF_WORDS); ++kind) {
        bool first = true;
        for (auto x = range.first; x != range.second; ++x) {
            if (static_cast<size_t>(x->kind) != kind) continue;
            if (first) {
                out.raw("<p class=xr><span>");
                out.raw(XREF_WORDS[kind]);
                out.raw("</span> ");
                first = false;
            } else {
                out.raw(", ");
            }
            std::string text = html_hex(x->from) + "H";
            const deep_label* around = context.owner_of(x->from);
            if (around != nullptr) {
                text += " in ";
                text += context.name_of(*around);
            }
            write_line_link(context, out, x->from, false, text);
        }
        if (!first) out.raw("</p>");
    }
}

// What stands at the head of a block: a routine's or a table's label, a
// title from the control file. Nothing (both null) for most lines.
struct block_head {
    const deep_label* label = nullptr;
    const deep_region* titled = nullptr;
};

block_head head_at(const html_context& context, int32_t address) {
    block_head head;
    const deep_label* label = context.label_at(address);
    if (label != nullptr && label->in_image &&
        (label->label_class == deep_label_class::ROUTINE || label->label_class == deep_label_class::TABLE)) {
        head.label = label;
    }
    int region = context.region_at(address);
    if (region >= 0) {
        const deep_region& r = context.map.regions[static_cast<size_t>(region)];
        if (r.start == address && !r.title.empty()) head.titled = &r;
    }
    return head;
}

void write_block_head(const html_context& context, html_out& out, int32_t address, const block_head& head) {
    out.raw("<div class=bh><h3>");
    if (head.label != nullptr) {
        write_line_link(context, out, address, true, context.name_of(*head.label));
        out.raw(head.label->label_class == deep_label_class::ROUTINE ? " <small>routine</small>"
                                                                     : " <small>table</small>");
    } else {
        // A region the control file titles: named by its label, if it has one.
        const deep_label* label = context.label_at(address);
        write_line_link(context, out, address, label != nullptr,
                        label != nullptr ? context.name_of(*label) : html_hex(address) + "H");
    }
    out.raw("</h3>");
    if (head.titled != nullptr) {
        out.raw("<p class=tt>");
        out.text(head.titled->title);
        out.raw("</p>");
    }
    write_references_to(context, out, address);
    out.raw("</div>\n");
}

// Whether a line can stand under a block head: one of the image's lines
// (not an EQU, an ORG or the END).
bool heads_a_block(const asm_line& line) {
    return line.address != DEEP_NO_ADDRESS &&
           (line.kind == asm_line_kind::COMMENT || line.kind == asm_line_kind::LABEL ||
            line.kind == asm_line_kind::INSTRUCTION || line.kind == asm_line_kind::DATA);
}

// A line: <p id=ID class="u x"><b>LABEL:</b>\tTEXT\t<i>; COMMENT</i></p>,
// the columns at the tab stops as in the text of a listing; a comment line
// is <p class=cm>; WORDS</p>.
// `region` is the region of the line before, which the next line's lookup
// starts from.
void write_line(const html_context& context, html_out& out, int index, int& region) {
    const asm_line& line = context.listing.lines[static_cast<size_t>(index)];
    out.raw("<p");
    if (context.anchors.has_id(index)) {
        out.raw(" id=");
        context.anchors.write_id(out, index);
    }
    bool doubtful = false;
    bool conflict = false;
    if (line_size(line) > 0 && line.address != DEEP_NO_ADDRESS) {
        region = context.region_at(line.address, region);
        doubtful = region >= 0 && context.doubts.region_is_doubtful(context.map.regions[static_cast<size_t>(region)]);
        conflict = context.doubts.conflict_in(line.address, line.address + line_size(line) - 1);
    }
    if (line.kind == asm_line_kind::COMMENT) out.raw(" class=cm");
    else if (doubtful && conflict) out.raw(" class=\"u x\"");
    else if (doubtful) out.raw(" class=u");
    else if (conflict) out.raw(" class=x");
    out.raw('>');
    if (line.kind == asm_line_kind::COMMENT) {
        out.raw("; ");
        write_linked_text(context, out, line);
    } else if (line.kind != asm_line_kind::BLANK) {
        if (!line.label.empty()) {
            out.raw("<b>");
            out.text(line.label);
            out.raw(":</b>");
        }
        if (!line.text.empty()) {
            out.raw('\t');
            write_linked_text(context, out, line);
        }
        if (!line.comment.empty()) {
            out.raw("\t<i>; ");
            out.text(line.comment);
            out.raw("</i>");
        }
    }
    out.raw("</p>\n");
}

// Where the listing's lines stand as they are written: the heads of the
// blocks and the chunks of lines.
struct listing_walk {
    int32_t headed = DEEP_NO_ADDRESS;  // the last address a head was looked for at
    bool under_head = false;           // a head stands at `headed`, and no line of its bytes yet
    int region = -1;                   // the region of the last line that makes bytes
    int in_chunk = 0;                  // lines in the chunk so far
};

// Ends the chunk in hand and begins the next.
void next_chunk(html_out& out, listing_walk& walk) {
    out.raw("</div>\n<div class=k>\n");
    walk.in_chunk = 0;
}

// The head of the block that `line` begins, if it has one; a head may begin
// a new chunk.
void head_of_block(const html_context& context, html_out& out, const asm_line& line, listing_walk& walk) {
    walk.headed = line.address;
    block_head head = head_at(context, line.address);
    walk.under_head = head.label != nullptr || head.titled != nullptr;
    if (!walk.under_head) return;
    if (walk.in_chunk >= CHUNK_LINES) next_chunk(out, walk);
    write_block_head(context, out, line.address, head);
}

// The listing's own comments above a block, its title and who refers to
// it, are what the head shows, linked; the user's comments stay.
bool shown_by_head(const html_context& context, const asm_line& line, const listing_walk& walk) {
    return walk.under_head && line.kind == asm_line_kind::COMMENT && line.address == walk.headed &&
           !context.user_comment_above(line.address, line.text);
}

}  // namespace

void write_listing(const html_context& context, html_out& out) {
    out.raw("<section id=listing><h2>Listing</h2>\n<div class=lst>\n<div class=k>\n");
    listing_walk walk;
    const std::vector<asm_line>& lines = context.listing.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const asm_line& line = lines[i];
        if (heads_a_block(line) && line.address != walk.headed) head_of_block(context, out, line, walk);
        if (shown_by_head(context, line, walk)) continue;
        if (line_size(line) > 0 || line.kind == asm_line_kind::LABEL) walk.under_head = false;
        if (!walk.under_head && walk.in_chunk >= CHUNK_LINES_AT_MOST) next_chunk(out, walk);
        write_line(context, out, static_cast<int>(i), walk.region);
        ++walk.in_chunk;
    }
    out.raw("</div></div></section>\n");
}
