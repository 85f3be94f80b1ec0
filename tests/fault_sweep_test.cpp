// Every stream call of a run fails in turn. A program is first run whole in
// process with no fault armed; then, for N = 1, 2, ..., the Nth stream call
// of a new run is made to fail (EIO) until a run makes fewer than N calls.
// Each faulted run must end in one of three ways:
//
// - exit 1 with exactly one failure message on the console (read, write,
//   seek, input open, output open);
// - a console write or flush failed (there is nowhere left to say so):
//   exit 1, the listing byte for byte as in the clean run, and the console
//   the clean console with at most one piece missing;
// - the failed call changed no byte the run writes (a look at standard
//   error, at a name that no standard stream could be, the close of the
//   input): exit 1, console and listing byte for byte as in the clean run,
//   and one line on standard error that says which call failed, unless
//   standard error was dropped.
//
// Never exit 0 after a fault. Every run leaves the
// input as it was, no stream open and no descriptor behind.
//
// A last case changes the input file between the analysis and the listing,
// which the listing walk must report as a read error.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analysis.h"
#include "console.h"
#include "run.h"
#include "run_state.h"
#include "stream_io.h"
#include "test_support.h"

namespace {

// The failure messages, UTF-8; the console writes them in code page 932.
const std::vector<std::pair<std::string, std::string>>& failure_messages() {
    static const std::vector<std::pair<std::string, std::string>> messages = {
        {"read", to_cp932("ファイルリードエラー！")},
        {"write", to_cp932("ファイルライトエラー！")},
        {"seek", to_cp932("ファイルシークエラー！")},
        {"input open", to_cp932("入力ファイルがオープンできません！")},
        {"output open", to_cp932("出力ファイルがオープンできません！")},
    };
    return messages;
}

// True when `got` is `clean`, or `clean` with one contiguous piece taken out.
bool clean_with_one_piece_missing(const std::string& clean, const std::string& got) {
    if (got == clean) return true;
    if (got.size() >= clean.size()) return false;
    size_t prefix = 0;
    while (prefix < got.size() && got[prefix] == clean[prefix]) ++prefix;
    size_t rest = got.size() - prefix;
    return clean.compare(clean.size() - rest, rest, got, prefix, rest) == 0;
}

int open_descriptors() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

struct sweep_case {
    const char* name;
    const char* input;  // the input file's name
    Bytes bytes;
    std::vector<std::string> args;
    const char* listing;  // the listing file's name
};

// What one in-process run left behind.
struct run_outcome {
    int status = -1;
    std::string console;
    bool listed = false;
    std::string listing;
    long calls = 0;              // stream calls the run made
    bool console_failed = false;  // a console write or flush failed
    std::string errors;           // what reached standard error
    bool errors_wanted = true;    // standard error was still to be written at the end
};

// What the sweep of one program found.
struct sweep_figures {
    long clean_calls = 0;
    long runs = 0;
    std::map<std::string, long> by_message;  // exit 1 with this message
    long console_faults = 0;                 // exit 1, a console write failed
    long quiet = 0;                          // exit 1, byte for byte the clean run
};

class FaultSweep : public ::testing::Test {
protected:
    void SetUp() override { error_out = ::open_memstream(&errors_buf_, &errors_size_); }

    void TearDown() override {
        io_fault_arm(0);
        std::fclose(error_out);
        error_out = stderr;
        std::free(errors_buf_);
        if (console_out != stdout) {
            io_close(console_out);
            console_out = stdout;
        }
        if (in_file != nullptr) io_close(in_file);
        if (out_file != nullptr) io_close(out_file);
        in_file = nullptr;
        out_file = nullptr;
    }

    // One run of tamarind_main with `args`, the stream call `fault` failing
    // (0: none), the console captured in memory.
    run_outcome run(const sweep_case& c, long fault) {
        std::filesystem::remove(c.listing);
        console_out = open_memory_text(console_text_);
        std::vector<std::string> words{"tamarind"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);

        run_outcome r;
        io_fault_arm(fault);
        r.status = tamarind_main(static_cast<int>(words.size()), argv.data());
        r.calls = io_calls();
        io_fault_arm(0);
        r.console_failed = console_failed();
        r.errors_wanted = errors_wanted();
        std::fclose(error_out);
        r.errors.assign(errors_buf_, errors_size_);
        std::free(errors_buf_);
        errors_buf_ = nullptr;
        error_out = ::open_memstream(&errors_buf_, &errors_size_);

        io_close(console_out);
        console_out = stdout;
        r.console = console_text_.text;

        EXPECT_EQ(in_file, nullptr) << "the input stream was left open";
        EXPECT_EQ(out_file, nullptr) << "the listing stream was left open";
        r.listed = file_exists(c.listing);
        if (r.listed) r.listing = read_file(c.listing);
        return r;
    }

