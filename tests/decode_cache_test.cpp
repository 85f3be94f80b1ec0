// The deep analysis decodes each address once and serves every later ask
// from its cache (deep_work::decode): what it gives back must be what the
// decoder from memory says at that address, on the first ask and on every
// later one, in any order, and a failed decode must leave the caller's
// instruction as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "deep_work.h"
#include "memory_decoder.h"

namespace {

bool same(const decoded_insn& a, const decoded_insn& b) {
    return a.address == b.address && a.row == b.row && a.length == b.length && a.opcode_bytes == b.opcode_bytes &&
           a.kind == b.kind && a.undocumented == b.undocumented && a.flow == b.flow && a.target == b.target &&
           a.word == b.word && a.byte == b.byte && a.displacement == b.displacement;
}

// Random bytes, with the prefixes and a cut-off prefixed instruction at the
// end, where a decode fails for want of bytes.
std::vector<uint8_t> image_of(uint32_t seed, size_t size) {
    std::mt19937 generator(seed);
    const uint8_t prefixes[] = {0xCB, 0xDD, 0xED, 0xFD};
    std::vector<uint8_t> image(size);
    for (uint8_t& b : image) {
        b = generator() % 4 == 0 ? prefixes[generator() % 4] : static_cast<uint8_t>(generator());
    }
    image[size - 3] = 0xDD;
    image[size - 2] = 0xCB;
    image[size - 1] = 0x01;
    return image;
}

// Every address, in the order given, checked against the decoder itself.
void check_addresses(deep_work& work, const std::vector<int32_t>& order) {
    for (int32_t address : order) {
        size_t i = work.index(address);
        decoded_insn expected{};
        bool decodes = decode_memory(work.bytes.data() + i, work.bytes.size() - i, address, true, expected);
        decoded_insn got{};
        got.address = -7;  // a mark that a failed decode must leave
        ASSERT_EQ(work.decode(address, got), decodes) << "at " << address;
        if (decodes) {
            EXPECT_TRUE(same(got, expected)) << "at " << address;
        } else {
            EXPECT_EQ(got.address, -7) << "a failed decode at " << address << " wrote the caller's instruction";
        }
    }
}

TEST(DecodeCache, GivesWhatTheDecoderGivesOnEveryAskInAnyOrder) {
    struct case_t {
        uint32_t seed;
        size_t size;
        int32_t offset;
    };
    for (const case_t& c : {case_t{1, 4096, 0}, case_t{2, 300, 0x8000}, case_t{3, 70000, 0x100}}) {
        std::vector<uint8_t> image = image_of(c.seed, c.size);
        deep_work work(image, c.offset);
        std::vector<int32_t> backwards;
        for (int32_t a = work.last; a >= work.offset; --a) backwards.push_back(a);
        std::vector<int32_t> forwards(backwards.rbegin(), backwards.rend());
        check_addresses(work, backwards);  // first asks, from the top down
        check_addresses(work, forwards);   // every answer from the cache
        // Every ask is counted, the cached ones too: the bounds on the work
        // of an analysis count asks, not runs of the decoder.
        EXPECT_EQ(work.decodes, 2 * static_cast<long>(c.size));
    }
}

}  // namespace
