// The reader of the control file (control_file.h): one directive a line,
// each checked as it is read, then the checks that need the whole file
// (regions that overlap, a name given twice), then the open ends of the
// regions closed at the next region.

#include "control_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_set>
#include <string_view>

#include "map_options.h"
#include "stream_io.h"

namespace {

// Words that the assemblers read as registers, conditions, mnemonics or
// directives: a label of that name would change what a line says.
constexpr const char* RESERVED_WORDS[] = {
    // registers and conditions
    "A", "B", "C", "D", "E", "H", "L", "I", "R", "F", "AF", "BC", "DE", "HL", "SP", "IX", "IY", "IXH", "IXL",
    "IYH", "IYL", "NZ", "Z", "NC", "PO", "PE", "P", "M",
    // mnemonics
    "ADC", "ADD", "AND", "BIT", "CALL", "CCF", "CP", "CPD", "CPDR", "CPI", "CPIR", "CPL", "DAA", "DEC", "DI",
    "DJNZ", "EI", "EX", "EXX", "HALT", "IM", "IN", "INC", "IND", "INDR", "INI", "INIR", "JP", "JR", "LD", "LDD",
    "LDDR", "LDI", "LDIR", "NEG", "NOP", "OR", "OTDR", "OTIR", "OUT", "OUTD", "OUTI", "POP", "PUSH", "RES", "RET",
    "RETI", "RETN", "RL", "RLA", "RLC", "RLCA", "RLD", "RR", "RRA", "RRC", "RRCA", "RRD", "RST", "SBC", "SCF",
    "SET", "SLA", "SLL", "SL1", "SLI", "SRA", "SRL", "SUB", "XOR",
    // directives and operators
    "ORG", "EQU", "DB", "DW", "DS", "DEFB", "DEFW", "DEFS", "DEFM", "END", "IF", "ELSE", "ENDIF", "MACRO", "ENDM",
    "INCLUDE", "INCBIN", "PUBLIC", "DEFL", "NOT", "MOD", "SHL", "SHR", "EQ", "NE", "LT", "LE", "GT", "GE", "HIGH",
    "LOW", "NUL", "DEFINED", "REPT", "IRP", "LOCAL", "PROC", "ENDP", "SEEK", "ALIGN",
};

// Used where spelling must not depend on case: the inline rules, the lookup of reserved words and
// the search for a name given twice. The cast to unsigned char is needed because toupper is
// undefined for negative values, which a plain char holds for bytes from 80H up where it is
// signed.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The fields of one line: words parted by blanks and TABs, and the rest of
// the line behind the n-th word for a title or comment.
struct line_fields {
    // Borrowed, not owned: the views that word() hands out point into the same text, so what must
    // outlive the line has to be copied into a string.
    std::string_view line;
    // The next unread position. It only moves forward and stays at or below line.size(), which
    // keeps the substr calls in range.
    size_t at = 0;

    // Skips blanks first, so trailing blanks do not count as a further field when a directive
    // checks that nothing follows.
    bool at_end() {
        skip_blanks();
        return at >= line.size();
    }
    void skip_blanks() {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    }
    // Returns an empty view when no word is left. Callers rely on that to report a missing field
    // instead of testing for the end beforehand.
    std::string_view word() {
        skip_blanks();
        size_t begin = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        return line.substr(begin, at - begin);
    }
    // Takes what is left as one piece, with inner blanks kept and outer ones dropped, and uses up
    // the line. It must therefore be the last field read.
    std::string rest() {
        skip_blanks();
        std::string_view tail = line.substr(at);
        while (!tail.empty() && (tail.back() == ' ' || tail.back() == '\t')) tail.remove_suffix(1);
        at = line.size();
        return std::string(tail);
    }
};

// What one line gave; the reader adds it to the controls.
struct line_reader {
    const char* file_name;
    // The inclusive range that in_image() tests against. Its last address is also where the final
    // open region ends.
    const control_bounds& bounds;
    // The caller's object, filled directly as lines are read, so after a failure it still holds
    // what the earlier lines gave.
    deep_controls& controls;
    // Runs parallel to controls.regions by index: region() pushes to both together. The match
    // holds until close_regions() puts the sorted regions in place.
    std::vector<bool> region_open_end;  // per region: no LAST was given
    std::string error;
    // Counted from 1 by parse_control_text(). The checks over the whole file set it back to the
    // offending directive's line before they call fail().
    int line_no = 0;

