"""The HTML page in a real browser: Debian's chromium, headless, driven by
chromium-driver through python3-selenium.

For every page: it loads from a file:// address with no error on the
console and no request to the network; the map's cells cover the JSON
map's regions with their kinds, and every kind has one colour of its own,
the legend's; hovering over a cell tells its address, region, kind and
evidence; clicking a label, an address operand, a map cell, an index entry
and a caller brings the right line into view; `/` focuses the search, and
the search finds a routine by part of its name; the index sorts by name and
by address; the links are in the tab order; the light and dark themes
follow the browser's setting, and print leaves the controls out. For the
hand-built fixture also: the HTML in its string, title, comments and name
shows as text. With a control file: its titles and comments show in the
block heads and the listing.

  page_browser.py --fixture FIXTURE_PAGE
  page_browser.py --map TAMARIND_MAP --image GAME.COM:-o,100 [--control GAME.ctl]
  page_browser.py --map TAMARIND_MAP --accuracy bench/accuracy/accuracy.py [--only NAME]
      [--screenshot MAP.png [--screenshot-page NAME]] [--measure]

Exits 77 (skipped) when the browser, its driver or selenium is missing.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import sys
import time
import traceback

import pages

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None


def start_browser(profile: str, width: int, height: int):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--disable-default-apps", "--disable-extensions", f"--user-data-dir={profile}",
                     f"--window-size={width},{height}", "--force-color-profile=srgb",
                     "--hide-scrollbars"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    return webdriver.Chrome(service=Service(DRIVER), options=options)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def requests_of(driver, url):
    """The requests since the last call that count: any to the network, and
    any of the page's own that is not for a file or data. (The browser's own
    pages, its new tab, ask for chrome:// resources: not the page's.)"""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") != "Network.requestWillBeSent":
            continue
        request = message["params"]["request"]["url"]
        document = message["params"].get("documentURL", "")
        if request.startswith(("http:", "https:", "ws:", "wss:", "ftp:")) or (
                document.startswith(url) and not request.startswith(("file:", "data:", "about:"))):
            urls.append(request)
    return urls


def in_view(driver, element) -> bool:
    return driver.execute_script(
        "var r = arguments[0].getBoundingClientRect();"
        "return r.height > 0 && r.top >= 0 && r.bottom <= window.innerHeight;", element)


def by_id(driver, ident):
    return driver.find_element(By.ID, ident)


def wait_in_view(driver, ident, what):
    try:
        WebDriverWait(driver, 5).until(lambda d: in_view(d, by_id(d, ident)) and
                                       d.execute_script("return location.hash") == "#" + ident)
    except Exception:
        raise Failure(f"{what}: the line #{ident} is not in view after the click "
                      f"(hash {driver.execute_script('return location.hash')!r})")


def reset_view(driver):
    driver.execute_script("history.replaceState(null, '', location.pathname); window.scrollTo(0, 0);")


def click_link_to_far_line(driver, links, what):
    """Clicks the first of `links` whose target is out of view, and checks
    that the target is in view after it; in a short listing, where every
    target is in view, in a lower window. Returns the target's id."""
    size = driver.get_window_size()
    try:
        for height in (size["height"], 240):
            driver.set_window_size(size["width"], height)
            target = click_first_far(driver, links, what)
            if target:
                return target
    finally:
        driver.set_window_size(size["width"], size["height"])
    raise Failure(f"no {what} links to a line out of view ({len(links)} tried)")


def click_first_far(driver, links, what, tries=40):
    for link in links[:tries]:
        reset_view(driver)
        target = link.get_attribute("href").partition("#")[2]
        driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", link)
        if in_view(driver, by_id(driver, target)):
            continue
        link.click()
        wait_in_view(driver, target, f"{what} {link.text!r}")
        return target
    return None


# ---- the checks, each over a loaded page ------------------------------------

