// The free-form reader of the reassembly check (listing_check_free.h).
//
// Instructions are found by shape: each operand is turned into the form the
// opcode table's templates have (a register or condition as it stands, an
// expression as '*', "(expr)" as "(*)", "(IX+expr)" as "(IX*)"), and the
// shape is looked up among the templates. A template with a number in it
// (RST 38H, IM 1, BIT 7,A) is found by the operand's value in that form.

#include "listing_check_free.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <vector>

#include "decode.h"
#include "insn_text.h"
#include "memory_decoder.h"
#include "listing_check_expr.h"

namespace {

// ---- names -------------------------------------------------------------------

// A name of the listing that is not one of tamarind's L0100 and M0100
// (those keep their slots in check_symbols, which the exact reader fills).
struct free_name {
    bool is_equ = false;
    int64_t value = 0;        // a label's place; an EQU's value in the first pass
    std::string expr;         // an EQU's expression
    int64_t here = 0;         // the place of the EQU line, for '$'
    int32_t line_no = 0;
    int state = 0;            // EQU in the second pass: 0 not worked out, 1 being worked out, 2 known
    int64_t second_pass = 0;  // an EQU's value in the second pass, with state 2
};

// An operand to work out behind the last line.
enum class pending_kind : uint8_t { INSN, DB, DW, DS_VALUE, FIXED_EQU };
struct pending_operand {
    pending_kind kind;
    size_t record;           // index into check_state.lines
    int32_t line_no;         // of the record, to tell it from one that took its place
    int64_t here;            // the line's first byte, for '$'
    std::vector<std::string> exprs;
    int32_t slot = -1;       // FIXED_EQU: the L or M slot it defines
};

std::unordered_map<std::string, free_name> free_names;
std::vector<pending_operand> pending;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// The slot of a tamarind name L0100 or M0100 (upper-case digits), or -1.
int32_t fixed_slot(const std::string& name) {
    if (name.size() != 5 || (name[0] != 'L' && name[0] != 'M')) return -1;
    int32_t digits = 0;
    for (size_t k = 1; k < 5; ++k) {
        char c = name[k];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return -1;
        digits = digits * 16 + d;
    }
    return symbol_slot(name[0], static_cast<uint16_t>(digits));
}

// The values of names as pasmo's two passes give them. The first pass
// works out each EQU at its line with the names defined above it, a name
// not defined yet counting as 0; the second pass works each one out again
// at its line, and a line that uses a name before its definition gets the
// first pass's value. So "a EQU b" ahead of "b EQU 5" leaves a use of a
// above both with 0, which is what pasmo assembles.

// The first pass's values: the names defined so far.
bool value_so_far(const std::string& name, int64_t& value) {
    auto found = free_names.find(name);
    if (found != free_names.end()) {
        value = found->second.value;
        return true;
    }
    int32_t slot = fixed_slot(name);
    if (slot >= 0 && check_symbols[slot].defined_line != 0) {
        value = check_symbols[slot].value;
        return true;
    }
    return false;
}

const name_value NAMES = [](const std::string& name, int64_t& value) { return value_so_far(name, value); };

bool value_at_line(const std::string& name, int32_t line_no, int64_t& value);

// The second pass's values, as a line `line_no` sees them.
name_value names_at(int32_t line_no) {
    return [line_no](const std::string& name, int64_t& value) { return value_at_line(name, line_no, value); };
}

// An EQU's expression worked out at its own line, once.
bool second_pass_value(free_name& entry, int64_t& value) {
    if (entry.state == 2) {
        value = entry.second_pass;
        return true;
    }
    if (entry.state == 1) return false;  // it stands for itself: no value
    entry.state = 1;
    expr_result result = evaluate_expression(entry.expr, entry.here, names_at(entry.line_no));
    entry.state = result.ok ? 2 : 0;
    entry.second_pass = result.value;
    value = result.value;
    return result.ok;
}

bool value_at_line(const std::string& name, int32_t line_no, int64_t& value) {
    auto found = free_names.find(name);
    if (found != free_names.end()) {
        free_name& entry = found->second;
        if (!entry.is_equ || entry.line_no >= line_no) {
            value = entry.value;
            return true;
        }
        return second_pass_value(entry, value);
    }
    int32_t slot = fixed_slot(name);
    if (slot >= 0 && check_symbols[slot].defined_line != 0) {
        value = check_symbols[slot].value;
        return true;
    }
    return false;
}

// Defines a name; false, with `expected` set, when it is defined already.
bool define_name(const std::string& name, free_name entry, std::string& expected) {
    int32_t slot = fixed_slot(name);
    if (slot >= 0) {
        symbol_entry& symbol = check_symbols[slot];
        if (symbol.defined_line != 0 || free_names.count(name) != 0) {
            if (check_state.redefined_line == 0) {
                check_state.redefined_line = entry.line_no;
                check_state.redefined_slot = slot;
            }
            return true;
        }
        if (!entry.is_equ) {
            symbol.defined_line = entry.line_no;
            symbol.value = static_cast<uint16_t>(entry.value & 0xFFFF);
            return true;
        }
        // An EQU of an L or M name: its value is worked out behind the last
        // line; until then the name is one of the free names.
    }
    auto [it, fresh] = free_names.emplace(name, entry);
    if (!fresh) {
        expected = "a name defined once only ('" + name + "' is defined on line " + std::to_string(it->second.line_no) +
                   ")";
        return false;
    }
    return true;
}

// ---- splitting a line ------------------------------------------------------------

// Whether the quote at text[at] is the one of AF' rather than a string's.
bool is_af_quote(std::string_view text, size_t at) {
    if (at < 2 || std::toupper(static_cast<unsigned char>(text[at - 1])) != 'F' ||
        std::toupper(static_cast<unsigned char>(text[at - 2])) != 'A') {
        return false;
    }
    return at < 3 || !is_name_char(text[at - 3]);
}

// The line without its comment: up to the first ';' outside quotes.
std::string_view without_comment(std::string_view line) {
    char quote = 0;
    for (size_t k = 0; k < line.size(); ++k) {
        char c = line[k];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if ((c == '\'' && !is_af_quote(line, k)) || c == '"') {
            quote = c;
        } else if (c == ';') {
            return line.substr(0, k);
        }
    }
    return line;
}

// The operands: parted by the commas outside quotes and parentheses.
std::vector<std::string> split_operands(std::string_view text) {
    std::vector<std::string> parts;
    char quote = 0;
    int depth = 0;
    size_t begin = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if ((c == '\'' && !is_af_quote(text, k)) || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.push_back(trim(text.substr(begin, k - begin)));
            begin = k + 1;
        }
    }
    parts.push_back(trim(text.substr(begin)));
    return parts;
}

