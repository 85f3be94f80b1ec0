// Loads the reference library (see reference_api.h) into the process: the
// test binary and the fuzz target both do, once, from the path the build
// gives them (TAMARIND_REFERENCE_LIB).
#pragma once

#include <string>

#include "reference_api.h"

// The library's table, loaded on the first call. When it cannot be loaded,
// the result is null and `error` says why.
const reference_api* load_reference_library(std::string& error);
