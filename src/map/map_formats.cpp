// The writers of the map's formats.
//
// A map of a large image has thousands of regions and labels. Their lines
// are built in one buffer with digits converted by hand (a formatted print
// per field costs more than the whole analysis) and written in large pieces.

#include "map_formats.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t Z80_LAST_ADDRESS = 0xFFFF;
// The last address that tamarind's options can name. An image at a high
// offset can run past it (FFFF0 with more than 16 bytes); the map is cut
// there, in every format: a region that runs past ends at it, and regions
// and labels behind it are left out.
constexpr int32_t MAP_LAST_ADDRESS = 0xFFFFF;

// "00" to "99".
struct decimal_pairs_table {
    char pairs[100][2];
};
constexpr decimal_pairs_table make_decimal_pairs() {
    decimal_pairs_table t{};
    for (int i = 0; i < 100; ++i) {
        t.pairs[i][0] = static_cast<char>('0' + i / 10);
        t.pairs[i][1] = static_cast<char>('0' + i % 10);
    }
    return t;
}
constexpr decimal_pairs_table DECIMAL_PAIRS = make_decimal_pairs();

// The text being written: appended to, handed to the stream when it fills
// and at the end.
struct text_out {
    FILE* stream;
    static constexpr size_t SIZE = 1 << 16;
    static constexpr size_t ROOM = 256;  // more than any one line needs
    char buf[SIZE];
    size_t used = 0;

    // Makes room for a line; call before each line.
    void line_room() {
        if (used + ROOM > SIZE) flush();
    }
    void flush() {
        if (used != 0) std::fwrite(buf, 1, used, stream);
        used = 0;
    }
    template <size_t N>
    void text(const char (&t)[N]) {
        std::memcpy(buf + used, t, N - 1);
        used += N - 1;
    }
    void text(const char* t) {
        size_t n = std::strlen(t);
        std::memcpy(buf + used, t, n);
        used += n;
    }
    void put(char c) { buf[used++] = c; }
    // Two digits at a time: most numbers of a map have four to six.
    void decimal(int32_t value) {
        uint32_t v = static_cast<uint32_t>(value);
        if (value < 0) {
            put('-');
            v = 0u - v;
        }
        char digits[12];
        int n = sizeof digits;
        while (v >= 100) {
            n -= 2;
            std::memcpy(digits + n, DECIMAL_PAIRS.pairs[v % 100], 2);
            v /= 100;
        }
        if (v >= 10) {
            n -= 2;
            std::memcpy(digits + n, DECIMAL_PAIRS.pairs[v], 2);
        } else {
            digits[--n] = static_cast<char>('0' + v);
        }
        std::memcpy(buf + used, digits + n, sizeof digits - static_cast<size_t>(n));
        used += sizeof digits - static_cast<size_t>(n);
    }
    // At least `width` hex digits, in upper or lower case.
    void hex(uint32_t value, int width, bool upper) {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char text_digits[8];
        int n = 0;
        do {
            text_digits[n++] = digits[value & 0xF];
            value >>= 4;
        } while (value != 0);
        while (n < width) text_digits[n++] = '0';
        while (n > 0) put(text_digits[--n]);
    }
    void boolean(bool value) {
        if (value) text("true");
        else text("false");
    }
    // The listing's name: the letter and the low 16 bits of the address.
    void name(const map_label& label) {
        put(label.letter);
        hex(static_cast<uint32_t>(label.address) & 0xFFFFu, 4, true);
    }
    // A name that no other address shares: the listing's name up to FFFF,
    // and above it the letter and all five digits, so that the bank (the
    // digit in front of the low 16 bits) is part of the name: L11234 beside
    // L1234. The value stays the listing's, the low 16 bits, which is what
    // the processor sees and all that pasmo keeps.
    void banked_name(const map_label& label) {
        put(label.letter);
        hex(static_cast<uint32_t>(label.address), 4, true);
    }
};

// One buffer for every writer; a map is written once a run.
text_out out_text{nullptr, {}, 0};