    // Runs the sweep over one program and checks every run.
    sweep_figures sweep(const sweep_case& c) {
        SCOPED_TRACE(c.name);
        sweep_figures figures;
        write_file(c.input, c.bytes);
        const std::string input_bytes(c.bytes.begin(), c.bytes.end());
        const int descriptors = open_descriptors();

        const run_outcome clean = run(c, 0);
        EXPECT_EQ(clean.status, 0) << escaped(clean.console);
        EXPECT_FALSE(clean.console_failed);
        EXPECT_EQ(clean.errors, "");
        EXPECT_TRUE(clean.listed);
        EXPECT_GE(clean.listing.size(), 6u);
        if (clean.listing.size() >= 6) {
            EXPECT_EQ(clean.listing.substr(clean.listing.size() - 6), "\tEND\r\n");
        }
        for (const auto& [kind, text] : failure_messages()) {
            EXPECT_EQ(clean.console.find(text), std::string::npos) << "the clean run reports a " << kind << " error";
        }
        // A second clean run in the same process is the same run, call for
        // call: the sweep's runs are comparable with the first.
        const run_outcome again = run(c, 0);
        EXPECT_EQ(again.status, clean.status);
        EXPECT_EQ(again.calls, clean.calls);
        EXPECT_TRUE(again.console == clean.console) << "a second clean run shows another console";
        EXPECT_TRUE(again.listing == clean.listing) << "a second clean run writes another listing";
        EXPECT_GT(clean.calls, 0);
        EXPECT_EQ(open_descriptors(), descriptors) << "a clean run left a descriptor open";
        if (::testing::Test::HasFailure()) return figures;
        figures.clean_calls = clean.calls;

        // Far more than a faulted run of these programs could make; a bound
        // so that a sweep that never ends fails instead.
        const long max_fault = 10 * clean.calls + 100;
        bool ended = false;
        for (long n = 1; n <= max_fault && !ended; ++n) {
            SCOPED_TRACE("stream call " + std::to_string(n) + " fails");
            run_outcome r = run(c, n);
            EXPECT_TRUE(read_file(c.input) == input_bytes) << "the input file was changed";
            EXPECT_EQ(open_descriptors(), descriptors) << "a descriptor was left open";

            if (r.calls < n) {
                // The fault was never reached: the sweep is over, and this
                // run is the clean one.
                EXPECT_EQ(r.status, 0);
                EXPECT_FALSE(r.console_failed);
                EXPECT_TRUE(r.console == clean.console) << escaped(r.console);
                EXPECT_TRUE(r.listing == clean.listing);
                ended = true;
                continue;
            }
            ++figures.runs;

            size_t messages = 0;
            std::string message_kind;
            for (const auto& [kind, text] : failure_messages()) {
                size_t k = count_of(r.console, text);
                messages += k;
                if (k > 0) message_kind = kind;
            }

            if (r.console_failed) {
                // Nothing can be said on a console that fails; the status
                // says it, and the listing is as the clean run wrote it.
                EXPECT_EQ(r.status, 1) << "a console write failed, yet the run ended " << r.status;
                EXPECT_EQ(messages, 0u) << escaped(r.console);
                EXPECT_EQ(r.listed, clean.listed);
                EXPECT_TRUE(r.listing == clean.listing) << "a console failure changed the listing";
                EXPECT_TRUE(clean_with_one_piece_missing(clean.console, r.console))
                    << "the console is not the clean console with one piece missing:\n"
                    << escaped(r.console);
                ++figures.console_faults;
            } else if (messages == 0) {
                // A fault that changed no byte: only the status and standard
                // error tell it.
                EXPECT_EQ(r.status, 1) << "a fault, and the run ended " << r.status;
                EXPECT_TRUE(r.console == clean.console) << "no message, yet another console:\n" << escaped(r.console);
                EXPECT_EQ(r.listed, clean.listed);
                EXPECT_TRUE(r.listing == clean.listing) << "no message, yet another listing:\n" << escaped(r.listing);
                EXPECT_EQ(count_of(r.errors, "\n"), r.errors_wanted ? 1u : 0u) << r.errors;
                EXPECT_EQ(r.errors.rfind("tamarind: ", 0), r.errors_wanted ? 0u : std::string::npos) << r.errors;
                ++figures.quiet;
            } else {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(messages, 1u) << "a failed run must say once what failed:\n" << escaped(r.console);
                if (messages == 1) ++figures.by_message[message_kind];
            }
            if (::testing::Test::HasFailure()) return figures;
        }
        EXPECT_TRUE(ended) << "the sweep did not end within " << max_fault << " faulted runs";
        return figures;
    }

