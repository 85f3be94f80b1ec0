// The parser of the reassembly check: reads a listing as tamarind writes it,
// line by line, into the line records and the symbol table of check_state.
//
// The lines it knows (TAB written \t):
//   comment and rule lines      ";..." (a start line ";start_addles\t\t0108H"
//                               gives the address the listing begins at)
//   empty lines
//   the ORG line                "\tORG  0100H"
//   instruction lines           "[L0100:]\tLD   A,41H     \t\t\t;0100 3E41\t<41H>"
//   DB lines                    "[M0106:]\tDB   48H,49H\t\t\t;0106 HI"
//   EQU lines                   "L0005\tEQU  0005H\t\t\t;"
//   the END line                "\tEND", behind which nothing is read
// Everything from the first ";" of a line on is a comment and never read:
// the bytes the check compares come from the instruction text alone. A line
// with a comment field but no instruction text (the last, cut instruction
// of an input that ends inside a block) stands for no bytes.

#include <cstring>
#include <string>

#include "hex_reader.h"
#include "listing_check_free.h"
#include "listing_check_lines.h"
#include "listing_check_state.h"

namespace {

// A label name L0100 or M0100 at the beginning of `line`: its slot, or -1.
int32_t label_at_start(const std::string& line) {
    if (line.size() < 5 || (line[0] != 'L' && line[0] != 'M')) return -1;
    hex_run name = read_hex_digits(line.data() + 1, line.data() + 5, 4, 0xFFFF, hex_letters::UPPER_CASE);
    if (name.digits != 4) return -1;
    return symbol_slot(line[0], static_cast<uint16_t>(name.value));
}

// A number of `digits` hexadecimal digits and H at line[at], with a 0 in
// front exactly when the first digit is a letter ("41H", "0C3H", "0100H",
// "0F000H"): its value, with `at` moved behind it, or -1.
int32_t scan_number(const std::string& line, size_t& at, size_t digits) {
    hex_run run = read_hex_digits(line.data() + at, line.data() + line.size(), INT32_MAX, INT32_MAX,
                                  hex_letters::UPPER_CASE);
    size_t end = at + static_cast<size_t>(run.digits);
    if (end >= line.size() || line[end] != 'H') return -1;
    size_t first = end - digits;
    if (end - at == digits + 1) {
        if (line[at] != '0' || line[first] < 'A') return -1;
    } else if (end - at != digits || line[first] >= 'A') {
        return -1;
    }
    at = end + 1;
    return static_cast<int32_t>(run.value);
}

int32_t scan_word(const std::string& line, size_t& at) {
    return scan_number(line, at, 4);
}

// Whether line[at..] is nothing, or TABs and blanks up to a comment.
bool only_comment_from(const std::string& line, size_t at) {
    while (at < line.size() && (line[at] == '\t' || line[at] == ' ')) ++at;
    return at == line.size() || line[at] == ';';
}

// Defines `slot` with `value` at line `line_no`; a second definition is
// noted, as an assembler refuses it.
void define_symbol(int32_t slot, uint16_t value, int32_t line_no) {
    symbol_entry& symbol = check_symbols[slot];
    if (symbol.defined_line != 0) {
        if (check_state.redefined_line == 0) {
            check_state.redefined_line = line_no;
            check_state.redefined_slot = slot;
        }
        return;
    }
    symbol.defined_line = line_no;
    symbol.value = value;
}

// The bytes of a DB line's operand field "41H,00H,0C3H".
std::string parse_db_bytes(const std::string& field, listed_line& line) {
    line.db_first = static_cast<int32_t>(check_state.db_bytes.size());
    size_t at = 0;
    int count = 0;
    while (true) {
        int32_t value = scan_number(field, at, 2);
        if (value < 0) return "a byte such as 41H or 0C3H";
        check_state.db_bytes.push_back(static_cast<uint8_t>(value));
        ++count;
        if (at == field.size()) break;
        if (field[at] != ',') return "a comma between the bytes";
        ++at;
    }
    if (count > 255) return "at most 255 bytes on a DB line";
    line.length = static_cast<uint8_t>(count);
    return "";
}

// What became of one line of the listing.
enum line_outcome : uint8_t {
    LINE_READ,    // understood; reading goes on
    LINE_END,     // the END line: nothing behind it is read
    LINE_FAILED,  // not understood; what was expected is kept
};

// LINE_READ when a step expected nothing more, else LINE_FAILED with what
// it expected in `expected`.
line_outcome outcome_of(const std::string& found, std::string& expected) {
    if (found.empty()) return LINE_READ;
    expected = found;
    return LINE_FAILED;
}

// Sets the address the listing begins at; refused behind a line of code or
// a second time, with `misplaced` as what was expected.
std::string set_origin(int32_t value, int32_t line_no, const char* misplaced) {
    if (!check_state.lines.empty() || check_state.origin_line != 0) return misplaced;
    check_state.origin = value;
    check_state.origin_line = line_no;
    return "";
}

// A comment line; the start line among them gives the address the listing
// begins at, as an ORG line does.
std::string parse_comment_line(const std::string& line, int32_t line_no) {
    static const char START_LINE[] = ";start_addles";
    if (line.compare(0, sizeof START_LINE - 1, START_LINE) != 0) return "";
    size_t at = sizeof START_LINE - 1;
    while (at < line.size() && (line[at] == '\t' || line[at] == ' ')) ++at;
    int32_t value = scan_word(line, at);
    if (value < 0 || !only_comment_from(line, at)) return "a start address such as 0108H";
    return set_origin(value, line_no, "the start address in front of every line of code");
}

// A line that begins with the label `label` and no colon: it must be an
// EQU line, which defines the label with its value.
std::string parse_equ_line(const std::string& line, int32_t label, int32_t line_no) {
    if (line.compare(5, 6, "\tEQU  ") != 0) return "a colon or an EQU behind the label";
    size_t value_at = 11;
    int32_t value = scan_word(line, value_at);
    if (value < 0) return "a value such as 0005H or 0F000H behind EQU";
    if (!only_comment_from(line, value_at)) return "nothing but a comment behind the value";
    define_symbol(label, static_cast<uint16_t>(value), line_no);
    return "";
}

// The instruction field of `line` from `at`, where a TAB must stand, up to
// a TAB or comment, without trailing blanks, in `field`.
std::string instruction_field(const std::string& line, size_t at, std::string& field) {
    if (line[at] != '\t') return "a TAB in front of the instruction";
    ++at;
    size_t field_end = line.find_first_of("\t;", at);
    if (field_end == std::string::npos) field_end = line.size();
    field = line.substr(at, field_end - at);
    while (!field.empty() && field.back() == ' ') field.pop_back();
    if (!only_comment_from(line, field_end)) return "nothing but a comment behind the instruction";
    return "";
}

// The ORG line "ORG  0100H".
std::string parse_org(const std::string& field, int32_t line_no) {
    size_t value_at = 5;
    int32_t value = scan_word(field, value_at);
    if (value < 0 || value_at != field.size()) return "an address such as 0100H behind ORG";
    return set_origin(value, line_no, "ORG in front of every line of code");
}

// A DB or instruction line at `address`: its record, with the first use of
// the label it names noted; `address` moves behind its bytes.
std::string parse_code_line(const std::string& field, int32_t line_no, int32_t& address) {
    listed_line record{};
    record.line_no = line_no;
    record.address = address;
    record.symbol = -1;
    std::string expected;
    if (field.compare(0, 5, "DB   ") == 0) {
        record.kind = LISTED_DB;
        expected = parse_db_bytes(field.substr(5), record);
    } else {
        record.kind = LISTED_INSN;
        expected = match_instruction(field, record);
        if (expected.empty() && record.symbol >= 0 && check_symbols[record.symbol].first_use == 0) {
            check_symbols[record.symbol].first_use = line_no;
        }
    }
    if (!expected.empty()) return expected;
    check_state.lines.push_back(record);
    address += record.length;
    return "";
}

// The part of a line from `at` on, behind its label `label` (-1: none): a
// label alone on its line, or an instruction field with ORG, END, DB or an
// instruction. The label stands for `address`.
line_outcome parse_body(const std::string& line, size_t at, int32_t label, int32_t line_no, int32_t& address,
                        std::string& expected) {
    if (at >= line.size()) {
        define_symbol(label, static_cast<uint16_t>(address & 0xFFFF), line_no);
        return LINE_READ;
    }
    std::string field;
    if (outcome_of(instruction_field(line, at, field), expected) == LINE_FAILED) return LINE_FAILED;
    if (label >= 0) define_symbol(label, static_cast<uint16_t>(address & 0xFFFF), line_no);
    if (field.empty()) return LINE_READ;
    if (field == "END") return LINE_END;
    if (field.compare(0, 5, "ORG  ") == 0) return outcome_of(parse_org(field, line_no), expected);
    return outcome_of(parse_code_line(field, line_no, address), expected);
}

// One line of the listing in the exact form, by what it begins with.
line_outcome parse_exact_line(const std::string& line, int32_t line_no, int32_t& address, std::string& expected) {
    if (line.empty()) return LINE_READ;
    if (line[0] == ';') return outcome_of(parse_comment_line(line, line_no), expected);
    size_t at = 0;
    int32_t label = label_at_start(line);
    if (label >= 0) {
        if (line.size() <= 5 || line[5] != ':') return outcome_of(parse_equ_line(line, label, line_no), expected);
        at = 6;
    }
    return parse_body(line, at, label, line_no, address, expected);
}

// One line: in tamarind's exact form, or else as people write it
// (listing_check_free.h), with what the exact reading did undone.
line_outcome parse_line(const std::string& line, int32_t line_no, int32_t& address, std::string& expected) {
    exact_attempt attempt = before_exact_line(line, address);
    line_outcome outcome = parse_exact_line(line, line_no, address, expected);
    if (outcome != LINE_FAILED) return outcome;
    undo_exact_line(attempt, address);
    free_outcome free = parse_free_line(line, line_no, address, expected);
    return free == free_outcome::READ ? LINE_READ : free == free_outcome::END ? LINE_END : LINE_FAILED;
}

}  // namespace

