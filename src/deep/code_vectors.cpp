// Code vectors: a program installs a handler by storing its address in a
// cell of memory (LD HL,handler / LD (vector),HL) and reaches it by
// jumping through that cell (LD HL,(vector) / JP (HL)), or by storing the
// opcode of JP nn in front of the cell (a hook of the system: LD A,0C3H /
// LD (hook),A / LD (hook+1),HL). Nothing else may lead to the handler.
//
// An address stored in just any cell is no evidence of code (a pointer to
// a buffer or a string is stored the same way): such a candidate must
// score as gap code does. An address stored in a cell that code jumps
// through is evidence: it is kept unless evidence speaks against it, so a
// handler of two instructions (HALT / RET) is code too, and a JP nn out of
// the image is its chaining to the handler that was there before.
//
// The cell may become known as one that code jumps through only after the
// candidate was tried (the dispatch lies in code found later): a candidate
// that fails waits, and each round of the guessing steps tries the waiting
// ones whose cell became known.

#include "deep_work.h"

// Cells are the operands of LD (nn),HL and LD HL,(nn): 16-bit addresses.
constexpr size_t CELL_SPACE = 0x10000;

bool is_code_cell(const deep_work& work, int32_t cell) {
    auto at = static_cast<size_t>(cell);
    return cell >= 0 && at < work.code_cells.size() && work.code_cells[at] != 0;
}

void add_code_cell(deep_work& work, int32_t cell) {
    if (cell < 0 || static_cast<size_t>(cell) >= CELL_SPACE) return;
    if (work.code_cells.empty()) work.code_cells.assign(CELL_SPACE, 0);
    work.code_cells[static_cast<size_t>(cell)] = 1;
}

bool try_stored_address(deep_work& work, trace_seed seed, std::vector<trace_seed>& later) {
    seed.vectored = is_code_cell(work, seed.cell);
    trial_bar bar = seed.vectored ? trial_bar{} : stored_address_bar();
    if (trace_code(work, {seed}, true, later, bar).accepted) return true;
    if (!seed.vectored) work.stored_waiting.push_back(seed);
    return false;
}

int retry_stored_addresses(deep_work& work) {
    std::vector<trace_seed> waiting;
    waiting.swap(work.stored_waiting);
    std::vector<trace_seed> later;
    int kept = 0;
    for (const trace_seed& seed : waiting) {
        if (!is_code_cell(work, seed.cell)) {
            work.stored_waiting.push_back(seed);
            continue;
        }
        if (!work.contains(seed.address) || work.starts_insn(seed.address)) continue;
        if (try_stored_address(work, seed, later)) ++kept;
    }
    work.later.insert(work.later.end(), later.begin(), later.end());
    return kept;
}
