// The working model of one deep analysis: the image, who claims each byte,
// the instructions of every code reading, and the references found so far.
// Every step of the analysis (analyse_deep.cpp lists them in order) reads
// and grows this one model; the deep map is made from it at the end.
//
// Invariants:
// - claim_of[i] is -1 or an index into claims; a byte has at most one
//   claim. Code claims may overlap in instructions (insn_start marks every
//   start, and two starts may lie inside each other's bytes) but never a
//   data claim.
// - Every address handed to at(), claim_at() etc. lies in the image
//   (contains() first); nothing here is cut to 16 bits.
// - decodes counts every call of decode(), so that a test can bound the
//   work per byte of the image. The decoder itself runs once per address:
//   decoded[i] holds its result where decode_state[i] says it is known.
#pragma once

#include <climits>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "deep_map.h"

// Who put a byte where it is, and how sure that is.
struct deep_claim {
    deep_kind kind = deep_kind::BYTES;
    deep_evidence evidence = deep_evidence::NONE;
    int32_t evidence_at = DEEP_NO_ADDRESS;
    double confidence = 0.0;
    bool undocumented = false;  // code whose reading needs an undocumented instruction
    int user_line = 0;          // > 0: a control file's region
    int32_t trial = -1;         // the gap trial that kept it (index into gap_trials), or -1
};

// Where a trace begins, and what put it there.
struct trace_seed {
    int32_t address = 0;
    deep_evidence evidence = deep_evidence::TRACE;
    int32_t evidence_at = DEEP_NO_ADDRESS;
    double confidence = 1.0;
    bool scored = false;  // a candidate that must score as gap code does (an address stored in memory)
    int32_t cell = DEEP_NO_ADDRESS;  // scored: the memory cell the address was stored into
    // The address sits in a cell that code jumps through: no score is
    // needed, and a JP nn out of the image is a jump to code in RAM.
    bool vectored = false;
};

// A reading kept by gap decoding, which a better reading may take back
// (retract_gap_trial): its claims are claims[first_claim .. end_claim).
struct gap_trial {
    int32_t first_claim = 0;
    int32_t end_claim = 0;
    std::vector<size_t> insns;   // indexes into deep_work::insns
    std::vector<std::pair<int32_t, int32_t>> data;  // first and last byte of its data
    trace_seed seed;
    bool settled = false;        // taken back once, or took another back: stays
};

// The buffers of one trace (flow_trace.cpp), kept between traces.
struct path_start {
    int32_t address;
    int32_t claim;
    int32_t from;  // the instruction (index into the trace's insns) that queued it; -1 for a seed
    // A conditional branch's target goes on with the instructions in front
    // of the branch (snapshots[snapshot .. snapshot + snapshot_length)), so
    // that a dispatch behind it sees the registers set up before.
    int32_t snapshot = 0;
    int32_t snapshot_length = 0;
    uint8_t index_set = 0;  // bit 0 / bit 1: the flow in front set IX / IY up (flow_trace.cpp)
};
struct pending_claim {
    int32_t start;
    int32_t last;
    int32_t claim;
};
struct trace_buffers {
    std::vector<path_start> queue;
    std::vector<decoded_insn> insns;
    std::vector<int32_t> insn_claims;
    std::vector<int32_t> insn_from;
    std::vector<deep_xref> xrefs;
    std::vector<pending_claim> data;
    std::vector<trace_seed> later_pending;
    std::vector<decoded_insn> block;
    std::vector<decoded_insn> snapshots;
    void clear() {
        snapshots.clear();
        queue.clear();
        insns.clear();
        insn_claims.clear();
        insn_from.clear();
        xrefs.clear();
        data.clear();
        later_pending.clear();
        block.clear();
    }
};

// A table behind a dispatch whose end is not known yet (code_tables.cpp).
struct open_table {
    int32_t base = 0;
    int32_t dispatch_at = 0;  // the JP (rr), or the LD I,A of an interrupt table
    deep_evidence evidence = deep_evidence::JUMP_TABLE;
};

// What a routine does with the bytes behind its callers (inline_data.cpp).
struct inline_use {
    bool consumes = false;  // false: an ordinary routine
    inline_rule rule = inline_rule::COUNT;
    int count = 0;          // COUNT: how many bytes
    bool threaded = false;  // NO_RETURN, the address kept: a list of code addresses follows
    // COUNT: the routine may also return to behind + branch_base + the
    // byte at behind + branch_byte (-1: it does not).
    int branch_byte = -1;
    int branch_base = 0;
};

