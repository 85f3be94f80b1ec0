// The programs under the fault seam of stream_io, as processes, for the
// fault sweep: TAMARIND_SEAM_FAIL=N makes the Nth stream call of the run
// fail (as io_fault_arm(N) does), TAMARIND_SEAM_ALSO=M makes the Mth fail
// too (io_fault_arm_also), and TAMARIND_SEAM_COUNT=FILE gets the
// number of stream calls that the run made, so that the sweep knows where
// to stop, and behind it 1 when standard error was dropped (descriptor 2
// is no longer the file it was when the run began, or is closed), else 0:
// a run that dropped it cannot have said why it failed. SEAM_PROGRAM is the program's own main, compiled under another
// name; nothing else differs from the program a user runs.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "stream_io.h"

int SEAM_PROGRAM(int argc, char** argv);

namespace {

const char* count_file;
struct stat errors_at_start;
bool errors_open_at_start;

bool errors_dropped() {
    struct stat now;
    if (fstat(2, &now) != 0) return errors_open_at_start;
    return !errors_open_at_start || now.st_dev != errors_at_start.st_dev || now.st_ino != errors_at_start.st_ino ||
           now.st_mode != errors_at_start.st_mode;
}

void write_count() {
    if (count_file == nullptr) return;
    long calls = io_calls();
    int dropped = errors_dropped() ? 1 : 0;
    if (FILE* f = std::fopen(count_file, "w")) {
        std::fprintf(f, "%ld %d\n", calls, dropped);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    errors_open_at_start = fstat(2, &errors_at_start) == 0;
    const char* fail = std::getenv("TAMARIND_SEAM_FAIL");
    count_file = std::getenv("TAMARIND_SEAM_COUNT");
    std::atexit(write_count);
    const char* also = std::getenv("TAMARIND_SEAM_ALSO");
    io_fault_arm(fail != nullptr ? std::atol(fail) : 0);
    io_fault_arm_also(also != nullptr ? std::atol(also) : 0);
    return SEAM_PROGRAM(argc, argv);
}
