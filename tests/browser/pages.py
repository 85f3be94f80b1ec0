"""Where the pages under test come from, for the browser test and the link
check: the page of the hand-built small program (fixture_page), or the
page that tamarind-map writes of a real image, beside its JSON map.

A page set is a list of `Page` records; each names its HTML file, the
regions of the JSON map, and whether it is the fixture (whose contents the
tests know) or a real program.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field


@dataclass
class Page:
    name: str              # what a failure names: the image or "fixture"
    html: str              # the page's file
    regions: list          # [{"start", "last", "kind"}], from the JSON map
    fixture: bool = False  # the hand-built small program
    control: str = ""      # the control file the page was written with, if any
    extra: dict = field(default_factory=dict)


def add_page_arguments(parser: argparse.ArgumentParser) -> None:
    parser.add_argument("--fixture", metavar="FIXTURE_PAGE",
                        help="the fixture_page program: test the page of the hand-built program")
    parser.add_argument("--map", metavar="TAMARIND_MAP", help="the tamarind-map program")
    parser.add_argument("--image", action="append", default=[], metavar="IMAGE[:ARGS]",
                        help="an image to write the page of, with tamarind-map's address options "
                             "after a colon, comma-separated: GAME.COM:-o,100")
    parser.add_argument("--control", default="", help="a control file for every --image")


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}):\n{result.stderr}")
    return result


def fixture_pages(program: str, folder: str) -> list:
    """The fixture's page with its listing built by hand, whose every line
    the tests know, and with the listing make_asm_lines() writes of it."""
    found = []
    for name, extra in (("fixture", []), ("fixture, annotated", ["annotated"])):
        base = os.path.join(folder, name.replace(", ", "-"))
        run([program, base + ".html", base + ".json", *extra])
        with open(base + ".json", encoding="utf-8") as f:
            found.append(Page(name, base + ".html", json.load(f)["regions"], fixture=not extra))
    return found


def program_page(tamarind_map: str, spec: str, control: str, folder: str) -> Page:
    image, _, args = spec.partition(":")
    options = [a for a in args.split(",") if a]
    if control:
        options += ["--control", control]
    base = os.path.join(folder, os.path.basename(image))
    run([tamarind_map, "--deep", *options, "--format", "html", "--output", base + ".html", image])
    run([tamarind_map, "--deep", *options, "--format", "json", "--output", base + ".json", image])
    with open(base + ".json", encoding="utf-8") as f:
        regions = json.load(f)["regions"]
    return Page(os.path.basename(image), base + ".html", regions, control=control)


def pages_from(args, folder: str) -> list:
    pages = []
    if args.fixture:
        pages += fixture_pages(args.fixture, folder)
    for spec in args.image:
        if not args.map:
            sys.exit("--image needs --map")
        pages.append(program_page(args.map, spec, args.control, folder))
    if not pages:
        sys.exit("no page to test: give --fixture or --map and --image")
    return pages


def temporary_folder():
    return tempfile.TemporaryDirectory(prefix="tamarind-html-")
