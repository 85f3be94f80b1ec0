// One whole run of the program in this process, by its own code or by the
// reference library's, with the console captured: the runner that the
// differential tests and the fuzz target share. It uses no test framework,
// so that the fuzz target can link it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "reference_api.h"

// The reference library's table; a library that cannot be loaded ends the
// process with the reason (it is a fault of the build, not a result).
const reference_api& reference();

// Hands a stream in memory, opened by the program's stream_io, over to the
// reference library's, which alone can then use it; any other stream is
// returned as it is.
FILE* take_over(const reference_api& api, FILE* stream);

enum class Side { PRODUCTION, REFERENCE };

struct RunOutput {
    int status = -1;
    std::string console;
    bool has_listing = false;
    std::string listing;  // empty when the run left none
};

// Runs `words` (the program name first) in the current directory. `listing`
// names the file the run writes, removed before the run and read after it;
// an empty name reads and removes nothing (for a run whose /w names its own
// input).
RunOutput run_side(Side side, std::vector<std::string> words, const std::string& listing);

// Reads a whole file into `out`; false when it cannot be opened.
bool read_whole(const std::string& name, std::string& out);

// "" when the two runs gave the same exit status, console and listing;
// otherwise what differs, for a failure message.
std::string run_difference(const RunOutput& fast, const RunOutput& plain);
