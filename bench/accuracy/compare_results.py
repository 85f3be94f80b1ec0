#!/usr/bin/env python3
"""Whether a tracked RESULTS.md agrees with one the benchmark wrote now.

    compare_results.py TRACKED NOW

A tool whose column reads n/a all the way down in NOW was not there to be
measured (dz80 not installed, a tamarind-map without --deep): its column,
its sections of wrong regions and the lines about it are left out of both
before they are compared. Everything else must be the same, line for line.
Exit 0 when they agree, 1 with a unified diff when they differ.
"""
import difflib
import re
import sys

NOT_MEASURED = "n/a"


def table(lines):
    """Index of the header row of the results table, and its column names."""
    for i, line in enumerate(lines):
        if line.startswith("| program |"):
            return i, [c.strip() for c in line.strip().strip("|").split("|")]
    sys.exit("no results table")


def unmeasured(lines):
    """The tools whose every row (the total too) reads n/a."""
    head, columns = table(lines)
    rows = []
    for line in lines[head + 2:]:
        if not line.startswith("|"):
            break
        rows.append([c.strip() for c in line.strip().strip("|").split("|")])
    return {name for k, name in enumerate(columns) if rows and all(r[k] == NOT_MEASURED for r in rows if len(r) > k)}


def without(lines, tools):
    """The lines with the columns, sections and notes of `tools` left out."""
    head, columns = table(lines)
    drop = [k for k, name in enumerate(columns) if name in tools]
    out = []
    in_dropped_section = False
    for i, line in enumerate(lines):
        if line.startswith("### "):
            m = re.match(r"^### [^,]+, (.+): ", line)
            in_dropped_section = bool(m) and m.group(1) in tools
        if in_dropped_section:
            continue
        if i >= head and line.startswith("|"):
            cells = line.strip().strip("|").split("|")
            line = "|" + "|".join(c for k, c in enumerate(cells) if k not in drop) + "|"
        elif any("`%s`" % tool in line for tool in tools) and line.startswith("Programs where"):
            if out and out[-1] == "":
                out.pop()  # the paragraph's blank line
            continue
        out.append(line)
    while out and out[-1] == "":
        out.pop()  # the blank line that opened a last section left out
    return out


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    tracked, now = (open(path).read().splitlines() for path in argv)
    missing = unmeasured(now) - unmeasured(tracked)
    for tool in sorted(missing):
        print("not compared: %s (not measured here)" % tool)
    diff = list(difflib.unified_diff(without(tracked, missing), without(now, missing), argv[0], argv[1], lineterm=""))
    if diff:
        print("\n".join(diff))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
