#!/usr/bin/env bash
# bench/accuracy/RESULTS.md is what bench/accuracy/run.sh writes with the
# programs built here: the benchmark is run into a temporary folder and its
# RESULTS.md compared with the tracked one, whole. A column that the
# tamarind-map under test cannot fill (--deep, while it has none) reads n/a
# on both sides, so it is compared too: once --deep exists, a RESULTS.md
# that still says n/a is stale.
#
#   bench_accuracy_test.sh TAMARIND TAMARIND_MAP SOURCE_DIR
#
# Exit 77 (skipped) when a program the benchmark needs is not installed.
set -euo pipefail
tamarind="$1"
tamarind_map="$2"
source_dir="$3"
for tool in pasmo sdcc makebin dz80 python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (see scripts/packages.txt)"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$source_dir/bench/accuracy/accuracy.py" --quiet "$tamarind" "$tamarind_map" "$work/programs" "$work/RESULTS.md"
if ! diff -u "$source_dir/bench/accuracy/RESULTS.md" "$work/RESULTS.md"; then
  echo "bench/accuracy/RESULTS.md differs from what the benchmark measures now (above, - the file, + now):" \
    "run bash bench/accuracy/run.sh to write it anew, and commit it" >&2
  exit 1
fi
echo "bench/accuracy/RESULTS.md agrees with the benchmark"
