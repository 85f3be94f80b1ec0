// The indexes behind the questions that the trace and re-scan passes ask of
// the tables, so that none of them scans every row:
//   - which rows start at an address (a hash by start, with a bitmap of the
//     low addresses in front of it that answers most "none" at once);
//   - whether another row contains an address (a bitmap of the addresses
//     that rows have covered, which answers most "no" at once, in front of
//     a treap of the rows by start, each node holding the largest end below
//     it);
//   - whether a data address is in the label table (a bitmap of all 65536);
//   - what a trace finds when it runs into a block traced before it (the
//     stretch record of that block, see analysis.h), and whether the rows
//     added since start on that block's instructions (the lengths the trace
//     noted for each address).
// The indexes are built from the tables when a pass opens its scope, or kept
// from the last scope when the tables still hold what they were built from,
// and are kept equal to the tables by set_block_start and set_block_end, the
// only writers of a row's start and end while a pass runs.

#include <algorithm>
#include <cstring>

#include "analysis.h"
#include "run_state.h"

namespace {

// ---- Starts: hash and bitmap -------------------------------------------------

constexpr int HASH_BITS = 13;
constexpr int HASH_SLOTS = 1 << HASH_BITS;  // more than twice BLOCK_ROWS
static_assert(HASH_SLOTS > 2 * BLOCK_ROWS);
constexpr int16_t SLOT_FREE = -1;
constexpr int16_t SLOT_REMOVED = -2;
int32_t slot_start[HASH_SLOTS];
int16_t slot_row[HASH_SLOTS];

// A bit for every address below START_MAP_LIMIT that some row has held as
// its start since the scope opened. Bits are never cleared: a set bit only
// sends the question on to the hash.
constexpr int32_t START_MAP_LIMIT = 1 << 17;
uint64_t start_map[START_MAP_LIMIT / 64];
bool start_map_clear = true;  // no bit set since it was last cleared

int32_t column_start[BLOCK_ROWS];
int32_t column_end[BLOCK_ROWS];
int scopes_open;

uint32_t home_slot(int32_t start) {
    return (static_cast<uint32_t>(start) * 2654435761u) >> (32 - HASH_BITS);
}
uint32_t next_slot(uint32_t slot) { return (slot + 1) & (HASH_SLOTS - 1); }

void hash_insert(int32_t start, int16_t row) {
    uint32_t slot = home_slot(start);
    while (slot_row[slot] >= 0) slot = next_slot(slot);
    slot_start[slot] = start;
    slot_row[slot] = row;
    if (start >= 0 && start < START_MAP_LIMIT) {
        start_map[start / 64] |= uint64_t{1} << (start % 64);
        start_map_clear = false;
    }
}

void hash_remove(int32_t start, int16_t row) {
    for (uint32_t slot = home_slot(start); slot_row[slot] != SLOT_FREE; slot = next_slot(slot)) {
        if (slot_row[slot] == row && slot_start[slot] == start) {
            slot_row[slot] = SLOT_REMOVED;
            return;
        }
    }
}

// False when no row can start at any of the `count` addresses from `from` on.
bool may_start_in(int32_t from, int32_t count) {
    if (from < 0 || from > START_MAP_LIMIT - 64) return true;
    uint64_t word = start_map[from / 64] >> (from % 64);
    if (from % 64 + count > 64) word |= start_map[from / 64 + 1] << (64 - from % 64);
    return (word & ((uint64_t{1} << count) - 1)) != 0;
}

// ---- Containment: a treap of the rows with a real interval ------------------
//
// Rows with start <= end are nodes, ordered by (start, row); each node keeps
// the largest end of its subtree. Rows holding start 0 and end 0 (every free
// row among them) are only counted: they contain address 0 alone.

constexpr int16_t NIL = -1;
int16_t node_left[BLOCK_ROWS];
int16_t node_right[BLOCK_ROWS];
int32_t subtree_max_end[BLOCK_ROWS];
bool in_tree[BLOCK_ROWS];
int16_t tree_root;
int zero_rows;  // rows with start 0 and end 0

// A fixed pseudo-random priority per row (a 32-bit mix of the row number),
// which keeps the treap balanced in expectation whatever the starts are.
uint32_t priority(int16_t row) {
    uint32_t x = static_cast<uint32_t>(row) + 0x9E3779B9u;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    return x ^ (x >> 16);
}

bool key_less(int16_t a, int16_t b) {
    return column_start[a] < column_start[b] || (column_start[a] == column_start[b] && a < b);
}

void refresh(int16_t n) {
    int32_t m = column_end[n];
    if (node_left[n] != NIL) m = std::max(m, subtree_max_end[node_left[n]]);
    if (node_right[n] != NIL) m = std::max(m, subtree_max_end[node_right[n]]);
    subtree_max_end[n] = m;
}

// Splits the subtree at n into the nodes ordered before `key` (with `key`
// itself when `with_key`) and the rest.
void split(int16_t n, int16_t key, bool with_key, int16_t& before, int16_t& rest) {
    if (n == NIL) {
        before = rest = NIL;
        return;
    }
    if (key_less(n, key) || (with_key && n == key)) {
        split(node_right[n], key, with_key, node_right[n], rest);
        before = n;
    } else {
        split(node_left[n], key, with_key, before, node_left[n]);
        rest = n;
    }
    refresh(n);
}

int16_t merge(int16_t a, int16_t b) {
    if (a == NIL) return b;
    if (b == NIL) return a;
    if (priority(a) > priority(b)) {
        node_right[a] = merge(node_right[a], b);
        refresh(a);
        return a;
    }
    node_left[b] = merge(a, node_left[b]);
    refresh(b);
    return b;
}

bool is_zero_interval(int16_t row) { return column_start[row] == 0 && column_end[row] == 0; }

// Puts `row` into the subtree at n: down by key while the nodes have the
// higher priority, then in place of the first that has not, with that
// node's subtree split around it. Returns the subtree's new root.
int16_t insert_node(int16_t n, int16_t row) {
    if (n == NIL) return row;
    if (priority(row) > priority(n)) {
        split(n, row, false, node_left[row], node_right[row]);
        refresh(row);
        return row;
    }
    if (key_less(row, n)) node_left[n] = insert_node(node_left[n], row);
    else node_right[n] = insert_node(node_right[n], row);
    subtree_max_end[n] = std::max(subtree_max_end[n], subtree_max_end[row]);
    return n;
}

// Takes `row` out of the subtree at n, its two subtrees merged in its place.
// Returns the subtree's new root.
int16_t erase_node(int16_t n, int16_t row) {
    if (n == row) return merge(node_left[n], node_right[n]);
    if (key_less(row, n)) node_left[n] = erase_node(node_left[n], row);
    else node_right[n] = erase_node(node_right[n], row);
    refresh(n);
    return n;
}

// A bit for every address below START_MAP_LIMIT that the interval of some
// short node has covered since the indexes were built. Bits are never
// cleared before the next build: while the tree holds no long node, a clear
// bit says that no node contains the address, which answers most
// containment questions at once, and a set bit sends the question on to the
// treap. A long node is only counted: marking its addresses would cost more
// than the treap saves, and the treap answers every question while one is in
// the tree.
uint64_t cover_map[START_MAP_LIMIT / 64];
bool cover_map_clear = true;  // no bit set since it was last cleared
constexpr int32_t LONGEST_COVERED = 8 * 64;  // addresses of a short node, at most
int long_nodes;

bool is_long(int16_t row) {
    return static_cast<int64_t>(column_end[row]) - column_start[row] >= LONGEST_COVERED;
}

void cover(int32_t start, int32_t end) {
    int32_t from = std::max(start, 0);
    int32_t to = std::min(end, START_MAP_LIMIT - 1);
    if (from > to) return;
    cover_map_clear = false;
    int first_word = from / 64;
    int last_word = to / 64;
    uint64_t from_bit_on = ~uint64_t{0} << (from % 64);
    uint64_t up_to_bit = ~uint64_t{0} >> (63 - to % 64);
    if (first_word == last_word) {
        cover_map[first_word] |= from_bit_on & up_to_bit;
        return;
    }
    cover_map[first_word] |= from_bit_on;
    for (int w = first_word + 1; w < last_word; ++w) cover_map[w] = ~uint64_t{0};
    cover_map[last_word] |= up_to_bit;
}

bool may_be_covered(int32_t address) {
    if (long_nodes > 0 || address < 0 || address >= START_MAP_LIMIT) return true;
    return (cover_map[address / 64] >> (address % 64)) & 1;
}

void take_in(int16_t row) {
    if (is_zero_interval(row)) {
        ++zero_rows;
    } else if (column_start[row] <= column_end[row]) {
        if (is_long(row)) ++long_nodes;
        else cover(column_start[row], column_end[row]);
        node_left[row] = node_right[row] = NIL;
        subtree_max_end[row] = column_end[row];
        in_tree[row] = true;
        tree_root = insert_node(tree_root, row);
    }
}

void take_out(int16_t row) {
    if (is_zero_interval(row)) {
        --zero_rows;
    } else if (in_tree[row]) {
        if (is_long(row)) --long_nodes;
        in_tree[row] = false;
        tree_root = erase_node(tree_root, row);
    }
}

// True when a node of the subtree at n other than `except` contains address.
bool subtree_contains(int16_t n, int32_t address, int16_t except) {
    while (n != NIL && subtree_max_end[n] >= address) {
        if (column_start[n] > address) {
            n = node_left[n];
            continue;
        }
        if (n != except && column_end[n] >= address) return true;
        if (subtree_contains(node_left[n], address, except)) return true;
        n = node_right[n];
    }
    return false;
}

// ---- Data labels --------------------------------------------------------------

uint64_t label_map[65536 / 64];

bool label_mapped(uint16_t address) { return (label_map[address / 64] >> (address % 64)) & 1; }
void map_label(uint16_t address) { label_map[address / 64] |= uint64_t{1} << (address % 64); }

// ---- Decoded lengths ----------------------------------------------------------
//
// How many bytes the decoding of an instruction took at each address below
// LENGTH_MAP_LIMIT, as the trace pass found (a byte an address, 0 for not
// known). The length depends on the bytes alone, so it holds for every
// trace that decodes there.

constexpr int32_t LENGTH_MAP_LIMIT = 1 << 17;
uint8_t length_map[LENGTH_MAP_LIMIT];
int32_t length_map_low = LENGTH_MAP_LIMIT;  // the addresses written since the map was cleared
int32_t length_map_high = 0;

int decoded_length(int32_t address) {
    if (address < 0 || address >= LENGTH_MAP_LIMIT) return 0;
    return length_map[address];
}

// ---- Stretch records ----------------------------------------------------------

stretch_record stretches[BLOCK_ROWS];
// Rows from stretch_rows on hold no record, whatever their entries say: a
// run that uses few rows writes few entries.
int stretch_rows;

void forget_stretch(int16_t row) {
    if (row < stretch_rows) stretches[row].checked_rows = -1;
}

// The block indexes hold for the table as long as every start and end was
// written through set_block_start and set_block_end since they were built;
// the ordering and listing passes write neither. A table written otherwise
// (a new run, a test) no longer matches the columns.
bool block_indexes_built;

bool block_indexes_current() {
    if (!block_indexes_built) return false;
    for (int i = 0; i < BLOCK_ROWS; ++i) {
        if (column_start[i] != block_table[i].start || column_end[i] != block_table[i].end) return false;
    }
    return true;
}

// Writes `value` where it differs: the rows of a table that is mostly free
// leave most pages of the columns untouched, and a page never written costs
// nothing.
template <class T>
void keep(T& at, T value) {
    if (at != value) at = value;
}

void build_block_indexes() {
    block_indexes_built = true;
    std::fill(slot_row, slot_row + HASH_SLOTS, SLOT_FREE);
    if (!start_map_clear) std::memset(start_map, 0, sizeof start_map);
    start_map_clear = true;
    if (!cover_map_clear) std::memset(cover_map, 0, sizeof cover_map);
    cover_map_clear = true;
    tree_root = NIL;
    zero_rows = 0;
    long_nodes = 0;
    for (int16_t i = 0; i < BLOCK_ROWS; ++i) {
        keep(column_start[i], block_table[i].start);
        keep(column_end[i], block_table[i].end);
        keep(in_tree[i], false);
        if (column_start[i] != 0) hash_insert(column_start[i], i);
        take_in(i);
    }
}

// Label kinds change between the passes, so the label map is built anew for
// every scope: it is small.
void build_indexes() {
    if (!block_indexes_current()) build_block_indexes();
    std::memset(label_map, 0, sizeof label_map);
    for (int i = 0; i < LABEL_ROWS && label_table[i].kind != LK_EMPTY; ++i) {
        if (label_table[i].kind == LK_MEM || label_table[i].kind == LK_MEM_ORDERED) map_label(label_table[i].address);
    }
}

// Opens a scope of its own for a question asked outside any pass.
struct scope_for_question {
    bool own = scopes_open == 0;
    scope_for_question() {
        if (own) {
            ++scopes_open;
            build_indexes();
        }
    }
    ~scope_for_question() {
        if (own) --scopes_open;
    }
};

}  // namespace

