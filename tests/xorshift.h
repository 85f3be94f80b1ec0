// The pseudo-random generator of the generated images: xorshift32, small and
// the same everywhere, so that a seed names the same image on every system.
// The training images of the profile-guided build (cmake/training_images.cpp)
// and the Windows comparisons (windows_process_test.cpp) draw from it.
#pragma once

#include <cstdint>

struct xorshift {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t below(uint32_t n) { return next() % n; }
    uint8_t byte() { return static_cast<uint8_t>(next() >> 24); }
};
