// Writes the page of the hand-built small program (html_fixture.h) and its
// regions as JSON, for the browser tests:
//
//   fixture_page PAGE.html REGIONS.json [annotated]
//
// With `annotated`, the listing is the one make_asm_lines() writes of the
// fixture's map instead of the one built by hand.
//
// The JSON has the shape of the deep JSON map's region list: {"regions":
// [{"start", "last", "kind"}, ...]}.

#include <cstdio>
#include <cstring>

#include "html_fixture.h"
#include "html_page.h"
#include "stream_io.h"

int main(int argc, char** argv) {
    bool annotated = argc == 4 && std::strcmp(argv[3], "annotated") == 0;
    if (argc != 3 && !annotated) {
        std::fprintf(stderr, "usage: fixture_page PAGE.html REGIONS.json [annotated]\n");
        return 2;
    }
    page_fixture fixture = small_program();
    if (annotated) fixture.listing = make_asm_lines(fixture.map, asm_syntax::PASMO);
    FILE* page = io_open(argv[1], "wb");
    if (page == nullptr) return 2;
    html_page_options options;
    options.title = "SMALL.COM <fixture>";
    bool written = write_html_page(fixture.map, fixture.listing, options, page);
    if (io_close(page) != 0 || !written) return 2;
    FILE* json = std::fopen(argv[2], "wb");
    if (json == nullptr) return 2;
    std::fputs("{\"regions\": [", json);
    const char* separator = "\n";
    for (const deep_region& region : fixture.map.regions) {
        std::fprintf(json, "%s{\"start\": %d, \"last\": %d, \"kind\": \"%s\"}", separator, region.start, region.last,
                     page_fixture_kind_name(region.kind));
        separator = ",\n";
    }
    std::fputs("\n]}\n", json);
    return std::fclose(json) == 0 ? 0 : 2;
}
