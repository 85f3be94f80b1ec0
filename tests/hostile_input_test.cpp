// Hostile inputs, each run as a separate process of the built program in a
// scratch directory: empty and tiny files, runs of prefix bytes, uniform and
// large random images, a directory, a FIFO, start addresses behind the end
// of the input, a listing that cannot be written or that would overwrite the
// input, standard streams that are closed, are the listing file, or cannot
// take the console. Every run must end in bounded time, leave the input
// exactly as it was, write nothing to standard error (sanitizer reports land
// there), and close its console with the expected message and exit status. Large random
// images are run in this process too, where the work of a run is counted.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "decode.h"
#include "differential.h"
#include "test_support.h"

namespace {

constexpr int RUN_TIMEOUT_SECONDS = 120;

// The console split into lines, each cut to what stays visible on a
// terminal: the text behind its last carriage return (progress counters end
// with CR and are overwritten by what follows).
std::vector<std::string> visible_lines(const std::string& console) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < console.size()) {
        size_t nl = console.find('\n', begin);
        size_t stop = nl == std::string::npos ? console.size() : nl;
        std::string line = console.substr(begin, stop - begin);
        size_t cr = line.rfind('\r');
        if (cr != std::string::npos) line.erase(0, cr + 1);
        lines.push_back(line);
        if (nl == std::string::npos) break;
        begin = nl + 1;
    }
    return lines;
}

size_t count_lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

Bytes filled(size_t size, uint8_t value) { return Bytes(size, value); }

Bytes random_bytes(size_t size, uint32_t seed) {
    std::mt19937 gen(seed);
    Bytes out(size);
    for (size_t i = 0; i < size; i += 4) {
        uint32_t v = gen();
        for (size_t k = 0; k < 4 && i + k < size; ++k) out[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    return out;
}

// How the input is laid down in the scratch directory.
enum class input_kind { FILE, DIRECTORY, FIFO, LISTING_LINKED_TO_INPUT };

struct hostile_case {
    const char* name;
    input_kind kind;
    const char* file;               // the input's name in the directory
    Bytes content;                  // the file's bytes, or what the FIFO writer feeds
    std::vector<std::string> args;  // the command line; "/d" is put in front for the detail run
    bool with_detail;               // run a second time with /d, expecting the same end
    int exit_status;
    // The last pass announced ("* passN *"): 0 for none. 3, the listing pass
    // of a plain run, stands for 6 in the run with /d.
    int last_pass;
    // The last visible console lines, in UTF-8. Empty: a complete run, whose
    // last line is " File out line -- [n]" with n the lines of the listing,
    // and whose listing ends with END.
    std::vector<std::string> console_tail;
    const char* listing;           // the listing's name, or nullptr when none may be made
    const char* listing_text = "";  // text that a complete listing holds ...
    size_t listing_text_count = 0;  // ... this many times
};

// Test names and ctest's list show a case by its name.
void PrintTo(const hostile_case& c, std::ostream* os) { *os << c.name; }

// Feeds a FIFO from a thread: waits for the program to open it for reading,
// writes the bytes and closes it. Gives up when the run has ended without
// opening it.
class fifo_writer {
public:
    fifo_writer(const std::string& path, const Bytes& bytes)
        : thread_([this, path, bytes] { feed(path, bytes); }) {}
    ~fifo_writer() {
        stop_ = true;
        thread_.join();
    }
    fifo_writer(const fifo_writer&) = delete;
    fifo_writer& operator=(const fifo_writer&) = delete;

private:
    void feed(const std::string& path, const Bytes& bytes) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RUN_TIMEOUT_SECONDS);
        int fd = -1;
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd < 0) return;
        // A few bytes fit the pipe whole, so the write cannot block. The
        // program may close its end between the open and the write, when it
        // gives up on the stream at once: the write then raises SIGPIPE at
        // this thread, which keeps it blocked and takes it back, so that the
        // test process lives on and the processes it starts are untouched.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EPIPE) {
            const timespec no_wait{0, 0};
            sigtimedwait(&pipe_signal, nullptr, &no_wait);
        }
        ::close(fd);
    }

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void lay_down(const TempDir& dir, const hostile_case& c) {
    const std::string path = dir.file(c.file);
    switch (c.kind) {
    case input_kind::FILE:
        write_file(path, c.content);
        break;
    case input_kind::DIRECTORY:
        ASSERT_TRUE(std::filesystem::create_directory(path));
        break;
    case input_kind::FIFO:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case input_kind::LISTING_LINKED_TO_INPUT:
        write_file(path, c.content);
        ASSERT_NE(c.listing, nullptr);
        std::filesystem::create_symlink(c.file, dir.file(c.listing));
        break;
    }
}

