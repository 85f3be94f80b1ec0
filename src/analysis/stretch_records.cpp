// The stretch records (see stretch_records.h).

#include "stretch_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "analysis.h"
#include "start_index.h"

namespace {

struct stretch_record {
    int16_t checked_rows;  // -1: no record
    bool rejected;
    int16_t joined;        // NO_BLOCK_ROW: the trace ended by itself
    int32_t join_at;       // joined: the address where it ran into that stretch
    int32_t end;           // not rejected: the block's end
    int32_t reach;         // the last address whose bytes the path's decoding took
};

// The trace in hand: the row asking, the first and last entries it owns
// (first_owned -1 while it owns none), the record it took on, if any, and
// the last address of a stretch it decodes again because its record could
// not tell (INT32_MIN: none).
struct trace_in_hand {
    int16_t row = NO_BLOCK_ROW;
    int32_t decode_through = INT32_MIN;
    int16_t joined = NO_BLOCK_ROW;
    int32_t join_at = 0;
    int64_t first_owned = -1;
    int64_t last_owned = -1;
};

constexpr int32_t WINDOW_NOT_PLACED = INT32_MIN;
constexpr int64_t OWNER_CHUNKS = (int64_t{1} << 32) / OWNER_CHUNK;  // any distance of two int32_t
constexpr uint64_t NO_CHUNK = UINT64_MAX;

// Everything the records hold; forget_stretches gives it its start values,
// except the chunks of the owner map, which it clears where they were
// written and keeps for the process's later runs.
struct stretch_state {
    stretch_record records[BLOCK_ROWS];  // by the row whose trace made it
    // Rows from record_rows on hold no record, whatever their entries say:
    // a run that uses few rows writes few entries.
    int record_rows;
    int highest_checked;  // the highest checked_rows of a record

    // The owner map: for the address window_base + i, one more than the
    // row whose trace decoded an instruction there, 0 for none, at entry
    // i % OWNER_CHUNK of chunk i / OWNER_CHUNK. A chunk gets its zeroed
    // memory when first needed (the first one is first_chunk) and is kept
    // for the process's later runs. The entries in [owned_low, owned_high)
    // and those of the trace in hand may be set; the rest are 0. Until the
    // map is placed, window_base lies so far off that no address is in it.
    int16_t* owner_chunks[OWNER_CHUNKS];
    int32_t window_base = WINDOW_NOT_PLACED;
    int64_t owned_low = INT64_MAX;
    int64_t owned_high = 0;

    trace_in_hand in_hand;

    // The late rows' starts of one check, ascending (collect_starts).
    int32_t starts_buffer[BLOCK_ROWS];

    // The first chunk is static: an image of up to OWNER_CHUNK addresses
    // from row 0's start allocates nothing, and its pages are touched only
    // where a trace stands.
    int16_t first_chunk[OWNER_CHUNK];

