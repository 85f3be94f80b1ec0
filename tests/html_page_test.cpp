// The HTML page of a deep map (html_page.h), written from deep maps and
// listings built here by hand: every link has its target, the map's cells
// are the regions, the block heads list the right places, the text of the
// image and of the user is text, never markup, and a failed write is told.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "html_fixture.h"
#include "html_page.h"
#include "stream_io.h"
#include "test_support.h"

namespace {

std::string page_of(const page_fixture& f, double doubt_below = HTML_DOUBT_BELOW, std::string title = "SMALL.COM") {
    MemorySink sink;
    FILE* out = open_memory_sink(sink);
    html_page_options options;
    options.title = std::move(title);
    options.doubt_below = doubt_below;
    EXPECT_TRUE(write_html_page(f.map, f.listing, options, out));
    io_close(out);
    return sink.bytes;
}

std::vector<std::string> all_matches(const std::string& page, const std::string& pattern, int group = 1) {
    std::vector<std::string> found;
    std::regex re(pattern);
    for (auto it = std::sregex_iterator(page.begin(), page.end(), re); it != std::sregex_iterator(); ++it) {
        found.push_back((*it)[group].str());
    }
    return found;
}

// Where the attribute id=ID stands (unquoted, as the page writes the ids
// of lines); npos when nothing has that id.
size_t find_id(const std::string& page, const std::string& id) {
    std::smatch m;
    std::regex re("\\sid=" + id + "[\\s>]");
    return std::regex_search(page, m, re) ? static_cast<size_t>(m.position(0)) + 1 : std::string::npos;
}

// Every id of the page, quoted or not, and every link's target.
std::vector<std::string> ids_of(const std::string& page) {
    return all_matches(page, "\\sid=(?:\"([^\"]+)\"|([^\\s>\"]+))", 0);
}
std::vector<std::string> targets_of(const std::string& page) {
    return all_matches(page, "href=(?:\"([^\"]*)\"|([^\\s>\"]*))", 0);
}
// The value of an attribute as matched whole: id=X, id="X", href=X, ...
std::string value_of(const std::string& attribute) {
    std::string value = attribute.substr(attribute.find('=') + 1);
    return value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
}

// The element that carries id=ID, from its opening tag to the end of its
// line (every line of the listing, every block head is one line).
std::string element_with_id(const std::string& page, const std::string& id) {
    size_t at = find_id(page, id);
    if (at == std::string::npos) return std::string();
    size_t open = page.rfind('<', at);
    return page.substr(open, page.find('\n', at) - open);
}

// The block head that stands right above the line with id ID.
std::string head_above(const std::string& page, const std::string& id) {
    size_t at = find_id(page, id);
    size_t head = page.rfind("<div class=bh>", at);
    if (at == std::string::npos || head == std::string::npos) return std::string();
    return page.substr(head, page.find('\n', head) - head);
}

TEST(HtmlPage, EveryLinkPointsAtAnIdAndEveryIdIsUnique) {
    std::string page = page_of(small_program());
    std::vector<std::string> ids;
    for (const std::string& id : ids_of(page)) ids.push_back(value_of(id.substr(1)));
    std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    std::vector<std::string> targets;
    for (const std::string& href : targets_of(page)) targets.push_back(value_of(href));
    ASSERT_GT(targets.size(), 20u);
    for (const std::string& target : targets) {
        ASSERT_FALSE(target.empty());
        EXPECT_EQ(target[0], '#') << "a link out of the page: " << target;
        EXPECT_TRUE(unique.count(target.substr(1))) << "no element has the id of " << target;
    }
}

TEST(HtmlPage, LoadsNothingFromOutside) {
    std::string page = page_of(small_program());
    for (const char* fetch : {"src=", "url(", "@import", "http:", "https:", "<link", "<iframe", "<img"}) {
        EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
    }
    EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
}

TEST(HtmlPage, TextOfTheImageAndTheUserIsEscaped) {
    std::string page = page_of(small_program(), HTML_DOUBT_BELOW, "A&B <i>.COM");
    // The two scripts of the page itself, and none that a comment brings.
    EXPECT_EQ(all_matches(page, "(<script)", 1).size(), 2u);
    EXPECT_EQ(all_matches(page, "(</script>)", 1).size(), 2u);
    struct case_ {
        const char* raw;
        const char* escaped;
    };
    const case_ cases[] = {
        {"<script>alert(1)", "; Entry &lt;script&gt;alert(1)&lt;/script&gt;"},  // a comment line
        {"Prints <the>", "Prints &lt;the&gt; message &amp; returns"},            // a title
        {"'Hi <b>&\"'", "DB   &#39;Hi &lt;b&gt;&amp;&quot;&#39;,0"},            // a string in the listing
        {"Hi <b>&\"</td>", "Hi &lt;b&gt;&amp;&quot;\\x00</td>"},               // the string in the index
        {"\"word\" & <tag>", "user&#39;s &quot;word&quot; &amp; &lt;tag&gt;"},   // a trailing comment
        {"A&B <i>", "<h1>A&amp;B &lt;i&gt;.COM</h1>"},                          // the image's name
        {"\"Prints <the", "\"Prints \\u003cthe\\u003e message \\u0026 returns\""},  // the title as data
    };
    for (const case_& c : cases) {
        EXPECT_EQ(page.find(c.raw), std::string::npos) << c.raw;
        EXPECT_NE(page.find(c.escaped), std::string::npos) << c.escaped;
    }
}

TEST(HtmlPage, OperandsLinkToTheLineOfTheirLabel) {
    std::string page = page_of(small_program());
    struct case_ {
        const char* line_id;
        const char* link;
    };
    // PRINT's label stands on a line of its own (L0108) above its first
    // instruction (A0108); START's on its instruction.
    const case_ cases[] = {
        {"L0100", "CALL <a href=#L0108>PRINT</a>"},
        {"A0103", "JP   <a href=#L0100>START</a>"},
        {"A0108", "LD   HL,<a href=#L0110>MSG</a>"},
        {"L010C", "DW   <a href=#L0108>PRINT</a>,<a href=#L0100>START</a>"},
    };
    for (const case_& c : cases) {
        EXPECT_NE(element_with_id(page, c.line_id).find(c.link), std::string::npos)
            << c.line_id << ": " << element_with_id(page, c.line_id);
    }
    EXPECT_NE(element_with_id(page, "L0108").find("<b>PRINT:</b>"), std::string::npos);
    EXPECT_NE(element_with_id(page, "L0005").find("BDOS:"), std::string::npos);  // the EQU line
}

TEST(HtmlPage, BlockHeadsListCallersAndReadersLinked) {
    std::string page = page_of(small_program());
    struct case_ {
        const char* line_id;  // the first line of the block
        std::vector<const char*> shown;
    };
    const case_ cases[] = {
        // START's head stands above its comment line, which has no id:
        // the line after it is the instruction.
        {"L0100",
         {"<a href=#L0100>START</a> <small>routine</small>",
          "<span>jumped to from</span> <a href=#A0103>0103H in START</a>",
          "<span>in the table at</span> <a href=#L010C>010EH in TABLE</a>"}},
        {"L0108",
         {"<a href=#L0108>PRINT</a> <small>routine</small>",
          "<p class=tt>Prints &lt;the&gt; message &amp; returns</p>",
          "<span>called from</span> <a href=#L0100>0100H in START</a></p>",
          "<span>in the table at</span> <a href=#L010C>010CH in TABLE</a>"}},
        {"L010C",
         {"<a href=#L010C>TABLE</a> <small>table</small>",
          "<span>read at</span> <a href=#A010B>010BH in PRINT</a>"}},
    };
    for (const case_& c : cases) {
        std::string head = head_above(page, c.line_id);
        for (const char* shown : c.shown) EXPECT_NE(head.find(shown), std::string::npos) << c.line_id << ": " << shown << "\n" << head;
    }
    // The listing's own comments above PRINT are what its head shows; the
    // user's comment above START stays.
    EXPECT_EQ(page.find("; called from START"), std::string::npos);
    EXPECT_EQ(page.find("; Prints &lt;the&gt;"), std::string::npos);
    EXPECT_NE(page.find("<p class=cm>; Entry &lt;script&gt;"), std::string::npos);
    // One head a routine or table, none for the text or the EQU.
    EXPECT_EQ(all_matches(page, "(<div class=bh>)").size(), 3u);
    // The head of START comes before its comment line, not between the
    // comment and the instruction.
    EXPECT_LT(page.find("<div class=bh><h3><a href=#L0100>"), page.find("; Entry"));
}

// The map's cells, as written: first address, count, region, classes.
struct cell {
    int32_t start;
    int32_t count;
    int region;
    std::string classes;
    std::string href;
};

std::vector<cell> cells_of(const std::string& page) {
    std::vector<cell> cells;
    // The width of a cell is its count of addresses.
    std::regex re("<a class=(?:\"([^\"]*)\"|([^\\s>\"]+))(?: href=#([^\\s>]+))? data-a=([0-9A-F]+) "
                  "data-r=([0-9]+) style=flex:([0-9]+)></a>");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        cells.push_back(cell{static_cast<int32_t>(std::stol(m[4].str(), nullptr, 16)), std::stoi(m[6].str()),
                             std::stoi(m[5].str()), m[1].str() + m[2].str(), m[3].str()});
    }
    EXPECT_EQ(cells.size(), all_matches(page, "(<a class=k-|<a class=\"k-)").size()) << "a cell of another form";
    return cells;
}