    // Returns false in every case, so a check can record its message and leave in one statement.
    // The text becomes "NAME:LINE: what".
    bool fail(const std::string& what) {
        error = std::string(file_name) + ":" + std::to_string(line_no) + ": " + what;
        return false;
    }

    // Separates a missing field from one that does not parse, so that the message quotes the found
    // text only when there is some. `what` completes the phrase "expected ...".
    bool address(std::string_view text, const char* what, int32_t& value) {
        std::string copy(text);
        if (copy.empty()) return fail(std::string("expected ") + what + " (hexadecimal: 8000, 0x8000 or 8000h)");
        if (!parse_map_address(copy.c_str(), value)) {
            return fail(std::string("expected ") + what + " (hexadecimal: 8000, 0x8000 or 8000h), found '" + copy +
                        "'");
        }
        return true;
    }

    // Both ends count as inside: with bounds 8000 to 80FF, 80FF passes and 8100 is refused.
    bool in_image(int32_t value, const char* what) {
        if (value >= bounds.first && value <= bounds.last) return true;
        char text[96];
        std::snprintf(text, sizeof text, "%s %X lies outside the image (%X to %X)", what,
                      static_cast<unsigned>(value), static_cast<unsigned>(bounds.first),
                      static_cast<unsigned>(bounds.last));
        return fail(text);
    }

    // The range is a single word, ADDR or ADDR-LAST. For "8000-" the part behind the dash is
    // empty, so address() refuses it; without a dash the region is stored with its end still open,
    // for close_regions() to settle.
    bool region(deep_kind kind, line_fields& fields) {
        std::string_view range = fields.word();
        size_t dash = range.find('-');
        user_region region;
        region.kind = kind;
        region.line = line_no;
        // Without a dash, find() gives npos and substr(0, npos) is the whole word, so one call
        // serves both forms.
        if (!address(range.substr(0, dash), "an address or a range ADDR-LAST", region.start)) return false;
        bool open_end = dash == std::string_view::npos;
        if (!open_end && !address(range.substr(dash + 1), "the last address of the range behind '-'", region.last)) {
            return false;
        }
        if (!in_image(region.start, "the address")) return false;
        if (!open_end) {
            if (region.last < region.start) return fail("expected a last address not below the first");
            if (!in_image(region.last, "the last address")) return false;
            bool words = kind == deep_kind::WORDS || kind == deep_kind::POINTERS;
            // The last address is inclusive, so an even difference means an odd number of bytes:
            // 8000-8003 differs by 3 and holds two words, while 8000-8002 differs by 2, holds
            // three bytes and is refused.
            if (words && (region.last - region.start) % 2 == 0) {
                return fail("expected a range of whole 16-bit words (an even number of bytes)");
            }
        }
        region.title = fields.rest();
        // Added only after its checks have passed, and in step with the open-end flag on the next
        // line; a push to one without the other would shift the flags of later regions.
        controls.regions.push_back(region);
        region_open_end.push_back(open_end);
        return true;
    }

    bool entry(line_fields& fields) {
        user_entry entry;
        entry.line = line_no;
        // The || matters: the bounds are tested only once address() has set the value, and
        // whichever check fails has already written the message.
        if (!address(fields.word(), "an entry address", entry.address) || !in_image(entry.address, "the entry")) {
            return false;
        }
        if (!fields.at_end()) return fail("expected nothing behind the entry address");
        controls.entries.push_back(entry);
        return true;
    }

    bool label_name(line_fields& fields) {
        user_name name;
        name.line = line_no;
        // No in_image() check follows, unlike for the other directives: a name may stand for an
        // address outside the image.
        if (!address(fields.word(), "the address of the name", name.address)) return false;
        name.name = std::string(fields.word());
        if (name.name.empty()) return fail("expected a name behind the address");
        // A second word is refused, not ignored, so "n 8000 MAIN LOOP" does not quietly become
        // MAIN.
        if (!fields.at_end()) return fail("expected one name, without blanks");
        if (name.name.size() > CONTROL_NAME_MAX) {
            return fail("expected a name of at most " + std::to_string(CONTROL_NAME_MAX) + " characters");
        }
        if (!is_usable_label_name(name.name)) {
            return fail("expected a name of letters, digits and '_' that begins with a letter or '_' and is no "
                        "register, mnemonic or directive, found '" +
                        name.name + "'");
        }
        controls.names.push_back(name);
        return true;
    }