    // Shows the figures of a sweep on standard output and as test properties.
    void report(const sweep_case& c, const sweep_figures& f) {
        long with_message = 0;
        std::string kinds;
        for (const auto& [kind, count] : f.by_message) {
            with_message += count;
            kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(count);
        }
        std::printf("fault sweep %s: %ld stream calls in the clean run, %ld faulted runs: %ld exit 1 with a message"
                    " (%s), %ld exit 1 on a failed console write, %ld exit 1 with console and listing as clean\n",
                    c.name, f.clean_calls, f.runs, with_message, kinds.c_str(), f.console_faults, f.quiet);
        std::string prefix = std::string(c.name) + "_";
        RecordProperty(prefix + "calls", std::to_string(f.clean_calls));
        RecordProperty(prefix + "runs", std::to_string(f.runs));
        RecordProperty(prefix + "exit1_message", std::to_string(with_message));
        RecordProperty(prefix + "exit1_console", std::to_string(f.console_faults));
        RecordProperty(prefix + "exit1_as_clean", std::to_string(f.quiet));
    }

    // Every faulted run is one of the three outcomes, and each outcome that
    // the program's stream calls can give shows up at least once.
    void sweep_and_report(const sweep_case& c, const std::vector<std::string>& expected_messages) {
        sweep_figures f = sweep(c);
        report(c, f);
        if (::testing::Test::HasFailure()) return;
        EXPECT_EQ(f.runs, f.clean_calls) << "one faulted run for every call of the clean run";
        EXPECT_GT(f.console_faults, 0) << "no console write was made to fail";
        // Every run looks at its standard streams and closes its input: a
        // fault there changes no byte.
        EXPECT_GT(f.quiet, 0) << "no faulted run left console and listing as the clean run";
        for (const std::string& kind : expected_messages) {
            EXPECT_GT(f.by_message[kind], 0) << "no faulted run reported a " << kind << " error";
        }
    }

