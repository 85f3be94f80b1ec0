// Flow tracing: from seeds, through jumps, branches, calls and restarts,
// every instruction that the flow reaches.
//
// A trace gathers what it finds as pending (marked with the work's
// trace_stamp) and keeps it at the end: a firm trace (from entries, tables,
// vectors) always, a trial trace (a candidate from a gap, a pushed address,
// a table in data) only when no path met evidence against it:
// - flow that leaves the image (above its end; below it, a program calls
//   its system), or that cannot be decoded;
// - flow into bytes that another reading holds as data;
// - for a trial only, flow onto a byte inside an instruction already kept
//   (a firm trace keeps both readings: a jump onto an operand byte is the
//   skip-byte idiom), or through an address that an earlier trial refuted.
// Where a trial meets evidence against it in the bytes as they are claimed
// (or in themselves), the instruction that met it is refuted, and so is every instruction that leads there without a choice:
// those before it on its path, and the jump or call that started the path,
// back to the seed. Claims only grow, so a refuted instruction stays wrong,
// and a later trial that reaches it fails at once. A trial that fails by
// its score alone, or where two of its own paths overlap, refutes nothing
// (its instructions may belong to a better trial). The trials of one analysis share a budget of decodes
// (deep_work::trial_budget), so that no shape of image makes them
// quadratic.
//
// A trial that fails only because its flow lands inside an instruction of
// a reading that gap decoding kept on its score alone has evidence that the
// gap reading lacks (a jump or call to that address): the gap reading is
// taken back and the trial made again; when it still fails, the gap
// reading is made again. Each gap reading is taken back at most once.

#include <cstring>

#include "confidence.h"
#include "deep_work.h"

namespace {

// Instructions kept behind the current one for register tracking: a
// dispatch computes its target in the few instructions in front of the
// JP (rr); 16 covers every form in the tests with room. The longest form
// in the code, a table of words indexed by A (LD HL,table; ADD A,A;
// LD E,A; LD D,0; ADD HL,DE; LD E,(HL); INC HL; LD D,(HL); EX DE,HL;
// JP (HL)), takes ten; a computation spread over more than 16
// instructions is not followed, and its dispatch stays open. The block
// holds between 16 and 32 instructions and drops 16 at a time, rather
// than moving every instruction at each step.
constexpr size_t BLOCK_KEEP = 16;

// A threaded list may hold numbers among its addresses (LIT 13): one word
// in a row that is no code address stays in the list. The bound is the
// structure of a literal: a word that pushes a number is followed by one
// cell, the number, and then by the next code address. Two such words in a
// row end the list; a literal of two cells (a double number) therefore
// ends it too, which leaves the rest of that list to the later steps.
constexpr int THREAD_LITERALS_MAX = 1;

// Undocumented instructions as evidence against a reading: programs are
// not written with the duplicate encodings and the prefixes that change
// nothing, and random bytes decode as them (2 bytes in 256 are DD or FD).
// So one of those ends any path, firm or trial; any undocumented
// instruction ends a trial's path, as nothing else leads there; and on a
// firm path, an instruction on a half of IX or IY ends the path unless it
// sets that half (LD IXH,n) or the flow that leads there (the path, the
// paths that branched or called into it) set that index register before
// (LD IX,nn, POP IX, LD IXH,n):
// a program sets a register up before it reads a half of it, random bytes
// read one out of nowhere. Measured with DeepRandom (20 random images of
// 16 KiB, traced from the start): 47726 code bytes with the rows and none
// of this, 14855 without the rows; with the first rule 18982, with the
// first two 18705, with all three 15180 (and 14547 against 14222 with
// the later steps of gap_score.cpp). The
// benchmark's figures did not change (the beeper player, whose channels
// count in IXH and IYH, stays at 100 % recall).

class tracer {
public:
    tracer(deep_work& work, bool tentative, std::vector<trace_seed>& later)
        : w_(work), tentative_(tentative), later_(later) {
        stamp_ = ++w_.trace_stamp;
        first_claim_ = static_cast<int32_t>(w_.claims.size());
        if (!w_.spare_buffers.empty()) {
            buffers_ = std::move(w_.spare_buffers.back());
            w_.spare_buffers.pop_back();
        }
    }
    ~tracer() {
        buffers_.clear();
        w_.spare_buffers.push_back(std::move(buffers_));
    }
    tracer(const tracer&) = delete;
    tracer& operator=(const tracer&) = delete;
    int32_t contested() const { return contested_; }
    int32_t contested_text() const { return contested_text_; }

