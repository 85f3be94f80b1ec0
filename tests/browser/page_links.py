"""The HTML page read as HTML, without a browser: every link points at an
element of the page, no two elements share an id, and nothing names a
resource outside the file. Runs wherever python3 does.

  page_links.py --fixture FIXTURE_PAGE
  page_links.py --map TAMARIND_MAP --image GAME.COM:-o,100 [--control GAME.ctl]
  page_links.py --page PAGE.html
"""

import argparse
import sys
from html.parser import HTMLParser

import pages

# Attributes that would make a browser fetch something.
FETCHING = {"src", "srcset", "poster", "data", "action", "formaction", "background", "manifest"}


class LinkReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = {}
        self.duplicate_ids = []
        self.links = []        # (href, line)
        self.fetches = []      # (tag, attribute, value, line)
        self.elements = 0

    def handle_starttag(self, tag, attrs):
        self.elements += 1
        line = self.getpos()[0]
        for name, value in attrs:
            if name == "id":
                if value in self.ids:
                    self.duplicate_ids.append((value, line))
                self.ids[value] = line
            elif name == "href":
                self.links.append((value, line, tag))
            elif name in FETCHING:
                self.fetches.append((tag, name, value, line))
        if tag == "link":
            self.fetches.append((tag, "link", dict(attrs).get("href", ""), line))

    handle_startendtag = handle_starttag


def faults_of(text: str) -> list:
    reader = LinkReader()
    reader.feed(text)
    reader.close()
    faults = []
    if not reader.links:
        faults.append("the page has no link at all")
    for value, line in reader.duplicate_ids:
        faults.append(f"line {line}: the id {value!r} is used twice")
    for href, line, tag in reader.links:
        if not href.startswith("#"):
            faults.append(f"line {line}: <{tag}> links out of the page: {href!r}")
        elif href[1:] not in reader.ids:
            faults.append(f"line {line}: nothing has the id of the link {href!r}")
    for tag, name, value, line in reader.fetches:
        faults.append(f"line {line}: <{tag} {name}={value!r}> would fetch a resource")
    lowered = text.lower()
    for fetch in ("@import", "url("):
        if fetch in lowered:
            faults.append(f"the style fetches with {fetch}")
    return faults, len(reader.links)


# Pages the check must refuse, each with a part of the fault it must name,
# and one it must pass.
SELF_TEST = [
    ('<p id="a"><a href="#b">b</a></p>', "nothing has the id of the link '#b'"),
    ('<p id="a"></p><p id="a"></p><a href="#a">a</a>', "the id 'a' is used twice"),
    ('<a href="#a" id="a">a</a><a href="other.html#a">o</a>', "links out of the page"),
    ('<a href="#a" id="a">a</a><script src="x.js"></script>', "would fetch a resource"),
    ('<a href="#a" id="a">a</a><link rel="stylesheet" href="x.css">', "would fetch a resource"),
    ('<a href="#a" id="a">a</a><style>p{background:url(x.png)}</style>', "the style fetches"),
    ('<p>no link</p>', "no link at all"),
    ('<a href="#a" id="a">a</a><a href="#b"></a><b id="b"/>', None),
]


def self_test() -> int:
    failed = 0
    for html, fault in SELF_TEST:
        faults, _ = faults_of(html)
        good = any(fault in f for f in faults) if fault else not faults
        if not good:
            print(f"{html!r}: expected {fault!r}, found {faults}")
        failed += not good
    print(f"{len(SELF_TEST) - failed} passed, {failed} failed")
    return 1 if failed else 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    pages.add_page_arguments(parser)
    parser.add_argument("--page", action="append", default=[], help="a page file to read as it is")
    parser.add_argument("--self-test", action="store_true", help="check the check on pages with faults")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    failed = 0
    with pages.temporary_folder() as folder:
        found = [pages.Page(p, p, []) for p in args.page]
        if args.fixture or args.image or args.accuracy:
            found += pages.pages_from(args, folder)
        for page in found:
            with open(page.html, encoding="utf-8") as f:
                faults, links = faults_of(f.read())
            for fault in faults:
                print(f"{page.name}: {fault}")
            print(f"{page.name}: {links} links, {'all with a target' if not faults else f'{len(faults)} faults'}")
            failed += bool(faults)
    print(f"{len(found) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
