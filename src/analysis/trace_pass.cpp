// The flow-tracing pass: follows the flow of control block by block, queues
// jump and call targets as pending blocks and operand addresses as data
// labels, and closes each block at its first end of flow.

#include <cstdio>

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

void count_rows_in_use() {
    while (rows_in_use < BLOCK_ROWS && block_table[rows_in_use].status != BS_EMPTY) ++rows_in_use;
}

// True when another row in use starts strictly inside the instruction that
// runs from cur_addr up to (not including) `following`.
bool straddles_block_start(int16_t cur_block, int32_t following) {
    if (!use_plain_scans) {
        count_rows_in_use();
        for (int32_t address = cur_addr + 1; address < following; ++address) {
            if (block_starts_at(address, rows_in_use, cur_block)) return true;
        }
        return false;
    }
    for (int j = 0; j < BLOCK_ROWS && block_table[j].status != BS_EMPTY; ++j) {
        if (j != cur_block && cur_addr < block_table[j].start && block_table[j].start < following) {
            return true;
        }
    }
    return false;
}

void write_summary(int rows) { console_printf(" Check block ---- [%4d/%4d]\n", rows, BLOCK_ROWS); }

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
        if (std::fseek(in_file, file_pos, SEEK_SET) != 0) {
            reject_block(cur_block);
            continue;
        }
        return next_block_result::TRACE;
    }
}

}  // namespace

void trace_pass(int16_t cur_block, int16_t next_free, int16_t label_count) {
    block_columns_scope columns;
    rows_in_use = 0;
    for (;;) {
        cur_addr = file_pos + offset_addr;
        int16_t r = decode_insn();
        int32_t following = file_pos + offset_addr;
        block_entry& row = block_table[cur_block];
        bool closed = false;

        if (cur_block != 0 && straddles_block_start(cur_block, following)) {
            reject_block(cur_block);
            closed = true;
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
        } else {
            note_operands(r, next_free, label_count);
            if (opcode_table[r].ends_flow) {
                set_block_end(cur_block, cur_addr + insn_len - 1);
                row.status = BS_TRACED;
                closed = true;
            }
        }

        if (closed && take_next_block(cur_block) == next_block_result::DONE) return;
    }
}
