// The JSON reader and the readers of maps and listings of the map tests.

#include "map_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

#include "test_support.h"

namespace {

// Turns the two forms of a map, its JSON and the listing, into the same kind of spans and sorted
// labels, so that the two can be compared, and supplies the images to run them on. JSON text goes
// through parse_json and json_reader into a json_value tree, from which read_json_map takes
// regions and labels; parse_listing rebuilds the same from the listing's lines by counting bytes.
// The image makers pair bytes with address options written as "/o100", which map_address_arguments
// and address_option read. Random content comes from fixed seeds, so a failing case can be run
// again.
struct json_reader {
    // A reference, not a copy: the text must outlive the reader.
    const std::string& s;
    // Index of the next unread character. It never passes s.size(), which word() relies on, as
    // compare() throws for a start behind the end.
    size_t at = 0;
    std::string error;

    void blanks() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\t' || s[at] == '\r')) ++at;
    }
    // Returns false so that a caller can leave with "return fail(...)". The first message stays,
    // so the innermost cause is not overwritten while the recursion unwinds.
    bool fail(const std::string& what) {
        if (error.empty()) error = what + " at character " + std::to_string(at);
        return false;
    }
    bool word(const char* w) {
        size_t n = std::char_traits<char>::length(w);
        // Near the end of the text compare() sees fewer than n characters and reports a
        // difference, so a cut-off "tru" fails here without a length check.
        if (s.compare(at, n, w) != 0) return fail(std::string("expected ") + w);
        at += n;
        return true;
    }
    bool string(std::string& out) {
        if (at >= s.size() || s[at] != '"') return fail("expected a string");
        ++at;
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            // The cast matters where char is signed: a UTF-8 byte such as C3 would be negative
            // there and count as a control character.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
            if (c == '\\') {
                if (at >= s.size()) return fail("unfinished escape");
                char e = s[at++];
                if (e == '"' || e == '\\' || e == '/') c = e;
                else if (e == 'n') c = '\n';
                else if (e == 't') c = '\t';
                else return fail("unexpected escape");
            }
            out += c;
        }
        if (at >= s.size()) return fail("unfinished string");
        ++at;
        return true;
    }
    // Takes integers only: "-12" gives -12, while "012", "1.5" and "1e3" fail. Digits that don't
    // fit make std::stoll throw instead of returning false.
    bool number(int64_t& out) {
        size_t from = at;
        if (at < s.size() && s[at] == '-') ++at;
        if (at >= s.size() || !std::isdigit(static_cast<unsigned char>(s[at]))) return fail("expected a number");
        if (s[at] == '0' && at + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[at + 1]))) {
            return fail("leading zero");
        }
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
        if (at < s.size() && (s[at] == '.' || s[at] == 'e' || s[at] == 'E')) return fail("not an integer");
        out = std::stoll(s.substr(from, at - from));
        return true;
    }
    // Picks the kind by the first character that is not blank and recurses for members and items.
    // On failure v keeps what was read so far, so it is of use only when the result is true.
    bool value(json_value& v) {
        blanks();
        if (at >= s.size()) return fail("expected a value");
        char c = s[at];
        if (c == '{') {
            v.kind = json_value::type::OBJECT;
            ++at;
            blanks();
            if (at < s.size() && s[at] == '}') return ++at, true;
            for (;;) {
                blanks();
                std::string key;
                if (!string(key)) return false;
                // Must come before members[key] below, which creates the entry and would make each
                // key look repeated.
                if (v.members.count(key) != 0) return fail("repeated key " + key);
                blanks();
                if (!word(":")) return false;
                if (!value(v.members[key])) return false;
                // Kept beside the members because read_json_map checks the order in which they
                // were written.
                v.member_order.push_back(key);
                blanks();
                if (at < s.size() && s[at] == ',') {
                    // The loop then demands another key, so a comma before the closing brace, as
                    // in {"a":1,}, fails with "expected a string".
                    ++at;
                    continue;
                }
                return word("}");
            }
        }
        if (c == '[') {
            v.kind = json_value::type::ARRAY;
            ++at;
            blanks();
            if (at < s.size() && s[at] == ']') return ++at, true;
            for (;;) {
                // The item is filled in place. The recursion appends to the new item's own list,
                // not to this one, so the reference from back() stays valid.
                v.items.emplace_back();
                if (!value(v.items.back())) return false;
                blanks();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                return word("]");
            }
        }
        if (c == '"') {
            v.kind = json_value::type::STRING;
            return string(v.text);
        }
        if (c == 't' || c == 'f') {
            v.kind = json_value::type::BOOL;
            v.boolean = c == 't';
            return word(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            v.kind = json_value::type::NUL;
            return word("null");
        }
        // Whatever is left must be a number, so a stray character, or the "]" behind a last comma,
        // is reported as "expected a number".
        v.kind = json_value::type::NUMBER;
        return number(v.number);
    }
};