// The input must be as it was: the same bytes, the same kind of file.
void expect_input_unchanged(const TempDir& dir, const hostile_case& c) {
    const std::string path = dir.file(c.file);
    std::error_code ec;
    switch (c.kind) {
    case input_kind::FILE:
    case input_kind::LISTING_LINKED_TO_INPUT: {
        ASSERT_TRUE(std::filesystem::is_regular_file(path, ec)) << path;
        std::string now = read_file(path);
        EXPECT_EQ(now.size(), c.content.size());
        EXPECT_TRUE(now == std::string(c.content.begin(), c.content.end())) << "the input file was changed";
        break;
    }
    case input_kind::DIRECTORY:
        EXPECT_TRUE(std::filesystem::is_directory(path, ec));
        EXPECT_TRUE(std::filesystem::is_empty(path, ec));
        break;
    case input_kind::FIFO:
        EXPECT_TRUE(std::filesystem::is_fifo(path, ec));
        break;
    }
}

void run_case(const hostile_case& c, bool detail) {
    TempDir dir;
    lay_down(dir, c);
    std::vector<std::string> args = c.args;
    if (detail) args.insert(args.begin(), "/d");
    SCOPED_TRACE(std::string(c.name) + (detail ? " with /d" : ""));

    ProcessResult r;
    if (c.kind == input_kind::FIFO) {
        fifo_writer writer(dir.file(c.file), c.content);
        r = run_tamarind(dir.path(), args, RUN_TIMEOUT_SECONDS);
    } else {
        r = run_tamarind(dir.path(), args, RUN_TIMEOUT_SECONDS);
    }

    ASSERT_NE(r.exit_status, -1) << "the run was killed or did not end in " << RUN_TIMEOUT_SECONDS << " s";
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.errors, "") << "standard error: " << r.errors;
    expect_input_unchanged(dir, c);

    std::vector<std::string> lines = visible_lines(r.console);
    std::string announced;
    for (const std::string& line : lines) {
        if (line.rfind("* pass", 0) == 0) announced = line;
    }
    int want_pass = detail && c.last_pass == 3 ? 6 : c.last_pass;
    EXPECT_EQ(announced, want_pass == 0 ? std::string() : "* pass" + std::to_string(want_pass) + " *");

    if (!c.console_tail.empty()) {
        ASSERT_GE(lines.size(), c.console_tail.size()) << escaped(r.console);
        for (size_t i = 0; i < c.console_tail.size(); ++i) {
            const std::string& got = lines[lines.size() - c.console_tail.size() + i];
            const std::string want = to_cp932(c.console_tail[i]);
            EXPECT_EQ(got, want) << "console line " << i << " of the last " << c.console_tail.size()
                                 << ": got " << escaped(got) << ", want " << escaped(want);
        }
        EXPECT_EQ(r.console.find(" File out line"), std::string::npos) << "a failed run reported a listing";
        if (c.listing != nullptr && c.kind != input_kind::LISTING_LINKED_TO_INPUT) {
            EXPECT_FALSE(file_exists(dir.file(c.listing))) << "a failed run left a listing";
        }
        return;
    }

    // A complete run.
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    const std::string closing = " File out line -- [";
    ASSERT_EQ(last.compare(0, closing.size(), closing), 0) << escaped(last);
    ASSERT_NE(c.listing, nullptr);
    std::string listing = read_file(dir.file(c.listing));
    EXPECT_EQ(std::stol(last.substr(closing.size())), static_cast<long>(count_lines(listing)))
        << "the closing line does not count the lines of the listing";
    ASSERT_GE(listing.size(), 6u);
    EXPECT_EQ(listing.substr(listing.size() - 6), "\tEND\r\n");
    if (c.listing_text_count > 0) {
        EXPECT_EQ(count_of(listing, c.listing_text), c.listing_text_count) << c.listing_text;
    }
}

