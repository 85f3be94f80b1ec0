#!/usr/bin/env python3
"""Writes and reads the TSV files of bench/run.sh and renders them as
markdown tables:

    python3 bench/report.py WORK      prints the report of WORK's TSV files

results.tsv  per input and job: runs, median wall time, median peak memory,
             callgrind Ir of one run (empty where it was not counted)
ratios.tsv   per input, tamarind job and other job: the median, lowest and
             highest of the ratios tamarind/other taken within each round
             (tamarind-map: the map job of the same mode)
scaling.tsv  as results.tsv, for tamarind on the random images of 4 KiB to
             16 MiB
profile.tsv  per tamarind callgrind run: the share of the instructions
             spent in the code of each source folder (src/analysis, decode,
             listing; run with src/common; other: the C library, the loader,
             the standard library's headers) and the four functions of the
             highest self cost
runs.tsv     every timed run
machine.tsv  where and from what the report was made (bench/run.sh writes
             it, pairs.py adds the load at the end): the commit, the
             compiler, the CPU, the cores, the load average before and after
"""

import csv
import os
import sys

RESULT_FIELDS = ["input", "bytes", "job", "runs", "median_ms", "peak_kib", "ir"]
RATIO_FIELDS = ["input", "job", "versus", "pairs", "median_ratio", "low", "high"]
PROFILE_FIELDS = ["input", "job", "ir", "analysis", "decode", "listing", "run", "other", "top"]
RUN_FIELDS = ["input", "job", "round", "seconds", "peak_kib"]
MACHINE_FIELDS = ["fact", "value"]
OTHERS = ["dz80 -t", "objdump", "z80dasm -a -l -t", "floor: start", "floor: write", "tamarind-map"]


def write_tsv(path, rows, fields):
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=fields, delimiter="\t", extrasaction="ignore", lineterminator="\n")
        w.writeheader()
        for r in rows:
            w.writerow({k: ("" if r.get(k) is None else
                            f"{r[k]:.6g}" if isinstance(r[k], float) else r[k]) for k in fields})


def read_tsv(path):
    if not os.path.exists(path):
        return []
    with open(path, newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def table(head, rows, right):
    out = ["| " + " | ".join(head) + " |",
           "|" + "|".join("---:" if i in right else "---" for i in range(len(head))) + "|"]
    out += ["| " + " | ".join(r) + " |" for r in rows]
    return "\n".join(out)


def ir_cells(r):
    if not r["ir"]:
        return ["–", "–"]
    ir = int(r["ir"])
    return [f"{ir:,}", f"{ir / int(r['bytes']):,.1f}"]


def ratio_text(v):
    return f"{v:,.0f}" if v >= 100 else f"{v:.2f}" if v >= 0.1 else f"{v:.2g}"


def size_name(n):
    n = int(n)
    return f"{n >> 20} MiB" if n >= 1 << 20 else f"{n >> 10} KiB"


def load_average():
    """The 1, 5 and 15 minute load averages, as /proc/loadavg gives them."""
    try:
        with open("/proc/loadavg") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return "unknown"


def add_machine_fact(work, fact, value):
    path = os.path.join(work, "machine.tsv")
    facts = read_tsv(path) if os.path.exists(path) else []
    facts = [f for f in facts if f["fact"] != fact] + [{"fact": fact, "value": value}]
    write_tsv(path, facts, MACHINE_FIELDS)


def render(work, mode=""):
    results = read_tsv(os.path.join(work, "results.tsv"))
    ratios = read_tsv(os.path.join(work, "ratios.tsv"))
    scaling = read_tsv(os.path.join(work, "scaling.tsv"))
    profile = read_tsv(os.path.join(work, "profile.tsv"))
    parts = []

    machine_path = os.path.join(work, "machine.tsv")
    if os.path.exists(machine_path):
        parts.append("### Made on\n")
        parts.append(table(["fact", "value"], [[m["fact"], m["value"]] for m in read_tsv(machine_path)], set()))
        parts.append("")

    parts.append(f"### Wall time, memory, instructions{f' ({mode} mode)' if mode else ''}\n")
    parts.append(table(
        ["input", "job", "runs", "median ms", "peak KiB", "Ir", "Ir/byte"],
        [[r["input"], r["job"], r["runs"], f"{float(r['median_ms']):.2f}", r["peak_kib"]] + ir_cells(r)
         for r in results], {2, 3, 4, 5, 6}))
    if any(not r["ir"] for r in results):
        parts.append("\n–: not counted in this mode (too slow under callgrind); `--full` counts it.")

    present = [o for o in OTHERS if any(r["versus"] == o for r in ratios)]
    by = {(r["input"], r["job"], r["versus"]): r for r in ratios}
    rows = []
    for inp in dict.fromkeys(r["input"] for r in ratios):
        for job in ("tamarind", "tamarind /d"):
            cells = []
            for o in present:
                r = by.get((inp, job, o))
                cells.append(ratio_text(float(r["median_ratio"])) if r else "")
            rows.append([inp, job] + cells)
    parts.append("\n### Wall-time ratios tamarind / other (median of the per-round ratios; below 1: tamarind is faster)\n")
    parts.append(table(["input", "tamarind job"] + present, rows, set(range(2, 2 + len(present)))))
    if "tamarind-map" in present:
        parts.append("\ntamarind-map: the same passes with the listing thrown away and the map written"
                     " (JSON), in the same mode as the tamarind job; 1 or above: the map is no slower.")

    if scaling:
        by = {(r["input"], r["job"]): r for r in scaling}
        rows = []
        for inp in dict.fromkeys(r["input"] for r in scaling):
            p, d = by.get((inp, "tamarind")), by.get((inp, "tamarind /d"))
            cell = lambda r, k: (f"{int(r['ir']) / int(r['bytes']):,.1f}" if k == "irb" and r and r["ir"]
                                 else f"{float(r['median_ms']):.1f}" if k == "ms" and r
                                 else r["peak_kib"] if k == "kib" and r else "–")
            rows.append([inp, size_name(p["bytes"])] + [cell(r, k) for k in ("irb", "ms", "kib") for r in (p, d)])
        parts.append("\n### Scaling: tamarind on random images\n")
        parts.append(table(["input", "size", "Ir/byte", "Ir/byte /d", "ms", "ms /d", "peak KiB", "peak KiB /d"],
                           rows, set(range(2, 8))))

    if profile:
        pct = lambda v: f"{float(v):.0f}%" if v else "–"
        parts.append("\n### Where tamarind spends its instructions (callgrind self cost by source folder,"
                     " and the top four functions)\n")
        parts.append(table(["input", "job", "Ir", "analysis", "decode", "listing", "run", "other",
                            "top functions (self)"],
                           [[p["input"], p["job"], f"{int(p['ir']):,}"]
                            + [pct(p[g]) for g in ("analysis", "decode", "listing", "run", "other")]
                            + [p["top"]] for p in profile],
                           {2, 3, 4, 5, 6, 7}))
    return "\n".join(parts) + "\n"


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    print(render(sys.argv[1]), end="")
