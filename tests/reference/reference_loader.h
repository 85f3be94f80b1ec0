// Loads the reference library (see reference_api.h) into the process: the
// test binary and the fuzz target both do, once, from the path the build
// gives them (TAMARIND_REFERENCE_LIB).
#pragma once

#include <string>

#include "reference_api.h"

struct reference_library {
    const reference_api* api = nullptr;
    int (*main)(int argc, char** argv) = nullptr;
};

// The library, loaded on the first call. When it cannot be loaded, api and
// main are null and `error` says why.
reference_library load_reference_library(std::string& error);
