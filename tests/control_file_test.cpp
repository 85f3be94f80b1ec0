// The control file: what each directive gives, what a bad line is called,
// the files it refuses, and the file --format ctl writes, read back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "asm_listing_fixture.h"
#include "control_file.h"

namespace {

// Checks the control-file parser, the reader that opens such a file from disk and the writer of
// the same format. Directive texts go through two helpers, one for input that must parse and one
// for input that must be refused, and the tests then look at the filled structure or at the error
// message. Files on disk are tested apart, since some are refused for their size or type and not
// for a directive. The last test closes the circle: a map is written out as text, parsed again and
// compared with the map. Both ends of these bounds belong to the image, so 8FFF is still a valid
// address.
const control_bounds BOUNDS{0x8000, 0x8FFF};

// The expectation is not fatal, so after a failed parse the caller still gets whatever was filled
// in. Callers therefore assert a list's size before they index it, or use at().
deep_controls parsed(const std::string& text) {
    deep_controls controls;
    std::string error;
    EXPECT_TRUE(parse_control_text(text, "my.ctl", BOUNDS, controls, error)) << error;
    return controls;
}

// Hands back the message for the caller to compare. If the text is accepted against expectation,
// the test is marked failed here and goes on.
std::string refusal(const std::string& text) {
    deep_controls controls;
    std::string error;
    EXPECT_FALSE(parse_control_text(text, "my.ctl", BOUNDS, controls, error)) << text;
    return error;
}

TEST(ControlFile, RegionsTakeTheirKindRangeAndTitle) {
    deep_controls c = parsed(
        "# a comment line\n"
        "\n"
        "c 8000-80FF Main loop\n"
        "t\t0x8100-8107h\tMessages \n"
        "b 8200\n"
        "w 8300-8303\n"
        "p 8400-8401\n"
        "s 8500-85FF\n"
        "u 8600-8FFF\n"
        "C 8108-810F upper case letters too\r\n");
    struct expected_region {
        int32_t start, last;
        deep_kind kind;
        const char* title;
        int line;
    } expected[] = {
        {0x8000, 0x80FF, deep_kind::CODE, "Main loop", 3},
        {0x8100, 0x8107, deep_kind::TEXT, "Messages", 4},
        {0x8108, 0x810F, deep_kind::CODE, "upper case letters too", 10},
        // Without a last address a region runs up to the next one.
        {0x8200, 0x82FF, deep_kind::BYTES, "", 5},
        {0x8300, 0x8303, deep_kind::WORDS, "", 6},
        {0x8400, 0x8401, deep_kind::POINTERS, "", 7},
        {0x8500, 0x85FF, deep_kind::FILL, "", 8},
        {0x8600, 0x8FFF, deep_kind::UNUSED, "", 9},
    };
    // Fatal, because the loop below indexes the regions by the expected count.
    ASSERT_EQ(c.regions.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        EXPECT_EQ(c.regions[k].start, expected[k].start) << k;
        EXPECT_EQ(c.regions[k].last, expected[k].last) << k;
        EXPECT_EQ(c.regions[k].kind, expected[k].kind) << k;
        EXPECT_EQ(c.regions[k].title, expected[k].title) << k;
        EXPECT_EQ(c.regions[k].line, expected[k].line) << k;
    }
    // The last open region runs to the image's end.
    EXPECT_EQ(parsed("b 8F00\n").regions.at(0).last, 0x8FFF);
}

TEST(ControlFile, EntriesNamesInlineRoutinesAndComments) {
    deep_controls c = parsed(
        "e 8010\n"
        "n 8020 Print_String\n"
        "n 0005 BDOS\n"  // outside the image: an EQU name
        "r 8030 3\n"
        "r 8040 z\n"
        "r 8050 $\n"
        "r 8060 BIT7\n"
        "; 8070 the end mark\n"
        "> 8070 Reads one key\n");
    // An entry forms no region; it has a list of its own.
    ASSERT_EQ(c.entries.size(), 1u);
    EXPECT_EQ(c.entries[0].address, 0x8010);
    EXPECT_EQ(c.entries[0].line, 1);
    ASSERT_EQ(c.names.size(), 2u);
    EXPECT_EQ(c.names[0].address, 0x0005);  // by address
    EXPECT_EQ(c.names[0].name, "BDOS");
    EXPECT_EQ(c.names[1].name, "Print_String");
    EXPECT_EQ(c.names[1].line, 2);
    ASSERT_EQ(c.inlines.size(), 4u);
    // A number behind the routine gives the COUNT rule and is kept as the count; the other three
    // rules find the end of the data by its content, so no count is checked for them.
    EXPECT_EQ(c.inlines[0].rule, inline_rule::COUNT);
    EXPECT_EQ(c.inlines[0].count, 3);
    EXPECT_EQ(c.inlines[1].rule, inline_rule::ZERO);
    EXPECT_EQ(c.inlines[2].rule, inline_rule::DOLLAR);
    EXPECT_EQ(c.inlines[3].rule, inline_rule::BIT7);
    EXPECT_EQ(c.inlines[3].routine, 0x8060);
    // Both comments belong to 8070 and neither displaces the other; the flag tells the one on the
    // line from the one above it.
    ASSERT_EQ(c.comments.size(), 2u);
    EXPECT_FALSE(c.comments[0].above);
    EXPECT_EQ(c.comments[0].text, "the end mark");
    EXPECT_TRUE(c.comments[1].above);
    EXPECT_EQ(c.comments[1].text, "Reads one key");
    EXPECT_EQ(c.comments[1].control_line, 9);
}

// Every bad line is named by file and line, with what was expected there.
TEST(ControlFile, BadLinesAreNamedWithWhatWasExpected) {
    struct bad_case {
        std::string text;
        const char* message;
    } cases[] = {
        {"x 8000\n", "my.ctl:1: expected a directive (c, b, t, w, p, s, u, e, n, r, ;, > or #), found 'x'"},
        {"code 8000\n", "my.ctl:1: expected a directive"},
        {"# fine\nc\n", "my.ctl:2: expected an address or a range ADDR-LAST (hexadecimal"},
        {"c 80G0\n", "my.ctl:1: expected an address or a range ADDR-LAST (hexadecimal: 8000, 0x8000 or 8000h), found '80G0'"},
        {"c 8000-\n", "my.ctl:1: expected the last address of the range behind '-'"},
        {"c 8010-8000\n", "my.ctl:1: expected a last address not below the first"},
        {"w 8000-8002\n", "my.ctl:1: expected a range of whole 16-bit words"},
        {"p 8001-8001\n", "my.ctl:1: expected a range of whole 16-bit words"},
        {"c 7FFF-8010\n", "my.ctl:1: the address 7FFF lies outside the image (8000 to 8FFF)"},
        {"b 8F00-9000\n", "my.ctl:1: the last address 9000 lies outside the image (8000 to 8FFF)"},
        {"e 9000\n", "my.ctl:1: the entry 9000 lies outside the image"},
        {"e 8000 8001\n", "my.ctl:1: expected nothing behind the entry address"},
        {"n 8000\n", "my.ctl:1: expected a name behind the address"},
        {"n 8000 two words\n", "my.ctl:1: expected one name, without blanks"},
        {"n 8000 1st\n", "my.ctl:1: expected a name of letters, digits and '_' that begins with a letter or '_'"},
        {"n 8000 na-me\n", "found 'na-me'"},
        {"n 8000 HL\n", "is no register, mnemonic or directive, found 'HL'"},
        {"n 8000 ldir\n", "found 'ldir'"},
        {"n 8000 Equ\n", "found 'Equ'"},
        {"n 8000 " + std::string(65, 'a') + "\n", "my.ctl:1: expected a name of at most 64 characters"},
        {"r 8000\n", "my.ctl:1: expected how much inline data: a count of bytes from 1 to 255, z, $ or bit7"},
        {"r 8000 0\n", "expected how much inline data"},
        {"r 8000 256\n", "expected how much inline data"},
        {"r 8000 3x\n", "expected how much inline data"},
        {"r 8000 z 1\n", "my.ctl:1: expected nothing behind the inline data's rule"},
        {"; 9000 far away\n", "my.ctl:1: the comment's address 9000 lies outside the image"},
        {"> zz text\n", "my.ctl:1: expected the address of the comment"},
        // The checks over the whole file name the later line.
        {"c 8000-80FF\nb 8080-8100\n", "my.ctl:2: the range from 8080 overlaps the range from 8000 of line 1"},
        {"b 8080-8100\n\nc 8000-80FF\n", "my.ctl:3: the range from 8000 overlaps the range from 8080 of line 1"},
        {"c 8000\nb 8000\n", "my.ctl:2: the range from 8000 overlaps the range from 8000 of line 1"},
        {"n 8000 Main\nn 8010 MAIN\n", "my.ctl:2: the name 'MAIN' is given already on line 1"},
        {"n 8000 Main\nn 8000 Start\n", "my.ctl:2: the address is named already on line 1"},
    };
    for (const bad_case& c : cases) {
        // A fresh parse for each case, so no name or range of one case can clash with another.
        std::string error = refusal(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n gave: " << error;
    }
}

// The files that are not control files, refused before their lines are read.
TEST(ControlFile, FilesThatAreMissingBinaryHugeOrNoFileAreRefused) {
    TempDir dir;
    // The length is given because the literal holds a zero byte, where a plain conversion would
    // stop. The line takes 7 bytes, offsets 0 to 6, so the zero byte is at offset 7, as the
    // message says.
    write_file(dir.file("binary.ctl"), std::string("c 8000\n\x00\x01\x02", 10));
    write_file(dir.file("good.ctl"), std::string("c 8000-8FFF\n"));
    std::string huge = dir.file("huge.ctl");
    write_file(huge, std::string("c 8000\n"));
    // Grows the file to one byte over the limit without writing the data. The added part reads as
    // zero bytes, so this file is not text either; the message expected below shows that the size
    // is judged first.
    ASSERT_EQ(truncate(huge.c_str(), CONTROL_FILE_MAX + 1), 0);
    struct file_case {
        std::string path;
        const char* message;
    } cases[] = {
        {dir.file("missing.ctl"), "' cannot be read: No such file or directory"},
        {dir.file("binary.ctl"), "' is not text: a byte 00H at offset 7"},
        {huge, "' is larger than 32 MiB"},
        {dir.path(), "' is not a regular file"},
    };
    for (const file_case& c : cases) {
        deep_controls controls;
        std::string error;
        EXPECT_FALSE(read_control_file(c.path.c_str(), BOUNDS, controls, error)) << c.path;
        // Compared whole, unlike the parser's messages: the text around the path is fixed, and
        // each case's message begins with the quote that closes the path.
        EXPECT_EQ(error, "the control file '" + c.path + c.message) << error;
    }
    // The counterpart with the same bounds: an ordinary file is accepted and its one region
    // arrives.
    deep_controls controls;
    std::string error;
    EXPECT_TRUE(read_control_file(dir.file("good.ctl").c_str(), BOUNDS, controls, error)) << error;
    EXPECT_EQ(controls.regions.size(), 1u);
}

// ---- --format ctl, read back --------------------------------------------------

std::string control_text(const deep_map& map) {
    MemorySink sink;
    FILE* out = open_memory_sink(sink);
    EXPECT_TRUE(write_control_file(map, out));
    // Closed before the bytes are read, since a stream may hold back its last output until then.
    io_close(out);
    return sink.bytes;
}

// The file written from a map gives back its regions (kind, range, title),
// its names, entries and comments.
TEST(ControlFile, WrittenFileReadsBackAsTheSameMap) {
    Bytes image(0x100);
    for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k);
    // C9 is the Z80's RET, so the code region of one byte at 8000 holds a whole instruction.
    image[0] = 0xC9;
    // The regions cover 8000 to 80FF without a gap and use each kind once. The label at 0038 lies
    // outside the image and must survive the round trip as well.
    deep_map map = deep_map_builder(0x8000, image)
                       .code(0x8000, 0x8000)
                       .region(deep_kind::TEXT, 0x8001, 0x801F, "Messages for the user")
                       .region(deep_kind::WORDS, 0x8020, 0x802F)
                       .region(deep_kind::POINTERS, 0x8030, 0x8033)
                       .region(deep_kind::FILL, 0x8034, 0x80EF)
                       .region(deep_kind::UNUSED, 0x80F0, 0x80F7)
                       .region(deep_kind::BYTES, 0x80F8, 0x80FF)
                       .label(0x8000, "Start", deep_label_class::ROUTINE)
                       .label(0x8001, "T8001", deep_label_class::TEXT, false)
                       .label(0x0038, "RST38", deep_label_class::ROUTINE)
                       .comment(0x8001, "greeting", true)
                       .comment(0x8002, "second line", false)
                       .entry(0x8000)
                       .build();
    std::string text = control_text(map);
    deep_controls back;
    std::string error;
    // The bounds are those of this image of 100H bytes, not the wider ones used above. A failed
    // parse ends the test, as the comparisons below would mean nothing.
    ASSERT_TRUE(parse_control_text(text, "out.ctl", {0x8000, 0x80FF}, back, error)) << error << "\n" << text;
    ASSERT_EQ(back.regions.size(), map.regions.size()) << text;
    for (size_t k = 0; k < map.regions.size(); ++k) {
        EXPECT_EQ(back.regions[k].start, map.regions[k].start);
        EXPECT_EQ(back.regions[k].last, map.regions[k].last);
        EXPECT_EQ(back.regions[k].kind, map.regions[k].kind);
        EXPECT_EQ(back.regions[k].title, map.regions[k].title);
    }
    // All three labels must come back, the one built with false included. They are compared by
    // position, which works only if the map holds its labels by address, as the parser returns its
    // names.
    ASSERT_EQ(back.names.size(), map.labels.size()) << text;
    for (size_t k = 0; k < map.labels.size(); ++k) {
        EXPECT_EQ(back.names[k].address, map.labels[k].address);
        EXPECT_EQ(back.names[k].name, map.labels[k].name);
    }
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0].address, 0x8000);
    // By address: the comment above 8001 first, then the one on the line of 8002.
    ASSERT_EQ(back.comments.size(), 2u);
    EXPECT_TRUE(back.comments[0].above);
    EXPECT_EQ(back.comments[0].text, "greeting");
    EXPECT_EQ(back.comments[1].text, "second line");
    // The evidence stands in a comment line above each region.
    EXPECT_NE(text.find("# text: traced from an entry, confidence 1.00\nt 8001-801F Messages for the user\n"),
              std::string::npos)
        << text;
}

}  // namespace