def check_load(driver, page):
    console = [e for e in driver.get_log("browser") if e["level"] in ("SEVERE", "WARNING")]
    check(not console, f"the console says: {console}")
    outside = requests_of(driver, "file://" + os.path.abspath(page.html))
    check(not outside, f"requests to the network: {outside}")
    check(driver.execute_script("return document.readyState") == "complete", "the page did not finish loading")


CELLS_SCRIPT = """
var out = [];
document.querySelectorAll('.grid a[data-r]').forEach(function (c) {
  var kind = null;
  c.classList.forEach(function (k) { if (k.indexOf('k-') === 0) kind = k.slice(2); });
  out.push([parseInt(c.dataset.a, 16), +c.style.flexGrow, kind, getComputedStyle(c).backgroundColor,
            c.getBoundingClientRect().width]);
});
var legend = {};
document.querySelectorAll('.legend li[data-k]').forEach(function (li) {
  legend[li.dataset.k] = getComputedStyle(li.querySelector('.sw')).backgroundColor;
});
return [out, legend];
"""


def check_cells(driver, page):
    cells, legend = driver.execute_script(CELLS_SCRIPT)
    regions = sorted(page.regions, key=lambda r: r["start"])
    check(cells, "the map has no cells")
    cells.sort(key=lambda c: c[0])
    check(cells[0][0] == regions[0]["start"], f"the first cell is at {cells[0][0]:X}, the map starts at "
          f"{regions[0]['start']:X}")
    region = 0
    at = regions[0]["start"]
    colour_of = {}
    for start, count, kind, colour, width in cells:
        check(start == at, f"a gap or an overlap in the cells at {at:X} (cell at {start:X})")
        while regions[region]["last"] < start:
            region += 1
        r = regions[region]
        check(start + count - 1 <= r["last"], f"the cell {start:X}+{count} runs past the region "
              f"{r['start']:X}-{r['last']:X}")
        check(kind == r["kind"], f"the cell at {start:X} is drawn as {kind}, the JSON map says {r['kind']}")
        check(width > 0, f"the cell at {start:X} has no width")
        colour_of.setdefault(kind, set()).add(colour)
        at = start + count
    check(at == regions[-1]["last"] + 1, f"the cells end at {at - 1:X}, the map at {regions[-1]['last']:X}")
    for kind, colours in colour_of.items():
        check(len(colours) == 1, f"the {kind} cells have several colours: {colours}")
        check(colours == {legend.get(kind)}, f"the {kind} cells are {colours}, the legend says {legend.get(kind)}")
    by_colour = {}
    for kind, colour in legend.items():
        check(colour not in by_colour, f"{kind} and {by_colour.get(colour)} have one colour, {colour}")
        by_colour[colour] = kind
    return len(cells)


def cell_count(driver, cell):
    """How many addresses a cell stands for: its width in the grid."""
    return int(driver.execute_script("return +arguments[0].style.flexGrow", cell))


def widest_cell(driver):
    index = driver.execute_script(
        "var cells = document.querySelectorAll('.grid a[data-r]'), best = 0;"
        "cells.forEach(function (c, i) { if (+c.style.flexGrow > +cells[best].style.flexGrow) best = i; });"
        "return best;")
    return driver.find_elements(By.CSS_SELECTOR, ".grid a[data-r]")[index]


def point_at_address(driver, cell, index):
    """Moves the pointer over the `index`th address of the cell."""
    box = driver.execute_script("var r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", cell)
    count = cell_count(driver, cell)
    x = (index + 0.5) * box[0] / count - box[0] / 2
    ActionChains(driver).move_to_element_with_offset(cell, int(round(x)), 0).perform()


