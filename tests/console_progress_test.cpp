// The hand-made progress counters must give exactly the bytes of the printf
// formats they stand for.

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "test_support.h"

namespace {

class ConsoleProgress : public RunStateTest {
protected:
    void SetUp() override {
        RunStateTest::SetUp();
        // Lines wait in the buffer as the counters do, so that the fillers
        // below bring a counter to any place in it.
        set_console_flushing(console_flushing::GATHERED);
    }
    // What `write` sends to the console, in a stream of its own.
    template <typename Write>
    static std::string written(Write write) {
        char* buf = nullptr;
        size_t size = 0;
        FILE* own = console_out;
        console_out = ::open_memstream(&buf, &size);
        write();
        console_flush();
        std::fclose(console_out);
        console_out = own;
        std::string text(buf, size);
        std::free(buf);
        return text;
    }
    // Appends n filler bytes to the console.
    static void fill(size_t n) {
        const std::string chunk(400, '.');
        for (; n > chunk.size(); n -= chunk.size()) console_printf("%s", chunk.c_str());
        console_printf("%.*s", static_cast<int>(n), chunk.c_str());
    }
};

// One of the three counter calls beside the printf format it stands for.
struct counter_call {
    const char* name;
    void (*write)(char letter, int64_t value);
    const char* format;
    bool hex;  // the format takes an unsigned value
    std::string printed(char letter, int64_t value) const {
        char buf[64];
        int n = hex ? std::snprintf(buf, sizeof buf, format, letter, static_cast<unsigned>(value))
                                 : std::snprintf(buf, sizeof buf, format, letter, static_cast<int>(value));
        return std::string(buf, static_cast<size_t>(n));
    }
};
const counter_call COUNTER_CALLS[] = {
    {"console_count", [](char l, int64_t v) { console_count(l, static_cast<int>(v)); }, "%c[%04d]\r", false},
    {"console_spaced_count", [](char l, int64_t v) { console_spaced_count(l, static_cast<int>(v)); }, "%c[%4d]\r", false},
    {"console_hex_count", [](char l, int64_t v) { console_hex_count(l, static_cast<unsigned>(v)); }, "%c[%4x]\r", true},
};

// Where two long texts first differ, with a little of each around it.
std::string first_difference(const std::string& expected, const std::string& got) {
    size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
    if (at == expected.size() && at == got.size()) return "";
    size_t from = at < 16 ? 0 : at - 16;
    return "at byte " + std::to_string(at) + ": expected \"" + escaped(expected.substr(from, 32)) + "\", got \"" +
           escaped(got.substr(from, 32)) + "\"";
}

// Every value from 0 to 100,000 in each form, counted up by one (the +1
// path and its carries) and in a scattered order (each formatted afresh),
// then the values at the ends of the ranges and negative ones.
TEST_F(ConsoleProgress, EveryValueMatchesItsPrintfFormat) {
    constexpr int64_t LAST = 100000;
    std::vector<int64_t> values;
    for (int64_t v = 0; v <= LAST; ++v) values.push_back(v);
    for (int64_t i = 0; i <= LAST; ++i) values.push_back(i * 7919 % (LAST + 1));
    for (int64_t v : {INT64_C(0xFFFE), INT64_C(0xFFFF), INT64_C(0x10000), INT64_C(0xFFFFF), INT64_C(999999),
                      INT64_C(1000000), INT64_C(2147483646), INT64_C(2147483647)}) {
        values.push_back(v);
    }
    for (const counter_call& call : COUNTER_CALLS) {
        std::vector<int64_t> all = values;
        if (call.hex) {
            for (int64_t v : {INT64_C(0xFFFFFFFE), INT64_C(0xFFFFFFFF), INT64_C(0xDEADBEEF)}) all.push_back(v);
        } else {
            for (int64_t v : {-1, -9, -10, -99, -100, -999, -1000, -12345, -2, -1, 0, 1}) all.push_back(v);
            all.push_back(INT32_MIN);
            all.push_back(INT32_MIN + 1);
        }
        take_console();
        std::string expected;
        for (int64_t v : all) {
            call.write('P', v);
            expected += call.printed('P', v);
        }
        EXPECT_EQ(first_difference(expected, take_console()), "") << call.name;
    }
}

// A counter that meets the end of the console buffer: at every room left,
// for texts of every length, counted up by one and formatted afresh, and
// after another letter with the same value.
TEST_F(ConsoleProgress, CountersMatchTheirFormatsAtEveryPlaceAgainstTheBufferEnd) {
    const int64_t values[] = {7, 9999, 10009, 99999, 2147483600, -12};
    for (const counter_call& call : COUNTER_CALLS) {
        for (int64_t value : values) {
            for (size_t room = 0; room <= 2 * CONSOLE_COUNTER_SLACK; ++room) {
                std::string expected(CONSOLE_BUF_SIZE - room, '.');
                std::string got = written([&] {
                    fill(CONSOLE_BUF_SIZE - room);
                    for (int64_t v : {value, value + 1, value + 2}) call.write('F', v);
                    call.write('G', value + 2);
                });
                for (int64_t v : {value, value + 1, value + 2}) expected += call.printed('F', v);
                expected += call.printed('G', value + 2);
                EXPECT_EQ(first_difference(expected, got), "") << call.name << " of " << value << ", room " << room;
            }
        }
    }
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
        io_close(console_out);
        ::close(pipe_ends[0]);
        console_out = own;
    }
}

}  // namespace
