// The row orders. Many rows are sorted by a stable radix sort by their key,
// which compares no pair of rows and so takes no branch that depends on the
// keys (a comparison sort of a few thousand random starts mispredicts about
// every other comparison); a few, by comparisons, which need no buffers.

#include "row_order.h"

#include <algorithm>
#include <cstring>

#include "run_state.h"

namespace {

constexpr int SORT_ROWS = BLOCK_ROWS > LABEL_ROWS ? BLOCK_ROWS : LABEL_ROWS;
constexpr int DIGIT_BITS = 8;
constexpr int DIGITS = 1 << DIGIT_BITS;

// Rows and their keys, moved between the two halves pass by pass.
struct sort_buffers {
    int16_t rows[2][SORT_ROWS];
    uint32_t keys[2][SORT_ROWS];
};
sort_buffers buffers;

// One stable pass: the `count` rows of half `from` into the other half by
// the digit that digit_of gives for position i. A pass in which every row
// has the same digit moves nothing. Returns the half the rows are in now.
template <class DigitOf>
int sort_pass(int from, int count, DigitOf digit_of) {
    int at[DIGITS] = {};
    for (int i = 0; i < count; ++i) ++at[digit_of(i)];
    int first = 0;
    for (int d = 0; d < DIGITS; ++d) {
        if (at[d] == count) return from;
        int n = at[d];
        at[d] = first;
        first += n;
    }
    int to = 1 - from;
    for (int i = 0; i < count; ++i) {
        int place = at[digit_of(i)]++;
        buffers.rows[to][place] = buffers.rows[from][i];
        buffers.keys[to][place] = buffers.keys[from][i];
    }
    return to;
}

// Sorts rows by (key_of(row), row), least significant digit first: the row
// itself (unless the rows come in ascending order), then the key.
constexpr int FEW_ROWS = 256;

template <class KeyOf>
void sort_by_key_then_row(int16_t* rows, int count, KeyOf key_of) {
    if (count <= FEW_ROWS) {
        std::sort(rows, rows + count, [&key_of](int16_t a, int16_t b) {
            uint32_t key_a = key_of(a);
            uint32_t key_b = key_of(b);
            return key_a != key_b ? key_a < key_b : a < b;
        });
        return;
    }
    bool ascending = true;
    for (int i = 0; i < count; ++i) {
        buffers.rows[0][i] = rows[i];
        if (i > 0 && rows[i] < rows[i - 1]) ascending = false;
    }
    int half = 0;
    if (!ascending) {
        for (int shift = 0; shift < 16; shift += DIGIT_BITS) {
            const int16_t* from = buffers.rows[half];
            half = sort_pass(half, count, [from, shift](int i) {
                return (static_cast<uint16_t>(from[i]) >> shift) & (DIGITS - 1);
            });
        }
    }
    for (int i = 0; i < count; ++i) buffers.keys[half][i] = key_of(buffers.rows[half][i]);
    for (int shift = 0; shift < 32; shift += DIGIT_BITS) {
        const uint32_t* from = buffers.keys[half];
        half = sort_pass(half, count, [from, shift](int i) { return (from[i] >> shift) & (DIGITS - 1); });
    }
    std::memcpy(rows, buffers.rows[half], sizeof(int16_t) * static_cast<size_t>(count));
}

}  // namespace

void sort_blocks_by_start(int16_t* rows, int count) {
    // The sign bit flipped: signed starts in unsigned order.
    sort_by_key_then_row(rows, count, [](int16_t row) {
        return static_cast<uint32_t>(block_table[row].start) ^ 0x80000000u;
    });
}

void sort_labels_by_address(int16_t* rows, int count) {
    sort_by_key_then_row(rows, count, [](int16_t row) { return uint32_t{label_table[row].address}; });
}
