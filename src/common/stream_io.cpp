// The stream calls of the program, with the fault seam of the tests.

#include "stream_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

int io_describe(FILE* stream, file_facts& facts) {
    facts = file_facts{};
    if (fault_now()) return -1;
    int fd = stream != nullptr ? fileno(stream) : -1;
    if (fd < 0) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    facts.file = true;
    facts.regular = S_ISREG(st.st_mode);
    facts.device = static_cast<unsigned long long>(st.st_dev);
    facts.index = static_cast<unsigned long long>(st.st_ino);
    facts.size = static_cast<long long>(st.st_size);
    facts.modified_s = static_cast<long long>(st.st_mtim.tv_sec);
    facts.modified_ns = static_cast<long long>(st.st_mtim.tv_nsec);
    facts.changed_s = static_cast<long long>(st.st_ctim.tv_sec);
    facts.changed_ns = static_cast<long long>(st.st_ctim.tv_nsec);
    return 0;
}

bool same_regular_file(const file_facts& a, const file_facts& b) {
    return a.regular && b.regular && a.device == b.device && a.index == b.index;
}

bool contents_changed(const file_facts& before, const file_facts& after) {
    return before.size != after.size || before.modified_s != after.modified_s ||
           before.modified_ns != after.modified_ns || before.changed_s != after.changed_s ||
           before.changed_ns != after.changed_ns;
}

FILE* io_open_listing(const char* name) {
    if (fault_now()) return nullptr;
    int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return nullptr;
    FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return stream;
}

int io_lock(FILE* stream) {
    if (fault_now()) return -1;
    int result;
    do {
        result = flock(fileno(stream), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    // A file system that keeps no locks (some network file systems) still
    // takes the listing; the run goes on as it would without the lock.
    if (result != 0 && (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL)) return 0;
    return result;
}

int io_empty(FILE* stream) {
    if (fault_now()) return -1;
    return ftruncate(fileno(stream), 0);
}