    // The chunk of the last entry asked for: a trace stands in one chunk
    // for many instructions in a row. NO_CHUNK: none.
    uint64_t cached_chunk = NO_CHUNK;
    int16_t* cached_entries = nullptr;
};
stretch_state stretches;

// Takes the entries of the trace in hand into the owned range, and starts
// a new trace in hand.
void close_in_hand(int16_t row) {
    if (stretches.in_hand.first_owned >= 0) {
        stretches.owned_low = std::min(stretches.owned_low, stretches.in_hand.first_owned);
        stretches.owned_high = std::max(stretches.owned_high, stretches.in_hand.last_owned + 1);
    }
    stretches.in_hand = {};
    stretches.in_hand.row = row;
}

// The chunk of entry `at`, allocated when first asked for; nullptr when no
// memory could be had.
int16_t* chunk_of(int64_t at) {
    int16_t*& chunk = stretches.owner_chunks[at / OWNER_CHUNK];
    if (chunk == nullptr) {
        chunk = at < OWNER_CHUNK ? stretches.first_chunk : static_cast<int16_t*>(std::calloc(OWNER_CHUNK, sizeof(int16_t)));
    }
    return chunk;
}

// The owner map's entry for address, or nullptr below the map's base (or
// without memory for it). `at` is the entry's index. (An address below the
// base gives an index far above any chunk, so one comparison tells the
// cached chunk.)
int16_t* owner_entry(int32_t address, int64_t& at) {
    uint64_t index = static_cast<uint64_t>(static_cast<int64_t>(address) - stretches.window_base);
    at = static_cast<int64_t>(index);
    if (index / OWNER_CHUNK == stretches.cached_chunk) return stretches.cached_entries + index % OWNER_CHUNK;
    if (stretches.window_base == WINDOW_NOT_PLACED) {
        stretches.window_base = address;
        at = 0;
    }
    if (at < 0) return nullptr;
    int16_t* chunk = chunk_of(at);
    if (chunk == nullptr) return nullptr;
    stretches.cached_chunk = static_cast<uint64_t>(at) / OWNER_CHUNK;
    stretches.cached_entries = chunk;
    return chunk + at % OWNER_CHUNK;
}

int16_t* owner_entry(int32_t address) {
    int64_t at = 0;
    return owner_entry(address, at);
}

// Clears the entries in [low, high), chunk by chunk.
void clear_owned(int64_t low, int64_t high) {
    while (low < high) {
        int64_t chunk_end = std::min(high, (low / OWNER_CHUNK + 1) * OWNER_CHUNK);
        int16_t* chunk = stretches.owner_chunks[low / OWNER_CHUNK];
        if (chunk != nullptr) {
            std::memset(chunk + low % OWNER_CHUNK, 0, static_cast<size_t>(chunk_end - low) * sizeof(int16_t));
        }
        low = chunk_end;
    }
}

bool has_record(int16_t row) { return row >= 0 && row < stretches.record_rows && stretches.records[row].checked_rows >= 0; }

void own(int16_t* entry, int64_t at) {
    if (stretches.in_hand.first_owned < 0) stretches.in_hand.first_owned = at;
    stretches.in_hand.last_owned = at;
    *entry = static_cast<int16_t>(stretches.in_hand.row + 1);
}

enum class path_check { ON_PATH, OFF_PATH, UNKNOWN };

// Whether every row among checked_rows..rows_in_use-1 of the record of
// `owner`, other than `except`, that starts in (address, reach] starts on an
// instruction of the path from address: the owner's own instructions up to
// where it joined another stretch, then that stretch's, and so on. UNKNOWN
// when such a row starts outside the owner map, where no instruction is owned.
path_check late_rows_on_path(int16_t owner, int32_t address, int rows_in_use, int16_t except) {
    const stretch_record& record = stretches.records[owner];
    int count = collect_starts(address, record.reach, record.checked_rows, rows_in_use, except, stretches.starts_buffer);
    int16_t on = owner;
    for (int i = 0; i < count; ++i) {
        int32_t start = stretches.starts_buffer[i];
        while (stretches.records[on].joined != NO_BLOCK_ROW && start >= stretches.records[on].join_at) on = stretches.records[on].joined;
        const int16_t* entry = owner_entry(start);
        if (entry == nullptr) return path_check::UNKNOWN;
        if (*entry - 1 != on) return path_check::OFF_PATH;
    }
    return path_check::ON_PATH;
}

// What the record of `owner` says for the trace in hand (not row 0) at
// address, one of the owner's instructions.
stretch_answer answer_of(int16_t owner, int32_t address, int rows_in_use) {
    const stretch_record& record = stretches.records[owner];
    if (record.rejected) return {recorded_outcome::REJECTED, 0};
    switch (late_rows_on_path(owner, address, rows_in_use, stretches.in_hand.row)) {
    case path_check::OFF_PATH:
        return {recorded_outcome::REJECTED, 0};
    case path_check::UNKNOWN:
        // Through the end of the stretch the trace stands on its
        // instructions, and the record cannot tell there either: the trace
        // decodes them again, and its own path is the owner's from here on,
        // as its record must say for the traces that take it later.
        stretches.in_hand.decode_through = record.reach;
        stretches.in_hand.joined = owner;
        stretches.in_hand.join_at = address;
        return {recorded_outcome::NONE, 0};
    default:
        return {recorded_outcome::CLOSED, record.end};
    }
}

}  // namespace

stretch_answer records_at(int16_t row, int32_t address, int rows_in_use) {
    if (stretches.in_hand.row != row) close_in_hand(row);
    if (address <= stretches.in_hand.decode_through) return {recorded_outcome::NONE, 0};
    int64_t at = 0;
    int16_t* entry = owner_entry(address, at);
    if (entry == nullptr) return {recorded_outcome::NONE, 0};
    int16_t owner = static_cast<int16_t>(*entry - 1);
    if (!has_record(owner)) {
        if (row != 0) own(entry, at);
        return {recorded_outcome::NONE, 0};
    }
    const stretch_record& record = stretches.records[owner];
    if (row == 0) {
        // Row 0 runs on through any row's start: a rejection says nothing
        // about where it ends.
        return {record.rejected ? recorded_outcome::NONE : recorded_outcome::CLOSED, record.end};
    }
    stretch_answer answer = answer_of(owner, address, rows_in_use);
    if (answer.outcome != recorded_outcome::NONE) {
        stretches.in_hand.joined = owner;
        stretches.in_hand.join_at = address;
    }
    return answer;
}

void remember_trace(int16_t row, int checked_rows, bool rejected, int32_t end, int32_t reach) {
    trace_in_hand trace = stretches.in_hand;
    close_in_hand(NO_BLOCK_ROW);
    if (row == 0 || trace.row != row || trace.first_owned < 0) return;
    while (stretches.record_rows <= row) stretches.records[stretches.record_rows++].checked_rows = -1;
    int32_t path_reach = trace.joined != NO_BLOCK_ROW ? stretches.records[trace.joined].reach : reach;
    stretches.records[row] = {static_cast<int16_t>(checked_rows), rejected, trace.joined, trace.join_at, end, path_reach};
    stretches.highest_checked = std::max(stretches.highest_checked, checked_rows);
}

int rows_checked_by_records() { return stretches.highest_checked; }

void forget_stretches() {
    close_in_hand(NO_BLOCK_ROW);
    for (int i = 0; i < stretches.record_rows; ++i) stretches.records[i].checked_rows = -1;
    stretches.record_rows = 0;
    stretches.highest_checked = 0;
    clear_owned(stretches.owned_low, stretches.owned_high);
    stretches.owned_low = INT64_MAX;
    stretches.owned_high = 0;
    stretches.window_base = WINDOW_NOT_PLACED;
    stretches.cached_chunk = NO_CHUNK;
}
