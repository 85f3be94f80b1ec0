#include "test_support.h"

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "listing.h"
#include "run.h"
#include "run_state.h"

extern char** environ;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

void write_file(const std::string& path, const Bytes& data) {
    write_file(path, std::string(data.begin(), data.end()));
}

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarind-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char* made = ::mkdtemp(buf.data());
    if (made == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return;
    }
    path_ = made;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    // Directories made read-only by a test must be writable to be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

namespace {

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

ProcessResult spawn_and_wait(const std::string& dir, const std::vector<std::string>& argv_in,
                             int timeout_seconds) {
    ProcessResult result;
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) {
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
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv_in[0] << ": " << std::strerror(rc);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return result;
    }

    // A watchdog kills a run that takes too long, so a hang fails the test
    // instead of stalling the suite.
    bool finished = false;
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

}  // namespace

ProcessResult run_tamarind(const std::string& dir, const std::vector<std::string>& args,
                           int timeout_seconds) {
    std::vector<std::string> argv{TAMARIND_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn_and_wait(dir, argv, timeout_seconds);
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

struct ByteSource {
    Bytes bytes;
    size_t pos = 0;
    size_t fail_at = SIZE_MAX;
};

ssize_t source_read(void* cookie, char* buf, size_t size) {
    auto* src = static_cast<ByteSource*>(cookie);
    if (src->pos >= src->fail_at) {
        errno = EIO;
        return -1;
    }
    size_t limit = std::min(src->bytes.size(), src->fail_at);
    size_t n = 0;
    // One byte per call, so that a failure lands exactly on its byte however
    // the stream buffers.
    if (src->pos < limit && size > 0) {
        buf[0] = static_cast<char>(src->bytes[src->pos]);
        n = 1;
    }
    src->pos += n;
    return static_cast<ssize_t>(n);
}

int source_seek(void* cookie, off64_t* offset, int whence) {
    auto* src = static_cast<ByteSource*>(cookie);
    off64_t base = whence == SEEK_SET ? 0
                   : whence == SEEK_CUR ? static_cast<off64_t>(src->pos)
                                        : static_cast<off64_t>(src->bytes.size());
    off64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    src->pos = static_cast<size_t>(target);
    *offset = target;
    return 0;
}

int source_close(void* cookie) {
    delete static_cast<ByteSource*>(cookie);
    return 0;
}

// A failed write returns 0, as a cookie write function must on error: a
// negative result makes the C library report an unbuffered write as complete.
ssize_t memory_sink_write(void* cookie, const char* buf, size_t size) {
    auto* sink = static_cast<MemorySink*>(cookie);
    size_t n = std::min(size, sink->accept);
    sink->bytes.append(buf, n);
    sink->accept -= n;
    if (n == 0) errno = ENOSPC;
    return static_cast<ssize_t>(n);
}

}  // namespace

FILE* open_failing_bytes(const Bytes& bytes, size_t fail_at) {
    auto* src = new ByteSource{bytes, 0, fail_at};
    cookie_io_functions_t io{source_read, nullptr, source_seek, source_close};
    forget_input();  // a new stream may take the address of a closed one
    return ::fopencookie(src, "rb", io);
}

FILE* open_unseekable(const Bytes& bytes) {
    int fd[2];
    if (::pipe(fd) != 0) return nullptr;
    ssize_t written = ::write(fd[1], bytes.data(), bytes.size());
    ::close(fd[1]);
    if (written != static_cast<ssize_t>(bytes.size())) {
        ::close(fd[0]);
        return nullptr;
    }
    forget_input();
    return ::fdopen(fd[0], "rb");
}

FILE* open_bytes(const Bytes& bytes) { return open_failing_bytes(bytes, SIZE_MAX); }

FILE* open_memory_sink(MemorySink& sink, size_t accept) {
    sink.bytes.clear();
    sink.accept = accept;
    cookie_io_functions_t io{nullptr, memory_sink_write, nullptr, nullptr};
    FILE* f = ::fopencookie(&sink, "wb", io);
    std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

namespace {

// Converts text between two character sets with glibc's iconv; a failure is
// a test failure.
std::string convert_with_iconv(const std::string& text, const char* from, const char* to) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv_open failed: " << from << " to " << to;
        return {};
    }
    std::string in = text;
    std::string out(in.size() * 3 + 16, '\0');
    char* inp = in.data();
    size_t inleft = in.size();
    char* outp = out.data();
    size_t outleft = out.size();
    if (::iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert " << escaped(text) << " from " << from << " at byte "
                      << (in.size() - inleft);
    }
    ::iconv_close(cd);
    out.resize(out.size() - outleft);
    return out;
}

}  // namespace

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::string to_cp932(const std::string& utf8) { return convert_with_iconv(utf8, "UTF-8", "CP932"); }

std::string from_cp932(const std::string& cp932) { return convert_with_iconv(cp932, "CP932", "UTF-8"); }

Bytes assemble_with_pasmo(const std::string& source, std::string* messages) {
    TempDir dir;
    write_file(dir.file("in.asm"), source);
    ProcessResult r = spawn_and_wait(dir.path(), {TAMARIND_PASMO, "in.asm", "out.bin"}, 120);
    if (messages != nullptr) *messages = r.console + r.errors;
    EXPECT_EQ(r.exit_status, 0) << "pasmo failed:\n" << r.console << r.errors;
    if (r.exit_status != 0) return {};
    std::string bin = read_file(dir.file("out.bin"));
    return Bytes(bin.begin(), bin.end());
}

// A TAMARIND_CONSOLE in the environment of whoever runs the suite must not
// reach the runs of the tests, in process or as child processes: the tests
// that choose an encoding set it themselves.
const bool console_override_dropped = [] { return ::unsetenv("TAMARIND_CONSOLE") == 0; }();

void RunStateTest::SetUp() {
    reset_for_run();
    set_console_encoding(console_encoding::CP932);
    set_console_flushing(console_flushing::EVERY_LINE);
    console_out = ::open_memstream(&console_buf_, &console_size_);
    console_taken_ = 0;
}

void RunStateTest::TearDown() {
    if (in_file != nullptr) std::fclose(in_file);
    if (out_file != nullptr) std::fclose(out_file);
    in_file = nullptr;
    out_file = nullptr;
    std::fclose(console_out);
    console_out = stdout;
    std::free(console_buf_);
    console_buf_ = nullptr;
}

std::string RunStateTest::console() {
    console_flush();
    return std::string(console_buf_, console_size_);
}

std::string RunStateTest::take_console() {
    std::string all = console();
    std::string part = all.substr(console_taken_);
    console_taken_ = all.size();
    return part;
}

void RunStateTest::open_sink(size_t accept) {
    out_file = open_memory_sink(sink_, accept);
    reset_listing_output();
    line_count = 0;
}

void RunStateTest::set_input(const Bytes& bytes) {
    if (in_file != nullptr) std::fclose(in_file);
    in_file = open_bytes(bytes);
}

Bytes image(int32_t base, size_t size, const std::vector<Patch>& patches) {
    Bytes out(size, 0x00);
    for (const Patch& p : patches) {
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
