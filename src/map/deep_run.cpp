// tamarind-map --deep: the image read whole into memory, cut at the end
// address and at the highest address the deep map holds, and analysed.


#include <cstring>

#include "asm_lines.h"
#include "control_file.h"
#include "deep_formats.h"
#include "html_page.h"
#include "stream_io.h"

namespace {

constexpr char PROGRAM[] = "tamarind-map";

// The last map made: written once a run, after the outputs are opened.
deep_map the_deep_map;

// The image's bytes from the offset on, at most up to `last` (inclusive);
// false after the message when it cannot be taken.
bool read_image(FILE* image, const map_options& options, std::vector<uint8_t>& bytes, FILE* err) {
    file_facts facts;
    if (io_describe(image, facts) != 0 || !facts.regular) {
        std::fprintf(err, "%s: %s: the image is not a regular file\n", PROGRAM, options.image_path);
        return false;
    }
    int64_t last = options.end_given ? options.end : DEEP_ADDRESS_MAX;
    if (last > DEEP_ADDRESS_MAX) last = DEEP_ADDRESS_MAX;
    int64_t room = last - options.offset + 1;
    int64_t wanted = facts.size < room ? facts.size : room;
    if (wanted <= 0) {
        std::fprintf(err, "%s: %s: the image is empty\n", PROGRAM, options.image_path);
        return false;
    }
    bytes.resize(static_cast<size_t>(wanted));
    bool failed = false;
    size_t got = io_read(image, bytes.data(), bytes.size(), failed);
    if (failed || got != bytes.size()) {
        std::fprintf(err, "%s: %s: the image could not be read\n", PROGRAM, options.image_path);
        return false;
    }
    return true;
}

bool inside(const std::vector<uint8_t>& bytes, int32_t offset, int32_t address) {
    return address >= offset && address - offset < static_cast<int64_t>(bytes.size());
}

// The start and every --entry must lie in the bytes read.
bool addresses_inside(const std::vector<uint8_t>& bytes, const map_options& options, FILE* err) {
    unsigned first = static_cast<unsigned>(options.offset);
    unsigned last = static_cast<unsigned>(options.offset + static_cast<int32_t>(bytes.size()) - 1);
    if (!inside(bytes, options.offset, options.start)) {
        std::fprintf(err, "%s: the start address %X lies outside the image (%X to %X)\n", PROGRAM,
                     static_cast<unsigned>(options.start), first, last);
        return false;
    }
    for (int32_t entry : options.entries) {
        if (!inside(bytes, options.offset, entry)) {
            std::fprintf(err, "%s: the entry %X lies outside the image (%X to %X)\n", PROGRAM,
                         static_cast<unsigned>(entry), first, last);
            return false;
        }
    }
    return true;
}

// The page of the map: the listing of --format asm, with the map around it.
bool write_deep_html(const deep_map& map, const map_options& options, FILE* out) {
    html_page_options page;
    const char* slash = std::strrchr(options.image_path, '/');
    page.title = slash != nullptr ? slash + 1 : options.image_path;
    return write_html_page(map, make_asm_lines(map, options.assembler_syntax), page, out);
}

}  // namespace

bool analyse_deep_image(FILE* image, const map_options& options, FILE* err) {
    std::vector<uint8_t> bytes;
    if (!read_image(image, options, bytes, err) || !addresses_inside(bytes, options, err)) return false;
    deep_request request;
    request.offset = options.offset;
    request.start = options.start;
    request.end = options.offset + static_cast<int32_t>(bytes.size()) - 1;
    request.platform = options.platform;
    request.entries = options.entries;
    if (options.control_path != nullptr) {
        control_bounds bounds{request.offset, request.end};
        std::string error;
        if (!read_control_file(options.control_path, bounds, request.controls, error)) {
            std::fprintf(err, "%s: %s\n", PROGRAM, error.c_str());
            return false;
        }
    }
    std::vector<deep_disagreement> disagreements;
    the_deep_map = analyse_deep(bytes, request, disagreements);
    apply_control_titles(request.controls, the_deep_map);
    // The user's word stands; where the analysis found otherwise, it says so.
    for (const deep_disagreement& disagreement : disagreements) {
        std::fprintf(err, "%s: %s:%d: %s\n", PROGRAM, options.control_path, disagreement.line, disagreement.text.c_str());
    }
    if (options.format == map_format::Z80DASM) return deep_map_fits_z80dasm(the_deep_map, err);
    if (options.format == map_format::ASM) return asm_listing_fits(the_deep_map, err);
    return true;
}

const deep_map& last_deep_map() { return the_deep_map; }

bool write_deep_map(const map_options& options, FILE* out, FILE* symbols, FILE* err) {
    const deep_map& map = the_deep_map;
    switch (options.format) {
    case map_format::JSON:
        return write_deep_json(map, out);
    case map_format::TSV:
        return write_deep_tsv(map, out);
    case map_format::SYM:
        return write_deep_sym(map, out);
    case map_format::Z80DASM:
        return write_deep_z80dasm_blocks(map, out, err) && (symbols == nullptr || write_deep_z80dasm_symbols(map, symbols));
    case map_format::CTL:
        return write_control_file(map, out);
    case map_format::ASM:
        return write_asm_listing(make_asm_lines(map, options.assembler_syntax), out);
    case map_format::HTML:
        return write_deep_html(map, options, out);
    }
    return false;
}
