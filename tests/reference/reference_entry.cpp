// The entry points of the reference library: a whole run, and the table of
// its own run state and functions.

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "listing.h"
#include "reference_api.h"
#include "row_order.h"
#include "run.h"
#include "run_state.h"

extern "C" __attribute__((visibility("default"))) const reference_api* tamarind_reference_api() {
    static const reference_api api = {
        &start_addr,
        &end_addr,
        &offset_addr,
        &cur_addr,
        &file_pos,
        insn_bytes,
        &insn_len,
        &byte_operand,
        &word_operand,
        &eof_flag,
        &read_error,
        &empty_input,
        &detail_mode,
        &in_file,
        &out_file,
        &label_head,
        &equ_head,
        block_table,
        label_table,
        &console_out,
        &insns_decoded,

        tamarind_main,
        init_run_state,
        reset_console,
        console_flush,
        forget_input,
        forget_stretches,
        run_passes,

        decode_insn,

        add_data_label,
        add_pending_block,
        reject_block,
        set_block_start,
        set_block_end,
        block_starts_at,
        first_row_starting_at,
        block_starts_inside,
        other_block_contains,
        label_in_table,
        recorded_block_at,

        trace_pass,
        detail_pass,
        order_pass,
        order_blocks,
        order_labels,
        reject_nested_blocks,
        sort_blocks_by_start,
        sort_labels_by_address,
        order_equ_blocks,
        start_label_lookups,
        block_starting_at,
        waiting_label_at,
    };
    return &api;
}

extern "C" __attribute__((visibility("default"))) int tamarind_reference_main(int argc, char** argv) {
    return tamarind_main(argc, argv);
}
