#include <cstdio>
#include <cstdlib>
#include <new>

#include "console.h"
#include "run.h"

namespace {

// Running out of memory ends the run with a message and status 1, never
// with an abort; a standard error that is a file of the run is not written.
[[noreturn]] void out_of_memory() {
    if (errors_wanted()) std::fprintf(error_out, "tamarind: out of memory\n");
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // A failure of either is kept, and the run ends as a failure that says
    // so.
    keep_standard_streams_open();
    ignore_ending_signals();
    std::set_new_handler(out_of_memory);
    return tamarind_main(argc, argv);
}
