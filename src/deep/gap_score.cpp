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
// - 0 for a jump, call or restart out of the image (a call of the system
//   at best), -2 for a conditional jump out of it;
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
// - -3 for a load into a register that a load before it on the path wrote
//   and nothing read since (LD L,(HL) / LD L,C): code does not throw away
//   what it has just loaded; random bytes do.
// A trial is kept when its score reaches GAP_SCORE_MIN and at least
// GAP_SCORE_SHARE of its instruction count, and GAP_UNANCHORED_SCORE_MIN
// when it jumps or calls onto no code found before it.

#include <cstring>

#include "confidence.h"
#include "deep_work.h"

namespace {

// Measured on the benchmark's programs (bench/accuracy): a minimum of 8
// and a share of 0.6 gave the best recall at a precision of at least 98 %
// over all of them (a share of 0.5: 97.3 % / 93.8 %; 0.6: 98.3 / 97.2;
// 0.7: 98.6 / 95.8; 0.8: 99.1 / 94.0; a minimum of 10 or 12 at 0.6 cost
// 1.3 and 6.1 points of recall).
constexpr int GAP_SCORE_MIN = 8;
constexpr double GAP_SCORE_SHARE = 0.6;
// A trial that jumps or calls onto no code found before needs this score.
// Measured on a kilobyte of random bytes between two routines and on the
// benchmark's programs (bench/accuracy): with 8 (no difference), 14.1 % of
// the random bytes became code and the benchmark's recall was 97.2 %; with
// 12, 11.2 % and 96.7 %; with 16, 5.5 % and 93.2 %.
constexpr int GAP_UNANCHORED_SCORE_MIN = 12;
// A trial 32 or more bytes into a gap whose earlier seeds all failed needs
// a share of 0.8 and twice the unanchored score. Measured on the benchmark
// and the kilobyte of random bytes: without it 98.6 % / 99.3 % and 11.2 %
// of the random bytes taken; at a depth of 32, 98.9 / 99.2 and 6.6 %; at 16,
// 98.9 / 98.4; at 8, 99.1 / 98.2 and 3.4 %, but the threaded program's
// recall fell from 93 % to 66 % (its words stand between long lists).
// The same bar inside a gap that begins at a named data address (text
// guessed inside it does not end it: guessed_text) took the
// benchmark to 99.2 / 99.4 (the compiled program with a CRC table, indexed
// from its named start: 92.3 % precision to 96.7 %). So does a reading
// that starts in the source of a block copy (tracer::take_copied_bytes:
// the initial values of a compiled program's variables), which took the
// data logger from 97.3 % precision to 100 %. The share was then raised
// from 0.8 to 0.9, measured with the stores into a ROM counted (below):
// the compiled program with a CRC table went from 97.7 % precision to
// 98.1 (0.85: 98.1), the cartridge from 98.9 to 99.2 (0.85: 98.9), no
// figure fell, and the random images of DeepRandom gave 14531 code bytes
// instead of 15180.
constexpr int32_t ISLAND_DEPTH = 32;
constexpr double ISLAND_SCORE_SHARE = 0.9;

// The weights of the score, in units of one ordinary instruction (+1).
// They were set by what each sign says about bytes, not measured one by
// one: what the benchmark measured (above) is the bar that they are summed
// against, with these weights in place. Their sizes are an ordering: a sign
// that random bytes and data make often and code almost never (an
// undocumented duplicate, a pop of nothing, a run of characters) cancels
// three or four ordinary instructions, so that one of them in a short
// trial keeps it under GAP_SCORE_MIN; a sign that code makes now and then
// (NOP, an undocumented instruction that programs use, LD SP,nn) cancels
// one or two.
//
// A transfer onto an instruction already read as code: random bytes land
// on an instruction start by chance only, so a fit with the program around
// the trial counts as three instructions of its own.
constexpr int ANCHOR_SCORE = 3;
// An instruction that reads as characters (TEXT_WINDOW, reads_as_text):
// text decodes as LD r,r' that is otherwise ordinary, so only this weight
// tells a string from code; it cancels the instruction and two more.
constexpr int TEXT_SCORE = -3;
// A POP after the first on a path that finds nothing pushed: code keeps
// its stack balanced except for the one return address a routine may take
// off; a second unbalanced pop is as strong a sign as an undocumented
// duplicate (UNDOCUMENTED_SCORE).
constexpr int STACK_SCORE = -4;
// A count byte of 3 or more in front of as many characters; shorter ones
// (1 or 2 letters behind a 1 or 2) are common in code.
constexpr int32_t COUNTED_NAME_MIN = 3;
// LD SP,nn: a program sets its stack once, at its start, so one inside a
// gap is unusual but not impossible (a routine that switches stacks).
constexpr int SET_STACK_SCORE = -2;
// A load into a register that an earlier load wrote with nothing read in
// between: code does not throw away what it has just loaded, random bytes
// do; as strong as a sign of text.
constexpr int DEAD_LOAD_SCORE = -3;
// Four characters in front: "Hello" decodes as five LD r,r'; from its
// fifth character on, the reading scores as text.
constexpr int32_t TEXT_WINDOW = 4;
// NOP: code holds a few (padding, delays), a gap of zeros holds nothing
// else; one NOP cancels an ordinary instruction, a run of them sinks the
// trial.
constexpr int NOP_SCORE = -1;
// HALT, RST 38H (an erased FF byte) and LD r,r of a register into itself:
// compiled and written code hardly ever holds them.
constexpr int RARE_SCORE = -3;
// An undocumented instruction that no program is written with (a
// duplicate encoding, a prefix that changes nothing): the strongest sign
// of a single instruction, since 2 bytes in 256 are DD or FD.
constexpr int UNDOCUMENTED_SCORE = -4;
// An undocumented instruction that programs do use (LD A,IXH, SLL,
// OUT (C),0): it counts against the trial like a NOP, not like a
// duplicate.
constexpr int IN_USE_SCORE = -1;
// A conditional jump out of the image: code may call the system (scored
// 0), but a branch to outside the program's own bytes is rare.
constexpr int OUTSIDE_BRANCH_SCORE = -2;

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

// LD (nn),A / LD (nn),HL... with nn in a ROM's own bytes: a program
// writes to its RAM, and a store into the ROM does nothing. A reading
// that makes one is reading data (a table of random-looking words, a CRC
// table, holds LD (nn),A and LD (nn),HL as often as any opcode). Measured
// on the benchmark (bench/accuracy): the compiled program with a CRC
// table went from 96.7 % precision to 97.7 (at an island share of 0.8),
// no other figure changed. It applies to ROMs only (platform rom or msx):
// a program that runs in RAM writes to its own bytes.
bool stores_into_rom(const deep_work& work, const decoded_insn& insn) {
    if (!work.read_only || insn.kind != OPK_ADDR) return false;
    bool write = decoded_row(insn.row).pattern[5] == '(';
    return write && work.contains(insn.word);
}

// Whether a counted name of COUNTED_NAME_MIN characters or more starts
// one or two bytes behind address (a trial from there reads the count byte
// as an operand). Measured on the benchmark (bench/accuracy): the
// threaded interpreter's precision went from 95.3 % to 97.4, no other
// figure changed.
bool links_to_name(const deep_work& work, int32_t address) {
    for (int32_t behind = 1; behind <= 2; ++behind) {
        if (work.contains(address + behind) && counted_text_length(work, address + behind) > COUNTED_NAME_MIN) {
            return true;
        }
    }
    return false;
}

// A routine that an earlier trial analysed as a threaded-code entry (it
// takes its return address as a list of code addresses and never returns
// there), though the trial that found it was not kept or was taken back:
// a call of it is still the shape of a colon word. Measured on the
// benchmark (bench/accuracy): the threaded interpreter went from 97.4 % /
// 96.1 % to 98.8 / 96.3 (a word whose CALL docolon lost to a reading from
// its operand byte), no other figure changed; DeepRandom's images gained
// 16 code bytes each way (14547 and 14222).
bool known_threaded(const deep_work& work, int32_t routine) {
    auto known = work.routines.find(routine);
    return known != work.routines.end() && known->second.consumes && known->second.threaded;
}

bool has_target(const decoded_insn& insn) {
    return insn.flow == insn_flow::JUMP || insn.flow == insn_flow::JUMP_IF || insn.flow == insn_flow::CALL ||
           insn.flow == insn_flow::CALL_IF;
}


}  // namespace

