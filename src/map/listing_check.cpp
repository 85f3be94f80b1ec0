// The reassembly check: parses the listing, encodes every instruction and DB
// line again and compares the bytes with the image from the start address
// on; then, when asked, lets a real assembler do the same.
//
// The verdict is an assembler's: a listing whose bytes agree but that an
// assembler refuses (a label defined nowhere, as when a table of the trace
// filled up; a relative jump that reaches its target only by wrapping past
// 0000H or FFFFH; a label defined twice) or lays out in another order (code
// that runs on past FFFFH) does not reassemble, and the check says so by
// cause and exits 1. A label that stands somewhere else than its
// name says is encoded with the place it stands at, as an assembler would,
// and named in a note.

#include "listing_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "decode.h"
#include "listing_check_state.h"

namespace {

constexpr int32_t NO_END = 0x7FFFFFFF;

// Reads the regular file `path` whole into `text`, its identity into
// `identity`; false with the reason in `why` otherwise. O_NONBLOCK keeps the
// opening of a FIFO from waiting for a writer; a FIFO or a device is then
// refused, so that neither waits nor endless input can hold the check up.
bool read_file(const char* path, std::string& text, struct stat& identity, std::string& why) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    if (fstat(fd, &identity) != 0) {
        why = std::strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(identity.st_mode)) {
        why = "not a regular file";
        close(fd);
        return false;
    }
    text.clear();
    char buffer[65536];
    bool failed = false;
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            why = std::strerror(errno);
            failed = true;
            break;
        }
    }
    close(fd);
    return !failed;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `out`, where the verdict goes, is the regular file `identity`;
// the message is written then, so that the check never writes over its input.
bool verdict_would_overwrite(FILE* out, const struct stat& identity, const char* what, FILE* err) {
    int fd = fileno(out);
    struct stat out_stat;
    if (fd < 0 || fstat(fd, &out_stat) != 0 || !S_ISREG(out_stat.st_mode) || !same_file(out_stat, identity)) {
        return false;
    }
    std::fprintf(err, "tamarind-map: standard output is %s; it is not written over\n", what);
    return true;
}

// "0100H", "0C000H", "10100H": an address as the listing writes numbers.
std::string hex_address(int64_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%04llX", static_cast<unsigned long long>(address));
    return std::string(text[0] > '9' ? "0" : "") + text + "H";
}

