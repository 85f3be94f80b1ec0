// The title box that names the input file, the rule line, and the preamble
// with its ORG line or start-address line.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "listing.h"
#include "run_state.h"
#include "test_support.h"

namespace {


// What the title and preamble write is read back from the sink after a flush.
class TitleBox : public RunStateTest {
protected:
    // The flush must report 1 even in the tests whose sink takes nothing. The check doesn't stop
    // the test, so the bytes are returned for comparison either way.
    std::string flushed() {
        EXPECT_EQ(flush_listing(), 1);
        return sink_.bytes;
    }

};

TEST_F(TitleBox, RuleLineIsASemicolonAndSeventyHyphens) {
    open_sink();
    EXPECT_EQ(write_rule(), 1);
    std::string text = flushed();
    // 71 is the semicolon and the 70 hyphens, 2 the CR LF that ends the line.
    EXPECT_EQ(text.size(), 71u + 2u);
    EXPECT_EQ(escaped(text), escaped(LISTING_RULE + "\r\n"));
}

TEST_F(TitleBox, SixLinesNamingTheInputAsItStands) {
    const char* names[] = {"GAME.COM", "GAME.bin", "game.com", "ABCDEFGH.Z80", ".x", "A.B.C"};
    for (const char* name : names) {
        // Each name has to start with no lines counted, or the count of 6 and the counters from
        // F[0001] below would carry on from the name before.
        reset_run_tables();
        std::strcpy(in_name, name);
        open_sink();
        // Drops what the console holds so far, so that the take below sees this title's counters
        // alone.
        take_console();
        EXPECT_EQ(write_title(), 1) << name;
        std::vector<std::string> expected = {LISTING_RULE, ";", std::string(";\t\t\t**  ") + name + "  **", ";", LISTING_RULE, ""};
        EXPECT_EQ(escaped(flushed()), escaped(crlf_joined(expected))) << name;
        EXPECT_EQ(line_count, 6) << name;
        EXPECT_EQ(take_console(), "F[0001]\rF[0002]\rF[0003]\rF[0004]\rF[0005]\rF[0006]\r") << name;
        io_close(out_file);
        out_file = nullptr;
    }
}

TEST_F(TitleBox, PreamblePlacesTheCode) {
    const struct {
        int32_t offset;
        int32_t start;
        std::vector<std::string> lines;
    } cases[] = {
        {0x100, 0x100, {"\tORG  0100H", ""}},
        {0xC000, 0xC000, {"\tORG  0C000H", ""}},
        {0, 0, {""}},
        {0x100, 0x1A0, {";start_addles\t\t01A0H", ""}},
        {0, 0xE000, {";start_addles\t\t0E000H", ""}},
        {0x10000, 0x10000, {"\tORG  0000H", ""}},  // only the low 16 bits
        {0x100, 0x1FFFF, {";start_addles\t\t0FFFFH", ""}},
        {0, 0x10, {";start_addles\t\t0010H", ""}},
    };
    // Equal addresses give an ORG line and different ones a start line, while 0 with 0 gives the
    // empty line alone. That zero test sees the whole value: 10000 with 10000 still gets its ORG,
    // printed as 0000H. A number whose first hex digit is a letter gets a 0 in front, so 1FFFF is
    // cut to FFFF and printed as 0FFFFH.
    for (const auto& c : cases) {
        reset_run_tables();
        offset_addr = c.offset;
        start_addr = c.start;
        open_sink();
        EXPECT_EQ(write_preamble(), 1);
        EXPECT_EQ(escaped(flushed()), escaped(crlf_joined(c.lines))) << std::hex << c.offset << " " << c.start;
        io_close(out_file);
        out_file = nullptr;
    }
}

TEST_F(TitleBox, FailureOnTheFirstRuleLineEndsTheTitle) {
    std::strcpy(in_name, "GAME.COM");
    open_sink(0);
    EXPECT_EQ(write_title(), 0);
    EXPECT_EQ(escaped(console()), escaped(write_error_line())) << "one failed line, nothing attempted after it";
    // A line that fails is not counted.
    EXPECT_EQ(line_count, 0);
    EXPECT_EQ(flushed(), "");
}

TEST_F(TitleBox, FailureOnTheOrgOrStartLineEndsThePreamble) {
    const struct {
        int32_t offset;
        int32_t start;
    } cases[] = {{0x100, 0x100}, {0x100, 0x1A0}};
    // One case for each form of the first line: equal addresses try the ORG line, different ones
    // the start line.
    for (const auto& c : cases) {
        reset_run_tables();
        offset_addr = c.offset;
        start_addr = c.start;
        open_sink(0);
        take_console();
        EXPECT_EQ(write_preamble(), 0);
        EXPECT_EQ(escaped(take_console()), escaped(write_error_line())) << "the empty line is not attempted";
        io_close(out_file);
        out_file = nullptr;
    }
}

// The name in the box is the one the run derived from what was typed.
TEST(TitleBoxRun, NameLineShowsTheDerivedInputName) {
    // A name typed without an extension gets .bin, one with an extension is kept with its case,
    // and the listing takes .lst in its place.
    const struct {
        const char* typed;
        const char* file;
        const char* listing;
    } cases[] = {{"GAME", "GAME.bin", "GAME.lst"}, {"game.com", "game.com", "game.lst"}};
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir.file(c.file), Bytes{0xC9});
        ProcessResult run = run_tamarind(dir.path(), {c.typed});
        EXPECT_EQ(run.exit_status, 0) << c.typed;
        std::string text = read_file(dir.file(c.listing));
        std::string expected =
            LISTING_RULE + "\r\n;\r\n;\t\t\t**  " + c.file + "  **\r\n;\r\n" + LISTING_RULE + "\r\n\r\n";
        // Only the front of the listing is compared, since the preamble and the code follow the
        // box. A listing shorter than the box fails the comparison, as substr then returns just
        // what there is.
        EXPECT_EQ(escaped(text.substr(0, expected.size())), escaped(expected)) << c.typed;
    }
}

}  // namespace