    bool inline_routine(line_fields& fields) {
        user_inline routine;
        routine.line = line_no;
        if (!address(fields.word(), "the address of the routine", routine.routine) ||
            !in_image(routine.routine, "the routine")) {
            return false;
        }
        // Raised to capitals so that z and bit7 match in either case.
        std::string rule = upper(fields.word());
        if (rule == "Z") {
            routine.rule = inline_rule::ZERO;
        } else if (rule == "$") {
            routine.rule = inline_rule::DOLLAR;
        } else if (rule == "BIT7") {
            routine.rule = inline_rule::BIT7;
        } else {
            int count = 0;
            bool digits = !rule.empty() && rule.size() <= 3;
            for (char c : rule) {
                if (c < '0' || c > '9') digits = false;
                else count = count * 10 + (c - '0');
            }
            // A count of 0 is refused along with non-digits. "12" is built up as 1, then 1 * 10 +
            // 2 = 12; "256" consists of digits but lies above the limit.
            if (!digits || count < 1 || count > 255) {
                return fail("expected how much inline data: a count of bytes from 1 to 255, z, $ or bit7");
            }
            routine.rule = inline_rule::COUNT;
            routine.count = count;
        }
        if (!fields.at_end()) return fail("expected nothing behind the inline data's rule");
        controls.inlines.push_back(routine);
        return true;
    }

    // Serves both ';' and '>', which differ only in `above`. The text may be empty, since rest()
    // is not checked.
    bool comment(bool above, line_fields& fields) {
        deep_comment comment;
        comment.above = above;
        comment.control_line = line_no;
        if (!address(fields.word(), "the address of the comment", comment.address) ||
            !in_image(comment.address, "the comment's address")) {
            return false;
        }
        comment.text = fields.rest();
        controls.comments.push_back(comment);
        return true;
    }

    // Returns true for a line that was taken or skipped, false once fail() has set the error.
    // Blank lines leave before directive[0] is read, so the word is known to have at least one
    // character.
    bool read_line(std::string_view line) {
        line_fields fields{line};
        if (fields.at_end()) return true;
        std::string_view directive = fields.word();
        // Tested on the first character alone, so "#text" without a blank is a comment too. The
        // other directives must stand as a word of their own.
        if (directive[0] == '#') return true;
        if (directive.size() == 1) {
            const char* kind = std::strchr(CONTROL_KIND_LETTERS, std::tolower(static_cast<unsigned char>(directive[0])));
            // strchr also finds the terminating zero when asked for it, so a NUL byte in the text
            // would otherwise pass as a kind one past the last letter.
            if (kind != nullptr && *kind != '\0') {
                // The letter's position is the enum value: 't' stands at index 2 of "cbtwpsu" and
                // becomes the deep_kind of value 2. The string and the enum must therefore keep
                // the same order.
                return region(static_cast<deep_kind>(kind - CONTROL_KIND_LETTERS), fields);
            }
            switch (directive[0]) {
            case 'e':
            case 'E':
                return entry(fields);
            case 'n':
            case 'N':
                return label_name(fields);
            case 'r':
            case 'R':
                return inline_routine(fields);
            case ';':
                return comment(false, fields);
            case '>':
                return comment(true, fields);
            default:
                break;
            }
        }
        return fail("expected a directive (c, b, t, w, p, s, u, e, n, r, ;, > or #), found '" +
                    std::string(directive) + "'");
    }
};

// Closes the open ends of the regions at the next region's start, or at the
// image's end, and refuses regions that overlap.
bool close_regions(line_reader& reader) {
    // Sorts indices instead of the regions themselves, because region_open_end is still matched to
    // the order of the file.
    std::vector<size_t> order(reader.controls.regions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<user_region>& regions = reader.controls.regions;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return regions[a].start < regions[b].start; });
    for (size_t k = 0; k < order.size(); ++k) {
        user_region& region = regions[order[k]];
        if (reader.region_open_end[order[k]]) {
            // With open regions at 8000 and 8010, the first ends at 800F. If both start at 8000,
            // the next start less one would be 7FFF; max() keeps the end at 8000, so the range
            // does not turn backwards and the check below reports the overlap.
            region.last = k + 1 < order.size() ? std::max(region.start, regions[order[k + 1]].start - 1)
                                               : reader.bounds.last;
        }
    }
    std::vector<user_region> sorted;
    sorted.reserve(order.size());
    for (size_t index : order) sorted.push_back(regions[index]);
    // Comparing neighbours is enough: the regions are sorted by start and none ends before it
    // starts, so if each begins behind the one before it, no two can overlap. Sharing a single
    // byte counts as overlap.
    for (size_t k = 1; k < sorted.size(); ++k) {
        if (sorted[k].start <= sorted[k - 1].last) {
            // The error is placed on whichever directive comes later in the file, and the message
            // names the earlier one, even when the later line has the lower address.
            reader.line_no = std::max(sorted[k].line, sorted[k - 1].line);
            char text[128];
            std::snprintf(text, sizeof text, "the range from %X overlaps the range from %X of line %d",
                          static_cast<unsigned>(reader.line_no == sorted[k].line ? sorted[k].start : sorted[k - 1].start),
                          static_cast<unsigned>(reader.line_no == sorted[k].line ? sorted[k - 1].start : sorted[k].start),
                          std::min(sorted[k].line, sorted[k - 1].line));
            return reader.fail(text);
        }
    }
    // From here on the regions are in address order and region_open_end no longer matches them by
    // index.
    regions = std::move(sorted);
    return true;
}

