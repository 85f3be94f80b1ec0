// interval_index: containment of an address in the rows (see
// interval_index.h).

#include "interval_index.h"

#include <algorithm>
#include <cstring>

#include "index_seed.h"
#include "records.h"

namespace {

constexpr int16_t NIL = -1;

// Everything the index holds, reset by reset_interval_index and built by
// build_interval_index.
struct interval_index_state {
    // The columns of the rows' starts and ends.
    const int32_t* row_start;
    const int32_t* row_end;

    // The treap: a node's subtrees (NIL for none), its priority (drawn when
    // it went in; higher nearer the root), the largest end of its subtree,
    // and the root (NIL while the tree is empty).
    int16_t node_left[BLOCK_ROWS];
    int16_t node_right[BLOCK_ROWS];
    uint32_t node_priority[BLOCK_ROWS];
    int32_t subtree_max_end[BLOCK_ROWS];
    int16_t root = NIL;
    uint32_t seed;    // index_seed() when the index was last cleared
    int zero_rows;    // rows with start 0 and end 0
    int long_nodes;   // nodes whose end - start is LONGEST_COVERED or more

    // A bit for every address below COVER_MAP_LIMIT that a short node has
    // covered since the index was built (see interval_index.h).
    uint64_t cover_map[COVER_MAP_LIMIT / 64];
    bool cover_map_clear = true;  // no bit set since it was last zeroed
};
interval_index_state tree;

uint32_t priority(int16_t row) { return tree.node_priority[row]; }

bool key_less(int16_t a, int16_t b) {
    return tree.row_start[a] < tree.row_start[b] || (tree.row_start[a] == tree.row_start[b] && a < b);
}

void update_max_end(int16_t n) {
    int32_t m = tree.row_end[n];
    if (tree.node_left[n] != NIL) m = std::max(m, tree.subtree_max_end[tree.node_left[n]]);
    if (tree.node_right[n] != NIL) m = std::max(m, tree.subtree_max_end[tree.node_right[n]]);
    tree.subtree_max_end[n] = m;
}

// Splits the subtree at n into the nodes ordered before `key` and the rest.
void split(int16_t n, int16_t key, int16_t& before, int16_t& rest) {
    if (n == NIL) {
        before = rest = NIL;
        return;
    }
    if (key_less(n, key)) {
        split(tree.node_right[n], key, tree.node_right[n], rest);
        before = n;
    } else {
        split(tree.node_left[n], key, before, tree.node_left[n]);
        rest = n;
    }
    update_max_end(n);
}

int16_t merge(int16_t a, int16_t b) {
    if (a == NIL) return b;
    if (b == NIL) return a;
    if (priority(a) > priority(b)) {
        tree.node_right[a] = merge(tree.node_right[a], b);
        update_max_end(a);
        return a;
    }
    tree.node_left[b] = merge(a, tree.node_left[b]);
    update_max_end(b);
    return b;
}

// Puts `row` into the subtree at n: down by key while the nodes have the
// higher priority, then in place of the first that has not, with that
// node's subtree split around it. Returns the subtree's new root.
int16_t insert_node(int16_t n, int16_t row) {
    if (n == NIL) return row;
    if (priority(row) > priority(n)) {
        split(n, row, tree.node_left[row], tree.node_right[row]);
        update_max_end(row);
        return row;
    }
    if (key_less(row, n)) tree.node_left[n] = insert_node(tree.node_left[n], row);
    else tree.node_right[n] = insert_node(tree.node_right[n], row);
    tree.subtree_max_end[n] = std::max(tree.subtree_max_end[n], tree.subtree_max_end[row]);
    return n;
}

// Takes `row` out of the subtree at n, its two subtrees merged in its place.
int16_t erase_node(int16_t n, int16_t row) {
    if (n == row) return merge(tree.node_left[n], tree.node_right[n]);
    if (key_less(row, n)) tree.node_left[n] = erase_node(tree.node_left[n], row);
    else tree.node_right[n] = erase_node(tree.node_right[n], row);
    update_max_end(n);
    return n;
}

bool is_zero_interval(int16_t row) { return tree.row_start[row] == 0 && tree.row_end[row] == 0; }
// A node of the treap: a real interval that is not 0..0.
bool is_node(int16_t row) { return tree.row_start[row] <= tree.row_end[row] && !is_zero_interval(row); }

bool is_long(int16_t row) { return static_cast<int64_t>(tree.row_end[row]) - tree.row_start[row] >= LONGEST_COVERED; }

void mark_covered(int32_t start, int32_t end) {
    int32_t from = std::max(start, 0);
    int32_t to = std::min(end, COVER_MAP_LIMIT - 1);
    if (from > to) return;
    tree.cover_map_clear = false;
    int first_word = from / 64;
    int last_word = to / 64;
    uint64_t from_bit_on = ~uint64_t{0} << (from % 64);
    uint64_t up_to_bit = ~uint64_t{0} >> (63 - to % 64);
    if (first_word == last_word) {
        tree.cover_map[first_word] |= from_bit_on & up_to_bit;
        return;
    }
    tree.cover_map[first_word] |= from_bit_on;
    for (int w = first_word + 1; w < last_word; ++w) tree.cover_map[w] = ~uint64_t{0};
    tree.cover_map[last_word] |= up_to_bit;
}

bool may_be_covered(int32_t address) {
    if (tree.long_nodes > 0 || address < 0 || address >= COVER_MAP_LIMIT) return true;
    return (tree.cover_map[address / 64] >> (address % 64)) & 1;
}

// True when a node of the subtree at n other than `except` contains address.
bool subtree_contains(int16_t n, int32_t address, int16_t except) {
    while (n != NIL && tree.subtree_max_end[n] >= address) {
        if (tree.row_start[n] > address) {
            n = tree.node_left[n];
            continue;
        }
        if (n != except && tree.row_end[n] >= address) return true;
        if (subtree_contains(tree.node_left[n], address, except)) return true;
        n = tree.node_right[n];
    }
    return false;
}

}  // namespace

