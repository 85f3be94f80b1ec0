// The stream calls of the program, with the fault seam of the tests.

#include "stream_io.h"

#include <cerrno>

namespace {

long calls_made;  // calls since the last arm
long failing_call;  // the call that fails, 0 for none

// Counts one call; true when this one is to fail.
bool fault_now() {
    ++calls_made;
    if (failing_call == 0 || calls_made != failing_call) return false;
    errno = EIO;
    return true;
}

}  // namespace

void io_fault_arm(long n) {
    calls_made = 0;
    failing_call = n;
}

long io_calls() { return calls_made; }

FILE* io_open(const char* name, const char* mode) {
    if (fault_now()) return nullptr;
    return std::fopen(name, mode);
}

size_t io_read(FILE* stream, void* buffer, size_t n, bool& failed) {
    if (fault_now()) {
        failed = true;
        return 0;
    }
    size_t got = std::fread(buffer, 1, n, stream);
    failed = got < n && std::ferror(stream) != 0;
    return got;
}

size_t io_write(FILE* stream, const void* buffer, size_t n) {
    if (fault_now()) return 0;
    return std::fwrite(buffer, 1, n, stream);
}

int io_seek(FILE* stream, long position) {
    if (fault_now()) return -1;
    return std::fseek(stream, position, SEEK_SET);
}

int io_flush(FILE* stream) {
    if (fault_now()) return EOF;
    return std::fflush(stream);
}

int io_close(FILE* stream) {
    bool fail = fault_now();
    int result = std::fclose(stream);
    return fail ? EOF : result;
}
