// The text of an instruction from its row's template: every '*' of the
// template stands for one operand, in the order the operand bytes come.

#include "insn_text.h"

#include <unordered_map>

#include "undocumented_table.h"

namespace {

void put_hex(std::string& out, uint32_t value, int digits) {
    static const char digit[] = "0123456789ABCDEF";
    if (((value >> (4 * (digits - 1))) & 0xF) >= 10) out += '0';
    for (int k = digits - 1; k >= 0; --k) out += digit[(value >> (4 * k)) & 0xF];
    out += 'H';
}

// The role of the operand that the n-th '*' of the row stands for.
operand_role role_of(const decoded_insn& insn, int star) {
    switch (insn.kind) {
    case OPK_JUMP:
    case OPK_REL:
        return operand_role::CODE_ADDRESS;
    case OPK_ADDR:
        return operand_role::DATA_ADDRESS;
    case OPK_WORD:
        return operand_role::WORD;
    case OPK_PORT:
        return operand_role::PORT;
    case OPK_INDEX:
        return operand_role::DISPLACEMENT;
    case OPK_INDEX_BYTE:
        return star == 0 ? operand_role::DISPLACEMENT : operand_role::BYTE;
    case OPK_BYTE:
    case OPK_NONE:
        break;
    }
    return operand_role::BYTE;
}

int32_t value_of(const decoded_insn& insn, operand_role role) {
    switch (role) {
    case operand_role::CODE_ADDRESS:
        return insn.target;
    case operand_role::DATA_ADDRESS:
    case operand_role::WORD:
        return insn.word;
    case operand_role::DISPLACEMENT:
        return insn.displacement;
    case operand_role::BYTE:
    case operand_role::PORT:
        return insn.byte;
    }
    return 0;
}

}  // namespace

std::string plain_operand(operand_role role, int32_t value) {
    std::string out;
    switch (role) {
    case operand_role::DISPLACEMENT:
        out += value < 0 ? '-' : '+';
        put_hex(out, static_cast<uint32_t>(value < 0 ? -value : value), 2);
        break;
    case operand_role::BYTE:
    case operand_role::PORT:
        put_hex(out, static_cast<uint32_t>(value) & 0xFF, 2);
        break;
    default:
        put_hex(out, static_cast<uint32_t>(value), value > 0xFFFF ? 5 : 4);
        break;
    }
    return out;
}

const char* dialect_template(int16_t row, asm_dialect dialect) {
    if (row < OPCODE_COUNT) return decoded_row(row).pattern;
    const undocumented_entry& entry = undocumented_table[row - OPCODE_COUNT];
    return dialect == asm_dialect::PASMO ? entry.pasmo : entry.z80asm;
}

bool insn_text(const decoded_insn& insn, asm_dialect dialect, const operand_writer& write, std::string& out) {
    const char* pattern = dialect_template(insn.row, dialect);
    bool has_form = pattern != nullptr;
    if (!has_form) pattern = decoded_row(insn.row).pattern;
    out.clear();
    int star = 0;
    // The template's runs between operands go in whole.
    const char* run = pattern;
    for (const char* p = pattern;; ++p) {
        if (*p != '*' && *p != '\0') continue;
        out.append(run, static_cast<size_t>(p - run));
        if (*p == '\0') break;
        operand_role role = role_of(insn, star++);
        out += write(role, value_of(insn, role));
        run = p + 1;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return has_form;
}

namespace {

// A sign in front of the operand of (IX*) or (IY*), which a reader of the
// listing may have left out of the operand: "(IX+*)" is "(IX*)".
void drop_displacement_signs(std::string& key) {
    for (size_t at = key.find("(I"); at != std::string::npos; at = key.find("(I", at + 1)) {
        bool index_register = at + 5 < key.size() && (key[at + 2] == 'X' || key[at + 2] == 'Y');
        if (index_register && (key[at + 3] == '+' || key[at + 3] == '-') && key[at + 4] == '*') key.erase(at + 3, 1);
    }
}

// A text as row_of_shape compares it: upper case, the mnemonic, one blank,
// then the operands with every blank taken out.
std::string shape_key(std::string_view text) {
    std::string key;
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return key;
    bool in_mnemonic = true;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c == ' ' || c == '\t') {
            if (in_mnemonic) key += ' ';
            in_mnemonic = false;
            continue;
        }
        key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    while (!key.empty() && key.back() == ' ') key.pop_back();
    drop_displacement_signs(key);
    return key;
}

using shape_rows = std::unordered_map<std::string, int16_t>;

// Every row of both tables that `dialect` has a text for, by its key. The
// documented rows come first: no undocumented text repeats one of theirs
// (the duplicates have none), and the table test holds every key to one row.
shape_rows gather_shapes(asm_dialect dialect) {
    shape_rows rows;
    for (int r = 0; r < OPCODE_COUNT + UNDOCUMENTED_COUNT; ++r) {
        auto row = static_cast<int16_t>(r);
        const char* text = dialect_template(row, dialect);
        if (text != nullptr) rows.emplace(shape_key(text), row);
    }
    return rows;
}

}  // namespace

int16_t row_of_shape(std::string_view shape, asm_dialect dialect, bool undocumented) {
    static const shape_rows pasmo_rows = gather_shapes(asm_dialect::PASMO);
    static const shape_rows z80asm_rows = gather_shapes(asm_dialect::Z80ASM);
    const shape_rows& rows = dialect == asm_dialect::PASMO ? pasmo_rows : z80asm_rows;
    auto found = rows.find(shape_key(shape));
    if (found == rows.end()) return -1;
    if (found->second >= OPCODE_COUNT && !undocumented) return -1;
    return found->second;
}
