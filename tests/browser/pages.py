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
                             "after a colon, comma-separated: GAME.COM:-o,100 (a .asm file is assembled "
                             "with pasmo first)")
    parser.add_argument("--control", default="", help="a control file for every --image")
    parser.add_argument("--accuracy", metavar="ACCURACY_PY",
                        help="bench/accuracy/accuracy.py: build its programs and test the page of each "
                             "(with --map), as the benchmark runs tamarind-map on them")
    parser.add_argument("--only", action="append", default=[],
                        help="with --accuracy: only the programs of these names")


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


def program_page(tamarind_map: str, image_and_options: str, control: str, folder: str) -> Page:
    image, _, args = image_and_options.partition(":")
    return image_page(tamarind_map, image, [a for a in args.split(",") if a], control, folder)


def image_page(tamarind_map: str, image: str, options: list, control: str, folder: str) -> Page:
    if image.endswith(".asm"):  # a program of the tests' own, assembled here
        binary = os.path.join(folder, os.path.basename(image)[:-4] + ".com")
        run(["pasmo", image, binary])
        image = binary
    if control:
        options += ["--control", control]
    base = os.path.join(folder, os.path.basename(image))
    run([tamarind_map, "--deep", *options, "--format", "html", "--output", base + ".html", image])
    run([tamarind_map, "--deep", *options, "--format", "json", "--output", base + ".json", image])
    with open(base + ".json", encoding="utf-8") as f:
        regions = json.load(f)["regions"]
    return Page(os.path.basename(image), base + ".html", regions, control=control)


def accuracy_pages(tamarind_map: str, accuracy_py: str, only: list, folder: str) -> list:
    """The programs of the accuracy benchmark, built by its own code, each
    run as the benchmark runs tamarind-map --deep on it: with its load
    address, start and platform."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(accuracy_py)))
    import accuracy  # noqa: E402 (the benchmark's module, found beside its script)
    work = os.path.join(folder, "accuracy")
    os.makedirs(work)
    found = []
    for prog in accuracy.PROGRAMS:
        built, image, _, _ = accuracy.build(prog, work)
        if only and built.name not in only:
            continue
        path = os.path.join(folder, built.name + ".bin")
        with open(path, "wb") as f:
            f.write(image)
        options = ["--platform", prog.platform, *accuracy.map_args(prog)]
        found.append(image_page(tamarind_map, path, options, "", folder))
    return found


def pages_from(args, folder: str) -> list:
    pages = []
    if args.fixture:
        pages += fixture_pages(args.fixture, folder)
    for image_and_options in args.image:
        if not args.map:
            sys.exit("--image needs --map")
        pages.append(program_page(args.map, image_and_options, args.control, folder))
    if args.accuracy:
        if not args.map:
            sys.exit("--accuracy needs --map")
        pages += accuracy_pages(args.map, args.accuracy, args.only, folder)
    if not pages:
        sys.exit("no page to test: give --fixture, or --map and --image or --accuracy")
    return pages


def temporary_folder():
    return tempfile.TemporaryDirectory(prefix="tamarind-html-")
