// The reference library, libtamarind_reference.so: the program built with the
// plain forms of this folder in place of the fast ones. The tests and the
// fuzz target load it beside the program's own code; it holds a copy of
// every global of its own (run state, tables, console, input window), which
// they reach through the table below, and they compare what its passes and
// whole runs leave with what the fast code leaves.
#pragma once

#include <cstdint>
#include <cstdio>

#include "records.h"
#include "stream_io.h"

// Pointers into the reference's run state and its functions, under the names
// they have in the program. reference_entry.cpp fills it by name; an entry
// added here is a compile error there until it is filled.
struct reference_api {
    // ---- Run state ----
    int32_t* start_addr;
    int32_t* end_addr;
    int32_t* offset_addr;
    int32_t* file_pos;
    uint8_t* insn_bytes;  // 4 bytes
    uint8_t* insn_len;
    uint8_t* byte_operand;
    uint16_t* word_operand;
    uint8_t* eof_flag;
    uint8_t* read_error;
    uint8_t* empty_input;
    FILE** in_file;
    FILE** out_file;
    int16_t* label_head;
    block_entry* block_table;  // BLOCK_ROWS rows
    label_entry* label_table;  // LABEL_ROWS rows
    FILE** console_out;
    uint64_t* insns_decoded;

    // ---- Run control, console and input ----
    int (*tamarind_main)(int argc, char** argv);
    void (*reset_for_run)();
    int (*console_flush)();
    // The library's own stream_io: a stream in memory is known to the copy
    // of stream_io that opened it only.
    FILE* (*io_open_memory)(const io_memory_calls& calls, void* self);
    int (*io_close)(FILE* stream);
    int (*io_seek)(FILE* stream, long position);
    void (*forget_input)();

    // ---- Decoder ----
    int16_t (*decode_insn)();

    // ---- Tables and their questions ----
    int16_t (*add_data_label)(uint16_t address, int16_t label_count);
    int16_t (*add_pending_block)(int32_t target, int16_t next_free);
    void (*reject_block)(int16_t row);
    void (*set_block_start)(int16_t row, int32_t start);
    void (*set_block_end)(int16_t row, int32_t end);
    bool (*block_starts_at)(int32_t address, int limit, int16_t except);
    int16_t (*first_row_starting_at)(int32_t address, int limit);
    bool (*block_starts_inside)(int32_t from, int32_t following, int limit, int16_t except);
    bool (*other_block_contains)(int32_t address, int16_t except);
    bool (*label_in_table)(uint16_t address, int16_t label_count);

    // ---- Passes and orders ----
    void (*trace_pass)(int16_t cur_block, int16_t next_free, int16_t label_count);
    void (*order_pass)();
    void (*order_blocks)();
    void (*order_labels)();
    void (*sort_blocks_by_start)(int16_t* rows, int count);
    void (*sort_labels_by_address)(int16_t* rows, int count);
    void (*order_equ_blocks)();
    int (*equ_rows)(const int16_t** rows);
    void (*reset_walk_marks)();
    void (*mark_row_labelled)(int16_t row);
    void (*mark_label_placed)(int16_t label);
    void (*start_label_lookups)();
    int (*block_starting_at)(int32_t address);
    int (*waiting_label_at)(int32_t address);
};

// The one name the library exports; everything else in it binds to its own
// definitions.
extern "C" const reference_api* tamarind_reference_api();
