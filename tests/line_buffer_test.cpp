// The line buffer: hex fields and their character counts, the limit of 197
// text characters, the CR LF line end, the line counter on the console, and
// the buffered listing file behind end_line with its write failures.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "listing.h"
#include "run_state.h"
#include "test_support.h"

namespace {


class LineBuffer : public RunStateTest {
protected:
    std::string line_text() const { return std::string(line_buf, static_cast<size_t>(line_len)); }
    void put_text(const std::string& text) {
        for (char c : text) put_char(c);
    }
    const std::string& file() const { return sink_.bytes; }

};

struct hex_case {
    bool word;  // put_word, else put_byte
    char prefix;
    unsigned value;
    char suffix;
    const char* appended;
    int returned;
};

TEST_F(LineBuffer, HexFieldsAppendTheirDigitsWithPrefixAndSuffix) {
    const hex_case cases[] = {
        {true, '0', 0xA000, 'H', "0A000H", 6},
        {true, '0', 0x1234, 'H', "1234H", 5},
        {true, '0', 0x0000, 'H', "0000H", 5},
        {true, 'L', 0x0100, ':', "L0100:", 6},
        {true, 'M', 0x8000, '\0', "M8000", 5},
        {true, ';', 0x0100, ' ', ";0100 ", 6},
        {false, '0', 0xFF, 'H', "0FFH", 4},
        {false, '0', 0x7F, 'H', "7FH", 3},
        {false, '+', 0x0A, 'H', "+0AH", 4},
        {false, '\0', 0xC3, '\0', "C3", 2},
        // The "0" goes only in front of a letter as the first digit written:
        // a letter further on does not count.
        {true, '0', 0x0ABC, 'H', "0ABCH", 5},
        {false, '0', 0x0A, 'H', "0AH", 3},
        {true, '0', 0xFFFF, 'H', "0FFFFH", 6},
        {true, '\0', 0xFF92, '\t', "FF92\t", 5},
        {false, '-', 0x80, 'H', "-80H", 4},
    };
    for (const hex_case& c : cases) {
        line_len = 0;
        put_text("x");  // the fields append behind what the line holds
        int returned = c.word ? put_word(c.prefix, static_cast<uint16_t>(c.value), c.suffix)
                              : put_byte(c.prefix, static_cast<uint8_t>(c.value), c.suffix);
        std::string expected = std::string("x") + c.appended;
        EXPECT_EQ(escaped(line_text()), escaped(expected)) << (c.word ? "put_word " : "put_byte ") << std::hex << c.value;
        EXPECT_EQ(returned, c.returned) << c.appended;
    }
}

TEST_F(LineBuffer, WordHexGivesFourUpperCaseDigits) {
    const struct {
        uint16_t value;
        const char* digits;
    } cases[] = {{0x0000, "0000"}, {0x0007, "0007"}, {0x00C0, "00C0"}, {0x1234, "1234"}, {0xA0F3, "A0F3"}, {0xFFFF, "FFFF"}};
    for (const auto& c : cases) {
        char digits[5] = {'?', '?', '?', '?', '?'};
        word_hex(c.value, digits);
        EXPECT_EQ(std::string(digits), c.digits) << c.value;  // also ends at digits[4]
    }
    EXPECT_EQ(line_len, 0) << "word_hex appends nothing to the line";
}

TEST_F(LineBuffer, LineHoldsAtMost197Characters) {
    open_sink();
    std::string text;
    for (int i = 0; i < 197; ++i) {
        char c = static_cast<char>('A' + i % 26);
        text += c;
        ASSERT_EQ(put_char(c), 1) << "character " << i + 1;
    }
    EXPECT_EQ(put_char('!'), 0);
    EXPECT_EQ(line_len, 197);
    EXPECT_EQ(line_text(), text);

    EXPECT_EQ(end_line(), 1);
    EXPECT_EQ(line_len, 0);
    ASSERT_EQ(flush_listing(), 1);
    EXPECT_EQ(escaped(file()), escaped(text + "\r\n"));
}

TEST_F(LineBuffer, FieldCountIncludesCharactersDroppedAtTheLimit) {
    put_text(std::string(195, ' '));
    EXPECT_EQ(put_word('L', 0x0100, ':'), 6);
    EXPECT_EQ(line_len, 197);
    EXPECT_EQ(line_text().substr(195), "L0");
    EXPECT_EQ(put_byte('0', 0xFF, 'H'), 4);
    EXPECT_EQ(line_len, 197);
}

TEST_F(LineBuffer, EmptyLineIsCrLfAloneAndCounts) {
    open_sink();
    EXPECT_EQ(end_line(), 1);
    EXPECT_EQ(line_count, 1);
    EXPECT_EQ(console(), "F[0001]\r");
    ASSERT_EQ(flush_listing(), 1);
    EXPECT_EQ(escaped(file()), "\\r\\n");
}

TEST_F(LineBuffer, LinesReachTheFileWholeAndInOrder) {
    open_sink();
    const char* lines[] = {"first", "\tsecond\t;0100", "", "last"};
    for (const char* line : lines) {
        put_text(line);
        ASSERT_EQ(end_line(), 1);
    }
    EXPECT_EQ(console(), "F[0001]\rF[0002]\rF[0003]\rF[0004]\r");
    EXPECT_EQ(flush_listing(), 1);
    EXPECT_EQ(escaped(file()), escaped("first\r\n\tsecond\t;0100\r\n\r\nlast\r\n"));
    EXPECT_EQ(line_count, 4);
    EXPECT_EQ(write_error, 0);
    EXPECT_EQ(flush_listing(), 1) << "a flush with nothing pending succeeds";
    EXPECT_EQ(count_of(console(), write_error_line()), 0u);
}

TEST_F(LineBuffer, CounterWidensBeyondFourDigitsAndSixteenBits) {
    const struct {
        int32_t before;
        const char* shown;
    } cases[] = {{0, "F[0001]\r"}, {9998, "F[9999]\r"}, {9999, "F[10000]\r"}, {32767, "F[32768]\r"}, {39999, "F[40000]\r"}};
    for (const auto& c : cases) {
        open_sink();
        line_count = c.before;
        take_console();
        ASSERT_EQ(end_line(), 1);
        EXPECT_EQ(line_count, c.before + 1);
        EXPECT_EQ(take_console(), c.shown);
        io_close(out_file);
        out_file = nullptr;
    }
}

TEST_F(LineBuffer, FirstLineFailsAtOnceOnADeviceThatTakesNothing) {
    open_sink(0);
    put_text(";----");
    EXPECT_EQ(end_line(), 0);
    EXPECT_EQ(write_error, 1);
    EXPECT_EQ(line_len, 0) << "the lost line leaves nothing behind";
    EXPECT_EQ(line_count, 0);
    EXPECT_EQ(escaped(console()), escaped(write_error_line())) << "the message and no counter";
    EXPECT_EQ(file(), "");

    // Each later attempt fails on its own and says so.
    EXPECT_EQ(end_line(), 0);
    EXPECT_EQ(escaped(console()), escaped(write_error_line() + write_error_line()));
    EXPECT_EQ(line_count, 0);
}

// A device that fills up after the first line and two and a half more: the
// failure is reported by the flush at the latest, once, and line_count is
// left at the lines that reached the file whole.
TEST_F(LineBuffer, LaterFailureIsReportedByTheFlushAndCountsOnlyWholeLines) {
    const std::string line = "ABCD";  // six bytes with CR LF
    open_sink(6 + 6 * 2 + 3);
    for (int i = 0; i < 5; ++i) {
        put_text(line);
        if (end_line() == 0) break;  // callers stop at the first failure
    }
    EXPECT_EQ(flush_listing(), 0);
    EXPECT_EQ(write_error, 1);
    EXPECT_EQ(count_of(console(), write_error_line()), 1u);
    EXPECT_EQ(escaped(file()), escaped("ABCD\r\nABCD\r\nABCD\r\nABC"));
    EXPECT_EQ(line_count, 3);

    // After the failure every line is tried at once and reports itself.
    take_console();
    put_text(line);
    EXPECT_EQ(end_line(), 0);
    EXPECT_EQ(escaped(take_console()), escaped(write_error_line()));
    EXPECT_EQ(line_count, 3);
}

}  // namespace