// Text that find_text took from a gap on its look alone: a table's bytes
// hold printable runs by chance, and such a run does not end the table
// that code indexes from its start (named text starts at an address that
// an instruction names). Measured on the benchmark (bench/accuracy): the
// cartridge's table of CALL names and routines went from 98.3 % precision
// to 98.9 %, no other program changed.
bool guessed_text(const deep_work& work, const deep_claim& c) {
    return c.kind == deep_kind::TEXT && c.evidence == deep_evidence::TEXT && c.user_line == 0 &&
           work.contains(c.evidence_at) && !work.named_data[work.index(c.evidence_at)];
}

// A restart is one byte, and one byte in 32 of random data is one: it is
// no anchor.
bool is_anchor(const deep_work& work, const decoded_insn& insn) {
    return has_target(insn) && work.contains(insn.target) && work.starts_insn(insn.target);
}

namespace {

// HALT, and the one-byte instructions that programs hardly run: a load of
// a register into itself and RST 38H.
bool is_rare(const decoded_insn& insn, uint8_t opcode) {
    return insn.flow == insn_flow::HALT || (insn.length == 1 && (loads_itself(opcode) || opcode == 0xFF));
}

// The score of an instruction by where it sends control.
// A call of a routine known to take the bytes behind its call (inline
// data, or a threaded-code entry that some trial showed to be one).
bool calls_consuming_routine(const deep_work& work, const decoded_insn& insn) {
    bool call = insn.flow == insn_flow::CALL || insn.flow == insn_flow::CALL_IF || insn.flow == insn_flow::RESTART;
    if (!call || !work.contains(insn.target)) return false;
    if (!work.starts_insn(insn.target) && !known_threaded(work, insn.target)) return false;
    auto known = work.routines.find(insn.target);
    return known != work.routines.end() && known->second.consumes;
}

int flow_score(const deep_work& work, const decoded_insn& insn) {
    if (calls_consuming_routine(work, insn)) return GAP_SCORE_MIN;
    if (has_target(insn) && work.contains(insn.target) && work.starts_insn(insn.target)) return ANCHOR_SCORE;
    // A jump out of the image is a program's call of its system at best;
    // a conditional one is rare, and a restart into nothing is no sign.
    bool outside = (has_target(insn) || insn.flow == insn_flow::RESTART) && !work.contains(insn.target);
    if (outside) return insn.flow == insn_flow::JUMP_IF ? OUTSIDE_BRANCH_SCORE : 0;
    return 1;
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
    if (stores_into_rom(work, insn)) return -GAP_SCORE_MIN;
    if (is_rare(insn, opcode)) return RARE_SCORE;
    return flow_score(work, insn);
}

namespace {

// The 8-bit registers by letter: A B C D E H L; -1 for anything else.
int register_bit(char c) {
    const char* letters = "ABCDEHL";
    for (int i = 0; letters[i] != '\0'; ++i) {
        if (letters[i] == c) return 1 << i;
    }
    return 0;
}

// The registers named in an operand text: "A", "(HL)", "DE", "(IX+*)" (none).
int registers_in(const char* text, size_t length) {
    int mask = 0;
    for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
        char c = text[i];
        bool index_register = (c == 'I' && i + 1 < length && (text[i + 1] == 'X' || text[i + 1] == 'Y'));
        if (index_register) {
            i += 1;
            continue;
        }
        mask |= register_bit(c);
    }
    return mask;
}

constexpr int ALL_REGISTERS = 0x7F;

}  // namespace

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
    return dead_load_score(insn, pattern, stack);
}

