// Shared fixtures of the test suite: a clean run state with the console
// captured, input streams made from bytes (or failing on purpose), temporary
// directories, and runs of the built program as a separate process.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "run_state.h"
#include "stream_io.h"

using Bytes = std::vector<uint8_t>;

// Reads a whole file; fails the test when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& data);
void write_file(const std::string& path, const Bytes& data);
bool file_exists(const std::string& path);
// A random image of `size` bytes, the same for the same seed: long
// listings and maps, with many console counters.
std::string random_image(size_t size, uint32_t seed);

// A fresh directory under the system's temporary folder, removed with all
// its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A fresh temporary directory made the current one for the life of the
// object, with TAMARIND_CONSOLE out of the environment (the in-process runs
// expect code page 932); both are put back when it goes. For the tests that
// run tamarind_main or the passes in process, where the listing lands in the
// current directory.
class InTemporaryFolder {
public:
    InTemporaryFolder();
    ~InTemporaryFolder();
    InTemporaryFolder(const InTemporaryFolder&) = delete;
    InTemporaryFolder& operator=(const InTemporaryFolder&) = delete;
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string old_cwd_;
    std::string saved_encoding_;
    bool had_encoding_ = false;
};

// The outcome of one run of the built program.
struct ProcessResult {
    int exit_status = -1;  // exit code, or -1 when killed by a signal
    std::string console;   // everything written to standard output
    std::string errors;    // everything written to standard error
};

// Runs the built tamarind in `dir` with the given arguments, standard input
// from /dev/null. `timeout_seconds` bounds the run; a run that exceeds it is
// killed and reported with exit_status -1.
//
// When the suite is given the Windows program (TAMARIND_WINDOWS_EXE, run by
// TAMARIND_WINE, both in the environment), the same run is also made with
// it under wine, in a copy of `dir` taken before the run, and its exit
// status, console, standard error and files must be the Linux program's,
// byte for byte.
ProcessResult run_tamarind(const std::string& dir, const std::vector<std::string>& args,
                           int timeout_seconds = 60);

// Runs the built tamarind-map in `dir` in the same way.
ProcessResult run_tamarind_map(const std::string& dir, const std::vector<std::string>& args,
                               int timeout_seconds = 60);

bool comparing_with_windows();
// Runs the Windows program alone under wine in `dir` (comparing_with_windows
// must be true).
ProcessResult run_windows_tamarind(const std::string& dir, const std::vector<std::string>& args);
// How many runs have been compared with the Windows program.
long windows_runs_compared();
// How many of them were made again because wine started nothing.
long windows_runs_restarted();

// The system's side (test_support_posix.cpp, test_support_win32.cpp): runs
// a program (argv[0] a path) in `dir` (or here, when empty), standard input
// from the null device, killed after `timeout_seconds`; converts text
// between two character sets ("UTF-8", "CP932") by the system's own
// tables (glibc's iconv, Windows' code pages): false when some of the text
// has no character in the other set.
ProcessResult spawn_and_wait(const std::string& dir, const std::vector<std::string>& argv, int timeout_seconds);
bool try_convert_text(const std::string& text, const char* from, const char* to, std::string& converted);
// The same, failing the test when it cannot.
std::string convert_text(const std::string& text, const char* from, const char* to);

// Runs a shell command, returning its exit status and standard output.
ProcessResult run_shell(const std::string& command);

// The streams below are streams in memory (io_open_memory): pass them to the
// io_* calls only, and close them with io_close.

// Opens a read stream over the given bytes (the bytes are copied and kept
// alive with the stream).
FILE* open_bytes(const Bytes& bytes);

// A read stream that delivers the bytes but fails every seek, as a FIFO does.
FILE* open_unseekable(const Bytes& bytes);

// A read stream that delivers `bytes` and fails with a read error at byte
// index `fail_at` (when fail_at < bytes.size()).
FILE* open_failing_bytes(const Bytes& bytes, size_t fail_at);

// A listing file in memory that takes `accept` bytes and fails every write
// after, as a full disk does. `bytes` holds exactly what was handed on.
struct MemorySink {
    std::string bytes;
    size_t accept = SIZE_MAX;
};
FILE* open_memory_sink(MemorySink& sink, size_t accept = SIZE_MAX);

// A console in memory: every write lands in `text`, and on_write, when set,
// is called behind each one.
struct MemoryText {
    std::string text;
    void (*on_write)(MemoryText&) = nullptr;
    void* user = nullptr;
};
FILE* open_memory_text(MemoryText& text);

// Converts UTF-8 text to code page 932 with glibc's iconv, independently of
// the program's own tables.
std::string to_cp932(const std::string& utf8);
// Code page 932 bytes as UTF-8, by glibc's iconv.
std::string from_cp932(const std::string& cp932);

// Assembles Z80 source with pasmo; returns the binary, or fails the test.
Bytes assemble_with_pasmo(const std::string& source, std::string* messages = nullptr);

// Base fixture for in-process tests: resets the run state and captures the
// console in memory.
class RunStateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Everything written to the console since SetUp (or the last take).
    std::string console();
    std::string take_console();
    // Points in_file at the given bytes, positioned at 0.
    void set_input(const Bytes& bytes);
    // Points out_file at a memory sink that takes `accept` bytes, as the
    // listing pass leaves it after opening its file; sink_.bytes holds what
    // reached it.
    void open_sink(size_t accept = SIZE_MAX);
    MemorySink sink_;

private:
    MemoryText console_text_;
    size_t console_taken_ = 0;
};

// Ends the test process when the scope it guards does not end in time, so
// that a pass that never ends fails its test instead of stalling the suite.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : thread_([this, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "the guarded run did not end within %d seconds\n", seconds);
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

// Bytes placed at an address of an image.
struct Patch {
    int32_t at;
    Bytes bytes;
};

// An image loaded at `base`: `size` bytes of NOP (00) with the patches laid
// over it.
Bytes image(int32_t base, size_t size, const std::vector<Patch>& patches);

// A block table row and a label table row as a test states them, compared
// whole and printed readably when they differ. A `next` left out is 0, as
// in a row that no ordering has linked.
struct Row {
    int32_t start;
    int32_t end;
    uint8_t status;
    int16_t next = 0;
    bool operator==(const Row&) const = default;
};
void PrintTo(const Row& r, std::ostream* os);

struct Label {
    uint16_t address;
    uint8_t kind;
    int16_t next = 0;
    bool operator==(const Label&) const = default;
};
void PrintTo(const Label& l, std::ostream* os);

// The rows of a table (the program's, or the reference library's): the
// first `count`, or those in front of the first free row.
std::vector<Row> rows_of(const block_entry* table, size_t count);
std::vector<Label> labels_of(const label_entry* table, size_t count);
std::vector<Row> rows_in_use(const block_entry* table = block_table);
std::vector<Label> labels_in_use(const label_entry* table = label_table);

// Writes `rows` over the first rows of a table.
void seed_rows(const std::vector<Row>& rows, block_entry* table = block_table);
void seed_labels(const std::vector<Label>& labels, label_entry* table = label_table);

// Expects the first rows of a table to be `expected`, whole, and the row
// behind them to be free and never written (status or kind 0, and for a
// block row start 0).
void expect_rows(const std::vector<Row>& expected, const block_entry* table = block_table);
void expect_labels(const std::vector<Label>& expected, const label_entry* table = label_table);

// How often `part` stands in `text`, not overlapping.
size_t count_of(const std::string& text, const std::string& part);

// Shows bytes as a C-like escaped string, for readable assertion failures.
std::string escaped(const std::string& bytes);
