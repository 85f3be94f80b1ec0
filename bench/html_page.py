#!/usr/bin/env python3
"""The page of tamarind-map --deep --format html: how long it takes to
write against tamarind's own run on the same image, how large it is, and
how long the browser takes to open and draw it.

    python3 bench/html_page.py TAMARIND TAMARIND_MAP WORK_DIR [ROUNDS]

On RND64K (64 KiB of random bytes) and MONITOR (the 32 KiB ROM of
bench/prog/monitor.c), both from bench/make_inputs.py, loaded at 0 and
started at 0. In each round every job runs once, in turn:

  tamarind /o0 NAME.bin                       the listing, as a user runs it
  tamarind-map --deep -f json NAME.bin        the deep analysis and its map
  tamarind-map --deep -f asm NAME.bin         the same analysis, the lines of
                                              the annotated listing and their text
  tamarind-map --deep -f html NAME.bin        the same analysis and lines, and
                                              the page

and the medians of the wall times over the rounds are reported, with the
ratio html / tamarind, and html - asm: what the page itself costs beyond
the analysis and the listing's lines. Then headless chromium
(tests/browser/page_browser.py's browser) opens each page from file://
five times: the median time from the start of the navigation to the end of
the load event, and to the first frame drawn after it.
"""
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
INPUTS = ["RND64K", "MONITOR"]


def timed(command, cwd):
    began = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - began


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    tamarind, tamarind_map, work = (os.path.abspath(a) for a in argv[1:4])
    rounds = int(argv[4]) if len(argv) > 4 else 11
    inputs = os.path.join(work, "inputs")
    os.makedirs(inputs, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(HERE, "make_inputs.py"), inputs, *INPUTS], check=True,
                   stdout=subprocess.DEVNULL)
    rows = []
    pages = []
    for name in INPUTS:
        image = name + ".bin"
        jobs = {
            "tamarind": [tamarind, "/o0", image],
            "json": [tamarind_map, "--deep", "-o", "0", "-f", "json", "--output", name + ".json", image],
            "asm": [tamarind_map, "--deep", "-o", "0", "-f", "asm", "--output", name + ".asm", image],
            "html": [tamarind_map, "--deep", "-o", "0", "-f", "html", "--output", name + ".html", image],
        }
        times = {job: [] for job in jobs}
        for _ in range(rounds):
            for job, command in jobs.items():
                times[job].append(timed(command, inputs))
        median = {job: statistics.median(t) for job, t in times.items()}
        page = os.path.join(inputs, name + ".html")
        pages.append((name, page))
        rows.append((name, os.path.getsize(os.path.join(inputs, image)), median, os.path.getsize(page)))

    print(f"{rounds} rounds; median wall time in ms")
    print("| image | bytes | tamarind | -f json | -f asm | -f html | html / tamarind | html - asm | page bytes |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for name, size, m, page_size in rows:
        print(f"| {name} | {size} | {m['tamarind'] * 1000:.1f} | {m['json'] * 1000:.1f} | {m['asm'] * 1000:.1f} "
              f"| {m['html'] * 1000:.1f} | {m['html'] / m['tamarind']:.2f} | {(m['html'] - m['asm']) * 1000:.1f} "
              f"| {page_size} |")

    sys.path.insert(0, os.path.join(ROOT, "tests", "browser"))
    import page_browser  # noqa: E402
    import pages as page_sets  # noqa: E402
    with page_sets.temporary_folder() as folder:
        driver = page_browser.start_browser(os.path.join(folder, "profile"), 1280, 900)
        try:
            print("\n| page | load event, ms | first frame after it, ms |")
            print("|---|---:|---:|")
            for name, page in pages:
                load, paint = page_browser.measure(driver, page_sets.Page(name, page, []))
                print(f"| {name} | {load:.0f} | {paint:.0f} |")
        finally:
            driver.quit()


if __name__ == "__main__":
    main(sys.argv)
