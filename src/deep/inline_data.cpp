// Calls that carry their own data: a routine that takes its return address
// off the stack (POP rr at the stack's own depth, EX (SP),HL) and reads
// through it consumes the bytes behind each call of it. What it does with
// the address afterwards says where the flow goes on:
// - it gives the address back (PUSH rr then RET, JP (rr), EX (SP),HL then
//   RET): the code goes on behind the data (and, when it adds a byte of the
//   data to the address first, also that far on: a branch whose distance
//   the caller gives); the data's length is the
//   count of steps the routine takes over it, or, when it reads in a
//   loop, the string convention that the loop tests (a 0 byte, a '$',
//   bit 7, or a count byte read first);
// - it keeps the address (stores it, moves it to another register, drops
//   it): the call never returns there, and nothing behind the call is code
//   by this call. When it stores or moves the address (a threaded-code
//   interpreter's entry keeps it as its instruction pointer), the words
//   behind the call are a list of code addresses.
// The routine is walked along its straight line (unconditional jumps
// followed, conditional ones not), for at most ROUTINE_WALK_MAX
// instructions, with one level of the calls it makes while it holds the
// address in HL (a print routine that calls its string writer).

#include <cstring>

#include "deep_work.h"

namespace {

// The longest walk: the inline-argument routines of the test programs take
// at most 30 instructions from their entry to their return. The bound
// rests on those programs; what it stands for in the code is that a
// routine that reads through its return address takes it at its start and
// gives it back (or keeps it) in a short tail, with its loop walked once
// (conditional jumps are not followed). It is also a bound on the work of
// each walk. It cannot be defended further: a routine that does more than
// 48 straight-line instructions of other work before it returns is not
// recognised, and the bytes behind its calls are left to the other steps.
constexpr int ROUTINE_WALK_MAX = 48;
// The longest inline string measured: a terminator not found within this
// many bytes means the reading is wrong. It applies to terminated strings
// only (a counted one is as long as its count says). What it stands for in
// the code: a message printed in one call, a few lines at most, and the
// same length as the longest counted string (a count byte of 255 and the
// count itself), so that neither convention is allowed more than the
// other. A longer terminated string is possible: its call then counts as
// evidence against the reading that holds it, as a missing terminator
// does.
constexpr int32_t INLINE_STRING_MAX = 256;

enum class ending : uint8_t { OPEN, GIVEN_BACK, KEPT };

struct reader_facts {
    bool taken = false;
    char reg[3] = {};     // "HL", "DE", "BC", "IX", "IY": where the address is
    bool via_exchange = false;
    int reads = 0;
    int steps = 0;        // INC rr over it
    bool loop = false;
    bool zero_test = false;
    bool dollar_test = false;
    bool bit7_test = false;
    bool count_byte = false;
    bool pushed_back = false;
    bool stored = false;  // copied to memory or to another pair: kept alive
    int relative_byte = -1;  // the data byte read into C or E and added to the address
    bool added = false;      // on this path, that byte was added
    int relative_steps = -1; // steps over the data on the path that added it, when it gave the address back
    ending end = ending::OPEN;
};

struct parsed_row {
    char mnemonic[5] = {};
    char ops[10] = {};
};

parsed_row parse_row(const decoded_insn& insn) {
    parsed_row p;
    const char* pattern = decoded_row(insn.row).pattern;
    size_t k = 0;
    for (size_t i = 0; i < 4 && pattern[i] != ' '; ++i) p.mnemonic[k++] = pattern[i];
    k = 0;
    for (size_t i = 5; pattern[i] != '\0' && k + 1 < sizeof p.ops; ++i) {
        if (pattern[i] != ' ') p.ops[k++] = pattern[i];
    }
    return p;
}

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
template <size_t N>
bool begins(const char* a, const char (&b)[N]) {
    return std::strncmp(a, b, N - 1) == 0;
}
bool begins(const char* a, const char* b) { return std::strncmp(a, b, std::strlen(b)) == 0; }

// Whether the operands read through the pair `reg`: "(HL)", "(DE)", "(IX+*)".
bool reads_through(const char* ops, const char* reg) {
    char through[5] = {'(', reg[0], reg[1], '\0', '\0'};
    const char* at = std::strstr(ops, through);
    return at != nullptr && at != ops;  // "A,(HL)", not the store "(HL),A"
}

// LD (nn),HL, LD (IX+d),L, LD B,H: the address, or a half of it, is
// copied somewhere it stays.
bool copies_address(const char* ops, const char* reg) {
    const char* comma = std::strchr(ops, ',');
    if (comma == nullptr || reg[0] == '-') return false;
    const char* source = comma + 1;
    if (std::strcmp(source, reg) == 0) return ops[0] == '(';
    bool half = (source[0] == reg[0] || source[0] == reg[1]) && source[1] == '\0' && std::strcmp(reg, "IX") != 0 &&
                std::strcmp(reg, "IY") != 0;
    return half;
}

bool is_pair(const char* name) {
    return is(name, "HL") || is(name, "DE") || is(name, "BC") || is(name, "IX") || is(name, "IY");
}

// Where a path of the walk goes on, with the state it had there.
struct walk_point {
    int32_t address = 0;
    int stack = 0;
    bool taken = false;
    bool via_exchange = false;
    bool pushed_back = false;
    int steps = 0;
    bool added = false;
    char reg[3] = {};
};

class routine_walker {
public:
    routine_walker(deep_work& work, reader_facts& facts, int depth_of_calls)
        : w_(work), f_(facts), call_depth_(depth_of_calls) {}
    void walk(int32_t start);

private:
    deep_work& w_;
    reader_facts& f_;
    int call_depth_;
    int stack_ = 0;  // pushes above the return address
    std::vector<int32_t> visited_;
    std::vector<walk_point> pending_;
    bool given_back_ = false;
    bool kept_ = false;
    bool plain_return_ = false;  // a path returned, or left, before it took the address
    int steps_at_give_back_ = 0;

