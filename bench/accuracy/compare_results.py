#!/usr/bin/env python3
"""Whether a tracked RESULTS.md agrees with one the benchmark wrote now.

    compare_results.py TRACKED NOW
    compare_results.py --table README.md TRACKED

A tool whose column reads n/a all the way down in NOW was not there to be
measured (dz80 not installed, a tamarind-map without --deep): its column,
its sections of wrong regions and the lines about it are left out of both
before they are compared. Everything else must be the same, line for line.
Exit 0 when they agree, 1 with a unified diff when they differ.

With --table: the copy of the results table in README.md (the table whose
header row is RESULTS.md's) must be RESULTS.md's table, row for row; a
README without that table passes.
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


def table_rows(lines, header):
    """The rows of the table whose header row is `header`, header included."""
    if header not in lines:
        return None
    head = lines.index(header)
    end = head
    while end < len(lines) and lines[end].startswith("|"):
        end += 1
    return lines[head:end]


def compare_table(readme_path, results_path):
    readme, results = (open(path).read().splitlines() for path in (readme_path, results_path))
    head, _ = table(results)
    copied = table_rows(readme, results[head])
    if copied is None:
        return 0
    diff = list(difflib.unified_diff(copied, table_rows(results, results[head]), readme_path, results_path,
                                     lineterm=""))
    if diff:
        print("\n".join(diff))
        return 1
    return 0


def main(argv):
    if len(argv) == 3 and argv[0] == "--table":
        return compare_table(argv[1], argv[2])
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
