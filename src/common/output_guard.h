// The guard of every file a run writes, for both programs: no output is
// emptied or written before it is known not to be a file that the run reads,
// another output of the same run, or a standard stream that the run writes.
//
// The order is what makes it safe: every output is opened WITHOUT emptying
// it, described by its open descriptor (so that a name switched to another
// file between a look and the open changes nothing), compared with every
// file the run reads, with the other outputs and with the standard streams,
// and locked; only when all of them have passed is any of them emptied. A
// look that fails tells nothing, and nothing that tells nothing is taken
// for "another file": the run is refused. A refused run leaves every file
// as it was: an output that it created (it did not exist before the run)
// is removed again.
#pragma once

#include <cstdio>

#include "stream_io.h"

// One file that the run writes.
struct guarded_output {
    const char* name = nullptr;  // as the command line gives it
    FILE* stream = nullptr;      // open, locked and emptied once guard_outputs agrees
    bool created = false;        // the run created the file
    file_facts facts;            // what the open descriptor says of it
};

// What the guard compares the outputs with: the open streams of the files
// the run reads, and the standard streams that the run writes besides the
// outputs (an output that is one of them would get the stream's bytes mixed
// into its own).
struct guard_request {
    guarded_output* outputs = nullptr;
    int output_count = 0;
    FILE* const* inputs = nullptr;
    int input_count = 0;
    FILE* const* streams = nullptr;
    int stream_count = 0;
};

enum class guard_verdict {
    WRITABLE,      // every output is open, locked and empty
    OPEN_FAILED,   // an output cannot be opened (errno in `error`)
    LOOK_FAILED,   // an output, an input or a stream cannot be described
    IS_INPUT,      // an output is a file the run reads (`other`: which input)
    IS_OUTPUT,     // an output is an earlier output (`other`: which)
    IS_STREAM,     // an output is a standard stream the run writes (`other`: which)
    LOCK_FAILED,   // an output cannot be locked
    EMPTY_FAILED,  // an output cannot be emptied
};

struct guard_outcome {
    guard_verdict verdict = guard_verdict::WRITABLE;
    int output = -1;  // the output refused
    int other = -1;   // the input, output or stream it is
    int error = 0;    // errno of the call that failed
    // An output that the run created and could not remove again on the
    // refusal (-1: none), and errno of that removal: the run must say that
    // it left a file behind.
    int not_removed = -1;
    int removal_error = 0;
};

// Opens, checks, locks and empties every output of the request. On any
// verdict but WRITABLE, nothing is left open and what the run created is
// removed.
guard_outcome guard_outputs(const guard_request& request);

// Closes every output that is open and removes those the run created: for a
// run that gives up after guard_outputs agreed, before it wrote anything.
// Returns the first output that the run created and could not remove
// (errno set), or -1.
int guard_abandon(guarded_output* outputs, int count);

// Whether a standard stream may be written beside the files of `files`:
// not when it is one of them, and not when it cannot be described.
bool stream_apart_from(FILE* stream, const file_facts* files, int count);
