// Tables of code addresses: runs of JP nn at a regular step (entry tables),
// the tables behind a JP (rr) dispatch, and word tables in data whose
// entries point at code.

#include "confidence.h"
#include "deep_work.h"

namespace {

constexpr uint8_t JP_OPCODE = 0xC3;
constexpr uint8_t JR_OPCODE = 0x18;

// An entry table has at least this many JP nn in a row. Three are already
// rare outside such tables: in the random 64 KiB image of the benchmark no
// run of three C3 bytes at a step of 3 or 4 with targets in the image
// occurs, while the smallest entry tables of ROMs have four or more.
constexpr int JUMP_RUN_MIN = 3;
// The steps of an entry table: JP nn alone (3), or one instruction of one
// byte in front of each (EI or DI, then JP nn: 4).
constexpr int JUMP_RUN_STEPS[] = {3, 4};

// A table behind a dispatch with no index check ends at the first entry
// that is not a plausible code address, at the next referenced address, or
// after this many entries (no dispatch of the test programs has more than
// 64 cases; a longer run of plausible words is more likely other data).
// What the bound stands for in the code: a dispatch most often indexes its
// table with a byte doubled in A (ADD A,A) into a word offset, and a
// doubled byte reaches 128 words before it overflows. A dispatch that
// doubles in HL can reach 256 words; such a table, unchecked, is cut at
// 128 entries and the rest left to the other steps.
constexpr int DISPATCH_TABLE_MAX = 128;

// The target of an entry of a table with no index check must trace as
// code with a score of at least 0: text read as code scores below (see
// gap_score.cpp), a short routine of ordinary instructions above.
constexpr int TABLE_TARGET_SCORE_MIN = 0;

// Records of up to 8 bytes whose first word is a routine; taken over words
// when three or more in a row hold up and words do not. Neither bound was
// measured. The step stands for a record of a routine's address and up to
// six bytes beside it (a key byte, a short name, flags), whose size the
// code adds to its pointer as a small constant; each longer step tried is
// one more chance for random words to fit. Three entries are the run that
// JUMP_RUN_MIN and POINTER_RUN_MIN ask for, which the words of the random
// image never made (measured for those two tests, not for records).
constexpr int RECORD_STEP_MAX = 8;
constexpr int RECORD_ENTRIES_MIN = 3;

// A word table in data is taken when this many entries in a row point at
// the start of a routine that the flow found. With three, words of random
// data did so nowhere in the benchmark's random 64 KiB image.
constexpr int POINTER_RUN_MIN = 3;

bool one_byte_prefix(deep_work& work, int32_t a) {
    decoded_insn insn;
    return work.decode(a, insn) && insn.length == 1 && insn.flow == insn_flow::NEXT && !unused_encoding(insn);
}

// How many entries of step `step` stand from p on: the same prefix byte
// (step 4), then JP nn to an address in the image, on unclaimed bytes.
int jump_run_length(deep_work& work, int32_t p, int step) {
    int count = 0;
    for (int32_t e = p; work.contains(e + step - 1); e += step) {
        int32_t jp = e + step - 3;
        if (work.at(jp) != JP_OPCODE || !work.unclaimed(e, e + step - 1)) break;
        if (step > 3 && (work.at(e) != work.at(p) || !one_byte_prefix(work, e))) break;
        if (!work.contains(work.word_at(jp + 1))) break;
        ++count;
    }
    return count;
}

// A routine starts at address: an entry or a call target starts a claim
// there, or the instruction in front ends the flow.
bool routine_starts_at(const deep_work& work, int32_t address) {
    if (!work.contains(address) || !work.starts_insn(address)) return false;
    if (address == work.offset) return true;
    const deep_claim* here = work.claim_at(address);
    const deep_claim* before = work.claim_at(address - 1);
    return here != before || work.referenced[work.index(address)];
}

}  // namespace

