// Random bytes and the undocumented rows: the rows let more byte strings
// decode, and gap decoding must not turn that into more code. The measure
// is the code that --deep finds in fixed random images, with the rows and
// with the specified table alone: with the rows it may be no more than
// ROWS_CODE_RATIO_MAX times as much.

#include <gtest/gtest.h>

#include <cstdio>

#include "deep_map.h"
#include "xorshift.h"

namespace {

constexpr int RANDOM_IMAGES = 20;
constexpr size_t RANDOM_IMAGE_BYTES = 16 * 1024;
// What the rows may add, at most, over the specified table alone. The aim
// is 1.0; measured: 3.21 before the undocumented encodings counted against
// a reading (47726 / 14855 code bytes), 1.02 now (14547 / 14222): the
// rest is the code behind SLL, OUT (C),0 and the halves of an index
// register that the flow set up, which firm traces follow (flow_trace.cpp).
constexpr double ROWS_CODE_RATIO_MAX = 1.05;

long code_bytes(const deep_map& map) {
    long n = 0;
    for (const deep_region& r : map.regions) {
        if (r.kind == deep_kind::CODE) n += r.last - r.start + 1;
    }
    return n;
}

long code_in_random_images(bool undocumented_rows, long& undocumented_regions) {
    long total = 0;
    undocumented_regions = 0;
    for (int seed = 1; seed <= RANDOM_IMAGES; ++seed) {
        xorshift rng{static_cast<uint32_t>(seed) * 2654435761u};
        std::vector<uint8_t> image(RANDOM_IMAGE_BYTES);
        for (uint8_t& b : image) b = rng.byte();
        deep_request request;
        request.end = static_cast<int32_t>(image.size()) - 1;
        request.platform = deep_platform::NONE;
        request.undocumented_rows = undocumented_rows;
        std::vector<deep_disagreement> disagreements;
        deep_map map = analyse_deep(image, request, disagreements);
        total += code_bytes(map);
        for (const deep_region& r : map.regions) undocumented_regions += r.undocumented ? 1 : 0;
    }
    return total;
}

}  // namespace

TEST(DeepRandom, UndocumentedRowsMakeNoMoreCodeOfRandomBytes) {
    long undocumented_with = 0, undocumented_without = 0;
    long with_rows = code_in_random_images(true, undocumented_with);
    long without_rows = code_in_random_images(false, undocumented_without);
    std::printf("code bytes in %d random images of %zu bytes: %ld with the undocumented rows (%ld regions need one), "
                "%ld without\n",
                RANDOM_IMAGES, RANDOM_IMAGE_BYTES, with_rows, undocumented_with, without_rows);
    EXPECT_EQ(undocumented_without, 0);
    // The trace from the start finds some code in any image.
    EXPECT_GT(without_rows, 0);
    EXPECT_LE(static_cast<double>(with_rows), ROWS_CODE_RATIO_MAX * static_cast<double>(without_rows));
}