// The trials' budget. Measured: the test programs and the random images
// of the benchmark use at most a few decodes per byte in trials; 64 leaves
// room for images of many small gaps while bounding the worst shape.
constexpr long TRIAL_WORK_PER_BYTE = 64;

// What deep_work::decode_state knows of an address.
constexpr uint8_t DECODE_UNKNOWN = 0;
constexpr uint8_t DECODE_OK = 1;    // decoded[] holds the instruction
constexpr uint8_t DECODE_NONE = 2;  // no instruction starts here

struct deep_work {
    const std::vector<uint8_t>& bytes;
    int32_t offset;
    int32_t last;  // last address of the image, inclusive

    std::vector<int32_t> claim_of;     // per byte: index into claims, or -1
    std::vector<deep_claim> claims;
    std::vector<uint8_t> insn_start;   // per byte: 1 where a code instruction starts
    std::vector<uint8_t> referenced;   // per byte: 1 where some reference points
    std::vector<uint8_t> refuted;      // per byte: a trial reading through here failed
    std::vector<uint8_t> named_data;   // per byte: an instruction loads, reads or writes this address
    std::vector<uint8_t> copied;       // per byte: the source of a block copy (LD HL,nn / LD BC,nn / LDIR)
    // The bytes of the trace under way (flow_trace.cpp), not yet claimed:
    // a byte belongs to it when its mark equals trace_stamp.
    std::vector<uint32_t> pending_start;  // an instruction of it starts here
    std::vector<uint32_t> pending_code;   // an instruction of it covers this byte
    std::vector<uint32_t> pending_data;   // inline data that it found
    // The instruction at each address, decoded the first time it is asked
    // for: traces, trials and the routine walks decode the same bytes many
    // times over.
    std::vector<decoded_insn> decoded;
    std::vector<uint8_t> decode_state;  // per byte: DECODE_UNKNOWN, DECODE_OK or DECODE_NONE
    uint32_t trace_stamp = 0;
    std::vector<decoded_insn> insns;   // in the order found
    std::vector<uint8_t> insn_removed;  // per instruction: taken back with its gap trial
    std::vector<gap_trial> gap_trials;
    std::vector<deep_xref> xrefs;      // in the order found
    std::vector<deep_conflict> conflicts;
    std::vector<int32_t> entries;
    std::unordered_map<int32_t, inline_use> routines;  // by routine address, once analysed
    std::vector<open_table> open_tables;  // dispatch tables without an index check
    std::vector<trace_buffers> spare_buffers;  // of traces that ended
    std::vector<trace_seed> later;        // candidates that closing tables put aside
    // Cells that code jumps through (LD HL,(nn) / JP (HL); a JP opcode
    // stored in front of the cell), and the stored addresses that failed
    // their trial before their cell was known to be one (code_vectors.cpp).
    std::vector<uint8_t> code_cells;  // per 16-bit address, sized on first use
    std::vector<trace_seed> stored_waiting;
    long decodes = 0;
    bool undocumented_rows = true;  // false: the specified table alone (deep_request::undocumented_rows)
    bool read_only = false;         // the image is a ROM (platform rom or msx): stores into it do nothing
    // Decodes that trial traces may still make: TRIAL_WORK_PER_BYTE for
    // each byte of the image.
    long trial_budget = 0;

    deep_work(const std::vector<uint8_t>& image, int32_t image_offset);

    bool contains(int64_t address) const { return address >= offset && address <= last; }
    size_t index(int32_t address) const { return static_cast<size_t>(address - offset); }
    uint8_t at(int32_t address) const { return bytes[index(address)]; }
    // The 16-bit word at address (low byte first); the caller checks that
    // both bytes are in the image.
    int32_t word_at(int32_t address) const { return at(address) | at(address + 1) << 8; }

    int32_t claim_index(int32_t address) const { return claim_of[index(address)]; }
    bool claimed(int32_t address) const { return claim_index(address) >= 0; }
    const deep_claim* claim_at(int32_t address) const {
        int32_t c = claim_index(address);
        return c < 0 ? nullptr : &claims[static_cast<size_t>(c)];
    }
    bool is_code(int32_t address) const {
        const deep_claim* c = claim_at(address);
        return c != nullptr && c->kind == deep_kind::CODE;
    }
    bool starts_insn(int32_t address) const { return insn_start[index(address)] != 0; }
    // Whether the `count` bytes from address are in the image and all of one
    // value (erased or zeroed memory: FF decodes as RST 38H, 00 as NOP).
    bool one_value(int32_t address, int32_t count) const;
    // Whether [start, last] holds no claim at all.
    bool unclaimed(int32_t start, int32_t last_address) const;