text_out& begin_text(FILE* stream) {
    out_text.stream = stream;
    out_text.used = 0;
    return out_text;
}

const char* kind_text(region_kind kind) { return kind == region_kind::CODE ? "code" : "data"; }
const char* found_by_text(const map_region& r) { return r.by_detail ? "detail" : "trace"; }
const char* placed_text(label_place placed) { return placed == label_place::BODY ? "body" : "equ"; }

// The regions up to MAP_LAST_ADDRESS, the last one cut there, in address
// order: `with(region, first)` for each.
template <typename F>
void for_each_region(F with) {
    for (int i = 0; i < the_map.region_count; ++i) {
        map_region r = the_map.regions[i];
        if (r.start > MAP_LAST_ADDRESS) return;
        if (r.last > MAP_LAST_ADDRESS) r.last = MAP_LAST_ADDRESS;
        with(r, i == 0);
    }
}

// The labels up to MAP_LAST_ADDRESS, in address order: `with(label, first)`
// for each.
template <typename F>
void for_each_label(F with) {
    for (int i = 0; i < the_map.label_count; ++i) {
        const map_label& label = the_map.labels[i];
        if (label.address > MAP_LAST_ADDRESS) return;
        with(label, i == 0);
    }
}

// Each label once: two block rows with one start give two labels of one
// address, side by side since the labels are ordered by address and then
// letter.
template <typename F>
void for_each_distinct_label(F with) {
    const map_label* previous = nullptr;
    for_each_label([&](const map_label& label, bool) {
        if (previous == nullptr || previous->address != label.address || previous->letter != label.letter) {
            with(label);
        }
        previous = &label;
    });
}

// The JSON map's members before its arrays: the format and the run.
void write_json_header(text_out& t) {
    t.line_room();
    t.text("{\n  \"format_version\": ");
    t.decimal(MAP_FORMAT_VERSION);
    t.text(",\n  \"offset\": ");
    t.decimal(the_map.offset);
    t.text(",\n  \"start\": ");
    t.decimal(the_map.start);
    t.text(",\n  \"end\": ");
    if (the_map.end == 0x7FFFFFFF) t.text("null");
    else t.decimal(the_map.end);
    t.text(",\n  \"detail\": ");
    t.boolean(the_map.detail);
}

// "regions": one object a line; an empty array stays on one line.
void write_json_regions(text_out& t) {
    t.text(",\n  \"regions\": [");
    bool any = false;
    for_each_region([&t, &any](const map_region& r, bool first) {
        any = true;
        t.line_room();
        t.text(first ? "\n    {\"start\": " : ",\n    {\"start\": ");
        t.decimal(r.start);
        t.text(", \"last\": ");
        t.decimal(r.last);
        t.text(", \"kind\": \"");
        t.text(kind_text(r.kind));
        t.put('"');
        if (r.kind == region_kind::CODE) {
            t.text(", \"found_by\": \"");
            t.text(found_by_text(r));
            t.put('"');
        }
        if (r.fill_suspect) t.text(", \"suspect\": \"fill\"");
        t.put('}');
    });
    t.line_room();
    t.text(any ? "\n  ],\n  \"labels\": [" : "],\n  \"labels\": [");
}

// The objects of "labels", whose opening the regions wrote, and its end.
void write_json_labels(text_out& t) {
    bool any = false;
    for_each_label([&t, &any](const map_label& label, bool first) {
        any = true;
        t.line_room();
        t.text(first ? "\n    {\"name\": \"" : ",\n    {\"name\": \"");
        t.name(label);
        t.text("\", \"address\": ");
        t.decimal(label.address);
        t.text(", \"kind\": \"");
        t.put(label.letter);
        t.text("\", \"placed\": \"");
        t.text(placed_text(label.placed));
        t.text("\"}");
    });
    t.line_room();
    t.text(any ? "\n  ],\n" : "],\n");
}

}  // namespace

