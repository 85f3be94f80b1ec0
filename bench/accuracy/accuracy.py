#!/usr/bin/env python3
"""Accuracy of the code/data split, measured against ground truth.

    accuracy.py [--quiet] TAMARIND TAMARIND_MAP WORK_DIR [RESULTS.md]

Builds the programs of this folder, whose code and data are known from how
they were built, runs the disassemblers on their images and scores, byte by
byte, what each takes for code:

  programs   prog/*.asm                            pasmo; truth: pasmo -d, whose
                                                   listing marks DEFB/DEFW/DEFS
                                                   (a DEFB behind a label op_...
                                                   is an instruction written as
                                                   bytes: code)
             bench/prog/monitor.c (the monitor     sdcc -mz80, makebin (32 KiB,
             ROM of the speed benchmark),          unused bytes FF); truth: the
             prog/*.c                              relocated listing (.rst) of the
                                                   program's own module: instruction
                                                   lines are code, .db/.dw/.ascii
                                                   lines data
  tools      tamarind /oL /sS, and with /d         code: the bytes of the listing's
                                                   instruction lines
             tamarind /d, fill as data             the same less the code regions
                                                   that tamarind-map -d marks
                                                   "suspect: fill"
             tamarind-map --deep --platform P      code: the regions of kind "code"
                                                   of the JSON map; n/a when the
                                                   tamarind-map has no --deep
             dz80 -t -b -xL (package d52),         code: the c ranges of the control
             dz80 -t -c for a CP/M program         file it writes

PROGRAMS below gives each program's load address L, start S and platform P,
as a user would give them. Bytes that no listing accounts
for are scored as not code when no section of the program lies there (the
fill between and behind the sections), and left out when a section without
a listing lies there (sdcc's start-up code crt0 and its library routines).

Precision: of the bytes a tool takes for code, the share that is code.
Recall: of the bytes that are code, the share the tool takes for code.
Writes RESULTS.md (the table and the regions each tool gets wrong), only
when its text changes, and prints it unless --quiet.
"""
import collections
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.dirname(HERE)

CODE, DATA, UNKNOWN = "code", "data", "unknown"


# ---- Ground truth -----------------------------------------------------------

