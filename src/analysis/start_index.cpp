// start_index: which rows start at an address (see start_index.h).

#include "start_index.h"

#include <algorithm>
#include <cstring>

#include "index_seed.h"

namespace {

constexpr int SLOT_BITS = 13;
constexpr uint32_t SLOTS = 1u << SLOT_BITS;
static_assert(SLOTS > 2 * BLOCK_ROWS);

// Everything the index holds, reset by reset_start_index and built by
// build_start_index.
struct start_index_state {
    // The hash: slot_row[s] is the lowest row of start slot_start[s],
    // NO_BLOCK_ROW for a free slot.
    int32_t slot_start[SLOTS];
    int16_t slot_row[SLOTS];
    uint32_t seed;  // index_seed() when the index was last cleared

    // The rows that share a start, ascending: NO_BLOCK_ROW ends the list.
    int16_t next_same[BLOCK_ROWS];
    int16_t prev_same[BLOCK_ROWS];
    const int32_t* row_start;  // the column of the rows' starts

    // A bit for every address below START_MAP_LIMIT, set while some row
    // starts there.
    uint64_t start_map[START_MAP_LIMIT / 64];
    bool start_map_clear = true;  // no bit set since it was last zeroed

    // The slot that find_slot gave last: starts are unique in the hash, so
    // a slot that still holds the same start is its slot. A build puts
    // every free row into the one slot of start 0, and the trace asks about
    // one start several times in a row.
    uint32_t last_slot;
};
start_index_state idx;

uint32_t home_slot(int32_t start) { return mix32(static_cast<uint32_t>(start) ^ idx.seed) >> (32 - SLOT_BITS); }
uint32_t next_slot(uint32_t slot) { return (slot + 1) & (SLOTS - 1); }

// The one probe loop: the slot that holds `start`, or the free slot at the
// end of its cluster where it would go.
uint32_t find_slot(int32_t start) {
    if (idx.slot_row[idx.last_slot] != NO_BLOCK_ROW && idx.slot_start[idx.last_slot] == start) return idx.last_slot;
    uint32_t slot = home_slot(start);
    while (idx.slot_row[slot] != NO_BLOCK_ROW && idx.slot_start[slot] != start) slot = next_slot(slot);
    idx.last_slot = slot;
    return slot;
}

// Frees a slot, moving later slots of its cluster back so that no look-up
// meets a gap before its key (no tombstones).
void free_slot(uint32_t hole) {
    for (uint32_t slot = next_slot(hole); idx.slot_row[slot] != NO_BLOCK_ROW; slot = next_slot(slot)) {
        uint32_t home = home_slot(idx.slot_start[slot]);
        // The key may move into the hole unless its home lies after the
        // hole, up to its own slot.
        if (((slot - home) & (SLOTS - 1)) >= ((slot - hole) & (SLOTS - 1))) {
            idx.slot_start[hole] = idx.slot_start[slot];
            idx.slot_row[hole] = idx.slot_row[slot];
            hole = slot;
        }
    }
    idx.slot_row[hole] = NO_BLOCK_ROW;
}

bool in_map(int32_t address) { return address >= 0 && address < START_MAP_LIMIT; }

void set_map_bit(int32_t address, bool on) {
    if (!in_map(address)) return;
    uint64_t bit = uint64_t{1} << (address % 64);
    if (on) {
        idx.start_map[address / 64] |= bit;
        idx.start_map_clear = false;
    } else {
        idx.start_map[address / 64] &= ~bit;
    }
}

// Whether a bit of the start map is set for an address of [from, last].
bool any_start_in_words(int32_t from, int32_t last) {
    for (int32_t word = from / 64; word <= last / 64; ++word) {
        int low = word == from / 64 ? from % 64 : 0;
        int high = word == last / 64 ? last % 64 : 63;
        uint64_t mask = (~uint64_t{0} << low) & (~uint64_t{0} >> (63 - high));
        if (idx.start_map[word] & mask) return true;
    }
    return false;
}

// collect_starts by a look at every row of the range: one start a row.
int starts_by_rows(int32_t after, int32_t through, int first_row, int limit, int16_t except, int32_t* starts) {
    int found = 0;
    for (int16_t row = static_cast<int16_t>(first_row); row < limit; ++row) {
        int32_t start = idx.row_start[row];
        if (row != except && start > after && start <= through) starts[found++] = start;
    }
    std::sort(starts, starts + found);
    return found;
}

// collect_starts by a walk over the start map's set bits in (after,
// through], all inside the map: one start an address.
int starts_by_map(int32_t after, int32_t through, int first_row, int limit, int16_t except, int32_t* starts) {
    int found = 0;
    for (int32_t address = after + 1; address <= through;) {
        uint64_t word = idx.start_map[address / 64] >> (address % 64);
        if (word == 0) {
            address += 64 - address % 64;
            continue;
        }
        address += __builtin_ctzll(word);
        if (address > through) break;
        for (int16_t row = idx.slot_row[find_slot(address)]; row != NO_BLOCK_ROW && row < limit; row = idx.next_same[row]) {
            if (row >= first_row && row != except) {
                starts[found++] = address;
                break;
            }
        }
        ++address;
    }
    return found;
}

}  // namespace