namespace {

// Whether control leaves for code whose reads of the registers are not
// known here: a call, a restart, a return or an indirect jump.
bool leaves_for_unknown_reads(const decoded_insn& insn) {
    return insn.flow == insn_flow::CALL || insn.flow == insn_flow::CALL_IF || insn.flow == insn_flow::RESTART ||
           insn.flow == insn_flow::RETURN || insn.flow == insn_flow::RETURN_IF ||
           insn.flow == insn_flow::JUMP_INDIRECT;
}

// The 8-bit registers that an instruction which is no LD r,x reads.
int registers_read_by_other(const decoded_insn& insn, const char* pattern, const char* ops) {
    if (leaves_for_unknown_reads(insn)) return ALL_REGISTERS;  // what the routine or the caller reads is not known
    if (pattern[0] == 'E' && pattern[1] == 'X') return ALL_REGISTERS;  // EX DE,HL, EXX
    // Anything else reads the registers that it names, and A when it names
    // one operand only (AND n, CP B, RLA...).
    return registers_in(ops, PATTERN_WIDTH) | register_bit('A');
}

}  // namespace

int dead_load_score(const decoded_insn& insn, const char* pattern, path_stack& stack) {
    const char* ops = pattern + 5;
    const char* comma = std::strchr(ops, ',');
    bool load = pattern[0] == 'L' && pattern[1] == 'D' && pattern[2] == ' ';
    // An 8-bit load into a register: LD r,x.
    int target = load && comma != nullptr && comma == ops + 1 ? register_bit(ops[0]) : 0;
    int reads = target != 0 ? registers_in(comma + 1, PATTERN_WIDTH) : registers_read_by_other(insn, pattern, ops);
    stack.unread &= ~reads;
    int score = (stack.unread & target) != 0 ? DEAD_LOAD_SCORE : 0;
    if (target != 0) stack.unread |= target;
    else if (!load) stack.unread = 0;  // written some other way, with flags: not counted
    return score;
}