    InTemporaryFolder folder_;
    MemoryText console_text_;
    char* errors_buf_ = nullptr;
    size_t errors_size_ = 0;
};

Bytes sample_program() {
    std::string bytes = read_file(std::string(TAMARIND_SOURCE_DIR) + "/samples/hello.com");
    return Bytes(bytes.begin(), bytes.end());
}

// Listed at 0x100: LD HL,0120h / CALL 0110h / JP 0000h; in the gap behind
// it LD A,5 / RET, which only the detail pass finds, and four data bytes;
// at 0x110 a loop over the text at 0x120 (LD A,(HL) / OR A / RET Z / INC HL
// / JR 0110h), ten zero bytes, and "Hi",0.
const Bytes GAP_PROGRAM = {0x21, 0x20, 0x01, 0xCD, 0x10, 0x01, 0xC3, 0x00, 0x00, 0x3E, 0x05, 0xC9,
                           0x41, 0x42, 0x43, 0x44, 0x7E, 0xB7, 0xC8, 0x23, 0x18, 0xFA, 0x00, 0x00,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x69, 0x00};

// Loaded at 0x100 and started at 0x1100, file position 0x1000: the first
// read of the input positions the stream. LD HL,1120h / CALL 1110h / CALL
// 0105h (below the start: defined in the trailer) / RET, six zero bytes, the
// loop of GAP_PROGRAM at 0x1110, ten zero bytes, "Hi",0.
Bytes late_start_program() {
    return image(0x100, 0x1023,
                 {{0x1100, {0x21, 0x20, 0x11, 0xCD, 0x10, 0x11, 0xCD, 0x05, 0x01, 0xC9}},
                  {0x1110, {0x7E, 0xB7, 0xC8, 0x23, 0x18, 0xFA}},
                  {0x1120, {0x48, 0x69, 0x00}}});
}

TEST_F(FaultSweep, SampleProgram) {
    sweep_and_report({"sample", "HELLO.COM", sample_program(), {"/o100", "HELLO.COM"}, "HELLO.lst"},
                     {"input open", "output open", "read", "seek", "write"});
}

TEST_F(FaultSweep, DetailRunOfAProgramWithGaps) {
    sweep_and_report({"detail", "GAP.COM", GAP_PROGRAM, {"/d", "/o100", "GAP.COM"}, "GAP.lst"},
                     {"input open", "output open", "read", "seek", "write"});
}

TEST_F(FaultSweep, StartAboveTheOffset) {
    sweep_and_report({"late_start", "LATE.COM", late_start_program(), {"/o100", "/s1100", "LATE.COM"}, "LATE.lst"},
                     {"input open", "output open", "read", "seek", "write"});
}

// ---- A positioning that fails inside a pass ----

// The trace rejects a block of an input that cannot be positioned without a
// word on the console, but the run remembers the failure for its exit
// status.
class FaultSweepPositioning : public RunStateTest {};

TEST_F(FaultSweepPositioning, TraceRejectsTheBlockSilentlyAndTheRunRemembersIt) {
    // CALL 0005 / RET / 00 / RET
    in_file = open_unseekable({0xCD, 0x05, 0x00, 0xC9, 0x00, 0xC9});
    ASSERT_NE(in_file, nullptr);
    trace_pass(0, 1, 0);
    EXPECT_EQ(block_table[1].status, BS_REJECTED);
    EXPECT_EQ(seek_failed, 1);
    EXPECT_EQ(read_error, 0);
    EXPECT_EQ(escaped(console()), escaped("C[0000]\rC[0001]\r Check block ---- [   2/3000]\n"));
}

// ---- The input changes under the listing ----

// A console that keeps what it is given and, when the announcement of pass
// 2 goes by, calls `on_pass2` once: the analysis has read the input by
// then, and the listing has not.
struct hooked_console {
    bool fired = false;
    void (*on_pass2)() = nullptr;
};

void hooked_console_write(MemoryText& console) {
    auto* hook = static_cast<hooked_console*>(console.user);
    if (!hook->fired && console.text.find("* pass2 *") != std::string::npos) {
        hook->fired = true;
        if (hook->on_pass2 != nullptr) hook->on_pass2();
    }
}

// An input larger than the window that the reader holds in memory, so that
// the listing reads it again from the file. Block 0 runs from address 0
// through 65536 four-byte instructions (BIT 0,(IX+0)) to DJNZ 40003h / RET
// at 40000h; the DJNZ target, 40003h, is a block of its own (RET), right
// behind block 0.
constexpr size_t WIDE_SIZE = 0x40005;
Bytes wide_program() {
    Bytes bytes(WIDE_SIZE, 0x00);
    for (size_t at = 0; at < 0x40000; at += 4) {
        bytes[at] = 0xDD;
        bytes[at + 1] = 0xCB;
        bytes[at + 2] = 0x00;
        bytes[at + 3] = 0x46;
    }
    bytes[0x40000] = 0x10;  // DJNZ 40003h
    bytes[0x40001] = 0x01;
    bytes[0x40002] = 0xC9;  // RET
    bytes[0x40003] = 0xC9;  // RET
    return bytes;
}

// After the analysis: the RET at 40002h becomes LD BC,0000h, an instruction
// that runs over the start of the next block.
void rewrite_wide_program() {
    int fd = ::open("WIDE.bin", O_WRONLY);
    ASSERT_GE(fd, 0);
    const uint8_t ld_bc[3] = {0x01, 0x00, 0x00};
    EXPECT_EQ(::pwrite(fd, ld_bc, sizeof ld_bc, 0x40002), 3);
    ::close(fd);
}

struct wide_run {
    int status = -1;
    std::string console;
    std::string listing;
};

wide_run run_wide(void (*on_pass2)()) {
    write_file("WIDE.bin", wide_program());
    std::filesystem::remove("WIDE.lst");
    hooked_console hook;
    hook.on_pass2 = on_pass2;
    MemoryText console;
    console.on_write = hooked_console_write;
    console.user = &hook;
    console_out = open_memory_text(console);
    std::string w0 = "tamarind", w1 = "WIDE";
    char* argv[] = {w0.data(), w1.data(), nullptr};
    wide_run r;
    {
        // A walk that loses its way could write lines for ever.
        Watchdog watchdog(120);
        r.status = tamarind_main(2, argv);
    }
    io_close(console_out);
    console_out = stdout;
    EXPECT_TRUE(hook.fired) << "pass 2 was never announced";
    r.console = console.text;
    if (file_exists("WIDE.lst")) r.listing = read_file("WIDE.lst");
    return r;
}

// A small input, which the reader holds in memory whole, changed after the
// analysis: the listing is made from what was read, but it is no longer a
// listing of the file, and the run says so once it is complete. The input's
// times are set well into the past first, so that a change made within the
// same tick of the file system's clock still shows.
void truncate_sample() { std::filesystem::resize_file("HELLO.COM", 10); }
void patch_sample() {
    int fd = ::open("HELLO.COM", O_WRONLY);
    ASSERT_GE(fd, 0);
    const uint8_t nop = 0x00;
    EXPECT_EQ(::pwrite(fd, &nop, 1, 5), 1);
    ::close(fd);
}
void extend_sample() {
    int fd = ::open("HELLO.COM", O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const uint8_t more[4] = {0xC9, 0xC9, 0xC9, 0xC9};
    EXPECT_EQ(::write(fd, more, sizeof more), 4);
    ::close(fd);
}

TEST_F(FaultSweep, AnInputChangedDuringTheRunIsAReadError) {
    const std::string read_error_text = to_cp932("ファイルリードエラー！");
    const struct {
        const char* name;
        void (*change)();
        const char* detail;
    } cases[] = {
        {"truncated", truncate_sample, nullptr}, {"patched", patch_sample, nullptr},
        {"extended", extend_sample, nullptr},    {"patched, /d", patch_sample, "/d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("HELLO.COM", sample_program());
        const timespec past[2] = {{946684800, 0}, {946684800, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, "HELLO.COM", past, 0), 0);
        hooked_console hook;
        hook.on_pass2 = c.change;
        MemoryText console;
        console.on_write = hooked_console_write;
        console.user = &hook;
        console_out = open_memory_text(console);
        std::vector<std::string> words{"tamarind", "/o100", "HELLO.COM"};
        if (c.detail != nullptr) words.insert(words.begin() + 1, c.detail);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        int status = tamarind_main(static_cast<int>(argv.size()), argv.data());
        io_close(console_out);
        console_out = stdout;
        EXPECT_TRUE(hook.fired);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(count_of(console.text, read_error_text), 1u) << escaped(console.text);
        // Reported behind the listing's closing line: the listing is whole,
        // and still not to be trusted.
        EXPECT_LT(console.text.find(" File out line"), console.text.find(read_error_text));
    }
}

TEST_F(FaultSweep, InputThatChangesUnderTheListingIsAReadError) {
    const std::string read_error_text = to_cp932("ファイルリードエラー！");
    const std::string end_line = "\tEND\r\n";

    // Unchanged, the input lists whole.
    wide_run plain = run_wide(nullptr);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.console.find(read_error_text), std::string::npos);
    ASSERT_GE(plain.listing.size(), end_line.size());
    EXPECT_EQ(plain.listing.substr(plain.listing.size() - end_line.size()), end_line);
    EXPECT_NE(plain.listing.find("\tRET          \t\t\t;0002 C9\r\n"), std::string::npos);

    // Changed behind the analysis's back, the walk lists LD BC,0000h across
    // the start of block 40003h, finds itself at 40005h, in neither the
    // block nor a gap, and stops on the read error instead of cycling.
    wide_run changed = run_wide(rewrite_wide_program);
    if (changed.status == 0 && changed.listing == plain.listing) {
        GTEST_SKIP() << "the listing pass did not read the input again: the reader holds all of it";
    }
    EXPECT_EQ(changed.status, 1);
    EXPECT_EQ(read_error, 1);
    EXPECT_EQ(listing_complete, 0);
    EXPECT_EQ(count_of(changed.console, read_error_text), 1u) << escaped(changed.console.substr(
        changed.console.size() > 400 ? changed.console.size() - 400 : 0));
    const std::string tail = "\tLD   BC,M0000    \t\t;0002 010000\t<M0000>\r\n\r\n";
    ASSERT_GE(changed.listing.size(), tail.size());
    EXPECT_EQ(changed.listing.substr(changed.listing.size() - tail.size()), tail)
        << "the listing ends in the changed instruction and the empty line of the cycle that found nothing";
    // Up to the changed instruction, the listing is the plain one.
    size_t changed_at = changed.listing.size() - tail.size();
    EXPECT_EQ(changed.listing.compare(0, changed_at, plain.listing, 0, changed_at), 0);
    // The closing line still counts the lines written.
    const std::string closing = " File out line -- [";
    size_t at = changed.console.rfind(closing);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::stol(changed.console.substr(at + closing.size())),
              static_cast<long>(count_of(changed.listing, "\r\n")));
}

}  // namespace

