// The console's two encodings. Code page 932 is what the texts are; a
// terminal whose locale is UTF-8 gets the same characters in UTF-8, each text
// through its twin. Checked here:
// - every twin is glibc iconv's CP932 -> UTF-8 conversion of its text, and
//   every non-ASCII text console.h declares has one (the ASCII ones none);
// - the built program on a real pseudo-terminal, on a pipe and on a file,
//   under several locales and TAMARIND_CONSOLE values: the console is the
//   UTF-8 conversion of the piped console of the same run, byte for byte
//   (carriage returns and line feeds included), or exactly the CP932 bytes;
//   the listing is the same file in every case.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "test_support.h"

namespace {

bool is_ascii(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// ---- The twins ----

struct ExportedText {
    std::string name;  // as console.h declares it
    const char* text;
};

// Every text console.h exports; the test below makes sure none is missing.
std::vector<ExportedText> exported_texts() {
    std::vector<ExportedText> texts = {
        {"FMT_PASS", FMT_PASS},
        {"FMT_CHECK_BLOCK", FMT_CHECK_BLOCK},
        {"FMT_PROGRAM_BLOCK", FMT_PROGRAM_BLOCK},
        {"FMT_ADDRESS_DATA", FMT_ADDRESS_DATA},
        {"FMT_FILE_OUT_LINE", FMT_FILE_OUT_LINE},
        {"MSG_DUP_D", MSG_DUP_D},
        {"MSG_DUP_E", MSG_DUP_E},
        {"MSG_DUP_O", MSG_DUP_O},
        {"MSG_DUP_S", MSG_DUP_S},
        {"MSG_DUP_W", MSG_DUP_W},
        {"MSG_BAD_OPTION", MSG_BAD_OPTION},
        {"MSG_TOO_MANY_DIGITS", MSG_TOO_MANY_DIGITS},
        {"MSG_BAD_FILE_NAME", MSG_BAD_FILE_NAME},
        {"MSG_END_NOT_AFTER_START", MSG_END_NOT_AFTER_START},
        {"MSG_START_BEFORE_OFFSET", MSG_START_BEFORE_OFFSET},
        {"MSG_INPUT_OPEN", MSG_INPUT_OPEN},
        {"MSG_TITLE", MSG_TITLE},
        {"MSG_CREDIT", MSG_CREDIT},
        {"MSG_SEEK_ERROR", MSG_SEEK_ERROR},
        {"MSG_READ_ERROR", MSG_READ_ERROR},
        {"MSG_WRITE_ERROR", MSG_WRITE_ERROR},
        {"MSG_EMPTY_INPUT", MSG_EMPTY_INPUT},
        {"MSG_BLOCK_TABLE_FULL", MSG_BLOCK_TABLE_FULL},
        {"MSG_LABEL_TABLE_FULL", MSG_LABEL_TABLE_FULL},
        {"MSG_NOT_ANALYSED_FMT", MSG_NOT_ANALYSED_FMT},
        {"MSG_FIND_START", MSG_FIND_START},
        {"MSG_OUTPUT_OPEN", MSG_OUTPUT_OPEN},
    };
    for (size_t i = 0; i < std::size(USAGE_LINES); ++i) {
        texts.push_back({"USAGE_LINES[" + std::to_string(i) + "]", USAGE_LINES[i]});
    }
    return texts;
}

TEST(ConsoleTwins, EveryNonAsciiTextHasItsIconvConversionAsTwin) {
    int twins = 0;
    for (const ExportedText& t : exported_texts()) {
        SCOPED_TRACE(t.name);
        ASSERT_NE(t.text, nullptr);
        const char* twin = utf8_twin(t.text);
        if (is_ascii(t.text)) {
            EXPECT_EQ(twin, nullptr) << "an ASCII text has a twin: " << escaped(twin);
            continue;
        }
        ASSERT_NE(twin, nullptr) << "no UTF-8 twin";
        EXPECT_EQ(escaped(twin), escaped(from_cp932(t.text)));
        ++twins;
    }
    // The usage text alone has a dozen non-ASCII lines: a table that lost
    // its texts would not get here with a handful.
    EXPECT_GT(twins, 30);
}

// Each name console.h declares as a text (one string, or an array of them)
// is in the table above, arrays with all their lines, so that a text added
// later is checked for its twin too.
TEST(ConsoleTwins, TheTableHoldsEveryTextTheHeaderDeclares) {
    std::string header = read_file(std::string(TAMARIND_SOURCE_DIR) + "/src/common/console.h");
    ASSERT_FALSE(header.empty());
    std::set<std::string> listed;
    for (const ExportedText& t : exported_texts()) listed.insert(t.name);

    // Declarations of one line each: "extern const char NAME[];" and
    // "extern const char* const NAME[COUNT];".
    std::set<std::string> declared;
    std::istringstream lines(header);
    const std::string single = "extern const char ";
    const std::string array = "extern const char* const ";
    for (std::string line; std::getline(lines, line);) {
        bool is_array = line.rfind(array, 0) == 0;
        if (!is_array && line.rfind(single, 0) != 0) continue;
        size_t name_at = is_array ? array.size() : single.size();
        size_t open = line.find('[', name_at);
        size_t close = line.find(']', open);
        ASSERT_NE(close, std::string::npos) << line;
        std::string name = line.substr(name_at, open - name_at);
        if (!is_array) {
            declared.insert(name);
            continue;
        }
        int count = std::stoi(line.substr(open + 1, close - open - 1));
        for (int i = 0; i < count; ++i) declared.insert(name + "[" + std::to_string(i) + "]");
    }
    ASSERT_GT(declared.size(), 30u) << "the header's declarations were not recognised";
    for (const std::string& name : declared) {
        EXPECT_EQ(listed.count(name), 1u) << name << " is declared in console.h but not checked here";
    }
    for (const std::string& name : listed) {
        EXPECT_EQ(declared.count(name), 1u) << name << " is checked here but console.h does not declare it";
    }
}

// ---- The program as a process ----

// Where the program's standard output goes.
enum class Sink {
    TERMINAL,        // a pseudo-terminal; standard error a pipe
    PIPE,            // a pipe; standard error a pipe
    FILE,            // a regular file; standard error a pipe
    PIPE_FROM_TERM,  // a pipe, standard input and standard error the terminal
};

const char* sink_name(Sink sink) {
    switch (sink) {
    case Sink::TERMINAL: return "terminal";
    case Sink::PIPE: return "pipe";
    case Sink::FILE: return "file";
    case Sink::PIPE_FROM_TERM: return "pipe (stdin and stderr on a terminal)";
    }
    return "?";
}

struct ConsoleRun {
    int exit_status = -1;  // exit code, -1 when killed or not started
    std::string console;   // the bytes of standard output
    std::string errors;    // the bytes of standard error
};

void set_cloexec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

// Runs the built program in `dir` with exactly the environment `env` (and a
// PATH), standard output to `sink`, standard input a pipe that delivers
// `input` and then ends. The pseudo-terminal is raw (no LF -> CR LF
// translation), so its bytes are the program's own.
ConsoleRun run_console(const std::string& dir, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, Sink sink,
                       const std::string& input = "") {
    ConsoleRun result;
    std::vector<std::string> argv_text{TAMARIND_EXE};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<std::string> env_text{"PATH=/usr/bin:/bin"};
    env_text.insert(env_text.end(), env.begin(), env.end());
    // The sanitizer build reads its options from the environment.
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(keep)) env_text.push_back(std::string(keep) + "=" + value);
    }
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    int master = -1;
    int slave = -1;
    bool terminal = sink == Sink::TERMINAL || sink == Sink::PIPE_FROM_TERM;
    if (terminal) {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
            return result;
        }
        termios mode;
        ::tcgetattr(slave, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(slave, TCSANOW, &mode);
        set_cloexec(master);
        set_cloexec(slave);
    }
    int in_pipe[2], out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 ||
        ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return result;
    }
    // The input fits in the pipe: it is written whole before the run.
    EXPECT_LT(input.size(), 60000u);
    if (!input.empty() && ::write(in_pipe[1], input.data(), input.size()) !=
                              static_cast<ssize_t>(input.size())) {
        ADD_FAILURE() << "cannot fill the input pipe";
    }
    ::close(in_pipe[1]);

    TempDir console_dir;  // the regular file of Sink::FILE, outside `dir`
    std::string console_file = console_dir.file("console.out");
    int file_fd = -1;
    if (sink == Sink::FILE) {
        file_fd = ::open(console_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file_fd < 0) {
            ADD_FAILURE() << "cannot create " << console_file;
            return result;
        }
    }
    int fd_in = sink == Sink::PIPE_FROM_TERM ? slave : in_pipe[0];
    int fd_out = sink == Sink::TERMINAL ? slave : sink == Sink::FILE ? file_fd : out_pipe[1];
    int fd_err = sink == Sink::PIPE_FROM_TERM ? slave : err_pipe[1];

    pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::setsid();
        if (::dup2(fd_in, 0) < 0 || ::dup2(fd_out, 1) < 0 || ::dup2(fd_err, 2) < 0) ::_exit(126);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (slave >= 0) ::close(slave);
    if (file_fd >= 0) ::close(file_fd);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        if (master >= 0) ::close(master);
        return result;
    }

    // Read everything until each descriptor ends: a pipe at EOF, the terminal
    // with EIO once the program has exited and closed its side. A run that
    // does not end within a minute is killed, so a hang fails the test.
    std::string from_terminal;
    struct Source {
        int fd;
        std::string* bytes;
    };
    std::vector<Source> sources{{out_pipe[0], &result.console}, {err_pipe[0], &result.errors}};
    if (master >= 0) sources.push_back({master, &from_terminal});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool killed = false;
    while (!sources.empty()) {
        std::vector<pollfd> fds;
        for (const Source& s : sources) fds.push_back({s.fd, POLLIN, 0});
        int ready = ::poll(fds.data(), fds.size(), 200);
        if (ready < 0 && errno != EINTR) break;
        if (!killed && std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the run did not end within 60 seconds";
            ::kill(pid, SIGKILL);
            killed = true;
        }
        for (size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0) continue;
            char buf[65536];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sources[i].bytes->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                ::close(fds[i].fd);
                sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (const Source& s : sources) ::close(s.fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && !killed) result.exit_status = WEXITSTATUS(status);
    if (sink == Sink::TERMINAL) result.console = from_terminal;
    if (sink == Sink::PIPE_FROM_TERM) result.errors = from_terminal;
    if (sink == Sink::FILE) result.console = read_file(console_file);
    return result;
}

