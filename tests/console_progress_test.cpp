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
    const unsigned hex_values[] = {0, 0x1, 0xf, 0x10, 0xabc, 0xfff, 0x1000, 0xffff, 0x10000, 0xdeadbeef};
    for (unsigned v : hex_values) {
        take_console();
        console_hex_count('P', v);
        EXPECT_EQ(take_console(), printf_bytes("%c[%4x]\r", 'P', v)) << v;
    }
}

}  // namespace
