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
#include <tuple>
#include <string>
#include <vector>

#include "map_support.h"
#include "test_support.h"

namespace {

using run_case = map_image_case;

struct both_runs {
    read_listing listing;
    read_map map;
    bool listed = false;
};

both_runs run_both(const run_case& c, bool detail) {
    both_runs result;
    TempDir dir;
    write_file(dir.file("IMAGE.BIN"), c.image);
    std::vector<std::string> args = c.addresses;
    std::vector<std::string> map_args = map_address_arguments(c.addresses);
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
    int64_t offset = address_option(c.addresses, 'o', 0);
    result.listing = parse_listing(read_file(dir.file("IMAGE.lst")), address_option(c.addresses, 's', offset));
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

TEST(MapAgreement, GoldenInputsAndTheSample) {
    for (const run_case& c : golden_map_images()) expect_agreement(c);
}

TEST(MapAgreement, GeneratedPrograms) {
    for (const run_case& c : generated_map_images()) expect_agreement(c);
}

TEST(MapAgreement, RandomImagesAtEveryKindOfAddress) {
    for (const run_case& c : random_map_images()) expect_agreement(c);
}

TEST(MapAgreement, ImagesThatFillEachTable) {
    for (const auto& [name, image, blocks_full, labels_full] : std::vector<std::tuple<std::string, Bytes, bool, bool>>{
             {"block table", block_table_filling_image(), true, false},
             {"label table", label_table_filling_image(), false, true}}) {
        run_case c{name + " filled", image, {"/o0"}};
        expect_agreement(c);
        both_runs runs = run_both(c, false);
        EXPECT_EQ(runs.map.blocks_overflow, blocks_full) << name;
        EXPECT_EQ(runs.map.labels_overflow, labels_full) << name;
    }
}

}  // namespace
