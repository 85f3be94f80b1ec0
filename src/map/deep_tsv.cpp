// The deep map as TSV (one region a line) and as sym lines (one a label).

#include "deep_formats.h"
#include "deep_text.h"

namespace {

void address(deep_text& t, int32_t a) { t.hex(static_cast<uint32_t>(a), 4, true); }

}  // namespace

// start, last, kind, evidence, evidence_at (- for none), confidence.
bool write_deep_tsv(const deep_map& map, FILE* out) {
    deep_text t(out);
    for (const deep_region& r : map.regions) {
        address(t, r.start);
        t.put('\t');
        address(t, r.last);
        t.put('\t').put(deep_kind_name(r.kind)).put('\t').put(deep_evidence_name(r.evidence)).put('\t');
        if (r.evidence_at == DEEP_NO_ADDRESS) t.put('-');
        else address(t, r.evidence_at);
        t.put('\t').fraction(r.confidence).put('\n');
        t.line_done();
    }
    return t.finish();
}

// NAME:<TAB>EQU<TAB>0NNNNH, as tamarind-map's sym format; the class
// follows as a comment.
bool write_deep_sym(const deep_map& map, FILE* out) {
    deep_text t(out);
    for (const deep_label& l : map.labels) {
        t.put(l.name).put(":\tEQU\t0");
        t.hex(static_cast<uint32_t>(l.address), 4, true);
        t.put("H\t; ").put(deep_label_class_name(l.label_class)).put('\n');
        t.line_done();
    }
    return t.finish();
}
