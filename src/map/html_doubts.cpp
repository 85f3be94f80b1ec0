// What the analysis was not sure of: the regions below the chosen confidence
// and the readings that lost against the region over their bytes. The map
// and the listing mark them (through html_doubts); this part lists them in
// address order, so that the user knows where to look first and what to put
// in the control file.

#include <algorithm>
#include <cstdio>

#include "html_parts.h"

html_doubts::html_doubts(const deep_map& map, double doubt_below) : doubt_below_(doubt_below) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    spans.reserve(map.conflicts.size());
    for (const deep_conflict& c : map.conflicts) spans.push_back({c.start, c.last});
    std::sort(spans.begin(), spans.end());
    for (const auto& s : spans) {
        if (!conflict_spans_.empty() && s.first <= conflict_spans_.back().second + 1) {
            conflict_spans_.back().second = std::max(conflict_spans_.back().second, s.second);
        } else {
            conflict_spans_.push_back(s);
        }
    }
}

bool html_doubts::conflict_in(int32_t start, int32_t last) const {
    // Either the first run is covered, or it ends before `last` at the start
    // of a covered one.
    bool covered = false;
    return conflict_run(start, last, covered) < last || covered;
}

int32_t html_doubts::conflict_run(int32_t start, int32_t last, bool& covered) const {
    auto found = std::lower_bound(conflict_spans_.begin(), conflict_spans_.end(), start,
                                  [](const auto& s, int32_t a) { return s.second < a; });
    if (found == conflict_spans_.end() || found->first > last) {
        covered = false;
        return last;
    }
    if (found->first > start) {
        covered = false;
        return found->first - 1;
    }
    covered = true;
    return std::min(found->second, last);
}

namespace {

std::string confidence_text(double confidence) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", confidence);
    return text;
}

// "0100H–01FFH", the start linked to its line.
void write_span(const html_context& context, html_out& out, int32_t start, int32_t last) {
    out.raw("<td>");
    write_line_link(context, out, start, false, html_hex(start) + "H");
    if (last != start) {
        out.raw("&#8211;");
        out.hex(last);
        out.raw('H');
    }
    out.raw("</td>");
}

// What put a reading there: "jump table at 0123H, confidence 0.40".
void write_reading(const html_context& context, html_out& out, deep_kind kind, deep_evidence evidence,
                   int32_t evidence_at, double confidence) {
    out.raw("<td><span class=\"sw k-");
    out.raw(kind_style(kind).token);
    out.raw("\"></span>");
    out.raw(kind_style(kind).token);
    out.raw(", by ");
    out.raw(evidence_words(evidence));
    if (evidence_at != DEEP_NO_ADDRESS) {
        out.raw(" at ");
        write_address_link(context, out, evidence_at);
    }
    out.raw(", confidence ");
    out.raw(confidence_text(confidence));
    out.raw("</td>");
}

void write_region_doubt(const html_context& context, html_out& out, const deep_region& region) {
    out.raw("<tr class=\"u\">");
    write_span(context, out, region.start, region.last);
    write_reading(context, out, region.kind, region.evidence, region.evidence_at, region.confidence);
    out.raw("<td>below ");
    out.raw(confidence_text(context.options.doubt_below));
    if (!region.title.empty()) {
        out.raw("; ");
        out.text(region.title);
    }
    out.raw("</td></tr>\n");
}

void write_conflict(const html_context& context, html_out& out, const deep_conflict& conflict) {
    out.raw("<tr class=\"x\">");
    write_span(context, out, conflict.start, conflict.last);
    write_reading(context, out, conflict.kind, conflict.evidence, conflict.evidence_at, conflict.confidence);
    out.raw("<td>lost");
    int region = context.region_at(conflict.start);
    if (region >= 0) {
        out.raw(" against ");
        out.raw(kind_style(context.map.regions[static_cast<size_t>(region)].kind).token);
    }
    if (conflict.control_line > 0) {
        out.raw(": the control file says otherwise at its line ");
        out.decimal(conflict.control_line);
    }
    out.raw("</td></tr>\n");
}

}  // namespace

void write_doubt_list(const html_context& context, html_out& out) {
    out.raw("<section id=\"doubts\"><h2>Not sure</h2>\n<p>Regions below confidence ");
    out.raw(confidence_text(context.options.doubt_below));
    out.raw(" (hatched in the map) and readings that lost against the region over their bytes (outlined):"
            " where to look first, and what to settle in a control file.</p>\n");
    const std::vector<deep_region>& regions = context.map.regions;
    const std::vector<deep_conflict>& conflicts = context.map.conflicts;
    size_t r = 0;
    size_t c = 0;
    bool any = false;
    // Both lists are in address order: merged, a region before a conflict
    // that starts at the same address.
    for (;;) {
        while (r < regions.size() && !context.doubts.region_is_doubtful(regions[r])) ++r;
        if (r == regions.size() && c == conflicts.size()) break;
        if (!any) {
            out.raw("<div class=box><table class=\"doubts\"><thead><tr><th>Where</th><th>Reading</th><th>Why</th></tr></thead>"
                    "<tbody>\n");
            any = true;
        }
        if (c == conflicts.size() || (r < regions.size() && regions[r].start <= conflicts[c].start)) {
            write_region_doubt(context, out, regions[r++]);
        } else {
            write_conflict(context, out, conflicts[c++]);
        }
    }
    if (any) out.raw("</tbody></table></div>\n");
    else out.raw("<p class=\"none\">The analysis was sure of every region, and no reading lost.</p>\n");
    out.raw("</section>\n");
}