// A small program loaded at 100H: a data label, a call, a loop, and a gap of
// NOPs between the code and its data.
Bytes small_program() {
    return image(0x100, 0x1B, {
        {0x100, {0x21, 0x18, 0x01}},  // LD HL,0118H
        {0x103, {0xCD, 0x0A, 0x01}},  // CALL 010AH
        {0x106, {0x20, 0x00}},        // JR NZ,0108H
        {0x108, {0x18, 0xFE}},        // JR 0108H
        {0x10A, {0x7E, 0xC9}},        // LD A,(HL) / RET
        {0x118, {'H', 'i', 0x00}},
    });
}

// 3100 times JR NZ,$+2: a pending block for each, more than the block table
// holds.
Bytes block_flood() {
    Bytes out;
    for (int i = 0; i < 3100; ++i) out.insert(out.end(), {0x20, 0x00});
    out.push_back(0xC9);
    return out;
}

// 1600 times LD HL,nn with a new nn each: more data labels than fit.
Bytes label_flood() {
    Bytes out;
    for (int i = 0; i < 1600; ++i) {
        int nn = 0x8000 + i;
        out.insert(out.end(), {0x21, static_cast<uint8_t>(nn & 0xFF), static_cast<uint8_t>(nn >> 8)});
    }
    out.push_back(0xC9);
    return out;
}