// ---- instructions ----------------------------------------------------------------

// A template in the form shapes are made in: the mnemonic, one blank, the
// operands as they stand.
std::string shape_of_template(const char* pattern) {
    std::string text(pattern, PATTERN_WIDTH);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t gap = text.find(' ');
    if (gap == std::string::npos) return text;
    size_t operands = text.find_first_not_of(' ', gap);
    return text.substr(0, gap) + " " + text.substr(operands);
}

const std::unordered_map<std::string, int16_t>& shapes() {
    static const std::unordered_map<std::string, int16_t> table = [] {
        std::unordered_map<std::string, int16_t> map;
        for (int16_t row = 0; row < OPCODE_COUNT; ++row) map.emplace(shape_of_template(opcode_table[row].pattern), row);
        return map;
    }();
    return table;
}

// Whether the mnemonic `word` (upper case) begins some template.
bool is_mnemonic(const std::string& word) {
    static const std::unordered_map<std::string, int> mnemonics = [] {
        std::unordered_map<std::string, int> map;
        for (int row = 0; row < OPCODE_COUNT; ++row) {
            std::string shape = shape_of_template(opcode_table[row].pattern);
            map.emplace(shape.substr(0, shape.find(' ')), 0);
        }
        return map;
    }();
    return mnemonics.count(word) != 0;
}