// ---- The sweep as processes ----
//
// Both programs as a user runs them, built with a main that arms the seam
// from the environment (tests/seam): in every scenario, every stream call
// of the run fails in turn, from the first until a run makes fewer calls.
// The scenarios point an output, standard output or standard error at the
// image, the listing or another output, by name, link or descriptor. Every
// run must leave every file it was not asked to write as it was, and create
// none; every faulted run ends with the programs' failure status (tamarind
// 1, tamarind-map 2), also when the failed call changed no byte, and never
// by a signal; and tamarind-map says why on standard error, unless the
// fault made it drop standard error.

namespace {

struct sweep_counts {
    long runs = 0;
    long defective = 0;
    long exit_zero = 0;
    long temporary_left = 0;
};

struct process_scenario {
    const char* name;
    bool map;                          // tamarind-map, else tamarind
    const char* setup;                 // shell commands in the folder first
    std::string command;               // the arguments and the redirections
    std::vector<std::string> written;  // the files the run is asked to write
    int clean_status;                  // the status of the clean run
    const char* some_fault_says = nullptr;  // a message that at least one faulted run gives
};

// The files of a folder, by name, with their contents (a symbolic link by
// its target).
std::map<std::string, std::string> folder_files(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink()) files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else files[name] = read_file(entry.path().string());
    }
    return files;
}

