// The stream calls of the program, with the fault seam of the tests and
// their streams in memory. The file-system calls themselves are the
// platform's (platform.h).

#include "stream_io.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform.h"

namespace {

long calls_made;  // calls since the last arm
long failing_call;  // the call that fails, 0 for none
long also_failing_call;  // a second call that fails, 0 for none

// Counts one call; true when this one is to fail.
bool fault_now() {
    ++calls_made;
    if (failing_call == 0 || (calls_made != failing_call && calls_made != also_failing_call)) return false;
    errno = EIO;
    return true;
}

// The streams in memory: a FILE* that io_open_memory hands out is the
// address of one of these slots, never a stdio stream, and every io_* call
// on it goes to the slot's calls. A slot is free while `calls` is null.
constexpr int MEMORY_SLOTS = 16;
struct memory_slot {
    const io_memory_calls* calls;
    void* self;
};
memory_slot memory_slots[MEMORY_SLOTS];

memory_slot* slot_of(FILE* stream) {
    auto at = reinterpret_cast<uintptr_t>(stream);
    auto first = reinterpret_cast<uintptr_t>(&memory_slots[0]);
    if (at < first || at >= first + sizeof memory_slots) return nullptr;
    return &memory_slots[(at - first) / sizeof(memory_slot)];
}

}  // namespace

void io_fault_arm(long n) {
    calls_made = 0;
    failing_call = n;
    also_failing_call = 0;
}

void io_fault_arm_also(long m) { also_failing_call = m; }

long io_calls() { return calls_made; }

bool io_fault_due() { return fault_now(); }

FILE* io_open_memory(const io_memory_calls& calls, void* self) {
    for (memory_slot& slot : memory_slots) {
        if (slot.calls != nullptr) continue;
        slot = memory_slot{&calls, self};
        return reinterpret_cast<FILE*>(&slot);
    }
    return nullptr;
}

bool io_in_memory(FILE* stream) { return slot_of(stream) != nullptr; }

bool io_release_memory(FILE* stream, const io_memory_calls*& calls, void*& self) {
    memory_slot* m = slot_of(stream);
    if (m == nullptr || m->calls == nullptr) return false;
    calls = m->calls;
    self = m->self;
    *m = memory_slot{};
    return true;
}

FILE* io_open(const char* name, const char* mode) {
    if (fault_now()) return nullptr;
    return std::fopen(name, mode);
}

size_t io_read(FILE* stream, void* buffer, size_t n, bool& failed) {
    if (fault_now()) {
        failed = true;
        return 0;
    }
    if (memory_slot* m = slot_of(stream)) {
        failed = false;
        if (m->calls->read == nullptr) {
            failed = n != 0;
            return 0;
        }
        return m->calls->read(m->self, buffer, n, failed);
    }
    size_t got = std::fread(buffer, 1, n, stream);
    failed = got < n && std::ferror(stream) != 0;
    return got;
}

size_t io_write(FILE* stream, const void* buffer, size_t n) {
    if (fault_now()) return 0;
    if (memory_slot* m = slot_of(stream)) return m->calls->write != nullptr ? m->calls->write(m->self, buffer, n) : 0;
    return std::fwrite(buffer, 1, n, stream);
}

int io_seek(FILE* stream, long position) {
    if (fault_now()) return -1;
    if (memory_slot* m = slot_of(stream)) return m->calls->seek != nullptr ? m->calls->seek(m->self, position) : -1;
    return std::fseek(stream, position, SEEK_SET);
}

int io_flush(FILE* stream) {
    if (fault_now()) return EOF;
    if (slot_of(stream) != nullptr) return 0;
    return std::fflush(stream);
}

int io_close(FILE* stream) {
    bool fail = fault_now();
    int result;
    if (memory_slot* m = slot_of(stream)) {
        result = m->calls->close != nullptr ? m->calls->close(m->self) : 0;
        *m = memory_slot{};
    } else {
        result = std::fclose(stream);
    }
    return fail ? EOF : result;
}

int io_describe(FILE* stream, file_facts& facts) {
    facts = file_facts{};
    if (fault_now()) return -1;
    if (stream == nullptr || slot_of(stream) != nullptr) return 0;
    return platform_describe(stream, facts);
}

int io_stream_kind(FILE* stream, int& kind) {
    kind = static_cast<int>(stream_kind::OTHER);
    if (fault_now()) return -1;
    stream_kind found;
    int result = platform_look_at_stream(stream, found);
    kind = static_cast<int>(found);
    return result;
}

int io_describe_name(const char* name, file_facts& facts) {
    facts = file_facts{};
    if (fault_now()) return -1;
    return platform_describe_name(name, facts);
}

int io_checksum(FILE* stream, uint64_t& sum) {
    // Eight bytes at a time, each word mixed in by a multiply and a
    // rotation: any change of the bytes changes the sum but for a chance of
    // one in 2^64, at a small part of the cost of reading them.
    static uint64_t words[8192];
    uint64_t h = 0x9E3779B97F4A7C15ull;
    if (io_seek(stream, 0) != 0) return -1;
    for (;;) {
        bool failed = false;
        size_t got = io_read(stream, words, sizeof words, failed);
        if (failed) return -1;
        if (got % sizeof(uint64_t) != 0) {
            std::memset(reinterpret_cast<unsigned char*>(words) + got, 0, sizeof(uint64_t) - got % sizeof(uint64_t));
        }
        for (size_t i = 0, n = (got + sizeof(uint64_t) - 1) / sizeof(uint64_t); i < n; ++i) {
            h = (h ^ words[i]) * 0xFF51AFD7ED558CCDull;
            h = (h << 29) | (h >> 35);
        }
        h ^= got;
        if (got < sizeof words) break;
    }
    sum = h;
    return io_seek(stream, 0);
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
    return platform_open_listing(name);
}

FILE* io_open_output(const char* name, bool& created) {
    created = false;
    if (fault_now()) return nullptr;
    return platform_open_output(name, created);
}

FILE* io_open_input(const char* name) {
    if (fault_now()) return nullptr;
    return platform_open_input(name);
}

int io_prepare_standard_streams() {
    bool fail = fault_now();
    int result = platform_prepare_standard_streams();
    if (!fail) return result;
    errno = EIO;
    return -1;
}

int io_drop_standard_error() {
    if (!fault_now() && platform_null_standard_error() == 0) return 0;
    int error = errno;
    platform_block_standard_error();
    errno = error;
    return -1;
}

int io_remove(const char* name) {
    if (fault_now()) return -1;
    return std::remove(name);
}

int io_lock(FILE* stream) {
    if (fault_now()) return -1;
    return platform_lock(stream);
}

int io_empty(FILE* stream) {
    if (fault_now()) return -1;
    return platform_empty(stream);
}
