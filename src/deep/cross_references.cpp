// The cross-references of the map: every reference found, once, by target
// and then by source.

#include <algorithm>

#include "deep_work.h"

void sort_cross_references(deep_work& work, deep_map& map) {
    // A reference stands when its source is still read as what made it: an
    // instruction, or a table's entry (a gap reading taken back leaves
    // references whose source is neither).
    map.xrefs.clear();
    for (const deep_xref& x : work.xrefs) {
        bool from_insn = work.contains(x.from) && work.starts_insn(x.from);
        bool from_data = work.contains(x.from) && work.claimed(x.from) && !work.is_code(x.from);
        if (from_insn || from_data) map.xrefs.push_back(x);
    }
    auto before = [](const deep_xref& x, const deep_xref& y) {
        if (x.to != y.to) return x.to < y.to;
        if (x.from != y.from) return x.from < y.from;
        return x.kind < y.kind;
    };
    auto same = [](const deep_xref& x, const deep_xref& y) {
        return x.to == y.to && x.from == y.from && x.kind == y.kind;
    };
    std::sort(map.xrefs.begin(), map.xrefs.end(), before);
    map.xrefs.erase(std::unique(map.xrefs.begin(), map.xrefs.end(), same), map.xrefs.end());
}
