/*
 * Supplies the tests with files, child processes, in-memory streams and comparable views of the
 * run tables. A program run goes through run_tamarind, which, when the environment names a Windows
 * build and wine, repeats it in a copy of the directory and compares status, output and files. The
 * in-memory streams are structs behind callback tables: an input stream owns its struct and frees
 * it on close, while an output stream writes into an object of the caller's, which must outlive
 * it. RunStateTest resets the program's globals, points console_out at such a stream and closes
 * what the test left open.
 */
#include "test_support.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "listing.h"
#include "run.h"
#include "run_state.h"

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream out;
    // For an empty file this inserts nothing and sets failbit on `out`; str() still gives the
    // empty string.
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // A failed ASSERT returns from this function only, so the calling test runs on with the
    // failure recorded.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

void write_file(const std::string& path, const Bytes& data) {
    write_file(path, std::string(data.begin(), data.end()));
}

std::string random_image(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    // Unsigned arithmetic wraps, so every seed is valid; the multiplication spreads neighbouring
    // seeds apart. The same seed gives the same bytes, and a shorter image is a prefix of a longer
    // one.
    uint32_t x = seed * 2654435761u + 1;
    for (char& b : bytes) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods. Seed 0 starts at x = 1, steps to 1015568748 and gives 3CH as its first byte.
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined counts as missing instead of
    // throwing.
    return std::filesystem::exists(path, ec);
}


TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    // Directories made read-only by a test must be writable to be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
        // The iterator enters a directory only after this body has run for it, so a locked
        // directory is opened up before its contents are listed. `add` keeps the permissions
        // already there.
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}


namespace {

long windows_runs;  // runs compared with the Windows program so far
long windows_restarts;  // runs made again because wine started nothing

// Every regular file under `dir` with its bytes, by name relative to it.
std::map<std::string, std::string> files_under(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        // Directories are walked but not recorded, so the comparison is of files alone.
        if (!entry.is_regular_file()) continue;
        files[std::filesystem::relative(entry.path(), dir).string()] = read_file(entry.path().string());
    }
    return files;
}

// The same run of the Windows program under wine, in a copy of `dir` made
// before the run that it is compared with.
void expect_same_under_wine(const std::string& copy, const std::string& dir, const std::vector<std::string>& args,
                            int timeout_seconds, const ProcessResult& expected) {
    // Both variables must be set, as a std::string cannot be made from a null pointer;
    // run_tamarind checks comparing_with_windows() before it comes here.
    std::vector<std::string> argv{std::getenv("TAMARIND_WINE"), std::getenv("TAMARIND_WINDOWS_EXE")};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult r = spawn_and_wait(copy, argv, timeout_seconds);
    // Every run of the program writes something to its console. A wine that
    // failed to start the program at all (seen, rarely, on a loaded
    // machine) has written nothing: that run is made again, and counted.
    for (int retry = 0; retry < 2 && r.console.empty() && r.errors.empty(); ++retry) {
        // At most two more starts, in the same copy, which a program that never started has not
        // changed. If the last one is silent too, the checks below judge its empty result.
        ++windows_restarts;
        r = spawn_and_wait(copy, argv, timeout_seconds);
    }
    ++windows_runs;
    EXPECT_EQ(r.exit_status, expected.exit_status) << "the Windows program's exit status";
    // Escaped text makes a difference in line ends or non-ASCII bytes visible in the failure
    // message.
    EXPECT_EQ(escaped(r.console), escaped(expected.console)) << "the Windows program's console";
    EXPECT_EQ(escaped(r.errors), escaped(expected.errors)) << "the Windows program's standard error";
    std::map<std::string, std::string> windows_files = files_under(copy);
    std::map<std::string, std::string> linux_files = files_under(dir);
    // This loop finds files that are missing or differ, the next one files that only the copy has.
    // The failures do not stop the function, so one run reports all of them.
    for (const auto& [name, bytes] : linux_files) {
        auto found = windows_files.find(name);
        if (found == windows_files.end()) {
            ADD_FAILURE() << "the Windows program left no " << name;
        } else if (found->second != bytes) {
            ADD_FAILURE() << "the Windows program's " << name << " differs";
        }
    }
    for (const auto& entry : windows_files) {
        if (linux_files.count(entry.first) == 0) ADD_FAILURE() << "only the Windows program left " << entry.first;
    }
}

}  // namespace

