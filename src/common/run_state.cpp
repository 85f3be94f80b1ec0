// The run state and its start values.

#include "run_state.h"

#include <cstring>

// Static storage makes these globals zero at program start, but end_addr and equ_head need other
// start values, so init_run_state() has to run before the passes.
int32_t start_addr;
int32_t end_addr;
int32_t offset_addr;
int32_t cur_addr;

int32_t file_pos;
uint8_t insn_bytes[4];
uint8_t insn_len;
uint8_t byte_operand;
uint16_t word_operand;

uint8_t eof_flag;
uint8_t read_error;
uint8_t write_error;
uint8_t empty_input;
uint8_t option_error;
uint8_t detail_mode;
uint8_t listing_complete;
uint8_t seek_failed;

char in_name[NAME_MAX_CHARS + 1];
char out_name[NAME_MAX_CHARS + 1];
FILE* in_file;
FILE* out_file;

int16_t label_head;

block_entry block_table[BLOCK_ROWS];
label_entry label_table[LABEL_ROWS];

int32_t line_count;




void init_run_state() {
    start_addr = 0;
    end_addr = NO_ADDRESS;
    offset_addr = 0;
    cur_addr = 0;
    file_pos = 0;
    std::memset(insn_bytes, 0, sizeof insn_bytes);
    insn_len = 0;
    byte_operand = 0;
    word_operand = 0;
    eof_flag = 0;
    read_error = 0;
    write_error = 0;
    empty_input = 0;
    option_error = 0;
    detail_mode = 0;
    listing_complete = 0;
    seek_failed = 0;
    std::memset(in_name, 0, sizeof in_name);
    std::memset(out_name, 0, sizeof out_name);
    in_file = nullptr;
    out_file = nullptr;
    label_head = 0;
    // The tables start as zeros in a new process: only a later run has rows
    // to clear, and memory that is never written is never taken.
    static bool tables_zero = true;
    if (!tables_zero) {
        std::memset(block_table, 0, sizeof block_table);
        std::memset(label_table, 0, sizeof label_table);
    }
    tables_zero = false;
    line_count = 0;
}

// Stops at the first BS_EMPTY row, so used, used, empty, used gives 2; a full table gives
// BLOCK_ROWS.
int block_rows_in_use() {
    int n = 0;
    while (n < BLOCK_ROWS && block_table[n].status != BS_EMPTY) ++n;
    return n;
}

// Counts likewise by kind; rows cleared by init_run_state() count as free only while LK_EMPTY is
// 0.
int label_rows_in_use() {
    int n = 0;
    while (n < LABEL_ROWS && label_table[n].kind != LK_EMPTY) ++n;
    return n;
}
