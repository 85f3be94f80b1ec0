/*
 * Sets up the process, then exits with tamarind_main's status.
 */
#include "run.h"

int main(int argc, char** argv) {
    // Must come before tamarind_main uses any stream.
    keep_standard_streams_open();
    ignore_ending_signals();
    return tamarind_main(argc, argv);
}