// Refuses a name given twice (whatever the case: to one assembler or the
// other, Main and MAIN may be one name) and an address named twice.
bool check_names(line_reader& reader) {
    // Both maps hold pointers into controls.names, so that vector must not be changed until the
    // loop is done; the sort comes after it for that reason.
    std::map<std::string, const user_name*> by_name;
    std::map<int32_t, const user_name*> by_address;
    for (const user_name& name : reader.controls.names) {
        // emplace() leaves an existing entry alone, so `named` then points to the first use. As
        // names are walked in file order, the error falls on the repeat and cites the earlier
        // line.
        auto [named, fresh] = by_name.emplace(upper(name.name), &name);
        if (!fresh) {
            reader.line_no = name.line;
            return reader.fail("the name '" + name.name + "' is given already on line " +
                               std::to_string(named->second->line));
        }
        auto [placed, first] = by_address.emplace(name.address, &name);
        if (!first) {
            reader.line_no = name.line;
            return reader.fail("the address is named already on line " + std::to_string(placed->second->line));
        }
    }
    // A plain sort gives a fixed order here, since no two names share an address once the loop has
    // passed.
    std::sort(reader.controls.names.begin(), reader.controls.names.end(),
              [](const user_name& a, const user_name& b) { return a.address < b.address; });
    return true;
}

}  // namespace

// The character tests come before the reserved words, and those are compared in capitals: "ld" is
// refused as LD is, while "ld_1" passes.
bool is_usable_label_name(const std::string& name) {
    if (name.empty()) return false;
    unsigned char first = static_cast<unsigned char>(name[0]);
    if (!std::isalpha(first) && first != '_') return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && u != '_') return false;
    }
    // No reserved word is longer than seven letters.
    if (name.size() > 7) return true;
    // Built on the first call that gets this far and kept for later ones. The length test above
    // must be raised if a longer word joins the list, or that word would pass as a label.
    static const std::unordered_set<std::string> reserved(std::begin(RESERVED_WORDS), std::end(RESERVED_WORDS));
    return reserved.count(upper(name)) == 0;
}