bool has_class(const std::string& classes, const std::string& name) {
    return (" " + classes + " ").find(" " + name + " ") != std::string::npos;
}

// The cells cover each region exactly, in order, with the region's kind;
// hatched exactly where the region is below the confidence, outlined
// exactly where a conflict lies.
void expect_cells_are_regions(const deep_map& map, const std::vector<cell>& cells, double doubt_below) {
    ASSERT_FALSE(cells.empty());
    std::map<int, std::vector<cell>> by_region;
    int32_t next = map.regions.front().start;
    for (const cell& c : cells) {
        EXPECT_EQ(c.start, next) << "cells in address order without gap";
        next = c.start + c.count;
        by_region[c.region].push_back(c);
    }
    ASSERT_EQ(by_region.size(), map.regions.size());
    for (size_t r = 0; r < map.regions.size(); ++r) {
        const deep_region& region = map.regions[r];
        const std::vector<cell>& mine = by_region[static_cast<int>(r)];
        ASSERT_FALSE(mine.empty());
        EXPECT_EQ(mine.front().start, region.start);
        EXPECT_EQ(mine.back().start + mine.back().count - 1, region.last);
        for (const cell& c : mine) {
            EXPECT_TRUE(has_class(c.classes, std::string("k-") + page_fixture_kind_name(region.kind)))
                << c.classes;
            EXPECT_EQ(has_class(c.classes, "u"), region.confidence < doubt_below) << std::hex << c.start;
            bool in_conflict = false;
            for (const deep_conflict& x : map.conflicts) in_conflict |= c.start <= x.last && x.start < c.start + c.count;
            EXPECT_EQ(has_class(c.classes, "x"), in_conflict) << std::hex << c.start;
        }
    }
}