const std::string EMPTY_INPUT = "容量が０Ｂｙｔのファイルです！";
const std::string FIND_START = "スタートアドレスを探して下さい。";
const std::string READ_ERROR = "ファイルリードエラー！";
const std::string SEEK_ERROR = "ファイルシークエラー！";
const std::string WRITE_ERROR = "ファイルライトエラー！";
const std::string OUTPUT_OPEN = "出力ファイルがオープンできません！";

std::string not_analysed(const std::string& name) { return "[" + name + "]のデータ解析ができませんでした！"; }

// LD A,41H / CALL 0108H / RET / DB 'HI' / LD HL,0106H / RET, listed at 0x100.
const Bytes SMALL_PROGRAM = {0x3E, 0x41, 0xCD, 0x08, 0x01, 0xC9, 0x48, 0x49, 0x21, 0x06, 0x01, 0xC9};

std::vector<hostile_case> hostile_cases() {
    const auto file = input_kind::FILE;
    const auto fifo = input_kind::FIFO;
    return {
        // Nothing to read at address 0: pass 1 recognises the empty input.
        {"EmptyAtOffset0", file, "E.bin", {}, {"E"}, true, 1, 1, {"* pass1 *", EMPTY_INPUT}, "E.lst"},
        // At any other address the empty input just leaves nothing to decode.
        {"EmptyAtOffset100", file, "E.bin", {}, {"/o100", "E"}, true, 1, 3, {not_analysed("E.bin"), FIND_START},
         "E.lst"},
        {"OneNop", file, "ONE.bin", {0x00}, {"ONE"}, true, 0, 3, {}, "ONE.lst", "\tNOP          \t\t\t;0000 00\r\n", 1},
        // The first instruction is cut off by the end of the input.
        {"OneByteOfJump", file, "ONE.bin", {0xC3}, {"ONE"}, true, 1, 3, {not_analysed("ONE.bin"), FIND_START},
         "ONE.lst"},
        {"OnlyDDPrefixes", file, "PFX.bin", filled(4096, 0xDD), {"PFX"}, true, 1, 3,
         {not_analysed("PFX.bin"), FIND_START}, "PFX.lst"},
        {"OnlyFDPrefixes", file, "PFX.bin", filled(4096, 0xFD), {"/o100", "PFX"}, true, 1, 3,
         {not_analysed("PFX.bin"), FIND_START}, "PFX.lst"},
        {"OnlyEDPrefixes", file, "PFX.bin", filled(4096, 0xED), {"PFX"}, true, 1, 3,
         {not_analysed("PFX.bin"), FIND_START}, "PFX.lst"},
        // CB CB is SET 1,E: one block from the first byte to the last.
        {"OnlyCBPrefixes", file, "PFX.bin", filled(4096, 0xCB), {"PFX"}, true, 0, 3, {}, "PFX.lst", "\tSET  1,E",
         2048},
        {"AllZero64K", file, "Z.bin", filled(65536, 0x00), {"Z"}, true, 0, 3, {}, "Z.lst", "\tNOP  ", 65536},
        {"AllFF64K", file, "F.bin", filled(65536, 0xFF), {"/o100", "F"}, true, 0, 3, {}, "F.lst", "\tRST  38H",
         65536},
        // A directory opens, but reading it fails.
        {"DirectoryAsInput", input_kind::DIRECTORY, "DIR.bin", {}, {"DIR"}, true, 1, 1, {"* pass1 *", READ_ERROR},
         "DIR.lst"},
        // A FIFO cannot seek. With the start behind the offset the seek in
        // front of pass 1 fails, right behind the banner (whose credit line
        // ends in an empty line); without, pass 1 reads the stream and the
        // seek in front of the next pass that reads fails.
        {"FifoStartBehindOffset", fifo, "P.bin", SMALL_PROGRAM, {"/o100", "/s102", "P"}, true, 1, 0,
         {"", SEEK_ERROR}, "P.lst"},
        {"FifoReadThenSeek", fifo, "P.bin", SMALL_PROGRAM, {"/o100", "P"}, false, 1, 2, {SEEK_ERROR}, "P.lst"},
        {"FifoReadThenSeekDetail", fifo, "P.bin", SMALL_PROGRAM, {"/d", "/o100", "P"}, false, 1, 2, {SEEK_ERROR},
         "P.lst"},
        {"StartBeyondEndOfInput", file, "S.bin", SMALL_PROGRAM, {"/s1000", "S"}, true, 1, 3,
         {not_analysed("S.bin"), FIND_START}, "S.lst"},
        {"StartFarBeyondEndOfInput", file, "S.bin", SMALL_PROGRAM, {"/o100", "/sFFFFF", "S"}, true, 1, 3,
         {not_analysed("S.bin"), FIND_START}, "S.lst"},
        // The start lies on the last byte.
        {"StartOnLastByte", file, "S.bin", SMALL_PROGRAM, {"/o100", "/s10B", "S"}, true, 0, 3, {}, "S.lst",
         "\tRET          \t\t\t;010B C9\r\n", 1},
        // The first write of the listing fails: the title box is not written,
        // and there is no closing line.
        {"ListingToDevFull", file, "G.COM", SMALL_PROGRAM, {"/o100", "/w/dev/full", "G.COM"}, true, 1, 3,
         {WRITE_ERROR}, "G.lst"},
        // The listing would replace the input: refused, the input stays.
        {"ListingNamesInput", file, "G.COM", SMALL_PROGRAM, {"/o100", "/wG.COM", "G.COM"}, true, 1, 3,
         {OUTPUT_OPEN}, nullptr},
        {"ListingIsLinkToInput", input_kind::LISTING_LINKED_TO_INPUT, "G.COM", SMALL_PROGRAM, {"/o100", "G.COM"},
         true, 1, 3, {OUTPUT_OPEN}, "G.lst"},
    };
}

