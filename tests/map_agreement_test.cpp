// The map agrees with the listing: tamarind and tamarind-map run on the same
// image with the same addresses and mode, and the map's regions must be
// exactly the listing's runs of instruction lines and of DB lines (one
// region for each run between rule lines), its labels exactly the listing's
// labels and EQU lines. The images: the golden inputs and the sample,
// programs assembled from generated source, random images at several
// offsets (past FFFF too) with start and end addresses, and images that
// fill each table. Every one plain and with detail mode.

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "map_support.h"
#include "test_support.h"

namespace {

// One run of both programs. `addresses` are tamarind's options without /d,
// as "/o100"; the map gets the same values.
struct run_case {
    std::string name;
    Bytes image;
    std::vector<std::string> addresses;
};

struct both_runs {
    read_listing listing;
    read_map map;
    bool listed = false;
};

int64_t value_of(const std::vector<std::string>& addresses, char letter, int64_t otherwise) {
    for (const std::string& a : addresses) {
        if (a.size() > 2 && a[0] == '/' && a[1] == letter) return std::stoll(a.substr(2), nullptr, 16);
    }
    return otherwise;
}

both_runs run_both(const run_case& c, bool detail) {
    both_runs result;
    TempDir dir;
    write_file(dir.file("IMAGE.BIN"), c.image);
    std::vector<std::string> args = c.addresses;
    std::vector<std::string> map_args;
    for (const std::string& a : c.addresses) map_args.push_back("-" + a.substr(1, 1) + a.substr(2));
    if (detail) {
        args.push_back("/d");
        map_args.push_back("-d");
    }
    args.push_back("IMAGE.BIN");
    map_args.push_back("IMAGE.BIN");
    ProcessResult listed = run_tamarind(dir.path(), args);
    ProcessResult mapped = run_tamarind_map(dir.path(), map_args);
    EXPECT_EQ(listed.exit_status, 0) << "tamarind";
    EXPECT_EQ(mapped.exit_status, 0) << mapped.errors;
    EXPECT_EQ(mapped.errors, "");
    if (listed.exit_status != 0 || mapped.exit_status != 0) return result;
    int64_t offset = value_of(c.addresses, 'o', 0);
    result.listing = parse_listing(read_file(dir.file("IMAGE.lst")), value_of(c.addresses, 's', offset));
    result.listed = read_json_map(mapped.console, result.map);
    return result;
}

std::vector<map_span> code_regions(const std::vector<map_span>& regions, const char* found_by) {
    std::vector<map_span> code;
    for (const map_span& r : regions) {
        if (r.kind == "code" && (found_by == nullptr || r.found_by == found_by)) code.push_back(r);
    }
    return code;
}

// Plain and with detail mode. found_by tells the code of the plain trace
// from the rest: the code regions found by the trace in detail mode are the
// code regions of the plain run.
void expect_agreement(const run_case& c) {
    std::vector<map_span> plain_code;
    for (bool detail : {false, true}) {
        SCOPED_TRACE(c.name + (detail ? ", with detail mode" : ", plain"));
        both_runs runs = run_both(c, detail);
        if (!runs.listed) continue;
        EXPECT_EQ(runs.map.regions, runs.listing.segments);
        EXPECT_EQ(runs.map.labels, runs.listing.labels);
        EXPECT_FALSE(runs.map.regions.empty());
        if (!detail) plain_code = code_regions(runs.map.regions, nullptr);
        EXPECT_EQ(code_regions(runs.map.regions, "trace"), plain_code);
    }
}

Bytes bytes_of(const std::string& path) {
    std::string text = read_file(path);
    return Bytes(text.begin(), text.end());
}

Bytes random_image(uint32_t seed, size_t size) {
    std::mt19937 random(seed);
    Bytes image(size);
    for (uint8_t& b : image) b = static_cast<uint8_t>(random() & 0xFF);
    image[0] = 0x00;  // code at the start address
    return image;
}

TEST(MapAgreement, GoldenInputsAndTheSample) {
    std::vector<run_case> cases = {
        {"game", bytes_of(TAMARIND_SOURCE_DIR "/tests/golden/game.bin"), {"/o100"}},
        {"jumptab", bytes_of(TAMARIND_SOURCE_DIR "/tests/golden/jumptab.bin"), {"/o100"}},
        {"start_behind_offset", bytes_of(TAMARIND_SOURCE_DIR "/tests/golden/start_behind_offset.bin"),
         {"/o100", "/s108"}},
        {"end_address_cut", bytes_of(TAMARIND_SOURCE_DIR "/tests/golden/end_address_cut.bin"), {"/o100", "/e109"}},
        {"sample hello.com", bytes_of(TAMARIND_SOURCE_DIR "/samples/hello.com"), {"/o100"}},
    };
    for (const run_case& c : cases) expect_agreement(c);
}

TEST(MapAgreement, GeneratedPrograms) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        std::string source = generated_source(seed);
        expect_agreement({"generated program " + std::to_string(seed), assemble_with_pasmo(source), {"/o100"}});
    }
}

TEST(MapAgreement, RandomImagesAtEveryKindOfAddress) {
    struct shape {
        size_t size;
        std::vector<std::string> addresses;
    };
    // Offsets at 0, 100 and F800 (the image runs past FFFF), a start behind
    // the offset, end addresses in code and in data, and a whole 64 KiB.
    const std::vector<shape> shapes = {
        {512, {"/o0"}},
        {3000, {"/o100"}},
        {4096, {"/oF800"}},
        {6000, {"/o100", "/s180"}},
        {2048, {"/o100", "/e500"}},
        {2048, {"/o100", "/e103"}},
        {65536, {"/o0"}},
    };
    uint32_t seed = 100;
    for (const shape& s : shapes) {
        for (int i = 0; i < 3; ++i, ++seed) {
            Bytes image = random_image(seed, s.size);
            if (s.addresses.size() > 1 && s.addresses[1].rfind("/s", 0) == 0) image[0x80] = 0x00;
            // At F800 the first of the three images runs NOPs past FFFF, so
            // that code does as well as data.
            if (s.addresses[0] == "/oF800" && i == 0) std::fill(image.begin(), image.begin() + 0x900, 0x00);
            expect_agreement({"random image, seed " + std::to_string(seed), image, s.addresses});
        }
    }
}

// 3500 calls, each to a RET of its own behind them: the block table fills.
// 1600 loads of distinct data addresses: the label table fills.
TEST(MapAgreement, ImagesThatFillEachTable) {
    Bytes calls;
    const int count = 3500;
    for (int i = 0; i < count; ++i) {
        int target = 3 * count + i;
        calls.insert(calls.end(), {0xCD, static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8)});
    }
    calls.push_back(0xC9);
    calls.insert(calls.end(), count, 0xC9);
    Bytes loads;
    for (int i = 0; i < 1600; ++i) {
        int address = 0x8000 + 7 * i;
        loads.insert(loads.end(), {0x21, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)});
    }
    loads.push_back(0xC9);

    for (const auto& [name, image, blocks_full, labels_full] :
         std::vector<std::tuple<std::string, Bytes, bool, bool>>{{"block table", calls, true, false},
                                                                 {"label table", loads, false, true}}) {
        run_case c{name + " filled", image, {"/o0"}};
        expect_agreement(c);
        both_runs runs = run_both(c, false);
        EXPECT_EQ(runs.map.blocks_overflow, blocks_full) << name;
        EXPECT_EQ(runs.map.labels_overflow, labels_full) << name;
    }
}

}  // namespace
