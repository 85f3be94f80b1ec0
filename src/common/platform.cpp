// The POSIX side of the platform seam (platform.h).

#include "platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>

namespace {

// Gives -1 for a null or in-memory stream before fileno is reached; fileno itself gives -1 for a
// stream with no descriptor, so callers need test only for a negative number.
int descriptor_of(FILE* stream) {
    if (stream == nullptr || io_in_memory(stream)) return -1;
    return fileno(stream);
}

}  // namespace

int platform_look_at_stream(FILE* stream, stream_kind& kind) {
    kind = stream_kind::OTHER;
    int fd = descriptor_of(stream);
    if (fd < 0) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    if (S_ISREG(st.st_mode)) {
        kind = stream_kind::REGULAR_FILE;
        return 0;
    }
    // isatty says "no terminal" with ENOTTY (EINVAL on some systems); any
    // other error is a look that failed.
    bool terminal = isatty(fd) != 0;
    if (!terminal && errno != ENOTTY && errno != EINVAL) return -1;
    if (terminal) kind = stream_kind::TERMINAL;
    else if (S_ISCHR(st.st_mode)) kind = stream_kind::DEVICE;
    return 0;
}

stream_kind platform_stream_kind(FILE* stream) {
    stream_kind kind;
    platform_look_at_stream(stream, kind);
    return kind;
}

terminal_text platform_terminal_text(FILE*) {
    // The locale's character set, read once; the program itself runs in the
    // C locale.
    terminal_text shown = terminal_text::UNNAMED;
    // The empty name takes the locale from the environment. nl_langinfo describes the locale in
    // force, so it has to be asked before the C locale is put back below.
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        shown = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? terminal_text::UTF8 : terminal_text::CP932;
    }
    std::setlocale(LC_CTYPE, "C");
    return shown;
}

size_t platform_write_converted(FILE* stream, const char* bytes, size_t n) { return io_write(stream, bytes, n); }

uint32_t platform_random_seed() {
    uint32_t seed = 0;
    // GRND_NONBLOCK makes the call fail rather than wait; a failed or short read falls to the
    // clock.
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
        // No entropy yet (very early boot): the clock is unknown to the input too.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        seed = static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec);
    }
    return seed;
}

long platform_now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    // 5 s and 250000000 ns give 5250.
    return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int platform_prepare_standard_streams() {
    int result = 0;
    int error = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // EBADF says the descriptor is closed. Any other failure tells
        // nothing, and the descriptor may be closed all the same: the open
        // of the null device settles it either way, and the run is told.
        if (errno != EBADF) {
            result = -1;
            error = errno;
        }
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0) {
            result = -1;
            error = errno;
            continue;
        }
        // open takes the lowest free descriptor: fd itself when it was
        // closed. Elsewhere, fd was open after all and the spare goes again;
        // its close frees the descriptor whatever it returns, and the null
        // device holds no byte that a failed close could lose.
        if (opened != fd) close(opened);
    }
    if (result != 0) errno = error;
    return result;
}

int platform_null_standard_error() {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return -1;
    bool moved = dup2(null, 2) == 2;
    int error = errno;
    close(null);
    if (moved) return 0;
    errno = error;
    return -1;
}

void platform_block_standard_error() {
    int ends[2];
    bool moved = false;
    if (pipe(ends) == 0) {
        moved = dup2(ends[1], 2) == 2;
        close(ends[0]);
        close(ends[1]);
    }
    if (!moved) close(2);
}

int platform_ignore_ending_signals() {
    bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    int error = errno;
    if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) return -1;
    errno = error;
    return ignored ? 0 : -1;
}

namespace {

// Device and inode number together identify the file, whatever name led to it.
void take_stat(const struct stat& st, file_facts& facts) {
    facts.file = true;
    facts.regular = S_ISREG(st.st_mode);
    facts.device = static_cast<unsigned long long>(st.st_dev);
    facts.index = static_cast<unsigned long long>(st.st_ino);
    facts.size = static_cast<long long>(st.st_size);
    facts.modified_s = static_cast<long long>(st.st_mtim.tv_sec);
    facts.modified_ns = static_cast<long long>(st.st_mtim.tv_nsec);
    facts.changed_s = static_cast<long long>(st.st_ctim.tv_sec);
    facts.changed_ns = static_cast<long long>(st.st_ctim.tv_nsec);
}

}  // namespace

// A stream without a descriptor counts as success and leaves facts as the caller set them; -1
// means fstat failed.
int platform_describe(FILE* stream, file_facts& facts) {
    int fd = fileno(stream);
    if (fd < 0) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    take_stat(st, facts);
    return 0;
}

int platform_describe_name(const char* name, file_facts& facts) {
    struct stat st;
    if (stat(name, &st) != 0) return -1;
    take_stat(st, facts);
    return 0;
}

FILE* platform_open_listing(const char* name) {
    // Without O_TRUNC an existing file keeps its contents until platform_empty cuts it, so it can
    // be described and locked first.
    int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return nullptr;
    FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        // close may overwrite errno, and the caller should see why fdopen failed.
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return stream;
}

FILE* platform_open_output(const char* name, bool& created) {
    // A file that is removed between the two opens is created on the next
    // round; a handful of rounds are enough for any race but a hostile one.
    for (int round = 0; round < 8; ++round) {
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == ENOENT) continue;
        if (fd < 0) return nullptr;
        FILE* stream = fdopen(fd, "wb");
        if (stream == nullptr) {
            int saved = errno;
            close(fd);
            if (created) unlink(name);
            created = false;
            errno = saved;
        }
        return stream;
    }
    return nullptr;
}

FILE* platform_open_input(const char* name) {
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    int flags = fcntl(fd, F_GETFL);
    FILE* stream = nullptr;
    if (flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1) stream = fdopen(fd, "rb");
    if (stream == nullptr) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return stream;
}

// Waits while another open of the file holds the lock; a signal that interrupts the wait restarts
// it.
int platform_lock(FILE* stream) {
    int result;
    do {
        result = flock(fileno(stream), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    // A file system that keeps no locks (some network file systems) still
    // takes the listing; the run goes on as it would without the lock.
    if (result != 0 && (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL)) return 0;
    return result;
}

// Cuts the file to zero bytes but leaves the file offset where it is.
int platform_empty(FILE* stream) { return ftruncate(fileno(stream), 0); }