class HostileInput : public ::testing::TestWithParam<hostile_case> {};

TEST_P(HostileInput, EndsCleanlyAndLeavesTheInputAlone) {
    const hostile_case& c = GetParam();
    run_case(c, false);
    if (c.with_detail) run_case(c, true);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<hostile_case>& info) { return info.param.name; });

// Hostile standard streams: closed, the same file as the listing, or unable
// to take the console. Each case runs the program through a shell in a
// scratch directory holding G.COM (SMALL_PROGRAM) and is compared with a
// clean run of its command line, made with the console on a pipe.

// What reaches the place where the console is caught: the test's pipe, or
// the file the shell sent standard output to.
enum class console_expect {
    NOTHING,          // nothing at all (the console went elsewhere, or failed)
    CLEAN_THEN_TAIL,  // the clean console up to the last pass announced, then the tail lines
    TAIL,             // the tail lines last, each failure message at most once
};

enum class listing_expect {
    AS_CLEAN,     // the listing file byte for byte the clean run's
    NOT_WRITTEN,  // no listing file (or only the console, where the shell put it there)
};

struct stream_case {
    const char* name;
    const char* setup;  // shell commands in front of the program's, each ending in "&&"
    std::vector<std::string> args;
    const char* redirections;  // behind the program's arguments
    std::vector<std::string> clean_args;
    int exit_status;
    console_expect console;
    const char* console_file;  // where the shell put standard output; nullptr: the test's pipe
    int last_pass;
    std::vector<std::string> console_tail;  // UTF-8
    listing_expect listing;
    const char* listing_name;
    const char* errors = "";  // standard error, whole
};

