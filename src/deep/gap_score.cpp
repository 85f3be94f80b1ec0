// Gap decoding: code that nothing found leads to is taken from a gap only
// when a trial trace from there meets no evidence against it (flow
// leaving the image, undecodable bytes, flow into data or into the middle
// of an instruction already read) and scores as code.
//
// The score of a trial is the sum of its instructions' scores:
// - +1 for an ordinary documented instruction;
// - +3 for a jump, branch or call onto the start of an instruction that is
//   already code (the trial fits the program around it);
// - -1 for NOP (a gap of zeros decodes as a run of them);
// - -3 for HALT, RST 38H (erased memory, FF) and loads of a register into
//   itself (LD B,B ...), which compiled or written code hardly ever holds;
// - -4 for an undocumented instruction: a run of them, or of prefixes that
//   change nothing, is a sign of data when nothing else leads there.
// A trial is kept when its score reaches GAP_SCORE_MIN and at least
// GAP_SCORE_SHARE of its instruction count.

#include "deep_work.h"

namespace {

// Measured on the random 64 KiB image of the benchmark and on the code of
// the test programs' gaps: with a minimum of 8 and a share of one half, no
// trial on random bytes was kept (they leave the image or fall into the
// middle of instructions within a few branches), while routines of four
// or more instructions that end in RET were.
constexpr int GAP_SCORE_MIN = 8;
constexpr double GAP_SCORE_SHARE = 0.5;

constexpr int ANCHOR_SCORE = 3;
constexpr int NOP_SCORE = -1;
constexpr int RARE_SCORE = -3;
constexpr int UNDOCUMENTED_SCORE = -4;

bool loads_itself(uint8_t opcode) {
    return opcode == 0x40 || opcode == 0x49 || opcode == 0x52 || opcode == 0x5B || opcode == 0x64 ||
           opcode == 0x6D || opcode == 0x7F;
}

bool has_target(const decoded_insn& insn) {
    return insn.flow == insn_flow::JUMP || insn.flow == insn_flow::JUMP_IF || insn.flow == insn_flow::CALL ||
           insn.flow == insn_flow::CALL_IF;
}

}  // namespace

int insn_score(const deep_work& work, const decoded_insn& insn) {
    if (insn.undocumented) return UNDOCUMENTED_SCORE;
    uint8_t opcode = work.at(insn.address);
    if (insn.length == 1 && opcode == 0x00) return NOP_SCORE;
    if (insn.flow == insn_flow::HALT || (insn.length == 1 && (loads_itself(opcode) || opcode == 0xFF))) {
        return RARE_SCORE;
    }
    if (has_target(insn) && work.contains(insn.target) && work.starts_insn(insn.target)) return ANCHOR_SCORE;
    return 1;
}

int decode_gaps(deep_work& work, std::vector<trace_seed>& later) {
    int kept = 0;
    for (int32_t p = work.offset; p <= work.last; ++p) {
        if (work.claimed(p) || work.refuted[work.index(p)]) continue;
        trace_result r =
            trace_code(work, {{p, deep_evidence::GAP, p, 0.6}}, true, later, {GAP_SCORE_MIN, GAP_SCORE_SHARE});
        if (r.accepted) ++kept;
    }
    return kept;
}
