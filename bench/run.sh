#!/usr/bin/env bash
# Times tamarind side by side with two Z80 disassemblers from Debian that a
# user would reach for: dz80 -t (package d52, tracing) and z80dasm -a -l -t
# (package z80dasm, linear), each given the same job: load the image at 0,
# start at 0, write the listing to a file. Inputs: a 64 KiB random image and
# a 32 KiB ROM image of the C program bench/prog/monitor.c, compiled with
# sdcc -mz80. tamarind runs with and without /d.
#
# Measured per input and job: the median wall time (hyperfine), the median
# peak memory (/usr/bin/time -f %M), and the instructions of one run
# (callgrind, total Ir) and per input byte; then the ratios tamarind/peer,
# and callgrind_annotate's list of the functions where tamarind spends its
# instructions.
#
# Environment: BENCH_DIR (work folder, default build-bench/ in the checkout),
# BENCH_MIN_RUNS (timed runs per job at least, default 10; hyperfine adds
# runs while they fit in 3 s).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="${BENCH_DIR:-$root/build-bench}"
min_runs="${BENCH_MIN_RUNS:-10}"

# ---- Tools: installed from Debian's packages when missing ----
need=()
for pair in cmake:cmake g++:g++ dz80:d52 z80dasm:z80dasm sdcc:sdcc makebin:sdcc hyperfine:hyperfine \
            valgrind:valgrind callgrind_annotate:valgrind python3:python3; do
  command -v "${pair%%:*}" >/dev/null 2>&1 || need+=("${pair#*:}")
done
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "== installing: ${need[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $(printf '%s\n' "${need[@]}" | sort -u)
fi

# ---- The optimised program ----
echo "== build (Release, -O2) in $work/build"
mkdir -p "$work"
cmake -S "$root" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DNDEBUG" \
  -DTAMARIND_TESTS=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j "$(nproc 2>/dev/null || echo 2)" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; exit 1; }
tam="$work/build/tamarind"

# ---- Inputs ----
inputs="$work/inputs"
rm -rf "$inputs" "$work/runs" "$work/callgrind"
mkdir -p "$inputs" "$work/runs" "$work/callgrind"

# A 64 KiB image of seeded random bytes, the same on every machine.
python3 -c '
import random, sys
random.seed(64)
sys.stdout.buffer.write(bytes(random.getrandbits(8) for _ in range(65536)))' >"$inputs/RND64K.bin"

# The monitor program: sdcc lays it out from 0 (start-up code and restart
# vectors, code from 0x200), makebin writes the 32 KiB ROM image, unused
# bytes FF.
mkdir -p "$work/prog"
sdcc -mz80 -o "$work/prog/monitor.ihx" "$here/prog/monitor.c" >"$work/prog/sdcc.log" 2>&1 ||
  { cat "$work/prog/sdcc.log"; exit 1; }
makebin "$work/prog/monitor.ihx" "$inputs/MONITOR.bin"
used=$(python3 -c '
import sys
d = open(sys.argv[1], "rb").read().rstrip(b"\xff")
print(len(d))' "$inputs/MONITOR.bin")
echo "== inputs: RND64K.bin $(stat -c %s "$inputs/RND64K.bin") bytes;" \
  "MONITOR.bin $(stat -c %s "$inputs/MONITOR.bin") bytes, of which $used up to the last byte not FF"

# ---- Jobs ----
jobs=("tamarind" "tamarind /d" "dz80 -t" "z80dasm -a -l -t")

# Sets CMD to the command words of a job on the image BASE.bin. All jobs on
# one image run in the same folder; each writes its listing to a file of its
# own name there (tamarind BASE.lst, dz80 BASE.z80 and BASE.ctl, z80dasm
# BASE.asm).
job_command() {
  local job="$1" base="$2"
  case "$job" in
  "tamarind") CMD=("$tam" "$base") ;;
  "tamarind /d") CMD=("$tam" /d "$base") ;;
  "dz80 -t") CMD=(dz80 -t -d -b "$base") ;;  # load 0 (no -x), listing to BASE.z80
  "z80dasm -a -l -t") CMD=(z80dasm -a -l -t -g 0 -o "$base.asm" "$base.bin") ;;
  esac
}

