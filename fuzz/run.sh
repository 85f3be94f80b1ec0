#!/usr/bin/env bash
# Builds the libFuzzer target with clang++ (fuzzer, ASan, UBSan), replays the
# regression inputs and the seed corpus, then fuzzes for a bounded time.
# Any crash, sanitizer report, failed check, time-out or leak makes the
# script exit non-zero; the inputs that showed it are left in the artifact
# folder it names, to be copied into fuzz/regressions/.
#
# Environment:
#   FUZZ_SECONDS  fuzzing time in all, shared among the jobs (default 60)
#   FUZZ_JOBS     fuzzing processes run side by side (default 2)
#   FUZZ_BUILD    build and work folder (default build-fuzz/ in the checkout)
#   CXX_FUZZ      the clang++ to use (default clang++, else clang++-14)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-2}"
build="${FUZZ_BUILD:-$root/build-fuzz}"
cxx="${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14 || true)}"
if [ -z "$cxx" ]; then
  echo "fuzz: clang++ not found (needs clang and libclang-rt-14-dev)" >&2
  exit 1
fi

echo "== fuzz: build ($cxx)"
mkdir -p "$build"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >"$build/build.log" 2>&1 ||
  { cat "$build/build.log"; exit 1; }
if grep -q 'warning:' "$build/build.log"; then
  grep -A3 'warning:' "$build/build.log"
  echo "fuzz: the build has warnings" >&2
  exit 1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# Per input: at most 10 s and 2 GiB.
limits=(-timeout=10 -rss_limit_mb=2048)
# Fuzzing mutates inputs of up to 4 KiB. Larger seeds (those that fill the
# tables) run once each in the replay: mutating them would spend the time
# on a few slow runs.
max_len=4096

# Two targets: the whole program (tamarind_fuzz) and the deep analysis of
# tamarind-map (tamarind_deep_fuzz), each replayed and fuzzed for the time
# given, one after the other.
fuzz_one() {
  local name="$1"
  target="$build/$name"
  work="$build/work/$name"
  rm -rf "$work"
  mkdir -p "$work/artifacts"
  export TMPDIR="$work"

  # Replays a list of inputs, each run once; fails on the first that crashes.
  replay() {
    local what="$1"
    shift
    [ "$#" -gt 0 ] || return 0
    local log="$work/replay-$what.log"
    if ! "$target" "${limits[@]}" "$@" >"$log" 2>&1; then
      grep -v '^Executed\|^Running:' "$log" | tail -60
      echo "fuzz: replaying the $what failed (log: $log)" >&2
      exit 1
    fi
    echo "   $# $what inputs replayed"
  }

  echo "== fuzz: $name: replay"
  shopt -s nullglob
  regressions=()
  for f in "$here"/regressions/*; do
    case "$(basename "$f")" in README*) continue ;; esac
    regressions+=("$f")
  done
  replay regression "${regressions[@]}"
  replay seed "$here"/corpus/*

  mkdir -p "$work/seeds"
  for f in "$here"/corpus/*; do
    if [ "$(stat -c %s "$f")" -le "$max_len" ]; then cp "$f" "$work/seeds/"; fi
  done

  per_job=$(( seconds / jobs ))
  [ "$per_job" -ge 1 ] || per_job=1
  echo "== fuzz: $name: $jobs jobs x ${per_job}s"
  pids=()
  for j in $(seq 1 "$jobs"); do
    mkdir -p "$work/corpus-$j"
    "$target" "${limits[@]}" -max_len="$max_len" -max_total_time="$per_job" -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/job$j-" "$work/corpus-$j" "$work/seeds" \
      >"$work/job$j.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for j in $(seq 1 "$jobs"); do
    if ! wait "${pids[$((j - 1))]}"; then failed=1; fi
    log="$work/job$j.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    echo "   job $j: ${runs:-?} runs, ${cov:-cov: ?}, corpus $(ls "$work/corpus-$j" | wc -l) new inputs"
  done
  artifacts=("$work"/artifacts/*)
  if [ "$failed" -ne 0 ] || [ "${#artifacts[@]}" -gt 0 ]; then
    for j in $(seq 1 "$jobs"); do
      if grep -q 'ERROR\|fuzz check failed\|SUMMARY' "$work/job$j.log"; then
        grep -v '^#[0-9]*\s*\(NEW\|REDUCE\|pulse\|INITED\)' "$work/job$j.log" | tail -60
      fi
    done
    echo "fuzz: FAILED; inputs that show the fault: ${artifacts[*]:-none}" >&2
    echo "fuzz: keep them in fuzz/regressions/ (they are replayed first)" >&2
    exit 1
  fi
  echo "== fuzz: $name: no fault found"
}

for name in tamarind_fuzz tamarind_deep_fuzz; do
  fuzz_one "$name"
done