void reset_start_index() {
    idx.seed = index_seed();
    idx.row_start = nullptr;
    idx.last_slot = 0;
    std::fill(idx.slot_row, idx.slot_row + SLOTS, NO_BLOCK_ROW);
    if (!idx.start_map_clear) std::memset(idx.start_map, 0, sizeof idx.start_map);
    idx.start_map_clear = true;
}

void build_start_index(const int32_t* starts) {
    reset_start_index();
    idx.row_start = starts;
    // The top rows that share one start (the free rows: start 0) make one
    // list at once, lowest first; the rows below them go in from the
    // highest down, so that each goes in front of the rows above it that
    // share its start.
    int16_t run_from = BLOCK_ROWS - 1;
    while (run_from > 0 && starts[run_from - 1] == starts[BLOCK_ROWS - 1]) --run_from;
    for (int16_t row = run_from; row < BLOCK_ROWS; ++row) {
        idx.next_same[row] = static_cast<int16_t>(row + 1);
        idx.prev_same[row] = static_cast<int16_t>(row - 1);
    }
    idx.next_same[BLOCK_ROWS - 1] = NO_BLOCK_ROW;
    idx.prev_same[run_from] = NO_BLOCK_ROW;
    uint32_t slot = find_slot(starts[run_from]);
    idx.slot_start[slot] = starts[run_from];
    idx.slot_row[slot] = run_from;
    set_map_bit(starts[run_from], true);
    for (int16_t row = static_cast<int16_t>(run_from - 1); row >= 0; --row) index_start(row, starts[row]);
}

void index_start(int16_t row, int32_t start) {
    uint32_t slot = find_slot(start);
    int16_t head = idx.slot_row[slot];
    if (head == NO_BLOCK_ROW || row < head) {
        idx.slot_start[slot] = start;
        idx.slot_row[slot] = row;
        idx.next_same[row] = head;
        idx.prev_same[row] = NO_BLOCK_ROW;
        if (head != NO_BLOCK_ROW) idx.prev_same[head] = row;
        set_map_bit(start, true);
        return;
    }
    int16_t before = head;
    while (idx.next_same[before] != NO_BLOCK_ROW && idx.next_same[before] < row) before = idx.next_same[before];
    idx.next_same[row] = idx.next_same[before];
    idx.prev_same[row] = before;
    if (idx.next_same[before] != NO_BLOCK_ROW) idx.prev_same[idx.next_same[before]] = row;
    idx.next_same[before] = row;
}

void unindex_start(int16_t row, int32_t start) {
    int16_t after = idx.next_same[row];
    if (after != NO_BLOCK_ROW) idx.prev_same[after] = idx.prev_same[row];
    if (idx.prev_same[row] != NO_BLOCK_ROW) {
        idx.next_same[idx.prev_same[row]] = after;
        return;
    }
    uint32_t slot = find_slot(start);
    if (after != NO_BLOCK_ROW) {
        idx.slot_row[slot] = after;
        return;
    }
    free_slot(slot);
    set_map_bit(start, false);
}

int16_t lowest_row_starting_at(int32_t start) {
    if (in_map(start) && !((idx.start_map[start / 64] >> (start % 64)) & 1)) return NO_BLOCK_ROW;
    return idx.slot_row[find_slot(start)];
}

int16_t next_row_with_same_start(int16_t row) { return idx.next_same[row]; }

bool row_may_start_in(int32_t from, int32_t count) {
    if (from < 0 || count > START_MAP_LIMIT || from > START_MAP_LIMIT - count) return true;
    if (count > 64 || from >= START_MAP_LIMIT - 64) return any_start_in_words(from, from + (count - 1));
    // The count bits from `from` on, out of the word that holds `from` and
    // the next one.
    int shift = from % 64;
    uint64_t bits = idx.start_map[from / 64] >> shift;
    if (shift != 0) bits |= idx.start_map[from / 64 + 1] << (64 - shift);
    uint64_t mask = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
    return (bits & mask) != 0;
}

int collect_starts(int32_t after, int32_t through, int first_row, int limit, int16_t except, int32_t* starts) {
    if (first_row >= limit || through <= after) return 0;
    int64_t addresses = static_cast<int64_t>(through) - after;
    if (!in_map(after + 1) || !in_map(through) || addresses / 64 >= limit - first_row) {
        return starts_by_rows(after, through, first_row, limit, except, starts);
    }
    return starts_by_map(after, through, first_row, limit, except, starts);
}
