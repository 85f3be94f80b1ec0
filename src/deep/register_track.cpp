// Register tracking for indirect dispatch: the values of the registers
// through the run of instructions in front of a JP (HL), JP (IX) or
// JP (IY), as far as they follow from constants, to tell what the jump
// goes through.
//
// A value is unknown, a constant, a base plus an unknown index (LD HL,table
// then ADD HL,DE), or a word read from a table (the two bytes loaded
// through an indexed pair). The shapes that this recognises:
//   LD HL,table / ADD HL,DE / LD E,(HL) / INC HL / LD D,(HL) / EX DE,HL / JP (HL)
//   LD HL,table / ADD HL,DE / LD A,(HL) / INC HL / LD H,(HL) / LD L,A / JP (HL)
//   LD HL,table / ADD HL,BC / JP (HL)   (a table of JP instructions)
//   LD HL,target / JP (HL)              (a constant)
// and a CP n followed by a carry branch in front of them bounds the index.

#include <cstring>

#include "deep_work.h"

namespace {

enum class vk : uint8_t { UNKNOWN, CONSTANT, INDEXED, LOADED, TABLE_BYTE };

struct value {
    vk kind = vk::UNKNOWN;
    int32_t base = 0;  // CONSTANT: the value; INDEXED, LOADED, TABLE_BYTE: the table
    bool single = false;  // LOADED / TABLE_BYTE through a constant address: one entry
};

// The registers, 8-bit ones by letter and pairs by name.
enum reg8 : uint8_t { RA, RB, RC, RD, RE, RH, RL, REG8_COUNT };
enum reg16 : uint8_t { PBC, PDE, PHL, PIX, PIY, PSP, REG16_COUNT };

constexpr reg8 PAIR_HIGH[] = {RB, RD, RH};
constexpr reg8 PAIR_LOW[] = {RC, RE, RL};

// The operands of a row's template: "LD   E,(HL)  " gives "LD", "E", "(HL)".
struct parsed {
    char mnemonic[5] = {};
    char first[8] = {};
    char second[8] = {};
};

void copy_trimmed(const char* from, size_t n, char* to, size_t room) {
    size_t k = 0;
    for (size_t i = 0; i < n && from[i] != '\0'; ++i) {
        if (from[i] != ' ' && k + 1 < room) to[k++] = from[i];
    }
    to[k] = '\0';
}

parsed parse(const decoded_insn& insn) {
    parsed p;
    const char* pattern = decoded_row(insn.row).pattern;
    copy_trimmed(pattern, 4, p.mnemonic, sizeof p.mnemonic);
    const char* ops = pattern + 5;
    const char* comma = std::strchr(ops, ',');
    size_t first_length = comma != nullptr ? static_cast<size_t>(comma - ops) : std::strlen(ops);
    copy_trimmed(ops, first_length, p.first, sizeof p.first);
    if (comma != nullptr) copy_trimmed(comma + 1, std::strlen(comma + 1), p.second, sizeof p.second);
    return p;
}

int reg8_of(const char* name) {
    static const char* const NAMES[] = {"A", "B", "C", "D", "E", "H", "L"};
    for (int i = 0; i < REG8_COUNT; ++i) {
        if (std::strcmp(name, NAMES[i]) == 0) return i;
    }
    return -1;
}

int reg16_of(const char* name) {
    static const char* const NAMES[] = {"BC", "DE", "HL", "IX", "IY", "SP"};
    for (int i = 0; i < REG16_COUNT; ++i) {
        if (std::strcmp(name, NAMES[i]) == 0) return i;
    }
    return -1;
}

// "(HL)", "(IX+*)", "(IY+*)": the pair read through.
int pointer_of(const char* operand) {
    if (std::strcmp(operand, "(HL)") == 0) return PHL;
    if (std::strncmp(operand, "(IX", 3) == 0) return PIX;
    if (std::strncmp(operand, "(IY", 3) == 0) return PIY;
    return -1;
}

class tracker {
public:
    value pair(int p) const { return pairs_[p]; }
    value reg(int r) const { return regs_[r]; }
    int bound() const { return bound_; }
    int32_t pushed_constant() const {
        if (stack_.empty() || stack_.back().kind != vk::CONSTANT) return -1;
        return stack_.back().base;
    }
    void step(const decoded_insn& insn, const decoded_insn* next);

private:
    value regs_[REG8_COUNT];
    value pairs_[REG16_COUNT];
    std::vector<value> stack_;
    int bound_ = 0;

