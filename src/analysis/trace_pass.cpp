// The flow-tracing pass: follows the flow of control block by block, queues
// jump and call targets as pending blocks and operand addresses as data
// labels, and closes each block at its first end of flow. At every
// instruction boundary it first asks the stretch records whether an earlier
// trace already decoded from there, and ends as that trace did when they
// say so; each trace is remembered when it ends.

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "run_state.h"
#include "stretch_records.h"

namespace {

// The address an operand names, taken as a data label or a pending block.
[[gnu::noinline]] void take_operand_address(operand_kind kind, int16_t& next_free, int16_t& label_count) {
    switch (kind) {
    case OPK_WORD:
    case OPK_ADDR:
        label_count = add_data_label(word_operand, label_count);
        break;
    case OPK_REL: {
        int32_t target = cur_addr + 2 + static_cast<int8_t>(byte_operand);
        next_free = add_pending_block(target, next_free);
        break;
    }
    case OPK_JUMP:
        next_free = add_pending_block(static_cast<int32_t>(word_operand), next_free);
        break;
    default:
        break;
    }
}

}  // namespace

void note_operands(int16_t row, int16_t& next_free, int16_t& label_count) {
    // Most instructions name no address: they are done with one test of the
    // kind's bit in the set of the kinds that do.
    constexpr unsigned NAMES_AN_ADDRESS = 1u << OPK_WORD | 1u << OPK_ADDR | 1u << OPK_REL | 1u << OPK_JUMP;
    operand_kind kind = row_traits.kind[row];
    if ((NAMES_AN_ADDRESS >> kind) & 1u) {
        take_operand_address(kind, next_free, label_count);
    }
}

namespace {

struct trace_state {
    // Rows in use: the rows in front of the first free row. They only grow
    // while a trace runs, since no status returns to BS_EMPTY.
    int rows_in_use;
};
trace_state trace;

int count_rows_in_use() {
    while (trace.rows_in_use < BLOCK_ROWS && block_table[trace.rows_in_use].status != BS_EMPTY) ++trace.rows_in_use;
    return trace.rows_in_use;
}

void write_summary(int rows) { console_printf(FMT_CHECK_BLOCK, rows, BLOCK_ROWS); }

enum class next_block_result { TRACE, DONE };

// Moves cur_block to the next pending row that can be traced and positions
// the input at its start.
next_block_result take_next_block(int16_t& cur_block) {
    for (;;) {
        console_count('C', cur_block);
        for (;;) {
            ++cur_block;
            if (cur_block == BLOCK_ROWS) {
                write_summary(BLOCK_ROWS);
                return next_block_result::DONE;
            }
            block_entry& row = block_table[cur_block];
            if (row.status == BS_EMPTY) {
                write_summary(cur_block);
                return next_block_result::DONE;
            }
            if (row.status != BS_PENDING) continue;
            cur_addr = row.start;
            if (cur_addr < start_addr || cur_addr > end_addr) {
                reject_block(cur_block);
                continue;
            }
            break;
        }
        // The pending address lies inside another row (free rows included:
        // they hold start 0 and end 0).
        if (other_block_contains(cur_addr, cur_block)) {
            reject_block(cur_block);
            continue;
        }
        file_pos = cur_addr - offset_addr;
        eof_flag = 0;
        if (seek_input(file_pos) != 0) {
            reject_block(cur_block);
            continue;
        }
        return next_block_result::TRACE;
    }
}

// The trace of one block.
struct block_trace {
    int16_t row = 0;
    int checked_rows = 0;  // rows in use when it began
    int32_t reach = 0;     // last address whose bytes its decoding took
};

// Where the trace of a block stands after a step.
enum class trace_step {
    GO_ON,     // at the next instruction
    TRACED,    // closed as traced code
    REJECTED,  // rejected: an instruction runs across the start of another row
    EMPTY,     // closed before its first instruction: rejected, but not by a row
    STOP,      // the pass ends: a read error or an empty input
};

void start_block_trace(block_trace& t, int16_t row) {
    t.row = row;
    t.checked_rows = count_rows_in_use();
}

// Closes the row at `end`: traced code when that is not in front of its
// start, else nothing decodable at its start.
trace_step close_block(int16_t row, int32_t end) {
    set_block_end(row, end);
    block_entry& entry = block_table[row];
    entry.status = entry.end >= entry.start ? BS_TRACED : BS_REJECTED;
    return entry.status == BS_TRACED ? trace_step::TRACED : trace_step::EMPTY;
}

// Takes the outcome from the stretch records, where one applies at cur_addr.
trace_step step_by_records(const block_trace& t) {
    stretch_answer said = records_at(t.row, cur_addr, count_rows_in_use());
    switch (said.outcome) {
    case recorded_outcome::REJECTED:
        reject_block(t.row);
        return trace_step::REJECTED;
    case recorded_outcome::CLOSED:
        return close_block(t.row, said.end);
    default:
        return trace_step::GO_ON;
    }
}

// Decodes the instruction at cur_addr and takes what it names.
trace_step step_by_decoding(block_trace& t, int16_t& next_free, int16_t& label_count) {
    int16_t r = decode_insn();
    int32_t following = file_pos + offset_addr;
    t.reach = following - 1;
    // A one-byte instruction has no byte inside it for a row to start at.
    if (t.row != 0 && following - cur_addr > 1 &&
        block_starts_inside(cur_addr, following, count_rows_in_use(), t.row)) {
        reject_block(t.row);
        return trace_step::REJECTED;
    }
    if (r == -1) {
        if (read_error) return trace_step::STOP;
        if (insn_len == 0 && cur_addr == 0 && eof_flag) {
            empty_input = 1;
            console_line(MSG_EMPTY_INPUT);
            return trace_step::STOP;
        }
        return close_block(t.row, cur_addr - 1);
    }
    note_operands(r, next_free, label_count);
    if (!row_traits.ends_flow[r]) return trace_step::GO_ON;
    return close_block(t.row, cur_addr + insn_len - 1);
}

}  // namespace

void reset_trace_pass() { trace.rows_in_use = 0; }

void trace_pass(int16_t cur_block, int16_t next_free, int16_t label_count) {
    analysis_index_scope index;
    reset_trace_pass();
    block_trace t;
    start_block_trace(t, cur_block);
    for (;;) {
        cur_addr = file_pos + offset_addr;
        trace_step step = step_by_records(t);
        if (step == trace_step::GO_ON) step = step_by_decoding(t, next_free, label_count);
        if (step == trace_step::GO_ON) continue;
        if (step == trace_step::STOP) return;
        remember_trace(t.row, t.checked_rows, step == trace_step::REJECTED, block_table[t.row].end, t.reach);
        if (take_next_block(cur_block) == next_block_result::DONE) return;
        start_block_trace(t, cur_block);
    }
}
