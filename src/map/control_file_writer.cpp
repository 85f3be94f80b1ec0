// --format ctl: the deep map as a control file (control_file.h), the file a
// user starts from. Each region is one directive with its whole range, so
// that reading the file back leaves nothing to the analysis: the same
// regions and the same names come out. What the analysis based a region on
// stands in a comment line above it, since the rest of a region's line is
// its title.

#include <cstdio>
#include <string>

#include "control_file.h"
#include "stream_io.h"

namespace {

// The words for what put a region there, in the order of deep_evidence.
constexpr const char* EVIDENCE_WORDS[] = {
    "traced from an entry",
    "an entry point",
    "a restart or NMI vector",
    "a jump table",
    "a table of code addresses",
    "inline data behind a call",
    "printable characters ending as strings end",
    "one byte value repeated",
    "decoded from a gap, by score",
    "the control file",
    "nothing speaks for any reading",
};
static_assert(sizeof EVIDENCE_WORDS / sizeof EVIDENCE_WORDS[0] == static_cast<size_t>(deep_evidence::NONE) + 1);

constexpr const char* KIND_WORDS[] = {"code", "bytes", "text", "words", "pointers", "fill", "unused"};
static_assert(sizeof KIND_WORDS / sizeof KIND_WORDS[0] == sizeof CONTROL_KIND_LETTERS - 1);

void put_hex(std::string& out, int32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    out += text;
}

// "code: traced from an entry at 0100"
void put_reading(std::string& out, deep_kind kind, deep_evidence evidence, int32_t evidence_at) {
    out += KIND_WORDS[static_cast<size_t>(kind)];
    out += ": ";
    out += EVIDENCE_WORDS[static_cast<size_t>(evidence)];
    if (evidence_at != DEEP_NO_ADDRESS) {
        out += " at ";
        put_hex(out, evidence_at);
    }
}

void put_region(std::string& out, const deep_region& region) {
    out += "# ";
    put_reading(out, region.kind, region.evidence, region.evidence_at);
    char confidence[32];
    std::snprintf(confidence, sizeof confidence, ", confidence %.2f", region.confidence);
    out += confidence;
    if (region.undocumented) out += ", with undocumented instructions";
    out += '\n';
    out += CONTROL_KIND_LETTERS[static_cast<size_t>(region.kind)];
    out += ' ';
    put_hex(out, region.start);
    out += '-';
    put_hex(out, region.last);
    if (!region.title.empty()) {
        out += ' ';
        out += region.title;
    }
    out += '\n';
}

void put_conflict(std::string& out, const deep_conflict& conflict) {
    out += "# not taken: ";
    put_hex(out, conflict.start);
    out += '-';
    put_hex(out, conflict.last);
    out += " as ";
    put_reading(out, conflict.kind, conflict.evidence, conflict.evidence_at);
    if (conflict.control_line > 0) out += " (overridden by line " + std::to_string(conflict.control_line) + ")";
    out += '\n';
}

bool flush(std::string& out, std::FILE* stream) {
    bool written = io_write(stream, out.data(), out.size()) == out.size();
    out.clear();
    return written;
}

// The opening comment and the entry points.
void put_heading_and_entries(std::string& out, const deep_map& map) {
    out += "# Control file of the image from ";
    put_hex(out, map.offset);
    out += " to ";
    put_hex(out, map.end);
    out += ", start ";
    put_hex(out, map.start);
    out += ".\n# Edit it and read it back with --control.\n\n# Entry points\n";
    for (int32_t entry : map.entries) {
        out += "e ";
        put_hex(out, entry);
        out += '\n';
    }
}

// The regions, each conflict in front of the region it stands in. The text
// goes to the stream whenever it has grown large; false when a write failed.
bool put_regions(std::string& out, const deep_map& map, std::FILE* stream) {
    bool written = true;
    out += "\n# Regions\n";
    size_t conflict = 0;
    for (const deep_region& region : map.regions) {
        while (conflict < map.conflicts.size() && map.conflicts[conflict].start <= region.last) {
            put_conflict(out, map.conflicts[conflict++]);
        }
        put_region(out, region);
        if (out.size() > 65536 && !flush(out, stream)) written = false;
    }
    while (conflict < map.conflicts.size()) put_conflict(out, map.conflicts[conflict++]);
    return written;
}

// The names, as put_regions goes with the regions.
bool put_names(std::string& out, const deep_map& map, std::FILE* stream) {
    bool written = true;
    out += "\n# Names\n";
    for (const deep_label& label : map.labels) {
        out += "n ";
        put_hex(out, label.address);
        out += ' ';
        out += label.name;
        out += '\n';
        if (out.size() > 65536 && !flush(out, stream)) written = false;
    }
    return written;
}

void put_comments(std::string& out, const deep_map& map) {
    if (!map.comments.empty()) out += "\n# Comments\n";
    for (const deep_comment& comment : map.comments) {
        out += comment.above ? "> " : "; ";
        put_hex(out, comment.address);
        if (!comment.text.empty()) {
            out += ' ';
            out += comment.text;
        }
        out += '\n';
    }
}

}  // namespace

bool write_control_file(const deep_map& map, std::FILE* stream) {
    std::string out;
    put_heading_and_entries(out, map);
    bool written = put_regions(out, map, stream);
    if (!put_names(out, map, stream)) written = false;
    put_comments(out, map);
    if (!flush(out, stream)) written = false;
    return written;
}