void PrintTo(const stream_case& c, std::ostream* os) { *os << c.name; }

std::string shell_quoted(const std::string& word) { return "'" + word + "'"; }

void run_stream_case(const stream_case& c) {
    SCOPED_TRACE(c.name);
    TempDir clean_dir;
    write_file(clean_dir.file("G.COM"), SMALL_PROGRAM);
    ProcessResult clean = run_tamarind(clean_dir.path(), c.clean_args, RUN_TIMEOUT_SECONDS);
    ASSERT_EQ(clean.exit_status, 0) << "the clean run failed: " << escaped(clean.console);
    const std::string clean_listing = read_file(clean_dir.file("G.lst"));

    TempDir dir;
    write_file(dir.file("G.COM"), SMALL_PROGRAM);
    std::string command = "cd " + shell_quoted(dir.path()) + " && " + c.setup + " exec " + shell_quoted(TAMARIND_EXE);
    for (const std::string& a : c.args) command += " " + shell_quoted(a);
    command += std::string(" ") + c.redirections;
    ProcessResult r = run_shell(command);

    ASSERT_NE(r.exit_status, -1) << "the run was killed or did not end: " << command;
    EXPECT_EQ(r.exit_status, c.exit_status) << command;
    EXPECT_EQ(r.errors, c.errors) << "standard error: " << r.errors;
    EXPECT_TRUE(read_file(dir.file("G.COM")) == std::string(SMALL_PROGRAM.begin(), SMALL_PROGRAM.end()))
        << "the input file was changed";

    const std::string console = c.console_file != nullptr ? read_file(dir.file(c.console_file)) : r.console;
    if (c.console_file != nullptr) {
        EXPECT_EQ(r.console, "") << "the console also reached the pipe";
    }
    switch (c.console) {
    case console_expect::NOTHING:
        EXPECT_EQ(console, "") << escaped(console);
        break;
    case console_expect::CLEAN_THEN_TAIL: {
        const std::string announced = "* pass" + std::to_string(c.last_pass) + " *\n";
        size_t at = clean.console.find(announced);
        ASSERT_NE(at, std::string::npos) << escaped(clean.console);
        std::string want = clean.console.substr(0, at + announced.size());
        for (const std::string& line : c.console_tail) want += to_cp932(line) + "\n";
        EXPECT_EQ(escaped(console), escaped(want));
        break;
    }
    case console_expect::TAIL: {
        std::vector<std::string> lines = visible_lines(console);
        ASSERT_GE(lines.size(), c.console_tail.size()) << escaped(console);
        for (size_t i = 0; i < c.console_tail.size(); ++i) {
            EXPECT_EQ(escaped(lines[lines.size() - c.console_tail.size() + i]), escaped(to_cp932(c.console_tail[i])));
        }
        for (const std::string& message : {READ_ERROR, SEEK_ERROR, WRITE_ERROR, OUTPUT_OPEN}) {
            EXPECT_LE(count_of(console, to_cp932(message)), 1u) << message << " more than once";
        }
        EXPECT_EQ(console.find(" File out line"), std::string::npos) << "a failed run reported a listing";
        break;
    }
    }

    const std::string listing_path = dir.file(c.listing_name);
    switch (c.listing) {
    case listing_expect::AS_CLEAN:
        ASSERT_TRUE(file_exists(listing_path)) << "no listing";
        EXPECT_EQ(escaped(read_file(listing_path)), escaped(clean_listing));
        break;
    case listing_expect::NOT_WRITTEN:
        if (c.console_file == nullptr || std::string(c.console_file) != c.listing_name) {
            EXPECT_FALSE(file_exists(listing_path)) << "a listing was made";
        }
        break;
    }
}

