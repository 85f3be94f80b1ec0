#!/usr/bin/env bash
# Times tamarind side by side with the Z80 disassemblers of Debian and with
# two floors, on the same images, all loaded at 0 and started at 0:
#
#   tamarind /o0 NAME.bin, tamarind /o0 /d NAME.bin   (this checkout, Release)
#   dz80 -t -d -b NAME          package d52: tracing, listing to NAME.z80
#   z80-unknown-coff-objdump -D -b binary -m z80 NAME.bin
#                               package binutils-z80: no analysis, the
#                               yardstick for plain decoding and printing
#   z80dasm -a -l -t            package z80dasm; full mode, RND64K only
#                               (seconds a run)
#   tamarind-map NAME.bin, tamarind-map -d NAME.bin
#                               the map of the same analysis as JSON, the
#                               listing thrown away; RND64K and MONITOR only,
#                               each compared with the tamarind job of its mode
#   floor: start                bench/floor/start_exit.c: starts and exits
#   floor: write, floor: write /d
#                               bench/floor/write_copy.c: writes the listing
#                               and console bytes of tamarind's plain run (of
#                               its /d run); each tamarind job is compared
#                               with the floor of its own bytes
#
# Inputs (bench/make_inputs.py): RND64K and RNDFILL (64 KiB random), MONITOR (32 KiB ROM
# of bench/prog/monitor.c, sdcc -mz80), the worst-case shapes LDCALL, CBCALL
# and CBFF, and the random images R4K, R1M and R16M for the scaling table.
#
# Measured (bench/pairs.py): per input and job the median wall time and peak
# memory over rounds in which every job runs once, the median of the
# per-round ratios tamarind/other, callgrind's instruction count of one run
# and per input byte, and where tamarind spends its instructions. Written to
# the work folder: results.tsv, ratios.tsv, scaling.tsv, profile.tsv,
# runs.tsv, report.md (also printed), the callgrind files and the runs.
# The report begins with where it was made (machine.tsv): the commit, the
# compiler, the CPU, the kernel, the date and the load average before and
# after, so that two reports can be told apart.
#
#   bash bench/run.sh           quick mode: 2 s of rounds per input (at most
#                               15), no callgrind for jobs over 1 s a run
#   bash bench/run.sh --full    40 s of rounds per input (at most 101),
#                               z80dasm on RND64K, callgrind for every job
#
# Environment: BENCH_DIR (work folder, default build-bench/ in the checkout),
# BENCH_SRC (the source tree to build, default this checkout),
# BENCH_BUDGET (seconds of rounds per input), BENCH_WORKERS (parallel
# callgrind runs, default the number of cores), CC (the C compiler for the
# floors and the launcher, default gcc, the C side of the g++ that builds
# tamarind).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="${BENCH_DIR:-$root/build-bench}"
src="${BENCH_SRC:-$root}"
cc="${CC:-gcc}"
full=()
case "${1:-}" in
"") ;;
--full) full=(--full) ;;
*) echo "usage: bash bench/run.sh [--full]" >&2; exit 2 ;;
esac
began=$(date +%s.%N)

# ---- Tools: installed from Debian's packages when missing ----
objdump=z80-unknown-coff-objdump
need=()
for pair in cmake:cmake g++:g++ "$cc":gcc dz80:d52 "$objdump":binutils-z80 sdcc:sdcc makebin:sdcc \
            valgrind:valgrind callgrind_annotate:valgrind python3:python3; do
  command -v "${pair%%:*}" >/dev/null 2>&1 || need+=("${pair#*:}")
done
[ ${#full[@]} -eq 0 ] || command -v z80dasm >/dev/null 2>&1 || need+=(z80dasm)
[ -e /usr/lib/x86_64-linux-gnu/libc.a ] || [ -n "$(find /usr/lib -name libc.a -print -quit 2>/dev/null)" ] ||
  need+=(libc6-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "== installing: ${need[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $(printf '%s\n' "${need[@]}" | sort -u)
fi

# ---- The optimised program, the floors, the launcher ----
mkdir -p "$work/bin"
jobs="$(nproc 2>/dev/null || echo 2)"
. "$here/release_build.sh"
build_release_program
# The floors as any small C program is built: -O2, linked dynamically to
# libc like tamarind. The launcher is linked statically: see spawn.c.
"$cc" -O2 -Wall -Wextra -Wpedantic -o "$work/bin/start_exit" "$here/floor/start_exit.c"
"$cc" -O2 -Wall -Wextra -Wpedantic -o "$work/bin/write_copy" "$here/floor/write_copy.c"
"$cc" -O2 -Wall -Wextra -Wpedantic -static -o "$work/bin/spawn" "$here/harness/spawn.c"

# ---- Inputs ----
echo "== inputs in $work/inputs"
rm -rf "$work/inputs"
python3 "$here/make_inputs.py" "$work/inputs"
for f in "$work"/inputs/*.bin; do printf '   %-8s %9d bytes\n' "$(basename "$f" .bin)" "$(stat -c %s "$f")"; done

# ---- Where and from what: the head of the report ----
commit="$(git -C "$src" rev-parse --short=12 HEAD 2>/dev/null || echo "not a git checkout")"
[ -z "$(git -C "$src" status --porcelain --untracked-files=no 2>/dev/null)" ] || commit+=" with changes not committed"
compiler="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$work/build/CMakeCache.txt")"
cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
rm -f "$work/machine.tsv"
fact() { python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import report; report.add_machine_fact(*sys.argv[2:])' \
  "$here" "$work" "$1" "$2"; }
fact commit "$commit"
fact compiler "$("${compiler:-g++}" --version | head -1)"
fact CPU "${cpu:-unknown}, $(nproc) cores available"
fact kernel "$(uname -sr)"
fact "load average before (1, 5, 15 min)" "$(cut -d' ' -f1-3 /proc/loadavg)"
fact date "$(date -u '+%Y-%m-%d %H:%M UTC')"

# ---- Measure and report ----
python3 "$here/pairs.py" --work "$work" --inputs "$work/inputs" --tamarind "$work/build/tamarind" \
  --map "$work/build/tamarind-map" \
  --spawn "$work/bin/spawn" --start-exit "$work/bin/start_exit" --write-copy "$work/bin/write_copy" \
  --objdump "$(command -v "$objdump")" ${BENCH_BUDGET:+--budget "$BENCH_BUDGET"} \
  ${BENCH_WORKERS:+--workers "$BENCH_WORKERS"} "${full[@]}"

echo
echo "Report, TSV files, callgrind files and runs are in $work"
echo "== bench took $(python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.0f}')" \
  "$began" "$(date +%s.%N)") s ($([ ${#full[@]} -eq 0 ] && echo quick || echo full) mode)"
