#!/usr/bin/env bash
# Builds tamarind and runs every test: the normal build and its suite, the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a bounded fuzz run (fuzz/run.sh). Stops at the first failure.
#
# Build folders: build/ (RelWithDebInfo), build-asan/ (sanitizers),
# build-fuzz/ (the fuzz target). Compiler output goes to a log in each
# folder and is shown when a build fails or warns.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS

step() { printf '\n==== %s  [%ds]\n' "$*" $((SECONDS - started)); }

# build DIR CMAKE-OPTIONS...: configures and builds quietly, showing the log
# on failure and every warning.
build() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    exit 1
  fi
  if ! cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1; then
    cat "$dir/build.log"
    exit 1
  fi
  if grep -q 'warning:' "$dir/build.log"; then
    grep -B2 -A6 'warning:' "$dir/build.log"
    echo "build in $dir has warnings" >&2
    exit 1
  fi
  echo "built in $dir"
}

step "normal build (RelWithDebInfo)"
build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "test suite"
ctest --test-dir build --output-on-failure -j "$jobs"

step "sanitizer build (ASan + UBSan)"
build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMARIND_SANITIZE=ON
step "test suite under the sanitizers"
# The suite's runs of the program inherit these settings.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

step "fuzzing (60 s in all)"
FUZZ_SECONDS=60 bash fuzz/run.sh

step "all tests passed"
