// The writers of the map's formats.

#include "map_formats.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t Z80_LAST_ADDRESS = 0xFFFF;

const char* kind_text(region_kind kind) { return kind == region_kind::CODE ? "code" : "data"; }
const char* found_by_text(const map_region& r) { return r.by_detail ? "detail" : "trace"; }
const char* placed_text(label_place placed) { return placed == label_place::BODY ? "body" : "equ"; }

// The labels whose name comes first, in order: `with` is called for each.
template <typename F>
void for_each_named_label(F with) {
    // Most maps have no repeated name: one pass of a 64 Ki bitmap of the
    // names seen tells, without the quadratic look-back.
    static uint8_t seen[2][0x10000 / 8];
    std::memset(seen, 0, sizeof seen);
    for (int i = 0; i < the_map.label_count; ++i) {
        const map_label& label = the_map.labels[i];
        int letter = label.letter == 'L' ? 0 : 1;
        unsigned low = static_cast<unsigned>(label.address) & 0xFFFFu;
        uint8_t bit = static_cast<uint8_t>(1u << (low & 7));
        if (seen[letter][low >> 3] & bit) continue;
        seen[letter][low >> 3] = static_cast<uint8_t>(seen[letter][low >> 3] | bit);
        with(label);
    }
}

}  // namespace

void label_name(const map_label& label, char name[6]) {
    std::snprintf(name, 6, "%c%04X", label.letter, static_cast<unsigned>(label.address) & 0xFFFFu);
}

bool write_json_map(FILE* out, FILE*) {
    std::fprintf(out, "{\n  \"format_version\": %d,\n", MAP_FORMAT_VERSION);
    std::fprintf(out, "  \"offset\": %d,\n  \"start\": %d,\n", the_map.offset, the_map.start);
    if (the_map.end == 0x7FFFFFFF) std::fputs("  \"end\": null,\n", out);
    else std::fprintf(out, "  \"end\": %d,\n", the_map.end);
    std::fprintf(out, "  \"detail\": %s,\n", the_map.detail ? "true" : "false");
    std::fputs("  \"regions\": [", out);
    for (int i = 0; i < the_map.region_count; ++i) {
        const map_region& r = the_map.regions[i];
        std::fprintf(out, "%s\n    {\"start\": %d, \"last\": %d, \"kind\": \"%s\"", i == 0 ? "" : ",", r.start, r.last,
                     kind_text(r.kind));
        if (r.kind == region_kind::CODE) std::fprintf(out, ", \"found_by\": \"%s\"", found_by_text(r));
        if (r.fill_suspect) std::fputs(", \"suspect\": \"fill\"", out);
        std::fputc('}', out);
    }
    std::fputs(the_map.region_count > 0 ? "\n  ],\n" : "],\n", out);
    std::fputs("  \"labels\": [", out);
    for (int i = 0; i < the_map.label_count; ++i) {
        const map_label& label = the_map.labels[i];
        char name[6];
        label_name(label, name);
        std::fprintf(out, "%s\n    {\"name\": \"%s\", \"address\": %d, \"kind\": \"%c\", \"placed\": \"%s\"}",
                     i == 0 ? "" : ",", name, label.address, label.letter, placed_text(label.placed));
    }
    std::fputs(the_map.label_count > 0 ? "\n  ],\n" : "],\n", out);
    std::fprintf(out, "  \"overflow\": {\"blocks\": %s, \"labels\": %s}\n}\n", the_map.blocks_overflow ? "true" : "false",
                 the_map.labels_overflow ? "true" : "false");
    return true;
}

bool write_tsv_map(FILE* out, FILE*) {
    for (int i = 0; i < the_map.region_count; ++i) {
        const map_region& r = the_map.regions[i];
        std::fprintf(out, "%04X\t%04X\t%s\t%s\t%s\n", static_cast<unsigned>(r.start), static_cast<unsigned>(r.last),
                     kind_text(r.kind), r.kind == region_kind::CODE ? found_by_text(r) : "-",
                     r.fill_suspect ? "fill" : "-");
    }
    return true;
}

bool write_z80dasm_blocks(FILE* out, FILE* err) {
    for (int i = 0; i < the_map.region_count; ++i) {
        if (the_map.regions[i].last > Z80_LAST_ADDRESS) {
            std::fprintf(err, "tamarind-map: the region at %X reaches past FFFF, which a z80dasm block file cannot hold\n",
                         static_cast<unsigned>(the_map.regions[i].start));
            return false;
        }
    }
    std::fputs("; code and data blocks of tamarind's analysis, for z80dasm -b\n", out);
    for (int i = 0; i < the_map.region_count; ++i) {
        const map_region& r = the_map.regions[i];
        bool code = r.kind == region_kind::CODE;
        // Unlabeled: the labels come from the symbol file, as the listing
        // has them.
        std::fprintf(out, "%s_%04x: unlabeled first 0x%04x unlabeled last 0x%04x type %s\n", code ? "code" : "data",
                     static_cast<unsigned>(r.start), static_cast<unsigned>(r.start), static_cast<unsigned>(r.last),
                     code ? "code" : "bytedata");
    }
    return true;
}

bool write_z80dasm_symbols(FILE* out, FILE*) {
    std::fputs("; labels of tamarind's analysis, for z80dasm -S\n", out);
    for_each_named_label([out](const map_label& label) {
        char name[6];
        label_name(label, name);
        std::fprintf(out, "%s: equ 0x%04x\n", name, static_cast<unsigned>(label.address) & 0xFFFFu);
    });
    return true;
}

bool write_sym_map(FILE* out, FILE*) {
    for_each_named_label([out](const map_label& label) {
        char name[6];
        label_name(label, name);
        std::fprintf(out, "%s\tEQU\t0%04XH\n", name, static_cast<unsigned>(label.address) & 0xFFFFu);
    });
    return true;
}