constexpr const char* OPERAND_WORDS[] = {
    "A",   "B",   "C",   "D",   "E",   "H",   "L",   "I",    "R",    "F",    "AF",   "AF'",  "BC",  "DE",
    "HL",  "SP",  "IX",  "IY",  "IXH", "IXL", "IYH", "IYL",  "NZ",   "Z",    "NC",   "PO",   "PE",  "P",
    "M",   "(C)", "(HL)", "(BC)", "(DE)", "(SP)", "(IX)", "(IY)",
};

bool is_operand_word(const std::string& word) {
    for (const char* known : OPERAND_WORDS) {
        if (word == known) return true;
    }
    return false;
}

// One way to read an operand: its piece of the shape and the expression
// that its '*' stands for ("" for none).
struct operand_reading {
    std::string piece;
    std::string expr;
};

// Whether a pair of parentheses holds the whole operand: (1+2)*3 is a
// number.
bool parenthesised_whole(const std::string& operand) {
    if (operand.size() < 2 || operand.front() != '(' || operand.back() != ')') return false;
    int depth = 0;
    for (size_t k = 0; k < operand.size(); ++k) {
        if (operand[k] == '(') ++depth;
        if (operand[k] == ')' && --depth == 0) return k == operand.size() - 1;
    }
    return false;
}

// The readings of an operand in parentheses: an indexed one only, or
// memory first; true when no other reading is possible.
bool parenthesised_readings(const std::string& operand, std::vector<operand_reading>& out) {
    std::string inner = trim(std::string_view(operand).substr(1, operand.size() - 2));
    std::string head = upper(inner.substr(0, 2));
    size_t sign = inner.find_first_not_of(" \t", 2);
    if ((head == "IX" || head == "IY") && sign != std::string::npos && (inner[sign] == '+' || inner[sign] == '-')) {
        out.push_back({"(" + head + "*)", inner.substr(sign)});
        return true;
    }
    // Memory first; a template without "(*)" there takes the value in
    // parentheses (RST (8+8), LD B,(2*3)).
    out.push_back({"(*)", inner});
    return false;
}

// The numbers that stand in templates: RST 38H, IM 1, BIT 7,A.
void template_number_readings(const std::string& operand, int64_t here, std::vector<operand_reading>& out) {
    expr_result value = evaluate_expression(operand, here, NAMES);
    if (!value.ok || value.value < 0 || value.value > 0x38) return;
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value.value));
    out.push_back({text, ""});
    std::snprintf(text, sizeof text, "%02XH", static_cast<unsigned>(value.value));
    out.push_back({text, ""});
}

// The ways to read one operand, the likeliest first.
std::vector<operand_reading> readings_of(const std::string& operand, int64_t here) {
    std::vector<operand_reading> out;
    std::string word = upper(operand);
    if (is_operand_word(word)) {
        out.push_back({word, ""});
        if (word == "(IX)" || word == "(IY)") out.push_back({word.substr(0, 3) + "*)", "0"});
        return out;
    }
    if (parenthesised_whole(operand) && parenthesised_readings(operand, out)) return out;
    out.push_back({"*", operand});
    template_number_readings(operand, here, out);
    return out;
}

// The row of a shape: a documented instruction, or an undocumented one in
// the text that either assembler takes for it (SLL in pasmo's, SLI in
// z80asm's).
int16_t row_of(const std::string& shape) {
    auto found = shapes().find(shape);
    if (found != shapes().end()) return found->second;
    int16_t row = row_of_shape(shape, asm_dialect::PASMO, true);
    return row >= 0 ? row : row_of_shape(shape, asm_dialect::Z80ASM, true);
}

// Finds the row of `mnemonic` with `operands`; the expressions of its '*'
// in order go to `exprs`. -1 when no template has that shape.
int16_t find_row(const std::string& mnemonic, const std::vector<std::string>& operands, int64_t here,
                 std::vector<std::string>& exprs) {
    if (operands.empty()) return row_of(mnemonic);
    if (operands.size() > 3) return -1;
    std::vector<std::vector<operand_reading>> readings;
    for (const std::string& operand : operands) readings.push_back(readings_of(operand, here));
    std::vector<size_t> pick(readings.size(), 0);
    for (;;) {
        std::string shape = mnemonic + " ";
        for (size_t k = 0; k < readings.size(); ++k) {
            if (k != 0) shape += ',';
            shape += readings[k][pick[k]].piece;
        }
        int16_t row = row_of(shape);
        if (row >= 0) {
            exprs.clear();
            for (size_t k = 0; k < readings.size(); ++k) {
                if (readings[k][pick[k]].piece.find('*') != std::string::npos) exprs.push_back(readings[k][pick[k]].expr);
            }
            return row;
        }
        size_t k = 0;
        while (k < pick.size() && ++pick[k] == readings[k].size()) pick[k++] = 0;
        if (k == pick.size()) return -1;
    }
}