def check_hover(driver, page):
    reset_view(driver)
    cell = widest_cell(driver)
    count = cell_count(driver, cell)
    index = count // 2
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", cell)
    point_at_address(driver, cell, index)
    tip = by_id(driver, "tip")
    WebDriverWait(driver, 5).until(lambda d: tip.is_displayed())
    text = tip.text
    address = int(cell.get_attribute("data-a"), 16)
    region = next(r for r in page.regions if r["start"] <= address <= r["last"])
    # The pointer may stand a pixel off on narrow cells: one address either way.
    shown = re.match(r"([0-9A-F]{4,5})H", text)
    check(shown and abs(int(shown.group(1), 16) - (address + index)) <= max(1, count // 64),
          f"hovering at {address + index:X} shows {text!r}")
    for part in (f"region {region['start']:04X}H-{region['last']:04X}H", region["kind"], ", by "):
        check(part in text, f"hovering over {address + index:X}: {part!r} missing from {text!r}")
    return text


def line_addresses(driver):
    """The lines with an id, in the listing's order: (address, id)."""
    ids = driver.execute_script(
        "return Array.prototype.map.call(document.querySelectorAll('#listing .k > p[id]'), e => e.id);")
    return [(int(i[1:], 16), i) for i in ids]


def check_cell_click(driver, page):
    reset_view(driver)
    cell = widest_cell(driver)
    count = cell_count(driver, cell)
    start = int(cell.get_attribute("data-a"), 16)
    index = count - 1 if count < 4 else (count * 3) // 4
    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", cell)
    point_at_address(driver, cell, index)
    ActionChains(driver).click().perform()
    WebDriverWait(driver, 5).until(lambda d: d.execute_script("return location.hash") != "")
    target = driver.execute_script("return location.hash")[1:]
    wait_in_view(driver, target, f"the map cell at {start + index:X}")
    # The line in view is the one that makes the byte: the last line at or
    # below the address, give or take the pixel the pointer may be off.
    address = int(target[1:], 16)
    lines = sorted(a for a, _ in line_addresses(driver) if a <= DEEP_LAST)
    behind = [a for a in lines if a > address]
    slack = max(1, count // 64)
    check(address <= start + index + slack and (not behind or behind[0] > start + index - slack),
          f"clicking at {start + index:X} shows the line at {address:X}")
    return target


DEEP_LAST = 0xFFFFF


def check_clicks(driver, page):
    done = {}
    # A label, as a jump or a call names it; an address operand, as any
    # other instruction or data line does.
    operands = driver.find_elements(By.CSS_SELECTOR, "#listing .k > p:not(.cm) > a")
    texts = driver.execute_script("return arguments[0].map(a => a.parentNode.textContent)", operands)
    flow = re.compile(r"^(?:[^\t]*:)?\t(CALL|JP|JR|DJNZ|RST)\b")
    jumps = [a for a, t in zip(operands, texts) if flow.match(t)]
    others = [a for a, t in zip(operands, texts) if not flow.match(t)]
    check(jumps and others, f"linked operands: {len(jumps)} of jumps and calls, {len(others)} others")
    done["label"] = click_link_to_far_line(driver, jumps, "label")
    done["operand"] = click_link_to_far_line(driver, others, "address operand")
    callers = driver.find_elements(By.CSS_SELECTOR, "#listing .xr a")
    check(callers, "no block head lists a caller")
    done["caller"] = click_link_to_far_line(driver, callers[::-1], "caller")
    entries = driver.find_elements(By.CSS_SELECTOR, "#index td.nm a")
    check(entries, "the index has no entry")
    done["index"] = click_link_to_far_line(driver, entries[::-1], "index entry")
    done["cell"] = check_cell_click(driver, page)
    return done


def check_search(driver, page):
    reset_view(driver)
    driver.find_element(By.TAG_NAME, "body").send_keys("/")
    check(driver.execute_script("return document.activeElement.id") == "search", "'/' does not focus the search")
    names = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "#index tr[data-k=routine] td.nm a")]
    check(names, "the index lists no routine")
    name = max(names, key=len)
    part = name[1:-1] if len(name) > 3 else name
    search = by_id(driver, "search")
    search.send_keys(part.lower())
    shown = driver.execute_script(
        "return Array.prototype.filter.call(document.querySelectorAll('#index tbody tr'), r => !r.hidden)"
        ".map(r => r.textContent);")
    check(any(name in row for row in shown), f"searching for {part!r} does not show {name}")
    check(all(part.lower() in row.lower() for row in shown), f"searching for {part!r} shows other rows")
    search.send_keys(Keys.ESCAPE)
    total = len(driver.find_elements(By.CSS_SELECTOR, "#index tbody tr"))
    check(len(driver.find_elements(By.CSS_SELECTOR, "#index tbody tr:not([hidden])")) == total,
          "Escape does not clear the search")
    return f"{part!r} found {name} among {len(shown)} of {total}"


