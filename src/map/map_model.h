// The map: what the analysis of tamarind found in an image, as data. The
// regions are the lines of the listing body (instruction lines: code; DB
// lines: data) and the labels are the listing's labels and EQU lines. It is
// filled by running the passes of the library in process, the listing walk
// included, with the listing and the console sent to /dev/null, so that the
// walk decides what it decides for the listing.
#pragma once

#include <cstdint>
#include <cstdio>

#include "records.h"

enum class region_kind : uint8_t { CODE, DATA };

struct map_region {
    int32_t start;       // first address
    int32_t last;        // last address, inclusive
    region_kind kind;
    bool by_detail;      // code of a block that only the detail passes found
    bool fill_suspect;   // such code in a run of one repeated byte
};

enum class label_place : uint8_t { BODY, EQU };

struct map_label {
    int32_t address;     // the block start (L) or data address (M)
    char letter;         // 'L' or 'M'; the name is the letter and the low 16 bits
    label_place placed;  // a label line of the body, or an EQU line of the trailer
};

// One region per listed block and per gap between them; one label per
// block row and per data label.
constexpr int MAP_REGION_ROWS = 2 * BLOCK_ROWS + 1;
constexpr int MAP_LABEL_ROWS = BLOCK_ROWS + LABEL_ROWS;

// A detail-found code region is a fill when one byte value, repeated, makes
// up at least half of it and runs for at least this many bytes.
constexpr int FILL_RUN_MIN = 4;

struct map_model {
    int32_t offset;
    int32_t start;
    int32_t end;          // 0x7FFFFFFF: no end address
    int32_t image_last;   // the address of the image's last byte (offset + size - 1)
    bool detail;
    map_region regions[MAP_REGION_ROWS];  // in address order
    int region_count;
    map_label labels[MAP_LABEL_ROWS];     // by address, L in front of M
    int label_count;
    bool blocks_overflow;  // the block table filled up: later targets were dropped
    bool labels_overflow;  // the label table filled up: later data addresses were dropped
};

extern map_model the_map;

void init_map_model();

// Why build_map gave no map.
enum class map_failure {
    NONE,
    EMPTY_IMAGE,    // not a single byte
    NOT_REGULAR,    // not a regular file (a pipe cannot be re-read)
    READ_FAILED,    // a read or a positioning of the image failed
    NO_CODE,        // the start address does not begin code: nothing is listed
    SINK_FAILED,    // /dev/null could not be opened
};

// Runs the analysis on `image` (opened for reading, binary) with the given
// addresses and detail mode and fills the_map. The run state is the
// library's: reset_for_run() is called first.
map_failure build_map(FILE* image, const char* image_name, int32_t offset, int32_t start, int32_t end, bool detail);

const char* map_failure_text(map_failure failure);