std::vector<stream_case> stream_cases() {
    const std::vector<std::string> plain{"/o100", "G.COM"};
    const std::vector<std::string> detail{"/d", "/o100", "G.COM"};
    // Standard output on a pipe that nobody reads: the FIFO is opened for
    // reading and writing, opened again for writing, and the reading side
    // closed; SIGPIPE is ignored, so writes fail with EPIPE.
    const char* dead_pipe = "mkfifo PIPE && exec 3<>PIPE 4>PIPE 3<&- && trap '' PIPE &&";
    const auto nothing = console_expect::NOTHING;
    const auto as_clean = listing_expect::AS_CLEAN;
    const auto not_written = listing_expect::NOT_WRITTEN;
    return {
        // Closed descriptors get /dev/null: the listing does not become
        // standard output, and none of the console lands in it.
        {"StdinAndStdoutClosed", "", plain, "<&- >&-", plain, 0, nothing, nullptr, 0, {}, as_clean, "G.lst"},
        {"AllThreeClosed", "", plain, "<&- >&- 2>&-", plain, 0, nothing, nullptr, 0, {}, as_clean, "G.lst"},
        {"StdoutClosedDetail", "", detail, ">&-", detail, 0, nothing, nullptr, 0, {}, as_clean, "G.lst"},
        // Standard output is the listing file: refused before it is opened,
        // so the file holds the console and nothing else.
        {"ConsoleRedirectedToListing", "", plain, "> G.lst", plain, 1, console_expect::CLEAN_THEN_TAIL, "G.lst", 3,
         {OUTPUT_OPEN}, not_written, "G.lst"},
        {"ConsoleRedirectedToListingDetail", "", detail, "> G.lst", detail, 1, console_expect::CLEAN_THEN_TAIL,
         "G.lst", 6, {OUTPUT_OPEN}, not_written, "G.lst"},
        {"ListingNamedStdoutToAFile", "", {"/o100", "/w/dev/stdout", "G.COM"}, "> OUT.TXT", plain, 1,
         console_expect::CLEAN_THEN_TAIL, "OUT.TXT", 3, {OUTPUT_OPEN}, not_written, "G.lst"},
        // A character device can be shared.
        {"ListingAndConsoleOnDevNull", "", {"/o100", "/w/dev/null", "G.COM"}, "> /dev/null", plain, 0, nothing,
         nullptr, 0, {}, not_written, "G.lst"},
        // The console cannot be written: exit 1, the listing as written, and
        // the reason on standard error.
        {"ConsoleOnDevFull", "", plain, "> /dev/full", plain, 1, nothing, nullptr, 0, {}, as_clean, "G.lst",
         "tamarind: console: No space left on device\n"},
        {"ConsoleOnDevFullDetail", "", detail, "> /dev/full", detail, 1, nothing, nullptr, 0, {}, as_clean,
         "G.lst", "tamarind: console: No space left on device\n"},
        {"ConsoleOnClosedPipe", dead_pipe, plain, ">&4 4>&-", plain, 1, nothing, nullptr, 0, {}, as_clean, "G.lst",
         "tamarind: console: Broken pipe\n"},
        // A FIFO: the trace rejects the CALL target it cannot reach without
        // a word, the positioning in front of the listing fails, the run
        // ends 1. The writer gives up in time should the program never open
        // the FIFO.
        {"FifoBlocksOutOfReach", "mkfifo F.bin && { timeout 60 cat G.COM > F.bin 2>/dev/null & } &&", {"/o100", "F.bin"}, "",
         plain, 1, console_expect::TAIL, nullptr, 0,
         {" Program block -- [   1/3000]", SEEK_ERROR}, not_written, "F.lst"},
    };
}

