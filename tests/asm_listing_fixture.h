// Deep maps built by hand for the tests of the annotated listing and the
// control file: an image (usually assembled by pasmo from a source of the
// test's own), its regions, the instructions of its code regions decoded
// from the bytes, and the cross-references and labels the test gives. With
// the two assemblers run on a listing in a temporary folder.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "asm_lines.h"
#include "deep_map.h"
#include "test_support.h"

class deep_map_builder {
public:
    deep_map_builder(int32_t offset, const Bytes& image) {
        map_.offset = offset;
        map_.start = offset;
        map_.end = offset + static_cast<int32_t>(image.size()) - 1;
        map_.image = image;
        map_.platform = "none";
    }

    // A code region: its instructions decoded one behind the other from
    // `start`; a byte that decodes to nothing ends the chain.
    deep_map_builder& code(int32_t start, int32_t last) {
        region(deep_kind::CODE, start, last);
        int32_t address = start;
        while (address <= last) {
            decoded_insn insn{};
            size_t at = static_cast<size_t>(address - map_.offset);
            if (!decode_memory(&map_.image[at], map_.image.size() - at, address, true, insn)) break;
            if (address + insn.length - 1 > last) break;
            map_.insns.push_back(insn);
            address += insn.length;
        }
        return *this;
    }
    // One more reading: the instruction at `address` only (a second reading
    // that starts inside another instruction).
    deep_map_builder& insn(int32_t address) {
        decoded_insn insn{};
        size_t at = static_cast<size_t>(address - map_.offset);
        if (decode_memory(&map_.image[at], map_.image.size() - at, address, true, insn)) map_.insns.push_back(insn);
        return *this;
    }
    deep_map_builder& region(deep_kind kind, int32_t start, int32_t last, const std::string& title = "") {
        deep_region region;
        region.start = start;
        region.last = last;
        region.kind = kind;
        region.evidence = deep_evidence::TRACE;
        region.confidence = 1.0;
        region.title = title;
        map_.regions.push_back(region);
        return *this;
    }
    deep_map_builder& xref(int32_t from, int32_t to, deep_xref_kind kind) {
        map_.xrefs.push_back(deep_xref{from, to, kind});
        return *this;
    }
    // A cross-reference from every instruction of the code regions that
    // jumps or calls.
    deep_map_builder& flow_xrefs() {
        for (const decoded_insn& insn : map_.insns) {
            switch (insn.flow) {
            case insn_flow::CALL:
            case insn_flow::CALL_IF:
                xref(insn.address, insn.target, deep_xref_kind::CALL);
                break;
            case insn_flow::RESTART:
                xref(insn.address, insn.target, deep_xref_kind::RESTART);
                break;
            case insn_flow::JUMP:
            case insn_flow::JUMP_IF:
                xref(insn.address, insn.target, deep_xref_kind::JUMP);
                break;
            default:
                break;
            }
        }
        return *this;
    }
    deep_map_builder& label(int32_t address, const std::string& name, deep_label_class label_class, bool user = true) {
        deep_label label;
        label.address = address;
        label.name = name;
        label.label_class = label_class;
        label.from_user = user;
        label.in_image = address >= map_.offset && address <= map_.end;
        map_.labels.push_back(label);
        return *this;
    }
    deep_map_builder& comment(int32_t address, const std::string& text, bool above) {
        map_.comments.push_back(deep_comment{address, text, above, 0});
        return *this;
    }
    deep_map_builder& entry(int32_t address) {
        map_.entries.push_back(address);
        return *this;
    }

    // The map with every list in the order deep_map.h gives.
    deep_map build() const {
        deep_map map = map_;
        std::sort(map.regions.begin(), map.regions.end(),
                  [](const deep_region& a, const deep_region& b) { return a.start < b.start; });
        std::sort(map.insns.begin(), map.insns.end(),
                  [](const decoded_insn& a, const decoded_insn& b) { return a.address < b.address; });
        std::sort(map.xrefs.begin(), map.xrefs.end(), [](const deep_xref& a, const deep_xref& b) {
            return a.to != b.to ? a.to < b.to : a.from < b.from;
        });
        std::sort(map.labels.begin(), map.labels.end(),
                  [](const deep_label& a, const deep_label& b) { return a.address < b.address; });
        std::stable_sort(map.comments.begin(), map.comments.end(),
                         [](const deep_comment& a, const deep_comment& b) { return a.address < b.address; });
        std::sort(map.entries.begin(), map.entries.end());
        return map;
    }

private:
    deep_map map_;
};

// The listing of `map` as text.
inline std::string listing_text(const deep_map& map, asm_syntax syntax) {
    asm_listing listing = make_asm_lines(map, syntax);
    MemorySink sink;
    FILE* out = open_memory_sink(sink);
    bool written = write_asm_listing(listing, out);
    io_close(out);
    EXPECT_TRUE(written);
    return sink.bytes;
}

// What an assembler made of a listing: its exit status, messages and bytes.
struct assembled {
    int status = -1;
    std::string messages;
    Bytes bytes;
};

// Assembles `source` with "pasmo" or "z80asm" in a temporary folder.
inline assembled assemble_with(const std::string& assembler, const std::string& source) {
    TempDir dir;
    write_file(dir.file("in.asm"), source);
    ProcessResult r = assembler == "pasmo"
                          ? spawn_and_wait(dir.path(), {TAMARIND_PASMO, "in.asm", "out.bin"}, 120)
                          : spawn_and_wait(dir.path(), {TAMARIND_Z80ASM, "-o", "out.bin", "in.asm"}, 120);
    assembled out;
    out.status = r.exit_status;
    out.messages = r.console + r.errors;
    if (file_exists(dir.file("out.bin"))) {
        std::string bin = read_file(dir.file("out.bin"));
        out.bytes.assign(bin.begin(), bin.end());
    }
    return out;
}

// The syntaxes and the assembler that reads each.
struct syntax_case {
    asm_syntax syntax;
    const char* assembler;
};
constexpr syntax_case SYNTAXES[] = {{asm_syntax::PASMO, "pasmo"}, {asm_syntax::Z80ASM, "z80asm"}};
