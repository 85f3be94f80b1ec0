// The seed of the index hashes: start_index hashes starts with it and
// interval_index draws its priorities from it, so that no input can aim its
// starts at one probe cluster or line its rows up as one path of the treap.
// It is drawn once per process from the system's random source; a test sets
// it to show that the tables come out the same whatever it is.
#pragma once

#include <cstdint>

uint32_t index_seed();
// Sets the seed; the indexes are built anew at the next scope.
void set_index_seed(uint32_t seed);
// A bijective mix of 32 bits in which every input bit moves about half of
// the output bits.
uint32_t mix32(uint32_t x);