// ---- statements ------------------------------------------------------------------

listed_line new_record(int32_t line_no, int32_t address, listed_kind kind) {
    listed_line record{};
    record.line_no = line_no;
    record.address = address;
    record.kind = kind;
    record.symbol = -1;
    return record;
}

void add_pending(pending_kind kind, int32_t line_no, int64_t here, std::vector<std::string> exprs) {
    pending.push_back(pending_operand{kind, check_state.lines.size() - 1, line_no, here, std::move(exprs), -1});
}

std::string instruction(const std::string& mnemonic, const std::string& rest, int32_t line_no, int32_t& address) {
    std::vector<std::string> operands;
    if (!rest.empty()) operands = split_operands(rest);
    for (const std::string& operand : operands) {
        if (operand.empty()) return "an operand between the commas";
    }
    std::vector<std::string> exprs;
    int16_t row = find_row(mnemonic, operands, address & 0xFFFF, exprs);
    if (row < 0) return "an instruction of the opcode table";
    for (const std::string& expr : exprs) {
        if (!is_expression(expr)) return "an operand such as 41H, 65, 'A', a name or $+2";
    }
    listed_line record = new_record(line_no, address, LISTED_INSN);
    record.row = row;
    record.length = decoded_row(row).length;
    check_state.lines.push_back(record);
    if (!exprs.empty()) add_pending(pending_kind::INSN, line_no, address & 0xFFFF, std::move(exprs));
    address += record.length;
    return "";
}

// A string item of DB: the text between its quotes; false for an
// expression.
bool string_item(const std::string& item, std::string& text) {
    if (item.size() < 2 || (item[0] != '\'' && item[0] != '"') || item.back() != item[0]) return false;
    for (size_t k = 1; k + 1 < item.size(); ++k) {
        if (item[k] == item[0]) return false;  // 'A'+'B': an expression of two characters
    }
    text = item.substr(1, item.size() - 2);
    return true;
}

// Adds a DB record of `count` bytes from `bytes` (a placeholder where an
// expression is worked out later).
void add_data_record(int32_t line_no, int32_t& address, const std::vector<uint8_t>& bytes) {
    listed_line record = new_record(line_no, address, LISTED_DB);
    record.db_first = static_cast<int32_t>(check_state.db_bytes.size());
    record.length = static_cast<uint8_t>(bytes.size());
    check_state.db_bytes.insert(check_state.db_bytes.end(), bytes.begin(), bytes.end());
    check_state.lines.push_back(record);
    address += record.length;
}

std::string define_bytes(const std::string& rest, bool words, int32_t line_no, int32_t& address) {
    if (rest.empty()) return words ? "a word behind DW" : "a byte or a string behind DB";
    std::vector<uint8_t> bytes;
    std::vector<std::string> exprs;  // one per byte or word; "" where a string's byte stands
    for (const std::string& item : split_operands(rest)) {
        if (item.empty()) return "an item between the commas";
        std::string text;
        if (!words && string_item(item, text) && text.size() != 1) {
            if (text.empty()) return "a string of one character or more";
            for (char c : text) {
                bytes.push_back(static_cast<uint8_t>(c));
                exprs.emplace_back();
            }
            continue;
        }
        if (!is_expression(item)) return words ? "a word such as 1234H, 4660 or a name" : "a byte such as 41H, 65 or 'A'";
        bytes.push_back(0);
        if (words) bytes.push_back(0);
        exprs.push_back(item);
    }
    if (bytes.size() > 255) return "at most 255 bytes on a line";
    add_data_record(line_no, address, bytes);
    add_pending(words ? pending_kind::DW : pending_kind::DB, line_no, address - static_cast<int32_t>(bytes.size()),
                std::move(exprs));
    return "";
}