    trace_result run(const std::vector<trace_seed>& seeds, trial_bar bar);

private:
    deep_work& w_;
    bool tentative_;
    std::vector<trace_seed>& later_;
    uint32_t stamp_;
    bool failed_ = false;
    int32_t contested_ = -1;  // the gap trial whose instruction this trial ran into
    int32_t contested_text_ = -1;  // the guessed text (its claim) that this trial ran into
    int32_t first_claim_;     // the first claim this trace made
    int score_ = 0;
    int anchors_ = 0;
    // The buffers below come from the work's spares and go back there, so
    // that a trial, which is often a few instructions, allocates nothing.
    trace_buffers buffers_;
    std::vector<path_start>& queue_ = buffers_.queue;
    std::vector<decoded_insn>& insns_ = buffers_.insns;
    std::vector<int32_t>& insn_claims_ = buffers_.insn_claims;
    std::vector<int32_t>& insn_from_ = buffers_.insn_from;  // per instruction: the one that leads to it, or -1
    int32_t tail_ = -1;               // the last instruction of the path under way
    path_stack stack_;                // the stack of the path under way (trials only)
    std::vector<deep_xref>& xrefs_ = buffers_.xrefs;
    std::vector<pending_claim>& data_ = buffers_.data;
    std::vector<trace_seed>& later_pending_ = buffers_.later_pending;
    std::vector<decoded_insn>& block_ = buffers_.block;
    std::vector<open_table> tables_;  // a trial's dispatch tables, opened when it is kept
    std::vector<int32_t> cells_;      // cells that code jumps through, added when kept
    // Whether an undocumented instruction is evidence against the reading
    // that reaches it (see UNDOCUMENTED_RUN_WINDOW).
    bool undocumented_against(const decoded_insn& insn);
    uint8_t index_set_ = 0;  // of the path under way: path_start::index_set
    // Queues a path that goes on from the path under way.
    void queue_path(path_start start);
    bool gap_seed_ = false;  // a trial of gap decoding: what it keeps may be taken back
    trace_seed seed_;

    bool pending_start(int32_t a) const { return w_.pending_start[w_.index(a)] == stamp_; }
    bool pending_code(int32_t a) const { return w_.pending_code[w_.index(a)] == stamp_; }
    bool pending_data(int32_t a) const { return w_.pending_data[w_.index(a)] == stamp_; }

