// Start values for a whole run. Every module that keeps state of its own
// between calls has a reset of its own; this one calls them all, and it
// lives here in src/run/ because it is the folder that may call every
// other: the run state and the console below everything, the input window
// in decode, the stretch records, the block indexes, the trace pass and
// phase 1 of the ordering in analysis, the output buffer, the walk's marks
// and the label look-ups in listing, and the pass driver's own number.

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "listing.h"
#include "run.h"
#include "run_state.h"

void reset_for_run() {
    init_run_state();
    reset_console();
    forget_input();
    forget_stretches();
    reset_block_indexes();
    reset_trace_pass();
    reset_nested_blocks();
    reset_listing_output();
    reset_walk_marks();
    reset_label_lookups();
    reset_pass_driver();
}
