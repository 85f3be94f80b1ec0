#!/usr/bin/env bash
# The accuracy stage of the benchmark: how much of a program's code each
# disassembler finds, and how much data it takes for code, on programs whose
# code and data are known from how they were built (accuracy.py says how).
#
#   bash bench/accuracy/run.sh      builds tamarind (Release) in
#                                   build-accuracy/, writes
#                                   bench/accuracy/RESULTS.md (only when
#                                   its text changes) and prints it
#
# About 9 s from a clean checkout on a 15-core machine (the build 6 s),
# 3.5 s once built; the sdcc builds of the C programs take most of that.
# ctest's Bench.AccuracyResults runs the same measurement with the
# programs of its build and fails when RESULTS.md differs from it.
#
# Environment: TAMARIND and TAMARIND_MAP (built programs to measure instead
# of building them; both or neither), ACCURACY_DIR (work folder, default
# build-accuracy/ in the checkout).
# Needs pasmo, sdcc (with makebin) and dz80 (package d52).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="${ACCURACY_DIR:-$root/build-accuracy}"

for tool in pasmo sdcc makebin dz80 python3; do
  command -v "$tool" >/dev/null || { echo "accuracy: $tool is not installed (see scripts/packages.txt)" >&2; exit 2; }
done

tamarind="${TAMARIND:-}"
tamarind_map="${TAMARIND_MAP:-}"
if [ -z "$tamarind" ] || [ -z "$tamarind_map" ]; then
  cmake -S "$root" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DTAMARIND_PGO=OFF -DTAMARIND_TESTS=OFF >/dev/null
  cmake --build "$work/build" -j4 --target tamarind tamarind-map >/dev/null
  tamarind="$work/build/tamarind"
  tamarind_map="$work/build/tamarind-map"
fi
python3 "$here/accuracy.py" "$tamarind" "$tamarind_map" "$work/programs" "$here/RESULTS.md"