TEST(HtmlPage, MapCellsAreTheRegionsKindByKind) {
    page_fixture f = small_program();
    for (double doubt_below : {0.5, 0.95}) {
        std::string page = page_of(f, doubt_below);
        expect_cells_are_regions(f.map, cells_of(page), doubt_below);
    }
    // A cell links to the line of its first address.
    std::vector<cell> cells = cells_of(page_of(f));
    std::vector<std::string> hrefs;
    for (const cell& c : cells) hrefs.push_back(c.href);
    EXPECT_EQ(hrefs, (std::vector<std::string>{"L0100", "A0106", "A0108", "L010C", "L0110"}));
    // The row: the addresses before 0100H and behind 0118H are outside.
    std::string page = page_of(f);
    EXPECT_NE(page.find("<div class=\"r t\"><b>0100</b><a class=k-code "), std::string::npos);
    EXPECT_NE(page.find("style=flex:9></a><i style=flex:231></i></div>"), std::string::npos);
}

TEST(HtmlPage, ConflictsCutCellsWhereTheyStartAndEnd) {
    page_fixture f = small_program();
    // A conflict over the last byte of START's code and the first of PRINT's.
    deep_conflict over;
    over.start = 0x105;
    over.last = 0x108;
    over.kind = deep_kind::TEXT;
    over.evidence = deep_evidence::TEXT;
    f.map.conflicts.push_back(over);
    std::vector<cell> cells = cells_of(page_of(f));
    expect_cells_are_regions(f.map, cells, HTML_DOUBT_BELOW);
    ASSERT_GE(cells.size(), 3u);
    EXPECT_EQ(cells[0].count, 5);  // 0100..0104, no conflict
    EXPECT_EQ(cells[1].start, 0x105);
    EXPECT_EQ(cells[1].count, 1);
    EXPECT_TRUE(has_class(cells[1].classes, "x"));
}

