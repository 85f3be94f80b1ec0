// libFuzzer target of the deep analysis: analyse_deep() on each input, in
// process, and the deep formats written to /dev/null. Besides what the
// sanitizers catch, every map is checked for what must hold whatever the
// image:
//   - the regions cover the image from the offset to its end, in address
//     order, without gap or overlap, each with a confidence from 0 to 1;
//   - every instruction lies inside the image, and every code region
//     begins inside an instruction;
//   - cross-references are ordered by target then source, labels by
//     address with one label an address, entries ordered without repeats;
//   - the work stays linear: at most DECODES_PER_BYTE_MAX decodes for each
//     byte of the image (the bound of tests/deep_work_test.cpp).
// A failed check prints what it found and aborts, so libFuzzer keeps the
// input as a crash.
//
// Header bytes (missing ones count as 0), the image behind them:
//   h[0] % 5        platform: auto, none, cpm, msx, rom
//   h[1]            offset: 0, 100H, 4000H, 8000H, or h[2] << 8 (by h[1] % 5)
//   h[3..4]         start: offset + (this % the image's length)
//   h[5] % 4        how many --entry addresses, each from two more bytes

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "deep_formats.h"

namespace {

constexpr long DECODES_PER_BYTE_MAX = 200;
constexpr size_t HEADER = 12;

[[noreturn]] void fail(const char* what, long a, long b) {
    std::fprintf(stderr, "fuzz check failed: %s (%lX, %lX)\n", what, a, b);
    std::abort();
}

void check_map(const deep_map& map, size_t size) {
    int32_t at = map.offset;
    for (const deep_region& r : map.regions) {
        if (r.start != at || r.last < r.start) fail("regions do not follow each other", r.start, at);
        if (!(r.confidence >= 0 && r.confidence <= 1)) fail("confidence out of range", r.start, 0);
        at = r.last + 1;
    }
    if (at != map.offset + static_cast<int32_t>(size)) fail("regions do not reach the end", at, map.end);
    for (const decoded_insn& i : map.insns) {
        if (i.address < map.offset || i.address + i.length - 1 > map.end) fail("instruction outside", i.address, 0);
    }
    size_t next = 0;
    for (const deep_region& r : map.regions) {
        if (r.kind != deep_kind::CODE) continue;
        while (next < map.insns.size() && map.insns[next].address + map.insns[next].length <= r.start) ++next;
        // An instruction that starts before the region may cover its start.
        bool covered = false;
        for (size_t k = next; k < map.insns.size() && map.insns[k].address <= r.start; ++k) {
            covered = covered || map.insns[k].address + map.insns[k].length > r.start;
        }
        if (!covered) {
            for (size_t k = 0; k < next && !covered; ++k) {
                covered = map.insns[k].address <= r.start && map.insns[k].address + map.insns[k].length > r.start;
            }
        }
        if (!covered) fail("code region without an instruction", r.start, r.last);
    }
    for (size_t k = 1; k < map.xrefs.size(); ++k) {
        const deep_xref& p = map.xrefs[k - 1];
        const deep_xref& x = map.xrefs[k];
        if (p.to > x.to || (p.to == x.to && p.from > x.from)) fail("cross-references out of order", x.to, x.from);
    }
    for (size_t k = 1; k < map.labels.size(); ++k) {
        if (map.labels[k - 1].address >= map.labels[k].address) fail("labels out of order", map.labels[k].address, 0);
    }
    for (size_t k = 1; k < map.entries.size(); ++k) {
        if (map.entries[k - 1] >= map.entries[k]) fail("entries out of order", map.entries[k], 0);
    }
    if (map.decodes > DECODES_PER_BYTE_MAX * static_cast<long>(size) + 64) {
        fail("too many decodes", map.decodes, static_cast<long>(size));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t h[HEADER] = {};
    for (size_t i = 0; i < HEADER && i < size; ++i) h[i] = data[i];
    if (size <= HEADER) return 0;
    std::vector<uint8_t> image(data + HEADER, data + size);
    static const int32_t OFFSETS[] = {0, 0x100, 0x4000, 0x8000};
    deep_request request;
    request.platform = static_cast<deep_platform>(h[0] % 5);
    request.offset = h[1] % 5 < 4 ? OFFSETS[h[1] % 5] : h[2] << 8;
    int32_t length = static_cast<int32_t>(image.size());
    request.start = request.offset + (h[3] | h[4] << 8) % length;
    for (int e = 0; e < h[5] % 4; ++e) {
        request.entries.push_back(request.offset + (h[6 + 2 * e] | h[7 + 2 * e] << 8) % length);
    }
    request.end = request.offset + length - 1;
    std::vector<deep_disagreement> disagreements;
    deep_map map = analyse_deep(image, request, disagreements);
    check_map(map, image.size());
    FILE* sink = std::fopen("/dev/null", "wb");
    if (sink != nullptr) {
        write_deep_json(map, sink);
        write_deep_tsv(map, sink);
        write_deep_sym(map, sink);
        if (deep_map_fits_z80dasm(map, sink)) write_deep_z80dasm_blocks(map, sink, sink);
        write_deep_z80dasm_symbols(map, sink);
        std::fclose(sink);
    }
    return 0;
}