def check_sorting(driver, page):
    reset_view(driver)
    button = driver.find_element(By.CSS_SELECTOR, ".index button[data-sort=n]")
    button.click()
    named = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "#index tbody tr td.nm")]
    # The named rows first, in the order of their names as a reader sorts
    # them (no case, no underscores), the unnamed behind.
    check("" not in named or set(named[named.index(""):]) == {""}, "sorted by name: a row without a name among them")
    named = [n for n in named if n]
    key = [n.lower().replace("_", "") for n in named]
    check(key == sorted(key), f"sorted by name: {named[:8]}...")
    driver.find_element(By.CSS_SELECTOR, ".index button[data-sort=a]").click()
    addresses = [int(r.get_attribute("data-a")) for r in driver.find_elements(By.CSS_SELECTOR, "#index tbody tr")]
    check(addresses == sorted(addresses), "sorted by address: not in order")


def check_keyboard(driver, page):
    """Every link is in the tab order; Tab from the heading goes through
    the navigation; the skip link shows when focused; a focused map cell
    tells what it is."""
    reset_view(driver)
    out_of_order = driver.execute_script("return document.querySelectorAll('a[tabindex^=\"-\"]').length")
    check(out_of_order == 0, f"{out_of_order} links are out of the tab order")
    # A click on the heading sets where the tab order starts from.
    driver.execute_script("document.activeElement && document.activeElement.blur()")
    driver.find_element(By.TAG_NAME, "h1").click()
    ActionChains(driver).send_keys(Keys.TAB).perform()
    first = driver.execute_script("return document.activeElement.getAttribute('href')")
    ActionChains(driver).send_keys(Keys.TAB).perform()
    second = driver.execute_script("return document.activeElement.getAttribute('href')")
    check([first, second] == ["#map", "#doubts"], f"Tab from the heading goes to {first!r}, {second!r}")
    skip = driver.find_element(By.CSS_SELECTOR, "a.skip")
    driver.execute_script("arguments[0].focus()", skip)
    check(in_view(driver, skip), "the focused skip link is not in view")
    cell = driver.find_element(By.CSS_SELECTOR, ".grid a[data-r]")
    driver.execute_script("arguments[0].focus()", cell)
    tip = by_id(driver, "tip")
    check(tip.is_displayed() and "region" in tip.text, f"a focused cell shows {tip.text!r}")
    driver.execute_script("arguments[0].blur()", cell)


THEME_SCRIPT = """
var cell = document.querySelector('.grid a[data-r]');
var kind = Array.prototype.find.call(cell.classList, k => k.indexOf('k-') === 0).slice(2);
var swatch = document.querySelector('.legend li[data-k=' + kind + '] .sw');
return [getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color,
        getComputedStyle(cell).backgroundColor, getComputedStyle(swatch).backgroundColor];
"""

PRINT_SCRIPT = """
return [getComputedStyle(document.querySelector('nav')).display,
        getComputedStyle(document.getElementById('search')).display,
        getComputedStyle(document.querySelector('.k')).contentVisibility,
        getComputedStyle(document.querySelector('.box')).overflow];
"""


def check_themes(driver, page):
    """Light and dark by the browser's setting, the map's colours with them;
    in print, no controls, and the whole listing drawn."""
    try:
        colours = {}
        for scheme in ("light", "dark"):
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                   {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
            colours[scheme] = driver.execute_script(THEME_SCRIPT)
            background, text, cell, swatch = colours[scheme]
            check(background != text, f"{scheme}: text and background are both {text}")
            check(cell == swatch, f"{scheme}: a cell is {cell}, its legend {swatch}")
        check(colours["light"][0] != colours["dark"][0], "the dark theme has the light one's background")
        check(colours["light"][2] != colours["dark"][2], "the map has the same colours in both themes")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        shown = driver.execute_script(PRINT_SCRIPT)
        check(shown == ["none", "none", "visible", "visible"], f"in print: navigation, search, listing, boxes {shown}")
    finally:
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "", "features": []})


