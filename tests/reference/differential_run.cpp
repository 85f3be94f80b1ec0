#include "differential_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console.h"
#include "reference_loader.h"
#include "run.h"

bool read_whole(const std::string& name, std::string& out) {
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

RunOutput run_side(Side side, std::vector<std::string> words, const std::string& listing) {
    const bool plain = side == Side::REFERENCE;
    FILE** console = plain ? reference().console_out : &console_out;
    int (*main_of_side)(int, char**) = plain ? reference().tamarind_main : tamarind_main;
    if (!listing.empty()) ::unlink(listing.c_str());

    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    char* buf = nullptr;
    size_t size = 0;
    FILE* captured = ::open_memstream(&buf, &size);
    if (captured == nullptr) {
        std::fprintf(stderr, "open_memstream failed\n");
        std::abort();
    }
    FILE* kept = *console;
    *console = captured;
    RunOutput out;
    out.status = main_of_side(static_cast<int>(words.size()), argv.data());
    *console = kept;
    std::fclose(captured);
    out.console.assign(buf, size);
    std::free(buf);
    if (!listing.empty()) out.has_listing = read_whole(listing, out.listing);
    return out;
}

std::string run_difference(const RunOutput& fast, const RunOutput& plain) {
    std::string why;
    if (fast.status != plain.status) {
        why += "exit " + std::to_string(fast.status) + " against " + std::to_string(plain.status);
    }
    if (fast.console != plain.console) why += (why.empty() ? "" : ", ") + std::string("the console differs");
    if (fast.has_listing != plain.has_listing) {
        why += (why.empty() ? "" : ", ") + std::string(fast.has_listing ? "only the program" : "only the reference") +
               " left a listing";
    } else if (fast.listing != plain.listing) {
        why += (why.empty() ? "" : ", ") + std::string("the listing differs");
    }
    return why;
}