std::string define_space(const std::string& rest, int32_t line_no, int32_t& address) {
    std::vector<std::string> parts = split_operands(rest);
    if (rest.empty() || parts.size() > 2) return "a count and a value behind DS: DS 10 or DS 10,0FFH";
    expr_result count = evaluate_expression(parts[0], address & 0xFFFF, NAMES);
    if (!count.ok) return "a count that the lines above define";
    if (count.value < 0 || count.value > 0x10000) return "a count from 0 to 65536";
    std::string value = parts.size() == 2 ? parts[1] : "0";
    if (!is_expression(value)) return "a value such as 0FFH behind the count";
    for (int64_t left = count.value; left > 0;) {
        int32_t chunk = static_cast<int32_t>(left > 255 ? 255 : left);
        add_data_record(line_no, address, std::vector<uint8_t>(static_cast<size_t>(chunk), 0));
        add_pending(pending_kind::DS_VALUE, line_no, address - chunk, {value});
        left -= chunk;
    }
    return "";
}

std::string origin(const std::string& rest, int32_t line_no, int32_t address) {
    expr_result value = evaluate_expression(rest, address & 0xFFFF, NAMES);
    if (!value.ok) return "an address that the lines above define behind ORG";
    int32_t place = static_cast<int32_t>(value.value & 0xFFFF);
    if (check_state.lines.empty() && check_state.origin_line == 0) {
        check_state.origin = place;
        check_state.origin_line = line_no;
        return "";
    }
    if (place == (address & 0xFFFF)) return "";
    return "ORG in front of every line of code, or at the address the lines have reached";
}

std::string equ(const std::string& label, const std::string& rest, int32_t line_no, int32_t address) {
    if (label.empty()) return "a name in front of EQU";
    if (rest.empty() || !is_expression(rest)) return "a value such as 5, 0005H or a simple expression behind EQU";
    free_name entry;
    entry.is_equ = true;
    entry.expr = rest;
    entry.here = address & 0xFFFF;
    entry.line_no = line_no;
    entry.value = evaluate_expression(rest, entry.here, NAMES).value;  // a name not defined yet counts as 0
    std::string expected;
    if (!define_name(label, entry, expected)) return expected;
    int32_t slot = fixed_slot(label);
    if (slot >= 0 && free_names.count(label) != 0) {
        pending.push_back(pending_operand{pending_kind::FIXED_EQU, 0, line_no, address & 0xFFFF, {rest}, slot});
    }
    return "";
}

bool is_directive(const std::string& word) {
    static const char* const DIRECTIVES[] = {"EQU", "ORG", "DB", "DEFB", "DEFM", "DW", "DEFW", "DS", "DEFS", "END"};
    for (const char* directive : DIRECTIVES) {
        if (word == directive) return true;
    }
    return false;
}

// ---- working out the operands ----------------------------------------------------

