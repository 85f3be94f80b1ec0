// The JSON form of the deep map (format_version 2; the schema is in
// man/tamarind-map.1). One object a line in each array.

#include "deep_formats.h"
#include "deep_text.h"

namespace {

// An address that is not set is written as JSON null, so that a reader does not take the marker
// value for a real address.
void address_or_null(deep_text& t, int32_t address) {
    if (address == DEEP_NO_ADDRESS) t.put("null");
    else t.decimal(address);
}

// Opens an array member; `first` writes the first item's line break.
void open_array(deep_text& t, const char* name) {
    // The leading comma ends the member before it, so an array cannot be the object's first
    // member.
    t.put(",\n  \"").put(name).put("\": [");
}
// The separator goes in front of an item, not behind it, so no comma is left after the last one.
void item_start(deep_text& t, size_t i) { t.put(i == 0 ? "\n    " : ",\n    "); }
// An empty array closes on the same line as "[]"; otherwise the bracket gets a line of its own.
// `count` must be the number of items written.
void close_array(deep_text& t, size_t count) { t.put(count > 0 ? "\n  ]" : "]"); }

// Opens the outer object and leaves it open for the sections that follow.
void write_header(deep_text& t, const deep_map& map) {
    t.put("{\n  \"format_version\": ").decimal(DEEP_FORMAT_VERSION);
    t.put(",\n  \"analysis\": \"deep\",\n  \"offset\": ").decimal(map.offset);
    t.put(",\n  \"start\": ").decimal(map.start);
    t.put(",\n  \"end\": ").decimal(map.end);
    t.put(",\n  \"platform\": \"").put(map.platform).put('"');
    open_array(t, "entries");
    for (size_t i = 0; i < map.entries.size(); ++i) {
        t.put(i == 0 ? "" : ", ").decimal(map.entries[i]);
    }
    // The entries stand on one line, so the bare bracket is used here and not close_array().
    t.put(']');
}

// The members that a region and a conflict share.
template <typename S>
void span_members(deep_text& t, const S& s) {
    // Opens the item's object without closing it: write_regions() still adds a member, while
    // write_conflicts() closes it at once.
    t.put("{\"start\": ").decimal(s.start).put(", \"last\": ").decimal(s.last);
    t.put(", \"kind\": \"").put(deep_kind_name(s.kind)).put("\", \"evidence\": \"");
    t.put(deep_evidence_name(s.evidence)).put("\", \"evidence_at\": ");
    address_or_null(t, s.evidence_at);
    t.put(", \"confidence\": ").fraction(s.confidence);
}

void write_regions(deep_text& t, const deep_map& map) {
    open_array(t, "regions");
    for (size_t i = 0; i < map.regions.size(); ++i) {
        const deep_region& r = map.regions[i];
        item_start(t, i);
        span_members(t, r);
        t.put(", \"undocumented\": ").put(r.undocumented ? "true" : "false").put('}');
        t.line_done();
    }
    close_array(t, map.regions.size());
}

void write_conflicts(deep_text& t, const deep_map& map) {
    open_array(t, "conflicts");
    for (size_t i = 0; i < map.conflicts.size(); ++i) {
        item_start(t, i);
        span_members(t, map.conflicts[i]);
        t.put('}');
        t.line_done();
    }
    close_array(t, map.conflicts.size());
}

void write_xrefs(deep_text& t, const deep_map& map) {
    open_array(t, "xrefs");
    for (size_t i = 0; i < map.xrefs.size(); ++i) {
        const deep_xref& x = map.xrefs[i];
        item_start(t, i);
        t.put("{\"from\": ").decimal(x.from).put(", \"to\": ").decimal(x.to);
        t.put(", \"kind\": \"").put(deep_xref_kind_name(x.kind)).put("\"}");
        t.line_done();
    }
    close_array(t, map.xrefs.size());
}

// Names come from the analysis or from a control file; the characters
// that JSON escapes are escaped.
void json_string(deep_text& t, const std::string& s) {
    t.put('"');
    for (char c : s) {
        // A quote or backslash gets a backslash in front: a"b becomes a\"b.
        if (c == '"' || c == '\\') {
            t.put('\\').put(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            t.put("\\u00").hex(static_cast<unsigned char>(c), 2, false);
        } else {
            t.put(c);
        }
    }
    t.put('"');
}

void write_labels(deep_text& t, const deep_map& map) {
    open_array(t, "labels");
    for (size_t i = 0; i < map.labels.size(); ++i) {
        const deep_label& l = map.labels[i];
        item_start(t, i);
        t.put("{\"name\": ");
        // A call of its own, since json_string() returns nothing to chain on; it writes the quotes
        // as well.
        json_string(t, l.name);
        t.put(", \"address\": ").decimal(l.address);
        t.put(", \"class\": \"").put(deep_label_class_name(l.label_class)).put('"');
        t.put(", \"in_image\": ").put(l.in_image ? "true" : "false");
        t.put(", \"from_user\": ").put(l.from_user ? "true" : "false").put('}');
        t.line_done();
    }
    close_array(t, map.labels.size());
}

}  // namespace

// The header must come first, because it opens the object and the later sections begin with a
// comma. The section writers return nothing, so the result comes from finish() alone.
bool write_deep_json(const deep_map& map, FILE* out) {
    deep_text t(out);
    write_header(t, map);
    write_regions(t, map);
    write_conflicts(t, map);
    write_xrefs(t, map);
    write_labels(t, map);
    t.put("\n}\n");
    return t.finish();
}