job_file() { echo "$1" | tr -c 'a-z0-9\n' '_'; }

results="$work/results.tsv"
printf 'input\tbytes\tjob\tmedian_s\tpeak_kib\tir\n' >"$results"

for base in RND64K MONITOR; do
  size=$(stat -c %s "$inputs/$base.bin")
  d="$work/runs/$base"
  mkdir -p "$d"
  cp "$inputs/$base.bin" "$d/"
  hf=()
  for job in "${jobs[@]}"; do
    job_command "$job" "$base"
    hf+=(--command-name "$job" "$(printf '%q ' "${CMD[@]}")")
  done

  echo
  echo "== $base: wall time, at least $min_runs runs each"
  (cd "$d" && hyperfine --style basic -N --warmup 1 --min-runs "$min_runs" \
    --export-json "$work/$base.hyperfine.json" "${hf[@]}")

  for job in "${jobs[@]}"; do
    job_command "$job" "$base"
    # Peak memory: the median of three runs.
    mem=()
    for _ in 1 2 3; do
      (cd "$d" && /usr/bin/time -f %M -o "$work/time.txt" "${CMD[@]}" >/dev/null 2>&1) || true
      mem+=("$(tail -1 "$work/time.txt")")
    done
    peak=$(printf '%s\n' "${mem[@]}" | sort -n | sed -n 2p)
    # Instructions of one run.
    cg="$work/callgrind/$base.$(job_file "$job").out"
    (cd "$d" && valgrind --tool=callgrind --callgrind-out-file="$cg" "${CMD[@]}" >/dev/null 2>&1) || true
    ir=$(sed -n 's/^summary: *//p' "$cg")
    median=$(python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    if r["command"] == sys.argv[2]:
        print(r["median"])' "$work/$base.hyperfine.json" "$job")
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$base" "$size" "$job" "$median" "$peak" "$ir" >>"$results"
  done
done

echo
python3 "$here/report.py" "$results"

echo
echo "== where tamarind spends its instructions (callgrind)"
for cg in "$work"/callgrind/*.tamarind*.out; do
  name=$(basename "$cg" .out)
  echo "-- $name: the passes, inclusive"
  callgrind_annotate --auto=no --inclusive=yes --threshold=100 "$cg" 2>/dev/null |
    grep -E 'src/[^:]*:(trace_pass|order_pass|detail_pass|write_listing)\(' |
    sed -E 's# *\[[^]]*\]$##; s#[^ ]*/(src/)#\1#' | awk '!seen[$0]++' || true
  echo "-- $name: functions by self cost"
  callgrind_annotate --auto=no --threshold=98 "$cg" 2>/dev/null |
    sed -n '/^Ir/,$p' | grep -v '^Ir\|^-\|^$\|PROGRAM TOTALS' | awk 'NR <= 12' |
    sed -E 's# *\[[^]]*\]$##; s#[^ ]*/(src/|include/)#\1#; s#\./libio/\./libio/#libc:#' || true
  echo "-- $name: source lines by self cost"
  callgrind_annotate --auto=yes --show-percs=no --context=0 "$cg" 2>/dev/null |
    awk '/^-- Auto-annotated source: / { file = $4; sub(".*/src/", "src/", file) }
         /^ *[0-9][0-9,]* +[^ =]/ && file != "" && $2 != "=>" {
           n = $1; gsub(",", "", n); text = $0; sub(/^ *[0-9,]+ +/, "", text)
           if (n + 0 > 0 && text !~ /events annotated|PROGRAM TOTALS/) printf "%12d  %s: %s\n", n, file, text }' |
    sort -rn | awk 'NR <= 8' || true
done
echo
echo "Listings, hyperfine JSON and callgrind files are in $work"
