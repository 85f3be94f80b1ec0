// Runs the reassembly check of tamarind-map in process, on files, with its
// verdict and its errors caught in memory: for the tests of --check.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "listing_check.h"

// Runs check_listing once on two named files, with memory streams in place of its output files,
// then drains each stream into a string, so that the result owns its text.
struct check_result {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string drain_memory_stream(FILE* stream, char*& buffer, size_t& size) {
    // The close must come first: it flushes what is still pending and settles buffer and size,
    // which open_memstream updates only on a flush or close.
    std::fclose(stream);
    // Taking the length from size keeps text behind a NUL byte.
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

inline check_result check_files(const std::string& listing_path, const std::string& image_path, int32_t offset,
                                int32_t start, int32_t end = 0x7FFFFFFF, const char* assembler = nullptr) {
    check_options options;
    // The options only borrow the caller's strings, which outlive the call of check_listing.
    options.listing_path = listing_path.c_str();
    options.image_path = image_path.c_str();
    options.offset = offset;
    options.start = start;
    options.end = end;
    options.assembler = assembler;
    char* out_buf = nullptr;
    char* err_buf = nullptr;
    size_t out_size = 0;
    size_t err_size = 0;
    FILE* out = ::open_memstream(&out_buf, &out_size);
    FILE* err = ::open_memstream(&err_buf, &err_size);
    check_result result;
    result.status = check_listing(options, out, err);
    result.out = drain_memory_stream(out, out_buf, out_size);
    result.err = drain_memory_stream(err, err_buf, err_size);
    return result;
}
