// The names of the deep map's kinds, as the formats write them.

#include "deep_map.h"

namespace {

// Each table is indexed by the numeric value of its enum, so its names must stand in the order of
// the enumerators in deep_map.h.
constexpr const char* KIND_NAMES[] = {"code", "bytes", "text", "words", "pointers", "fill", "unused"};
constexpr const char* EVIDENCE_NAMES[] = {"trace",         "entry",       "vector", "jump_table",
                                          "pointer_table", "inline_data", "text",   "fill",
                                          "gap",           "user",        "none"};
constexpr const char* XREF_NAMES[] = {"call", "jump", "branch", "restart", "read", "write", "address_load", "table"};
constexpr const char* LABEL_CLASS_NAMES[] = {"routine", "code", "data", "text", "table"};

// The last enumerator's value plus one must equal the count of names: UNUSED is 6, so seven names
// are needed. Only the count is checked, so swapped names still compile, and an enumerator added
// behind the last one must replace it here.
static_assert(sizeof KIND_NAMES / sizeof KIND_NAMES[0] == static_cast<size_t>(deep_kind::UNUSED) + 1);
static_assert(sizeof EVIDENCE_NAMES / sizeof EVIDENCE_NAMES[0] == static_cast<size_t>(deep_evidence::NONE) + 1);
static_assert(sizeof XREF_NAMES / sizeof XREF_NAMES[0] == static_cast<size_t>(deep_xref_kind::TABLE) + 1);
static_assert(sizeof LABEL_CLASS_NAMES / sizeof LABEL_CLASS_NAMES[0] ==
              static_cast<size_t>(deep_label_class::TABLE) + 1);

}  // namespace

// No range check: the value must be a declared enumerator. The returned string is static, so
// callers never free it.
const char* deep_kind_name(deep_kind kind) { return KIND_NAMES[static_cast<size_t>(kind)]; }
const char* deep_evidence_name(deep_evidence evidence) { return EVIDENCE_NAMES[static_cast<size_t>(evidence)]; }
const char* deep_xref_kind_name(deep_xref_kind kind) { return XREF_NAMES[static_cast<size_t>(kind)]; }
const char* deep_label_class_name(deep_label_class label_class) {
    return LABEL_CLASS_NAMES[static_cast<size_t>(label_class)];
}