    // Decodes the instruction at address (with the undocumented rows);
    // false when it is not one, or runs past the image. Inline for the
    // addresses decoded before, which are most.
    bool decode(int32_t address, decoded_insn& out) {
        ++decodes;
        size_t i = index(address);
        if (decode_state[i] == DECODE_UNKNOWN) decode_first(i, address);
        if (decode_state[i] != DECODE_OK) return false;
        out = decoded[i];
        return true;
    }

    // A new claim; its index.
    int32_t add_claim(const deep_claim& claim);
    // Gives [start, last] to the claim; the bytes must be unclaimed or code
    // of a code claim that this one joins.
    void claim_bytes(int32_t start, int32_t last_address, int32_t claim);
    void add_xref(int32_t from, int32_t to, deep_xref_kind kind);
    void add_conflict(int32_t start, int32_t last_address, const deep_claim& loser);

private:
    // Runs the decoder at the byte `i` of the image and keeps its result.
    void decode_first(size_t i, int32_t address);
};

// An undocumented encoding that no program is written with (a duplicate,
// a prefix that changes nothing): no reading starts on one by guess.
inline bool unused_encoding(const decoded_insn& insn) {
    return insn.undocumented && undocumented_kind_of(insn.row) != undocumented_kind::IN_USE;
}

// ---- The steps, in the order analyse_deep runs them ------------------------

// entries.cpp: what the image is, and the entries that it declares.
deep_platform guess_platform(const deep_work& work, deep_platform asked);
const char* platform_name(deep_platform platform);
// The start, the --entry addresses and the control file's entries, then
// the entries that the platform declares (a header's words, the vectors).
std::vector<trace_seed> find_entries(deep_work& work, const deep_request& request, deep_platform platform);
// The restart and NMI vectors that decode to plausible code (rom only).
std::vector<trace_seed> find_vectors(deep_work& work, deep_platform platform);

// flow_trace.cpp: follows the flow from seeds. A firm trace keeps what it
// decodes and stops a path where the bytes cannot be code; a trial trace
// (tentative) keeps nothing unless every path it takes is plausible code,
// and reports its score. Candidates for later trials (addresses pushed as
// return addresses, tables not yet bounded) go to `later`.
struct trace_result {
    bool accepted = false;
    int insns = 0;
    int score = 0;  // gap_score.cpp's sum over the trial's instructions
    int anchors = 0;  // its jumps and calls onto code found before it
};
// Takes back the gap trial `trial`: its bytes are unclaimed again and its
// instructions leave the map.
void retract_gap_trial(deep_work& work, int32_t trial);

// What a trial's score must reach to be kept (a firm trace has none).
// By default a trial needs no score: a candidate with evidence of its own
// (a table's entry, a pushed address) is kept unless evidence speaks
// against it.
struct trial_bar {
    int min_score = INT_MIN;
    double min_share = 0.0;  // of its instruction count
    // Without a jump or call onto code already found, the score must reach
    // this instead.
    int unanchored_min_score = INT_MIN;
};
trace_result trace_code(deep_work& work, const std::vector<trace_seed>& seeds, bool tentative,
                        std::vector<trace_seed>& later, trial_bar bar = {});

// code_tables.cpp: runs of JP nn (entry tables), and words in data that
// point at code.
void find_jump_runs(deep_work& work, std::vector<trace_seed>& seeds);
// A word table whose entries, from `base` on, are code addresses: claims it
// (up to `count` entries, or while they are plausible when count is 0) and
// adds its targets to `seeds`. `step` 2: words; 3: JP nn instructions.
void take_dispatch_table(deep_work& work, int32_t base, int step, int count, int32_t dispatch_at,
                         std::vector<trace_seed>& seeds);
// Whether address is a plausible start of code for a table's entry.
bool plausible_code_start(deep_work& work, int32_t address);
// The tables of open_tables, each ended at the first entry whose target
// does not trace as code; the number of entries taken.
int close_open_tables(deep_work& work);
// Pointer tables in what is still unclaimed, whose entries point at code
// that the flow found.
int find_pointer_tables(deep_work& work, std::vector<trace_seed>& seeds);