analysis_index_scope::analysis_index_scope() {
    if (scopes_open++ == 0) build_indexes();
}

analysis_index_scope::~analysis_index_scope() { --scopes_open; }

void forget_stretches() {
    for (int16_t i = 0; i < stretch_rows; ++i) forget_stretch(i);
    stretch_rows = 0;
    if (length_map_low < length_map_high) {
        std::memset(length_map + length_map_low, 0, static_cast<size_t>(length_map_high - length_map_low));
    }
    length_map_low = LENGTH_MAP_LIMIT;
    length_map_high = 0;
}

void note_decoded_length(int32_t address, int length) {
    if (static_cast<uint32_t>(address) >= static_cast<uint32_t>(LENGTH_MAP_LIMIT) ||
        static_cast<unsigned>(length - 1) >= 0xFu) {
        return;
    }
    if (address < length_map_low) length_map_low = address;
    if (address >= length_map_high) length_map_high = address + 1;
    length_map[address] = static_cast<uint8_t>(length);
}

bool block_starts_at(int32_t address, int limit, int16_t except) {
    scope_for_question scope;
    if (address == 0) {
        // Every free row holds start 0: the hash leaves them out.
        for (int i = 0; i < limit; ++i) {
            if (i != except && column_start[i] == 0) return true;
        }
        return false;
    }
    if (!may_start_in(address, 1)) return false;
    for (uint32_t slot = home_slot(address); slot_row[slot] != SLOT_FREE; slot = next_slot(slot)) {
        int16_t row = slot_row[slot];
        if (row >= 0 && row < limit && row != except && slot_start[slot] == address) return true;
    }
    return false;
}

