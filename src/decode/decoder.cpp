// The instruction decoder: finds the row of the instruction at file_pos
// through the decoder's index, reading only the bytes the match needs, then
// captures the operand.

#include "decode.h"
#include "run_state.h"

namespace {

// Bytes through read_byte, which may meet the end of the input or a read
// error at any of them.
struct stream_bytes {
    bool take(int index, uint8_t& b) {
        b = read_byte();
        if (eof_flag || read_error) return false;
        insn_bytes[index] = b;
        return true;
    }
    void finish() {}
};

// Bytes straight from memory, when the BYTES_AT_HAND that an instruction can
// need are at hand: the same bytes, counted in one step at the end.
struct memory_bytes {
    const uint8_t* at;
    uint8_t taken = 0;
    bool take(int index, uint8_t& b) {
        b = at[index];
        insn_bytes[index] = b;
        ++taken;
        return true;
    }
    void finish() {
        insn_len = 0;
        count_bytes_read(taken);
    }
};

// Captures the operand_bytes operand bytes that follow `matched` opcode bytes.
template <class Bytes>
bool capture_operand(Bytes& in, int operand_bytes, int matched) {
    if (operand_bytes == 1) {
        if (matched == 3) {
            byte_operand = insn_bytes[2];  // DD CB d op: the displacement, already read
            return true;
        }
        uint8_t b;
        if (!in.take(matched, b)) return false;
        byte_operand = b;
    } else if (operand_bytes == 2) {
        uint8_t low;
        uint8_t high;
        if (!in.take(matched, low)) return false;
        word_operand = low;
        if (!in.take(matched + 1, high)) return false;
        word_operand = static_cast<uint16_t>(low + 256 * high);
    }
    return true;
}

template <class Bytes>
int16_t decode_from(Bytes& in) {
    uint8_t first;
    if (!in.take(0, first)) return -1;
    int16_t row = decode_index.first[first];
    int matched = 1;
    if (row == PREFIXED) {
        int group = decode_index.prefix_group[first];
        uint8_t second;
        if (!in.take(1, second)) return -1;
        row = decode_index.prefixed[group][second];
        matched = 2;
        if (row == INDEXED_CB) {
            // DD CB d op / FD CB d op: the op byte stands behind the displacement.
            uint8_t displacement;
            uint8_t op;
            if (!in.take(2, displacement) || !in.take(3, op)) return -1;
            row = decode_index.indexed_cb[group == 1 ? 0 : 1][op];
            matched = 3;
        }
    }
    if (row < 0) return -1;
    if (!capture_operand(in, row_traits.operand_bytes[row], matched)) return -1;
    return row;
}

constexpr int32_t LONGEST_INSN = 4;
static_assert(LONGEST_INSN <= BYTES_AT_HAND, "input_bytes() holds the longest instruction");

}  // namespace

uint64_t insns_decoded;

namespace {

// The byte-by-byte form, near the end of the input or of the window: kept
// out of line, so that the common form needs few registers.
[[gnu::noinline]] int16_t decode_from_stream() {
    insn_len = 0;  // read_byte counts the bytes it delivers
    stream_bytes in;
    return decode_from(in);
}

}  // namespace

int16_t decode_insn() {
    ++insns_decoded;
    const uint8_t* at = input_bytes();
    if (at == nullptr) return decode_from_stream();
    memory_bytes in{at};
    int16_t row = decode_from(in);
    in.finish();
    return row;
}
