// The round trips of the annotated listing and the control file, on the
// deep maps that tamarind-map --deep makes, run as a user runs it: of the
// accuracy benchmark's programs, the golden images of the tests and random
// images, plain and with a control file,
//   --format asm reassembles with pasmo and with z80asm to the image,
//   --check accepts it,
//   --format ctl read back with --control gives the same map.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "asm_listing_fixture.h"

namespace {

struct subject {
    std::string name;
    Bytes image;
    int32_t load;
    int32_t start;
    const char* platform;
};

std::string hex(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    return text;
}

std::vector<std::string> deep_args(const subject& s, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--deep", "-o", hex(s.load), "-s", hex(s.start), "--platform", s.platform};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("IMAGE.BIN");
    return args;
}

// The regions (start, last, kind) of the TSV map and the labels (name and
// value) of the sym file: what "the same map" is held to. The evidence and
// confidence differ by nature: read back, every region is the user's.
struct map_facts {
    std::vector<std::string> regions;
    std::set<std::string> labels;
};

map_facts facts_of(const TempDir& dir, const subject& s, const std::vector<std::string>& more) {
    map_facts facts;
    std::vector<std::string> tsv = more;
    tsv.insert(tsv.end(), {"-f", "tsv"});
    ProcessResult regions = run_tamarind_map(dir.path(), deep_args(s, tsv));
    EXPECT_EQ(regions.exit_status, 0) << regions.errors;
    // Neighbouring regions of one kind are taken as one: the analysis may
    // part one stretch of code where its traces met, and the bytes are
    // the same code either way.
    std::istringstream lines(regions.console);
    long last_end = -2;
    std::string last_kind;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string first, last, kind;
        std::getline(fields, first, '\t');
        std::getline(fields, last, '\t');
        std::getline(fields, kind, '\t');
        long start = std::stol(first, nullptr, 16);
        if (!facts.regions.empty() && kind == last_kind && start == last_end + 1) {
            std::string& merged = facts.regions.back();
            merged = merged.substr(0, merged.find('\t')) + "\t" + last + "\t" + kind;
        } else {
            facts.regions.push_back(first + "\t" + last + "\t" + kind);
        }
        last_end = std::stol(last, nullptr, 16);
        last_kind = kind;
    }
    std::vector<std::string> sym = more;
    sym.insert(sym.end(), {"-f", "sym"});
    ProcessResult labels = run_tamarind_map(dir.path(), deep_args(s, sym));
    EXPECT_EQ(labels.exit_status, 0) << labels.errors;
    std::istringstream names(labels.console);
    // A name and its value; the class that the sym file adds in a comment
    // is the analysis's reading of the references, which the control file
    // does not carry.
    for (std::string line; std::getline(names, line);) facts.labels.insert(line.substr(0, line.find(';')));
    return facts;
}

// Every round trip on one image.
void round_trips(const subject& s) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    write_file(dir.file("IMAGE.BIN"), s.image);
    for (const syntax_case& c : SYNTAXES) {
        ProcessResult listing = run_tamarind_map(
            dir.path(), deep_args(s, {"-f", "asm", "--assembler-syntax", c.assembler, "--output", "OUT.asm"}));
        ASSERT_EQ(listing.exit_status, 0) << listing.errors;
        std::string text = read_file(dir.file("OUT.asm"));
        assembled out = assemble_with(c.assembler, text);
        EXPECT_EQ(out.status, 0) << c.assembler << ": " << out.messages;
        EXPECT_TRUE(out.bytes == s.image) << c.assembler << " does not rebuild the image";
        ProcessResult check = run_tamarind_map(dir.path(), {"-o", hex(s.load), "--check", "OUT.asm", "IMAGE.BIN"});
        EXPECT_EQ(check.exit_status, 0) << c.assembler << ": " << check.console << check.errors;
    }
    ProcessResult ctl = run_tamarind_map(dir.path(), deep_args(s, {"-f", "ctl", "--output", "MAP.ctl"}));
    ASSERT_EQ(ctl.exit_status, 0) << ctl.errors;
    map_facts plain = facts_of(dir, s, {});
    map_facts controlled = facts_of(dir, s, {"--control", "MAP.ctl"});
    EXPECT_EQ(plain.regions, controlled.regions);
    EXPECT_EQ(plain.labels, controlled.labels);
    // With the control file, the listing still rebuilds the image.
    ProcessResult listing = run_tamarind_map(dir.path(), deep_args(s, {"--control", "MAP.ctl", "-f", "asm"}));
    ASSERT_EQ(listing.exit_status, 0) << listing.errors;
    EXPECT_TRUE(assemble_with("pasmo", listing.console).bytes == s.image) << "with the control file";
}

