#!/usr/bin/env bash
# The test command. Installs the Debian packages of scripts/packages.txt that
# are missing (as root, with apt-get), builds tamarind and runs every test:
# the normal build and its suite (the package tests included), the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# bounded fuzz run (fuzz/run.sh). Stops at the first failure; a stage that
# runs no test fails too.
#
# Before the normal build, the Windows program is cross-built with
# MinGW-w64 (cmake/mingw-w64-x86_64.cmake) and its in-process suite run
# under wine; the normal build's suite then runs the Windows program under
# wine beside the Linux one (ctest label "windows") and checks its zip.
#
# Build folders, under TAMARIND_BUILD_ROOT (default: the checkout):
# build-win/ (the Windows program and the one wine prefix of the tests),
# build-test/ (Release, the default build), build-asan/ (sanitizers),
# build-fuzz/ (the fuzz target). They are configured here with the tests
# switched on, so a build/ of the quick start, configured without tests,
# changes nothing.
# Compiler output goes to a log in each folder and is shown when a build
# fails or warns.
set -euo pipefail
cd "$(dirname "$0")/.."
builds="${TAMARIND_BUILD_ROOT:-$PWD}"
jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS

step() { printf '\n==== %s  [%ds]\n' "$*" $((SECONDS - started)); }

# Installs the packages of scripts/packages.txt that dpkg does not list as
# installed; stops with their names when it cannot.
install_packages() {
  local packages missing=() p status
  read -r -a packages <<<"$(sed 's/#.*//' scripts/packages.txt | tr '\n' ' ')"
  if ! command -v dpkg-query >/dev/null; then
    echo "no dpkg-query: cannot check the Debian packages; the tests need: ${packages[*]}" >&2
    return
  fi
  for p in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
    [[ "$status" == *" installed" ]] || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "all ${#packages[@]} packages installed"
    return
  fi
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "missing Debian packages: ${missing[*]}" >&2
    echo "install them as root (apt-get update && apt-get install -y ${missing[*]})," >&2
    echo "or run this script as root, which installs them" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
}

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

step "packages (scripts/packages.txt)"
install_packages

# wine runs with no display, silently, in the one prefix under build-win/.
export WINEPREFIX="$builds/build-win/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

step "Windows build (MinGW-w64, Release)"
build "$builds/build-win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DTAMARIND_TESTS=ON
step "the in-process suite under wine"
# The first run of wine makes the prefix; the tests are listed (under wine)
# before they run.
bash tests/windows/wine_prefix.sh "$WINEPREFIX"
trap 'bash tests/windows/wine_prefix.sh "$WINEPREFIX" stop >/dev/null' EXIT
ctest --test-dir "$builds/build-win" --output-on-failure --no-tests=error -j "$jobs"

step "normal build (Release)"
build "$builds/build-test" -DCMAKE_BUILD_TYPE=Release -DTAMARIND_TESTS=ON -DTAMARIND_SANITIZE=OFF \
  -DTAMARIND_WINDOWS_EXE="$builds/build-win/tamarind.exe"
step "test suite, package tests, and the Windows program under wine"
ctest --test-dir "$builds/build-test" --output-on-failure --no-tests=error -j "$jobs"

step "sanitizer build (ASan + UBSan)"
build "$builds/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMARIND_TESTS=ON -DTAMARIND_SANITIZE=ON
step "test suite under the sanitizers"
# The suite's runs of the program inherit these settings. The package tests
# are left out: they package the normal build, not this one.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$builds/build-asan" --output-on-failure --no-tests=error -LE package -j "$jobs"

step "fuzzing (60 s in all)"
mkdir -p "$builds/build-fuzz"
fuzz_log="$builds/build-fuzz/run.log"
FUZZ_SECONDS=60 FUZZ_BUILD="$builds/build-fuzz" bash fuzz/run.sh 2>&1 | tee "$fuzz_log"
# fuzz/run.sh fails on a fault; a run that replayed or fuzzed nothing fails
# here: the seeds must have been replayed and every job must have run inputs.
fuzz_jobs="${FUZZ_JOBS:-2}"
seeds=$(sed -n 's/^ *\([0-9]*\) seed inputs replayed$/\1/p' "$fuzz_log")
if [ "${seeds:-0}" -eq 0 ]; then
  echo "fuzz: no seed input was replayed" >&2
  exit 1
fi
ran=$(grep -cE '^ *job [0-9]+: [1-9][0-9]* runs,' "$fuzz_log" || true)
if [ "$ran" -ne "$fuzz_jobs" ]; then
  echo "fuzz: $ran of $fuzz_jobs jobs ran inputs" >&2
  exit 1
fi

step "all tests passed"