// Stands in for absent members. It has static lifetime, so operator[] can return a reference to
// it, and a chain such as j["overflow"]["blocks"] works even when "overflow" is absent.
const json_value NO_VALUE;

// Keeps the low 16 bits: 11234 hex gives "1234", the same as 01234.
std::string hex4(int64_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v) & 0xFFFFu);
    return buf;
}

// Accepts upper case digits only: "00AF" passes, "00af" does not. A range that runs past the end
// of the text is false, not an error.
bool is_hex(const std::string& text, size_t from, size_t n) {
    if (from + n > text.size()) return false;
    for (size_t i = from; i < from + n; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) || std::islower(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// "L0100:" or "M0124:" in front of a line.
bool label_in_front(const std::string& line) {
    return line.size() >= 6 && (line[0] == 'L' || line[0] == 'M') && is_hex(line, 1, 4) && line[5] == ':';
}

}  // namespace

const json_value& json_value::operator[](const std::string& key) const {
    auto found = members.find(key);
    return found != members.end() ? found->second : NO_VALUE;
}

bool parse_json(const std::string& text, json_value& value, std::string& error) {
    json_reader r{text, 0, {}};
    // Clears what an earlier parse left, whose keys would otherwise count as repeated.
    value = json_value{};
    bool good = r.value(value);
    if (good) {
        r.blanks();
        // Blanks may follow the document, a final newline for instance, but nothing else: "{} x"
        // fails.
        if (r.at != text.size()) good = r.fail("text behind the document");
    }
    error = r.error;
    return good;
}

// GoogleTest finds this overload by the argument's type and uses it in failure messages. Bounds
// are in hex, and the stream is set back to decimal afterwards.
void PrintTo(const map_span& s, std::ostream* os) {
    *os << s.kind << " " << std::hex << s.start << ".." << s.last << std::dec;
    if (!s.found_by.empty()) *os << " (" << s.found_by << ")";
}

void PrintTo(const map_name& n, std::ostream* os) { *os << n.name << " " << n.placed; }

// Returns false when the text is no JSON or its top members are not the expected ones. Other
// mismatches are recorded as test failures, and reading goes on. Regions and labels are appended,
// so out should start empty.
bool read_json_map(const std::string& text, read_map& out) {
    std::string error;
    if (!parse_json(text, out.json, error)) {
        ADD_FAILURE() << "the map is not valid JSON: " << error << "\n" << text.substr(0, 400);
        return false;
    }
    const json_value& j = out.json;
    const std::vector<std::string> keys{"format_version", "offset", "start", "end", "detail",
                                        "regions",        "labels", "overflow"};
    EXPECT_EQ(j.member_order, keys) << "the members of the map, in order";
    // EXPECT_EQ records the failure but does not leave the function, hence the second comparison.
    if (j.member_order != keys) return false;
    EXPECT_EQ(j["format_version"].number, 1);
    for (const json_value& r : j["regions"].items) {
        map_span span{r["start"].number, r["last"].number, r["kind"].text, r["found_by"].text};
        EXPECT_TRUE(span.kind == "code" || span.kind == "data") << span.kind;
        EXPECT_EQ(r.has("found_by"), span.kind == "code") << "found_by stands in code regions only";
        if (r.has("suspect")) {
            EXPECT_EQ(r["suspect"].text, "fill");
        }
        out.regions.push_back(span);
    }
    for (const json_value& l : j["labels"].items) {
        const std::string& name = l["name"].text;
        // The name has four digits even above FFFF: kind "L" at 11234 hex must be "L1234".
        EXPECT_EQ(name, l["kind"].text + hex4(l["address"].number)) << "name, kind and address agree";
        out.labels.push_back({name, l["placed"].text});
    }
    // Sorted, as parse_listing sorts its labels, so that their order in the output does not affect
    // a comparison.
    std::sort(out.labels.begin(), out.labels.end());
    out.blocks_overflow = j["overflow"]["blocks"].boolean;
    out.labels_overflow = j["overflow"]["labels"].boolean;
    return true;
}

// Takes start as the address of the first body line and advances by the bytes counted in each
// line. The printed addresses are checked against that sum but never used to correct it, so one
// wrong count makes later lines fail too.
read_listing parse_listing(const std::string& listing, int64_t start) {
    read_listing out;
    int64_t address = start;
    bool ruled = true;  // a rule line since the last body line
    size_t pos = 0;
    int line_no = 0;
    while (pos < listing.size()) {
        size_t end = listing.find("\r\n", pos);
        // The last line may lack its CR LF. Then end is the listing's size, and pos moves past it,
        // which ends the loop.
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(pos, end - pos);
        pos = end + 2;
        ++line_no;
        if (line.rfind(";---", 0) == 0) {
            ruled = true;
            continue;
        }
        // An EQU line of the trailer: "L0005\tEQU  0005H\t\t\t;".
        if (line.size() > 6 && (line[0] == 'L' || line[0] == 'M') && is_hex(line, 1, 4) &&
            line.compare(5, 6, "\tEQU  ") == 0) {
            out.labels.push_back({line.substr(0, 5), "equ"});
            continue;
        }
        std::string label;
        std::string rest = line;
        if (label_in_front(line)) {
            label = line.substr(0, 5);
            rest = line.substr(6);
        }
        // A body line: TAB, text, TABs, ";AAAA " and its bytes or characters.
        size_t comment = rest.find("\t;");
        if (rest.empty() || rest[0] != '\t' || comment == std::string::npos || !is_hex(rest, comment + 2, 4) ||
            comment + 6 >= rest.size() || rest[comment + 6] != ' ') {
            // Lines that are no body lines leave address and ruled as they are, so a heading or
            // comment between two body lines does not split a segment.
            EXPECT_TRUE(label.empty()) << "a label in front of a line that is no body line, line " << line_no;
            continue;
        }
        bool data = rest.compare(1, 5, "DB   ") == 0;
        int64_t bytes = 0;
        if (data) {
            std::string values = rest.substr(6, comment - 6);
            // One value more than there are commas: "DB   01H,02H,03H" holds 3 bytes.
            bytes = 1 + std::count(values.begin(), values.end(), ',');
        } else {
            size_t from = comment + 7;
            size_t n = 0;
            while (from + n < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[from + n]))) ++n;
            // Two digits to a byte: "C30001" is 6 digits, so 3 bytes.
            bytes = static_cast<int64_t>(n / 2);
        }
        // Compares the low 16 bits, so the line behind FFFF is expected to say 0000 while address
        // goes on to 10000 hex.
        EXPECT_EQ(rest.substr(comment + 2, 4), hex4(address)) << "line " << line_no << ": " << line;
        EXPECT_GT(bytes, 0) << "line " << line_no << ": " << line;
        const char* kind = data ? "data" : "code";
        // A segment starts at a rule line or where code and data meet. Two data blocks with a rule
        // between them therefore stay two segments, though their addresses adjoin.
        if (ruled || out.segments.empty() || out.segments.back().kind != kind) {
            out.segments.push_back({address, address + bytes - 1, kind, ""});
        } else {
            out.segments.back().last = address + bytes - 1;
        }
        ruled = false;
        if (!label.empty()) out.labels.push_back({label, "body"});
        address += bytes;
    }
    std::sort(out.labels.begin(), out.labels.end());
    return out;
}