def pasmo_truth(source, work, load):
    """Image, truth per byte and symbols of a pasmo program, from pasmo -d.

    The image starts at `load` (the program's first ORG). A DEFB line behind
    a label whose name begins with op_ is an instruction that pasmo has no
    form for, written as bytes: it counts as code."""
    name = os.path.splitext(os.path.basename(source))[0].upper()
    image_path = os.path.join(work, name + ".bin")
    run = subprocess.run(["pasmo", "-d", source, image_path], capture_output=True, text=True, check=True)
    image = open(image_path, "rb").read()
    truth = [DATA] * len(image)  # bytes no line placed: fill, not code
    symbols = []
    kind = None
    opcode_label = False
    line_re = re.compile(r"^([0-9A-F]{4}):([0-9A-F]*)(?:\t+(.*))?$")
    for line in run.stdout.splitlines():
        m = line_re.match(line)
        if not m:
            continue
        address, hexbytes, text = int(m.group(1), 16), m.group(2), (m.group(3) or "").strip()
        if text.startswith("label "):
            symbols.append((address, text[6:]))
            opcode_label = text[6:].startswith("op_")
            continue
        if text:
            kind = DATA if text.startswith("DEF") and not (opcode_label and text.startswith("DEFB")) else CODE
            opcode_label = False
        for i in range(len(hexbytes) // 2):
            if 0 <= address - load + i < len(image):
                truth[address - load + i] = kind
    return name, image, truth, symbols


RST_LINE = re.compile(r"^ {6}([0-9A-F]{6}) (.*)$")
RST_CONTINUED = re.compile(r"^ {13}((?:[0-9A-F]{2} ?)+)\s*$")


def sdcc_truth(source, work):
    """Image, truth per byte and symbols of an sdcc program, from its .rst and .map."""
    name = os.path.splitext(os.path.basename(source))[0].upper()
    build = os.path.join(work, name.lower() + ".build")
    os.makedirs(build, exist_ok=True)
    base = os.path.join(build, name.lower())
    # The image is built as the speed benchmark builds the monitor ROM. A
    # second build with -Wl-u has the linker write the relocated listing
    # (.rst) of the module; it lays the program out the same way, but ends
    # with an error because the library's crt0 comes without a listing.
    # The two builds run side by side.
    listed = os.path.join(build, "listed")
    os.makedirs(listed, exist_ok=True)
    listing_build = subprocess.Popen(["sdcc", "-mz80", "-Wl-u", "-o", os.path.join(listed, name.lower() + ".ihx"),
                                      source], cwd=listed, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["sdcc", "-mz80", "-o", base + ".ihx", source], cwd=build, capture_output=True, check=True)
    image_path = os.path.join(work, name + ".bin")
    subprocess.run(["makebin", base + ".ihx", image_path], check=True)
    listing_build.wait()
    base = os.path.join(listed, name.lower())
    if not os.path.exists(base + ".rst"):
        sys.exit("sdcc wrote no relocated listing for " + source)
    image = open(image_path, "rb").read()

    truth = [DATA] * len(image)
    # The sections of the map: their bytes have no listing unless the .rst has them.
    for line in open(base + ".map"):
        m = re.match(r"^(_\w+)\s+([0-9A-F]{8})\s+([0-9A-F]{8}) =", line)
        if m:
            start, size = int(m.group(2), 16), int(m.group(3), 16)
            for a in range(start, min(start + size, len(image))):
                truth[a] = UNKNOWN
    # crt0's header: the restart vectors and start-up code below _CODE.
    code_loc = 0x200
    for a in range(0, min(code_loc, len(image))):
        truth[a] = UNKNOWN

    symbols = []
    kind = None
    following = 0  # the address behind the bytes of the last line
    for line in open(base + ".rst"):
        line = line.rstrip("\n")
        m = RST_LINE.match(line)
        if not m:
            # A long .db or .ascii goes on in lines of bytes without an address.
            c = RST_CONTINUED.match(line)
            if c and kind is not None:
                for i in range(len(c.group(1).split())):
                    if following < len(image):
                        truth[following] = kind
                    following += 1
            continue
        address = int(m.group(1), 16)
        rest = line[13:]
        # Columns: bytes 13..32 (the cycle count of an instruction from 30 on),
        # line number 33..38, the source behind a TAB.
        field = rest[:20].split("[")[0]
        count = len(field.split())
        source_text = line[40:].strip() if len(line) > 40 else ""
        if count == 0:
            if source_text.endswith(":") and "$" not in source_text:
                symbols.append((address, source_text[:-1]))
            continue
        if source_text:
            kind = DATA if source_text.startswith(".") else CODE
        for i in range(count):
            if address + i < len(image):
                truth[address + i] = kind
        following = address + count
    return name, image, truth, symbols


# ---- Tools ------------------------------------------------------------------
#
# Each tool is run as a user would run it on the program: with its load
# address and its start, and the deep map with the platform too. `prog` is
# the program's row of PROGRAMS; `image` its bytes from prog.load on.

def mark(code, prog, first, last):
    """Marks the absolute addresses first..last (inclusive) as code."""
    for a in range(max(first - prog.load, 0), min(last - prog.load + 1, len(code))):
        code[a] = True


def with_image(prog, image, extension=".bin"):
    d = tempfile.TemporaryDirectory()
    with open(os.path.join(d.name, prog.name + extension), "wb") as f:
        f.write(image)
    return d


def tamarind_code(tamarind, prog, image, detail):
    with with_image(prog, image) as d:
        args = [tamarind, "/o%X" % prog.load, "/s%X" % prog.start] + (["/d"] if detail else []) + [prog.name + ".bin"]
        subprocess.run(args, cwd=d, capture_output=True, check=True)
        listing = open(os.path.join(d, prog.name + ".lst"), "rb").read().decode("latin-1")
    code = [False] * len(image)
    for line in listing.split("\r\n"):
        if line.startswith(";") or "\t;" not in line:
            continue
        text = line.split("\t", 2)[1] if "\t" in line else ""
        m = re.search(r"\t;([0-9A-F]{4,5}) ([0-9A-F]*)", line)
        if not m or text.startswith("DB   "):
            continue
        address = int(m.group(1), 16)
        mark(code, prog, address, address + len(m.group(2)) // 2 - 1)
    return code


def map_args(prog):
    return ["-o", "%X" % prog.load, "-s", "%X" % prog.start]


def tamarind_detail_without_fill(tamarind_map, prog, image, detail_code):
    """/d's code less the code regions that the map marks as found in fill."""
    with with_image(prog, image) as d:
        path = os.path.join(d, prog.name + ".bin")
        tsv = subprocess.run([tamarind_map, "-d", "-f", "tsv"] + map_args(prog) + [path],
                             capture_output=True, text=True, check=True).stdout
    code = [False] * len(image)
    for line in tsv.splitlines():
        start, last, kind, _, suspect = line.split("\t")[:5]
        if kind == "code" and suspect != "fill":
            mark(code, prog, int(start, 16), int(last, 16))
    # The map's code is the listing's: where the fill marks are left out,
    # nothing else may differ.
    fill = [c and not m for c, m in zip(detail_code, code)]
    if any(m and not c for c, m in zip(detail_code, code)):
        sys.exit("tamarind-map -d and the listing of tamarind /d differ on " + prog.name)
    return code, sum(fill)


def has_deep(tamarind_map):
    """Whether this tamarind-map has the deep analysis (--deep in its usage)."""
    run = subprocess.run([tamarind_map, "--help"], capture_output=True, text=True)
    return "--deep" in run.stdout + run.stderr


def address_value(value):
    return value if isinstance(value, int) else int(str(value).rstrip("hH"), 16)


def deep_code(tamarind_map, prog, image):
    """The code of the deep map: its regions of kind "code"."""
    with with_image(prog, image) as d:
        path = os.path.join(d, prog.name + ".bin")
        command = [tamarind_map, "--deep", "--platform", prog.platform, "-f", "json"] + map_args(prog) + [path]
        run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("%s on %s: exit %d: %s" % (" ".join(command[1:-1]), prog.name, run.returncode, run.stderr.strip()))
    document = json.loads(run.stdout)
    code = [False] * len(image)
    for region in document["regions"]:
        if region["kind"] == "code":
            mark(code, prog, address_value(region["start"]), address_value(region["last"]))
    return code


def dz80_code(prog, image):
    """dz80 traces from the load address (-x), or from 0100H for a .com (-c)."""
    cpm = prog.platform == "cpm"
    with with_image(prog, image, ".com" if cpm else ".bin") as d:
        args = ["dz80", "-t"] + (["-c"] if cpm else ["-b"] + (["-x%x" % prog.load] if prog.load else []))
        subprocess.run(args + [prog.name], cwd=d, capture_output=True, check=True)
        control = open(os.path.join(d, prog.name + ".ctl")).read()
    code = [False] * len(image)
    for line in control.splitlines():
        m = re.match(r"^c ([0-9a-fA-F]{4})(?:-([0-9a-fA-F]{4}))?", line)
        if m:
            first = int(m.group(1), 16)
            mark(code, prog, first, int(m.group(2), 16) if m.group(2) else first)
    return code


# ---- Scoring ----------------------------------------------------------------

def score(truth, code):
    tp = fp = fn = 0
    for t, c in zip(truth, code):
        if t == UNKNOWN:
            continue
        if c and t == CODE:
            tp += 1
        elif c:
            fp += 1
        elif t == CODE:
            fn += 1
    return tp, fp, fn


def wrong_regions(truth, code, symbols, load):
    """Runs of scored bytes the tool gets wrong: (first, last, what, symbol),
    by absolute address."""
    regions = []
    current = None
    for a, (t, c) in enumerate(zip(truth, code)):
        what = None
        if t != UNKNOWN:
            if c and t != CODE:
                what = "data taken for code"
            elif not c and t == CODE:
                what = "code missed"
        if current and (what != current[2] or a != current[1] + 1):
            regions.append(current)
            current = None
        if what:
            current = [a if current is None else current[0], a, what]
    if current:
        regions.append(current)
    regions = [(first + load, last + load, what) for first, last, what in regions]
    named = []
    # By address; at one address the name defined last, nearest the bytes.
    ordered = sorted(symbols, key=lambda s: s[0])
    for first, last, what in regions:
        inside = [s for s in ordered if s[0] <= first]
        label = ""
        if inside:
            base, sym = inside[-1]
            label = sym if base == first else "%s+%XH" % (sym, first - base)
        named.append((first, last, what, label))
    return named


def percent(numerator, denominator):
    return "-" if denominator == 0 else "%.1f" % (100.0 * numerator / denominator)


# The programs: source, how it is built, and how a user would run the tools
# on it: the load address (the image's first byte), the start, and the
# platform that the deep map is told.
Program = collections.namedtuple("Program", "source builder load start platform about name", defaults=(None,))

PROGRAMS = [
    Program("prog/inline.asm", "pasmo", 0, 0, "rom", "strings behind RST 08H, a command table, fill"),
    Program("prog/level.asm", "pasmo", 0, 0, "rom", "level data between routines, a table of phases"),
    Program("../prog/monitor.c", "sdcc", 0, 0, "rom", "the speed benchmark's ROM: commands through tables"),
    Program("prog/dispatch.c", "sdcc", 0, 0, "rom", "a switch, a table of handlers, a CRC table"),
    Program("prog/jptable.asm", "pasmo", 0, 0, "rom",
            "a monitor ROM whose services are reached through its table of JP, and device slots of EI, JP"),
    Program("prog/jphl.asm", "pasmo", 0, 0, "rom",
            "stepper firmware: JP (HL) through a word table behind CP n, JR NC; a pushed return address"),
    Program("prog/rstarg.asm", "pasmo", 0, 0, "rom",
            "an interpreter whose parser calls RST 08H with two bytes behind it; entries that skip bytes"),
    Program("prog/print.asm", "pasmo", 0x8000, 0x8000, "none",
            "a text adventure: strings behind CALL, ending in 0 or in bit 7; rooms through a table"),
    Program("prog/cpm.asm", "pasmo", 0x100, 0x100, "cpm",
            "a CP/M word count: '$' strings loaded with LD DE and printed through BDOS"),
    Program("prog/forth.asm", "pasmo", 0, 0, "rom",
            "threaded code: CALL docolon and address lists, headers with counted names"),
    Program("prog/msxrom.asm", "pasmo", 0x4000, 0x4010, "msx",
            "a cartridge: the AB header, INIT and STATEMENT, a timer hook, tiles and sprites"),
    Program("prog/tables.asm", "pasmo", 0, 0, "rom",
            "a vending machine: routines listed in data, state handlers, records, texts, fill"),
    Program("prog/smc.asm", "pasmo", 0x8000, 0x8000, "none",
            "a screen demo that rewrites its operands, an opcode, a JP and a CALL 0"),
    Program("prog/ixhalf.asm", "pasmo", 0x8000, 0x8000, "none",
            "a beeper player whose channels count in IXH, IYH; SLL, OUT (C),0"),
    Program("prog/bios.asm", "pasmo", 0xF200, 0xF200, "none",
            "a CP/M BIOS: its table of 17 JP, mode 2 handlers by address, disk headers of data addresses"),
    Program("prog/bytecode.c", "sdcc", 0, 0, "rom",
            "a byte-code machine: a dense switch that sdcc makes a table of JP, built-ins by pointer"),
    Program("prog/tasks.c", "sdcc", 0, 0, "rom",
            "a data logger: tasks, menu items and protocol states as records with routine pointers"),
]

TOOLS = ["tamarind", "tamarind /d", "/d, fill as data", "--deep", "dz80 -t"]
NOT_MEASURED = "n/a"


def build(prog, work):
    source = os.path.normpath(os.path.join(HERE, prog.source))
    if prog.builder == "pasmo":
        name, image, truth, symbols = pasmo_truth(source, work, prog.load)
    else:
        name, image, truth, symbols = sdcc_truth(source, work)
    return prog._replace(name=name), image, truth, symbols


def cell(counts):
    if counts is None:
        return NOT_MEASURED
    tp, fp, fn = counts
    return "%s / %s" % (percent(tp, tp + fp), percent(tp, tp + fn))


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    quiet = "--quiet" in argv
    argv = [a for a in argv if a != "--quiet"]
    tamarind, tamarind_map, work = (os.path.abspath(a) for a in argv[:3])
    results = argv[3] if len(argv) > 3 else os.path.join(HERE, "RESULTS.md")
    if os.path.isdir(work):
        shutil.rmtree(work)
    os.makedirs(work)
    deep = has_deep(tamarind_map)

    rows = []
    details = []
    fill_notes = []
    totals = {t: [0, 0, 0] for t in TOOLS}
    # The programs are built side by side (sdcc takes most of the time),
    # and measured in their order.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        built = list(pool.map(lambda prog: build(prog, work), PROGRAMS))
    for prog, image, truth, symbols in built:
        scored = sum(1 for t in truth if t != UNKNOWN)
        code_bytes = sum(1 for t in truth if t == CODE)
        detail = tamarind_code(tamarind, prog, image, True)
        without_fill, flagged = tamarind_detail_without_fill(tamarind_map, prog, image, detail)
        codes = {
            "tamarind": tamarind_code(tamarind, prog, image, False),
            "tamarind /d": detail,
            "/d, fill as data": without_fill,
            "--deep": deep_code(tamarind_map, prog, image) if deep else None,
            "dz80 -t": dz80_code(prog, image),
        }
        cells = []
        for tool in TOOLS:
            code = codes[tool]
            if code is None:
                cells.append(NOT_MEASURED)
                continue
            counts = score(truth, code)
            for i, v in enumerate(counts):
                totals[tool][i] += v
            cells.append(cell(counts))
            if tool != "/d, fill as data":
                details.append((prog.name, tool, counts[1], counts[2], wrong_regions(truth, code, symbols, prog.load)))
        detail_fp = score(truth, detail)[1]
        caught = detail_fp - score(truth, without_fill)[1]
        fill_notes.append("- %s: %d bytes marked, %d of them data; /d takes %d bytes of data for code." % (
            prog.name, flagged, caught, detail_fp))
        rows.append("| %s | %s | %04XH | %04XH | %s | %d | %d | %d | %s |" % (
            prog.name, prog.builder, prog.load, prog.start, prog.platform, len(image), scored, code_bytes,
            " | ".join(cells)))

    out = []
    out.append("# Accuracy of the code/data split")
    out.append("")
    out.append("Written by `bench/accuracy/run.sh`. Each cell is precision / recall of \"code\", in")
    out.append("per cent of bytes: of the bytes a tool takes for code, the share that is code; of")
    out.append("the code bytes, the share it takes for code. Ground truth: pasmo's listing")
    out.append("(`pasmo -d`) and sdcc's relocated listings (`.rst`). Scored bytes leave out")
    out.append("sdcc's start-up code and library routines, which come without a listing; the")
    out.append("fill between and behind sections counts as not code. Each program is run as a")
    out.append("user would: tamarind with `/o` the load address and `/s` the start,")
    out.append("tamarind-map with `-o` and `-s`, and `--deep` with `--platform` too; dz80 `-t`")
    out.append("with `-x` the load address (`-c` for the CP/M program), its code the `c` ranges")
    out.append("of the control file it writes. \"/d, fill as data\" is tamarind /d with the code")
    out.append("regions that `tamarind-map -d` marks `\"suspect\": \"fill\"` taken as data.")
    out.append("\"--deep\" is the code regions of `tamarind-map --deep -f json`; %s where the" % NOT_MEASURED)
    out.append("tamarind-map measured has no `--deep`.")
    out.append("")
    out.append("| program | built with | load | start | platform | image bytes | scored | code | "
               + " | ".join(TOOLS) + " |")
    out.append("|---|---|---|---|---|---:|---:|---:|" + "---:|" * len(TOOLS))
    out.extend(rows)
    cells = [NOT_MEASURED if tool == "--deep" and not deep else cell(totals[tool]) for tool in TOOLS]
    out.append("| all | | | | | | | | %s |" % " | ".join(cells))
    out.append("")
    out.append("The programs:")
    out.append("")
    for prog in PROGRAMS:
        out.append("- %s (`%s`): %s." % (os.path.splitext(os.path.basename(prog.source))[0].upper(),
                                         os.path.normpath(os.path.join("bench/accuracy", prog.source)), prog.about))
    out.append("")
    out.append("The fill warning of the map (code that /d found in a run of one repeated byte):")
    out.append("")
    out.extend(fill_notes)
    out.append("")
    out.append("## Regions each gets wrong")
    out.append("")
    out.append("Runs of scored bytes, by address (hexadecimal), named after the symbol they lie in;")
    out.append("at most ten a program and tool, the largest first.")
    for name, tool, fp, fn, regions in details:
        out.append("")
        out.append("### %s, %s: %d bytes of data taken for code, %d bytes of code missed" % (name, tool, fp, fn))
        if not regions:
            out.append("")
            out.append("None.")
            continue
        out.append("")
        largest = sorted(regions, key=lambda r: (-(r[1] - r[0]), r[0]))[:10]
        for first, last, what, label in sorted(largest):
            size = last - first + 1
            out.append("- %04X-%04X (%d byte%s): %s%s" % (first, last, size, "" if size == 1 else "s", what,
                                                        ", in " + label if label else ""))
        if len(regions) > 10:
            out.append("- and %d smaller regions" % (len(regions) - 10))
    text = "\n".join(out) + "\n"
    # Written only when it changes, so that a run with the same results
    # leaves the checkout as it was.
    previous = open(results).read() if os.path.exists(results) else None
    if text != previous:
        with open(results, "w") as f:
            f.write(text)
    if not quiet:
        print(text)


if __name__ == "__main__":
    main(sys.argv[1:])