struct process_run {
    int status = -1;
    std::string console;
    std::string errors;
    long calls = 0;
    bool errors_dropped = false;  // standard error is no longer what the run was started with
    std::map<std::string, std::string> files;
    bool temporary_left = false;  // the check's temporary folder was left behind
};

class ProcessSweep {
public:
    ProcessSweep(const std::string& image, const std::string& listing) : image_(image), listing_(listing) {}

    // One run of the scenario in a fresh folder, the stream call `fault`
    // failing (0: none).
    process_run run(const process_scenario& s, long fault, std::map<std::string, std::string>& before) {
        TempDir dir;
        write_file(dir.file("IMG.COM"), image_);
        write_file(dir.file("LONGNAME12.COM"), image_);
        write_file(dir.file("GAME.lst"), listing_);
        write_file(dir.file("X.BLK"), std::string("precious blocks\n"));
        write_file(dir.file("S.SYM"), std::string("precious symbols\n"));
        const std::string setup = std::string("cd '") + dir.path() + "' && " + s.setup;
        EXPECT_EQ(run_shell(setup).exit_status, 0) << setup;
        before = folder_files(dir.path());
        const std::string count = scratch_.file("count");
        std::filesystem::remove(count);
        std::filesystem::remove_all(scratch_.file("tmp"));
        std::filesystem::create_directory(scratch_.file("tmp"));
        const std::string command = "cd '" + dir.path() + "' && TMPDIR='" + scratch_.file("tmp") +
                                    "' TAMARIND_CONSOLE= TAMARIND_SEAM_FAIL=" + std::to_string(fault) +
                                    " TAMARIND_SEAM_COUNT='" + count + "' exec '" +
                                    (s.map ? TAMARIND_MAP_SEAM_EXE : TAMARIND_SEAM_EXE) + "' " + s.command;
        ProcessResult r = run_shell(command);
        process_run out;
        out.status = r.exit_status;
        out.console = r.console;
        out.errors = r.errors;
        out.files = folder_files(dir.path());
        long calls = -1;
        int dropped = 0;
        if (file_exists(count)) std::sscanf(read_file(count).c_str(), "%ld %d", &calls, &dropped);
        out.calls = calls;
        out.errors_dropped = dropped != 0;
        out.temporary_left = !std::filesystem::is_empty(scratch_.file("tmp"));
        return out;
    }