class HostileStandardStreams : public ::testing::TestWithParam<stream_case> {};

TEST_P(HostileStandardStreams, ExitStatusConsoleAndListing) { run_stream_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, HostileStandardStreams, ::testing::ValuesIn(stream_cases()),
                         [](const ::testing::TestParamInfo<stream_case>& info) { return info.param.name; });

// Large random images: the work of a run must grow with the input and no
// faster. The work is counted, not timed: the instructions decoded per input
// byte of a 16 MiB image may be at most twice those of a 1 MiB image (a pass
// that went back over what it had decoded would decode 16 times as many per
// byte). The runs are made in this process, with standard error caught in a
// file, so that the decoder's counter can be read.
struct counted_run {
    uint64_t decoded;  // decode_insn calls
    size_t listing_lines;
};

counted_run run_random_counted(size_t size, uint32_t seed, bool detail) {
    TempDir dir;
    Bytes content = random_bytes(size, seed);
    write_file(dir.file("RND.bin"), content);
    std::vector<std::string> args{"RND"};
    if (detail) args.insert(args.begin(), "/d");

    std::fflush(stderr);
    const int kept_stderr = ::dup(2);
    const std::string errors_file = dir.file("errors.txt");
    const int errors_fd = ::open(errors_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(errors_fd, 0);
    ::dup2(errors_fd, 2);
    ::close(errors_fd);
    const uint64_t decoded_before = insns_decoded;
    RunOutput r = run_whole(Side::PRODUCTION, dir.path(), args, "RND.lst");
    const uint64_t decoded = insns_decoded - decoded_before;
    std::fflush(stderr);
    ::dup2(kept_stderr, 2);
    ::close(kept_stderr);

    EXPECT_EQ(r.status, 0) << size << " bytes" << (detail ? " with /d" : "");
    EXPECT_EQ(read_file(errors_file), "");
    std::vector<std::string> lines = visible_lines(r.console);
    const std::string closing = " File out line -- [";
    EXPECT_TRUE(!lines.empty() && lines.back().compare(0, closing.size(), closing) == 0);
    const std::string& listing = r.listing;
    EXPECT_TRUE(read_file(dir.file("RND.bin")) == std::string(content.begin(), content.end()))
        << "the input file was changed";
    EXPECT_GE(listing.size(), 6u);
    if (listing.size() >= 6) {
        EXPECT_EQ(listing.substr(listing.size() - 6), "\tEND\r\n");
    }
    size_t listing_lines = count_lines(listing);
    if (!lines.empty() && lines.back().size() > closing.size()) {
        EXPECT_EQ(std::stol(lines.back().substr(closing.size())), static_cast<long>(listing_lines));
    }
    return {decoded, listing_lines};
}

TEST(HostileInputWork, RandomImageWorkGrowsLinearly) {
    constexpr size_t MIB = 1 << 20;
    for (bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "with /d" : "without /d");
        counted_run small = run_random_counted(MIB, 1, detail);
        counted_run large = run_random_counted(16 * MIB, 16, detail);
        // Every byte is listed: at least one line for every four bytes.
        EXPECT_GE(small.listing_lines, MIB / 4);
        EXPECT_GE(large.listing_lines, 16 * MIB / 4);
        const double small_per_byte = static_cast<double>(small.decoded) / MIB;
        const double large_per_byte = static_cast<double>(large.decoded) / (16 * MIB);
        std::printf("random image%s: 1 MiB %.3f, 16 MiB %.3f instructions decoded per byte\n", detail ? " /d" : "",
                    small_per_byte, large_per_byte);
        EXPECT_LE(large_per_byte, 2 * small_per_byte);
    }
}

}  // namespace
