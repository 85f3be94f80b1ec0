// The listing never lands on the input, on the console, or on a listing
// that another run is writing; a run whose console fails or whose listing
// hits a file-size limit still ends honestly.
//
// - Every look of the guard (the open, the three descriptions, the lock,
//   the emptying) made to fail refuses the listing and leaves the input and
//   an old listing as they were.
// - /w naming the input in any way is refused.
// - A name switched between a link to the input and a plain file while runs
//   go on never lets a run write over the input.
// - Standard output that is the input is refused before a byte reaches it.
// - Runs that share a listing name at once leave one run's whole listing.
// - A console pipe that its reader closes, and a file-size limit, end with
//   status 1 and the reason, not with a signal.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console.h"
#include "platform.h"
#include "run.h"
#include "run_state.h"
#include "stream_io.h"
#include "test_support.h"

namespace {

const std::string OUTPUT_OPEN = to_cp932("出力ファイルがオープンできません！");
const std::string WRITE_ERROR = to_cp932("ファイルライトエラー！");
const std::string READ_ERROR = to_cp932("ファイルリードエラー！");
const std::string END_LINE = "\tEND\r\n";

std::string sample_program() { return read_file(std::string(TAMARIND_SOURCE_DIR) + "/samples/hello.com"); }

// ---- In process: a fault in each look of the guard ----

class ListingGuard : public ::testing::Test {
protected:
    void SetUp() override {
        error_out = ::open_memstream(&errors_buf_, &errors_size_);
    }
    void TearDown() override {
        io_fault_arm(0);
        std::fclose(error_out);
        error_out = stderr;
        std::free(errors_buf_);
    }

    struct outcome {
        int status = -1;
        std::string console;
        long calls = 0;
    };

