// The hand-made progress counters must give exactly the bytes of the printf
// formats they stand for.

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