bool in_range(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

// Works out one expression of a pending operand; false with `failure` set.
bool work_out(const std::string& expr, int64_t here, int32_t line_no, int64_t& value, parse_failure& failure) {
    expr_result result = evaluate_expression(expr, here, names_at(line_no));
    if (result.ok) {
        value = result.value;
        return true;
    }
    failure = parse_failure{line_no,
                            result.unknown_name.empty() ? result.expected
                                                        : "a name that the listing defines, not '" + result.unknown_name + "'",
                            expr};
    return false;
}

bool resolve_insn(const pending_operand& item, listed_line& record, parse_failure& failure) {
    const opcode_entry& row = decoded_row(record.row);
    int64_t values[2] = {0, 0};
    for (size_t k = 0; k < item.exprs.size() && k < 2; ++k) {
        if (!work_out(item.exprs[k], item.here, item.line_no, values[k], failure)) return false;
    }
    const char* expected = nullptr;
    switch (row.kind) {
    case OPK_BYTE:
    case OPK_PORT:
        if (!in_range(values[0], -128, 255)) expected = "a byte from -128 to 255";
        record.literal[0] = static_cast<uint8_t>(values[0] & 0xFF);
        break;
    case OPK_INDEX:
        if (!in_range(values[0], -128, 127)) expected = "a displacement from -128 to +127";
        record.literal[0] = static_cast<uint8_t>(values[0] & 0xFF);
        break;
    case OPK_INDEX_BYTE:
        if (!in_range(values[0], -128, 127)) expected = "a displacement from -128 to +127";
        if (!in_range(values[1], -128, 255)) expected = "a byte from -128 to 255";
        record.literal[0] = static_cast<uint8_t>(values[0] & 0xFF);
        record.literal[1] = static_cast<uint8_t>(values[1] & 0xFF);
        break;
    case OPK_REL: {
        int64_t reach = values[0] - (item.here + 2);
        if (!in_range(reach, -128, 127)) expected = "a relative jump whose target lies within -128 to +127 bytes";
        record.word = static_cast<uint16_t>(values[0] & 0xFFFF);
        break;
    }
    case OPK_WORD:
    case OPK_ADDR:
    case OPK_JUMP:
        if (!in_range(values[0], -32768, 65535)) expected = "a word from -32768 to 65535";
        record.word = static_cast<uint16_t>(values[0] & 0xFFFF);
        break;
    case OPK_NONE:
        break;
    }
    if (expected != nullptr) {
        failure = parse_failure{item.line_no, expected, item.exprs.empty() ? "" : item.exprs[0]};
        return false;
    }
    return true;
}

bool resolve_data(const pending_operand& item, const listed_line& record, parse_failure& failure) {
    size_t at = static_cast<size_t>(record.db_first);
    for (const std::string& expr : item.exprs) {
        size_t width = item.kind == pending_kind::DW ? 2 : 1;
        if (item.kind == pending_kind::DS_VALUE) width = record.length;
        if (expr.empty()) {
            ++at;  // a byte of a string, in place already
            continue;
        }
        int64_t value = 0;
        if (!work_out(expr, item.here, item.line_no, value, failure)) return false;
        if (item.kind == pending_kind::DW) {
            if (!in_range(value, -32768, 65535)) {
                failure = parse_failure{item.line_no, "a word from -32768 to 65535", expr};
                return false;
            }
            check_state.db_bytes[at] = static_cast<uint8_t>(value & 0xFF);
            check_state.db_bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
        } else {
            if (!in_range(value, -128, 255)) {
                failure = parse_failure{item.line_no, "a byte from -128 to 255", expr};
                return false;
            }
            for (size_t k = 0; k < width; ++k) check_state.db_bytes[at + k] = static_cast<uint8_t>(value & 0xFF);
        }
        at += width;
    }
    return true;
}

}  // namespace

exact_attempt before_exact_line(const std::string& line, int32_t address) {
    exact_attempt attempt;
    attempt.lines = check_state.lines.size();
    attempt.db_bytes = check_state.db_bytes.size();
    attempt.address = address;
    attempt.redefined_line = check_state.redefined_line;
    attempt.redefined_slot = check_state.redefined_slot;
    attempt.slot = fixed_slot(line.substr(0, 5));
    if (attempt.slot >= 0) attempt.symbol = check_symbols[attempt.slot];
    return attempt;
}

void undo_exact_line(const exact_attempt& attempt, int32_t& address) {
    check_state.lines.resize(attempt.lines);
    check_state.db_bytes.resize(attempt.db_bytes);
    address = attempt.address;
    check_state.redefined_line = attempt.redefined_line;
    check_state.redefined_slot = attempt.redefined_slot;
    if (attempt.slot >= 0) check_symbols[attempt.slot] = attempt.symbol;
}

size_t free_operands_pending() { return pending.size(); }

void reset_free_lines() {
    free_names.clear();
    pending.clear();
}

