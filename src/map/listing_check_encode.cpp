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

    // Every operand back to an asterisk.
    std::string shape;
    token tokens[3];
    int count = 0;
    for (size_t i = 0; i < text.size();) {
        bool boundary = i == 0 || !is_word_char(text[i - 1]);
        char c = text[i];
        if (boundary && (c == 'L' || c == 'M') && i + 5 <= text.size() && is_hex_digit(text[i + 1]) &&
            is_hex_digit(text[i + 2]) && is_hex_digit(text[i + 3]) && is_hex_digit(text[i + 4]) &&
            (i + 5 == text.size() || !is_word_char(text[i + 5]))) {
            if (count == 3) return "at most two operands";
            int digits = 0;
            for (size_t k = i + 1; k < i + 5; ++k) digits = digits * 16 + hex_value(text[k]);
            tokens[count++] = {TOKEN_LABEL, symbol_slot(c, static_cast<uint16_t>(digits))};
            shape += '*';
            i += 5;
            continue;
        }
        if ((c == '+' || c == '-') && i + 1 < text.size() && text[i + 1] == ' ') {
            int32_t magnitude = 0;
            bool malformed = false;
            size_t length = scan_byte(text, i + 2, magnitude, malformed);
            if (malformed) return "a displacement such as + 05H or - 80H";
            if (length != 0) {
                if (c == '+' ? magnitude > 0x7F : magnitude > 0x80) {
                    return "a displacement from - 80H to + 7FH";
                }
                if (count == 3) return "at most two operands";
                tokens[count++] = {TOKEN_INDEX, c == '+' ? magnitude : (0x100 - magnitude) & 0xFF};
                shape += '*';
                i += 2 + length;
                continue;
            }
        }
        if (boundary && c >= '0' && c <= '9') {
            int32_t value = 0;
            bool malformed = false;
            size_t length = scan_byte(text, i, value, malformed);
            if (malformed) return "a byte such as 41H or 0C3H";
            if (length != 0) {
                if (count == 3) return "at most two operands";
                tokens[count++] = {TOKEN_BYTE, value};
                shape += '*';
                i += length;
                continue;
            }
        }
        shape += c;
        ++i;
    }
    auto found = rows.find(shape);
    if (found == rows.end()) return "an instruction of the opcode table";
    const opcode_entry& entry = opcode_table[found->second];

    // The operands must be of the kinds the row takes.
    bool fits = false;
    switch (entry.kind) {
        case OPK_BYTE:
        case OPK_PORT:
            fits = count == 1 && tokens[0].kind == TOKEN_BYTE;
            break;
        case OPK_WORD:
        case OPK_ADDR:
        case OPK_JUMP:
        case OPK_REL:
            fits = count == 1 && tokens[0].kind == TOKEN_LABEL;
            break;
        case OPK_INDEX:
            fits = count == 1 && tokens[0].kind == TOKEN_INDEX;
            break;
        case OPK_INDEX_BYTE:
            fits = count == 2 && tokens[0].kind == TOKEN_INDEX && tokens[1].kind == TOKEN_BYTE;
            break;
        case OPK_NONE:
            fits = count == 0;
            break;
    }
    if (!fits) {
        switch (entry.kind) {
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
    line.row = found->second;
    line.length = entry.length;
    for (int i = 0; i < count; ++i) {
        if (tokens[i].kind == TOKEN_LABEL) {
            line.symbol = tokens[i].value;
        } else {
            line.literal[i] = static_cast<uint8_t>(tokens[i].value);
        }
    }
    return "";
}

encode_issue encode_line(const listed_line& line, uint8_t* out) {
    if (line.kind == LISTED_DB) {
        std::memcpy(out, check_state.db_bytes.data() + line.db_first, line.length);
        return ENCODE_OK;
    }
    const opcode_entry& entry = opcode_table[line.row];
    encode_issue issue = ENCODE_OK;
    uint16_t value = 0;
    if (line.symbol >= 0) {
        const symbol_entry& symbol = check_symbols[line.symbol];
        if (symbol.defined_line != 0) {
            value = symbol.value;
        } else {
            value = static_cast<uint16_t>(line.symbol & 0xFFFF);
            issue = ENCODE_UNDEFINED;
        }
    }
    int at = 0;
    // DD CB and FD CB: the displacement stands between CB and the op byte.
    bool indexed_cb = entry.match_count == 3;
    for (int i = 0; i < entry.match_count; ++i) {
        if (indexed_cb && i == 2) out[at++] = line.literal[0];
        out[at++] = entry.match[i];
    }
    switch (entry.kind) {
        case OPK_NONE:
            break;
        case OPK_BYTE:
        case OPK_PORT:
            out[at++] = line.literal[0];
            break;
        case OPK_INDEX:
            if (!indexed_cb) out[at++] = line.literal[0];
            break;
        case OPK_INDEX_BYTE:
            out[at++] = line.literal[0];
            out[at++] = line.literal[1];
            break;
        case OPK_WORD:
        case OPK_ADDR:
        case OPK_JUMP:
            out[at++] = static_cast<uint8_t>(value & 0xFF);
            out[at++] = static_cast<uint8_t>(value >> 8);
            break;
        case OPK_REL: {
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
            out[at++] = static_cast<uint8_t>(reach & 0xFF);
            break;
        }
    }
    return issue;
}
