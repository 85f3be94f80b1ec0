// The work of the deep analysis grows linearly with the image: counted in
// decodes (deep_map::decodes), not in seconds, on random images and on the
// shapes that are hardest for its structures.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "deep_map.h"

namespace {

// The same bound as the fuzz target's (fuzz/deep_fuzz_target.cpp).
constexpr long DECODES_PER_BYTE_MAX = 200;

std::vector<uint8_t> random_image(size_t size, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> image(size);
    for (uint8_t& b : image) b = static_cast<uint8_t>(generator());
    return image;
}

// The shapes: a name and a generator of an image of `size` bytes.
struct shape {
    const char* name;
    std::vector<uint8_t> (*make)(size_t size);
};

std::vector<uint8_t> zeros(size_t size) { return std::vector<uint8_t>(size, 0x00); }
std::vector<uint8_t> erased(size_t size) { return std::vector<uint8_t>(size, 0xFF); }
std::vector<uint8_t> random_bytes(size_t size) { return random_image(size, 7); }

// Short routines (LD A,n / RET) behind one stray byte each: a gap trial at
// every other byte, each one short.
std::vector<uint8_t> many_gaps(size_t size) {
    std::vector<uint8_t> image;
    while (image.size() + 4 <= size) {
        for (uint8_t b : {0xD3, 0x3E, 0x01, 0xC9}) image.push_back(b);
    }
    image.resize(size, 0x76);
    return image;
}

// Relative jumps that go back and forth (JR +2 / JR -4 pairs) under
// conditional branches: every trial from a gap walks far before it fails.
std::vector<uint8_t> branch_mesh(size_t size) {
    std::vector<uint8_t> image;
    while (image.size() + 6 <= size) {
        for (uint8_t b : {0x20, 0x02, 0x18, 0xFA, 0x28, 0x7E}) image.push_back(b);
    }
    image.resize(size, 0xC9);
    return image;
}

// Calls of one routine that takes its return address: every call walks
// into the routine (once, cached) and takes data behind each call site.
std::vector<uint8_t> inline_calls(size_t size) {
    std::vector<uint8_t> image = {0xE3, 0x23, 0xE3, 0xC9};  // EX (SP),HL; INC HL; EX (SP),HL; RET
    while (image.size() + 4 <= size) {
        for (uint8_t b : {0xCD, 0x00, 0x00, 0x55}) image.push_back(b);  // CALL 0000 / one byte
    }
    image.resize(size, 0xC9);
    return image;
}

// Words that point into the image at every other byte: candidate tables
// everywhere.
std::vector<uint8_t> word_soup(size_t size) {
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i + 1 < size; i += 2) {
        uint16_t w = static_cast<uint16_t>((i * 7 + 3) % size);
        image[i] = static_cast<uint8_t>(w);
        image[i + 1] = static_cast<uint8_t>(w >> 8);
    }
    return image;
}

const shape SHAPES[] = {
    {"zeros", zeros},         {"erased", erased},           {"random", random_bytes}, {"many gaps", many_gaps},
    {"branch mesh", branch_mesh}, {"inline calls", inline_calls}, {"word soup", word_soup},
};

long decodes_of(const std::vector<uint8_t>& image, int32_t offset = 0) {
    deep_request request;
    request.offset = offset;
    request.start = offset;
    request.end = offset + static_cast<int32_t>(image.size()) - 1;
    std::vector<deep_disagreement> disagreements;
    return analyse_deep(image, request, disagreements).decodes;
}

TEST(DeepWork, DecodesPerByteStayBoundedOnEveryShape) {
    for (const shape& s : SHAPES) {
        const size_t size = 0x10000;
        long decodes = decodes_of(s.make(size));
        double per_byte = static_cast<double>(decodes) / static_cast<double>(size);
        RecordProperty(std::string("decodes_per_byte_") + s.name, std::to_string(per_byte));
        std::printf("  %-12s %.2f decodes a byte\n", s.name, per_byte);
        EXPECT_LE(decodes, DECODES_PER_BYTE_MAX * static_cast<long>(size)) << s.name;
    }
}

TEST(DeepWork, WorkGrowsLinearlyWithTheImage) {
    // Four times the bytes, about the same decodes a byte: a quadratic step
    // would show as four times as many. (Below 64 KiB the share of 16-bit
    // targets that land in the image grows with it, so the sizes compared
    // are 64 KiB and above.)
    for (const shape& s : SHAPES) {
        double small = static_cast<double>(decodes_of(s.make(0x10000))) / 0x10000;
        double large = static_cast<double>(decodes_of(s.make(0x40000))) / 0x40000;
        EXPECT_LE(large, 1.5 * small + 0.1) << s.name << ": " << small << " then " << large << " a byte";
    }
}

TEST(DeepWork, AMebibyteOfRandomBytesStaysWithinTheBound) {
    // Above 64 KiB only relative jumps and fall-through reach the bytes;
    // the bound per byte holds all the same.
    const size_t size = 0x100000;
    long decodes = decodes_of(random_image(size, 11));
    EXPECT_LE(decodes, DECODES_PER_BYTE_MAX * static_cast<long>(size));
    std::printf("  1 MiB random: %.2f decodes a byte\n", static_cast<double>(decodes) / static_cast<double>(size));
}

}  // namespace