    bool seen(int32_t a) const {
        for (int32_t v : visited_) {
            if (v == a) return true;
        }
        return false;
    }
    walk_point here(int32_t a) const;
    void resume(const walk_point& p);
    void before_taking(const parsed_row& p);
    void after_taking(const parsed_row& p, const decoded_insn& insn, const decoded_insn* next);
    void note_read(const parsed_row& p);
    void note_address_moves(const parsed_row& p);
    void note_zero_tests(const parsed_row& p, const decoded_insn& insn, const decoded_insn* next);
    void note_bit7_tests(const parsed_row& p, const decoded_insn& insn);
    void note_stack_moves(const parsed_row& p);
    void call_inside(int32_t routine);
    void give_back(bool given);
    // Follows one path; false when it ended.
    bool step(int32_t& a, int& budget);
    void look_at(const parsed_row& p, const decoded_insn& insn);
    bool flow_on(const parsed_row& p, const decoded_insn& insn, int32_t& next);
    void leaves_before_taking();
};

walk_point routine_walker::here(int32_t a) const {
    walk_point p;
    p.address = a;
    p.stack = stack_;
    p.taken = f_.taken;
    p.via_exchange = f_.via_exchange;
    p.pushed_back = f_.pushed_back;
    p.steps = f_.steps;
    p.added = f_.added;
    std::memcpy(p.reg, f_.reg, sizeof p.reg);
    return p;
}

void routine_walker::resume(const walk_point& p) {
    stack_ = p.stack;
    f_.taken = p.taken;
    f_.via_exchange = p.via_exchange;
    f_.pushed_back = p.pushed_back;
    f_.steps = p.steps;
    f_.added = p.added;
    std::memcpy(f_.reg, p.reg, sizeof f_.reg);
}

void routine_walker::give_back(bool given) {
    if (given && !given_back_) steps_at_give_back_ = f_.steps;
    if (given && f_.added && f_.relative_steps < 0) f_.relative_steps = f_.steps;
    if (given) given_back_ = true;
    else kept_ = true;
}

void routine_walker::before_taking(const parsed_row& p) {
    if (is(p.mnemonic, "PUSH")) {
        ++stack_;
    } else if (is(p.mnemonic, "POP")) {
        if (stack_ > 0) {
            --stack_;
        } else if (is_pair(p.ops)) {
            f_.taken = true;
            std::memcpy(f_.reg, p.ops, 2);
        }
    } else if (is(p.mnemonic, "EX") && begins(p.ops, "(SP),") && stack_ == 0) {
        f_.taken = true;
        f_.via_exchange = true;
        std::memcpy(f_.reg, p.ops + 5, 2);
    }
}

// A read through the address: the first one a count byte when it loads B,
// and a load of C or E the byte of a relative branch.
void routine_walker::note_read(const parsed_row& p) {
    const char* m = p.mnemonic;
    char through[4] = {'(', f_.reg[0], f_.reg[1], '\0'};
    bool one_operand_read = (is(m, "CP") || is(m, "OR") || is(m, "AND") || is(m, "XOR") || is(m, "SUB")) &&
                            begins(p.ops, through);
    if (!reads_through(p.ops, f_.reg) && !one_operand_read) return;
    ++f_.reads;
    if (f_.reads == 1 && f_.steps == 0 && begins(p.ops, "B,")) f_.count_byte = true;
    if (is(m, "LD") && (begins(p.ops, "C,") || begins(p.ops, "E,")) && f_.relative_byte < 0) {
        f_.relative_byte = f_.steps;
    }
}

// The address steps on, moves on by a byte read, or changes register.
void routine_walker::note_address_moves(const parsed_row& p) {
    const char* m = p.mnemonic;
    if (is(m, "INC") && is(p.ops, f_.reg)) ++f_.steps;
    // ADD HL,BC after LD C,(HL): the address moves on by the byte read (a
    // branch whose distance stands behind the call).
    if (is(m, "ADD") && f_.relative_byte >= 0 && is(f_.reg, "HL") && (is(p.ops, "HL,BC") || is(p.ops, "HL,DE"))) {
        f_.added = true;
    }
    if (is(m, "EX") && is(p.ops, "DE,HL")) {
        if (is(f_.reg, "HL")) std::memcpy(f_.reg, "DE", 2);
        else if (is(f_.reg, "DE")) std::memcpy(f_.reg, "HL", 2);
    }
}

// The tests that end a string at a 0 byte or a '$'.
void routine_walker::note_zero_tests(const parsed_row& p, const decoded_insn& insn, const decoded_insn* next) {
    const char* m = p.mnemonic;
    const char* after = next != nullptr ? decoded_row(next->row).pattern : "";
    bool zero_branch = std::strstr(after, " Z") != nullptr || std::strstr(after, " NZ") != nullptr;
    if (is(p.ops, "A") && (is(m, "OR") || is(m, "AND")) && zero_branch) f_.zero_test = true;
    if (is(m, "CP") && insn.kind == OPK_BYTE && insn.byte == 0) f_.zero_test = true;
    if (is(m, "CP") && insn.kind == OPK_BYTE && insn.byte == '$') f_.dollar_test = true;
}

// The tests that end a string at a byte with bit 7 set.
void routine_walker::note_bit7_tests(const parsed_row& p, const decoded_insn& insn) {
    const char* m = p.mnemonic;
    if ((is(m, "BIT") && begins(p.ops, "7,")) || (is(m, "AND") && insn.kind == OPK_BYTE && insn.byte == 0x80)) {
        f_.bit7_test = true;
    }
    if ((is(m, "JP") || is(m, "RET") || is(m, "JR")) && (begins(p.ops, "M") || begins(p.ops, "P,"))) {
        f_.bit7_test = true;
    }
}

// The address on the stack: pushed back as the return address, moved to
// another pair through it, or gone from its register.
void routine_walker::note_stack_moves(const parsed_row& p) {
    const char* m = p.mnemonic;
    if (is(m, "PUSH")) {
        if (is(p.ops, f_.reg) && stack_ == 0) f_.pushed_back = true;
        else ++stack_;
    } else if (is(m, "POP")) {
        if (stack_ > 0) {
            --stack_;
        } else if (f_.pushed_back) {
            f_.pushed_back = false;  // PUSH HL / POP IX: moved to another pair
            f_.stored = true;
        }
    } else if (is(m, "EX") && begins(p.ops, "(SP),") && stack_ == 0 && f_.via_exchange && is(p.ops + 5, f_.reg)) {
        f_.pushed_back = !f_.pushed_back;
    } else if (is(m, "LD") && begins(p.ops, f_.reg) && p.ops[2] == ',') {
        // LD HL,nn and the like: the address is gone from the register.
        f_.reg[0] = '-';
    }
}

// What an instruction behind the taking of the address says of it; the
// steps go in this order, each on the register as the one before left it.
void routine_walker::after_taking(const parsed_row& p, const decoded_insn& insn, const decoded_insn* next) {
    note_read(p);
    note_address_moves(p);
    note_zero_tests(p, insn, next);
    note_bit7_tests(p, insn);
    if (is(p.mnemonic, "LD") && copies_address(p.ops, f_.reg)) f_.stored = true;
    note_stack_moves(p);
}

void routine_walker::call_inside(int32_t routine) {
    if (call_depth_ > 0 || !is(f_.reg, "HL") || !w_.contains(routine)) return;
    reader_facts inner;
    inner.taken = true;
    std::memcpy(inner.reg, "HL", 2);
    routine_walker callee(w_, inner, call_depth_ + 1);
    callee.walk(routine);
    if (inner.reads == 0) return;
    f_.reads += inner.reads;
    f_.steps += inner.steps;
    f_.loop = f_.loop || inner.loop;
    f_.zero_test = f_.zero_test || inner.zero_test;
    f_.dollar_test = f_.dollar_test || inner.dollar_test;
    f_.bit7_test = f_.bit7_test || inner.bit7_test;
}

// What the instruction says before the address is taken, or of it after.
void routine_walker::look_at(const parsed_row& p, const decoded_insn& insn) {
    if (!f_.taken) {
        before_taking(p);
        return;
    }
    // The instruction behind is needed only to see what a test leads to.
    int32_t a = insn.address;
    decoded_insn following;
    bool has_next = w_.contains(a + insn.length) && w_.decode(a + insn.length, following);
    after_taking(p, insn, has_next ? &following : nullptr);
}

// A path that leaves the routine before it took the address: a plain
// return.
void routine_walker::leaves_before_taking() {
    if (!f_.taken) plain_return_ = true;
}

// Where the walk goes on behind the instruction, into `next`: false where
// this path ends.
bool routine_walker::flow_on(const parsed_row& p, const decoded_insn& insn, int32_t& next) {
    switch (insn.flow) {
    case insn_flow::RETURN_IF:
        leaves_before_taking();
        return true;
    case insn_flow::RETURN:
        leaves_before_taking();
        // A string writer called with the address returns to the routine
        // that holds it.
        if (f_.taken && call_depth_ == 0) give_back(f_.pushed_back);
        return false;
    case insn_flow::JUMP_INDIRECT:
        leaves_before_taking();
        if (f_.taken && call_depth_ == 0) {
            char reg[3] = {p.ops[1], p.ops[2], '\0'};
            give_back(is(reg, f_.reg));
        }
        return false;
    case insn_flow::JUMP:
        if (!w_.contains(insn.target)) {
            leaves_before_taking();
            if (f_.taken && call_depth_ == 0) give_back(false);
            return false;
        }
        next = insn.target;
        return true;
    case insn_flow::JUMP_IF:
        if (seen(insn.target)) f_.loop = true;
        else if (w_.contains(insn.target)) pending_.push_back(here(insn.target));
        return true;
    case insn_flow::CALL:
    case insn_flow::CALL_IF:
        if (f_.taken) call_inside(insn.target);
        return true;
    default:
        return true;
    }
}

bool routine_walker::step(int32_t& a, int& budget) {
    if (budget <= 0 || !w_.contains(a)) return false;
    if (seen(a)) {
        f_.loop = true;
        return false;
    }
    decoded_insn insn;
    if (!w_.decode(a, insn)) return false;
    --budget;
    visited_.push_back(a);
    parsed_row p = parse_row(insn);
    look_at(p, insn);
    int32_t next = a + insn.length;
    if (!flow_on(p, insn, next)) return false;
    a = next;
    return true;
}

void routine_walker::walk(int32_t start) {
    int budget = ROUTINE_WALK_MAX;
    pending_.push_back(here(start));
    // A path that returns before it took the address settles it: an
    // ordinary routine (a string writer called with the address, below the
    // first level, returns so by design).
    while (!pending_.empty() && budget > 0 && !(plain_return_ && call_depth_ == 0)) {
        walk_point p = pending_.back();
        pending_.pop_back();
        resume(p);
        int32_t a = p.address;
        while (step(a, budget)) {
        }
    }
    if (plain_return_ && call_depth_ == 0) {
        f_.taken = false;  // it returns as routines do, on some path at least
        return;
    }
    if (given_back_) {
        f_.end = ending::GIVEN_BACK;
        f_.steps = steps_at_give_back_;
    } else if (kept_) {
        f_.end = ending::KEPT;
    }
    // taken is what the last path left; any path that took the address counts.
    f_.taken = f_.taken || given_back_ || kept_;
}

inline_use decide(const reader_facts& f) {
    inline_use use;
    if (!f.taken || f.end == ending::OPEN) return use;
    if (f.end == ending::KEPT) {
        use.consumes = true;
        use.rule = inline_rule::NO_RETURN;
        use.threaded = f.stored;
        return use;
    }
    if (f.reads == 0 && f.steps == 0) return use;
    use.consumes = true;
    if (!f.loop) {
        if (f.steps == 0) {
            use.consumes = false;
            return use;
        }
        use.rule = inline_rule::COUNT;
        use.count = f.steps;
        if (f.relative_steps >= 0) {
            use.branch_byte = f.relative_byte;
            use.branch_base = f.relative_steps;
        }
    } else if (f.count_byte) {
        use.rule = inline_rule::COUNT_BYTE;
    } else if (f.dollar_test) {
        use.rule = inline_rule::DOLLAR;
    } else if (f.bit7_test && !f.zero_test) {
        use.rule = inline_rule::BIT7;
    } else {
        use.rule = inline_rule::ZERO;
    }
    return use;
}

}  // namespace

const inline_use& routine_inline_use(deep_work& work, int32_t routine) {
    auto found = work.routines.find(routine);
    if (found != work.routines.end()) return found->second;
    reader_facts facts;
    routine_walker walker(work, facts, 0);
    walker.walk(routine);
    return work.routines.emplace(routine, decide(facts)).first->second;
}

int32_t inline_length(const deep_work& work, const inline_use& use, int32_t behind) {
    if (!work.contains(behind)) return 0;
    if (use.rule == inline_rule::COUNT) return work.contains(behind + use.count - 1) ? use.count : 0;
    if (use.rule == inline_rule::COUNT_BYTE) {
        int32_t length = 1 + work.at(behind);
        return work.contains(behind + length - 1) ? length : 0;
    }
    for (int32_t n = 0; n < INLINE_STRING_MAX && work.contains(behind + n); ++n) {
        uint8_t b = work.at(behind + n);
        bool end = (use.rule == inline_rule::ZERO && b == 0) || (use.rule == inline_rule::DOLLAR && b == '$') ||
                   (use.rule == inline_rule::BIT7 && (b & 0x80) != 0);
        if (end) return n + 1;
    }
    return 0;
}
