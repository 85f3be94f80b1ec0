// The decoder from memory: the same index as the input decoder (decode.h),
// read from a byte array, then where asked the index of the undocumented
// table (undocumented_table.h) for the bytes that the first has no row for;
// the flow of each row is worked out from its template once.

#include "memory_decoder.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "decode.h"
#include "undocumented_table.h"

namespace {

constexpr bool starts_with(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++prefix, ++text) {
        if (*text != *prefix) return false;
    }
    return true;
}

// A condition follows the mnemonic: "JP   NZ,*", "RET  C".
constexpr bool has_condition(const char* pattern) {
    return pattern[5] != ' ' && pattern[5] != '*' && pattern[5] != '(';
}

constexpr insn_flow flow_of(const opcode_entry& row) {
    const char* p = row.pattern;
    if (starts_with(p, "JP   (")) return insn_flow::JUMP_INDIRECT;
    if (starts_with(p, "JP   ") || starts_with(p, "JR   ")) {
        return has_condition(p) ? insn_flow::JUMP_IF : insn_flow::JUMP;
    }
    if (starts_with(p, "DJNZ ")) return insn_flow::JUMP_IF;
    if (starts_with(p, "CALL ")) return has_condition(p) ? insn_flow::CALL_IF : insn_flow::CALL;
    if (starts_with(p, "RST  ")) return insn_flow::RESTART;
    if (starts_with(p, "RETI") || starts_with(p, "RETN")) return insn_flow::RETURN;
    if (starts_with(p, "RET  ")) return p[5] == ' ' ? insn_flow::RETURN : insn_flow::RETURN_IF;
    if (starts_with(p, "HALT")) return insn_flow::HALT;
    return insn_flow::NEXT;
}

constexpr int ALL_ROWS = OPCODE_COUNT + UNDOCUMENTED_COUNT;

struct flow_table_t {
    insn_flow flow[ALL_ROWS];
};

flow_table_t build_flow_table() {
    flow_table_t table{};
    for (int r = 0; r < ALL_ROWS; ++r) table.flow[r] = flow_of(decoded_row(static_cast<int16_t>(r)));
    return table;
}

// The tables are defined in other files, so their flows are gathered when
// the program starts rather than when it is compiled.
const flow_table_t flow_table = build_flow_table();

// A duplicate has the template of a documented row; a prefix on its own
// is the one row that compares a single byte behind DD or FD. The
// documented templates are sorted once, so that each undocumented row is
// looked up rather than compared with every documented row in turn.
struct kind_table_t {
    undocumented_kind kind[ALL_ROWS];
};

kind_table_t build_kind_table() {
    std::vector<std::string_view> documented;
    documented.reserve(OPCODE_COUNT);
    for (const opcode_entry& row : opcode_table) documented.emplace_back(row.pattern);
    std::sort(documented.begin(), documented.end());
    kind_table_t table{};
    for (int r = 0; r < ALL_ROWS; ++r) {
        const opcode_entry& entry = decoded_row(static_cast<int16_t>(r));
        if (r < OPCODE_COUNT) {
            table.kind[r] = undocumented_kind::DOCUMENTED;
        } else if (entry.match_count == 1) {
            table.kind[r] = undocumented_kind::PREFIX_ONLY;
        } else {
            bool duplicate = std::binary_search(documented.begin(), documented.end(), std::string_view(entry.pattern));
            table.kind[r] = duplicate ? undocumented_kind::DUPLICATE : undocumented_kind::IN_USE;
        }
    }
    return table;
}

const kind_table_t kind_table = build_kind_table();

// A byte that the row depends on lies beyond the bytes at hand.
constexpr int16_t BYTE_MISSING = -4;

// The row of the bytes by the input decoder's index, and how many opcode
// bytes it compared; NO_ROW when no row matches, BYTE_MISSING when the
// bytes stop before the row is known.
int16_t find_row(const uint8_t* bytes, size_t available, int& matched) {
    if (available < 1) return BYTE_MISSING;
    int16_t row = decode_index.first[bytes[0]];
    matched = 1;
    if (row == PREFIXED) {
        if (available < 2) return BYTE_MISSING;
        row = decode_index.prefixed[decode_index.prefix_group[bytes[0]]][bytes[1]];
        matched = 2;
        if (row == INDEXED_CB) {
            if (available < 4) return BYTE_MISSING;
            row = decode_index.indexed_cb[bytes[0] == 0xDD ? 0 : 1][bytes[3]];
            matched = 3;
        }
    }
    return row;
}

