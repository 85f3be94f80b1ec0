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
    void name(const map_label& label) {
        put(label.letter);
        hex(static_cast<uint32_t>(label.address) & 0xFFFFu, 4, true);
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

// The labels whose name comes first, in order: `with` is called for each.
// Two block rows with one start, or two addresses with the same low 16
// bits, give one name; a bitmap of the names seen finds the repeats.
template <typename F>
void for_each_named_label(F with) {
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
    if (the_map.end == NO_ADDRESS) t.text("null");
    else t.decimal(the_map.end);
    t.text(",\n  \"detail\": ");
    t.boolean(the_map.detail);
}

// "regions": one object a line; an empty array stays on one line.
void write_json_regions(text_out& t) {
    t.text(",\n  \"regions\": [");
    for (int i = 0; i < the_map.region_count; ++i) {
        const map_region& r = the_map.regions[i];
        t.line_room();
        t.text(i == 0 ? "\n    {\"start\": " : ",\n    {\"start\": ");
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
    }
    t.line_room();
    t.text(the_map.region_count > 0 ? "\n  ],\n  \"labels\": [" : "],\n  \"labels\": [");
}

// The objects of "labels", whose opening the regions wrote, and its end.
void write_json_labels(text_out& t) {
    for (int i = 0; i < the_map.label_count; ++i) {
        const map_label& label = the_map.labels[i];
        t.line_room();
        t.text(i == 0 ? "\n    {\"name\": \"" : ",\n    {\"name\": \"");
        t.name(label);
        t.text("\", \"address\": ");
        t.decimal(label.address);
        t.text(", \"kind\": \"");
        t.put(label.letter);
        t.text("\", \"placed\": \"");
        t.text(placed_text(label.placed));
        t.text("\"}");
    }
    t.line_room();
    t.text(the_map.label_count > 0 ? "\n  ],\n" : "],\n");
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
    for (int i = 0; i < the_map.region_count; ++i) {
        const map_region& r = the_map.regions[i];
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
    }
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
    for (int i = 0; i < the_map.region_count; ++i) {
        const map_region& r = the_map.regions[i];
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
    }
    t.flush();
    return true;
}

bool write_z80dasm_symbols(FILE* out, FILE*) {
    text_out& t = begin_text(out);
    t.line_room();
    t.text("; labels of tamarind's analysis, for z80dasm -S\n");
    for_each_named_label([&t](const map_label& label) {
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
    for_each_named_label([&t](const map_label& label) {
        t.line_room();
        t.name(label);
        t.text(":\tEQU\t0");
        t.hex(static_cast<uint32_t>(label.address) & 0xFFFFu, 4, true);
        t.text("H\n");
    });
    t.flush();
    return true;
}
