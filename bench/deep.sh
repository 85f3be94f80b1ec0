#!/usr/bin/env bash
# Times tamarind-map --deep (its JSON map, --format asm and --format html)
# against tamarind on the same images, with the Release build of bench/run.sh:
# wall time medians over many rounds, callgrind's instruction counts, and
# the ratios to tamarind (bench/deep_times.py).
#
#   bash bench/deep.sh [NAME[:OPTION]...]
#                      default RND64K and MONITOR; any image of
#                      bench/make_inputs.py (R1M, RNDFILL:/o0 ...) or of
#                      bench/deep_shapes.py (DCHAIN, DWORDS ...)
#
# bench/deep_same.py OLD NEW DIR checks that two builds write the same
# bytes in every format of --deep: run it on the builds before and after a
# change of speed.
#
# Environment: BENCH_DIR (work folder, default build-bench/ in the checkout),
# BENCH_SRC (the source tree to build, default this checkout), BENCH_ROUNDS
# (rounds, default 21), BENCH_NO_CALLGRIND (set: no instruction counts),
# BENCH_JOBS (parallel build jobs, default the number of cores).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="${BENCH_DIR:-$root/build-bench}"
src="${BENCH_SRC:-$root}"
command -v valgrind >/dev/null 2>&1 || [ -n "${BENCH_NO_CALLGRIND:-}" ] ||
  { echo "deep.sh: valgrind is needed for the instruction counts (or set BENCH_NO_CALLGRIND)" >&2; exit 2; }

jobs="${BENCH_JOBS:-$(nproc 2>/dev/null || echo 2)}"
. "$here/release_build.sh"
build_release_program
echo "== commit $(git -C "$src" rev-parse --short=12 HEAD 2>/dev/null || echo '(not a git checkout)'), load $(cut -d' ' -f1-3 /proc/loadavg)"

python3 "$here/deep_times.py" "$work/build/tamarind" "$work/build/tamarind-map" "$work" \
  --rounds "${BENCH_ROUNDS:-21}" ${BENCH_NO_CALLGRIND:+--no-callgrind} "$@"
