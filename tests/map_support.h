// Shared by the tests of tamarind-map: a small JSON reader (strict enough
// that a map that is not valid JSON fails to read), the map read from its
// JSON, and the same facts read from a listing of tamarind: its segments
// (the runs of instruction lines and of DB lines between rule lines) and
// its labels and EQU lines.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct json_value {
    enum class type { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = type::NUL;
    bool boolean = false;
    int64_t number = 0;  // the maps hold integers only
    std::string text;
    std::vector<json_value> items;
    std::map<std::string, json_value> members;
    std::vector<std::string> member_order;  // the keys as they stood

    bool has(const std::string& key) const { return members.count(key) != 0; }
    const json_value& operator[](const std::string& key) const;
};

// Reads one JSON document; false, with `error` set, for anything that is not
// one whole valid document.
bool parse_json(const std::string& text, json_value& value, std::string& error);

// A region as the map and the listing both state it.
struct map_span {
    int64_t start;
    int64_t last;
    std::string kind;      // "code" or "data"
    std::string found_by;  // map only: "trace", "detail" or "" for data
    bool operator==(const map_span& o) const { return start == o.start && last == o.last && kind == o.kind; }
};
void PrintTo(const map_span& s, std::ostream* os);

struct map_name {
    std::string name;    // L0100
    std::string placed;  // "body" or "equ"
    bool operator<(const map_name& o) const { return name != o.name ? name < o.name : placed < o.placed; }
    bool operator==(const map_name& o) const { return name == o.name && placed == o.placed; }
};
void PrintTo(const map_name& n, std::ostream* os);

struct read_map {
    json_value json;
    std::vector<map_span> regions;
    std::vector<map_name> labels;  // sorted
    bool blocks_overflow = false;
    bool labels_overflow = false;
};
// Reads the JSON map; fails the current test (and returns false) when it is
// not valid JSON or lacks a member of the schema.
bool read_json_map(const std::string& text, read_map& out);

struct read_listing {
    std::vector<map_span> segments;  // instruction runs ("code") and DB runs ("data")
    std::vector<map_name> labels;    // sorted
};
// Reads a listing whose body begins at `start`. Every line's address is
// counted from there by the bytes of the lines before it and checked
// against the four digits of its comment; a line that does not fit fails
// the current test.
read_listing parse_listing(const std::string& listing, int64_t start);

// A program of random shape, as assembler source at 0100: routines that
// jump and call among themselves, data between them that instructions name,
// and a routine that only a table of addresses reaches.
std::string generated_source(uint32_t seed);

// The images of the map's tests. The agreement test and the z80dasm round
// trip both take every one of them, so that a new image serves both.
// `addresses` are tamarind's options without /d ("/o100", "/s108").
struct map_image_case {
    std::string name;
    std::vector<uint8_t> image;
    std::vector<std::string> addresses;
};
// The golden inputs and the sample, with the addresses of their cases.
std::vector<map_image_case> golden_map_images();
// Programs of generated_source, seeds 1 to 12, at 0100.
std::vector<map_image_case> generated_map_images();
// Random images at offsets 0, 100 and F800 (which runs past FFFF), with a
// start behind the offset, end addresses in code and in data, and a whole
// 64 KiB.
std::vector<map_image_case> random_map_images();
// 3500 calls, each to a RET of its own: the block table fills.
std::vector<uint8_t> block_table_filling_image();
// 1600 loads of distinct data addresses: the label table fills.
std::vector<uint8_t> label_table_filling_image();
// tamarind's address options as tamarind-map's: "/o100" as "-o", "100".
std::vector<std::string> map_address_arguments(const std::vector<std::string>& addresses);
// The value of one of tamarind's address options, or `otherwise`.
int64_t address_option(const std::vector<std::string>& addresses, char letter, int64_t otherwise);
