// The seed of the index hashes (see index_seed.h).

#include "index_seed.h"

#include "platform.h"

namespace {

bool seed_drawn = false;  // seed holds a value for this process
uint32_t seed;            // any value; 0 is as good as another

}  // namespace

uint32_t index_seed() {
    if (!seed_drawn) {
        seed = platform_random_seed();
        seed_drawn = true;
    }
    return seed;
}

void set_index_seed(uint32_t value) {
    seed = value;
    seed_drawn = true;
}

uint32_t mix32(uint32_t x) {
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    return x ^ (x >> 16);
}