struct Scenario {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const TempDir&)> setup;  // the files of the run's folder
    std::string input;                          // what standard input delivers
    const char* listing;                        // the listing the run may write, or nullptr
};

void with_small(const TempDir& d) { write_file(d.file("small.com"), small_program()); }

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all = {
        {"a listing", {"/o100", "small.com"}, with_small, "", "small.lst"},
        {"detail mode", {"/d", "/o100", "small.com"}, with_small, "", "small.lst"},
        {"nothing decodes at the start", {"/o100", "/s1000", "small.com"}, with_small, "", "small.lst"},
        {"empty input", {"empty.bin"}, [](const TempDir& d) { write_file(d.file("empty.bin"), ""); },
         "", "empty.lst"},
        {"missing input", {"missing.com"}, with_small, "", "missing.lst"},
        {"input that cannot be read", {"dir.bin"},
         [](const TempDir& d) { ::mkdir(d.file("dir.bin").c_str(), 0755); }, "", "dir.lst"},
        {"input that cannot be sought", {"/o100", "pipe.bin"},
         [](const TempDir& d) { ASSERT_EQ(::symlink("/dev/stdin", d.file("pipe.bin").c_str()), 0); },
         [] {
             Bytes b = small_program();
             return std::string(b.begin(), b.end());
         }(),
         "pipe.lst"},
        {"listing that cannot be opened", {"/o100", "/wout.lst", "small.com"},
         [](const TempDir& d) {
             with_small(d);
             ::mkdir(d.file("out.lst").c_str(), 0755);
         },
         "", nullptr},
        {"listing that cannot be written", {"/o100", "/wfull.lst", "small.com"},
         [](const TempDir& d) {
             with_small(d);
             ASSERT_EQ(::symlink("/dev/full", d.file("full.lst").c_str()), 0);
         },
         "", nullptr},
        {"block table full", {"flood.bin"},
         [](const TempDir& d) { write_file(d.file("flood.bin"), block_flood()); }, "", "flood.lst"},
        {"label table full", {"flood.bin"},
         [](const TempDir& d) { write_file(d.file("flood.bin"), label_flood()); }, "", "flood.lst"},
        {"bad option", {"/x", "small.com"}, with_small, "", "small.lst"},
        {"duplicate /d /e /o", {"/d", "/d", "/e9", "/e9", "/o1", "/o1"}, with_small, "", nullptr},
        {"duplicate /s /w", {"/s1", "/s1", "/wa", "/wa", "small.com"}, with_small, "", "a"},
        {"too many digits", {"/o1234567", "small.com"}, with_small, "", "small.lst"},
        {"end not after start", {"/o100", "/e100", "small.com"}, with_small, "", "small.lst"},
        {"start before offset", {"/o200", "/s100", "small.com"}, with_small, "", "small.lst"},
        {"bad file name", {"verylongname.com"}, with_small, "", "verylong.lst"},
        {"usage, no arguments", {}, with_small, "", nullptr},
        {"usage, seven arguments", {"a", "b", "c", "d", "e", "f", "g"}, with_small, "", nullptr},
    };
    return all;
}

