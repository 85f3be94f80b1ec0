// tamarind-map --deep --format html as a user meets it: the page of a small
// program, with and without a control file; the refusals of bad input, each
// of which leaves every file as it was; and a failed write.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// A CP/M program: LD DE,MSG; CALL PRINT; RET; PRINT: LD C,9; JP 5; MSG: a
// text with HTML in it.
Bytes titled_program() {
    Bytes image = {0x11, 0x0C, 0x01, 0xCD, 0x07, 0x01, 0xC9, 0x0E, 0x09, 0xC3, 0x05, 0x00};
    for (char c : std::string("Hello <world> & 'friends'$")) image.push_back(static_cast<uint8_t>(c));
    return image;
}

const char CONTROL[] =
    "c 0100-0106 Main <program> & \"start\"\n"
    "n 0107 PRINT\n"
    "> 0107 Takes <DE> & calls \"BDOS\" 9\n"
    "; 0103 calls PRINT & returns <here>\n";

TEST(HtmlCommandLine, WritesThePageWithTheControlFilesWords) {
    TempDir dir;
    write_file(dir.file("t.com"), titled_program());
    write_file(dir.file("t.ctl"), std::string(CONTROL));
    ProcessResult r = run_tamarind_map(
        dir.path(), {"--deep", "-o", "100", "--platform", "cpm", "--control", "t.ctl", "-f", "html", "t.com"});
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const std::string& page = r.console;
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    for (const char* shown : {
             "<h1>t.com</h1>",
             "<p class=tt>Main &lt;program&gt; &amp; &quot;start&quot;</p>",
             "<a href=#L0107>PRINT</a> <small>routine</small>",
             "<p class=cm>; Takes &lt;DE&gt; &amp; calls &quot;BDOS&quot; 9</p>",
             "calls PRINT &amp; returns &lt;here&gt;</i></p>",
             "Hello &lt;world&gt; &amp; &#39;friends&#39;$",
         }) {
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    }
    // Without the control file the same program has no title and no comment.
    ProcessResult plain = run_tamarind_map(dir.path(), {"--deep", "-o", "100", "-f", "html", "t.com"});
    ASSERT_EQ(plain.exit_status, 0) << plain.errors;
    EXPECT_EQ(plain.console.find("class=tt"), std::string::npos);
    EXPECT_EQ(plain.console.find("Takes &lt;DE&gt;"), std::string::npos);
}

// Refused runs: in words, status 2, nothing on standard output, and the
// image and every output as they were.
TEST(HtmlCommandLine, ARefusedRunLeavesEveryFileAsItWas) {
    TempDir dir;
    Bytes image = titled_program();
    write_file(dir.file("t.com"), image);
    write_file(dir.file("bad.ctl"), std::string("c 0100-0106 fine\nq 0107 no such directive\n"));
    ASSERT_EQ(link(dir.file("t.com").c_str(), dir.file("hard.com").c_str()), 0);
    struct refused {
        std::vector<std::string> args;
        const char* reported;
    };
    const std::vector<refused> cases = {
        {{"--output=t.com"}, "is not written over"},
        {{"--output", "hard.com"}, "is not written over"},
        {{"--output", "page.html", "--control", "bad.ctl"}, "bad.ctl:2"},
        {{"--output", "page.html", "--control", "missing.ctl"}, "missing.ctl"},
        {{"--output", "page.html", "-s", "200"}, "outside the image"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.args.back());
        write_file(dir.file("page.html"), std::string("precious page\n"));
        std::vector<std::string> args = {"--deep", "-o", "100", "-f", "html"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("t.com");
        ProcessResult r = run_tamarind_map(dir.path(), args);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_NE(r.errors.find(c.reported), std::string::npos) << r.errors;
        EXPECT_EQ(r.console, "");
        EXPECT_EQ(read_file(dir.file("page.html")), "precious page\n");
        std::string kept = read_file(dir.file("t.com"));
        EXPECT_EQ(Bytes(kept.begin(), kept.end()), image);
    }
    // The format belongs to the deep analysis.
    ProcessResult r = run_tamarind_map(dir.path(), {"-o", "100", "-f", "html", "--output", "page.html", "t.com"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_NE(r.errors.find("--format=html goes with --deep"), std::string::npos) << r.errors;
    EXPECT_EQ(read_file(dir.file("page.html")), "precious page\n");
}

// An image of 80 KiB: two maps, one a bank, and the listing's lines beyond
// FFFF linked as the others.
TEST(HtmlCommandLine, AnImageAbove64KiBHasAMapForEachBank) {
    TempDir dir;
    Bytes image(0x14000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    write_file(dir.file("big.bin"), image);
    ProcessResult r = run_tamarind_map(dir.path(), {"--deep", "-f", "html", "big.bin"});
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    const std::string& page = r.console;
    size_t bank0 = page.find("<figcaption>Bank 0: 0000H&#8211;FFFFH</figcaption>");
    size_t bank1 = page.find("<figcaption>Bank 1: 10000H&#8211;1FFFFH</figcaption>");
    ASSERT_NE(bank0, std::string::npos);
    ASSERT_NE(bank1, std::string::npos);
    EXPECT_EQ(page.find("<figcaption>Bank 2"), std::string::npos);
    // The second map's rows run from 10000 to 13F00.
    EXPECT_NE(page.find("<b>10000</b>", bank1), std::string::npos);
    EXPECT_NE(page.find(" data-a=13F", bank1), std::string::npos);
    EXPECT_EQ(page.find(" data-a=14", bank1), std::string::npos);
    EXPECT_NE(page.find(" id=A13F"), std::string::npos);
}

TEST(HtmlCommandLine, AFailedWriteIsAnError) {
    TempDir dir;
    write_file(dir.file("t.com"), titled_program());
    ProcessResult r = run_tamarind_map(dir.path(), {"--deep", "-o", "100", "-f", "html", "--output", "/dev/full", "t.com"});
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_NE(r.errors.find("writing /dev/full failed"), std::string::npos) << r.errors;
}

}  // namespace
