// What the differential tests share: the reference library's state beside the
// program's own, and whole runs of either in this process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "differential_run.h"
#include "reference_api.h"
#include "test_support.h"

// The reference's run state as RunStateTest leaves the program's: start
// values, no input, an empty stretch memory, the console in memory.
class ReferenceState {
public:
    ReferenceState();
    ~ReferenceState();
    ReferenceState(const ReferenceState&) = delete;
    ReferenceState& operator=(const ReferenceState&) = delete;

    // Start values again (reset_for_run), closing its input.
    void reset();
    // Points its in_file at the given bytes, or at a stream made by the
    // caller, which it then owns.
    void set_input(const Bytes& bytes);
    void set_input(FILE* stream);
    // What its console received since the last take.
    std::string take_console();

    const reference_api& api;

private:
    MemoryText console_text_;
    size_t console_taken_ = 0;
    FILE* console_ = nullptr;
};

// Runs `args` (without the program name) in `dir` (run_side); `listing`
// names the file the run writes, removed before it.
RunOutput run_whole(Side side, const std::string& dir, std::vector<std::string> args,
                    const std::string& listing = "IMAGE.lst");

// Runs both sides on `image` (written as IMAGE.bin) with the options in
// front of the file name, and expects the same exit status, console and
// listing. Returns the production run.
RunOutput expect_same_runs(const Bytes& image, const std::vector<std::string>& options, const std::string& what);

// The block rows of both sides, compared whole: "" when equal, else where
// they first differ.
std::string first_block_difference(const block_entry* a, const block_entry* b, int rows = BLOCK_ROWS);
std::string first_label_difference(const label_entry* a, const label_entry* b, int rows = LABEL_ROWS);