// Reads line by line and stops at the first error, then runs the checks that need the whole file.
// On success regions, names and comments are sorted by address, while entries and inline routines
// keep the order of the file.
bool parse_control_text(const std::string& text, const char* name, const control_bounds& bounds,
                        deep_controls& controls, std::string& error) {
    controls = deep_controls{};
    line_reader reader{name, bounds, controls, {}, {}, 0};
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        // A last line without a line end is still read: eol becomes the text's size, and pos then
        // steps past it and ends the loop.
        if (eol == std::string::npos) eol = text.size();
        std::string_view line(text.data() + pos, eol - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = eol + 1;
        ++reader.line_no;
        if (!reader.read_line(line)) {
            error = reader.error;
            return false;
        }
    }
    // Regions go first, so a file with both an overlap and a repeated name reports the overlap.
    if (!close_regions(reader) || !check_names(reader)) {
        error = reader.error;
        return false;
    }
    // Stable, so several comments at one address stay in the order in which the user wrote them.
    std::stable_sort(controls.comments.begin(), controls.comments.end(),
                     [](const deep_comment& a, const deep_comment& b) { return a.address < b.address; });
    return true;
}

namespace {

std::string too_large_text() {
    return "is larger than " + std::to_string(CONTROL_FILE_MAX / (1024 * 1024)) + " MiB";
}

// The look at the file before it is opened: it must be a regular file no
// larger than the bound. An empty `why` when it may be read.
std::string refusal_by_look(const char* path) {
    file_facts facts;
    // errno is read right after the failing call, before anything else can change it.
    if (io_describe_name(path, facts) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    if (!facts.regular) return "is not a regular file";
    if (facts.size > CONTROL_FILE_MAX) return too_large_text();
    return "";
}

// Reads the file whole into `text`, to its end: a file that grew past the
// bound since the look is refused as too large, not cut. An empty `why`
// when it was read.
std::string read_whole(const char* path, std::string& text) {
    FILE* in = io_open_input(path);
    if (in == nullptr) return std::string("cannot be read: ") + std::strerror(errno);
    // Static to keep 64 KiB off the stack, which means that two threads must not run this function
    // at once.
    static char buffer[65536];
    bool failed = false;
    bool too_large = false;
    for (size_t got; (got = io_read(in, buffer, sizeof buffer, failed)) > 0 && !failed;) {
        // Tested before the append, so `text` does not grow past the bound even when the file
        // does.
        if (text.size() + got > static_cast<size_t>(CONTROL_FILE_MAX)) {
            too_large = true;
            break;
        }
        text.append(buffer, got);
    }
    // Saved before io_close(), which may set errno itself and hide the reason for a failed read.
    int read_error = errno;
    // A close that fails is a read that cannot be trusted either.
    if (io_close(in) != 0 && !failed && !too_large) {
        failed = true;
        read_error = errno;
    }
    if (failed) return std::string("cannot be read: ") + std::strerror(read_error);
    if (too_large) return too_large_text();
    return "";
}

// Text has no control characters but TAB, line ends and form feeds.
std::string refusal_as_text(const std::string& text) {
    // Only bytes below 20H are examined, so bytes from 80H up, as in UTF-8 titles, pass. The
    // offset in the message counts from 0.
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
            char where[96];
            std::snprintf(where, sizeof where, "is not text: a byte %02XH at offset %zu", c, i);
            return where;
        }
    }
    return "";
}

}  // namespace

// Each step runs only while `why` is empty, so the first refusal is the one reported. These
// messages name the file without a line; those from the parser carry the path and the line number.
bool read_control_file(const char* path, const control_bounds& bounds, deep_controls& controls,
                       std::string& error) {
    std::string text;
    std::string why = refusal_by_look(path);
    if (why.empty()) why = read_whole(path, text);
    if (why.empty()) why = refusal_as_text(text);
    if (!why.empty()) {
        error = std::string("the control file '") + path + "' " + why;
        return false;
    }
    return parse_control_text(text, path, bounds, controls, error);
}

void apply_control_titles(const deep_controls& controls, deep_map& map) {
    for (const user_region& user : controls.regions) {
        if (user.title.empty()) continue;
        // The binary search needs map.regions sorted by start. lower_bound() gives the first
        // region at or behind the address, hence the test for equality: a title for 8004 is not
        // put on a region that starts at 8000 or 8010.
        auto region = std::lower_bound(map.regions.begin(), map.regions.end(), user.start,
                                       [](const deep_region& r, int32_t start) { return r.start < start; });
        if (region != map.regions.end() && region->start == user.start && region->title.empty()) {
            region->title = user.title;
        }
    }
}