    // One run of tamarind_main with the stream call `fault` failing (0: none),
    // and `also` too when it is not 0.
    outcome run(const std::vector<std::string>& args, long fault, long also = 0) {
        char* buf = nullptr;
        size_t size = 0;
        console_out = ::open_memstream(&buf, &size);
        std::vector<std::string> words{"tamarind"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        outcome r;
        io_fault_arm(fault);
        io_fault_arm_also(also);
        r.status = tamarind_main(static_cast<int>(words.size()), argv.data());
        r.calls = io_calls();
        io_fault_arm(0);
        std::fclose(console_out);
        console_out = stdout;
        r.console.assign(buf, size);
        std::free(buf);
        EXPECT_EQ(out_file, nullptr);
        EXPECT_EQ(in_file, nullptr);
        return r;
    }

    InTemporaryFolder folder_;
    char* errors_buf_ = nullptr;
    size_t errors_size_ = 0;
};

// An old listing: each of the eight calls of the guard that fails refuses the
// listing, and the old listing is left as it was, not emptied.
TEST_F(ListingGuard, EachFailedCallOfTheGuardRefusesAndKeepsTheOldListing) {
    const std::string input = sample_program();
    const std::string old_listing = "an old listing\r\n";
    write_file("HELLO.COM", input);
    write_file("HELLO.lst", old_listing);
    const std::vector<std::string> args{"/o100", "HELLO.COM"};
    outcome clean = run(args, 0);
    ASSERT_EQ(clean.status, 0);
    const std::string clean_listing = read_file("HELLO.lst");

    int refused = 0;
    for (long n = 1; n <= clean.calls; ++n) {
        SCOPED_TRACE("stream call " + std::to_string(n) + " fails");
        write_file("HELLO.lst", old_listing);
        outcome r = run(args, n);
        EXPECT_EQ(read_file("HELLO.COM"), input) << "the input was changed";
        if (count_of(r.console, OUTPUT_OPEN) == 0) continue;
        ++refused;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(read_file("HELLO.lst"), old_listing) << "a refused listing was written or emptied";
    }
    // The look at the listing's name, the open, the descriptions of the
    // input, the console, standard error and the listing, the lock and the
    // emptying.
    EXPECT_EQ(refused, 8);
}

// A new listing that the guard refuses after it created the file (a failed
// look at the open file, its lock or its emptying) is removed again; when
// that removal fails too, the run leaves the empty file behind and says so
// on standard error, by name. Every pair of a first failing call and a
// later one of the same run is tried.
TEST_F(ListingGuard, ANewListingThatCannotBeRemovedOnARefusalIsNamed) {
    const std::string input = sample_program();
    write_file("HELLO.COM", input);
    const std::vector<std::string> args{"/o100", "HELLO.COM"};
    std::filesystem::remove("HELLO.lst");
    outcome clean = run(args, 0);
    ASSERT_EQ(clean.status, 0);
    int left_behind = 0;
    for (long n = 1; n <= clean.calls; ++n) {
        for (long m = n + 1; m <= n + 4; ++m) {
            SCOPED_TRACE("stream calls " + std::to_string(n) + " and " + std::to_string(m) + " fail");
            std::filesystem::remove("HELLO.lst");
            std::fflush(error_out);
            const size_t errors_before = errors_size_;
            outcome r = run(args, n, m);
            std::fflush(error_out);
            const std::string errors(errors_buf_ + errors_before, errors_size_ - errors_before);
            if (count_of(r.console, OUTPUT_OPEN) == 0) continue;
            EXPECT_EQ(r.status, 1);
            const bool named = errors.find("tamarind: the new listing HELLO.lst could not be removed: ") !=
                               std::string::npos;
            EXPECT_EQ(file_exists("HELLO.lst"), named) << "a refused run left the listing it created: " << errors;
            if (named) {
                ++left_behind;
                EXPECT_EQ(read_file("HELLO.lst"), "");
            }
        }
    }
    // A look at the open file, the lock and the emptying, each followed by
    // the failed removal.
    EXPECT_GE(left_behind, 3);
}

// The listing named as the input through a link: refused in the clean run,
// and refused whichever call of the run fails.
TEST_F(ListingGuard, ALinkToTheInputIsRefusedWhicheverCallFails) {
    const std::string input = sample_program();
    struct link_case {
        const char* name;
        int (*make)(const char* target, const char* path);
    };
    for (const link_case& c : {link_case{"hard link", ::link}, link_case{"symbolic link", ::symlink}}) {
        SCOPED_TRACE(c.name);
        write_file("HELLO.COM", input);
        std::filesystem::remove("K.lst");
        ASSERT_EQ(c.make("HELLO.COM", "K.lst"), 0);
        const std::vector<std::string> args{"/o100", "/wK.lst", "HELLO.COM"};
        outcome clean = run(args, 0);
        EXPECT_EQ(clean.status, 1);
        EXPECT_EQ(count_of(clean.console, OUTPUT_OPEN), 1u);
        for (long n = 1; n <= clean.calls; ++n) {
            SCOPED_TRACE("stream call " + std::to_string(n) + " fails");
            outcome r = run(args, n);
            EXPECT_EQ(r.status, 1);
            ASSERT_EQ(read_file("HELLO.COM"), input) << "the input was changed";
        }
    }
}

// ---- As a process ----

struct spawn_options {
    std::string dir;
    std::vector<std::string> args;
    int stdout_fd = -1;       // -1: /dev/null
    std::string stderr_path;  // empty: /dev/null
    long file_size_limit = -1;  // bytes, -1: none
};

spawn_options in_folder(const std::string& dir, const std::vector<std::string>& args) {
    spawn_options o;
    o.dir = dir;
    o.args = args;
    return o;
}

// Starts tamarind with SIGPIPE and SIGXFSZ at their defaults, as a shell
// would start it, whatever this process does with them, and with nothing
// inherited beyond descriptors 0 to 2: the input is descriptor 3.
// posix_spawn does not copy this process (which makes the many runs of the
// tests cheap); only a file-size limit needs a fork of its own.
pid_t spawn_tamarind(const spawn_options& o) {
    std::vector<std::string> words{TAMARIND_EXE};
    words.insert(words.end(), o.args.begin(), o.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const char* err = o.stderr_path.empty() ? "/dev/null" : o.stderr_path.c_str();
    if (o.file_size_limit < 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (o.stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, o.stdout_fd, 1);
        else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, o.dir.c_str());
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t signals;
        ::sigemptyset(&signals);
        ::sigaddset(&signals, SIGPIPE);
        ::sigaddset(&signals, SIGXFSZ);
        posix_spawnattr_setsigdefault(&attr, &signals);
        ::sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attr, &signals);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        pid_t pid = -1;
        int rc = ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << std::strerror(rc);
        return rc == 0 ? pid : -1;
    }
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The child: only calls that are safe between fork and exec.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);
    ::sigaction(SIGXFSZ, &dfl, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct rlimit limit {static_cast<rlim_t>(o.file_size_limit), static_cast<rlim_t>(o.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int in = ::open("/dev/null", O_RDONLY);
    int out = o.stdout_fd >= 0 ? o.stdout_fd : ::open("/dev/null", O_WRONLY);
    int errfd = ::open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || errfd < 0 || ::chdir(o.dir.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(errfd, 2);
    ::close_range(3, ~0u, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// The exit status, or 128 + the signal that ended the run.
int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs tamarind as spawn_tamarind does, with the console caught on a pipe;
// returns the exit status.
int run_caught(spawn_options o, std::string& console) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    o.stdout_fd = pipe_fds[1];
    pid_t pid = spawn_tamarind(o);
    ::close(pipe_fds[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) console.append(buf, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    return wait_for(pid);
}

// /w naming the input: by its name, a hard link, a symbolic link, and the
// descriptor the program reads it through.
TEST(ListingGuardProcess, ListingNamedAsTheInputIsRefused) {
    struct name_case {
        const char* name;
        const char* setup;  // shell commands, run in the folder first
        const char* out;
    };
    const name_case cases[] = {
        {"its name", ":", "/wHELLO.COM"},
        {"hard link", "ln HELLO.COM K.lst", "/wK.lst"},
        {"symbolic link", "ln -s HELLO.COM K.lst", "/wK.lst"},
        {"its descriptor", ":", "/w/dev/fd/3"},
    };
    const std::string input = sample_program();
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir.file("HELLO.COM"), input);
        ASSERT_EQ(run_shell("cd '" + dir.path() + "' && " + c.setup).exit_status, 0);
        spawn_options o = in_folder(dir.path(), {"/o100", c.out, "HELLO.COM"});
        o.stderr_path = dir.file("errors.txt");
        std::string console;
        EXPECT_EQ(run_caught(o, console), 1);
        EXPECT_EQ(count_of(console, OUTPUT_OPEN), 1u) << escaped(console);
        EXPECT_EQ(read_file(dir.file("errors.txt")), "");
        EXPECT_EQ(read_file(dir.file("HELLO.COM")), input) << "the input was changed";
    }
}

// A second thread switches X.lst between a symbolic link to the input and a
// plain file while the program lists the input to X.lst again and again.
// Whichever the name stands for when the program opens it, the open file is
// what is checked, so no run writes over the input.
TEST(ListingGuardProcess, ANameSwitchedDuringTheRunsNeverReachesTheInput) {
    constexpr int RUNS = 1000;
    TempDir dir;
    const std::string input = sample_program();
    write_file(dir.file("IN.COM"), input);
    std::atomic<bool> stop{false};
    std::thread switcher([&] {
        const std::string link_tmp = dir.file("L.tmp");
        const std::string plain_tmp = dir.file("P.tmp");
        const std::string target = dir.file("X.lst");
        while (!stop.load()) {
            ::unlink(link_tmp.c_str());
            if (::symlink("IN.COM", link_tmp.c_str()) == 0) ::rename(link_tmp.c_str(), target.c_str());
            int fd = ::open(plain_tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) ::close(fd);
            ::rename(plain_tmp.c_str(), target.c_str());
        }
    });
    int written = 0;
    int refused = 0;
    int other = 0;
    bool overwritten = false;
    for (int i = 0; i < RUNS && !overwritten; ++i) {
        int status = wait_for(spawn_tamarind(in_folder(dir.path(), {"/o100", "IN.COM", "/wX.lst"})));
        if (status == 0) ++written;
        else if (status == 1) ++refused;
        else ++other;
        overwritten = read_file(dir.file("IN.COM")) != input;
    }
    stop = true;
    switcher.join();
    std::printf("switched name: %d runs wrote the listing, %d were refused, %d ended otherwise\n", written, refused,
                other);
    EXPECT_FALSE(overwritten) << "a run wrote over the input after " << written + refused + other << " runs";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(written + refused, RUNS);
}

// Standard output that is the input file, appended to, opened for reading
// and writing, or reached through a hard link: refused before a byte is
// written to it, with one line on standard error.
TEST(ListingGuardProcess, StandardOutputThatIsTheInputIsRefused) {
    const std::string input = sample_program();
    for (const char* redirection : {">> HELLO.COM", "1<> HELLO.COM", ">> H.COM"}) {
        SCOPED_TRACE(redirection);
        TempDir dir;
        write_file(dir.file("HELLO.COM"), input);
        ASSERT_EQ(::link(dir.file("HELLO.COM").c_str(), dir.file("H.COM").c_str()), 0);
        ProcessResult r = run_shell("cd '" + dir.path() + "' && exec '" + TAMARIND_EXE + "' /o100 HELLO.COM " +
                                    redirection);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.errors, "tamarind: standard output is the input file\n");
        EXPECT_EQ(read_file(dir.file("HELLO.COM")), input) << "the input was changed";
        EXPECT_FALSE(file_exists(dir.file("HELLO.lst")));
    }
    // A run that stops on its command line writes its messages all the
    // same: not into the input it names.
    // So does one whose name is refused (too long to be stored, so only the
    // look at the command line can tell), and a usage error of seven
    // arguments.
    for (const char* args : {"/x HELLO.COM", "/s200 /e100 HELLO.COM", "/d /d HELLO.COM", "/o100 HELLONAME1.COM",
                             "/o100 /d /s100 /e200 /wX.LST HELLO.COM extra"}) {
        SCOPED_TRACE(args);
        TempDir dir;
        write_file(dir.file("HELLO.COM"), input);
        write_file(dir.file("HELLONAME1.COM"), input);
        const std::string target = std::strstr(args, "HELLONAME1") != nullptr ? "HELLONAME1.COM" : "HELLO.COM";
        for (const char* redirection : {" 1<> ", " >> "}) {
            SCOPED_TRACE(redirection);
            ProcessResult r = run_shell("cd '" + dir.path() + "' && exec '" + TAMARIND_EXE + "' " + args + redirection +
                                        target);
            EXPECT_EQ(r.exit_status, 1);
            EXPECT_EQ(r.errors, "tamarind: standard output is the input file\n");
            EXPECT_EQ(read_file(dir.file(target)), input) << "the input was changed";
        }
    }
    // Standard error that is the input is not written: the warning about a
    // TAMARIND_CONSOLE value it does not know is dropped, and the input lists
    // as it is.
    {
        TempDir dir;
        write_file(dir.file("HELLO.COM"), input);
        ProcessResult r = run_shell("cd '" + dir.path() + "' && TAMARIND_CONSOLE=bogus exec '" + TAMARIND_EXE +
                                    "' /o100 HELLO.COM 2>> HELLO.COM");
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(read_file(dir.file("HELLO.COM")), input) << "the input was changed";
    }
    // `> HELLO.COM` empties the input before the program starts: nothing is
    // written into it either.
    TempDir dir;
    write_file(dir.file("HELLO.COM"), input);
    ProcessResult r = run_shell("cd '" + dir.path() + "' && exec '" + TAMARIND_EXE + "' /o100 HELLO.COM > HELLO.COM");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.errors, "tamarind: standard output is the input file\n");
    EXPECT_EQ(read_file(dir.file("HELLO.COM")), "");
}

// 2 to 20 runs at once on one listing name, each with another input: the
// lock lets one write at a time, so the file is always one run's whole
// listing.
TEST(ListingGuardProcess, RunsThatShareAListingLeaveOneWholeListing) {
    constexpr size_t IMAGE_SIZE = 16384;
    constexpr int MOST_RUNS = 20;
    TempDir dir;
    std::vector<std::string> listings;
    for (int i = 0; i < MOST_RUNS; ++i) {
        const std::string name = "R" + std::to_string(i) + ".COM";
        write_file(dir.file(name), random_image(IMAGE_SIZE, static_cast<uint32_t>(i)));
        ASSERT_EQ(wait_for(spawn_tamarind(in_folder(dir.path(), {"/o100", name, "/wOUT.LST"}))), 0);
        listings.push_back(read_file(dir.file("OUT.LST")));
    }
    for (int runs : {2, 5, 20}) {
        for (int trial = 0; trial < 5; ++trial) {
            SCOPED_TRACE(std::to_string(runs) + " runs, trial " + std::to_string(trial));
            std::vector<pid_t> pids;
            for (int i = 0; i < runs; ++i) {
                pids.push_back(spawn_tamarind(in_folder(dir.path(), {"/o100", "R" + std::to_string(i) + ".COM", "/wOUT.LST"})));
            }
            for (pid_t pid : pids) EXPECT_EQ(wait_for(pid), 0);
            const std::string left = read_file(dir.file("OUT.LST"));
            int matches = 0;
            for (int i = 0; i < runs; ++i) matches += left == listings[static_cast<size_t>(i)] ? 1 : 0;
            EXPECT_EQ(matches, 1) << "the listing is no run's whole listing (" << left.size() << " bytes)";
        }
    }
}

// The reader of the console pipe reads a few hundred bytes and closes it.
// The pipe holds a page, less than the console, so the program is still
// writing then. The console stops, the listing is finished as a clean run
// writes it, and the run ends 1 with the reason on standard error.
TEST(ListingGuardProcess, AConsolePipeClosedEarlyLeavesTheListingWhole) {
    TempDir dir;
    write_file(dir.file("R.COM"), random_image(65536, 7));
    for (bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "with /d" : "plain");
        std::vector<std::string> args{"/o100", "R.COM"};
        if (detail) args.insert(args.begin(), "/d");
        ProcessResult clean = run_tamarind(dir.path(), args);
        ASSERT_EQ(clean.exit_status, 0);
        ASSERT_GT(clean.console.size(), 3u * 4096) << "the console must outgrow the pipe";
        const std::string clean_listing = read_file(dir.file("R.lst"));
        std::filesystem::remove(dir.file("R.lst"));

        int pipe_fds[2];
        ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
        ::fcntl(pipe_fds[0], F_SETPIPE_SZ, 4096);
        spawn_options o = in_folder(dir.path(), args);
        o.stdout_fd = pipe_fds[1];
        o.stderr_path = dir.file("errors.txt");
        pid_t pid = spawn_tamarind(o);
        ::close(pipe_fds[1]);
        char head[300];
        size_t got = 0;
        while (got < sizeof head) {
            ssize_t n = ::read(pipe_fds[0], head + got, sizeof head - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(pipe_fds[0]);
        EXPECT_EQ(wait_for(pid), 1);
        EXPECT_EQ(got, sizeof head);
        EXPECT_EQ(read_file(dir.file("errors.txt")), "tamarind: console: Broken pipe\n");
        ASSERT_TRUE(file_exists(dir.file("R.lst")));
        EXPECT_TRUE(read_file(dir.file("R.lst")) == clean_listing) << "the listing is not the clean run's";
    }
}

// A file-size limit below the listing's size is a write error like any
// other: its message and status 1, not the end by SIGXFSZ.
TEST(ListingGuardProcess, AFileSizeLimitIsAWriteError) {
    TempDir dir;
    write_file(dir.file("R.COM"), random_image(16384, 3));
    spawn_options o = in_folder(dir.path(), {"/o100", "R.COM"});
    o.stderr_path = dir.file("errors.txt");
    o.file_size_limit = 65536;
    std::string console;
    EXPECT_EQ(run_caught(o, console), 1);
    EXPECT_EQ(count_of(console, WRITE_ERROR), 1u) << escaped(console.substr(console.size() > 300 ? console.size() - 300 : 0));
    EXPECT_EQ(read_file(dir.file("errors.txt")), "");
    EXPECT_LE(std::filesystem::file_size(dir.file("R.lst")), 65536u);
}


// A writer that maps the input shared and dirties its pages before the run
// changes it later without moving a time stamp: the file system marks a
// page's change when it is first dirtied, not at each write. While tamarind
// lists the input, this test changes bytes all over it through the
// mapping, after a delay that differs from run to run. A run that ends 0
// must have listed one whole input, the old or the new: never a mix; one
// that ends 1 must say the read error, once, and leave a whole listing. The
// sum of the input's bytes, taken before the passes and behind the
// listing, is what tells.
TEST(ListingGuardProcess, AnInputChangedThroughASharedMappingIsAReadErrorOrListedWhole) {
    constexpr int RUNS = 100;
    constexpr size_t IMAGE_SIZE = 1 << 20;  // beyond what the reader holds at once
    TempDir dir;
    const std::string original = random_image(IMAGE_SIZE, 5);
    write_file(dir.file("IN.COM"), original);
    ASSERT_EQ(wait_for(spawn_tamarind(in_folder(dir.path(), {"/o100", "IN.COM"}))), 0);
    const std::string original_listing = read_file(dir.file("IN.lst"));
    // How long a run takes, for the spread of the delays.
    long started = platform_now_ms();
    ASSERT_EQ(wait_for(spawn_tamarind(in_folder(dir.path(), {"/o100", "IN.COM"}))), 0);
    const long run_ms = std::max(1L, platform_now_ms() - started);

    int refused = 0;
    int listed_old = 0;
    int listed_new = 0;
    uint32_t seed = 1;
    for (int run = 0; run < RUNS; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        write_file(dir.file("IN.COM"), original);
        int fd = ::open(dir.file("IN.COM").c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        auto* bytes = static_cast<unsigned char*>(::mmap(nullptr, IMAGE_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        ASSERT_NE(bytes, MAP_FAILED);
        ::close(fd);
        for (size_t at = 0; at < IMAGE_SIZE; at += 4096) bytes[at] = bytes[at];  // every page dirty
        const int console_fd = ::open(dir.file("console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(console_fd, 0);
        spawn_options o = in_folder(dir.path(), {"/o100", "IN.COM"});
        o.stdout_fd = console_fd;
        pid_t pid = spawn_tamarind(o);
        ::close(console_fd);
        seed = seed * 1664525u + 1013904223u;
        ::usleep(static_cast<useconds_t>((seed >> 8) % static_cast<uint32_t>(run_ms * 1000)));
        for (size_t at = 17; at < IMAGE_SIZE; at += 997) bytes[at] = static_cast<unsigned char>(bytes[at] ^ 0x5A);
        const int status = wait_for(pid);
        const std::string changed(reinterpret_cast<const char*>(bytes), IMAGE_SIZE);
        ::munmap(bytes, IMAGE_SIZE);
        ASSERT_TRUE(status == 0 || status == 1) << "status " << status;
        const std::string console = read_file(dir.file("console.txt"));
        if (status == 1) {
            // Failed because it saw the change, and said so once; the
            // listing it leaves is still whole, up to its END line.
            EXPECT_EQ(count_of(console, READ_ERROR), 1u)
                << escaped(console.substr(console.size() > 300 ? console.size() - 300 : 0));
            const std::string listing = read_file(dir.file("IN.lst"));
            EXPECT_TRUE(listing.size() >= END_LINE.size() &&
                        listing.compare(listing.size() - END_LINE.size(), END_LINE.size(), END_LINE) == 0)
                << "a run that saw the change left a listing without its END line";
            ++refused;
            continue;
        }
        EXPECT_EQ(count_of(console, READ_ERROR), 0u);
        const std::string listing = read_file(dir.file("IN.lst"));
        if (listing == original_listing) {
            ++listed_old;
            continue;
        }
        // Not the old input's listing: it must be the new one's, whole.
        TempDir fresh;
        write_file(fresh.file("IN.COM"), changed);
        ASSERT_EQ(wait_for(spawn_tamarind(in_folder(fresh.path(), {"/o100", "IN.COM"}))), 0);
        const bool whole_new = listing == read_file(fresh.file("IN.lst"));
        EXPECT_TRUE(whole_new) << "exit 0 with a listing of neither the old nor the new input";
        if (whole_new) ++listed_new;
    }
    std::printf("shared mapping: %d runs saw the change (status 1), %d listed the old input, %d the new, "
                "of %d; a run takes about %ld ms\n",
                refused, listed_old, listed_new, RUNS, run_ms);
    // With the changes spread over a run's length, most land inside a run;
    // a sweep in which none did has not tested the read error at all.
    EXPECT_GT(refused, 0) << "no run saw the change";
}

}  // namespace