// A program of random shape, as assembler source: routines of random
// instructions that jump and call among themselves, data between them
// that some instructions name, and routines that only a table of addresses
// reaches (found in detail mode only).
std::string generated_source(uint32_t seed) {
    std::mt19937 random(seed);
    // Gives 0 to n-1. A plain remainder of mt19937 yields the same program for a seed with every
    // standard library, which std::uniform_int_distribution does not promise.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int routines = 6 + pick(10);
    const char* plain[] = {"LD A,B", "INC HL", "ADD A,C", "PUSH BC", "POP BC", "EX DE,HL", "NOP",
                           "LD (IX+5),A", "BIT 3,(IY-2)", "SBC HL,DE", "OUT (10H),A", "RLCA", "LD B,7"};
    std::string s = "        ORG 0100H\n";
    for (int r = 0; r < routines; ++r) {
        s += "r" + std::to_string(r) + ":\n";
        for (int i = 0, n = 1 + pick(8); i < n; ++i) {
            // Drawn even when the case below does not use it. Moving it would change the program
            // that each seed gives.
            int target = pick(routines);
            switch (pick(6)) {
            case 0: s += "        CALL r" + std::to_string(target) + "\n"; break;
            // The jump goes back to its own routine's label. At most 7 instructions of up to 4
            // bytes lie before it, so the displacement is -30 at worst, within JR's -128.
            case 1: s += "        JR NZ,r" + std::to_string(r) + "\n"; break;  // in reach
            case 2: s += "        LD HL,d" + std::to_string(pick(routines)) + "\n"; break;
            case 3: s += "        LD A,(d" + std::to_string(pick(routines)) + ")\n"; break;
            // Cases 4 and 5, a third of the draws. The 13 must match the number of entries in
            // plain.
            default: s += std::string("        ") + plain[pick(13)] + "\n"; break;
            }
        }
        // Either ending leaves the routine, so execution does not fall into the data that follows.
        s += pick(3) == 0 ? "        JP r" + std::to_string(pick(routines)) + "\n" : "        RET\n";
        s += "d" + std::to_string(r) + ":  DB ";
        for (int i = 0, n = pick(9); i < n; ++i) s += std::to_string(pick(256)) + ",";
        // The closing 0 ends the list without a dangling comma and gives each data label at least
        // one byte, even when no random values were drawn.
        s += "0\n";
    }
    // Reached through the table only.
    s += "hidden: LD A,1\n        RET\n";
    s += "table:  DW hidden, r0\n";
    return s;
}