namespace {

// The label in front of a line's statement, if any, into `label`, and where
// the statement begins, into `at`. A word in column 1 is a label when a
// colon follows it or it is no mnemonic or directive. False, with what was
// expected, when the line cannot be read so.
bool read_label(std::string_view line, std::string& label, size_t& at, std::string& expected) {
    at = 0;
    if (line.empty()) return true;
    if (!is_name_start(line[0])) {
        if (is_blank(line[0])) return true;
        expected = "a label, or a blank or TAB in front of the instruction";
        return false;
    }
    size_t end = 0;
    while (end < line.size() && is_name_char(line[end])) ++end;
    std::string word(line.substr(0, end));
    bool colon = end < line.size() && line[end] == ':';
    if (!colon && (is_mnemonic(upper(word)) || is_directive(upper(word)))) return true;
    label = word;
    at = colon ? end + 1 : end;
    if (at < line.size() && !is_blank(line[at])) {
        expected = "a blank or TAB behind the label";
        return false;
    }
    return true;
}

// A statement other than EQU and END: what was expected, "" when it was
// read.
std::string statement(const std::string& word, const std::string& rest, int32_t line_no, int32_t& address) {
    if (word == "ORG") return origin(rest, line_no, address);
    if (word == "DB" || word == "DEFB" || word == "DEFM") return define_bytes(rest, false, line_no, address);
    if (word == "DW" || word == "DEFW") return define_bytes(rest, true, line_no, address);
    if (word == "DS" || word == "DEFS") return define_space(rest, line_no, address);
    return instruction(word, rest, line_no, address);
}

}  // namespace

free_outcome parse_free_line(const std::string& whole, int32_t line_no, int32_t& address, std::string& expected) {
    std::string_view line = without_comment(whole);
    size_t at = 0;
    std::string label;
    if (!read_label(line, label, at, expected)) return free_outcome::FAILED;
    std::string body = trim(line.substr(at));
    size_t word_end = 0;
    while (word_end < body.size() && !is_blank(body[word_end])) ++word_end;
    std::string word = upper(body.substr(0, word_end));
    std::string rest = trim(std::string_view(body).substr(word_end));

    if (word == "EQU") {
        expected = equ(label, rest, line_no, address);
        return expected.empty() ? free_outcome::READ : free_outcome::FAILED;
    }
    if (!label.empty()) {
        free_name entry;
        entry.value = address & 0xFFFF;
        entry.line_no = line_no;
        if (!define_name(label, entry, expected)) return free_outcome::FAILED;
    }
    if (word.empty()) return free_outcome::READ;
    if (word == "END") return free_outcome::END;
    expected = statement(word, rest, line_no, address);
    return expected.empty() ? free_outcome::READ : free_outcome::FAILED;
}

parse_failure resolve_free_lines() {
    parse_failure failure{0, "", ""};
    // Every EQU has a value in the second pass, used or not; the first that
    // has none is named. They are worked out in the order of their lines, as
    // pasmo's second pass goes, so that each finds the names above it known
    // already and a long chain of EQUs costs no deep recursion.
    std::vector<std::pair<int32_t, free_name*>> equs;
    for (auto& [name, entry] : free_names) {
        if (entry.is_equ) equs.emplace_back(entry.line_no, &entry);
    }
    std::sort(equs.begin(), equs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [line_no, entry] : equs) {
        int64_t value = 0;
        if (!second_pass_value(*entry, value)) {
            expr_result why = evaluate_expression(entry->expr, entry->here, names_at(line_no));
            return parse_failure{line_no,
                                 why.unknown_name.empty() ? "a value that stands for itself nowhere"
                                                          : "a name that the listing defines, not '" + why.unknown_name + "'",
                                 entry->expr};
        }
    }
    for (const pending_operand& item : pending) {
        if (item.kind == pending_kind::FIXED_EQU) {
            int64_t value = 0;
            if (!work_out(item.exprs[0], item.here, item.line_no, value, failure)) return failure;
            symbol_entry& symbol = check_symbols[item.slot];
            symbol.defined_line = item.line_no;
            symbol.value = static_cast<uint16_t>(value & 0xFFFF);
            continue;
        }
        // A record that the parse let go (behind the end of the image) has
        // nothing to fill.
        if (item.record >= check_state.lines.size() || check_state.lines[item.record].line_no != item.line_no) continue;
        listed_line& record = check_state.lines[item.record];
        bool done = item.kind == pending_kind::INSN ? resolve_insn(item, record, failure)
                                                    : resolve_data(item, record, failure);
        if (!done) return failure;
    }
    return failure;
}