// The undocumented row, numbered from OPCODE_COUNT on, of prefixed bytes
// that the opcode table has no row for (find_row has read the bytes the
// row depends on), and how many opcode bytes it compared; NO_ROW for the
// ED bytes that neither table has. A DD or FD that the byte behind it does
// not take is the one-byte row of a prefix on its own.
int16_t find_undocumented_row(const uint8_t* bytes, int& matched) {
    const undocumented_index_t& index = undocumented_index;
    int16_t row = NO_ROW;
    matched = 2;
    switch (bytes[0]) {
    case 0xCB:
        row = index.cb[bytes[1]];
        break;
    case 0xED:
        row = index.ed[bytes[1]];
        break;
    default: {
        int ix = bytes[0] == 0xDD ? 0 : 1;
        if (bytes[1] == 0xCB) {
            row = index.indexed_cb[ix][bytes[3]];
            matched = 3;
        } else {
            row = index.indexed[ix][bytes[1]];
            if (row == NO_ROW) {
                row = index.prefix_only[ix];
                matched = 1;
            }
        }
        break;
    }
    }
    return row == NO_ROW ? NO_ROW : static_cast<int16_t>(OPCODE_COUNT + row);
}

// Fills the operand fields of `out` from the bytes behind the opcode bytes.
void take_operand(const uint8_t* bytes, decoded_insn& out) {
    const uint8_t* operand = bytes + out.opcode_bytes;
    switch (out.kind) {
    case OPK_BYTE:
    case OPK_PORT:
        out.byte = operand[0];
        break;
    case OPK_WORD:
    case OPK_JUMP:
    case OPK_ADDR:
        out.word = static_cast<uint16_t>(operand[0] | operand[1] << 8);
        break;
    case OPK_REL:
        out.displacement = static_cast<int8_t>(operand[0]);
        break;
    case OPK_INDEX:
        // DD CB d op: d stands in front of the op byte that was matched.
        out.displacement = static_cast<int8_t>(out.opcode_bytes == 3 ? bytes[2] : operand[0]);
        break;
    case OPK_INDEX_BYTE:
        out.displacement = static_cast<int8_t>(operand[0]);
        out.byte = operand[1];
        break;
    case OPK_NONE:
        break;
    }
}

int32_t target_of(const decoded_insn& insn, const opcode_entry& row) {
    switch (insn.flow) {
    case insn_flow::JUMP:
    case insn_flow::JUMP_IF:
    case insn_flow::CALL:
    case insn_flow::CALL_IF:
        if (insn.kind == OPK_REL) return insn.address + 2 + insn.displacement;
        return insn.word;
    case insn_flow::RESTART:
        return row.match[0] & 0x38;
    default:
        return -1;
    }
}

}  // namespace

const opcode_entry& decoded_row(int16_t row) {
    return row < OPCODE_COUNT ? opcode_table[row] : undocumented_table[row - OPCODE_COUNT].row;
}

undocumented_kind undocumented_kind_of(int16_t row) { return kind_table.kind[row]; }

bool decode_memory(const uint8_t* bytes, size_t available, int32_t address, bool undocumented,
                   decoded_insn& out) {
    int matched = 0;
    int16_t row = find_row(bytes, available, matched);
    if (row == NO_ROW && undocumented) row = find_undocumented_row(bytes, matched);
    if (row < 0) return false;
    const opcode_entry& entry = decoded_row(row);
    if (available < entry.length) return false;
    out = decoded_insn{};
    out.address = address;
    out.row = row;
    out.length = entry.length;
    out.opcode_bytes = static_cast<uint8_t>(matched);
    out.kind = entry.kind;
    out.undocumented = row >= OPCODE_COUNT;
    out.flow = flow_table.flow[row];
    take_operand(bytes, out);
    out.target = target_of(out, entry);
    return true;
}
