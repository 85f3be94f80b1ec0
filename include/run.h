// Run control: the command line and the pass driver.
#pragma once

#include <cstdint>

// One whole program run: the command line, the input, the passes, the
// closing of the streams. Returns the exit status: 0 when the listing was
// written whole, 1 for every failure (the usage text included).
int tamarind_main(int argc, char** argv);

// Every value of the run to its start: the run state, the console, the
// input window, the stretch records and the listing's output buffer. main
// calls it once per run, and so does every test fixture.
void reset_for_run();

// Opens the null device (/dev/null, NUL) on each of descriptors 0, 1 and 2
// that is closed, so that no file the program opens can take the place of
// standard output. On Windows it also puts standard input and output in
// binary mode. False (errno set) when a descriptor could not be told open or
// could not be opened: the run then ends as a failure.
bool keep_standard_streams_open();

// A console pipe whose reader went away, or a file-size limit, ends a POSIX
// run with a signal by default, before the listing is whole (Windows has
// neither signal). With both ignored,
// the write fails instead: the console stops, the listing is finished (or
// reports a write error), and the exit status says what happened. False
// (errno set) when either could not be ignored: the run then ends as a
// failure.
bool ignore_ending_signals();

int32_t parse_hex_option(const char* arg);

// Gives the driver's pass number its start value; reset_for_run calls it.
void reset_pass_driver();
void run_passes();
// run_passes in its three stages, for a caller that looks at the tables
// between them: passes 1 and 2; passes 3 to 5 when detail_mode is set (none
// otherwise); the listing pass. A stage that returns false ends the run.
bool run_trace_passes();
bool run_detail_passes_if_asked();
void run_listing_pass();
// The listing pass for a reader of the listing as data (tamarind-map): the
// walk's lines told to `reader`, no text written. False when the input
// cannot be positioned.
class walk_reader;
bool run_listing_walk(walk_reader& reader);
