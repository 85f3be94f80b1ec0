/*
 * Runs one side's main function inside this process and collects its exit status, console text and
 * listing for comparison. run_side points that side's console_out at a stream that appends to the
 * RunOutput, calls main, restores the pointer and then reads the listing from disk. Each side has
 * its own stream_io, so a stream must be closed by the side that opened it. run_difference turns
 * two such results into one message.
 */
#include "differential_run.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"
#include "reference_loader.h"
#include "run.h"
#include "stream_io.h"

bool read_whole(const std::string& name, std::string& out) {
    // Cleared before the open, so a file that cannot be opened leaves out empty.
    out.clear();
    FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return true;
}

const reference_api& reference() {
    std::string error;
    const reference_api* api = load_reference_library(error);
    if (api == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return *api;
}

FILE* take_over(const reference_api& api, FILE* stream) {
    const io_memory_calls* calls = nullptr;
    void* self = nullptr;
    // On success this fills in the calls and the object behind the stream, from which the
    // reference opens its own stream over the same memory.
    if (!io_release_memory(stream, calls, self)) return stream;
    return api.io_open_memory(*calls, self);
}

namespace {

// The console of a run, in memory (stream_io's streams in memory).
size_t append_to_text(void* self, const void* buffer, size_t n) {
    static_cast<std::string*>(self)->append(static_cast<const char*>(buffer), n);
    return n;
}
const io_memory_calls TEXT_CALLS{nullptr, append_to_text, nullptr, nullptr};

}  // namespace

RunOutput run_side(Side side, std::vector<std::string> words, const std::string& listing) {
    const bool plain = side == Side::REFERENCE;
    FILE** console = plain ? reference().console_out : &console_out;
    int (*main_of_side)(int, char**) = plain ? reference().tamarind_main : tamarind_main;
    if (!listing.empty()) std::remove(listing.c_str());

    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    // The closing null is not counted in argc: two words give argc 2 and three entries. The
    // pointers lead into words, which must stay unchanged during the run.
    argv.push_back(nullptr);
    RunOutput out;
    FILE* captured = plain ? reference().io_open_memory(TEXT_CALLS, &out.console) : io_open_memory(TEXT_CALLS, &out.console);
    if (captured == nullptr) {
        std::fprintf(stderr, "no stream in memory is free\n");
        std::abort();
    }
    FILE* kept = *console;
    *console = captured;
    out.status = main_of_side(static_cast<int>(words.size()), argv.data());
    *console = kept;
    // Closed before the return, so that text still buffered reaches out.console, whose address the
    // stream holds.
    if (plain) reference().io_close(captured);
    else io_close(captured);
    if (!listing.empty()) out.has_listing = read_whole(listing, out.listing);
    return out;
}

std::string run_difference(const RunOutput& fast, const RunOutput& plain) {
    std::string why;
    if (fast.status != plain.status) {
        why += "exit " + std::to_string(fast.status) + " against " + std::to_string(plain.status);
    }
    if (fast.console != plain.console) why += (why.empty() ? "" : ", ") + std::string("the console differs");
    // Contents are compared only when both sides agree on having a listing, so a missing one is
    // reported once. Parts are joined by commas, as in "exit 0 against 1, the console differs".
    if (fast.has_listing != plain.has_listing) {
        why += (why.empty() ? "" : ", ") + std::string(fast.has_listing ? "only the program" : "only the reference") +
               " left a listing";
    } else if (fast.listing != plain.listing) {
        why += (why.empty() ? "" : ", ") + std::string("the listing differs");
    }
    return why;
}