int16_t first_row_starting_at(int32_t address, int limit) {
    scope_for_question scope;
    if (address == 0) {
        for (int16_t i = 0; i < limit; ++i) {
            if (column_start[i] == 0) return i;
        }
        return -1;
    }
    int16_t lowest = -1;
    if (!may_start_in(address, 1)) return lowest;
    for (uint32_t slot = home_slot(address); slot_row[slot] != SLOT_FREE; slot = next_slot(slot)) {
        int16_t row = slot_row[slot];
        if (row >= 0 && row < limit && slot_start[slot] == address && (lowest < 0 || row < lowest)) lowest = row;
    }
    return lowest;
}

bool block_starts_inside(int32_t from, int32_t following, int limit, int16_t except) {
    scope_for_question scope;
    int32_t count = following - from - 1;
    if (count <= 0 || !may_start_in(from + 1, count)) return false;
    for (int32_t address = from + 1; address < following; ++address) {
        if (block_starts_at(address, limit, except)) return true;
    }
    return false;
}

namespace {

// The starts of rows first_row..limit-1 other than `except` in
// (after, through], ascending, into `starts`; -1 when there are more than
// `room`. Either every row of the range or every address that some row
// starts at is looked at, whichever is fewer.
int late_row_starts(int32_t after, int32_t through, int first_row, int limit, int16_t except, int32_t* starts,
                    int room) {
    int found = 0;
    if (first_row >= limit || through <= after) return 0;
    int64_t addresses = static_cast<int64_t>(through) - after;
    if (after < 0 || through >= START_MAP_LIMIT || addresses / 64 >= limit - first_row) {
        for (int j = first_row; j < limit; ++j) {
            if (j == except || column_start[j] <= after || column_start[j] > through) continue;
            if (found == room) return -1;
            starts[found++] = column_start[j];
        }
        std::sort(starts, starts + found);
        return found;
    }
    for (int32_t address = after + 1; address <= through;) {
        uint64_t word = start_map[address / 64] >> (address % 64);
        if (word == 0) {
            address += 64 - address % 64;
            continue;
        }
        address += __builtin_ctzll(word);
        if (address > through) break;
        for (uint32_t slot = home_slot(address); slot_row[slot] != SLOT_FREE; slot = next_slot(slot)) {
            int16_t row = slot_row[slot];
            if (row >= first_row && row < limit && row != except && slot_start[slot] == address) {
                if (found == room) return -1;
                starts[found++] = address;
                break;
            }
        }
        ++address;
    }
    return found;
}

}  // namespace