void reset_interval_index() {
    tree.seed = index_seed();
    if (!tree.cover_map_clear) std::memset(tree.cover_map, 0, sizeof tree.cover_map);
    tree.cover_map_clear = true;
    tree.root = NIL;
    tree.zero_rows = 0;
    tree.long_nodes = 0;
    tree.row_start = nullptr;
    tree.row_end = nullptr;
}

void build_interval_index(const int32_t* starts, const int32_t* ends) {
    reset_interval_index();
    tree.row_start = starts;
    tree.row_end = ends;
    // The top rows with start 0 and end 0 (the free rows) are only counted.
    int16_t zero_from = BLOCK_ROWS;
    while (zero_from > 0 && is_zero_interval(static_cast<int16_t>(zero_from - 1))) --zero_from;
    tree.zero_rows = BLOCK_ROWS - zero_from;
    for (int16_t row = 0; row < zero_from; ++row) index_interval(row);
}

void index_interval(int16_t row) {
    if (is_zero_interval(row)) {
        ++tree.zero_rows;
        return;
    }
    if (!is_node(row)) return;
    if (is_long(row)) ++tree.long_nodes;
    else mark_covered(tree.row_start[row], tree.row_end[row]);
    tree.node_left[row] = tree.node_right[row] = NIL;
    tree.node_priority[row] = mix32(static_cast<uint32_t>(row) ^ tree.seed);
    tree.subtree_max_end[row] = tree.row_end[row];
    tree.root = insert_node(tree.root, row);
}

void unindex_interval(int16_t row) {
    if (is_zero_interval(row)) {
        --tree.zero_rows;
    } else if (is_node(row)) {
        if (is_long(row)) --tree.long_nodes;
        tree.root = erase_node(tree.root, row);
    }
}

bool interval_contains(int32_t address, int16_t except) {
    if (address == 0 && tree.zero_rows - (except >= 0 && is_zero_interval(except) ? 1 : 0) > 0) return true;
    if (!may_be_covered(address)) return false;
    return subtree_contains(tree.root, address, except);
}
