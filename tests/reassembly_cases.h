// The inputs of the round trips through an assembler, shared by the
// reassembly test (pasmo gives back the image) and the listing check's test
// (the check's verdict is pasmo's): small programs written for them, and
// seeded random images.
#pragma once

#include <cstdint>

#include "test_support.h"

struct reassembly_program {
    const char* name;
    const char* offset_option;  // the ORG of the source
    const char* source;         // pasmo source
};

constexpr int REASSEMBLY_PROGRAM_COUNT = 4;
extern const reassembly_program REASSEMBLY_PROGRAMS[REASSEMBLY_PROGRAM_COUNT];

// Random bytes for seeds 1 to 16, listed at 100: 256 to 2048 of them, the
// first a NOP so that there is code at the start address.
Bytes reassembly_random_image(uint32_t seed);