namespace {

std::vector<uint8_t> bytes_of_file(const std::string& path) {
    std::string text = read_file(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The size must be at least 1, because the first byte is overwritten.
std::vector<uint8_t> random_image(uint32_t seed, size_t size) {
    std::mt19937 random(seed);
    std::vector<uint8_t> image(size);
    for (uint8_t& b : image) b = static_cast<uint8_t>(random() & 0xFF);
    image[0] = 0x00;  // code at the start address
    return image;
}

}  // namespace

std::vector<map_image_case> golden_map_images() {
    return {
        {"game", bytes_of_file(TAMARIND_SOURCE_DIR "/tests/golden/game.bin"), {"/o100"}},
        {"jumptab", bytes_of_file(TAMARIND_SOURCE_DIR "/tests/golden/jumptab.bin"), {"/o100"}},
        {"start_behind_offset", bytes_of_file(TAMARIND_SOURCE_DIR "/tests/golden/start_behind_offset.bin"),
         {"/o100", "/s108"}},
        {"end_address_cut", bytes_of_file(TAMARIND_SOURCE_DIR "/tests/golden/end_address_cut.bin"),
         {"/o100", "/e109"}},
        {"sample hello.com", bytes_of_file(TAMARIND_SOURCE_DIR "/samples/hello.com"), {"/o100"}},
    };
}

std::vector<map_image_case> generated_map_images() {
    std::vector<map_image_case> cases;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // The offset /o100 has to agree with the ORG 0100H in the generated source, or its
        // absolute addresses would miss their labels.
        cases.push_back(
            {"generated program " + std::to_string(seed), assemble_with_pasmo(generated_source(seed)), {"/o100"}});
    }
    return cases;
}

std::vector<map_image_case> random_map_images() {
    struct shape {
        size_t size;
        std::vector<std::string> addresses;
    };
    const std::vector<shape> shapes = {
        {512, {"/o0"}},
        {3000, {"/o100"}},
        {4096, {"/oF800"}},
        {6000, {"/o100", "/s180"}},
        {2048, {"/o100", "/e500"}},
        {2048, {"/o100", "/e103"}},
        {65536, {"/o0"}},
    };
    std::vector<map_image_case> cases;
    // Runs on across the shapes: 7 shapes with 3 images each take seeds 100 to 120, so the seed in
    // a case's name identifies its image.
    uint32_t seed = 100;
    for (const shape& s : shapes) {
        for (int i = 0; i < 3; ++i, ++seed) {
            std::vector<uint8_t> image = random_image(seed, s.size);
            // With offset 100 and start 180 hex the start is byte 80 hex of the image. It becomes
            // a NOP, as byte 0 already is, so that code begins there.
            if (s.addresses.size() > 1 && s.addresses[1].rfind("/s", 0) == 0) image[0x80] = 0x00;
            // At F800 the first of the three images runs NOPs past FFFF, so
            // that code does as well as data.
            if (s.addresses[0] == "/oF800" && i == 0) std::fill(image.begin(), image.begin() + 0x900, 0x00);
            cases.push_back({"random image, seed " + std::to_string(seed), image, s.addresses});
        }
    }
    return cases;
}

// 3500 CALLs, each to a different one-byte routine, a RET. Targets count from the image's start,
// so they fit an image loaded at 0: the calls fill bytes 0 to 10499, and the targets are 10500 to
// 13999.
std::vector<uint8_t> block_table_filling_image() {
    std::vector<uint8_t> calls;
    const int count = 3500;
    for (int i = 0; i < count; ++i) {
        int target = 3 * count + i;
        // Low byte first, as the Z80 stores addresses: the first target, 10500 or 2904 hex, gives
        // CD 04 29.
        calls.insert(calls.end(), {0xCD, static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8)});
    }
    // Ends the run of calls and is at the same time the first call's target, byte 10500.
    calls.push_back(0xC9);
    calls.insert(calls.end(), count, 0xC9);
    return calls;
}

