/*
 * Keeps the reference library's globals usable from a test and compares whole runs of both sides.
 * ReferenceState reaches those globals through the pointers in api, so two objects alive together
 * would act on the same files and console. The whole-run helpers go through run_side instead and
 * change the process's working directory for the length of a run, so that relative names resolve
 * inside the test's directory.
 */
#include "differential.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console.h"
#include "run.h"

ReferenceState::ReferenceState() : api(reference()) { reset(); }

ReferenceState::~ReferenceState() {
    if (*api.in_file != nullptr) api.io_close(*api.in_file);
    *api.in_file = nullptr;
    if (*api.out_file != nullptr) api.io_close(*api.out_file);
    *api.out_file = nullptr;
    *api.console_out = stdout;
    // Closed only after console_out is back on stdout, so that the library is not left with a
    // closed stream.
    if (console_ != nullptr) api.io_close(console_);
}

void ReferenceState::reset() {
    if (*api.in_file != nullptr) api.io_close(*api.in_file);
    if (*api.out_file != nullptr) api.io_close(*api.out_file);
    api.reset_for_run();
    // Made on the first reset only. Later resets keep the stream and its text, and the closing
    // take_console() moves the mark past whatever was printed before.
    if (console_ == nullptr) console_ = take_over(api, open_memory_text(console_text_));
    *api.console_out = console_;
    take_console();
}

void ReferenceState::set_input(FILE* stream) {
    if (*api.in_file != nullptr) api.io_close(*api.in_file);
    *api.in_file = take_over(api, stream);
    // The plain reader knows its stream by pointer alone; a new stream at the closed one's address
    // would otherwise inherit the old position.
    api.forget_input();
}

void ReferenceState::set_input(const Bytes& bytes) { set_input(open_bytes(bytes)); }

std::string ReferenceState::take_console() {
    // Flushing first brings buffered text into console_text_. With 4 of 10 characters already
    // taken, this returns the last 6 and moves the mark to 10.
    api.console_flush();
    std::string part = console_text_.text.substr(console_taken_);
    console_taken_ = console_text_.text.size();
    return part;
}


RunOutput run_whole(Side side, const std::string& dir, std::vector<std::string> args, const std::string& listing) {
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(::chdir(dir.c_str()), 0);
    args.insert(args.begin(), "tamarind");
    RunOutput out = run_side(side, args, listing);
    EXPECT_EQ(::chdir(cwd.c_str()), 0);
    return out;
}

RunOutput expect_same_runs(const Bytes& image, const std::vector<std::string>& options, const std::string& what) {
    TempDir dir;
    write_file(dir.file("IMAGE.bin"), image);
    std::vector<std::string> args = options;
    args.push_back("IMAGE.bin");
    RunOutput plain = run_whole(Side::REFERENCE, dir.path(), args);
    RunOutput fast = run_whole(Side::PRODUCTION, dir.path(), args);
    EXPECT_EQ(run_difference(fast, plain), "") << what;
    // Two runs that both printed nothing would compare equal, so silence fails as well.
    EXPECT_FALSE(plain.console.empty()) << what;
    return fast;
}

std::string first_block_difference(const block_entry* a, const block_entry* b, int rows) {
    for (int i = 0; i < rows; ++i) {
        // Comparing field by field keeps padding bytes in a row from counting as a difference.
        if (a[i].start != b[i].start || a[i].end != b[i].end || a[i].status != b[i].status || a[i].next != b[i].next) {
            char text[160];
            std::snprintf(text, sizeof text, "block row %d: {%#x, %#x, %d, %d} against {%#x, %#x, %d, %d}", i,
                          a[i].start, a[i].end, a[i].status, a[i].next, b[i].start, b[i].end, b[i].status, b[i].next);
            return text;
        }
    }
    return "";
}

std::string first_label_difference(const label_entry* a, const label_entry* b, int rows) {
    for (int i = 0; i < rows; ++i) {
        if (a[i].address != b[i].address || a[i].kind != b[i].kind || a[i].next != b[i].next) {
            char text[160];
            std::snprintf(text, sizeof text, "label row %d: {%#x, %d, %d} against {%#x, %d, %d}", i, a[i].address,
                          a[i].kind, a[i].next, b[i].address, b[i].kind, b[i].next);
            return text;
        }
    }
    return "";
}
