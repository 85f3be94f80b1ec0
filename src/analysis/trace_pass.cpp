// The flow-tracing pass: follows the flow of control block by block, queues
// jump and call targets as pending blocks and operand addresses as data
// labels, and closes each block at its first end of flow.

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "run_state.h"

void note_operands(int16_t row, int16_t& next_free, int16_t& label_count) {
    switch (opcode_table[row].kind) {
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

namespace {

// Rows in use: the rows in front of the first free row. They only grow
// while a trace runs, since no status returns to BS_EMPTY.
int rows_in_use;

int count_rows_in_use() {
    while (rows_in_use < BLOCK_ROWS && block_table[rows_in_use].status != BS_EMPTY) ++rows_in_use;
    return rows_in_use;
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

// The trace of one block, as far as the stretch records are concerned.
struct block_trace {
    int16_t row = 0;
    int checked_rows = 0;   // rows its instructions are all checked against
    int16_t arrival = -1;   // traced block whose start it reached without a usable record
    int arrival_rows = 0;   // rows in use then
};

enum class stretch_outcome { UNKNOWN, CLOSES, REJECTED };

// What becomes of the trace at cur_addr, the start of the traced block
// `known`, by that block's record.
stretch_outcome follow_stretch(const block_trace& t, int16_t known) {
    const stretch_record& record = stretch_of(known);
    if (t.row == 0) return stretch_outcome::CLOSES;  // row 0's instructions are never checked
    if (row_starts_between(cur_addr, record.reach, record.checked_rows, count_rows_in_use(), t.row)) {
        return stretch_outcome::UNKNOWN;
    }
    return record.rejects ? stretch_outcome::REJECTED : stretch_outcome::CLOSES;
}

// Leaves the record of a block that closed, and tells the block whose start
// the trace reached without a record what became of the trace from there.
void keep_records(const block_trace& t, bool rejected, int32_t reach) {
    if (!rejected) stretch_of(t.row) = {static_cast<int16_t>(t.checked_rows), false, reach};
    if (t.arrival >= 0) stretch_of(t.arrival) = {static_cast<int16_t>(t.arrival_rows), rejected, reach};
}

void start_block_trace(block_trace& t, int16_t row) {
    t.row = row;
    t.checked_rows = row == 0 ? 0 : count_rows_in_use();
    t.arrival = -1;
}

}  // namespace

void trace_pass(int16_t cur_block, int16_t next_free, int16_t label_count) {
    analysis_index_scope index;
    rows_in_use = 0;
    block_trace t;
    start_block_trace(t, cur_block);
    for (;;) {
        cur_addr = file_pos + offset_addr;
        block_entry& row = block_table[cur_block];
        bool closed = false;
        bool rejected = false;
        int32_t reach = 0;

        int16_t known = cur_addr != row.start ? traced_block_at(cur_addr, cur_block) : -1;
        stretch_outcome outcome = known >= 0 ? follow_stretch(t, known) : stretch_outcome::UNKNOWN;
        if (outcome == stretch_outcome::CLOSES) {
            set_block_end(cur_block, block_table[known].end);
            row.status = BS_TRACED;
            reach = stretch_of(known).reach;
            closed = true;
        } else if (outcome == stretch_outcome::REJECTED) {
            reject_block(cur_block);
            reach = stretch_of(known).reach;
            closed = rejected = true;
        } else {
            if (known >= 0 && t.arrival < 0) {
                t.arrival = known;
                t.arrival_rows = count_rows_in_use();
            }
            int16_t r = decode_insn();
            int32_t following = file_pos + offset_addr;
            reach = following - 1;
            if (cur_block != 0 && block_starts_inside(cur_addr, following, count_rows_in_use(), cur_block)) {
                reject_block(cur_block);
                closed = rejected = true;
            } else if (r == -1) {
                if (read_error) return;
                if (insn_len == 0 && cur_addr == 0 && eof_flag) {
                    empty_input = 1;
                    console_line(MSG_EMPTY_INPUT);
                    return;
                }
                set_block_end(cur_block, cur_addr - 1);
                row.status = row.end >= row.start ? BS_TRACED : BS_REJECTED;
                closed = true;
                rejected = row.status == BS_REJECTED;
            } else {
                note_operands(r, next_free, label_count);
                if (opcode_table[r].ends_flow) {
                    set_block_end(cur_block, cur_addr + insn_len - 1);
                    row.status = BS_TRACED;
                    closed = true;
                }
            }
        }

        if (!closed) continue;
        keep_records(t, rejected, reach);
        if (take_next_block(cur_block) == next_block_result::DONE) return;
        start_block_trace(t, cur_block);
    }
}