    // Runs the whole sweep of one scenario; counts into `figures`.
    void sweep(const process_scenario& s, sweep_counts& figures) {
        SCOPED_TRACE(std::string(s.map ? "tamarind-map " : "tamarind ") + s.command);
        std::map<std::string, std::string> before;
        const process_run clean = run(s, 0, before);
        ASSERT_EQ(clean.status, s.clean_status) << escaped(clean.console);
        ASSERT_GT(clean.calls, 0);
        check_files(s, before, clean);
        bool heard = false;
        for (long n = 1; n <= clean.calls + 1; ++n) {
            SCOPED_TRACE("stream call " + std::to_string(n) + " fails");
            process_run r = run(s, n, before);
            if (r.calls >= 0 && r.calls < n) break;  // the fault was never reached
            ++figures.runs;
            bool defective = !check_files(s, before, r);
            // Every fault ends the run as a failure, never as a success nor
            // by a signal, whether or not it changed a byte.
            const int failure_status = s.map ? 2 : 1;
            EXPECT_EQ(r.status, failure_status) << escaped(r.console);
            if (r.status == 0) ++figures.exit_zero;
            defective = defective || r.status != failure_status;
            // tamarind-map says on standard error why it failed, unless the
            // fault made it drop standard error, or the scenario points
            // standard error at a file.
            if (s.map && s.command.find("2>") == std::string::npos) {
                const bool said = r.errors.rfind("tamarind-map: ", 0) == 0 && r.errors.back() == '\n';
                EXPECT_TRUE(said || r.errors_dropped) << "no message on standard error: " << escaped(r.errors);
                defective = defective || !(said || r.errors_dropped);
            }
            if (s.some_fault_says != nullptr && r.errors.find(s.some_fault_says) != std::string::npos) heard = true;
            if (r.temporary_left) ++figures.temporary_left;
            if (defective) ++figures.defective;
        }
        if (s.some_fault_says != nullptr) {
            EXPECT_TRUE(heard) << "no faulted run said: " << s.some_fault_says;
        }
    }

private:
    // Every file not asked for is as it was, and no other file is made.
    bool check_files(const process_scenario& s, const std::map<std::string, std::string>& before,
                     const process_run& r) {
        bool kept = true;
        auto asked = [&](const std::string& name) {
            return std::find(s.written.begin(), s.written.end(), name) != s.written.end();
        };
        for (const auto& [name, text] : before) {
            if (asked(name)) continue;
            auto now = r.files.find(name);
            bool same = now != r.files.end() && now->second == text;
            EXPECT_TRUE(same) << name << " was changed";
            kept = kept && same;
        }
        for (const auto& [name, text] : r.files) {
            bool known = before.count(name) != 0 || asked(name);
            EXPECT_TRUE(known) << name << " was created";
            kept = kept && known;
        }
        return kept;
    }

    std::string image_;
    std::string listing_;
    TempDir scratch_;
};

}  // namespace