// Runs one scenario in a fresh folder; the listing it left, or "(none)".
ConsoleRun run_scenario(const Scenario& s, const std::vector<std::string>& env, Sink sink,
                        std::string* listing) {
    TempDir dir;
    s.setup(dir);
    ConsoleRun r = run_console(dir.path(), s.args, env, sink, s.input);
    if (listing != nullptr) {
        *listing = "(none)";
        struct stat st;
        if (s.listing != nullptr && ::stat(dir.file(s.listing).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            *listing = read_file(dir.file(s.listing));
        }
    }
    return r;
}

class ConsoleEncodingProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessResult locales = run_shell("locale -a");
        if (locales.console.find("C.utf8") == std::string::npos &&
            locales.console.find("C.UTF-8") == std::string::npos) {
            GTEST_SKIP() << "the C.UTF-8 locale is not installed";
        }
    }
};

// Every console the program writes, on a UTF-8 terminal, is the UTF-8
// conversion of what the same run writes into a pipe: the banner, the pass
// lines, the counters with their carriage returns, every message, the usage
// text. The exit status and the listing do not change.
// The same under LANG=en_US.UTF-8, a locale that is not installed here:
// the console follows the character set the name gives.
TEST_F(ConsoleEncodingProcess, UTF8TerminalShowsTheConversionOfThePipedConsole) {
    const std::vector<std::vector<std::string>> environments{{"LC_ALL=C.UTF-8"}, {"LANG=en_US.UTF-8"}};
    for (const std::vector<std::string>& env : environments) {
        for (const Scenario& s : scenarios()) {
            SCOPED_TRACE(std::string(s.name) + " under " + env.front());
            std::string piped_listing, terminal_listing;
            ConsoleRun piped = run_scenario(s, env, Sink::PIPE, &piped_listing);
            ConsoleRun shown = run_scenario(s, env, Sink::TERMINAL, &terminal_listing);
            ASSERT_NE(piped.exit_status, -1);
            EXPECT_EQ(shown.exit_status, piped.exit_status);
            EXPECT_EQ(piped.errors, "");
            EXPECT_EQ(shown.errors, "");
            // Every scenario shows at least one Japanese text; on the pipe it is
            // code page 932, so the two consoles differ.
            ASSERT_FALSE(is_ascii(piped.console)) << escaped(piped.console);
            EXPECT_EQ(escaped(shown.console), escaped(from_cp932(piped.console)));
            EXPECT_TRUE(piped_listing == terminal_listing) << "the listing differs";
            if (piped.exit_status == 0) {
                EXPECT_NE(piped_listing, "(none)") << "a run that succeeded left no listing";
            }
        }
    }
}