bool comparing_with_windows() {
    const char* exe = std::getenv("TAMARIND_WINDOWS_EXE");
    const char* wine = std::getenv("TAMARIND_WINE");
    return exe != nullptr && *exe != '\0' && wine != nullptr && *wine != '\0';
}

long windows_runs_compared() { return windows_runs; }

long windows_runs_restarted() { return windows_restarts; }

// Runs the Windows program alone, with no comparison and no count. Call it only when
// comparing_with_windows() is true, since both variables are used unchecked.
ProcessResult run_windows_tamarind(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::getenv("TAMARIND_WINE"), std::getenv("TAMARIND_WINDOWS_EXE")};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn_and_wait(dir, argv, 60);
}

ProcessResult run_tamarind(const std::string& dir, const std::vector<std::string>& args,
                           int timeout_seconds) {
    std::vector<std::string> argv{TAMARIND_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    // Without a directory there is nothing to copy, so such a run is never compared.
    if (dir.empty() || !comparing_with_windows()) return spawn_and_wait(dir, argv, timeout_seconds);
    // The copy lies beside `dir`, not in it, so files_under(dir) does not list it. It is made
    // before the run, so that both programs start from the same files.
    std::string copy = dir + ".windows";
    std::error_code ec;
    // A copy left by an earlier run must go first: its files would make the copy below fail.
    std::filesystem::remove_all(copy, ec);
    std::filesystem::copy(dir, copy, std::filesystem::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << "cannot copy " << dir << ": " << ec.message();
    ProcessResult r = spawn_and_wait(dir, argv, timeout_seconds);
    expect_same_under_wine(copy, dir, args, timeout_seconds, r);
    std::filesystem::remove_all(copy, ec);
    return r;
}

ProcessResult run_tamarind_map(const std::string& dir, const std::vector<std::string>& args,
                               int timeout_seconds) {
    std::vector<std::string> argv{TAMARIND_MAP_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn_and_wait(dir, argv, timeout_seconds);
}

ProcessResult run_shell(const std::string& command) {
    return spawn_and_wait("", {"/bin/sh", "-c", command}, 600);
}

namespace {

// The streams of the tests live in memory, behind stream_io's own seam
// (io_open_memory), the same on every platform.

struct ByteSource {
    Bytes bytes;
    size_t pos = 0;
    // Offset of the first byte that cannot be read; SIZE_MAX means that no read fails.
    size_t fail_at = SIZE_MAX;
    bool seekable = true;
};

// Delivers the bytes up to fail_at; a read that reaches fail_at fails there,
// with the bytes before it delivered, as a disk read error would.
size_t source_read(void* self, void* buffer, size_t n, bool& failed) {
    auto* src = static_cast<ByteSource*>(self);
    size_t limit = std::min(src->bytes.size(), src->fail_at);
    size_t got = 0;
    // A seek may have put pos past the limit, where the subtraction below would wrap.
    if (src->pos < limit) {
        got = std::min(n, limit - src->pos);
        std::memcpy(buffer, src->bytes.data() + src->pos, got);
        src->pos += got;
    }
    // A short read is a failure only at fail_at, otherwise the end of the data. With 10 bytes and
    // fail_at 4, a read of 8 delivers 4 and fails; a read of 4 succeeds, and the next one delivers
    // nothing and fails.
    failed = got < n && src->pos >= src->fail_at;
    if (failed) errno = EIO;
    return got;
}

int source_seek(void* self, long position) {
    auto* src = static_cast<ByteSource*>(self);
    if (!src->seekable) {
        errno = ESPIPE;
        return -1;
    }
    if (position < 0) {
        errno = EINVAL;
        return -1;
    }
    // A position past the end is accepted, and the next read finds nothing there.
    src->pos = static_cast<size_t>(position);
    return 0;
}

int source_close(void* self) {
    delete static_cast<ByteSource*>(self);
    return 0;
}

const io_memory_calls SOURCE_CALLS{source_read, nullptr, source_seek, source_close};

FILE* open_source(ByteSource* src) {
    forget_input();  // a new stream may take the address of a closed one
    FILE* f = io_open_memory(SOURCE_CALLS, src);
    // With no stream to own the source, it is freed here; otherwise source_close frees it.
    if (f == nullptr) delete src;
    return f;
}

size_t memory_sink_write(void* self, const void* buffer, size_t n) {
    auto* sink = static_cast<MemorySink*>(self);
    // `accept` is what remains for all writes together, like space on a disk. With 5 left, a write
    // of 8 stores 5 and sets ENOSPC, and later writes store nothing.
    size_t taken = std::min(n, sink->accept);
    sink->bytes.append(static_cast<const char*>(buffer), taken);
    sink->accept -= taken;
    if (taken < n) errno = ENOSPC;
    return taken;
}

// There is no close call, because the sink is the caller's and its bytes stay readable after the
// stream is closed.
const io_memory_calls SINK_CALLS{nullptr, memory_sink_write, nullptr, nullptr};

size_t memory_text_write(void* self, const void* buffer, size_t n) {
    auto* text = static_cast<MemoryText*>(self);
    text->text.append(static_cast<const char*>(buffer), n);
    // The hook runs after the append, so it sees the text just written.
    if (text->on_write != nullptr) text->on_write(*text);
    return n;
}

const io_memory_calls TEXT_CALLS{nullptr, memory_text_write, nullptr, nullptr};

}  // namespace

FILE* open_failing_bytes(const Bytes& bytes, size_t fail_at) {
    // The source holds its own copy of the bytes, so the caller's may go away while the stream is
    // open.
    return open_source(new ByteSource{bytes, 0, fail_at, true});
}

FILE* open_unseekable(const Bytes& bytes) { return open_source(new ByteSource{bytes, 0, SIZE_MAX, false}); }

FILE* open_bytes(const Bytes& bytes) { return open_failing_bytes(bytes, SIZE_MAX); }

FILE* open_memory_sink(MemorySink& sink, size_t accept) {
    sink.bytes.clear();
    sink.accept = accept;
    return io_open_memory(SINK_CALLS, &sink);
}

FILE* open_memory_text(MemoryText& text) {
    text.text.clear();
    return io_open_memory(TEXT_CALLS, &text);
}


// Counts matches that do not overlap: "aa" occurs once in "aaa". `part` must not be empty, or the
// search would never advance.
size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::string convert_text(const std::string& text, const char* from, const char* to) {
    std::string out;
    if (!try_convert_text(text, from, to, out)) ADD_FAILURE() << "cannot convert " << escaped(text) << " from " << from << " to " << to;
    return out;
}

std::string to_cp932(const std::string& utf8) { return convert_text(utf8, "UTF-8", "CP932"); }

std::string from_cp932(const std::string& cp932) { return convert_text(cp932, "CP932", "UTF-8"); }

Bytes assemble_with_pasmo(const std::string& source, std::string* messages) {
    TempDir dir;
    write_file(dir.file("in.asm"), source);
    ProcessResult r = spawn_and_wait(dir.path(), {TAMARIND_PASMO, "in.asm", "out.bin"}, 120);
    // Filled before the status check, so that a caller gets the assembler's messages after a
    // failure too.
    if (messages != nullptr) *messages = r.console + r.errors;
    EXPECT_EQ(r.exit_status, 0) << "pasmo failed:\n" << r.console << r.errors;
    if (r.exit_status != 0) return {};
    std::string bin = read_file(dir.file("out.bin"));
    return Bytes(bin.begin(), bin.end());
}


void RunStateTest::SetUp() {
    reset_for_run();
    set_console_encoding(console_encoding::CP932);
    set_console_flushing(console_flushing::EVERY_LINE);
    console_out = open_memory_text(console_text_);
    console_taken_ = 0;
}

void RunStateTest::TearDown() {
    // Disarmed first, so that a fault still waiting from the test does not strike the closes
    // below.
    io_fault_arm(0);
    if (in_file != nullptr) io_close(in_file);
    if (out_file != nullptr) io_close(out_file);
    in_file = nullptr;
    out_file = nullptr;
    io_close(console_out);
    // The memory stream is closed by now, so console_out must not go on pointing at it.
    console_out = stdout;
}

std::string RunStateTest::console() {
    // Text still buffered reaches console_text_ only through this flush.
    console_flush();
    return console_text_.text;
}

std::string RunStateTest::take_console() {
    std::string all = console();
    std::string part = all.substr(console_taken_);
    // Moves the mark to the end: after 10 characters taken and 4 more written, the next call
    // returns those 4. console() leaves the mark alone.
    console_taken_ = all.size();
    return part;
}

void RunStateTest::open_sink(size_t accept) {
    out_file = open_memory_sink(sink_, accept);
    reset_listing_output();
    line_count = 0;
}

void RunStateTest::set_input(const Bytes& bytes) {
    // Only the stream is replaced: file_pos and eof_flag keep their values, so a test that changes
    // its input between passes sets them itself.
    if (in_file != nullptr) io_close(in_file);
    in_file = open_bytes(bytes);
}

Bytes image(int32_t base, size_t size, const std::vector<Patch>& patches) {
    Bytes out(size, 0x00);
    for (const Patch& p : patches) {
        // Patch addresses count from `base`: with base 100H, a patch at 105H starts at index 5.
        // at() throws for a byte outside the image, also below `base`, where the index becomes
        // huge. Later patches overwrite earlier ones.
        for (size_t i = 0; i < p.bytes.size(); ++i) out.at(static_cast<size_t>(p.at - base) + i) = p.bytes[i];
    }
    return out;
}

void PrintTo(const Row& r, std::ostream* os) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "{start %#x, end %#x, status %d, next %d}", r.start, r.end, r.status,
                  r.next);
    *os << buf;
}

void PrintTo(const Label& l, std::ostream* os) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{address %#x, kind %d, next %d}", l.address, l.kind, l.next);
    *os << buf;
}

std::vector<Row> rows_of(const block_entry* table, size_t count) {
    std::vector<Row> out;
    for (size_t i = 0; i < count; ++i) out.push_back(Row{table[i].start, table[i].end, table[i].status, table[i].next});
    return out;
}

std::vector<Label> labels_of(const label_entry* table, size_t count) {
    std::vector<Label> out;
    for (size_t i = 0; i < count; ++i) out.push_back(Label{table[i].address, table[i].kind, table[i].next});
    return out;
}

// The rows in use are those before the first BS_EMPTY row; anything behind a gap is not returned.
std::vector<Row> rows_in_use(const block_entry* table) {
    size_t n = 0;
    while (n < BLOCK_ROWS && table[n].status != BS_EMPTY) ++n;
    return rows_of(table, n);
}

std::vector<Label> labels_in_use(const label_entry* table) {
    size_t n = 0;
    while (n < LABEL_ROWS && table[n].kind != LK_EMPTY) ++n;
    return labels_of(table, n);
}

void seed_rows(const std::vector<Row>& rows, block_entry* table) {
    for (size_t i = 0; i < rows.size(); ++i) {
        // Writes the table directly, not through set_block_start or set_block_end, and leaves the
        // rows behind the seeded ones as they were.
        table[i] = block_entry{rows[i].start, rows[i].end, static_cast<block_status>(rows[i].status), rows[i].next};
    }
}

void seed_labels(const std::vector<Label>& labels, label_entry* table) {
    for (size_t i = 0; i < labels.size(); ++i) {
        table[i] = label_entry{labels[i].address, static_cast<label_kind>(labels[i].kind), labels[i].next};
    }
}

void expect_rows(const std::vector<Row>& expected, const block_entry* table) {
    EXPECT_EQ(rows_of(table, expected.size()), expected);
    if (expected.size() < BLOCK_ROWS) {
        EXPECT_EQ(table[expected.size()].status, BS_EMPTY) << "row " << expected.size() << " is in use";
        // Catches a start written into the next free row even when its status stayed BS_EMPTY. A
        // full table has no such row, hence the condition above.
        EXPECT_EQ(table[expected.size()].start, 0) << "row " << expected.size() << " was written";
    }
}

void expect_labels(const std::vector<Label>& expected, const label_entry* table) {
    EXPECT_EQ(labels_of(table, expected.size()), expected);
    if (expected.size() < LABEL_ROWS) {
        EXPECT_EQ(table[expected.size()].kind, LK_EMPTY) << "label row " << expected.size() << " is in use";
    }
}

std::string escaped(const std::string& bytes) {
    std::string out;
    char buf[8];
    // Unsigned, so that a byte such as 83H prints as \x83 and is not sign-extended to FFFFFF83.
    // The backslash itself is doubled, which keeps a real line feed distinct from a backslash
    // followed by n.
    for (unsigned char c : bytes) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}
