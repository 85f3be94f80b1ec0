// The hand-made progress counters must give exactly the bytes of the printf
// formats they stand for.

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console.h"
#include "test_support.h"

namespace {

class ConsoleProgress : public RunStateTest {};

template <typename T>
std::string printf_bytes(const char* format, char letter, T value) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, format, letter, value);
    return std::string(buf, static_cast<size_t>(n));
}

TEST_F(ConsoleProgress, CountsMatchTheirPrintfFormats) {
    const int decimal_values[] = {0, 1, 9, 10, 999, 1000, 9999, 10000, 32767, 32768, 99999, 4215987, 2147483647, -1, -12345};
    for (int v : decimal_values) {
        take_console();
        console_count('F', v);
        EXPECT_EQ(take_console(), printf_bytes("%c[%04d]\r", 'F', v)) << v;
    }
    const unsigned wide_hex_values[] = {0x10000, 0xfffff, 0xdeadbeef};
    for (unsigned v : wide_hex_values) {
        take_console();
        console_hex_count('P', v);
        EXPECT_EQ(take_console(), printf_bytes("%c[%4x]\r", 'P', v)) << v;
    }
}

// Every four-column hex counter, each padded as printf pads it.
TEST_F(ConsoleProgress, EveryFourColumnHexCountMatchesItsFormat) {
    std::string expected;
    take_console();
    for (unsigned v = 0; v < 0x10000; ++v) {
        console_hex_count('P', v);
        expected += printf_bytes("%c[%4x]\r", 'P', v);
    }
    EXPECT_EQ(take_console(), expected);
}

}  // namespace

namespace {

// Where the console goes decides when its lines go out: at once for a
// terminal or a pipe, gathered for a file or a device nobody watches.
class ConsoleFlushing : public RunStateTest {
protected:
    // Points the console at `sink` for one question, then back.
    console_flushing chosen_for(FILE* sink) {
        FILE* own = console_out;
        console_out = sink;
        console_flushing chosen = choose_console_flushing();
        console_out = own;
        return chosen;
    }
};

TEST_F(ConsoleFlushing, FilesGatherTerminalsAndPipesSeeEveryLine) {
    FILE* file = std::tmpfile();
    FILE* null_device = std::fopen("/dev/null", "w");
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    FILE* pipe_in = ::fdopen(pipe_ends[1], "w");
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    FILE* terminal = ::fdopen(slave, "w");
    ASSERT_TRUE(file && null_device && pipe_in && terminal);

    EXPECT_EQ(chosen_for(file), console_flushing::GATHERED);
    EXPECT_EQ(chosen_for(null_device), console_flushing::GATHERED);
    EXPECT_EQ(chosen_for(pipe_in), console_flushing::EVERY_LINE);
    EXPECT_EQ(chosen_for(terminal), console_flushing::EVERY_LINE);

    std::fclose(file);
    std::fclose(null_device);
    std::fclose(pipe_in);
    ::close(pipe_ends[0]);
    std::fclose(terminal);
    ::close(master);
}

TEST_F(ConsoleFlushing, GatheredLinesWaitForTheFlushWithTheirBytesUnchanged) {
    const std::string expected = std::string(MSG_READ_ERROR) + "\nF[0007]\r* pass2 *\n";
    for (console_flushing mode : {console_flushing::EVERY_LINE, console_flushing::GATHERED}) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe2(pipe_ends, O_NONBLOCK), 0);
        FILE* own = console_out;
        console_out = ::fdopen(pipe_ends[1], "w");
        ASSERT_NE(console_out, nullptr);
        std::setvbuf(console_out, nullptr, _IONBF, 0);
        set_console_flushing(mode);
        auto drain = [&] {
            std::string got;
            char buf[256];
            ssize_t n;
            while ((n = ::read(pipe_ends[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
            return got;
        };
        console_line(MSG_READ_ERROR);
        console_count('F', 7);
        console_printf(FMT_PASS, 2);
        std::string before_flush = drain();
        console_flush();
        std::string after_flush = drain();
        if (mode == console_flushing::EVERY_LINE) {
            EXPECT_EQ(before_flush, expected);
            EXPECT_EQ(after_flush, "");
        } else {
            EXPECT_EQ(before_flush, "");
            EXPECT_EQ(after_flush, expected);
        }
        std::fclose(console_out);
        ::close(pipe_ends[0]);
        console_out = own;
    }
}

}  // namespace