def check_fixture_text(driver, page):
    """The HTML in the fixture's strings, title, comment and name is text."""
    for selector in ("#listing script", "#index b", "the", "tag", "h1 fixture", "h1 i"):
        check(not driver.find_elements(By.CSS_SELECTOR, selector), f"markup from the map: {selector}")
    # The listing's own <b> elements are its labels, "NAME:", at the start of a line.
    stray = driver.execute_script(
        "return Array.prototype.filter.call(document.querySelectorAll('#listing b'), b =>"
        " b.parentNode.parentNode.className !== 'k' || b.previousSibling || !/:$/.test(b.textContent)).length")
    check(stray == 0, f"markup from the map: {stray} <b> elements in the listing that are no label")
    texts = driver.execute_script(
        "return [document.querySelector('h1').textContent, document.querySelector('.k > .cm').textContent,"
        " document.querySelector('.bh .tt').textContent, document.querySelector('#L0110').textContent,"
        " document.querySelector('tr[data-k=text] .dt').textContent, document.querySelector('#A0108 i').textContent,"
        " document.title]")
    expected = ["SMALL.COM <fixture>", "; Entry <script>alert(1)</script>", "Prints <the> message & returns",
                "MSG:\tDB   'Hi <b>&\"',0", "Hi <b>&\"\\x00", "; user's \"word\" & <tag>",
                "SMALL.COM <fixture> \u2013 tamarind-map"]
    check(texts == expected, f"shown as {texts}, not {expected}")
    # The title in the hover of PRINT's cell.
    cell = driver.find_element(By.CSS_SELECTOR, ".grid a[data-a='0108']")
    point_at_address(driver, cell, 1)
    tip = by_id(driver, "tip")
    WebDriverWait(driver, 5).until(lambda d: tip.is_displayed())
    check("Prints <the> message & returns" in tip.text and "code, by flow from an entry" in tip.text,
          f"PRINT's hover says {tip.text!r}")


def check_control_text(driver, page):
    """A control file's titles head their blocks and its comments stand in
    the listing: the file's `title`, `;` and `>` lines, as text."""
    wanted = control_texts(page.control)
    heads = driver.execute_script(
        "return Array.prototype.map.call(document.querySelectorAll('#listing .bh'), h => h.textContent);")
    lines = driver.execute_script(
        "return Array.prototype.map.call(document.querySelectorAll('#listing .k > p'), h => h.textContent);")
    check(wanted, f"the control file {page.control} has no title or comment")
    for kind, address, text in wanted:
        if kind == "title":
            check(any(text in h for h in heads), f"the title {text!r} of {address:X} heads no block")
        else:
            check(any(text in l for l in lines), f"the comment {text!r} of {address:X} is not in the listing")
    return len(wanted)


def control_texts(path):
    """(kind, address, text) of the titles and comments of a control file:
    a region's title (`t 0140-015F Messages`), a comment above a line
    (`> 0120 words`) or on it (`; 0105 words`)."""
    found = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            region = re.match(r"\s*[cbtwpsu]\s+(?:0[xX])?([0-9A-Fa-f]+)[hH]?(?:-\S+)?\s+(\S.*?)\s*$", line)
            comment = re.match(r"\s*([>;])\s+(?:0[xX])?([0-9A-Fa-f]+)[hH]?\s+(\S.*?)\s*$", line)
            if region:
                found.append(("title", int(region.group(1), 16), region.group(2)))
            elif comment:
                found.append(("comment", int(comment.group(2), 16), comment.group(3)))
    return found


