#!/usr/bin/env python3
"""The deep analysis and the formats written from it, against tamarind's own
run on the same image: wall time medians, callgrind's instruction counts,
and the ratios to tamarind.

    python3 bench/deep_times.py TAMARIND TAMARIND_MAP WORK_DIR [--rounds N]
            [--no-callgrind] [NAME[:OPTION]...]

Images come from bench/make_inputs.py or bench/deep_shapes.py (default:
RND64K and MONITOR), loaded
at 0 and started at 0 unless an option is given with the name (NAME:/o100
loads and starts at 0100H, as tamarind's /o does; tamarind-map gets the same
as -o). In each round every job runs once, in turn:

  tamarind /o0 NAME.bin                       the listing, as a user runs it
  tamarind-map --deep -f json NAME.bin        the deep analysis and its map
  tamarind-map --deep -f asm NAME.bin         the annotated listing
  tamarind-map --deep -f html NAME.bin        the page

Reported per image and job: the median wall time over the rounds, the
median of the per-round ratios job / tamarind, and (unless --no-callgrind)
the instructions of one run under callgrind, with their ratio to
tamarind's. A job that its image is refused for (--format asm above FFFF)
is left out. The tables are printed as Markdown and written to
WORK_DIR/deep_times.tsv.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_INPUTS = ["RND64K", "MONITOR"]
FORMATS = ("json", "asm", "html")


def timed(command, cwd):
    began = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - began


def runs(command, cwd):
    """Whether the job succeeds on its image (an assembler listing holds
    addresses up to FFFF only: --format asm refuses larger images)."""
    return subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def instructions(command, cwd, label):
    out = os.path.join(cwd, f"callgrind.{label}.out")
    p = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + command, cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    for line in p.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1])
    raise RuntimeError(f"no instruction count from callgrind for {label}")


def jobs_for(tamarind, tamarind_map, name, option):
    image = name + ".bin"
    origin = option[2:] if option.startswith("/o") else "0"
    jobs = {"tamarind": [tamarind, option, image]}
    for fmt in FORMATS:
        jobs[fmt] = [tamarind_map, "--deep", "-o", origin, "-f", fmt, "--output", f"{name}.{fmt}", image]
    return jobs


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("tamarind")
    ap.add_argument("tamarind_map")
    ap.add_argument("work")
    ap.add_argument("inputs", nargs="*", default=DEFAULT_INPUTS)
    ap.add_argument("--rounds", type=int, default=21)
    ap.add_argument("--no-callgrind", action="store_true")
    a = ap.parse_intermixed_args()
    tamarind, tamarind_map, work = (os.path.abspath(p) for p in (a.tamarind, a.tamarind_map, a.work))
    inputs_and_options = [(s.split(":")[0], s.split(":")[1] if ":" in s else "/o0") for s in a.inputs]
    folder = os.path.join(work, "deep-inputs")
    os.makedirs(folder, exist_ok=True)
    sys.path.insert(0, HERE)
    import deep_shapes  # noqa: E402
    shaped = [n for n, _ in inputs_and_options if n in deep_shapes.SHAPES]
    listed = [n for n, _ in inputs_and_options if n not in deep_shapes.SHAPES]
    if listed:
        subprocess.run([sys.executable, os.path.join(HERE, "make_inputs.py"), folder, *listed], check=True,
                       stdout=subprocess.DEVNULL)
    if shaped:
        deep_shapes.main(["deep_shapes.py", folder, *shaped])

    rows = []
    for name, option in inputs_and_options:
        jobs = {job: command for job, command in jobs_for(tamarind, tamarind_map, name, option).items()
                if runs(command, folder)}
        times = {job: [] for job in jobs}
        for _ in range(a.rounds):
            for job, command in jobs.items():
                times[job].append(timed(command, folder))
        counts = {}
        if not a.no_callgrind:
            for job, command in jobs.items():
                counts[job] = instructions(command, folder, f"{name}.{job}")
        size = os.path.getsize(os.path.join(folder, name + ".bin"))
        for job in jobs:
            ratio = statistics.median(t / b for t, b in zip(times[job], times["tamarind"]))
            ir = counts.get(job)
            rows.append((name, size, job, statistics.median(times[job]), ratio, ir,
                         ir / counts["tamarind"] if ir is not None else None))

    print(f"{a.rounds} rounds; wall time medians in ms; ratio = median of the per-round ratios to tamarind")
    print("| image | bytes | job | wall ms | / tamarind | instructions | / tamarind | per byte |")
    print("|---|---:|---|---:|---:|---:|---:|---:|")
    with open(os.path.join(work, "deep_times.tsv"), "w") as tsv:
        tsv.write("image\tbytes\tjob\twall_ms\tratio\tinstructions\tinstruction_ratio\n")
        for name, size, job, wall, ratio, ir, ir_ratio in rows:
            irs = f"{ir:,}" if ir is not None else "-"
            irr = f"{ir_ratio:.2f}" if ir_ratio is not None else "-"
            per = f"{ir / size:.0f}" if ir is not None else "-"
            print(f"| {name} | {size} | {job} | {wall * 1000:.1f} | {ratio:.2f} | {irs} | {irr} | {per} |")
            tsv.write(f"{name}\t{size}\t{job}\t{wall * 1000:.3f}\t{ratio:.3f}\t{ir if ir is not None else ''}\t"
                      f"{ir_ratio if ir_ratio is not None else ''}\n")


if __name__ == "__main__":
    main()
