// The plain form of the instruction decoder, which proves the indexed one
// (src/decode/decoder.cpp): it compares the instruction with the opcode
// table row by row from the first row, reading through read_byte only the
// bytes that a row comparison needs, and stops at the first row that
// matches or at the first row whose bytes lie beyond the instruction's.
// It defines what the indexed decoder defines, for the reference library.

#include "decode.h"
#include "run_state.h"

namespace {

// The bytes of the instruction in hand that a row comparison needs; each is
// read from the input at most once per decode_insn.
struct insn_reader {
    bool have_second = false;
    bool have_third_fourth = false;

    bool read_into(int index) {
        uint8_t b = read_byte();
        if (eof_flag || read_error) return false;
        insn_bytes[index] = b;
        return true;
    }
    bool need_second() {
        if (!have_second) {
            if (!read_into(1)) return false;
            have_second = true;
        }
        return true;
    }
    bool need_third_fourth() {
        if (!have_third_fourth) {
            if (!read_into(2) || !read_into(3)) return false;
            have_third_fourth = true;
        }
        return true;
    }
};

// Match states of a row against the instruction in hand.
constexpr int NO_MATCH = 0;      // go on with the next row
constexpr int BEYOND = 9;        // this row and every later one lie beyond
constexpr int READ_FAILED = -1;  // end of input or read error

int compare_byte(uint8_t row_byte, uint8_t insn_byte, int matched) {
    if (row_byte > insn_byte) return BEYOND;
    if (row_byte < insn_byte) return NO_MATCH;
    return matched;
}

int match_row(const opcode_entry& row, insn_reader& reader) {
    int state = compare_byte(row.match[0], insn_bytes[0], 1);
    if (state != 1 || row.match_count == 1) return state;
    if (!reader.need_second()) return READ_FAILED;
    state = compare_byte(row.match[1], insn_bytes[1], 2);
    if (state != 2 || row.match_count == 2) return state;
    // DD CB d op / FD CB d op: the op byte stands behind the displacement.
    if (!reader.need_third_fourth()) return READ_FAILED;
    return compare_byte(row.match[2], insn_bytes[3], 3);
}

bool capture_operand(const opcode_entry& row, int matched) {
    int operand_bytes = row.length - row.match_count;
    if (operand_bytes == 1) {
        if (matched == 3) {
            byte_operand = insn_bytes[2];  // the displacement, already read
            return true;
        }
        uint8_t b = read_byte();
        if (eof_flag || read_error) return false;
        insn_bytes[matched] = b;
        byte_operand = b;
    } else if (operand_bytes == 2) {
        uint8_t low = read_byte();
        if (eof_flag || read_error) return false;
        insn_bytes[matched] = low;
        word_operand = low;
        uint8_t high = read_byte();
        if (eof_flag || read_error) return false;
        insn_bytes[matched + 1] = high;
        word_operand = static_cast<uint16_t>(low + 256 * high);
    }
    return true;
}

}  // namespace

uint64_t insns_decoded;

int16_t decode_insn() {
    ++insns_decoded;
    insn_len = 0;
    uint8_t first = read_byte();
    if (eof_flag || read_error) return -1;
    insn_bytes[0] = first;

    insn_reader reader;
    for (int row = 0; row < OPCODE_COUNT; ++row) {
        int state = match_row(opcode_table[row], reader);
        if (state == READ_FAILED || state == BEYOND) return -1;
        if (state != NO_MATCH) {
            if (!capture_operand(opcode_table[row], state)) return -1;
            return static_cast<int16_t>(row);
        }
    }
    return -1;
}
