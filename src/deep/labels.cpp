// Labels: one for every address that a reference or an entry names, with a
// class from how it is used and a default name by class; the control
// file's names stand over the defaults.
//
// Default names: R (routine), L (code), M (data), T (text), W (table),
// then the address in four hexadecimal digits, five above FFFFH.

#include <algorithm>
#include <cstdio>

#include "deep_work.h"

namespace {

constexpr char CLASS_LETTERS[] = {'R', 'L', 'M', 'T', 'W'};

// Which class wins when one address is used in several ways: a routine
// over code over a table over text over data.
int rank(deep_label_class c) {
    switch (c) {
    case deep_label_class::ROUTINE:
        return 4;
    case deep_label_class::CODE:
        return 3;
    case deep_label_class::TABLE:
        return 2;
    case deep_label_class::TEXT:
        return 1;
    case deep_label_class::DATA:
        return 0;
    }
    return 0;
}

deep_label_class class_of(const deep_work& work, const deep_xref& x) {
    switch (x.kind) {
    case deep_xref_kind::CALL:
    case deep_xref_kind::RESTART:
        return deep_label_class::ROUTINE;
    case deep_xref_kind::JUMP:
    case deep_xref_kind::BRANCH:
    case deep_xref_kind::TABLE:
        return deep_label_class::CODE;
    default:
        break;
    }
    if (!work.contains(x.to)) return deep_label_class::DATA;
    const deep_claim* c = work.claim_at(x.to);
    if (c == nullptr) return deep_label_class::DATA;
    if (c->kind == deep_kind::CODE && work.starts_insn(x.to)) return deep_label_class::CODE;
    if (c->kind == deep_kind::TEXT) return deep_label_class::TEXT;
    if (c->kind == deep_kind::POINTERS || c->kind == deep_kind::WORDS) return deep_label_class::TABLE;
    return deep_label_class::DATA;
}

std::string default_name(deep_label_class c, int32_t address) {
    char name[8];
    std::snprintf(name, sizeof name, address > 0xFFFF ? "%c%05X" : "%c%04X", CLASS_LETTERS[static_cast<size_t>(c)],
                  static_cast<unsigned>(address));
    return name;
}

}  // namespace

void make_labels(const deep_work& work, const deep_controls& controls, deep_map& map) {
    std::vector<deep_label> all;
    for (const deep_xref& x : map.xrefs) {
        deep_label l;
        l.address = x.to;
        l.label_class = class_of(work, x);
        all.push_back(l);
    }
    for (int32_t e : map.entries) {
        deep_label l;
        l.address = e;
        l.label_class = deep_label_class::ROUTINE;
        all.push_back(l);
    }
    std::stable_sort(all.begin(), all.end(), [](const deep_label& x, const deep_label& y) {
        if (x.address != y.address) return x.address < y.address;
        return rank(x.label_class) > rank(y.label_class);
    });
    map.labels.clear();
    for (const deep_label& l : all) {
        if (!map.labels.empty() && map.labels.back().address == l.address) continue;
        deep_label kept = l;
        kept.in_image = work.contains(l.address);
        kept.name = default_name(l.label_class, l.address);
        map.labels.push_back(kept);
    }
    for (const user_name& n : controls.names) {
        auto at = std::lower_bound(map.labels.begin(), map.labels.end(), n.address,
                                   [](const deep_label& l, int32_t a) { return l.address < a; });
        if (at == map.labels.end() || at->address != n.address) {
            deep_label l;
            l.address = n.address;
            l.label_class = work.contains(n.address) && work.is_code(n.address) ? deep_label_class::CODE
                                                                                 : deep_label_class::DATA;
            l.in_image = work.contains(n.address);
            at = map.labels.insert(at, l);
        }
        at->name = n.name;
        at->from_user = true;
    }
}