// 1600 LD HL instructions, each naming a different address, from 8000 to ABB9 hex. Loaded at 0,
// the image is 4801 bytes long, so all of these addresses lie behind it.
std::vector<uint8_t> label_table_filling_image() {
    std::vector<uint8_t> loads;
    for (int i = 0; i < 1600; ++i) {
        int address = 0x8000 + 7 * i;
        loads.insert(loads.end(), {0x21, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8)});
    }
    loads.push_back(0xC9);
    return loads;
}

// Splits each option in two: "/o100" becomes "-o" and "100". An entry needs at least its slash and
// letter, since substr() throws when it starts behind the end.
std::vector<std::string> map_address_arguments(const std::vector<std::string>& addresses) {
    std::vector<std::string> args;
    for (const std::string& a : addresses) {
        args.push_back("-" + a.substr(1, 1));
        args.push_back(a.substr(2));
    }
    return args;
}

// Returns the first match, read as hex: for {"/o100", "/s108"} the letter s gives 108 hex, and e
// gives otherwise. An option without digits is passed over.
int64_t address_option(const std::vector<std::string>& addresses, char letter, int64_t otherwise) {
    for (const std::string& a : addresses) {
        if (a.size() > 2 && a[0] == '/' && a[1] == letter) return std::stoll(a.substr(2), nullptr, 16);
    }
    return otherwise;
}