# The time from the start of the navigation to the end of the load event,
# and to the first frame drawn after it (two animation frames on).
MEASURE_SCRIPT = """
var done = arguments[arguments.length - 1];
function measured() {
  var t = performance.getEntriesByType('navigation')[0];
  requestAnimationFrame(function () { requestAnimationFrame(function () {
    done([t.loadEventEnd, performance.now()]);
  }); });
}
if (document.readyState === 'complete' && performance.getEntriesByType('navigation')[0].loadEventEnd > 0) measured();
else window.addEventListener('load', function () { setTimeout(measured, 0); });
"""


def measure(driver, page, runs=5):
    """The medians over `runs` loads of the page: to the end of its load
    event, and to the first frame drawn after it, in ms."""
    loads, frames = [], []
    url = "file://" + os.path.abspath(page.html)
    driver.set_script_timeout(60)
    for _ in range(runs):
        driver.get("about:blank")
        driver.get(url)
        load, frame = driver.execute_async_script(MEASURE_SCRIPT)
        loads.append(load)
        frames.append(frame)
    return statistics.median(loads), statistics.median(frames)


def screenshot_map(driver, page, path):
    driver.set_window_size(1100, 1000)
    reset_view(driver)
    section = by_id(driver, "map")
    driver.execute_script("arguments[0].scrollIntoView()", section)
    section.screenshot(path)


def test_page(driver, page, args):
    url = "file://" + os.path.abspath(page.html)
    driver.get("about:blank")
    driver.get_log("performance")
    driver.get_log("browser")
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")
    report = []
    steps = [("load", check_load), ("cells", check_cells), ("hover", check_hover), ("clicks", check_clicks),
             ("search", check_search), ("sorting", check_sorting), ("keyboard", check_keyboard),
             ("themes", check_themes)]
    if page.fixture:
        steps.append(("text", check_fixture_text))
    if page.control:
        steps.append(("control", check_control_text))
    steps.append(("console", check_load))  # nothing the clicks did may have failed either
    failures = 0
    for name, step in steps:
        try:
            result = step(driver, page)
            shown = str(result).replace("\n", " | ")
            report.append(f"{name} ok" + (f" ({shown})" if result not in (None, True) else ""))
        except Failure as failure:
            report.append(f"{name} FAILED: {failure}")
            failures += 1
        except Exception:
            report.append(f"{name} FAILED: {traceback.format_exc()}")
            failures += 1
    if args.measure:
        load, paint = measure(driver, page)
        report.append(f"open: load event {load:.0f} ms, first frame after it {paint:.0f} ms "
                      f"({os.path.getsize(page.html)} bytes)")
    if args.screenshot and page.name == args.screenshot_page and not failures:
        screenshot_map(driver, page, args.screenshot)
        report.append(f"screenshot {args.screenshot}")
    for line in report:
        print(f"{page.name}: {line}")
    return failures == 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    pages.add_page_arguments(parser)
    parser.add_argument("--screenshot", help="the memory map of a page as a PNG, when its checks pass")
    parser.add_argument("--screenshot-page", default="",
                        help="with --screenshot: the name of the page (default: the last)")
    parser.add_argument("--measure", action="store_true", help="time the opening of each page")
    args = parser.parse_args()
    missing = [p for p in (CHROMIUM, DRIVER) if not os.path.exists(p)]
    if webdriver is None or missing:
        print(f"skipped: no {'selenium' if webdriver is None else ', '.join(missing)}")
        return SKIP
    passed = failed = 0
    with pages.temporary_folder() as folder:
        found = pages.pages_from(args, folder)
        if args.screenshot and not args.screenshot_page:
            args.screenshot_page = found[-1].name
        if args.screenshot and args.screenshot_page not in [p.name for p in found]:
            sys.exit(f"--screenshot-page {args.screenshot_page}: no such page")
        # The fixture is short: a low window, so that its lines can be out of view.
        height = 360 if all(p.name.startswith("fixture") for p in found) else 900
        driver = start_browser(os.path.join(folder, "profile"), 1280, height)
        try:
            for page in found:
                if test_page(driver, page, args):
                    passed += 1
                else:
                    failed += 1
        finally:
            driver.quit()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