    void set_pair(int p, value v);
    void set_reg(int r, value v);
    void forget_all();
    void load(const parsed& p, const decoded_insn& insn);
    void add(const parsed& p);
    void clobber_first(const parsed& p);
    void step_pair(const parsed& p, bool up);
    void exchange_de_hl();
    void exchange_top(const parsed& p);
    void push(const parsed& p);
    void pop(const parsed& p);
    bool note_bound(const char* m, const decoded_insn& insn, const decoded_insn* next);
    bool exchange(const parsed& p);
    void write_first_or_a(const parsed& p);
};

void tracker::set_pair(int p, value v) {
    pairs_[p] = v;
    if (p > PHL) return;
    value high, low;
    if (v.kind == vk::CONSTANT) {
        high = {vk::CONSTANT, (v.base >> 8) & 0xFF, false};
        low = {vk::CONSTANT, v.base & 0xFF, false};
    } else if (v.kind == vk::LOADED) {
        high = low = {vk::TABLE_BYTE, v.base, v.single};
    }
    regs_[PAIR_HIGH[p]] = high;
    regs_[PAIR_LOW[p]] = low;
}

// Writing a half makes the pair what its two halves say together.
void tracker::set_reg(int r, value v) {
    regs_[r] = v;
    for (int p = PBC; p <= PHL; ++p) {
        if (PAIR_HIGH[p] != r && PAIR_LOW[p] != r) continue;
        const value& high = regs_[PAIR_HIGH[p]];
        const value& low = regs_[PAIR_LOW[p]];
        value whole;
        if (high.kind == vk::CONSTANT && low.kind == vk::CONSTANT) {
            whole = {vk::CONSTANT, high.base << 8 | low.base, false};
        } else if (high.kind == vk::TABLE_BYTE && low.kind == vk::TABLE_BYTE && high.base == low.base) {
            whole = {vk::LOADED, high.base, high.single && low.single};
        } else if (high.kind == vk::TABLE_BYTE && low.kind == vk::TABLE_BYTE && high.single && low.single &&
                   high.base == low.base + 1) {
            // LD E,(HL) / INC HL / LD D,(HL) through a pointer that walks a
            // list of words: a table whose length the list's end tells.
            whole = {vk::LOADED, low.base, false};
        }
        pairs_[p] = whole;
    }
}

void tracker::forget_all() {
    for (value& v : regs_) v = value{};
    for (value& v : pairs_) v = value{};
}

void tracker::load(const parsed& p, const decoded_insn& insn) {
    int dest16 = reg16_of(p.first);
    int dest8 = reg8_of(p.first);
    if (dest16 >= 0) {
        if (std::strcmp(p.second, "*") == 0) set_pair(dest16, {vk::CONSTANT, insn.word, false});
        else if (std::strcmp(p.second, "(*)") == 0) set_pair(dest16, {vk::LOADED, insn.word, true});
        else set_pair(dest16, value{});  // LD SP,HL and the like
        return;
    }
    if (dest8 < 0) return;  // a store: LD (HL),A, LD (nn),A
    if (std::strcmp(p.second, "*") == 0) {
        set_reg(dest8, {vk::CONSTANT, insn.byte, false});
        return;
    }
    int through = pointer_of(p.second);
    if (through >= 0) {
        const value& ptr = pairs_[through];
        if (ptr.kind == vk::INDEXED) set_reg(dest8, {vk::TABLE_BYTE, ptr.base, false});
        else if (ptr.kind == vk::CONSTANT) set_reg(dest8, {vk::TABLE_BYTE, ptr.base, true});
        else set_reg(dest8, value{});
        return;
    }
    int source = reg8_of(p.second);
    set_reg(dest8, source >= 0 ? regs_[source] : value{});
}

void tracker::add(const parsed& p) {
    int dest16 = reg16_of(p.first);
    if (dest16 < 0) {
        clobber_first(p);
        return;
    }
    int source = reg16_of(p.second);
    value d = pairs_[dest16];
    value s = source >= 0 ? pairs_[source] : value{};
    value result;
    if (source == dest16) {
        // ADD HL,HL doubles: an index stays an index, a table base does not.
        if (d.kind == vk::CONSTANT) result = {vk::CONSTANT, (d.base * 2) & 0xFFFF, false};
    } else if (d.kind == vk::CONSTANT && s.kind == vk::CONSTANT) {
        result = {vk::CONSTANT, (d.base + s.base) & 0xFFFF, false};
    } else if (d.kind == vk::CONSTANT) {
        result = {vk::INDEXED, d.base, false};
    } else if (s.kind == vk::CONSTANT) {
        result = {vk::INDEXED, s.base, false};
    } else if (d.kind == vk::INDEXED) {
        result = d;
    }
    set_pair(dest16, result);
}

// Any other instruction: what it writes is no longer known.
void tracker::clobber_first(const parsed& p) {
    int r16 = reg16_of(p.first);
    int r8 = reg8_of(p.first);
    if (r16 >= 0) set_pair(r16, value{});
    else if (r8 >= 0) set_reg(r8, value{});
}

namespace {

bool named(const char* mnemonic, const char* name) { return std::strcmp(mnemonic, name) == 0; }
bool begins_with(const char* mnemonic, const char* prefix) { return std::strncmp(mnemonic, prefix, 2) == 0; }

// Calls and block instructions (LDIR, CPIR, INIR, OTIR...), and anything
// else whose name begins as theirs do: they leave nothing known, but CP.
bool forgets_all_or_cp(const char* m) {
    return named(m, "CALL") || named(m, "RST") || named(m, "EXX") || begins_with(m, "LD") || begins_with(m, "CP") ||
           begins_with(m, "IN") || begins_with(m, "OT");
}

// OR E, AND 0FH, SBC A,B: A is written, the operand only read.
bool writes_a_from_operand(const char* m, const char* first) {
    return named(m, "SUB") || named(m, "AND") || named(m, "OR") || named(m, "XOR") ||
           ((named(m, "ADC") || named(m, "SBC")) && reg16_of(first) < 0);
}

// Output, tests and the flow of control write no register.
bool writes_no_register(const char* m) {
    return named(m, "OUT") || named(m, "BIT") || named(m, "JR") || named(m, "JP") || named(m, "RET") ||
           named(m, "DJNZ");
}

}  // namespace

// INC or DEC of a pair: stepping a pointer through a table keeps it on the
// table, a constant steps by one, anything else is no longer known.
void tracker::step_pair(const parsed& p, bool up) {
    int r16 = reg16_of(p.first);
    if (r16 >= 0 && pairs_[r16].kind == vk::INDEXED) return;
    if (r16 >= 0 && pairs_[r16].kind == vk::CONSTANT) {
        int32_t delta = up ? 1 : -1;
        set_pair(r16, {vk::CONSTANT, (pairs_[r16].base + delta) & 0xFFFF, pairs_[r16].single});
        return;
    }
    clobber_first(p);
}

void tracker::exchange_de_hl() {
    value de = pairs_[PDE], hl = pairs_[PHL];
    value regs[4] = {regs_[RD], regs_[RE], regs_[RH], regs_[RL]};
    pairs_[PDE] = hl;
    pairs_[PHL] = de;
    regs_[RD] = regs[2];
    regs_[RE] = regs[3];
    regs_[RH] = regs[0];
    regs_[RL] = regs[1];
}

// EX (SP),rr.
void tracker::exchange_top(const parsed& p) {
    int r16 = reg16_of(p.second);
    value top = stack_.empty() ? value{} : stack_.back();
    if (!stack_.empty()) stack_.back() = pairs_[r16];
    set_pair(r16, top);
}

void tracker::push(const parsed& p) {
    int r16 = reg16_of(p.first);
    stack_.push_back(r16 >= 0 ? pairs_[r16] : value{});
}

void tracker::pop(const parsed& p) {
    value top = stack_.empty() ? value{} : stack_.back();
    if (!stack_.empty()) stack_.pop_back();
    int r16 = reg16_of(p.first);
    if (r16 >= 0) set_pair(r16, top);
    else set_reg(RA, value{});  // POP AF
}

// CP n, then a branch or return on carry: the index is below n. False for
// any other instruction, CP n with none behind it among them.
bool tracker::note_bound(const char* m, const decoded_insn& insn, const decoded_insn* next) {
    if (!named(m, "CP") || insn.kind != OPK_BYTE || next == nullptr) return false;
    const char* after = decoded_row(next->row).pattern;
    bool on_carry = std::strstr(after, " NC") != nullptr || std::strstr(after, " C,") != nullptr ||
                    std::strncmp(after, "RET  C", 6) == 0;
    if (on_carry) bound_ = insn.byte;
    return true;
}

// EX DE,HL and EX (SP),rr; false for the other exchanges (EX AF,AF'),
// which the steps below take as any instruction.
bool tracker::exchange(const parsed& p) {
    if (named(p.first, "DE")) {
        exchange_de_hl();
        return true;
    }
    if (named(p.first, "(SP)")) {
        exchange_top(p);
        return true;
    }
    return false;
}

// A one-operand arithmetic instruction (AND n, SUB B, RLCA) writes A; any
// other writes its first operand.
void tracker::write_first_or_a(const parsed& p) {
    bool on_a = reg8_of(p.first) < 0 && reg16_of(p.first) < 0;
    if (on_a) set_reg(RA, value{});
    else clobber_first(p);
}

void tracker::step(const decoded_insn& insn, const decoded_insn* next) {
    parsed p = parse(insn);
    const char* m = p.mnemonic;
    if (named(m, "LD")) return load(p, insn);
    if (named(m, "ADD")) return add(p);
    if (named(m, "INC") || named(m, "DEC")) return step_pair(p, m[0] == 'I');
    if (named(m, "EX") && exchange(p)) return;
    if (named(m, "PUSH")) return push(p);
    if (named(m, "POP")) return pop(p);
    if (note_bound(m, insn, next)) return;
    if (forgets_all_or_cp(m)) {
        if (!named(m, "CP")) forget_all();
        return;
    }
    if (writes_a_from_operand(m, p.first)) return set_reg(RA, value{});
    if (!writes_no_register(m)) write_first_or_a(p);
}

tracker run_block(const std::vector<decoded_insn>& block, size_t count) {
    tracker t;
    for (size_t i = 0; i < count; ++i) t.step(block[i], i + 1 < block.size() ? &block[i + 1] : nullptr);
    return t;
}

}  // namespace