// The same characters as typed, for two consoles: a failure names the text
// instead of only saying that two conversions differ.
TEST_F(ConsoleEncodingProcess, UTF8TerminalShowsTheTypedTexts) {
    TempDir dir;
    write_file(dir.file("small.com"), small_program());
    const std::vector<std::string> env{"LC_ALL=C.UTF-8"};

    ConsoleRun missing = run_console(dir.path(), {"missing.com"}, env, Sink::TERMINAL);
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.console, "入力ファイルがオープンできません！\n");

    ConsoleRun run = run_console(dir.path(), {"/o100", "small.com"}, env, Sink::TERMINAL);
    EXPECT_EQ(run.exit_status, 0);
    const std::string banner = "Ｚ８０逆アセンブラ\u3000    Ｖｒ１．０１\n(c) 2026 tamarind\n\n* pass1 *\n";
    EXPECT_EQ(escaped(run.console.substr(0, banner.size())), escaped(banner));
    EXPECT_NE(run.console.find("\r Check block ---- ["), std::string::npos) << escaped(run.console);

    ConsoleRun usage = run_console(dir.path(), {}, env, Sink::TERMINAL);
    EXPECT_EQ(usage.exit_status, 1);
    EXPECT_NE(usage.console.find("\n ******* 書式 ******* \n\n"), std::string::npos);
    EXPECT_NE(usage.console.find("\n  /d           精細モード\u3000ＯＮ\n"), std::string::npos);
    EXPECT_NE(usage.console.find("\nC:>tamarind [ｵﾌﾟｼｮﾝ] filename\n"), std::string::npos);
}

enum class Expect { CP932, UTF8 };

struct ChoiceCase {
    const char* name;
    Sink sink;
    std::vector<std::string> env;
    Expect expect;
};

