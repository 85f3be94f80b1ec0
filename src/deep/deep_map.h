// The deep map: what the deep analysis found in an image, as plain data
// that grows with the image. It is the one source that the deep formats
// (JSON, TSV, sym, z80dasm, ctl, asm, html) write from; none of them
// analyses anything itself.
//
// Addresses are absolute (the image's first byte stands at `offset`), never
// cut to 16 bits, and never above DEEP_ADDRESS_MAX.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "memory_decoder.h"

constexpr int32_t DEEP_ADDRESS_MAX = 0xFFFFF;
constexpr int32_t DEEP_NO_ADDRESS = -1;

// What a stretch of bytes is. The order is the order of the names in
// deep_kind_name() (deep_names.cpp).
enum class deep_kind : uint8_t {
    CODE,      // instructions
    BYTES,     // data of no finer kind
    TEXT,      // characters of a string
    WORDS,     // 16-bit values
    POINTERS,  // 16-bit addresses of code
    FILL,      // a run of one byte value
    UNUSED,    // said to be unused (only a control file says so)
};

// What put a region (or an entry) there.
enum class deep_evidence : uint8_t {
    TRACE,          // reached by flow from an entry
    ENTRY,          // an entry point: the start, --entry, the control file, the platform
    VECTOR,         // a restart or NMI vector that decodes to plausible code
    JUMP_TABLE,     // a run of JP nn at a regular step, or a table behind JP (rr)
    POINTER_TABLE,  // a table of code addresses in data
    INLINE_DATA,    // bytes behind a CALL or RST that the routine consumes
    TEXT,           // printable characters that end as strings end
    FILL,           // one byte value repeated
    GAP,            // decoded from a gap, by score, with nothing leading there
    USER,           // the control file says so
    NONE,           // left over: nothing speaks for any reading
};

struct deep_region {
    int32_t start = 0;
    int32_t last = 0;                    // inclusive
    deep_kind kind = deep_kind::BYTES;
    deep_evidence evidence = deep_evidence::NONE;
    int32_t evidence_at = DEEP_NO_ADDRESS;  // the instruction or table behind it
    double confidence = 0.0;             // 0 .. 1
    bool undocumented = false;           // code that depends on an undocumented instruction
    std::string title;                   // from the control file; may be empty
};

// A reading that lost against the region that covers its bytes.
struct deep_conflict {
    int32_t start = 0;
    int32_t last = 0;
    deep_kind kind = deep_kind::BYTES;   // what this reading would have made of the bytes
    deep_evidence evidence = deep_evidence::NONE;
    int32_t evidence_at = DEEP_NO_ADDRESS;
    double confidence = 0.0;
    int control_line = 0;                // > 0: the control-file line that overrode it
};

enum class deep_xref_kind : uint8_t {
    CALL, JUMP, BRANCH, RESTART, READ, WRITE, ADDRESS_LOAD, TABLE,
};

struct deep_xref {
    int32_t from = 0;  // the instruction, or the table entry
    int32_t to = 0;
    deep_xref_kind kind = deep_xref_kind::JUMP;
};

// What a label names; the default names differ by class.
enum class deep_label_class : uint8_t {
    ROUTINE,  // called, restarted, or an entry
    CODE,     // jumped or branched to
    DATA,     // read, written or loaded as an address of data
    TEXT,     // the start of a text region
    TABLE,    // the start of a word or pointer table
};

struct deep_label {
    int32_t address = 0;
    std::string name;
    deep_label_class label_class = deep_label_class::CODE;
    bool from_user = false;  // named by the control file
    bool in_image = true;    // false: an EQU line, outside the image
};

// A comment the control file puts on a line (`;`) or above it (`>`).
struct deep_comment {
    int32_t address = 0;
    std::string text;
    bool above = false;
    int control_line = 0;
};

struct deep_map {
    int32_t offset = 0;                   // address of the image's first byte
    int32_t start = 0;                    // the start address
    int32_t end = DEEP_ADDRESS_MAX;       // last address analysed, inclusive
    std::string platform;                 // "none", "cpm", "msx" or "rom": as guessed or given
    std::vector<uint8_t> image;           // the bytes from offset to end, whole

    // Cover offset .. end without gap or overlap, in address order.
    std::vector<deep_region> regions;
    // Every instruction of every code reading, in address order; two may
    // overlap where both readings are code (a jump onto an operand byte).
    std::vector<decoded_insn> insns;
    std::vector<deep_conflict> conflicts;  // by start address
    std::vector<deep_xref> xrefs;          // by `to`, then `from`
    std::vector<deep_label> labels;        // by address, one per address
    std::vector<int32_t> entries;          // entry points, in address order
    std::vector<deep_comment> comments;    // by address
    long decodes = 0;                      // instructions decoded by the analysis: its work
};

// ---- What the caller asks for ----------------------------------------------

enum class deep_platform : uint8_t { AUTO, NONE, CPM, MSX, ROM };

// How many bytes a routine's callers put behind the call.
enum class inline_rule : uint8_t {
    COUNT,       // a fixed count of bytes
    ZERO,        // up to and with a 0 byte
    DOLLAR,      // up to and with a '$'
    BIT7,        // up to and with a byte whose bit 7 is set
    COUNT_BYTE,  // a count byte, then that many bytes
    NO_RETURN,   // never returns there: nothing behind the call is code
};

// The user's word, from a control file; each item keeps its line number so
// that disagreements can name it.
struct user_region {
    int32_t start = 0;
    int32_t last = 0;
    deep_kind kind = deep_kind::BYTES;
    std::string title;
    int line = 0;
};
struct user_entry {
    int32_t address = 0;
    int line = 0;
};
struct user_name {
    int32_t address = 0;
    std::string name;
    int line = 0;
};
struct user_inline {
    int32_t routine = 0;
    inline_rule rule = inline_rule::COUNT;
    int count = 0;  // for COUNT
    int line = 0;
};

struct deep_controls {
    std::vector<user_region> regions;
    std::vector<user_entry> entries;
    std::vector<user_name> names;
    std::vector<user_inline> inlines;
    std::vector<deep_comment> comments;
};

struct deep_request {
    int32_t offset = 0;
    int32_t start = 0;
    int32_t end = DEEP_ADDRESS_MAX;
    deep_platform platform = deep_platform::AUTO;
    std::vector<int32_t> entries;  // --entry, in the order given
    deep_controls controls;        // empty without --control
    // Whether the decoder reads the undocumented rows; off only in tests
    // that measure what the rows change.
    bool undocumented_rows = true;
};

// Where the analysis disagreed with the control file: said on standard error
// with the line number, the user's word standing.
struct deep_disagreement {
    int line = 0;
    std::string text;
};

// Runs the deep analysis over `image` (the bytes from request.offset on,
// already cut at request.end). Fills `disagreements` when the control file
// overrode the analysis.
deep_map analyse_deep(const std::vector<uint8_t>& image, const deep_request& request,
                      std::vector<deep_disagreement>& disagreements);

// Names for the formats: "code", "bytes", "text", "words", "pointers",
// "fill", "unused"; "trace", "entry", ..., "none"; "call", ..., "table";
// "routine", "code", "data", "text", "table".
const char* deep_kind_name(deep_kind kind);
const char* deep_evidence_name(deep_evidence evidence);
const char* deep_xref_kind_name(deep_xref_kind kind);
const char* deep_label_class_name(deep_label_class label_class);