void label_name(const map_label& label, char name[6]) {
    std::snprintf(name, 6, "%c%04X", label.letter, static_cast<unsigned>(label.address) & 0xFFFFu);
}

bool write_json_map(FILE* out, FILE*) {
    text_out& t = begin_text(out);
    write_json_header(t);
    write_json_regions(t);
    write_json_labels(t);
    t.text("  \"overflow\": {\"blocks\": ");
    t.boolean(the_map.blocks_overflow);
    t.text(", \"labels\": ");
    t.boolean(the_map.labels_overflow);
    t.text("}\n}\n");
    t.flush();
    return true;
}

bool write_tsv_map(FILE* out, FILE*) {
    text_out& t = begin_text(out);
    for_each_region([&t](const map_region& r, bool) {
        t.line_room();
        t.hex(static_cast<uint32_t>(r.start), 4, true);
        t.put('\t');
        t.hex(static_cast<uint32_t>(r.last), 4, true);
        t.put('\t');
        t.text(kind_text(r.kind));
        t.put('\t');
        t.text(r.kind == region_kind::CODE ? found_by_text(r) : "-");
        t.put('\t');
        t.text(r.fill_suspect ? "fill\n" : "-\n");
    });
    t.flush();
    return true;
}

bool map_fits_z80dasm(FILE* err) {
    for (int i = 0; i < the_map.region_count; ++i) {
        if (the_map.regions[i].last > Z80_LAST_ADDRESS) {
            std::fprintf(err, "tamarind-map: the region at %X reaches past FFFF, which a z80dasm block file cannot hold\n",
                         static_cast<unsigned>(the_map.regions[i].start));
            return false;
        }
    }
    return true;
}

bool write_z80dasm_blocks(FILE* out, FILE* err) {
    if (!map_fits_z80dasm(err)) return false;
    text_out& t = begin_text(out);
    t.line_room();
    t.text("; code and data blocks of tamarind's analysis, for z80dasm -b\n");
    for_each_region([&t](const map_region& r, bool) {
        bool code = r.kind == region_kind::CODE;
        uint32_t start = static_cast<uint32_t>(r.start);
        // Unlabeled: the labels come from the symbol file, as the listing
        // has them.
        t.line_room();
        t.text(code ? "code_" : "data_");
        t.hex(start, 4, false);
        t.text(": unlabeled first 0x");
        t.hex(start, 4, false);
        t.text(" unlabeled last 0x");
        t.hex(static_cast<uint32_t>(r.last), 4, false);
        t.text(code ? " type code\n" : " type bytedata\n");
    });
    t.flush();
    return true;
}

bool write_z80dasm_symbols(FILE* out, FILE*) {
    text_out& t = begin_text(out);
    t.line_room();
    t.text("; labels of tamarind's analysis, for z80dasm -S\n");
    // z80dasm 1.1.6 writes a symbol at the address just behind the image
    // twice, as an equ line and as a label behind the last byte, and an
    // assembler stops on the second definition. Left out, the operands
    // that name it are written as numbers, which assemble to the same
    // bytes. A label above FFFF has no place in z80dasm's 16-bit listing.
    const int32_t behind_image = the_map.image_last + 1;
    for_each_distinct_label([&t, behind_image](const map_label& label) {
        if (label.address == behind_image || label.address > Z80_LAST_ADDRESS) return;
        t.line_room();
        t.name(label);
        t.text(": equ 0x");
        t.hex(static_cast<uint32_t>(label.address) & 0xFFFFu, 4, false);
        t.put('\n');
    });
    t.flush();
    return true;
}

bool write_sym_map(FILE* out, FILE*) {
    text_out& t = begin_text(out);
    for_each_distinct_label([&t](const map_label& label) {
        t.line_room();
        t.banked_name(label);
        t.text(":\tEQU\t0");
        t.hex(static_cast<uint32_t>(label.address) & 0xFFFFu, 4, true);
        t.text("H\n");
    });
    t.flush();
    return true;
}