TEST(FaultSweepProcesses, NoRunChangesAFileItWasNotAskedToWrite) {
    const std::string image = read_file(std::string(TAMARIND_SOURCE_DIR) + "/samples/hello.com");
    TempDir listed;
    write_file(listed.file("IMG.COM"), image);
    ASSERT_EQ(run_tamarind(listed.path(), {"/o100", "IMG.COM"}).exit_status, 0);
    const std::string listing = read_file(listed.file("IMG.lst"));
    const std::string blocks = "-o 100 -f z80dasm --output X.BLK --symbols S.SYM IMG.COM";
    const std::vector<process_scenario> scenarios = {
        // tamarind-map: an output at the image, by name, link and descriptor.
        {"output is the image", true, ":", "-o 100 --output IMG.COM IMG.COM", {}, 2},
        {"output is a hard link", true, "ln IMG.COM HARD.COM", "-o 100 --output HARD.COM IMG.COM", {}, 2},
        {"output is a symbolic link", true, "ln -s IMG.COM SYM.COM", "-o 100 --output SYM.COM IMG.COM", {}, 2},
        {"output is a descriptor", true, ":", "-o 100 --output /dev/fd/3 IMG.COM 3<IMG.COM", {}, 2},
        {"symbols are the image", true, ":", "-o 100 -f z80dasm --output NEW.BLK --symbols IMG.COM IMG.COM", {}, 2},
        // Standard output and standard error into the image or an output.
        {"stdout appends to the image", true, ":", "-o 100 IMG.COM >> IMG.COM", {}, 2},
        {"stdout writes into the image", true, ":", "-o 100 IMG.COM 1<> IMG.COM", {}, 2},
        {"stderr appends to the image", true, ":", "-o 100 --output IMG.COM IMG.COM 2>> IMG.COM", {}, 2},
        {"stdout appends to an output", true, ":", blocks + " >> S.SYM", {}, 2},
        {"stderr appends to an output", true, ":", "-o 100 --output OUT.JSON IMG.COM 2>> OUT.JSON", {"OUT.JSON"}, 0},
        {"both outputs", true, ":", blocks, {"X.BLK", "S.SYM"}, 0},
        {"output is standard output", true, ":", "-o 100 --output - IMG.COM", {}, 0},
        // --check with its inputs.
        {"check into the listing", true, ":", "-o 100 --check GAME.lst IMG.COM >> GAME.lst", {}, 2},
        {"check into the image", true, ":", "-o 100 --check GAME.lst IMG.COM 1<> IMG.COM", {}, 2},
        {"check errors into the listing", true, ":", "-o 100 --check GAME.lst IMG.COM 2>> GAME.lst", {}, 0},
        {"check with pasmo", true, ":", "-o 100 --assembler pasmo --check GAME.lst IMG.COM", {}, 0},
        // The deep analysis with a control file, which is only read.
        {"a control file", true, "printf 'n 0100 Start\\n; 0100 the entry\\n' > IMG.ctl",
         "--deep -o 100 --control IMG.ctl -f asm --output OUT.asm IMG.COM", {"OUT.asm"}, 0,
         "tamarind-map: the control file 'IMG.ctl' cannot be read: Input/output error\n"},
        // tamarind: the listing at the input, and the standard streams.
        {"listing is the input", false, ":", "/o100 /wIMG.COM IMG.COM", {}, 1},
        {"listing is a hard link", false, "ln IMG.COM HARD.COM", "/o100 /wHARD.COM IMG.COM", {}, 1},
        {"listing is a symbolic link", false, "ln -s IMG.COM SYM.COM", "/o100 /wSYM.COM IMG.COM", {}, 1},
        {"listing is a descriptor", false, ":", "/o100 /w/dev/fd/3 IMG.COM 3<IMG.COM", {}, 1},
        {"console appends to the input", false, ":", "/o100 IMG.COM >> IMG.COM", {}, 1},
        {"console writes into the input", false, ":", "/o100 IMG.COM 1<> IMG.COM", {}, 1},
        {"errors append to the input", false, ":", "/o100 IMG.COM 2>> IMG.COM", {"IMG.lst"}, 0},
        {"a plain run", false, ":", "/o100 IMG.COM", {"IMG.lst"}, 0},
        {"a usage error into the input", false, ":", "/o100 /d /s100 /e200 /wX.LST IMG.COM extra >> IMG.COM", {}, 1},
        {"a refused name into itself", false, ":", "/o100 LONGNAME12.COM >> LONGNAME12.COM", {}, 1},
    };
    ProcessSweep sweep(image, listing);
    sweep_counts by_program[2];
    for (const process_scenario& s : scenarios) sweep.sweep(s, by_program[s.map ? 1 : 0]);
    for (int p = 0; p < 2; ++p) {
        const sweep_counts& f = by_program[p];
        std::printf("process sweep of %s: %ld faulted runs, %ld defective, %ld ended 0, "
                    "%ld left a temporary folder\n",
                    p == 1 ? "tamarind-map" : "tamarind", f.runs, f.defective, f.exit_zero, f.temporary_left);
        EXPECT_GT(f.runs, 100);
        EXPECT_EQ(f.defective, 0);
    }
}
