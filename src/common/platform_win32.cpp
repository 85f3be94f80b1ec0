// The Windows side of the platform seam (platform.h), for the program
// cross-built with MinGW-w64.

// windows.h without the sockets, whose macros (NO_ADDRESS) take names of
// the program's own.
#define WIN32_LEAN_AND_MEAN
// rand_s, the C library's form of the system's random source.
#define _CRT_RAND_S
#include <stdlib.h>
#include "platform.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

HANDLE handle_of(FILE* stream) {
    if (stream == nullptr || io_in_memory(stream)) return INVALID_HANDLE_VALUE;
    int fd = _fileno(stream);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool is_console(HANDLE handle) {
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The lead byte of a double-byte character that the last converted write
// ended with, or 0.
unsigned char pending_lead;

bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Converts and writes one piece of code page 932 text that ends on a whole
// character.
bool write_wide(HANDLE handle, const char* bytes, int n) {
    wchar_t wide[4096];
    while (n > 0) {
        // At most 2048 bytes at a time, cut after a whole character: every
        // byte gives at most one UTF-16 unit.
        int piece = n < 2048 ? n : 2048;
        if (piece < n) {
            int at = 0;
            while (at < piece) at += is_lead_byte(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
            piece = at;
        }
        int units = MultiByteToWideChar(932, 0, bytes, piece, wide, 4096);
        if (units <= 0) return false;
        DWORD done = 0;
        if (WriteConsoleW(handle, wide, static_cast<DWORD>(units), &done, nullptr) == 0 ||
            done != static_cast<DWORD>(units)) {
            return false;
        }
        bytes += piece;
        n -= piece;
    }
    return true;
}

}  // namespace

stream_kind platform_stream_kind(FILE* stream) {
    HANDLE handle = handle_of(stream);
    if (handle == INVALID_HANDLE_VALUE) return stream_kind::OTHER;
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        return stream_kind::REGULAR_FILE;
    case FILE_TYPE_CHAR:
        return is_console(handle) ? stream_kind::TERMINAL : stream_kind::DEVICE;
    default:
        return stream_kind::OTHER;
    }
}

int platform_look_at_stream(FILE* stream, stream_kind& kind) {
    kind = platform_stream_kind(stream);
    return 0;
}

terminal_text platform_terminal_text(FILE*) {
    switch (GetConsoleOutputCP()) {
    case 932:
        return terminal_text::CP932;
    case CP_UTF8:
        return terminal_text::UTF8;
    default:
        return terminal_text::OTHER;
    }
}

size_t platform_write_converted(FILE* stream, const char* bytes, size_t n) {
    HANDLE handle = handle_of(stream);
    if (!is_console(handle)) return io_write(stream, bytes, n);
    // A lead byte left from the last write is completed by this one's first
    // byte; a lead byte at the end of this one waits for the next.
    size_t at = 0;
    if (pending_lead != 0 && n > 0) {
        char pair[2] = {static_cast<char>(pending_lead), bytes[0]};
        pending_lead = 0;
        if (!write_wide(handle, pair, 2)) return 0;
        at = 1;
    }
    size_t end = at;
    while (end < n) {
        if (!is_lead_byte(static_cast<unsigned char>(bytes[end]))) {
            ++end;
        } else if (end + 1 < n) {
            end += 2;
        } else {
            break;
        }
    }
    while (at < end) {
        size_t piece = end - at < 0x40000000 ? end - at : 0x40000000;
        if (!write_wide(handle, bytes + at, static_cast<int>(piece))) return at;
        at += piece;
    }
    if (end < n) pending_lead = static_cast<unsigned char>(bytes[end]);
    return n;
}

uint32_t platform_random_seed() {
    unsigned int seed = 0;
    if (rand_s(&seed) != 0) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        seed = static_cast<unsigned int>(now.QuadPart) ^ static_cast<unsigned int>(now.QuadPart >> 32);
    }
    return seed;
}

long platform_now_ms() { return static_cast<long>(GetTickCount64()); }

int platform_prepare_standard_streams() {
    int result = 0;
    FILE* const standard[3] = {stdin, stdout, stderr};
    for (int fd = 0; fd <= 2; ++fd) {
        FILE* stream = standard[fd];
        // A program started without a standard handle has a stream with no
        // descriptor behind it (descriptor -2), and every write to it fails.
        // NUL is opened on the descriptor, and the stream is bound to it.
        int at = _fileno(stream);
        if (at < 0 || _get_osfhandle(at) == -1 || _get_osfhandle(at) == -2) {
            int opened = _open("NUL", fd == 0 ? _O_RDONLY | _O_BINARY : _O_WRONLY | _O_BINARY);
            if (opened < 0) {
                result = -1;
                continue;
            }
            int moved = _dup2(opened, fd);
            _close(opened);
            if (moved != 0) {
                result = -1;
                continue;
            }
            // freopen would do it, but it refuses a stream that has no
            // descriptor; msvcrt's FILE keeps its descriptor in _file.
            stream->_file = fd;
            std::clearerr(stream);
        }
        // In text mode the C library would write CR LF for every LF and
        // change bytes in the console's texts; they go out exactly as on
        // POSIX.
        _setmode(_fileno(stream), _O_BINARY);
    }
    return result;
}