trial_bar gap_bar() { return {GAP_SCORE_MIN, GAP_SCORE_SHARE, GAP_UNANCHORED_SCORE_MIN}; }

// The instruction that stored the address is the candidate's anchor.
trial_bar stored_address_bar() { return {GAP_SCORE_MIN, GAP_SCORE_SHARE}; }

int decode_gaps(deep_work& work, std::vector<trace_seed>& later) {
    int kept = 0;
    int32_t gap_start = work.offset;
    int32_t table_start = work.offset;  // the gap, with the guessed text inside it
    for (int32_t p = work.offset; p <= work.last; ++p) {
        if (work.claimed(p)) {
            gap_start = p + 1;
            if (!guessed_text(work, *work.claim_at(p))) table_start = p + 1;
            continue;
        }
        if (work.refuted[work.index(p)]) continue;
        // An instruction names this address as data, and it reads as text
        // (the instruction was found in this round).
        if (work.named_data[work.index(p)] && take_named_text(work, p)) continue;
        // A trial that starts on a counted string (a dictionary's name in
        // front of its code) reads the name as code: start behind it.
        int32_t counted = counted_text_length(work, p);
        if (counted > 0) {
            p += counted - 1;
            continue;
        }
        // Nor on the link word in front of one (a dictionary header: the
        // address of the header before, then the name): the trial would
        // take the count byte into an operand and run through the name.
        if (links_to_name(work, p)) continue;
        trial_bar code_bar = gap_bar();
        // Deep inside bytes that no trial could read, a reading is an island
        // in data more often than a routine: it needs the higher bar.
        // So is any reading in a gap that begins at an address that an
        // instruction names as data (a table that code indexes).
        bool data_gap = work.contains(table_start) && work.named_data[work.index(table_start)];
        if (p - gap_start >= ISLAND_DEPTH || (data_gap && p > table_start) || work.copied[work.index(p)]) {
            code_bar = {GAP_SCORE_MIN, ISLAND_SCORE_SHARE, GAP_UNANCHORED_SCORE_MIN * 2};
        }
        trace_result r = trace_code(work, {{p, deep_evidence::GAP, p, GAP_CONFIDENCE}}, true, later, code_bar);
        if (r.accepted) ++kept;
    }
    return kept;
}
