// The seed of the index hashes (see index_seed.h).

#include "index_seed.h"

#include "platform.h"

namespace {

// The seed lasts for the process, not for a run: no run resets it, so that
// every run of a process hashes alike unless a test sets it.
struct index_seed_state {
    bool seed_drawn = false;  // seed holds a value for this process
    uint32_t seed;            // any value; 0 is as good as another
};
index_seed_state drawn;

}  // namespace

uint32_t index_seed() {
    if (!drawn.seed_drawn) {
        drawn.seed = platform_random_seed();
        drawn.seed_drawn = true;
    }
    return drawn.seed;
}

void set_index_seed(uint32_t value) {
    drawn.seed = value;
    drawn.seed_drawn = true;
}

uint32_t mix32(uint32_t x) {
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    return x ^ (x >> 16);
}
