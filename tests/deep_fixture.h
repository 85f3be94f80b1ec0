// The fixture of the deep analysis's tests: a small program in pasmo
// source, assembled at test time with its symbols, analysed in process.
// The tests name places by the source's labels, never by numbers, so that
// a fixture can change without its expectations going stale.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "deep_map.h"
#include "test_support.h"

struct deep_run {
    Bytes image;
    std::map<std::string, int32_t> symbols;
    deep_map map;
    std::vector<deep_disagreement> disagreements;

    int32_t at(const std::string& label) const {
        auto found = symbols.find(label);
        EXPECT_NE(found, symbols.end()) << "no label " << label << " in the fixture";
        return found == symbols.end() ? -1 : found->second;
    }
    // The region that holds address; a default region (start -1) when none.
    deep_region region(int32_t address) const {
        for (const deep_region& r : map.regions) {
            if (r.start <= address && address <= r.last) return r;
        }
        deep_region none;
        none.start = -1;
        return none;
    }
    deep_region region(const std::string& label) const { return region(at(label)); }
    bool is_code(int32_t address) const { return region(address).kind == deep_kind::CODE; }
    bool is_code(const std::string& label) const { return is_code(at(label)); }
    // Whether an instruction of some code reading starts at address.
    bool starts_insn(int32_t address) const {
        for (const decoded_insn& i : map.insns) {
            if (i.address == address) return true;
        }
        return false;
    }
    bool has_xref(int32_t from, int32_t to, deep_xref_kind kind) const {
        for (const deep_xref& x : map.xrefs) {
            if (x.from == from && x.to == to && x.kind == kind) return true;
        }
        return false;
    }
    // How many bytes of [first, last] lie in code regions.
    int code_bytes(int32_t first, int32_t last) const {
        int n = 0;
        for (int32_t a = first; a <= last; ++a) n += is_code(a) ? 1 : 0;
        return n;
    }
};

// pasmo's symbol file: "name<TAB>EQU 0NNNNH" a line.
inline std::map<std::string, int32_t> read_pasmo_symbols(const std::string& text) {
    std::map<std::string, int32_t> symbols;
    std::istringstream in(text);
    std::string name, equ, value;
    while (in >> name >> equ >> value) {
        if (!value.empty() && (value.back() == 'H' || value.back() == 'h')) value.pop_back();
        symbols[name] = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 16));
    }
    return symbols;
}

// Assembles `source` (whose first byte stands at `offset`) and analyses it
// with `request`; the start is `start_label` when given, else the offset.
inline deep_run assemble_and_analyse(const std::string& source, int32_t offset, deep_request request = {},
                                     const char* start_label = nullptr) {
    deep_run run;
    TempDir dir;
    write_file(dir.file("in.asm"), source);
    ProcessResult r = spawn_and_wait(dir.path(), {TAMARIND_PASMO, "in.asm", "out.bin", "out.sym"}, 120);
    EXPECT_EQ(r.exit_status, 0) << "pasmo failed:\n" << r.console << r.errors << source;
    if (r.exit_status != 0) return run;
    std::string bin = read_file(dir.file("out.bin"));
    run.image.assign(bin.begin(), bin.end());
    run.symbols = read_pasmo_symbols(read_file(dir.file("out.sym")));
    request.offset = offset;
    if (start_label != nullptr) request.start = run.at(start_label);
    else if (request.start == 0 && offset != 0) request.start = offset;
    request.end = offset + static_cast<int32_t>(run.image.size()) - 1;
    run.map = analyse_deep(run.image, request, run.disagreements);
    return run;
}

// The same, for a source with one %s that `hole` fills: a fixture and its
// variant that must not fire differ in one operand.
inline deep_run assemble_variant(const char* source_with_hole, const char* hole, int32_t offset,
                                 deep_request request = {}) {
    std::string source = source_with_hole;
    size_t at = source.find("%s");
    EXPECT_NE(at, std::string::npos) << "no %s in the fixture";
    if (at != std::string::npos) source.replace(at, 2, hole);
    return assemble_and_analyse(source, offset, request);
}

inline void PrintTo(const deep_region& r, std::ostream* os) {
    *os << std::hex << r.start << ".." << r.last << " " << deep_kind_name(r.kind) << " "
        << deep_evidence_name(r.evidence) << " at " << r.evidence_at << std::dec << " (" << r.confidence << ")";
}

// The region at `label` is of `kind`, put there by `evidence` with a
// confidence in [low, high].
#define EXPECT_DEEP_REGION(run, label, kind_, evidence_, low, high)                       \
    do {                                                                                  \
        deep_region r_ = (run).region(label);                                             \
        EXPECT_EQ(deep_kind_name(r_.kind), std::string(deep_kind_name(kind_)))            \
            << "at " << (label) << ": " << ::testing::PrintToString(r_);                  \
        EXPECT_EQ(deep_evidence_name(r_.evidence), std::string(deep_evidence_name(evidence_))) \
            << "at " << (label) << ": " << ::testing::PrintToString(r_);                  \
        EXPECT_GE(r_.confidence, (low)) << "at " << (label);                              \
        EXPECT_LE(r_.confidence, (high)) << "at " << (label);                             \
    } while (0)