    int32_t new_claim(deep_evidence evidence, int32_t at, double confidence);
    // Evidence against the reading: a trial fails; a firm trace records
    // the lost reading and stops the path.
    void against(int32_t start, int32_t last, int32_t claim);
    bool may_start_at(int32_t a, int32_t claim);
    bool trial_may_start_at(int32_t a, const deep_claim* held);
    bool bytes_are_free(const decoded_insn& insn, int32_t claim);
    void follow_path(path_start start);
    bool decode_on_path(int32_t a, int32_t claim, decoded_insn& insn);
    void take_on_path(const decoded_insn& insn, int32_t claim);
    int32_t flow_after(const decoded_insn& insn, int32_t claim);
    void note_references(const decoded_insn& insn);
    void queue_target(const decoded_insn& insn, int32_t claim);
    bool target_is_plausible(const decoded_insn& insn) const;
    // The address behind a call, or -1 when the flow does not come back.
    int32_t after_call(const decoded_insn& insn, int32_t claim);
    void take_dispatch(const decoded_insn& insn, int32_t claim);
    // LD (nn),HL of a constant in the image (a handler installed in a
    // hook or a vector): a candidate that must score as code.
    void take_stored_address(int32_t claim);
    // LD I,A of a constant: the page of the mode 2 interrupt table, whose
    // words from the page's start are handlers while they trace as code.
    void take_interrupt_table(const decoded_insn& insn);
    // LDIR or LDDR of a constant source and length: marks the source as
    // copied (the initial values of variables, most often), which gap
    // decoding reads as code only at the higher bar.
    void take_copied_bytes(const decoded_insn& insn);
    // A call of a routine that is only JP (HL) (a compiler's way to call
    // through a pointer): the dispatch is the caller's.
    void take_called_dispatch(const decoded_insn& call, int32_t claim);
    void take_thread(int32_t list, int32_t call_at);
    void keep();
    // A trial met an instruction of the gap reading `held`: fails without
    // refuting, as the instruction may yet be taken back.
    bool contest(const deep_claim* held);
    // A trial with evidence of its own (not a gap trial) met text that was
    // guessed on its look alone at a: fails without refuting, so that the
    // text may be taken back and the trial made again.
    bool contest_text(int32_t a);
    void record_gap_trial(size_t first_insn);
    // A trial fails at the end of the path under way: refutes what leads there.
    void fail();
};

bool tracer::undocumented_against(const decoded_insn& insn) {
    uint8_t prefix = w_.at(insn.address);
    uint8_t bit = prefix == 0xDD ? 1 : prefix == 0xFD ? 2 : 0;
    // LD IX,nn, LD IX,(nn), POP IX, LD IXH,n, LD IYL,A...: the register or
    // its half is set up here.
    const char* pattern = decoded_row(insn.row).pattern;
    bool sets = std::strncmp(pattern, "LD   I", 6) == 0 || std::strncmp(pattern, "POP  I", 6) == 0;
    if (!insn.undocumented) {
        if (sets) index_set_ |= bit;
        return false;  // documented
    }
    if (unused_encoding(insn) || tentative_) return true;
    if (bit == 0) return false;  // SLL, IN F,(C), OUT (C),0
    if (!sets && (index_set_ & bit) == 0) return true;
    index_set_ |= bit;
    return false;
}

void tracer::queue_path(path_start start) {
    start.index_set = index_set_;
    queue_.push_back(start);
}

int32_t tracer::new_claim(deep_evidence evidence, int32_t at, double confidence) {
    deep_claim c;
    c.kind = deep_kind::CODE;
    c.evidence = evidence;
    c.evidence_at = at;
    c.confidence = confidence;
    return w_.add_claim(c);
}

void tracer::against(int32_t start, int32_t last, int32_t claim) {
    if (tentative_) {
        fail();
        return;
    }
    if (w_.contains(start) && w_.contains(last)) w_.add_conflict(start, last, w_.claims[static_cast<size_t>(claim)]);
}

bool tracer::may_start_at(int32_t a, int32_t claim) {
    if (!w_.contains(a)) {
        against(a, a, claim);
        return false;
    }
    if (w_.starts_insn(a) || pending_start(a)) return false;  // joins code already read
    const deep_claim* held = w_.claim_at(a);
    if (held != nullptr && held->kind != deep_kind::CODE) {
        if (!contest_text(a)) against(a, a, claim);
        return false;
    }
    if (pending_data(a)) {
        if (tentative_) failed_ = true;  // this trial's own data: nothing refuted
        else against(a, a, claim);
        return false;
    }
    return !tentative_ || trial_may_start_at(a, held);
}

// The checks of may_start_at that only a trial makes.
bool tracer::trial_may_start_at(int32_t a, const deep_claim* held) {
    if (held != nullptr || w_.refuted[w_.index(a)]) {
        if (!contest(held)) fail();
        return false;
    }
    // An instruction names this address as data, and it reads as text: a
    // trial that runs into a program's string is reading data.
    if (w_.named_data[w_.index(a)] && text_length(w_, a, true) > 0) {
        fail();
        return false;
    }
    if (pending_code(a)) {
        // Against another path of this trial only: which of the two is
        // wrong is not known, so nothing is refuted.
        failed_ = true;
        return false;
    }
    return true;
}

bool tracer::contest(const deep_claim* held) {
    if (held == nullptr || held->kind != deep_kind::CODE || held->trial < 0) return false;
    if (w_.gap_trials[static_cast<size_t>(held->trial)].settled) return false;
    contested_ = held->trial;
    failed_ = true;
    return true;
}

bool tracer::contest_text(int32_t a) {
    const deep_claim& held = *w_.claim_at(a);
    if (!tentative_ || gap_seed_ || !guessed_text(w_, held)) return false;
    // A counted string (a dictionary's name) is structure, not look.
    if (counted_text_length(w_, held.evidence_at) > 0) return false;
    contested_text_ = w_.claim_index(a);
    failed_ = true;
    return true;
}

bool tracer::bytes_are_free(const decoded_insn& insn, int32_t claim) {
    int32_t last = insn.address + insn.length - 1;
    for (int32_t a = insn.address + 1; a <= last; ++a) {
        const deep_claim* held = w_.claim_at(a);
        bool data = held != nullptr && held->kind != deep_kind::CODE;
        bool inside_code = held != nullptr || w_.starts_insn(a);
        if (data || (tentative_ && inside_code)) {
            if (!data && contest(held)) return false;
            if (data && contest_text(a)) return false;
            against(insn.address, last, claim);
            return false;
        }
        if (pending_data(a) || (tentative_ && pending_start(a))) {
            if (tentative_) failed_ = true;  // against this trial's own reading: nothing refuted
            else against(insn.address, last, claim);
            return false;
        }
    }
    return true;
}

void tracer::note_references(const decoded_insn& insn) {
    switch (insn.flow) {
    case insn_flow::CALL:
    case insn_flow::CALL_IF:
        xrefs_.push_back({insn.address, insn.target, deep_xref_kind::CALL});
        return;
    case insn_flow::RESTART:
        xrefs_.push_back({insn.address, insn.target, deep_xref_kind::RESTART});
        return;
    case insn_flow::JUMP:
        xrefs_.push_back({insn.address, insn.target, deep_xref_kind::JUMP});
        return;
    case insn_flow::JUMP_IF:
        xrefs_.push_back({insn.address, insn.target, deep_xref_kind::BRANCH});
        return;
    default:
        break;
    }
    if (insn.kind == OPK_ADDR) {
        // "LD   (*),A": the address is written; "LD   A,(*)": read.
        bool write = decoded_row(insn.row).pattern[5] == '(';
        xrefs_.push_back({insn.address, insn.word, write ? deep_xref_kind::WRITE : deep_xref_kind::READ});
    } else if (insn.kind == OPK_WORD && w_.contains(insn.word)) {
        xrefs_.push_back({insn.address, insn.word, deep_xref_kind::ADDRESS_LOAD});
    }
}

// A target above the image, or a relative one outside it, is flow that
// leaves the image; an absolute one below it is a call of the system that
// the program runs on.
bool tracer::target_is_plausible(const decoded_insn& insn) const {
    if (w_.contains(insn.target)) return true;
    // A handler installed in a vector that code jumps through often ends
    // by chaining to the handler that was there before, in RAM.
    if (seed_.vectored && insn.flow == insn_flow::JUMP && insn.kind != OPK_REL) return true;
    return insn.kind != OPK_REL && insn.target < w_.offset;
}

void tracer::queue_target(const decoded_insn& insn, int32_t claim) {
    if (!target_is_plausible(insn)) {
        against(insn.address, insn.address + insn.length - 1, claim);
        return;
    }
    if (!w_.contains(insn.target)) return;
    bool call = insn.flow == insn_flow::CALL || insn.flow == insn_flow::CALL_IF || insn.flow == insn_flow::RESTART;
    if (call) {
        const deep_claim& from = w_.claims[static_cast<size_t>(claim)];
        queue_path({insn.target, new_claim(deep_evidence::TRACE, insn.address, from.confidence), tail_});
    } else if (insn.flow == insn_flow::JUMP_IF) {
        int32_t at = static_cast<int32_t>(buffers_.snapshots.size());
        buffers_.snapshots.insert(buffers_.snapshots.end(), block_.begin(), block_.end());
        queue_path({insn.target, claim, tail_, at, static_cast<int32_t>(block_.size())});
    } else {
        queue_path({insn.target, claim, tail_});
    }
}

int32_t tracer::after_call(const decoded_insn& insn, int32_t claim) {
    int32_t behind = insn.address + insn.length;
    if (!w_.contains(insn.target)) return behind;
    const inline_use& use = routine_inline_use(w_, insn.target);
    if (!use.consumes) return behind;
    if (use.rule == inline_rule::NO_RETURN) {
        if (use.threaded) take_thread(behind, insn.address);
        return -1;
    }
    int32_t length = inline_length(w_, use, behind);
    if (length <= 0) {
        against(insn.address, insn.address + insn.length - 1, claim);
        return -1;
    }
    int32_t last = behind + length - 1;
    if (use.branch_byte >= 0 && use.branch_byte < length) {
        int32_t target = behind + use.branch_base + w_.at(behind + use.branch_byte);
        if (w_.contains(target)) {
            xrefs_.push_back({insn.address, target, deep_xref_kind::BRANCH});
            queue_path({target, claim, tail_});
        }
    }
    for (int32_t a = behind; a <= last; ++a) {
        if (w_.claimed(a) || pending_code(a)) return behind + length;  // read already: leave it
    }
    bool text = use.rule != inline_rule::COUNT;
    deep_claim data;
    data.kind = text ? deep_kind::TEXT : deep_kind::BYTES;
    data.evidence = deep_evidence::INLINE_DATA;
    data.evidence_at = insn.address;
    data.confidence = w_.claims[static_cast<size_t>(claim)].confidence * INLINE_DATA_FACTOR;
    data_.push_back({behind, last, w_.add_claim(data)});
    for (int32_t a = behind; a <= last; ++a) w_.pending_data[w_.index(a)] = stamp_;
    return behind + length;
}

// Behind a call of a routine that never returns there (a threaded-code
// interpreter's entry), the words that point at plausible code are its
// list; they are tried as code later, by trial.
void tracer::take_thread(int32_t list, int32_t call_at) {
    int32_t a = list;
    int32_t end = list;  // behind the last word that pointed at code
    int literals = 0;    // words in a row that did not
    while (w_.contains(a + 1) && !w_.claimed(a) && !w_.claimed(a + 1) && !pending_code(a) && !pending_data(a) &&
           (a == list || !w_.referenced[w_.index(a)])) {
        int32_t target = w_.word_at(a);
        if (!w_.contains(target) || !plausible_code_start(w_, target)) {
            // A word of a list may be a number (the argument of a literal);
            // two in a row end the list.
            if (++literals > THREAD_LITERALS_MAX || a == list) break;
            a += 2;
            continue;
        }
        literals = 0;
        xrefs_.push_back({a, target, deep_xref_kind::TABLE});
        later_pending_.push_back({target, deep_evidence::INLINE_DATA, a, THREAD_LIST_CONFIDENCE});
        a += 2;
        end = a;
    }
    if (end == list) return;
    deep_claim words;
    words.kind = deep_kind::POINTERS;
    words.evidence = deep_evidence::INLINE_DATA;
    words.evidence_at = call_at;
    words.confidence = THREAD_LIST_CONFIDENCE;
    data_.push_back({list, end - 1, w_.add_claim(words)});
    for (int32_t b = list; b < end; ++b) w_.pending_data[w_.index(b)] = stamp_;
}

void tracer::take_stored_address(int32_t claim) {
    int32_t stored = stored_constant(block_);
    if (stored < 0 || !w_.contains(stored)) return;
    trace_seed candidate{stored, deep_evidence::TRACE, block_.back().address,
                         w_.claims[static_cast<size_t>(claim)].confidence * STORED_ADDRESS_FACTOR};
    candidate.scored = true;
    candidate.cell = block_.back().word;
    if (stores_jump_in_front(block_, candidate.cell)) cells_.push_back(candidate.cell);
    later_pending_.push_back(candidate);
}

void tracer::take_interrupt_table(const decoded_insn& insn) {
    if (insn.length != 2 || w_.at(insn.address) != 0xED || w_.at(insn.address + 1) != 0x47) return;  // LD I,A
    int32_t page = interrupt_page(block_);
    if (page < 0 || !w_.contains(page << 8)) return;
    w_.open_tables.push_back({page << 8, insn.address, deep_evidence::VECTOR});
}

void tracer::take_copied_bytes(const decoded_insn& insn) {
    bool ldir = insn.length == 2 && w_.at(insn.address) == 0xED && w_.at(insn.address + 1) == 0xB0;
    bool lddr = insn.length == 2 && w_.at(insn.address) == 0xED && w_.at(insn.address + 1) == 0xB8;
    int32_t source = 0, length = 0;
    if ((!ldir && !lddr) || !block_copy_source(block_, source, length)) return;
    int32_t first = ldir ? source : source - length + 1;
    for (int32_t a = first; a < first + length; ++a) {
        if (w_.contains(a)) w_.copied[w_.index(a)] = 1;
    }
}

void tracer::take_called_dispatch(const decoded_insn& call, int32_t claim) {
    decoded_insn jump;
    if (!w_.contains(call.target) || !w_.decode(call.target, jump) || jump.flow != insn_flow::JUMP_INDIRECT) return;
    take_dispatch(jump, claim);
}

void tracer::take_dispatch(const decoded_insn& insn, int32_t claim) {
    dispatch_guess guess = track_dispatch(block_, insn);
    double confidence = w_.claims[static_cast<size_t>(claim)].confidence;
    switch (guess.kind) {
    case dispatch_guess::shape::CONSTANT:
        if (w_.contains(guess.base)) {
            xrefs_.push_back({insn.address, guess.base, deep_xref_kind::JUMP});
            queue_path({guess.base, claim, tail_});
        }
        return;
    case dispatch_guess::shape::WORD_TABLE:
    case dispatch_guess::shape::INSN_TABLE: {
        // LD HL,(nn) / JP (HL): the cell at nn holds a code address.
        bool vector = guess.kind == dispatch_guess::shape::WORD_TABLE && guess.count == 1;
        if (vector) cells_.push_back(guess.base);
        if (!w_.contains(guess.base)) return;
        if (tentative_) {
            // A trial's tables are ended by trials of their own once the
            // trial is kept.
            if (guess.kind == dispatch_guess::shape::WORD_TABLE) tables_.push_back({guess.base, insn.address});
            return;
        }
        std::vector<trace_seed> targets;
        int step = guess.kind == dispatch_guess::shape::WORD_TABLE ? 2 : 3;
        take_dispatch_table(w_, guess.base, step, guess.count, insn.address, targets);
        for (const trace_seed& t : targets) {
            queue_path({t.address, new_claim(t.evidence, t.evidence_at, confidence * t.confidence), tail_});
        }
        return;
    }
    case dispatch_guess::shape::NONE:
        return;
    }
}

// The instruction at a, within the trials' budget, on bytes free for it:
// false where the path ends.
bool tracer::decode_on_path(int32_t a, int32_t claim, decoded_insn& insn) {
    if (tentative_ && w_.trial_budget <= 0) {
        failed_ = true;  // out of budget: nothing learnt, nothing refuted
        return false;
    }
    if (tentative_) --w_.trial_budget;
    if (!w_.decode(a, insn) || undocumented_against(insn)) {
        against(a, a, claim);
        return false;
    }
    return bytes_are_free(insn, claim);
}

// Takes an instruction into the path: its bytes pending as code, its score
// in a trial, the references it makes, the block of the last ones.
void tracer::take_on_path(const decoded_insn& insn, int32_t claim) {
    int32_t a = insn.address;
    insns_.push_back(insn);
    insn_claims_.push_back(claim);
    insn_from_.push_back(tail_);
    tail_ = static_cast<int32_t>(insns_.size() - 1);
    w_.pending_start[w_.index(a)] = stamp_;
    for (int32_t b = a; b < a + insn.length && w_.contains(b); ++b) w_.pending_code[w_.index(b)] = stamp_;
    if (tentative_) {
        score_ += insn_score(w_, insn) + stack_score(insn, stack_);
        if (is_anchor(w_, insn)) ++anchors_;
    }
    note_references(insn);
    // Only the last BLOCK_KEEP count; they are dropped in halves.
    if (block_.size() == 2 * BLOCK_KEEP) block_.erase(block_.begin(), block_.begin() + BLOCK_KEEP);
    block_.push_back(insn);
    if (insn.kind == OPK_ADDR) take_stored_address(claim);
    if (!tentative_) take_interrupt_table(insn);
    if (!tentative_) take_copied_bytes(insn);
}

// Where the path goes on behind an instruction, its targets queued: the
// next address, or -1 where the path ends.
int32_t tracer::flow_after(const decoded_insn& insn, int32_t claim) {
    int32_t next = insn.address + insn.length;
    switch (insn.flow) {
    case insn_flow::NEXT:
    case insn_flow::HALT:
    case insn_flow::RETURN_IF:
        return next;
    case insn_flow::JUMP_IF:
        queue_target(insn, claim);
        return next;
    case insn_flow::CALL:
    case insn_flow::CALL_IF:
    case insn_flow::RESTART:
        queue_target(insn, claim);
        take_called_dispatch(insn, claim);
        return after_call(insn, claim);
    case insn_flow::JUMP:
    case insn_flow::RETURN:
    case insn_flow::JUMP_INDIRECT:
        break;
    }
    if (insn.flow == insn_flow::JUMP) queue_target(insn, claim);
    int32_t pushed = pushed_return_address(block_);
    if (pushed >= 0 && w_.contains(pushed)) {
        xrefs_.push_back({insn.address, pushed, deep_xref_kind::JUMP});
        later_pending_.push_back(
            {pushed, deep_evidence::TRACE, insn.address, w_.claims[static_cast<size_t>(claim)].confidence * PUSHED_RETURN_FACTOR});
    }
    if (insn.flow == insn_flow::JUMP_INDIRECT) take_dispatch(insn, claim);
    return -1;
}

void tracer::follow_path(path_start start) {
    int32_t a = start.address;
    int32_t claim = start.claim;
    tail_ = start.from;
    stack_ = path_stack{};
    index_set_ = start.index_set;
    block_.assign(buffers_.snapshots.begin() + start.snapshot,
                  buffers_.snapshots.begin() + start.snapshot + start.snapshot_length);
    while (!failed_ && may_start_at(a, claim)) {
        decoded_insn insn;
        if (!decode_on_path(a, claim, insn)) return;
        take_on_path(insn, claim);
        a = flow_after(insn, claim);
        if (a < 0) return;
    }
}

void tracer::keep() {
    size_t first_insn = w_.insns.size();
    for (size_t i = 0; i < insns_.size(); ++i) {
        const decoded_insn& insn = insns_[i];
        int32_t claim = insn_claims_[i];
        if (w_.starts_insn(insn.address)) continue;
        w_.insns.push_back(insn);
        w_.insn_removed.push_back(0);
        w_.insn_start[w_.index(insn.address)] = 1;
        if (insn.undocumented) w_.claims[static_cast<size_t>(claim)].undocumented = true;
        int32_t last = insn.address + insn.length - 1;
        if (last > w_.last) last = w_.last;
        w_.claim_bytes(insn.address, last, claim);
    }
    for (const pending_claim& d : data_) w_.claim_bytes(d.start, d.last, d.claim);
    for (const deep_xref& x : xrefs_) w_.add_xref(x.from, x.to, x.kind);
    w_.open_tables.insert(w_.open_tables.end(), tables_.begin(), tables_.end());
    tables_.clear();
    for (int32_t cell : cells_) add_code_cell(w_, cell);
    cells_.clear();
    if (tentative_ && gap_seed_) record_gap_trial(first_insn);
    later_.insert(later_.end(), later_pending_.begin(), later_pending_.end());
    insns_.clear();
    insn_claims_.clear();
    insn_from_.clear();
    data_.clear();
    xrefs_.clear();
    later_pending_.clear();
}

void tracer::record_gap_trial(size_t first_insn) {
    gap_trial g;
    g.first_claim = first_claim_;
    g.end_claim = static_cast<int32_t>(w_.claims.size());
    for (size_t i = first_insn; i < w_.insns.size(); ++i) g.insns.push_back(i);
    for (const pending_claim& d : data_) g.data.push_back({d.start, d.last});
    g.seed = seed_;
    int32_t id = static_cast<int32_t>(w_.gap_trials.size());
    for (int32_t c = g.first_claim; c < g.end_claim; ++c) w_.claims[static_cast<size_t>(c)].trial = id;
    w_.gap_trials.push_back(std::move(g));
}

void tracer::fail() {
    failed_ = true;
    for (int32_t i = tail_; i >= 0; i = insn_from_[static_cast<size_t>(i)]) {
        uint8_t& mark = w_.refuted[w_.index(insns_[static_cast<size_t>(i)].address)];
        if (mark != 0) break;  // what leads here is marked already
        mark = 1;
    }
}

trace_result tracer::run(const std::vector<trace_seed>& seeds, trial_bar bar) {
    gap_seed_ = seeds.size() == 1 && seeds[0].evidence == deep_evidence::GAP;
    if (!seeds.empty()) seed_ = seeds[0];
    for (const trace_seed& s : seeds) {
        queue_.push_back({s.address, new_claim(s.evidence, s.evidence_at, s.confidence), -1});
    }
    while (!queue_.empty() && !failed_) {
        path_start next = queue_.back();
        queue_.pop_back();
        follow_path(next);
        // A firm trace keeps each path as it goes, so that the tables and
        // inline data of later paths see it.
        if (!tentative_) keep();
    }
    trace_result result;
    result.insns = static_cast<int>(insns_.size());
    result.score = score_;
    if (!tentative_) {
        result.accepted = true;
        return result;
    }
    result.anchors = anchors_;
    bool scores = score_ >= bar.min_score &&
                  (bar.min_share <= 0 || score_ >= bar.min_share * static_cast<double>(insns_.size())) &&
                  (anchors_ > 0 || score_ >= bar.unanchored_min_score);
    result.accepted = !failed_ && !insns_.empty() && scores;
    if (result.accepted) keep();
    return result;
}

// Takes back the guessed text `text` (a claim) and makes the trial again;
// gives the text its bytes back when the trial still fails. A code reading
// with evidence of its own (a word list's entry, a table's) outweighs text
// taken on its look alone: the code of a primitive often reads as
// printable bytes with a last one above 7FH.
trace_result retry_without_text(deep_work& work, const std::vector<trace_seed>& seeds, std::vector<trace_seed>& later,
                                trial_bar bar, int32_t text) {
    const deep_claim& c = work.claims[static_cast<size_t>(text)];
    std::vector<int32_t> bytes;
    for (int32_t a = c.evidence_at; work.contains(a) && work.claim_index(a) == text; ++a) {
        bytes.push_back(a);
        work.claim_of[work.index(a)] = -1;
    }
    tracer retry(work, true, later);
    trace_result result = retry.run(seeds, bar);
    if (result.accepted) return result;
    for (int32_t a : bytes) {
        if (!work.claimed(a)) work.claim_of[work.index(a)] = text;
    }
    return result;
}

}  // namespace

