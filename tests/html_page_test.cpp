// The HTML page of a deep map (html_page.h), written from deep maps and
// listings built here by hand: every link has its target, the map's cells
// are the regions, the block heads list the right places, the text of the
// image and of the user is text, never markup, and a failed write is told.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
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

// How often `needle` stands in the page.
size_t count_of(const std::string& page, const std::string& needle) {
    size_t count = 0;
    for (size_t at = page.find(needle); at != std::string::npos; at = page.find(needle, at + 1)) ++count;
    return count;
}

// The lines of the page that begin with one of `prefixes`, each from there
// to its end.
std::vector<std::string> lines_starting(const std::string& page, std::vector<std::string> prefixes) {
    std::vector<std::string> found;
    for (size_t line = 0; line < page.size();) {
        size_t end = page.find('\n', line);
        if (end == std::string::npos) end = page.size();
        for (const std::string& prefix : prefixes) {
            if (page.compare(line, prefix.size(), prefix) == 0) {
                found.push_back(page.substr(line, end - line));
                break;
            }
        }
        line = end + 1;
    }
    return found;
}

using attribute_list = std::vector<std::pair<std::string, std::string>>;

// The attributes of the start tag at `open` (its '<'), as the page writes
// them: name=value, name="value", or a name alone.
attribute_list attributes_at(const std::string& page, size_t open) {
    attribute_list found;
    size_t at = page.find_first_of(" >", open);
    while (at < page.size() && page[at] == ' ') {
        size_t name_end = page.find_first_of("= >", at + 1);
        std::string name = page.substr(at + 1, name_end - at - 1);
        std::string value;
        at = name_end;
        if (page[at] == '=') {
            size_t value_end = page[at + 1] == '"' ? page.find('"', at + 2) + 1 : page.find_first_of(" >", at + 1);
            value = page.substr(at + 1, value_end - at - 1);
            if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
            at = value_end;
        }
        found.push_back({name, value});
    }
    return found;
}

// Every start tag of the page: a '<' before a letter (the script has none).
std::vector<size_t> start_tags(const std::string& page) {
    std::vector<size_t> found;
    for (size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
        if (at + 1 < page.size() && std::isalpha(static_cast<unsigned char>(page[at + 1]))) found.push_back(at);
    }
    return found;
}

// The values of one attribute over every start tag, in order.
std::vector<std::string> values_of(const std::string& page, const std::string& attribute) {
    std::vector<std::string> found;
    for (size_t tag : start_tags(page)) {
        for (const auto& [name, value] : attributes_at(page, tag)) {
            if (name == attribute) found.push_back(value);
        }
    }
    return found;
}

// Where the start tag that has id=ID begins; npos when nothing has it.
size_t find_id(const std::string& page, const std::string& id) {
    for (size_t tag : start_tags(page)) {
        for (const auto& [name, value] : attributes_at(page, tag)) {
            if (name == "id" && value == id) return tag;
        }
    }
    return std::string::npos;
}

// The element that carries id=ID, from its opening tag to the end of its
// line (every line of the listing, every block head is one line).
std::string element_with_id(const std::string& page, const std::string& id) {
    size_t open = find_id(page, id);
    if (open == std::string::npos) return std::string();
    return page.substr(open, page.find('\n', open) - open);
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
    std::vector<std::string> ids = values_of(page, "id");
    std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    std::vector<std::string> targets = values_of(page, "href");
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
    EXPECT_EQ(count_of(page, "<script"), 2u);
    EXPECT_EQ(count_of(page, "</script>"), 2u);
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
    EXPECT_EQ(count_of(page, "<div class=bh>"), 3u);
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
    for (size_t tag : start_tags(page)) {
        if (page.compare(tag, 3, "<a ") != 0) continue;
        attribute_list attributes = attributes_at(page, tag);
        if (attributes.empty() || attributes[0].first != "class" || attributes[0].second.rfind("k-", 0) != 0) continue;
        cell c{-1, -1, -1, attributes[0].second, ""};
        std::vector<std::string> names;
        for (const auto& [name, value] : attributes) {
            names.push_back(name);
            if (name == "href") c.href = value.substr(1);
            if (name == "data-a") c.start = static_cast<int32_t>(std::stol(value, nullptr, 16));
            if (name == "data-r") c.region = std::stoi(value);
            // The width of a cell is its count of addresses.
            if (name == "style" && value.rfind("flex:", 0) == 0) c.count = std::stoi(value.substr(5));
        }
        EXPECT_TRUE(c.start >= 0 && c.count > 0 && c.region >= 0) << page.substr(tag, 120);
        EXPECT_EQ(page.compare(page.find('>', tag), 5, "></a>"), 0) << "a cell holds nothing";
        cells.push_back(c);
    }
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
    EXPECT_EQ(count_of(page, "<figure class=\"bank\""), 2u);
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
    std::vector<std::string> rows = lines_starting(page, {"<tr data-a="});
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

// The rows of the list of doubts: a region's, a conflict's.
const std::vector<std::string> DOUBT_ROWS = {"<tr class=\"u\">", "<tr class=\"x\">"};

TEST(HtmlPage, DoubtsListLowConfidenceAndConflictsOnly) {
    page_fixture f = small_program();
    std::string page = page_of(f);
    std::vector<std::string> rows = lines_starting(page, DOUBT_ROWS);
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
    rows = lines_starting(page_of(f, 0.95), DOUBT_ROWS);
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
    EXPECT_TRUE(lines_starting(page, DOUBT_ROWS).empty());
    EXPECT_NE(page.find("The analysis was sure of every region"), std::string::npos);
}

// The page of the listing that make_asm_lines() writes of the fixture: every
// link has its target, the fill's DS line is where its cell and its doubt
// point, and the listing's comments above a block give way to its head.
TEST(HtmlPage, PageOfTheAnnotatedListing) {
    page_fixture f = small_program();
    f.listing = make_asm_lines(f.map, asm_syntax::PASMO);
    std::string page = page_of(f);
    std::vector<std::string> ids = values_of(page, "id");
    std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    std::vector<std::string> targets = values_of(page, "href");
    ASSERT_GT(targets.size(), 20u);
    for (const std::string& href : targets) EXPECT_TRUE(href[0] == '#' && unique.count(href.substr(1))) << href;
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

// A whole bank of small regions: each is one cell, none is cut or lost, and
// the bank has its 256 rows.
TEST(HtmlPage, AWholeBankOfSmallRegionsIsOneCellEach) {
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
    EXPECT_EQ(count_of(page, "<div class=r>") + count_of(page, "<div class=\"r t\">"), 256u);
}

}  // namespace
