// Gap decoding: code that nothing found leads to is taken from a gap only
// when a trial trace from there meets no evidence against it (flow
// leaving the image, undecodable bytes, flow into data or into the middle
// of an instruction already read) and scores as code.
//
// The score of a trial is the sum of its instructions' scores:
// - +1 for an ordinary documented instruction;
// - +3 for a jump, branch or call onto the start of an instruction that is
//   already code (the trial fits the program around it), and GAP_SCORE_MIN
//   for a call of a routine known to take data behind its calls (CALL
//   docolon in front of a word list, CALL print in front of a string):
//   that shape alone is code;
// - -1 for NOP (a gap of zeros decodes as a run of them);
// - -3 for HALT, RST 38H (erased memory, FF) and loads of a register into
//   itself (LD B,B ...), which compiled or written code hardly ever holds;
// - -4 for an undocumented instruction that no program is written with (a
//   duplicate encoding of a documented one, a prefix that changes
//   nothing): a run of them is a sign of data when nothing else leads
//   there; -1 for one that programs use (LD A,IXH, SLL, OUT (C),0);
// - -3 for an instruction whose bytes, with the TEXT_WINDOW bytes in front
//   of it, are all letters, digits, spaces or punctuation: text decodes as
//   runs of LD r,r' that code hardly ever has.
// - along each path of the trial, -4 for every POP after the first that
//   finds nothing pushed on that path (one may take a return address;
//   random bytes pop what nobody pushed), and -2 for LD SP,nn, which code
//   does once, at its start.
// No trial starts on a counted string (a count byte, then that many
// characters, mostly letters), and an instruction of a trial that starts
// on one scores -GAP_SCORE_MIN: the names of a dictionary stand between
// code words, and a trial that runs through a name is reading a header.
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
constexpr int TEXT_SCORE = -3;
constexpr int STACK_SCORE = -4;
// A count byte of 3 or more in front of as many characters; shorter ones
// (1 or 2 letters behind a 1 or 2) are common in code.
constexpr int32_t COUNTED_NAME_MIN = 3;
constexpr int SET_STACK_SCORE = -2;
// Four characters in front: "Hello" decodes as five LD r,r'; from its
// fifth character on, the reading scores as text.
constexpr int32_t TEXT_WINDOW = 4;
constexpr int NOP_SCORE = -1;
constexpr int RARE_SCORE = -3;
constexpr int UNDOCUMENTED_SCORE = -4;
constexpr int IN_USE_SCORE = -1;

bool loads_itself(uint8_t opcode) {
    return opcode == 0x40 || opcode == 0x49 || opcode == 0x52 || opcode == 0x5B || opcode == 0x64 ||
           opcode == 0x6D || opcode == 0x7F;
}

bool texty(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == ' ' || b == '.' || b == ','; }

bool reads_as_text(const deep_work& work, const decoded_insn& insn) {
    int32_t first = insn.address - TEXT_WINDOW;
    if (!work.contains(first)) return false;
    for (int32_t a = first; a < insn.address + insn.length; ++a) {
        if (!texty(work.at(a))) return false;
    }
    return true;
}

bool has_target(const decoded_insn& insn) {
    return insn.flow == insn_flow::JUMP || insn.flow == insn_flow::JUMP_IF || insn.flow == insn_flow::CALL ||
           insn.flow == insn_flow::CALL_IF;
}

}  // namespace

int insn_score(const deep_work& work, const decoded_insn& insn) {
    if (insn.undocumented) {
        return undocumented_kind_of(insn.row) == undocumented_kind::IN_USE ? IN_USE_SCORE : UNDOCUMENTED_SCORE;
    }
    if (reads_as_text(work, insn)) return TEXT_SCORE;
    if (counted_text_length(work, insn.address) > COUNTED_NAME_MIN) return -GAP_SCORE_MIN;
    uint8_t opcode = work.at(insn.address);
    if (insn.length == 1 && opcode == 0x00) return NOP_SCORE;
    if (insn.flow == insn_flow::HALT || (insn.length == 1 && (loads_itself(opcode) || opcode == 0xFF))) {
        return RARE_SCORE;
    }
    bool call = insn.flow == insn_flow::CALL || insn.flow == insn_flow::CALL_IF || insn.flow == insn_flow::RESTART;
    if (call && work.contains(insn.target) && work.starts_insn(insn.target)) {
        auto known = work.routines.find(insn.target);
        if (known != work.routines.end() && known->second.consumes) return GAP_SCORE_MIN;
    }
    if (has_target(insn) && work.contains(insn.target) && work.starts_insn(insn.target)) return ANCHOR_SCORE;
    return 1;
}

int stack_score(const decoded_insn& insn, path_stack& stack) {
    const char* pattern = decoded_row(insn.row).pattern;
    if (pattern[0] == 'P' && pattern[1] == 'U') {  // PUSH
        ++stack.depth;
    } else if (pattern[0] == 'P' && pattern[1] == 'O') {  // POP
        if (stack.depth > 0) --stack.depth;
        else if (++stack.unbalanced >= 2) return STACK_SCORE;
    } else if (insn.kind == OPK_WORD && pattern[3] == ' ' && pattern[5] == 'S' && pattern[6] == 'P') {
        return SET_STACK_SCORE;  // LD SP,nn
    }
    return 0;
}

int decode_gaps(deep_work& work, std::vector<trace_seed>& later) {
    int kept = 0;
    for (int32_t p = work.offset; p <= work.last; ++p) {
        if (work.claimed(p) || work.refuted[work.index(p)]) continue;
        // A trial that starts on a counted string (a dictionary's name in
        // front of its code) reads the name as code: start behind it.
        int32_t counted = counted_text_length(work, p);
        if (counted > 0) {
            p += counted - 1;
            continue;
        }
        trace_result r =
            trace_code(work, {{p, deep_evidence::GAP, p, 0.6}}, true, later, {GAP_SCORE_MIN, GAP_SCORE_SHARE});
        if (r.accepted) ++kept;
    }
    return kept;
}