trace_result trace_code(deep_work& work, const std::vector<trace_seed>& seeds, bool tentative,
                        std::vector<trace_seed>& later, trial_bar bar) {
    tracer t(work, tentative, later);
    trace_result result = t.run(seeds, bar);
    if (!result.accepted && t.contested_text() >= 0) return retry_without_text(work, seeds, later, bar, t.contested_text());
    if (result.accepted || t.contested() < 0) return result;
    gap_trial& taken_back = work.gap_trials[static_cast<size_t>(t.contested())];
    taken_back.settled = true;
    trace_seed again = taken_back.seed;
    retract_gap_trial(work, t.contested());
    tracer retry(work, tentative, later);
    result = retry.run(seeds, bar);
    // Its bytes that the new reading left are decoded again in the next
    // round of gap decoding.
    if (result.accepted) return result;
    std::vector<trace_seed> restored_later;
    tracer restore(work, true, restored_later);
    restore.run({again}, {});
    if (!work.gap_trials.empty()) work.gap_trials.back().settled = true;
    return result;
}

void retract_gap_trial(deep_work& work, int32_t trial) {
    gap_trial& g = work.gap_trials[static_cast<size_t>(trial)];
    for (size_t i : g.insns) {
        const decoded_insn& insn = work.insns[i];
        work.insn_removed[i] = 1;
        work.insn_start[work.index(insn.address)] = 0;
        for (int32_t a = insn.address; a < insn.address + insn.length && a <= work.last; ++a) {
            int32_t c = work.claim_index(a);
            if (c >= g.first_claim && c < g.end_claim) work.claim_of[work.index(a)] = -1;
        }
    }
    for (const std::pair<int32_t, int32_t>& d : g.data) {
        for (int32_t a = d.first; a <= d.second; ++a) {
            int32_t c = work.claim_index(a);
            if (c >= g.first_claim && c < g.end_claim) work.claim_of[work.index(a)] = -1;
        }
    }
    g.insns.clear();
    g.data.clear();
}