// register_track.cpp: what a JP (rr) at the end of a run of instructions
// jumps through.
struct dispatch_guess {
    enum class shape : uint8_t { NONE, CONSTANT, WORD_TABLE, INSN_TABLE } kind = shape::NONE;
    int32_t base = 0;   // CONSTANT: the target; else the table
    int count = 0;      // entries, from an index check; 0 when unbounded
};
dispatch_guess track_dispatch(const std::vector<decoded_insn>& block, const decoded_insn& jump);
// The constant that the block pushed last and did not pop again: where a
// RET, or the routine that a jump goes to, returns. -1 when there is none.
int32_t pushed_return_address(const std::vector<decoded_insn>& block);
// The constant that the block's last instruction, LD I,A, puts in I (the
// page of the table of mode 2 interrupt handlers), or -1.
int32_t interrupt_page(const std::vector<decoded_insn>& block);
// The constant that the block's last instruction, LD (nn),rr, stores: an
// address installed in a vector or a hook, or -1.
int32_t stored_constant(const std::vector<decoded_insn>& block);
// Whether the block, whose last instruction stores a word at `cell`,
// stored the opcode of JP nn (C3H) at cell - 1 before: a hook that the
// program fills with a jump to its handler.
bool stores_jump_in_front(const std::vector<decoded_insn>& block, int32_t cell);
// The source of the block copy that the block's last instruction (LDIR or
// LDDR) makes, when HL and BC are constants: its first byte and its length
// (LDDR: its last byte and length); false otherwise.
bool block_copy_source(const std::vector<decoded_insn>& block, int32_t& source, int32_t& length);

// code_vectors.cpp: addresses stored in cells that code jumps through.
bool is_code_cell(const deep_work& work, int32_t cell);
void add_code_cell(deep_work& work, int32_t cell);
// Tries a candidate from take_stored_address: at the bar of gap code, or
// with none when its cell is one that code jumps through; one that fails
// waits for its cell to become one. Whether it was kept.
bool try_stored_address(deep_work& work, trace_seed seed, std::vector<trace_seed>& later);
// Tries the waiting candidates whose cells became cells of code.
int retry_stored_addresses(deep_work& work);

// inline_data.cpp: what the routine at `routine` does with its return
// address, and how many bytes stand behind one call of it at `behind`.
const inline_use& routine_inline_use(deep_work& work, int32_t routine);
// The length of the inline data at `behind` under `use`; 0 when it cannot
// be measured within the image.
int32_t inline_length(const deep_work& work, const inline_use& use, int32_t behind);

// text_fill.cpp: text and fill in the unclaimed bytes.
int find_fill(deep_work& work);
int find_named_text(deep_work& work);
// Claims the text at address, which an instruction names, when it reads as
// text; whether it did.
bool take_named_text(deep_work& work, int32_t address);
int find_text(deep_work& work);
// The length of a counted string at address (count byte included), or 0:
// gap decoding starts no trial on one.
int32_t counted_text_length(const deep_work& work, int32_t address);
// The length of a string at address (terminator included) when it reads
// as text; 0 otherwise. `named`: an instruction names it, which lowers the
// bar.
int32_t text_length(const deep_work& work, int32_t address, bool named);

// gap_score.cpp: how much an instruction looks like compiled or written
// code, and the gap decoding that uses it.
int insn_score(const deep_work& work, const decoded_insn& insn);
// Whether the instruction jumps or calls onto the start of code found before.
bool is_anchor(const deep_work& work, const decoded_insn& insn);
// The stack along one path of a trial: what the path pushed and did not
// pop yet, and the pops that found nothing of the path's.
struct path_stack {
    int depth = 0;
    int unbalanced = 0;
    int unread = 0;  // 8-bit registers (A B C D E H L, bit 0 up) loaded and not read since
};
int stack_score(const decoded_insn& insn, path_stack& stack);
int dead_load_score(const decoded_insn& insn, const char* pattern, path_stack& stack);
int decode_gaps(deep_work& work, std::vector<trace_seed>& later);
// Whether the claim is text that find_text took on its look alone (no
// instruction names it): a table's bytes or code may hold such runs.
bool guessed_text(const deep_work& work, const deep_claim& c);
// The bar of gap decoding's trials, and of an address stored in memory.
trial_bar gap_bar();
trial_bar stored_address_bar();

// region_resolve.cpp, cross_references.cpp, labels.cpp: the map.
void resolve_regions(const deep_work& work, deep_map& map);
void sort_cross_references(deep_work& work, deep_map& map);
void make_labels(const deep_work& work, const deep_controls& controls, deep_map& map);