std::string hex_bytes(const uint8_t* bytes, size_t count) {
    std::string text;
    char pair[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return count == 0 ? "nothing" : text;
}

// The first place where `bytes`, meant for the addresses from `start` on,
// part from the image; -1 when they agree as far as both go. `image_at`
// is the file position of `start`.
int64_t first_difference(const std::vector<uint8_t>& image, int64_t image_at, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        int64_t at = image_at + static_cast<int64_t>(i);
        if (at >= static_cast<int64_t>(image.size()) || image[static_cast<size_t>(at)] != bytes[i]) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

// The image's bytes at file positions [at, at + count), as far as it goes.
std::string image_bytes(const std::vector<uint8_t>& image, int64_t at, size_t count) {
    size_t have = at < static_cast<int64_t>(image.size())
                      ? std::min(count, image.size() - static_cast<size_t>(at))
                      : 0;
    return have == 0 ? "nothing (the image ends)" : hex_bytes(image.data() + at, have);
}

// What one check reads: the listing's text and name, the image, and where
// the start address and the end of the image lie.
struct check_inputs {
    const char* listing_name;  // for messages; "" when none was given
    std::string listing_text;
    std::vector<uint8_t> image;
    int64_t image_at;   // file position of the start address
    int64_t image_end;  // the address behind the image's last byte
};

// What the line-by-line comparison found: whether the bytes part from the
// image, and the first line of each cause that keeps an assembler from the
// listing.
struct check_findings {
    bool differs = false;
    int32_t undefined_line[2] = {0, 0};  // first line naming an undefined L label, M label
    int32_t undefined_slot[2] = {-1, -1};
    int32_t undefined_count[2] = {0, 0};
    int32_t wrap_line = 0;
    int32_t wrap_address = 0;
    int32_t wrap_slot = -1;
    bool wrap_below = false;
    int32_t past_top_line = 0;  // first line with a byte past the 64 KiB the start address lies in
    int32_t past_top_address = 0;
};

// The options a check cannot start without; false after the message.
bool options_are_usable(const check_options& options, FILE* err) {
    if (options.listing_path == nullptr || options.image_path == nullptr) {
        std::fprintf(err, "tamarind-map: the check needs a listing and an image\n");
        return false;
    }
    if (options.assembler != nullptr && std::strcmp(options.assembler, "pasmo") != 0 &&
        std::strcmp(options.assembler, "z80asm") != 0) {
        std::fprintf(err, "tamarind-map: unknown assembler '%s' (pasmo or z80asm)\n", options.assembler);
        return false;
    }
    if (options.offset < 0 || options.start < options.offset || options.end <= options.start) {
        std::fprintf(err, "tamarind-map: the offset must not lie above the start address, nor the end at or before it\n");
        return false;
    }
    return true;
}

// Reads the listing and the image into `inputs`; false after the message
// when either cannot be read, when `out` is one of them, or when the start
// address lies behind the image.
bool read_inputs(const check_options& options, check_inputs& inputs, FILE* out, FILE* err) {
    std::string image_text;
    std::string why;
    struct stat listing_identity;
    struct stat image_identity;
    if (!read_file(options.listing_path, inputs.listing_text, listing_identity, why)) {
        std::fprintf(err, "tamarind-map: cannot read the listing %s: %s\n", inputs.listing_name, why.c_str());
        return false;
    }
    if (!read_file(options.image_path, image_text, image_identity, why)) {
        std::fprintf(err, "tamarind-map: cannot read the image %s: %s\n", options.image_path, why.c_str());
        return false;
    }
    if (verdict_would_overwrite(out, listing_identity, "the listing", err) ||
        verdict_would_overwrite(out, image_identity, "the image", err)) {
        return false;
    }
    if (image_text.empty()) {
        std::fprintf(err, "tamarind-map: the image %s is empty\n", options.image_path);
        return false;
    }
    inputs.image.assign(image_text.begin(), image_text.end());
    inputs.image_at = static_cast<int64_t>(options.start) - options.offset;
    inputs.image_end = static_cast<int64_t>(options.offset) + static_cast<int64_t>(inputs.image.size());
    if (inputs.image_at >= static_cast<int64_t>(inputs.image.size())) {
        std::fprintf(err, "tamarind-map: the start address %s lies behind the image, which ends at %s\n",
                     hex_address(options.start).c_str(), hex_address(inputs.image_end - 1).c_str());
        return false;
    }
    return true;
}

// A line of the listing as a message quotes it: its first 80 bytes (not
// cutting a UTF-8 character), "..." when there is more, and every control
// byte but the TAB as \xNN, so that a line of any length or content gives
// one short line of text.
std::string quoted_line(const std::string& line) {
    constexpr size_t SHOWN = 80;
    size_t cut = line.size();
    if (cut > SHOWN) {
        cut = SHOWN;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string text;
    for (size_t i = 0; i < cut; ++i) {
        auto byte = static_cast<unsigned char>(line[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            text += escaped;
        } else {
            text += static_cast<char>(byte);
        }
    }
    return cut < line.size() ? text + "..." : text;
}

// Parses the listing into check_state and makes sure it begins at the start
// address; false after the message.
bool parse_at_start(const check_inputs& inputs, int32_t start, FILE* err) {
    init_check_state();
    parse_failure failure = parse_listing(inputs.listing_text, start);
    if (failure.line_no != 0) {
        std::fprintf(err, "%s:%d: expected %s, found \"%s\"\n", inputs.listing_name, failure.line_no,
                     failure.expected.c_str(), quoted_line(failure.found).c_str());
        return false;
    }
    if (check_state.origin == (start & 0xFFFF)) return true;
    if (check_state.origin_line != 0) {
        std::fprintf(err, "%s:%d: the listing begins at %s, not at the start address %s: ", inputs.listing_name,
                     check_state.origin_line, hex_address(check_state.origin).c_str(), hex_address(start).c_str());
    } else {
        std::fprintf(err, "%s: the listing has no ORG line and begins at 0000H, not at the start address %s: ",
                     inputs.listing_name, hex_address(start).c_str());
    }
    std::fprintf(err, "give the offset, start and end of the run that wrote it\n");
    return false;
}

// Notes what in `line` keeps an assembler from the listing: an undefined
// label (counted once, at its first use), a wrapping relative jump, a byte
// past the 64 KiB of the start address.
void note_refusal_causes(const listed_line& line, encode_issue issue, int32_t start, check_findings& found) {
    if (found.past_top_line == 0 && line.length > 0 && (line.address + line.length - 1) >> 16 != start >> 16) {
        found.past_top_line = line.line_no;
        found.past_top_address = line.address;
    }
    if (issue == ENCODE_UNDEFINED) {
        int letter = line.symbol >= 65536 ? 1 : 0;
        if (check_symbols[line.symbol].first_use == line.line_no && found.undefined_count[letter]++ == 0) {
            found.undefined_line[letter] = line.line_no;
            found.undefined_slot[letter] = line.symbol;
        }
    } else if (issue == ENCODE_WRAPS && found.wrap_line == 0) {
        found.wrap_line = line.line_no;
        found.wrap_address = line.address;
        found.wrap_slot = line.symbol;
        found.wrap_below = check_symbols[line.symbol].value > (line.address & 0xFFFF);
    }
}

// Compares the bytes `encoded` of `line` with the image and reports the
// first difference, with where the label it names stands when that is not
// where its name says; true when they part.
bool report_line_difference(const check_inputs& inputs, int32_t offset, const listed_line& line, encode_issue issue,
                            const uint8_t* encoded, FILE* out) {
    const char* name = inputs.listing_name;
    int64_t at = static_cast<int64_t>(line.address) - offset;
    if (issue == ENCODE_OUT_OF_REACH) {
        std::fprintf(out, "%s:%d: the relative jump at %s cannot reach %s at %s; the image holds %s\n", name,
                     line.line_no, hex_address(line.address).c_str(), symbol_name(line.symbol).c_str(),
                     hex_address(check_symbols[line.symbol].value).c_str(),
                     image_bytes(inputs.image, at, line.length).c_str());
        return true;
    }
    int64_t differ = first_difference(inputs.image, at, encoded, line.length);
    if (differ < 0) return false;
    std::fprintf(out, "%s:%d: first difference at %s: the listing gives %s, the image holds %s\n", name, line.line_no,
                 hex_address(line.address + differ).c_str(), hex_bytes(encoded, line.length).c_str(),
                 image_bytes(inputs.image, at, line.length).c_str());
    if (line.symbol >= 0) {
        const symbol_entry& symbol = check_symbols[line.symbol];
        if (symbol.defined_line != 0 && symbol.value != (line.symbol & 0xFFFF)) {
            std::fprintf(out, "%s:%d: %s, which the line names, stands at %s\n", name, symbol.defined_line,
                         symbol_name(line.symbol).c_str(), hex_address(symbol.value).c_str());
        }
    }
    return true;
}

// Encodes and compares, line by line. Only the first difference is
// reported, but every line is looked at, so that the causes that keep an
// assembler from the listing are all gathered.
check_findings compare_lines(const check_inputs& inputs, const check_options& options, FILE* out) {
    check_findings found;
    uint8_t encoded[256];
    for (const listed_line& line : check_state.lines) {
        encode_issue issue = encode_line(line, encoded);
        note_refusal_causes(line, issue, options.start, found);
        if (!found.differs) found.differs = report_line_difference(inputs, options.offset, line, issue, encoded, out);
    }
    return found;
}

// The address behind the listing's last byte; the start address when it
// has none.
int64_t listing_end(int32_t start) {
    if (check_state.lines.empty()) return start;
    return static_cast<int64_t>(check_state.lines.back().address) + check_state.lines.back().length;
}

// How far the listing must reach: to the end of the image, or past the end
// address of the run.
int64_t wanted_end(const check_inputs& inputs, int32_t end) {
    return end == NO_END ? inputs.image_end : std::min(inputs.image_end, static_cast<int64_t>(end) + 1);
}

// Labels that stand where their names do not say: assembled from where
// they stand, and named here.
void note_misplaced_labels(const char* listing_name, FILE* out) {
    int32_t misplaced = 0;
    for (int32_t slot = 0; slot < SYMBOL_SLOTS; ++slot) {
        const symbol_entry& symbol = check_symbols[slot];
        if (symbol.defined_line == 0 || symbol.value == (slot & 0xFFFF)) continue;
        if (misplaced++ == 0) {
            std::fprintf(out, "%s:%d: note: %s stands for %s, not for the address its name says\n", listing_name,
                         symbol.defined_line, symbol_name(slot).c_str(), hex_address(symbol.value).c_str());
        }
    }
    if (misplaced > 1) std::fprintf(out, "%s: note: %d labels in all stand for other addresses\n", listing_name, misplaced);
}

// The labels defined nowhere, by letter; true when there were any. A table
// of the trace that filled up is named as their cause when the trace says
// so; when it cannot be asked, as a possible cause.
bool report_undefined_labels(const check_findings& found, const check_options& options, const char* listing_name,
                             FILE* out) {
    static const char* const TABLE[2] = {"the block table", "the label table"};
    if (found.undefined_count[0] == 0 && found.undefined_count[1] == 0) return false;
    bool filled[2] = {false, false};
    bool known = options.tables_filled != nullptr && options.tables_filled(options, filled);
    for (int letter = 0; letter < 2; ++letter) {
        if (found.undefined_count[letter] == 0) continue;
        std::fprintf(out, "%s:%d: %s is defined nowhere in the listing", listing_name, found.undefined_line[letter],
                     symbol_name(found.undefined_slot[letter]).c_str());
        if (found.undefined_count[letter] > 1) {
            std::fprintf(out, " (nor %d more %c labels)", found.undefined_count[letter] - 1, "LM"[letter]);
        }
        if (!known) {
            std::fprintf(out,
                         ": no assembler accepts the listing (a cause can be that %s filled up during the trace)\n",
                         TABLE[letter]);
        } else if (filled[letter]) {
            std::fprintf(out, ": %s filled up during the trace; no assembler accepts the listing\n", TABLE[letter]);
        } else {
            std::fprintf(out, ": an undefined label, which no assembler accepts\n");
        }
    }
    return true;
}

// What no assembler takes, by cause; true when there was anything.
bool report_refusals(const check_findings& found, const check_options& options, const char* listing_name, FILE* out) {
    bool refused = report_undefined_labels(found, options, listing_name, out);
    if (found.wrap_line != 0) {
        refused = true;
        std::fprintf(out,
                     "%s:%d: the relative jump at %s reaches %s only by wrapping past %s: pasmo refuses the line "
                     "(z80asm wraps it)\n",
                     listing_name, found.wrap_line, hex_address(found.wrap_address).c_str(),
                     symbol_name(found.wrap_slot).c_str(), found.wrap_below ? "0000H" : "0FFFFH");
    }
    if (found.past_top_line != 0) {
        // The listing writes the addresses beyond FFFFH with their low 16
        // bits; an assembler of raw binaries lays them out from 0000H on,
        // in front of the bytes of the start address.
        refused = true;
        std::fprintf(out,
                     "%s:%d: the line at %s runs on past 0FFFFH: pasmo puts the bytes from 0000H on in front of "
                     "the others (z80asm keeps their order)\n",
                     listing_name, found.past_top_line, hex_address(found.past_top_address).c_str());
    }
    if (check_state.redefined_line != 0) {
        refused = true;
        std::fprintf(out, "%s:%d: %s is defined a second time (first at line %d); no assembler accepts that\n",
                     listing_name, check_state.redefined_line, symbol_name(check_state.redefined_slot).c_str(),
                     check_symbols[check_state.redefined_slot].defined_line);
    }
    return refused;
}

// The verdict on bytes that all agree: that they do, and whether the listing
// reassembles. A difference has been reported already.
void report_agreement(bool differs, bool refused, int64_t count, const char* listing_name, int32_t start, FILE* out) {
    if (!differs && !refused) {
        std::fprintf(out, "%s: the listing encodes to the image: %lld bytes from %s on agree\n", listing_name,
                     static_cast<long long>(count), hex_address(start).c_str());
    } else if (!differs) {
        std::fprintf(out, "%s: the %lld bytes from %s on agree with the image, but the listing does not reassemble\n",
                     listing_name, static_cast<long long>(count), hex_address(start).c_str());
    }
}

// Compares an assembler's bytes with the image and says where they part or
// that they agree. Returns 1 on a difference, otherwise `status`.
int compare_assembled(const check_inputs& inputs, const check_options& options, const std::vector<uint8_t>& assembled,
                      int64_t wanted, int status, FILE* out) {
    const char* name = inputs.listing_name;
    int64_t differ = first_difference(inputs.image, inputs.image_at, assembled.data(), assembled.size());
    int64_t assembled_end = options.start + static_cast<int64_t>(assembled.size());
    if (differ >= 0) {
        size_t shown = std::min<size_t>(4, assembled.size() - static_cast<size_t>(differ));
        std::fprintf(out, "%s: %s: first difference at %s: it gives %s, the image holds %s\n", name, options.assembler,
                     hex_address(options.start + differ).c_str(), hex_bytes(assembled.data() + differ, shown).c_str(),
                     image_bytes(inputs.image, inputs.image_at + differ, shown).c_str());
        return 1;
    }
    if (assembled_end < wanted) {
        if (assembled.empty()) {
            std::fprintf(out, "%s: %s: it gives no bytes, but the image goes on to %s\n", name, options.assembler,
                         hex_address(wanted - 1).c_str());
        } else {
            std::fprintf(out, "%s: %s: its bytes end at %s, but the image goes on to %s\n", name, options.assembler,
                         hex_address(assembled_end - 1).c_str(), hex_address(wanted - 1).c_str());
        }
        return 1;
    }
    std::fprintf(out, "%s: %s: %zu bytes from %s on agree\n", name, options.assembler, assembled.size(),
                 hex_address(options.start).c_str());
    return status;
}

// Lets the assembler of --assembler reassemble the listing and compares its
// bytes. Returns the exit status, `status` being the check's own; an
// assembler that is not installed leaves it as it is.
int check_with_assembler(const check_inputs& inputs, const check_options& options, int64_t wanted, int status,
                         FILE* out, FILE* err) {
    std::vector<uint8_t> assembled;
    std::string message;
    switch (run_assembler(options.assembler, inputs.listing_text, inputs.listing_name, assembled, message)) {
        case NOT_INSTALLED:
            std::fprintf(err, "tamarind-map: %s is not installed; the listing was checked without it\n",
                         options.assembler);
            return status;
        case NOT_RUN:
            std::fprintf(err, "tamarind-map: %s: %s\n", options.assembler, message.c_str());
            return 2;
        case REFUSED:
            std::fprintf(out, "%s: %s refuses the listing: %s\n", inputs.listing_name, options.assembler,
                         message.c_str());
            return 1;
        case ASSEMBLED:
            break;
    }
    // Behind a line the check could not read (status 2), the assembler's
    // agreement is the verdict.
    return compare_assembled(inputs, options, assembled, wanted, status == 2 ? 0 : status, out);
}

}  // namespace

int check_listing(const check_options& options, FILE* out, FILE* err) {
    check_inputs inputs{options.listing_path != nullptr ? options.listing_path : "", {}, {}, 0, 0};
    if (!options_are_usable(options, err) || !read_inputs(options, inputs, out, err)) return 2;
    if (!parse_at_start(inputs, options.start, err)) {
        // A line the check cannot read may be one the assembler takes: its
        // verdict is then the one the user gets.
        if (options.assembler == nullptr) return 2;
        return check_with_assembler(inputs, options, wanted_end(inputs, options.end), 2, out, err);
    }

    check_findings found = compare_lines(inputs, options, out);
    const int64_t covered_end = listing_end(options.start);
    const int64_t wanted = wanted_end(inputs, options.end);
    bool differs = found.differs;
    if (!differs && covered_end < wanted) {
        if (check_state.lines.empty()) {
            std::fprintf(out, "%s:%d: the listing holds no bytes, but the image goes on to %s\n", inputs.listing_name,
                         check_state.line_count, hex_address(wanted - 1).c_str());
        } else {
            std::fprintf(out, "%s:%d: the listing ends at %s, but the image goes on to %s\n", inputs.listing_name,
                         check_state.line_count, hex_address(covered_end - 1).c_str(), hex_address(wanted - 1).c_str());
        }
        differs = true;
    }
    note_misplaced_labels(inputs.listing_name, out);
    bool refused = report_refusals(found, options, inputs.listing_name, out);
    report_agreement(differs, refused, covered_end - options.start, inputs.listing_name, options.start, out);
    const int status = differs || refused ? 1 : 0;

    if (options.assembler == nullptr) return status;
    return check_with_assembler(inputs, options, wanted, status, out, err);
}