// An image across a bank boundary: one map a bank, the region that crosses
// it drawn in both.
TEST(HtmlPage, OneMapEachBankOfSixtyFourKilobytes) {
    page_fixture f;
    f.map.offset = 0xFF80;
    f.map.start = 0xFF80;
    f.map.end = 0x1017F;
    f.map.image.assign(0x200, 0xAA);
    f.map.regions = {page_region(0xFF80, 0x1007F, deep_kind::BYTES, deep_evidence::NONE, 1.0),
                     page_region(0x10080, 0x1017F, deep_kind::WORDS, deep_evidence::NONE, 1.0)};
    for (int32_t a = 0xFF80; a <= 0x1017F; a += 16) f.listing.lines.push_back(page_line(asm_line_kind::DATA, a, 16, "", "DB   0AAH"));
    std::string page = page_of(f);
    EXPECT_EQ(all_matches(page, "(<figure class=\"bank\")").size(), 2u);
    EXPECT_NE(page.find("<figcaption>Bank 0: 0000H&#8211;FFFFH</figcaption>"), std::string::npos);
    EXPECT_NE(page.find("<figcaption>Bank 1: 10000H&#8211;1FFFFH</figcaption>"), std::string::npos);
    std::vector<cell> cells = cells_of(page);
    expect_cells_are_regions(f.map, cells, HTML_DOUBT_BELOW);
    // The first region: 0FF80..0FFFF in bank 0, 10000..1007F in bank 1.
    size_t bank1 = page.find("id=\"bank1\"");
    ASSERT_NE(bank1, std::string::npos);
    size_t second_piece = page.find("data-a=10000 ");
    EXPECT_GT(second_piece, bank1);
    EXPECT_LT(page.find("data-a=FF80 "), bank1);
    for (const cell& c : cells) {
        char id[16];
        std::snprintf(id, sizeof id, "A%04X", c.start - c.start % 16);
        EXPECT_EQ(c.href, id) << "cell at " << std::hex << c.start;
    }
}

TEST(HtmlPage, IndexHasRoutinesTablesTextsAndEntries) {
    std::string page = page_of(small_program());
    std::vector<std::string> rows = all_matches(page, "<tr data-a=\"([0-9]+)\" data-k=\"([a-z]+)\">(.*)</tr>", 0);
    std::vector<std::string> expected = {
        "<tr data-a=\"256\" data-k=\"routine\"><td><a href=#L0100>0100H</a></td><td class=\"nm\"><a "
        "href=#L0100>START</a></td><td>routine</td><td class=\"dt\"></td></tr>",
        "<tr data-a=\"256\" data-k=\"entry\"><td><a href=#L0100>0100H</a></td><td class=\"nm\"><a "
        "href=#L0100>START</a></td><td>entry</td><td class=\"dt\"></td></tr>",
        "<tr data-a=\"264\" data-k=\"routine\"><td><a href=#L0108>0108H</a></td><td class=\"nm\"><a "
        "href=#L0108>PRINT</a></td><td>routine</td><td class=\"dt\">Prints &lt;the&gt; message &amp; "
        "returns</td></tr>",
        "<tr data-a=\"268\" data-k=\"table\"><td><a href=#L010C>010CH</a></td><td class=\"nm\"><a "
        "href=#L010C>TABLE</a></td><td>table</td><td class=\"dt\"></td></tr>",
        "<tr data-a=\"272\" data-k=\"text\"><td><a href=#L0110>0110H</a></td><td class=\"nm\"><a "
        "href=#L0110>MSG</a></td><td>text</td><td class=\"dt\">Hi &lt;b&gt;&amp;&quot;\\x00</td></tr>",
    };
    EXPECT_EQ(rows, expected);
}

