// The command line of tamarind-map: GNU long and short options, read with
// getopt_long into one record. Each option is a row of the option table in
// map_options.cpp and a case of take_option there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "deep_map.h"

#include "insn_text.h"

#include "records.h"

// What the map is written as.
// CTL, ASM and HTML are formats of the deep analysis: the control file, the
// annotated listing and the page of both with the memory map.
enum class map_format { JSON, TSV, Z80DASM, SYM, CTL, ASM, HTML };

struct map_options {
    const char* image_path = nullptr;    // the memory image, any length and path
    int32_t offset = 0;                  // address of the image's first byte
    int32_t start = 0;                   // where tracing begins; the offset unless given
    int32_t end = NO_ADDRESS;            // last address taken into account; NO_ADDRESS: none
    bool start_given = false;
    bool end_given = false;
    bool detail = false;                 // -d: the detail passes too
    map_format format = map_format::JSON;
    const char* output_path = nullptr;   // --output; nullptr: standard output
    const char* symbols_path = nullptr;  // --symbols: the z80dasm symbol file
    const char* check_path = nullptr;    // --check: the listing to check against the image, instead of a map
    const char* assembler = nullptr;     // --assembler: pasmo or z80asm, run on the listing too
    const char* control_path = nullptr;  // --control: the user's control file for the deep analysis
    asm_dialect assembler_syntax = asm_dialect::PASMO;  // --assembler-syntax, for --format asm
    bool syntax_given = false;
    bool deep = false;                   // -D, --deep: the deep analysis instead of tamarind's
    std::vector<int32_t> entries;        // --entry, in the order given (with --deep)
    deep_platform platform = deep_platform::AUTO;  // --platform (with --deep)
    bool platform_given = false;
    bool help = false;                   // --help: the usage text, nothing else
    bool version = false;                // --version: the version line, nothing else
};

// Exit statuses of tamarind-map.
constexpr int MAP_EXIT_OK = 0;
constexpr int MAP_EXIT_DIFFERENCE = 1;  // a check found a difference
constexpr int MAP_EXIT_FAILURE = 2;     // a usage or I/O error

constexpr int32_t MAP_ADDRESS_MAX = 0xFFFFF;

// Reads an address: hexadecimal digits, optionally behind 0x or 0X or in
// front of h or H, of value 0..MAP_ADDRESS_MAX. False for anything else.
bool parse_map_address(const char* text, int32_t& value);

// Reads the command line into `options`. Writes every error in words to
// `err` and returns false then.
bool read_map_options(int argc, char** argv, map_options& options, FILE* err);

void write_map_usage(FILE* out);
void write_map_version(FILE* out);