namespace {

// The record that the line just parsed added, behind the `kept` records
// (and `kept_bytes` DB bytes) before it: given to the sink and let go when
// it needs no other line, or let go past the image when a record there is
// kept already.
void settle_record(size_t kept, size_t kept_bytes, size_t pending_before, int64_t keep_until, bool& past_image,
                   const line_sink& sink) {
    const listed_line& record = check_state.lines.back();
    const bool beyond = record.address >= keep_until;
    // A free-form line whose operands are worked out behind the last line
    // is compared then, as one that names a label is.
    const bool whole = record.symbol < 0 && free_operands_pending() == pending_before;
    bool let_go = kept > 0 && (whole || (beyond && past_image));
    if (kept > 0 && whole) sink.take(sink.self, record);
    past_image = past_image || beyond;
    if (let_go) {
        check_state.lines.pop_back();
        check_state.db_bytes.resize(kept_bytes);
    }
}

}  // namespace

// A line is read, parsed and let go: the check holds the records of the
// lines, not their text. A record that names no label needs no other line
// to be encoded: it goes to `sink` at once and is let go too (the first
// record of the listing stays, so that the records are never empty behind
// a line of code). Past the end of the image a line can only differ from
// it: of the records there that name a label, only the first is kept.
parse_failure parse_listing(listing_lines& source, int32_t start, int64_t keep_until, const line_sink& sink) {
    int32_t address = start;
    int32_t line_no = 0;
    reset_free_lines();
    bool past_image = false;
    std::string line;
    while (source.next(line)) {
        ++line_no;
        check_state.line_count = line_no;
        if (source.lone_cr()) return parse_failure{line_no, "lines that end in CR LF or LF, not in CR alone", line};
        size_t kept = check_state.lines.size();
        size_t kept_bytes = check_state.db_bytes.size();
        size_t pending_before = free_operands_pending();
        std::string expected;
        line_outcome outcome = parse_line(line, line_no, address, expected);
        if (outcome == LINE_FAILED) return parse_failure{line_no, expected, line};
        // A line cut inside its comment lost nothing the check reads; one
        // cut in front of its comment may have lost instruction text.
        if (source.cut() && line.find(';') == std::string::npos) {
            return parse_failure{line_no, "a line of at most " + std::to_string(listing_lines::LINE_KEPT) + " characters",
                                 line};
        }
        if (check_state.lines.size() > kept) settle_record(kept, kept_bytes, pending_before, keep_until, past_image, sink);
        if (outcome == LINE_END) break;
    }
    return resolve_free_lines();
}