bool plausible_code_start(deep_work& work, int32_t address) {
    if (!work.contains(address)) return false;
    if (work.starts_insn(address)) return true;
    if (work.claimed(address) || work.refuted[work.index(address)]) return false;
    if (work.one_value(address, 4)) return false;
    decoded_insn insn;
    if (!work.decode(address, insn) || unused_encoding(insn)) return false;
    return work.unclaimed(address, address + insn.length - 1);
}

void find_jump_runs(deep_work& work, std::vector<trace_seed>& seeds) {
    for (int32_t p = work.offset; p <= work.last;) {
        int taken_step = 0;
        int taken = 0;
        for (int step : JUMP_RUN_STEPS) {
            int n = jump_run_length(work, p, step);
            if (n >= JUMP_RUN_MIN && n > taken) {
                taken = n;
                taken_step = step;
            }
        }
        if (taken == 0) {
            ++p;
            continue;
        }
        for (int i = 0; i < taken; ++i) {
            int32_t e = p + i * taken_step;
            seeds.push_back({e, deep_evidence::JUMP_TABLE, p, ENTRY_TABLE_CONFIDENCE});
        }
        p += taken * taken_step;
    }
}

namespace {

// A dispatch table being taken: where it begins, its entries' size, whether
// they are instructions (JP or JR) or addresses, and the claim of its bytes
// (-1 until its first address entry).
struct table_walk {
    int32_t base;
    int step;
    bool instructions;
    deep_claim table;
    int32_t claim = -1;
};

// Takes the entry at e: false, taking nothing, where the table ends.
bool take_table_entry(deep_work& work, table_walk& walk, int32_t e, bool first, std::vector<trace_seed>& seeds) {
    if (!work.unclaimed(e, e + walk.step - 1)) return false;
    // Something else refers to this address (this table's own first
    // target, often): the table ended in front of it, whatever the index
    // check says.
    if (!first && work.referenced[work.index(e)]) return false;
    if (walk.instructions) {
        bool is_jump = work.at(e) == (walk.step == 3 ? JP_OPCODE : JR_OPCODE);
        if (!is_jump) return false;
        seeds.push_back({e, deep_evidence::JUMP_TABLE, walk.base, walk.table.confidence});
        return true;
    }
    int32_t target = work.word_at(e);
    if (!plausible_code_start(work, target)) return false;
    if (walk.claim < 0) walk.claim = work.add_claim(walk.table);
    work.claim_bytes(e, e + 1, walk.claim);
    work.add_xref(e, target, deep_xref_kind::TABLE);
    seeds.push_back({target, deep_evidence::JUMP_TABLE, walk.base, walk.table.confidence});
    return true;
}

}  // namespace

void take_dispatch_table(deep_work& work, int32_t base, int step, int count, int32_t dispatch_at,
                         std::vector<trace_seed>& seeds) {
    // A table of JP instructions may be one of JR instructions instead.
    bool instructions = step == 3;
    if (instructions && work.contains(base) && work.at(base) == JR_OPCODE) step = 2;
    if (count == 0 && !instructions) {
        // Without an index check the table's end is the first entry whose
        // target does not hold up as code: decided by trials, once the
        // flow from the entries is known (close_open_tables).
        work.open_tables.push_back({base, dispatch_at});
        return;
    }
    int limit = count > 0 ? count : DISPATCH_TABLE_MAX;
    table_walk walk{base, step, instructions, {}};
    walk.table.kind = deep_kind::POINTERS;
    walk.table.evidence = deep_evidence::JUMP_TABLE;
    walk.table.evidence_at = dispatch_at;
    walk.table.confidence = count > 0 ? CHECKED_TABLE_CONFIDENCE : UNCHECKED_TABLE_CONFIDENCE;
    int32_t e = base;
    int taken = 0;
    for (; taken < limit && work.contains(e + step - 1); e += step, ++taken) {
        if (!take_table_entry(work, walk, e, taken == 0, seeds)) break;
    }
    if (taken > 0) work.add_xref(dispatch_at, base, deep_xref_kind::ADDRESS_LOAD);
}