dispatch_guess track_dispatch(const std::vector<decoded_insn>& block, const decoded_insn& jump) {
    dispatch_guess guess;
    if (block.empty()) return guess;
    tracker t = run_block(block, block.size() - 1);  // the jump itself is last
    int through = pointer_of(parse(jump).first);
    if (through < 0) return guess;
    value v = t.pair(through);
    switch (v.kind) {
    case vk::CONSTANT:
        guess.kind = dispatch_guess::shape::CONSTANT;
        guess.base = v.base;
        break;
    case vk::LOADED:
        guess.kind = dispatch_guess::shape::WORD_TABLE;
        guess.base = v.base;
        guess.count = v.single ? 1 : t.bound();
        break;
    case vk::INDEXED:
        guess.kind = dispatch_guess::shape::INSN_TABLE;
        guess.base = v.base;
        guess.count = t.bound();
        break;
    default:
        break;
    }
    return guess;
}

int32_t interrupt_page(const std::vector<decoded_insn>& block) {
    if (block.empty()) return -1;
    parsed p = parse(block.back());
    if (std::strcmp(p.mnemonic, "LD") != 0 || std::strcmp(p.first, "I") != 0) return -1;
    tracker t = run_block(block, block.size() - 1);
    value a = t.reg(RA);
    return a.kind == vk::CONSTANT ? a.base : -1;
}