bool late_rows_on_grid(int32_t from, int32_t reach, int first_row, int limit, int16_t except) {
    scope_for_question scope;
    constexpr int MOST_LATE_ROWS = 64;
    int32_t starts[MOST_LATE_ROWS];
    int count = late_row_starts(from, reach, first_row, limit, except, starts, MOST_LATE_ROWS);
    if (count < 0) return false;
    // Follows the instructions from `from` by their decoded lengths past
    // each start in turn: a start that an instruction steps over lies
    // inside it.
    int32_t at = from;
    for (int i = 0; i < count; ++i) {
        while (at < starts[i]) {
            int length = decoded_length(at);
            if (length == 0) return false;
            at += length;
        }
        if (at != starts[i]) return false;
    }
    return true;
}

void set_block_start(int16_t row, int32_t start) {
    scope_for_question scope;
    forget_stretch(row);
    block_table[row].start = start;
    if (column_start[row] == start) return;
    take_out(row);
    if (column_start[row] != 0) hash_remove(column_start[row], row);
    if (start != 0) hash_insert(start, row);
    column_start[row] = start;
    take_in(row);
}

void set_block_end(int16_t row, int32_t end) {
    scope_for_question scope;
    forget_stretch(row);
    block_table[row].end = end;
    if (column_end[row] == end) return;
    take_out(row);
    column_end[row] = end;
    take_in(row);
}