// How many entries of `step` bytes, from base on, hold a plausible code
// address in their first two bytes, on bytes that nothing claims.
int plausible_entries(deep_work& work, int32_t base, int step) {
    int n = 0;
    for (int32_t e = base; work.contains(e + step - 1) && n < DISPATCH_TABLE_MAX; e += step) {
        if (!work.unclaimed(e, e + step - 1) || (n > 0 && work.referenced[work.index(e)])) break;
        if (!plausible_code_start(work, work.word_at(e))) break;
        ++n;
    }
    return n;
}

// The step of a table's entries: 2 for words, or the size of the records
// whose first word is the routine ((code, routine) records: the index
// found the word, the step is the record's), whichever runs longest.
int record_step(deep_work& work, int32_t base) {
    int best_step = 2;
    int best = plausible_entries(work, base, 2);
    for (int step = 3; step <= RECORD_STEP_MAX && best < RECORD_ENTRIES_MIN; ++step) {
        int n = plausible_entries(work, base, step);
        if (n >= RECORD_ENTRIES_MIN && n > best) {
            best = n;
            best_step = step;
        }
    }
    return best_step;
}

int close_open_tables(deep_work& work) {
    int entries = 0;
    std::vector<open_table> tables;
    tables.swap(work.open_tables);
    for (const open_table& t : tables) {
        deep_claim table;
        table.kind = deep_kind::POINTERS;
        table.evidence = t.evidence;
        table.evidence_at = t.dispatch_at;
        table.confidence = UNCHECKED_TABLE_CONFIDENCE;
        int32_t claim = -1;
        int step = record_step(work, t.base);
        for (int32_t e = t.base; e < t.base + step * DISPATCH_TABLE_MAX && work.contains(e + 1); e += step) {
            if (!work.unclaimed(e, e + 1) || (e > t.base && work.referenced[work.index(e)])) break;
            int32_t target = work.word_at(e);
            if (!plausible_code_start(work, target)) break;
            if (!work.starts_insn(target)) {
                std::vector<trace_seed> later;
                trace_seed seed{target, t.evidence, t.base, table.confidence};
                if (!trace_code(work, {seed}, true, later, {TABLE_TARGET_SCORE_MIN, 0.0}).accepted) break;
                work.later.insert(work.later.end(), later.begin(), later.end());
            }
            if (claim < 0) claim = work.add_claim(table);
            work.claim_bytes(e, e + 1, claim);
            work.add_xref(e, target, deep_xref_kind::TABLE);
            ++entries;
        }
        if (claim >= 0) work.add_xref(t.dispatch_at, t.base, deep_xref_kind::ADDRESS_LOAD);
    }
    return entries;
}

int find_pointer_tables(deep_work& work, std::vector<trace_seed>& seeds) {
    int tables = 0;
    for (int32_t p = work.offset; p + 1 <= work.last;) {
        int n = 0;
        for (int32_t e = p; e + 1 <= work.last && work.unclaimed(e, e + 1); e += 2) {
            if (n > 0 && work.referenced[work.index(e)]) break;
            if (!routine_starts_at(work, work.word_at(e))) break;
            ++n;
        }
        // Entries that all name one routine are no evidence of a table.
        bool varied = false;
        for (int i = 1; i < n && !varied; ++i) varied = work.word_at(p + 2 * i) != work.word_at(p);
        if (n < POINTER_RUN_MIN || !varied) {
            ++p;
            continue;
        }
        deep_claim table;
        table.kind = deep_kind::POINTERS;
        table.evidence = deep_evidence::POINTER_TABLE;
        table.evidence_at = p;
        table.confidence = POINTER_TABLE_CONFIDENCE;
        int32_t claim = work.add_claim(table);
        work.claim_bytes(p, p + 2 * n - 1, claim);
        for (int i = 0; i < n; ++i) {
            int32_t e = p + 2 * i;
            work.add_xref(e, work.word_at(e), deep_xref_kind::TABLE);
            seeds.push_back({work.word_at(e), deep_evidence::POINTER_TABLE, p, POINTER_TABLE_CONFIDENCE});
        }
        ++tables;
        p += 2 * n;
    }
    return tables;
}
