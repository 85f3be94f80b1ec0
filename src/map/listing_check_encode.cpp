// The encoder of the reassembly check: finds the opcode table row of an
// instruction's text and encodes it again, with its operands taken from the
// text and the listing's symbols, never from the bytes of the comment field.
//
// The text of an instruction is its row's template with each asterisk
// replaced by an operand (the listing body writes it that way): a label
// (L or M and four digits) for kinds WORD, ADDR, JUMP and REL, a byte
// ("41H", "0C3H") for BYTE and PORT, a displacement ("+ 05H", "- 80H") for
// INDEX, and both for INDEX_BYTE. The match turns each operand back into an
// asterisk and looks the result up among the templates; a text that is a
// template itself (every row of kind NONE, "RST  38H" among them) is looked
// up as it stands first, since its digits are part of the template.

#include <cstring>
#include <string>
#include <unordered_map>

#include "decode.h"
#include "memory_decoder.h"
#include "listing_check_state.h"

namespace {

// The templates without their trailing blanks, each with its row.
const std::unordered_map<std::string, int16_t>& template_rows() {
    static const std::unordered_map<std::string, int16_t> rows = [] {
        std::unordered_map<std::string, int16_t> map;
        for (int16_t row = 0; row < OPCODE_COUNT; ++row) {
            std::string text(opcode_table[row].pattern);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            map.emplace(text, row);
        }
        return map;
    }();
    return rows;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool is_word_char(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int hex_value(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// The operands found in a text, in order.
enum token_kind : uint8_t { TOKEN_LABEL, TOKEN_BYTE, TOKEN_INDEX };
struct token {
    token_kind kind;
    int32_t value;  // label: slot; byte: 0..FF; index: the displacement byte
};

// A byte as the listing writes it at text[at]: two digits and H, with a 0 in
// front when the first digit is a letter. Its length, or 0 when none stands
// there; `malformed` when digits and H stand there in another form.
size_t scan_byte(const std::string& text, size_t at, int32_t& value, bool& malformed) {
    size_t end = at;
    while (end < text.size() && is_hex_digit(text[end])) ++end;
    if (end == at || end >= text.size() || text[end] != 'H') return 0;
    if (end + 1 < text.size() && is_word_char(text[end + 1])) return 0;
    size_t digits = end - at;
    bool lead_zero = digits == 3 && text[at] == '0' && text[at + 1] >= 'A';
    if (!(digits == 2 && text[at] <= '9') && !lead_zero) {
        malformed = true;
        return 0;
    }
    value = hex_value(text[end - 2]) * 16 + hex_value(text[end - 1]);
    return digits + 1;
}

// The text of an instruction with each operand turned back into an
// asterisk, and the operands in order. A fourth operand is never kept: no
// template has more than two asterisks, and the third stops the match.
struct operand_scan {
    std::string shape;
    token tokens[3];
    int count = 0;
    const char* error = nullptr;  // what was expected instead, when the text cannot match
};

// Adds an operand; false, with the error set, when there are too many.
bool add_token(operand_scan& scan, token_kind kind, int32_t value) {
    if (scan.count == 3) {
        scan.error = "at most two operands";
        return false;
    }
    scan.tokens[scan.count++] = {kind, value};
    scan.shape += '*';
    return true;
}

// A label L0100 or M0100 standing on its own at text[i]: its length, or 0.
size_t take_label(const std::string& text, size_t i, operand_scan& scan) {
    char c = text[i];
    bool boundary = i == 0 || !is_word_char(text[i - 1]);
    if (!boundary || (c != 'L' && c != 'M') || i + 5 > text.size()) return 0;
    for (size_t k = i + 1; k < i + 5; ++k) {
        if (!is_hex_digit(text[k])) return 0;
    }
    if (i + 5 != text.size() && is_word_char(text[i + 5])) return 0;
    int digits = 0;
    for (size_t k = i + 1; k < i + 5; ++k) digits = digits * 16 + hex_value(text[k]);
    return add_token(scan, TOKEN_LABEL, symbol_slot(c, static_cast<uint16_t>(digits))) ? 5 : 0;
}

// A displacement "+ 05H" or "- 80H" at text[i]: its length, or 0. The
// token holds the displacement byte.
size_t take_index(const std::string& text, size_t i, operand_scan& scan) {
    char c = text[i];
    if ((c != '+' && c != '-') || i + 1 >= text.size() || text[i + 1] != ' ') return 0;
    int32_t magnitude = 0;
    bool malformed = false;
    size_t length = scan_byte(text, i + 2, magnitude, malformed);
    if (malformed) {
        scan.error = "a displacement such as + 05H or - 80H";
        return 0;
    }
    if (length == 0) return 0;
    if (c == '+' ? magnitude > 0x7F : magnitude > 0x80) {
        scan.error = "a displacement from - 80H to + 7FH";
        return 0;
    }
    return add_token(scan, TOKEN_INDEX, c == '+' ? magnitude : (0x100 - magnitude) & 0xFF) ? 2 + length : 0;
}

// A byte "41H" or "0C3H" standing on its own at text[i]: its length, or 0.
size_t take_byte(const std::string& text, size_t i, operand_scan& scan) {
    bool boundary = i == 0 || !is_word_char(text[i - 1]);
    if (!boundary || text[i] < '0' || text[i] > '9') return 0;
    int32_t value = 0;
    bool malformed = false;
    size_t length = scan_byte(text, i, value, malformed);
    if (malformed) {
        scan.error = "a byte such as 41H or 0C3H";
        return 0;
    }
    if (length == 0) return 0;
    return add_token(scan, TOKEN_BYTE, value) ? length : 0;
}

// Every operand of `text` back to an asterisk; stops at the first error.
void scan_operands(const std::string& text, operand_scan& scan) {
    for (size_t i = 0; i < text.size();) {
        size_t length = take_label(text, i, scan);
        if (length == 0 && scan.error == nullptr) length = take_index(text, i, scan);
        if (length == 0 && scan.error == nullptr) length = take_byte(text, i, scan);
        if (scan.error != nullptr) return;
        if (length == 0) {
            scan.shape += text[i];
            length = 1;
        }
        i += length;
    }
}

// Whether the operands are of the kinds the row takes.
bool operands_fit(operand_kind kind, const operand_scan& scan) {
    const token* t = scan.tokens;
    switch (kind) {
        case OPK_BYTE:
        case OPK_PORT:
            return scan.count == 1 && t[0].kind == TOKEN_BYTE;
        case OPK_WORD:
        case OPK_ADDR:
        case OPK_JUMP:
        case OPK_REL:
            return scan.count == 1 && t[0].kind == TOKEN_LABEL;
        case OPK_INDEX:
            return scan.count == 1 && t[0].kind == TOKEN_INDEX;
        case OPK_INDEX_BYTE:
            return scan.count == 2 && t[0].kind == TOKEN_INDEX && t[1].kind == TOKEN_BYTE;
        case OPK_NONE:
            return scan.count == 0;
    }
    return false;
}

// What a row of `kind` takes as its operands, for a text that does not fit.
const char* operands_expected(operand_kind kind) {
    switch (kind) {
        case OPK_BYTE:
        case OPK_PORT:
            return "a byte such as 41H as the operand";
        case OPK_INDEX:
            return "a displacement such as + 05H as the operand";
        case OPK_INDEX_BYTE:
            return "a displacement and a byte as the operands";
        default:
            return "a label such as L0100 or M0100 as the operand";
    }
}

// Puts the operands into `line`: a label as its symbol, a byte or a
// displacement into the literal of its place.
void store_operands(const operand_scan& scan, listed_line& line) {
    for (int i = 0; i < scan.count; ++i) {
        if (scan.tokens[i].kind == TOKEN_LABEL) {
            line.symbol = scan.tokens[i].value;
        } else {
            line.literal[i] = static_cast<uint8_t>(scan.tokens[i].value);
        }
    }
}

}  // namespace

std::string match_instruction(const std::string& text, listed_line& line) {
    const auto& rows = template_rows();
    line.symbol = -1;
    line.literal[0] = line.literal[1] = 0;
    auto exact = rows.find(text);
    if (exact != rows.end() && opcode_table[exact->second].kind == OPK_NONE) {
        line.row = exact->second;
        line.length = opcode_table[exact->second].length;
        return "";
    }

    operand_scan scan;
    scan_operands(text, scan);
    if (scan.error != nullptr) return scan.error;
    auto found = rows.find(scan.shape);
    if (found == rows.end()) return "an instruction of the opcode table";
    const opcode_entry& entry = opcode_table[found->second];
    if (!operands_fit(entry.kind, scan)) return operands_expected(entry.kind);
    line.row = found->second;
    line.length = entry.length;
    store_operands(scan, line);
    return "";
}

namespace {

// The value of the label `line` names (0 when it names none); an undefined
// one counts by the digits of its name and is reported.
encode_issue label_value(const listed_line& line, uint16_t& value) {
    value = line.word;
    if (line.symbol < 0) return ENCODE_OK;
    const symbol_entry& symbol = check_symbols[line.symbol];
    if (symbol.defined_line != 0) {
        value = symbol.value;
        return ENCODE_OK;
    }
    value = static_cast<uint16_t>(line.symbol & 0xFFFF);
    return ENCODE_UNDEFINED;
}

// The displacement byte of a relative jump at `line` to `value`, and what
// stands in the way of an assembler: `issue` so far, or a wrap or a target
// out of reach.
encode_issue relative_reach(const listed_line& line, uint16_t value, encode_issue issue, uint8_t& out) {
    // The assembler counts from the 16-bit address behind the jump.
    int32_t from = (line.address & 0xFFFF) + 2;
    int32_t reach = static_cast<int32_t>(value) - from;
    if (reach < -128 || reach > 127) {
        int32_t wrapped = ((reach + 0x8000) & 0xFFFF) - 0x8000;
        if (wrapped >= -128 && wrapped <= 127) {
            if (issue == ENCODE_OK) issue = ENCODE_WRAPS;
        } else {
            issue = ENCODE_OUT_OF_REACH;
        }
        reach = wrapped;
    }
    out = static_cast<uint8_t>(reach & 0xFF);
    return issue;
}

// The operand bytes behind the opcode bytes of `line`, by the kind of its
// row, with `value` for a label; returns `issue`, or what a relative jump
// adds to it. The displacement of DD CB and FD CB stands among the opcode
// bytes already.
encode_issue put_operand(const opcode_entry& entry, bool indexed_cb, const listed_line& line, uint16_t value,
                         encode_issue issue, uint8_t* out) {
    switch (entry.kind) {
        case OPK_NONE:
            break;
        case OPK_BYTE:
        case OPK_PORT:
            out[0] = line.literal[0];
            break;
        case OPK_INDEX:
            if (!indexed_cb) out[0] = line.literal[0];
            break;
        case OPK_INDEX_BYTE:
            out[0] = line.literal[0];
            out[1] = line.literal[1];
            break;
        case OPK_WORD:
        case OPK_ADDR:
        case OPK_JUMP:
            out[0] = static_cast<uint8_t>(value & 0xFF);
            out[1] = static_cast<uint8_t>(value >> 8);
            break;
        case OPK_REL:
            return relative_reach(line, value, issue, out[0]);
    }
    return issue;
}

}  // namespace

encode_issue encode_line(const listed_line& line, uint8_t* out) {
    if (line.kind == LISTED_DB) {
        std::memcpy(out, check_state.db_bytes.data() + line.db_first, line.length);
        return ENCODE_OK;
    }
    const opcode_entry& entry = decoded_row(line.row);  // the undocumented rows too
    uint16_t value = 0;
    encode_issue issue = label_value(line, value);
    int at = 0;
    // DD CB and FD CB: the displacement stands between CB and the op byte.
    bool indexed_cb = entry.match_count == 3;
    for (int i = 0; i < entry.match_count; ++i) {
        if (indexed_cb && i == 2) out[at++] = line.literal[0];
        out[at++] = entry.match[i];
    }
    return put_operand(entry, indexed_cb, line, value, issue, out + at);
}