bool other_block_contains(int32_t address, int16_t except) {
    scope_for_question scope;
    if (address == 0 && zero_rows - (except >= 0 && is_zero_interval(except) ? 1 : 0) > 0) return true;
    if (!may_be_covered(address)) return false;
    return subtree_contains(tree_root, address, except);
}

bool label_in_table(uint16_t address, int16_t label_count) {
    scope_for_question scope;
    (void)label_count;
    return label_mapped(address);
}

void note_label(uint16_t address) {
    scope_for_question scope;
    map_label(address);
}

int16_t recorded_block_at(int32_t address, int16_t except) {
    if (!may_start_in(address, 1)) return -1;
    for (uint32_t slot = home_slot(address); slot_row[slot] != SLOT_FREE; slot = next_slot(slot)) {
        int16_t row = slot_row[slot];
        if (row < 0 || row == except || slot_start[slot] != address) continue;
        if (row >= stretch_rows) continue;
        const stretch_record& record = stretches[row];
        if (record.checked_rows < 0) continue;
        block_status status = block_table[row].status;
        if (status == BS_TRACED || status == BS_ORDERED || (status == BS_REJECTED && record.rejects)) return row;
    }
    return -1;
}

stretch_record& stretch_of(int16_t row) {
    while (stretch_rows <= row) stretches[stretch_rows++].checked_rows = -1;
    return stretches[row];
}