int32_t stored_constant(const std::vector<decoded_insn>& block) {
    if (block.empty()) return -1;
    parsed p = parse(block.back());
    int source = reg16_of(p.second);
    if (std::strcmp(p.mnemonic, "LD") != 0 || std::strcmp(p.first, "(*)") != 0 || source < 0) return -1;
    tracker t = run_block(block, block.size() - 1);
    value v = t.pair(source);
    return v.kind == vk::CONSTANT ? v.base : -1;
}

bool stores_jump_in_front(const std::vector<decoded_insn>& block, int32_t cell) {
    constexpr int32_t JP_OPCODE = 0xC3;
    tracker t;
    for (size_t i = 0; i + 1 < block.size(); ++i) {
        parsed p = parse(block[i]);
        bool store_a = std::strcmp(p.mnemonic, "LD") == 0 && std::strcmp(p.first, "(*)") == 0 &&
                       std::strcmp(p.second, "A") == 0;
        if (store_a && block[i].word == cell - 1 && t.reg(RA).kind == vk::CONSTANT && t.reg(RA).base == JP_OPCODE) {
            return true;
        }
        t.step(block[i], &block[i + 1]);
    }
    return false;
}

bool block_copy_source(const std::vector<decoded_insn>& block, int32_t& source, int32_t& length) {
    if (block.empty()) return false;
    tracker t = run_block(block, block.size() - 1);
    value hl = t.pair(PHL), bc = t.pair(PBC);
    if (hl.kind != vk::CONSTANT || bc.kind != vk::CONSTANT) return false;
    source = hl.base;
    length = bc.base == 0 ? 0x10000 : bc.base;
    return true;
}

int32_t pushed_return_address(const std::vector<decoded_insn>& block) {
    if (block.empty()) return -1;
    tracker t = run_block(block, block.size() - 1);
    return t.pushed_constant();
}
