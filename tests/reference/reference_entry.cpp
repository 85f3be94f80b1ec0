// The entry point of the reference library: the table of its own run state
// and functions, each entry filled by name.

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "listing.h"
#include "reference_api.h"
#include "row_order.h"
#include "run.h"
#include "run_state.h"
#include "stream_io.h"

// An entry left out of the table below is an error, not a null pointer that
// a test would call: every entry is named, and GCC checks that none is
// missing. (Designators out of the struct's order are an error anyway.)
#pragma GCC diagnostic error "-Wmissing-field-initializers"

// The entry point is the library's only export.
#ifdef _WIN32
#define REFERENCE_ENTRY extern "C" __declspec(dllexport)
#else
#define REFERENCE_ENTRY extern "C" __attribute__((visibility("default")))
#endif

REFERENCE_ENTRY const reference_api* tamarind_reference_api() {
    static const reference_api api = {
        .start_addr = &start_addr,
        .end_addr = &end_addr,
        .offset_addr = &offset_addr,
        .file_pos = &file_pos,
        .insn_bytes = insn_bytes,
        .insn_len = &insn_len,
        .byte_operand = &byte_operand,
        .word_operand = &word_operand,
        .eof_flag = &eof_flag,
        .read_error = &read_error,
        .empty_input = &empty_input,
        .in_file = &in_file,
        .out_file = &out_file,
        .label_head = &label_head,
        .block_table = block_table,
        .label_table = label_table,
        .console_out = &console_out,
        .insns_decoded = &insns_decoded,

        .tamarind_main = tamarind_main,
        .reset_for_run = reset_for_run,
        .console_flush = console_flush,
        .io_open_memory = io_open_memory,
        .io_close = io_close,
        .io_seek = io_seek,
        .forget_input = forget_input,

        .decode_insn = decode_insn,

        .add_data_label = add_data_label,
        .add_pending_block = add_pending_block,
        .reject_block = reject_block,
        .set_block_start = set_block_start,
        .set_block_end = set_block_end,
        .block_starts_at = block_starts_at,
        .first_row_starting_at = first_row_starting_at,
        .block_starts_inside = block_starts_inside,
        .other_block_contains = other_block_contains,
        .label_in_table = label_in_table,

        .trace_pass = trace_pass,
        .order_pass = order_pass,
        .order_blocks = order_blocks,
        .order_labels = order_labels,
        .sort_blocks_by_start = sort_blocks_by_start,
        .sort_labels_by_address = sort_labels_by_address,
        .order_equ_blocks = order_equ_blocks,
        .equ_rows = equ_rows,
        .reset_walk_marks = reset_walk_marks,
        .mark_row_labelled = mark_row_labelled,
        .mark_label_placed = mark_label_placed,
        .start_label_lookups = start_label_lookups,
        .block_starting_at = block_starting_at,
        .waiting_label_at = waiting_label_at,
    };
    return &api;
}
