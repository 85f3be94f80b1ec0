// The cross-references of the map: every reference found, once, by target
// and then by source.

#include <algorithm>

#include "deep_work.h"

void sort_cross_references(deep_work& work, deep_map& map) {
    map.xrefs = work.xrefs;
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
