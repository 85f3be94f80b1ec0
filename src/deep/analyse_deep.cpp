// The deep analysis as a pipeline of named steps over one working model
// (deep_work.h). The order is the order of the strength of the evidence:
// what a later step finds never overrides what an earlier one claimed, and
// a step that guesses (tables in data, text, gap decoding) only ever looks
// at bytes that nothing claimed before it.
//
// (1) the control file's regions and inline rules: the user's word first;
// (2) the entries: the start, --entry, the platform's header; firm traces;
// (3) the restart and NMI vectors, each a trial;
// (4) runs of JP nn at a regular step (entry tables): firm traces;
// (5) the candidates that tracing put aside (addresses pushed as return
//     addresses, the word lists of threaded code; addresses stored in
//     memory, which must score as gap code does): trials; then the
//     dispatch tables without an index check, each ended at the first
//     entry whose target does not trace as code;
// (6) rounds of the guessing steps, until one finds nothing: fill, pointer
//     tables into the code found, named text, gap decoding (whose
//     score counts text against code), text in what is left, and the
//     candidates these put aside;
// (7) the map: regions, cross-references, labels.

#include <algorithm>

#include "confidence.h"
#include "deep_work.h"

namespace {

// Each round of (6) can only claim bytes that the one before left; rounds
// after the third found nothing new on any test program. The bound rests
// on those programs. What it stands for in the code: a round finds only
// what the readings of the round before lead to (a pointer table into
// code that a gap trial found, text that the new code names), so a round
// is one more guess resting on guesses, and four is where such a chain
// stops being evidence. It is also a bound on the work: each round scans
// the image once more. It cannot be defended as a measured limit: a
// program with a longer chain of such readings would keep bytes unread.
constexpr int GUESS_ROUNDS_MAX = 4;

void apply_user_regions(deep_work& work, const deep_controls& controls, std::vector<trace_seed>& seeds) {
    for (const user_region& u : controls.regions) {
        int32_t start = std::max(u.start, work.offset);
        int32_t last = std::min(u.last, work.last);
        if (start > last) continue;
        if (u.kind == deep_kind::CODE) {
            seeds.push_back({start, deep_evidence::USER, start, GIVEN_CONFIDENCE});
            continue;
        }
        deep_claim c;
        c.kind = u.kind;
        c.evidence = deep_evidence::USER;
        c.evidence_at = start;
        c.confidence = GIVEN_CONFIDENCE;
        c.user_line = u.line;
        work.claim_bytes(start, last, work.add_claim(c));
    }
    for (const user_inline& u : controls.inlines) {
        inline_use use;
        use.consumes = true;
        use.rule = u.rule;
        use.count = u.count;
        use.threaded = u.rule == inline_rule::NO_RETURN;
        work.routines[u.routine] = use;
    }
}

// Trials, one seed at a time; the new candidates that they put aside are
// tried in turn. Returns how many were kept.
int try_candidates(deep_work& work, std::vector<trace_seed> candidates) {
    int kept = 0;
    while (!candidates.empty()) {
        std::vector<trace_seed> later;
        for (const trace_seed& seed : candidates) {
            if (!work.contains(seed.address) || work.starts_insn(seed.address)) continue;
            bool taken = seed.scored ? try_stored_address(work, seed, later)
                                     : trace_code(work, {seed}, true, later, trial_bar{}).accepted;
            if (taken) ++kept;
        }
        candidates.swap(later);
    }
    return kept;
}

// Ends the open dispatch tables and tries what their targets put aside.
int close_tables(deep_work& work) {
    int found = close_open_tables(work);
    std::vector<trace_seed> later;
    later.swap(work.later);
    return found + try_candidates(work, later);
}

int guess_round(deep_work& work) {
    std::vector<trace_seed> later;
    int found = retry_stored_addresses(work);
    found += close_tables(work);
    // Fill first: a run of zeros is a table of 0000H otherwise.
    found += find_fill(work);
    std::vector<trace_seed> table_targets;
    found += find_pointer_tables(work, table_targets);
    found += find_named_text(work);
    found += decode_gaps(work, later);
    found += find_text(work);
    found += try_candidates(work, later);
    return found;
}

// Where the analysis went against the control file: a firm reading ran
// into a region that the user said is data.
void report_disagreements(const deep_work& work, std::vector<deep_disagreement>& disagreements) {
    for (const deep_conflict& c : work.conflicts) {
        const deep_claim* held = work.claim_at(c.start);
        if (held == nullptr || held->user_line == 0) continue;
        deep_disagreement d;
        d.line = held->user_line;
        char text[96];
        std::snprintf(text, sizeof text, "code traced from %X runs into this region at %X",
                      static_cast<unsigned>(c.evidence_at), static_cast<unsigned>(c.start));
        d.text = text;
        disagreements.push_back(d);
    }
}

}  // namespace

deep_map analyse_deep(const std::vector<uint8_t>& image, const deep_request& request,
                      std::vector<deep_disagreement>& disagreements) {
    deep_map map;
    map.offset = request.offset;
    map.start = request.start;
    map.image = image;
    map.end = request.offset + static_cast<int32_t>(image.size()) - 1;
    if (image.empty()) return map;
    deep_work work(map.image, request.offset);
    work.undocumented_rows = request.undocumented_rows;

    std::vector<trace_seed> firm;
    apply_user_regions(work, request.controls, firm);                         // (1)
    deep_platform platform = guess_platform(work, request.platform);
    map.platform = platform_name(platform);
    work.read_only = platform == deep_platform::ROM || platform == deep_platform::MSX;
    std::vector<trace_seed> entries = find_entries(work, request, platform);  // (2)
    firm.insert(firm.end(), entries.begin(), entries.end());
    std::vector<trace_seed> later;
    trace_code(work, firm, false, later);
    for (const trace_seed& v : find_vectors(work, platform)) {                // (3)
        if (!work.starts_insn(v.address) && trace_code(work, {v}, true, later).accepted) {
            work.entries.push_back(v.address);
        }
    }
    std::vector<trace_seed> runs;                                             // (4)
    find_jump_runs(work, runs);
    trace_code(work, runs, false, later);
    try_candidates(work, later);                                              // (5)
    close_tables(work);
    for (int round = 0; round < GUESS_ROUNDS_MAX && guess_round(work) > 0; ++round) {  // (6)
    }

    resolve_regions(work, map);                                               // (7)
    sort_cross_references(work, map);
    make_labels(work, request.controls, map);
    map.comments = request.controls.comments;
    std::stable_sort(map.comments.begin(), map.comments.end(),
                     [](const deep_comment& x, const deep_comment& y) { return x.address < y.address; });
    map.decodes = work.decodes;
    report_disagreements(work, disagreements);
    return map;
}
