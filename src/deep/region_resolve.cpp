// Region resolution: the claims of the bytes, as regions that cover the
// image without gap or overlap. Bytes that one claim holds in a row are one
// region; bytes that no reading holds are bytes with no evidence.

#include <algorithm>

#include "deep_work.h"

namespace {

deep_region region_of(const deep_work& work, int32_t claim, int32_t start) {
    deep_region r;
    r.start = start;
    r.last = start;
    if (claim < 0) return r;
    const deep_claim& c = work.claims[static_cast<size_t>(claim)];
    r.kind = c.kind;
    r.evidence = c.evidence;
    r.evidence_at = c.evidence_at;
    r.confidence = c.confidence;
    r.undocumented = c.undocumented;
    return r;
}

// The instructions that stand, in the order of their addresses. No two
// start at one address, so each is put in its address's slot and the
// slots are read in order: linear in the image rather than a sort.
void insns_by_address(const deep_work& work, std::vector<decoded_insn>& out) {
    std::vector<int32_t> slot(work.bytes.size(), -1);
    size_t kept = 0;
    for (size_t i = 0; i < work.insns.size(); ++i) {
        if (work.insn_removed[i]) continue;
        slot[work.index(work.insns[i].address)] = static_cast<int32_t>(i);
        ++kept;
    }
    out.reserve(kept);
    for (int32_t i : slot) {
        if (i >= 0) out.push_back(work.insns[static_cast<size_t>(i)]);
    }
    if (out.size() == kept) return;
    // Two kept instructions at one address would break the slots' premise:
    // then every instruction is taken and sorted, as before.
    out.clear();
    for (size_t i = 0; i < work.insns.size(); ++i) {
        if (!work.insn_removed[i]) out.push_back(work.insns[i]);
    }
    std::sort(out.begin(), out.end(), [](const decoded_insn& x, const decoded_insn& y) { return x.address < y.address; });
}

}  // namespace

void resolve_regions(const deep_work& work, deep_map& map) {
    map.regions.clear();
    for (int32_t a = work.offset; a <= work.last;) {
        int32_t claim = work.claim_index(a);
        deep_region r = region_of(work, claim, a);
        int32_t b = a + 1;
        while (b <= work.last && work.claim_index(b) == claim) ++b;
        r.last = b - 1;
        map.regions.push_back(r);
        a = b;
    }
    map.insns.clear();
    insns_by_address(work, map.insns);
    map.conflicts = work.conflicts;
    std::stable_sort(map.conflicts.begin(), map.conflicts.end(),
                     [](const deep_conflict& x, const deep_conflict& y) { return x.start < y.start; });
    map.entries = work.entries;
    std::sort(map.entries.begin(), map.entries.end());
    map.entries.erase(std::unique(map.entries.begin(), map.entries.end()), map.entries.end());
}