int platform_null_standard_error() {
    int null = _open("NUL", _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (null < 0) return -1;
    bool moved = _dup2(null, 2) == 0;
    int error = errno;
    _close(null);
    if (moved) return 0;
    errno = error;
    return -1;
}

void platform_block_standard_error() {
    int ends[2];
    bool moved = false;
    if (_pipe(ends, 256, _O_BINARY | _O_NOINHERIT) == 0) {
        moved = _dup2(ends[1], 2) == 0;
        _close(ends[0]);
        _close(ends[1]);
    }
    if (!moved) _close(2);
}

int platform_ignore_ending_signals() { return 0; }

namespace {

long long as_100ns(const LARGE_INTEGER& t) { return static_cast<long long>(t.QuadPart); }

}  // namespace

namespace {

int describe_handle(HANDLE handle, file_facts& facts) {
    facts.file = true;
    if (GetFileType(handle) != FILE_TYPE_DISK) return 0;
    // The volume's serial number and the file's identifier tell one file
    // from every other, whatever its names: names that differ in case only,
    // short and long names, links. (GetFileInformationByHandle would say the
    // same, but wine refuses it on a standard handle that stands for a file.)
    FILE_ID_INFO id;
    FILE_STANDARD_INFO standard;
    FILE_BASIC_INFO times;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) == 0 ||
        GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) == 0 ||
        GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times) == 0) {
        return -1;
    }
    facts.regular = standard.Directory == 0;
    facts.device = id.VolumeSerialNumber;
    // The identifier has 128 bits; NTFS uses the low 64 only, and the high
    // ones, where a file system uses them, are folded in.
    unsigned long long low = 0;
    unsigned long long high = 0;
    std::memcpy(&low, id.FileId.Identifier, sizeof low);
    std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
    facts.index = low ^ (high * 0x9E3779B97F4A7C15ULL);
    facts.size = static_cast<long long>(standard.EndOfFile.QuadPart);
    // Times in units of 100 ns, kept as seconds and nanoseconds.
    facts.modified_s = as_100ns(times.LastWriteTime) / 10000000;
    facts.modified_ns = as_100ns(times.LastWriteTime) % 10000000 * 100;
    facts.changed_s = as_100ns(times.ChangeTime) / 10000000;
    facts.changed_ns = as_100ns(times.ChangeTime) % 10000000 * 100;
    return 0;
}

}  // namespace

int platform_describe(FILE* stream, file_facts& facts) {
    int fd = _fileno(stream);
    if (fd < 0) return 0;
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return -1;
    return describe_handle(handle, facts);
}

int platform_describe_name(const char* name, file_facts& facts) {
    // Opened for its attributes only, sharing everything, so that no other
    // program is kept from the file.
    HANDLE handle = CreateFileA(name, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // The guard tells "no such file" (a new output) from a look that
        // failed by errno, which CreateFileA does not set.
        DWORD error = GetLastError();
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
                : error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES
                : EIO;
        return -1;
    }
    int result = describe_handle(handle, facts);
    CloseHandle(handle);
    return result;
}

FILE* platform_open_listing(const char* name) {
    int fd = _open(name, _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    FILE* stream = _fdopen(fd, "wb");
    if (stream == nullptr) {
        int saved = errno;
        _close(fd);
        errno = saved;
    }
    return stream;
}

FILE* platform_open_output(const char* name, bool& created) {
    for (int round = 0; round < 8; ++round) {
        int fd = _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = _open(name, _O_WRONLY | _O_BINARY | _O_NOINHERIT);
        if (fd < 0 && errno == ENOENT) continue;
        if (fd < 0) return nullptr;
        FILE* stream = _fdopen(fd, "wb");
        if (stream == nullptr) {
            int saved = errno;
            _close(fd);
            if (created) _unlink(name);
            created = false;
            errno = saved;
        }
        return stream;
    }
    return nullptr;
}

FILE* platform_open_input(const char* name) {
    int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return nullptr;
    FILE* stream = _fdopen(fd, "rb");
    if (stream == nullptr) {
        int saved = errno;
        _close(fd);
        errno = saved;
    }
    return stream;
}

int platform_lock(FILE* stream) {
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    OVERLAPPED from_start = {};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start) != 0) return 0;
    // A file system that keeps no locks still takes the listing.
    DWORD why = GetLastError();
    if (why == ERROR_NOT_SUPPORTED || why == ERROR_INVALID_FUNCTION) return 0;
    errno = EACCES;
    return -1;
}

int platform_empty(FILE* stream) {
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    LARGE_INTEGER start = {};
    if (SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(handle) == 0) {
        errno = EIO;
        return -1;
    }
    return 0;
}
