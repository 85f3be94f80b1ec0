// The reassembly check of tamarind-map: reads a listing that tamarind wrote,
// encodes every instruction line and DB line again from its text (with the
// opcode table and the labels and EQUs of that listing, never from the bytes
// in the comments) and compares the result with the image from the start
// address on.
#pragma once

#include <cstdint>
#include <cstdio>

struct check_options {
    const char* listing_path = nullptr;  // the listing to check
    const char* image_path = nullptr;    // the image it was made from
    int32_t offset = 0;                  // as the run that wrote the listing
    int32_t start = 0;
    int32_t end = 0x7FFFFFFF;            // 0x7FFFFFFF: no end address
    const char* assembler = nullptr;     // nullptr, "pasmo" or "z80asm"
    bool detail = false;                 // as the run that wrote the listing
    // Whether the tables of that run's trace filled up: sets filled[0] (the
    // block table) and filled[1] (the label table) and returns true, or
    // returns false when the trace cannot be run. Asked only when the
    // listing names labels that it defines nowhere; nullptr: not known.
    bool (*tables_filled)(const check_options& options, bool filled[2]) = nullptr;
    // The standard streams behind `out` and `err` when those only pass the
    // text on (nullptr: `out` and `err` themselves): the check compares them
    // with the listing and the image and writes no verdict over either.
    FILE* verdict_file = nullptr;
    FILE* error_file = nullptr;
    // Stops every write to standard error, for one that is the listing or
    // the image; nullptr: nothing to stop.
    void (*drop_errors)() = nullptr;
};

// Writes the verdict to `out` and every error to `err`. Returns the exit
// status: 0 when the listing encodes to the image, 1 on a difference,
// 2 when a file cannot be read or the listing cannot be parsed.
int check_listing(const check_options& options, FILE* out, FILE* err);
