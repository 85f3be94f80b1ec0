#!/usr/bin/env python3
"""The measuring half of bench/run.sh: times tamarind in pairs with its peers
and two floors, takes peak memory and callgrind instruction counts, and
writes the TSV files and the report (bench/report.py) into the work folder.

Every job of one input runs in a folder of its own under WORK/runs/INPUT/,
on a copy of INPUT.bin, with its standard output sent to a file there. Each
run goes through the small launcher bench/harness/spawn.c, which gives the
wall time from the start of the child to its reaping and the child's peak
resident set (ru_maxrss).

Pairs: the jobs of one input run in rounds, one run of each job a round,
each round starting one job further on (A B C D, B C D A, C D A B, ...), so
that tamarind and every other job meet in every round, every job takes
every place over as many rounds as there are jobs, and no job runs right
behind a run of its own: a run right behind one of its own, which emptied
and wrote the same files a moment before, was measured about a tenth
faster than one behind another job (a writing floor: 2.03 against 2.24 ms).
With the order reversed every other round instead, the first and the last
job of the list ran so every other round. Two jobs keep one order. For
each pair the ratio tamarind/other is taken within each round, and the
median of those ratios is reported. The first round is a warm-up and is
dropped, unless the input is so slow that only one or two rounds fit in
the time budget. The first run of tamarind also saves the listing and
console that the writing floor copies.

Callgrind runs after all timing, on every core: one run of each job (total
Ir). In the quick mode jobs whose median wall time passed --callgrind-limit
seconds are left out (under callgrind a run takes fifty to a hundred times
as long); the full mode counts all of them.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

import report

MAIN = ["RND64K", "RNDFILL", "MONITOR", "LDCALL", "CBCALL", "CBFF"]
SCALING = ["R4K", "RND64K", "R1M", "R16M"]
TAMARIND_JOBS = ("tamarind", "tamarind /d")
# tamarind-map runs the same passes and throws the listing away: on these
# inputs it is timed beside tamarind, each mode against tamarind's own.
MAP_INPUTS = ("RND64K", "MONITOR")
MAP_JOBS = ("tamarind-map", "tamarind-map -d")


class Job:
    def __init__(self, key, name, argv, out):
        self.key, self.name, self._argv, self._out = key, name, argv, out

    def argv(self, base):
        return [a.format(base=base) for a in self._argv]

    def out(self, base):
        return self._out.format(base=base)


def make_jobs(a):
    saved = os.path.join(a.work, "saved")
    return {
        "tamarind": Job("tamarind", "tamarind", [a.tamarind, "/o0", "{base}.bin"], "{base}.con"),
        "tamarind /d": Job("tamarind_d", "tamarind /d", [a.tamarind, "/o0", "/d", "{base}.bin"], "{base}.con"),
        # Load at 0 (no -x); address and bytes in the comments; the listing
        # goes to BASE.z80.
        "dz80 -t": Job("dz80", "dz80 -t", ["dz80", "-t", "-d", "-b", "{base}"], "dz80.out"),
        "objdump": Job("objdump", "objdump", [a.objdump, "-D", "-b", "binary", "-m", "z80", "{base}.bin"],
                       "{base}.dis"),
        "z80dasm -a -l -t": Job("z80dasm", "z80dasm -a -l -t",
                                ["z80dasm", "-a", "-l", "-t", "-g", "0", "-o", "{base}.asm", "{base}.bin"],
                                "z80dasm.out"),
        # The map goes to standard output, which the launcher sends to a file.
        "tamarind-map": Job("map", "tamarind-map", [a.map, "{base}.bin"], "{base}.json"),
        "tamarind-map -d": Job("map_d", "tamarind-map -d", [a.map, "-d", "{base}.bin"], "{base}.json"),
        "floor: start": Job("start", "floor: start", [a.start_exit], "start.out"),
        # The writing floors copy what the tamarind job of the same options
        # wrote: each tamarind job is compared with its own floor.
        "floor: write": Job("write", "floor: write",
                            [a.write_copy, os.path.join(saved, "{base}.tamarind.lst"), "{base}.lst",
                             os.path.join(saved, "{base}.tamarind.con")], "{base}.con"),
        "floor: write /d": Job("write_d", "floor: write /d",
                               [a.write_copy, os.path.join(saved, "{base}.tamarind_d.lst"), "{base}.lst",
                                os.path.join(saved, "{base}.tamarind_d.con")], "{base}.con"),
    }

# The floor each tamarind job is compared with, in the column "floor: write".
OWN_WRITE_FLOOR = {"tamarind": "floor: write", "tamarind /d": "floor: write /d"}
# The map job each tamarind job is compared with, in the column "tamarind-map".
OWN_MAP_JOB = {"tamarind": "tamarind-map", "tamarind /d": "tamarind-map -d"}


def run_dir(a, base, job):
    return os.path.join(a.work, "runs", base, job.key)


def prepare(a, base, jobs):
    for job in jobs:
        d = run_dir(a, base, job)
        os.makedirs(d, exist_ok=True)
        shutil.copyfile(os.path.join(a.inputs, base + ".bin"), os.path.join(d, base + ".bin"))


def run_once(a, base, job):
    """One timed run: (seconds, peak KiB)."""
    d = run_dir(a, base, job)
    p = subprocess.run([a.spawn, d, job.out(base)] + job.argv(base), stdout=subprocess.PIPE, text=True)
    fields = p.stdout.split()
    if p.returncode != 0 or len(fields) != 3:
        sys.exit(f"bench: {job.name} on {base}: the launcher failed")
    ns, kib, code = map(int, fields)
    if code != 0:
        sys.exit(f"bench: {job.name} on {base} exited with status {code} (run folder {d})")
    return ns / 1e9, kib


def save_reference(a, base, job):
    d = run_dir(a, base, job)
    saved = os.path.join(a.work, "saved")
    os.makedirs(saved, exist_ok=True)
    shutil.copyfile(os.path.join(d, base + ".lst"), os.path.join(saved, f"{base}.{job.key}.lst"))
    shutil.copyfile(os.path.join(d, base + ".con"), os.path.join(saved, f"{base}.{job.key}.con"))


def time_rounds(a, base, jobs, budget, max_rounds, log):
    """Runs the rounds; returns one list of (seconds, KiB) per job name."""
    prepare(a, base, jobs)
    first = {}
    started = time.monotonic()
    for job in jobs:
        first[job.name] = run_once(a, base, job)
        if job.name in TAMARIND_JOBS:
            save_reference(a, base, job)
    round_s = time.monotonic() - started
    n = max(1, min(max_rounds, int(budget / round_s)))
    runs = {job.name: [] for job in jobs}
    if n < 3:
        for job in jobs:
            runs[job.name].append(first[job.name])
        n -= 1
    for i in range(n):
        # The first round above ran the list from its start.
        shift = (i + 1) % len(jobs) if len(jobs) > 2 else 0
        for job in jobs[shift:] + jobs[:shift]:
            runs[job.name].append(run_once(a, base, job))
    total = len(runs[jobs[0].name])
    log(f"   {base}: {total} round{'s' if total != 1 else ''} of {len(jobs)} jobs"
        f" ({round_s:.2f} s the first round)")
    return runs


def summarise(base, size, jobs, runs, rows, ratio_rows, raw):
    for job in jobs:
        raw += [{"input": base, "job": job.name, "round": i + 1, "seconds": t, "peak_kib": m}
                for i, (t, m) in enumerate(runs[job.name])]
        times = [t for t, _ in runs[job.name]]
        mems = [m for _, m in runs[job.name]]
        rows.append({"input": base, "bytes": size, "job": job.name, "runs": len(times),
                     "median_ms": statistics.median(times) * 1000,
                     "peak_kib": int(statistics.median(mems))})
    for ours in TAMARIND_JOBS:
        if ours not in runs:
            continue
        for job in jobs:
            if job.name in TAMARIND_JOBS:
                continue
            versus = job.name
            if versus in OWN_WRITE_FLOOR.values():
                if OWN_WRITE_FLOOR[ours] != versus:
                    continue
                versus = "floor: write"
            if versus in OWN_MAP_JOB.values():
                if OWN_MAP_JOB[ours] != versus:
                    continue
                versus = "tamarind-map"
            ratios = [t / o for (t, _), (o, _) in zip(runs[ours], runs[job.name])]
            ratio_rows.append({"input": base, "job": ours, "versus": versus, "pairs": len(ratios),
                               "median_ratio": statistics.median(ratios),
                               "low": min(ratios), "high": max(ratios)})


# ---- callgrind ----

LINE = re.compile(r"^\s*([\d,]+)\s+\(\s*([\d.]+)%\)\s+(.*)$")
# Self cost is put to the folder of the source line it comes from, so code
# inlined into another function still counts for its own folder.
GROUPS = ("analysis", "decode", "listing", "run")


def strip_tail(func, open_ch, close_ch):
    """Drops a bracketed group at the end of func, nested ones included."""
    if not func.endswith(close_ch):
        return func
    depth = 0
    for i in range(len(func) - 1, -1, -1):
        depth += {close_ch: 1, open_ch: -1}.get(func[i], 0)
        if depth == 0:
            return func[:i]
    return func


def split_entry(text):
    """'path/file.cpp:int ns::name<1>(args) [clone .x] [object]' ->
    ('path/file.cpp', 'file.cpp:name<1>')."""
    text = re.sub(r" \[/[^]]*\]$", "", text)
    path, _, func = text.partition(":")
    func = re.sub(r" \[clone [^]]*\]", "", func).replace("(anonymous namespace)::", "")
    func = re.sub(r"'\d+$", "", func)
    func = strip_tail(re.sub(r" const$", "", func), "(", ")")
    depth, cut = 0, 0  # a return type in front of the name goes
    for i, ch in enumerate(func):
        depth += {"<": 1, ">": -1, "(": 1, ")": -1}.get(ch, 0)
        if ch == " " and depth == 0:
            cut = i + 1
    func = func[cut:]
    if len(func) > 40:
        func = func[:37] + "..."
    where = "libc" if path.startswith("./") else os.path.basename(path)
    return path, f"{where}:{func}"


def group_of(path):
    if path.startswith("/usr/"):
        return "other"
    # callgrind_annotate names a file under the folder it runs in by its
    # path from there (src/...), any other by its whole path.
    m = re.search(r"(?:^|/)include/([a-z_]+)\.h$", path)
    if m:
        return m.group(1) if m.group(1) in GROUPS else "run"
    m = re.search(r"(?:^|/)src/([a-z_]+)/[^/]*$", path)
    if m:
        folder = "run" if m.group(1) == "common" else m.group(1)
        return folder if folder in GROUPS else "other"
    return "other"


def self_costs(cg):
    p = subprocess.run(["callgrind_annotate", "--auto=no", "--threshold=100", cg],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out, body = [], False
    for line in p.stdout.splitlines():
        if "file:function" in line:
            body = True
            continue
        m = LINE.match(line)
        if body and m:
            out.append((int(m.group(1).replace(",", "")), m.group(3)))
    return out


def callgrind_one(a, base, job):
    cgdir = os.path.join(a.work, "callgrind")
    cg = os.path.join(cgdir, f"{base}.{job.key}.out")
    d = run_dir(a, base, job)
    with open(os.path.join(d, job.out(base)), "wb") as out:
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={cg}"] + job.argv(base),
                       cwd=d, stdout=out, stderr=subprocess.DEVNULL)
    ir = None
    with open(cg) as f:
        for line in f:
            if line.startswith("summary:"):
                ir = int(line.split()[1])
    profile = None
    if job.name in TAMARIND_JOBS and ir:
        groups = dict.fromkeys(GROUPS + ("other",), 0)
        functions = {}
        for cost, text in self_costs(cg):
            path, name = split_entry(text)
            groups[group_of(path)] += cost
            functions[name] = functions.get(name, 0) + cost
        ranked = sorted(functions.items(), key=lambda kv: -kv[1])[:4]
        profile = {"input": base, "job": job.name, "ir": ir,
                   **{g: 100.0 * c / ir for g, c in groups.items()},
                   "top": "; ".join(f"{name} {100.0 * cost / ir:.1f}%" for name, cost in ranked)}
    return ir, profile


def main():
    ap = argparse.ArgumentParser()
    for name in ("work", "inputs", "tamarind", "map", "spawn", "start-exit", "write-copy", "objdump"):
        ap.add_argument("--" + name, required=True)
    ap.add_argument("--full", action="store_true")
    ap.add_argument("--budget", type=float, help="seconds of timed rounds per input")
    ap.add_argument("--callgrind-limit", type=float, default=1.0,
                    help="quick mode: no callgrind for jobs slower than this many seconds")
    ap.add_argument("--workers", type=int, default=len(os.sched_getaffinity(0)),
                    help="parallel callgrind runs (default: the cores this process may use)")
    a = ap.parse_args()
    budget = a.budget or (40.0 if a.full else 2.0)
    max_rounds = 101 if a.full else 15
    log = lambda text: print(text, flush=True)
    for d in ("runs", "saved", "callgrind"):
        shutil.rmtree(os.path.join(a.work, d), ignore_errors=True)
    os.makedirs(os.path.join(a.work, "callgrind"))

    all_jobs = make_jobs(a)
    main_jobs = ["tamarind", "tamarind /d", "dz80 -t", "objdump", "floor: start", "floor: write",
                 "floor: write /d"]
    rows, ratio_rows, scale_rows, tasks, raw = [], [], [], [], []

    log(f"== timing: rounds of all jobs, {budget:g} s per input, at most {max_rounds} rounds")
    for base in MAIN:
        jobs = [all_jobs[n] for n in main_jobs + (list(MAP_JOBS) if base in MAP_INPUTS else [])]
        size = os.path.getsize(os.path.join(a.inputs, base + ".bin"))
        runs = time_rounds(a, base, jobs, budget, max_rounds, log)
        summarise(base, size, jobs, runs, rows, ratio_rows, raw)
        tasks += [(base, job) for job in jobs]
        if a.full and base == "RND64K":
            # z80dasm takes seconds a run: its pairs with tamarind go in
            # rounds of their own, so that it does not cut the rounds of
            # the other jobs short.
            jobs = [all_jobs[n] for n in ("tamarind", "tamarind /d", "z80dasm -a -l -t")]
            log("   z80dasm in rounds of its own:")
            runs = time_rounds(a, base, jobs, budget, max_rounds, log)
            extra = []
            summarise(base, size, jobs, runs, extra, ratio_rows, [])
            rows += [r for r in extra if r["job"] not in TAMARIND_JOBS]
            tasks.append((base, jobs[-1]))
    for base in SCALING:
        size = os.path.getsize(os.path.join(a.inputs, base + ".bin"))
        if base in MAIN:
            scale_rows += [dict(r) for r in rows if r["input"] == base and r["job"] in TAMARIND_JOBS]
            continue
        jobs = [all_jobs[n] for n in TAMARIND_JOBS]
        runs = time_rounds(a, base, jobs, budget, max_rounds, log)
        summarise(base, size, jobs, runs, scale_rows, [], raw)
        tasks += [(base, job) for job in jobs]

    wall = {(r["input"], r["job"]): r["median_ms"] / 1000 for r in rows + scale_rows}
    skipped = []
    if not a.full:
        skipped = [(b, j.name) for b, j in tasks if wall[(b, j.name)] > a.callgrind_limit]
        tasks = [(b, j) for b, j in tasks if wall[(b, j.name)] <= a.callgrind_limit]
    tasks.sort(key=lambda t: -wall[(t[0], t[1].name)])
    log(f"== callgrind: {len(tasks)} runs on {a.workers} workers"
        + (f"; left out, slower than {a.callgrind_limit:g} s a run: "
           + ", ".join(f"{j} on {b}" for b, j in skipped) if skipped else ""))
    started = time.monotonic()
    irs, profiles = {}, []
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.workers) as pool:
        futures = {pool.submit(callgrind_one, a, b, j): (b, j.name) for b, j in tasks}
        for f in concurrent.futures.as_completed(futures):
            ir, profile = f.result()
            irs[futures[f]] = ir
            if profile:
                profiles.append(profile)
    log(f"   callgrind took {time.monotonic() - started:.1f} s")
    for r in rows + scale_rows:
        r["ir"] = irs.get((r["input"], r["job"]))
    order = {}
    for b in MAIN + SCALING:
        order.setdefault(b, len(order))
    profiles.sort(key=lambda p: (order[p["input"]], p["job"]))

    report.write_tsv(os.path.join(a.work, "results.tsv"), rows, report.RESULT_FIELDS)
    report.write_tsv(os.path.join(a.work, "ratios.tsv"), ratio_rows, report.RATIO_FIELDS)
    report.write_tsv(os.path.join(a.work, "scaling.tsv"), scale_rows, report.RESULT_FIELDS)
    report.write_tsv(os.path.join(a.work, "profile.tsv"), profiles, report.PROFILE_FIELDS)
    report.write_tsv(os.path.join(a.work, "runs.tsv"), raw, report.RUN_FIELDS)
    report.add_machine_fact(a.work, "load average after (1, 5, 15 min)", report.load_average())
    text = report.render(a.work, mode="full" if a.full else "quick")
    with open(os.path.join(a.work, "report.md"), "w") as f:
        f.write(text)
    print()
    print(text)


if __name__ == "__main__":
    main()