TEST(HtmlPage, DoubtsListLowConfidenceAndConflictsOnly) {
    page_fixture f = small_program();
    std::string page = page_of(f);
    std::vector<std::string> rows = all_matches(page, "<tr class=\"([ux])\">(.*)</tr>", 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("<a href=#A0106>0106H</a>&#8211;0107H</td><td><span class=\"sw k-fill\"></span>fill, "
                           "by a repeated byte, confidence 0.30</td><td>below 0.50"),
              std::string::npos)
        << rows[0];
    EXPECT_NE(rows[1].find("code, by its score in a gap, confidence 0.20</td><td>lost against fill: the control "
                           "file says otherwise at its line 7"),
              std::string::npos)
        << rows[1];
    // Above 0.95 the pointers (0.9, with their evidence linked) and the text
    // (0.8) are doubtful too, in address order.
    rows = all_matches(page_of(f, 0.95), "<tr class=\"([ux])\">(.*)</tr>", 0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[2].find("pointers, by a pointer table at <a href=#A010B>010BH</a>"), std::string::npos)
        << rows[2];
    EXPECT_NE(rows[3].find("0110H"), std::string::npos);
    // The listing marks the lines of both.
    EXPECT_EQ(element_with_id(page, "A0106").substr(0, 24), "<p id=A0106 class=\"u x\">");
    EXPECT_EQ(element_with_id(page, "A0103").substr(0, 12), "<p id=A0103>");

    for (deep_region& r : f.map.regions) r.confidence = 1.0;
    f.map.conflicts.clear();
    page = page_of(f);
    EXPECT_TRUE(all_matches(page, "<tr class=\"([ux])\">(.*)</tr>", 0).empty());
    EXPECT_NE(page.find("The analysis was sure of every region"), std::string::npos);
}

// The page of the listing that make_asm_lines() writes of the fixture: every
// link has its target, the fill's DS line is where its cell and its doubt
// point, and the listing's comments above a block give way to its head.
TEST(HtmlPage, PageOfTheAnnotatedListing) {
    page_fixture f = small_program();
    f.listing = make_asm_lines(f.map, asm_syntax::PASMO);
    std::string page = page_of(f);
    std::vector<std::string> ids;
    for (const std::string& id : ids_of(page)) ids.push_back(value_of(id.substr(1)));
    std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    std::vector<std::string> targets = targets_of(page);
    ASSERT_GT(targets.size(), 20u);
    for (const std::string& href : targets) EXPECT_TRUE(unique.count(value_of(href).substr(1))) << href;
    std::string fill = element_with_id(page, "A0106");
    EXPECT_NE(fill.find("DS"), std::string::npos) << fill;
    EXPECT_NE(fill.find("class=\"u x\""), std::string::npos) << fill;
    EXPECT_EQ(cells_of(page)[1].href, "A0106");
    EXPECT_EQ(page.find("; called from"), std::string::npos);
    EXPECT_NE(page.find("<span>called from</span> <a href=#"), std::string::npos);
    EXPECT_NE(page.find("<p class=cm>; Entry &lt;script&gt;alert(1)&lt;/script&gt;</p>"), std::string::npos);
    EXPECT_NE(page.find("<p class=tt>Prints &lt;the&gt; message &amp; returns</p>"), std::string::npos);
}

TEST(HtmlPage, AFailedWriteIsTold) {
    page_fixture f = small_program();
    std::string whole = page_of(f);
    ASSERT_GT(whole.size(), 1000u);
    EXPECT_EQ(whole.substr(whole.size() - 8), "</html>\n");
    html_page_options options;
    options.title = "SMALL.COM";  // as page_of writes it: `whole` is this page
    for (size_t accept : {size_t{0}, size_t{100}, whole.size() - 1}) {
        MemorySink sink;
        FILE* out = open_memory_sink(sink, accept);
        EXPECT_FALSE(write_html_page(f.map, f.listing, options, out)) << accept;
        io_close(out);
    }
    // A fault of the stream call itself.
    MemorySink sink;
    FILE* out = open_memory_sink(sink);
    io_fault_arm(1);
    EXPECT_FALSE(write_html_page(f.map, f.listing, options, out));
    io_fault_arm(0);
    io_close(out);
}

// A page of many regions is written in one pass over each list: the map's
// cells grow with the regions and rows, not with their product.
TEST(HtmlPage, LargeMapCellsGrowWithRegionsAndRows) {
    page_fixture f;
    f.map.offset = 0;
    f.map.image.assign(0x10000, 0);
    for (int32_t a = 0; a < 0x10000; a += 4) {
        f.map.regions.push_back(page_region(a, a + 3, a % 8 == 0 ? deep_kind::CODE : deep_kind::BYTES, deep_evidence::GAP,
                                       0.7));
        f.listing.lines.push_back(page_line(asm_line_kind::DATA, a, 4, "", "DB   0,0,0,0"));
    }
    std::string page = page_of(f);
    std::vector<cell> cells = cells_of(page);
    EXPECT_EQ(cells.size(), f.map.regions.size());
    expect_cells_are_regions(f.map, cells, HTML_DOUBT_BELOW);
    EXPECT_EQ(all_matches(page, "(<div class=\"?r)").size(), 256u);
}

}  // namespace
