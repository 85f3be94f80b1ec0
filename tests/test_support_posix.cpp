// The POSIX side of the test support: temporary folders, runs of programs,
// conversions of text and the environment.

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "test_support.h"

// Makes throwaway folders, runs a program with both of its outputs captured, and converts text
// with iconv. spawn_and_wait prepares pipes and file actions, starts the child, then reads the two
// pipes in parallel while a third thread keeps the time limit; the child is reaped only after both
// pipes have reached their end. Children receive this process's environment through environ, so a
// variable unset here is missing there too.
extern char** environ;

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarind-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy; the result
    // points into buf and is copied to path_ before buf goes.
    buf.push_back('\0');
    char* made = ::mkdtemp(buf.data());
    if (made == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return;
    }
    path_ = made;
}

InTemporaryFolder::InTemporaryFolder() {
    // With a null buffer glibc allocates the result itself, hence the free after the copy.
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) {
        ADD_FAILURE() << "getcwd failed";
        return;
    }
    old_cwd_ = cwd;
    std::free(cwd);
    if (::chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
    const char* encoding = std::getenv("TAMARIND_CONSOLE");
    // Kept apart from the saved text so that a variable set to an empty string is put back, while
    // one that was not set stays unset.
    had_encoding_ = encoding != nullptr;
    if (had_encoding_) saved_encoding_ = encoding;
    ::unsetenv("TAMARIND_CONSOLE");
}

InTemporaryFolder::~InTemporaryFolder() {
    if (had_encoding_) ::setenv("TAMARIND_CONSOLE", saved_encoding_.c_str(), 1);
    // This body runs before the member dir_ is destroyed, so the process has left the folder by
    // the time it is removed.
    if (!old_cwd_.empty() && ::chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd_;
}

namespace {

// Reads until end of file, which a pipe reports only when all its write ends are closed. An
// interrupted read is tried again; another error ends the loop with what has arrived so far.
std::string drain(int fd) {
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return out;
}

}  // namespace

ProcessResult spawn_and_wait(const std::string& dir, const std::vector<std::string>& argv_in,
                             int timeout_seconds) {
    ProcessResult result;
    int out_pipe[2];
    int err_pipe[2];
    // Close-on-exec keeps the original descriptors out of the child; the copies that dup2 makes at
    // 1 and 2 do not carry the flag and stay open.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

    std::vector<char*> argv;
    for (const auto& a : argv_in) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write ends are closed right after this, since drain would otherwise never see
    // the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // posix_spawn returns the error number itself, so rc goes to strerror, not errno.
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv_in[0] << ": " << std::strerror(rc);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return result;
    }

    // A watchdog kills a run that takes too long, so a hang fails the test
    // instead of stalling the suite.
    bool finished = false;
    // Also set when the child ends by itself just as the limit passes: the run still counts as
    // timed out and keeps exit_status -1.
    bool killed = false;
    std::thread watchdog([&] {
        auto deadline = started + std::chrono::seconds(timeout_seconds);
        while (!__atomic_load_n(&finished, __ATOMIC_SEQ_CST)) {
            if (std::chrono::steady_clock::now() > deadline) {
                __atomic_store_n(&killed, true, __ATOMIC_SEQ_CST);
                ::kill(pid, SIGKILL);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // Both pipes must be read at once: a child blocked on a full error pipe would never finish its
    // standard output. The two threads fill different members of result.
    std::thread err_reader([&] { result.errors = drain(err_pipe[0]); });
    result.console = drain(out_pipe[0]);
    err_reader.join();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    __atomic_store_n(&finished, true, __ATOMIC_SEQ_CST);
    watchdog.join();
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    if (WIFEXITED(status) && !killed) {
        result.exit_status = WEXITSTATUS(status);
    }
    return result;
}


// By glibc's iconv.
bool try_convert_text(const std::string& text, const char* from, const char* to, std::string& converted) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    // Three bytes out for each byte in covers a one-byte half-width katakana of code page 932,
    // which takes three in UTF-8.
    std::string out(in.size() * 3 + 16, '\0');
    char* inp = in.data();
    size_t inleft = in.size();
    char* outp = out.data();
    size_t outleft = out.size();
    bool whole = ::iconv(cd, &inp, &inleft, &outp, &outleft) != static_cast<size_t>(-1);
    ::iconv_close(cd);
    // outleft is the unused room: two kanji, 4 bytes in code page 932, get 28 bytes, use 6 and
    // leave 22, so 6 remain.
    out.resize(out.size() - outleft);
    converted = out;
    return whole;
}


// A TAMARIND_CONSOLE in the environment of whoever runs the suite must not
// reach the runs of the tests, in process or as child processes: the tests
// that choose an encoding set it themselves.
const bool console_override_dropped = [] { return ::unsetenv("TAMARIND_CONSOLE") == 0; }();
