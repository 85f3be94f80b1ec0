// The deep map as a z80dasm block file (-b) and symbol file (-S). Tables
// of code addresses are `pointers` blocks, so that z80dasm writes them as
// DEFW lines with labels; other words are `worddata`; text, fill and
// bytes are `bytedata`.

#include "deep_formats.h"
#include "deep_text.h"

namespace {

constexpr int32_t Z80_LAST_ADDRESS = 0xFFFF;

const char* block_type(deep_kind kind) {
    switch (kind) {
    case deep_kind::CODE:
        return "code";
    case deep_kind::POINTERS:
        return "pointers";
    case deep_kind::WORDS:
        return "worddata";
    default:
        return "bytedata";
    }
}

}  // namespace

bool deep_map_fits_z80dasm(const deep_map& map, FILE* err) {
    for (const deep_region& r : map.regions) {
        if (r.last > Z80_LAST_ADDRESS) {
            std::fprintf(err, "tamarind-map: the region at %X reaches past FFFF, which a z80dasm block file cannot hold\n",
                         static_cast<unsigned>(r.start));
            return false;
        }
    }
    return true;
}

bool write_deep_z80dasm_blocks(const deep_map& map, FILE* out, FILE* err) {
    if (!deep_map_fits_z80dasm(map, err)) return false;
    deep_text t(out);
    t.put("; regions of tamarind-map's deep analysis, for z80dasm -b\n");
    for (const deep_region& r : map.regions) {
        const char* type = block_type(r.kind);
        // A word block of an odd length would end in half a word.
        if (r.kind == deep_kind::POINTERS || r.kind == deep_kind::WORDS) {
            if ((r.last - r.start) % 2 == 0) type = "bytedata";
        }
        t.put(r.kind == deep_kind::CODE ? "code_" : "data_");
        t.hex(static_cast<uint32_t>(r.start), 4, false);
        t.put(": unlabeled first 0x");
        t.hex(static_cast<uint32_t>(r.start), 4, false);
        t.put(" unlabeled last 0x");
        t.hex(static_cast<uint32_t>(r.last), 4, false);
        t.put(" type ").put(type).put('\n');
        t.line_done();
    }
    return t.finish();
}

bool write_deep_z80dasm_symbols(const deep_map& map, FILE* out) {
    deep_text t(out);
    t.put("; labels of tamarind-map's deep analysis, for z80dasm -S\n");
    for (const deep_label& l : map.labels) {
        if (l.address > Z80_LAST_ADDRESS) continue;
        t.put(l.name).put(": equ 0x");
        t.hex(static_cast<uint32_t>(l.address), 4, false);
        t.put('\n');
        t.line_done();
    }
    return t.finish();
}