// Which encoding each standard output and environment gets: UTF-8 only on a
// terminal whose LC_CTYPE character set is UTF-8 (installed, or named by the
// locale variables), unless TAMARIND_CONSOLE is cp932, utf-8 or utf8 in any
// case; another value warns on standard error.
TEST_F(ConsoleEncodingProcess, EncodingFollowsTheTerminalTheLocaleAndTheOverride) {
    const std::vector<ChoiceCase> cases = {
        {"UTF-8 locale", Sink::TERMINAL, {"LC_ALL=C.UTF-8"}, Expect::UTF8},
        {"UTF-8 locale spelled C.utf8", Sink::TERMINAL, {"LC_ALL=C.utf8"}, Expect::UTF8},
        {"UTF-8 through LANG", Sink::TERMINAL, {"LANG=C.UTF-8"}, Expect::UTF8},
        {"UTF-8 through LC_CTYPE", Sink::TERMINAL, {"LC_CTYPE=C.UTF-8"}, Expect::UTF8},
        {"LC_ALL=C over LANG", Sink::TERMINAL, {"LC_ALL=C", "LANG=C.UTF-8"}, Expect::CP932},
        {"LC_CTYPE=C over LANG", Sink::TERMINAL, {"LC_CTYPE=C", "LANG=C.UTF-8"}, Expect::CP932},
        {"LC_MESSAGES is not the character set", Sink::TERMINAL, {"LC_MESSAGES=C.UTF-8"},
         Expect::CP932},
        {"C locale", Sink::TERMINAL, {"LC_ALL=C"}, Expect::CP932},
        {"POSIX locale", Sink::TERMINAL, {"LC_ALL=POSIX"}, Expect::CP932},
        {"no locale variable", Sink::TERMINAL, {}, Expect::CP932},
        // A locale that is not installed: its name's character set decides,
        // from the first of LC_ALL, LC_CTYPE and LANG that is set.
        {"not installed: LANG=en_US.UTF-8", Sink::TERMINAL, {"LANG=en_US.UTF-8"}, Expect::UTF8},
        {"not installed: LANG=ja_JP.utf8", Sink::TERMINAL, {"LANG=ja_JP.utf8"}, Expect::UTF8},
        {"not installed: LC_ALL=xx_XX.UTF-8", Sink::TERMINAL, {"LC_ALL=xx_XX.UTF-8"}, Expect::UTF8},
        {"not installed: LC_CTYPE with a modifier", Sink::TERMINAL, {"LC_CTYPE=de_DE.Utf-8@euro"},
         Expect::UTF8},
        {"not installed: an empty LC_ALL counts as unset", Sink::TERMINAL,
         {"LC_ALL=", "LANG=en_US.UTF-8"}, Expect::UTF8},
        {"not installed: LC_ALL=ja_JP.eucJP over LANG", Sink::TERMINAL,
         {"LC_ALL=ja_JP.eucJP", "LANG=en_US.UTF-8"}, Expect::CP932},
        {"not installed: LC_CTYPE=ja_JP.SJIS over LANG", Sink::TERMINAL,
         {"LC_CTYPE=ja_JP.SJIS", "LANG=ja_JP.UTF-8"}, Expect::CP932},
        {"not installed: no character set", Sink::TERMINAL, {"LANG=ja_JP"}, Expect::CP932},
        {"not installed: a codeset that only begins with UTF-8", Sink::TERMINAL,
         {"LANG=en_US.UTF-80"}, Expect::CP932},
        {"installed C over LANG not installed", Sink::TERMINAL, {"LC_ALL=C", "LANG=en_US.UTF-8"},
         Expect::CP932},
        {"not installed: LANG=en_US.UTF-8", Sink::PIPE, {"LANG=en_US.UTF-8"}, Expect::CP932},
        {"not installed: LANG=en_US.UTF-8", Sink::FILE, {"LANG=en_US.UTF-8"}, Expect::CP932},
        {"UTF-8 locale", Sink::PIPE, {"LC_ALL=C.UTF-8"}, Expect::CP932},
        {"UTF-8 locale", Sink::FILE, {"LC_ALL=C.UTF-8"}, Expect::CP932},
        {"UTF-8 locale", Sink::PIPE_FROM_TERM, {"LC_ALL=C.UTF-8"}, Expect::CP932},
        {"forced utf-8", Sink::PIPE, {"LC_ALL=C", "TAMARIND_CONSOLE=utf-8"}, Expect::UTF8},
        {"forced utf-8", Sink::FILE, {"TAMARIND_CONSOLE=utf-8"}, Expect::UTF8},
        {"forced utf-8, C locale", Sink::TERMINAL, {"LC_ALL=C", "TAMARIND_CONSOLE=utf-8"}, Expect::UTF8},
        {"forced cp932, UTF-8 locale", Sink::TERMINAL, {"LC_ALL=C.UTF-8", "TAMARIND_CONSOLE=cp932"},
         Expect::CP932},
        {"forced cp932, UTF-8 locale", Sink::PIPE, {"LC_ALL=C.UTF-8", "TAMARIND_CONSOLE=cp932"},
         Expect::CP932},
        {"empty value ignored", Sink::TERMINAL, {"LC_ALL=C.UTF-8", "TAMARIND_CONSOLE="}, Expect::UTF8},
        {"empty value ignored", Sink::PIPE, {"TAMARIND_CONSOLE="}, Expect::CP932},
        // The values in any case, and utf8 beside utf-8.
        {"UTF-8 in capitals", Sink::PIPE, {"TAMARIND_CONSOLE=UTF-8"}, Expect::UTF8},
        {"utf8 without hyphen", Sink::PIPE, {"TAMARIND_CONSOLE=utf8"}, Expect::UTF8},
        {"Utf8 mixed case", Sink::FILE, {"TAMARIND_CONSOLE=Utf8"}, Expect::UTF8},
        {"CP932 in capitals", Sink::TERMINAL, {"LC_ALL=C.UTF-8", "TAMARIND_CONSOLE=CP932"},
         Expect::CP932},
    };
    // Values that are not known: ignored, with one line on standard error.
    const std::vector<ChoiceCase> unknown = {
        {"bogus value", Sink::TERMINAL, {"LC_ALL=C.UTF-8", "TAMARIND_CONSOLE=bogus"}, Expect::UTF8},
        {"bogus value", Sink::PIPE, {"LC_ALL=C.UTF-8", "TAMARIND_CONSOLE=bogus"}, Expect::CP932},
        {"a prefix of utf-8", Sink::PIPE, {"TAMARIND_CONSOLE=utf"}, Expect::CP932},
        {"utf-8 with more after it", Sink::PIPE, {"TAMARIND_CONSOLE=utf-8x"}, Expect::CP932},
        {"cp932 with more after it", Sink::TERMINAL, {"LC_ALL=C.UTF-8", "TAMARIND_CONSOLE=cp9320"},
         Expect::UTF8},
    };
    // The reference: the piped console in the C locale, code page 932, and
    // its listing.
    const Scenario& listing_run = scenarios().front();
    std::string reference_listing;
    ConsoleRun reference = run_scenario(listing_run, {"LC_ALL=C"}, Sink::PIPE, &reference_listing);
    ASSERT_EQ(reference.exit_status, 0);
    ASSERT_NE(reference_listing, "(none)");
    const std::string utf8 = from_cp932(reference.console);
    ASSERT_NE(utf8, reference.console);

    auto check = [&](const ChoiceCase& c, bool warned) {
        std::string env_text;
        std::string value;
        for (const std::string& e : c.env) {
            env_text += e + " ";
            if (e.rfind("TAMARIND_CONSOLE=", 0) == 0) value = e.substr(17);
        }
        SCOPED_TRACE(std::string(c.name) + " on a " + sink_name(c.sink) + ": " + env_text);
        std::string listing;
        ConsoleRun r = run_scenario(listing_run, c.env, c.sink, &listing);
        EXPECT_EQ(r.exit_status, 0);
        std::string warning = "tamarind: TAMARIND_CONSOLE=" + value + " is not cp932, utf-8 or utf8; ignored\n";
        EXPECT_EQ(r.errors, warned ? warning : "");
        const std::string& expected = c.expect == Expect::UTF8 ? utf8 : reference.console;
        EXPECT_EQ(escaped(r.console), escaped(expected));
        EXPECT_TRUE(listing == reference_listing) << "the listing differs";
    };
    for (const ChoiceCase& c : cases) check(c, false);
    for (const ChoiceCase& c : unknown) check(c, true);
}

}  // namespace