struct benchmark_program {
    const char* source;
    int32_t load;
    int32_t start;
    const char* platform;
};

// The pasmo programs of the accuracy benchmark, with the load address,
// start and platform its table gives them.
const benchmark_program BENCHMARK[] = {
    {"inline.asm", 0, 0, "rom"},          {"level.asm", 0, 0, "rom"},
    {"jptable.asm", 0, 0, "rom"},         {"jphl.asm", 0, 0, "rom"},
    {"rstarg.asm", 0, 0, "rom"},          {"print.asm", 0x8000, 0x8000, "none"},
    {"cpm.asm", 0x100, 0x100, "cpm"},     {"forth.asm", 0, 0, "rom"},
    {"msxrom.asm", 0x4000, 0x4010, "msx"}, {"tables.asm", 0, 0, "rom"},
    {"smc.asm", 0x8000, 0x8000, "none"},  {"ixhalf.asm", 0x8000, 0x8000, "none"},
    {"bios.asm", 0xF200, 0xF200, "none"},
};

TEST(AsmListingRoundTrip, BenchmarkPrograms) {
    for (const benchmark_program& p : BENCHMARK) {
        std::string source = read_file(std::string(TAMARIND_SOURCE_DIR) + "/bench/accuracy/prog/" + p.source);
        round_trips({p.source, assemble_with_pasmo(source), p.load, p.start, p.platform});
    }
}

// The sdcc programs of the benchmark, built as it builds them: sdcc -mz80,
// then makebin, a 32 KiB ROM from 0000.
TEST(AsmListingRoundTrip, BenchmarkSdccPrograms) {
    if (run_shell("command -v sdcc >/dev/null && command -v makebin >/dev/null").exit_status != 0) {
        GTEST_SKIP() << "sdcc is not installed (scripts/packages.txt)";
    }
    const char* const SOURCES[] = {"bench/prog/monitor.c", "bench/accuracy/prog/dispatch.c",
                                   "bench/accuracy/prog/bytecode.c", "bench/accuracy/prog/tasks.c"};
    for (const char* source : SOURCES) {
        TempDir build;
        ProcessResult made = run_shell("cd '" + build.path() + "' && sdcc -mz80 -o prog.ihx '" +
                                       std::string(TAMARIND_SOURCE_DIR) + "/" + source +
                                       "' >/dev/null 2>&1 && makebin prog.ihx prog.bin");
        ASSERT_EQ(made.exit_status, 0) << source;
        std::string bin = read_file(build.file("prog.bin"));
        round_trips({source, Bytes(bin.begin(), bin.end()), 0, 0, "rom"});
    }
}

TEST(AsmListingRoundTrip, GoldenImagesOfTheTests) {
    struct golden {
        const char* name;
        int32_t load;
        int32_t start;
    } cases[] = {{"game", 0x100, 0x100}, {"jumptab", 0x100, 0x100}, {"start_behind_offset", 0x100, 0x108},
                 {"end_address_cut", 0x100, 0x100}};
    for (const golden& g : cases) {
        std::string bin = read_file(std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/" + g.name + ".bin");
        round_trips({g.name, Bytes(bin.begin(), bin.end()), g.load, g.start, "none"});
    }
}

TEST(AsmListingRoundTrip, RandomImages) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        Bytes image(256 + random() % 4000);
        for (uint8_t& b : image) b = static_cast<uint8_t>(random());
        int32_t load = static_cast<int32_t>(random() % 0x8000);
        round_trips({"random " + std::to_string(seed), image, load, load, "none"});
    }
}

}  // namespace
