// The text of an instruction from its row's template: every '*' of the
// template stands for one operand, in the order the operand bytes come.

#include "insn_text.h"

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

bool insn_text(const decoded_insn& insn, asm_dialect dialect, const operand_writer& write, std::string& out) {
    (void)dialect;  // the documented rows read the same in both assemblers
    const char* pattern = decoded_row(insn.row).pattern;
    out.clear();
    int star = 0;
    for (int k = 0; k < PATTERN_WIDTH && pattern[k] != '\0'; ++k) {
        if (pattern[k] != '*') {
            out += pattern[k];
            continue;
        }
        operand_role role = role_of(insn, star++);
        out += write(role, value_of(insn, role));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return true;
}
