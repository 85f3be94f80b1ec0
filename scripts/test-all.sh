#!/usr/bin/env bash
# The test command. Lists the Debian packages of scripts/packages.txt with
# their sizes and the disk that the build folders will take, installs the
# missing packages (as root, with apt-get), builds tamarind and runs every
# test, in stages:
#
#   windows     the Windows program cross-built with MinGW-w64
#               (cmake/mingw-w64-x86_64.cmake), its in-process suite run
#               under wine; the normal suite then also runs the Windows
#               program under wine beside the Linux one (ctest label
#               "windows") and checks its zip
#   normal      the default build (Release) and its suite, the package
#               and browser tests included
#   sanitizers  the whole suite again under AddressSanitizer and
#               UndefinedBehaviorSanitizer
#   fuzz        a bounded fuzz run (fuzz/run.sh, 60 s)
#
# Stops at the first failure; a stage that runs no test fails too. Each
# stage ends with a line that gives its time; while a build or a suite runs
# its output goes to a log, and every 10 s a line says how far it is.
#
# Environment:
#   TAMARIND_SKIP        stages to leave out, separated by commas
#                        (TAMARIND_SKIP=windows,fuzz for a quick run); the
#                        packages that only they need are not installed.
#                        .ci/run clears it: CI runs every stage.
#   TAMARIND_BUILD_ROOT  where the build folders go (default: the checkout):
#                        build-win/ (the Windows program and the one wine
#                        prefix of the tests), build-test/, build-asan/,
#                        build-fuzz/. They are configured here with the
#                        tests switched on, so a build/ of the quick start,
#                        configured without tests, changes nothing; and
#                        with TAMARIND_ALL_TESTS=ON, so that a missing tool
#                        of a package or browser test stops the configure
#                        instead of leaving its test out.
#   TAMARIND_JOBS        parallel jobs of the builds and suites (default:
#                        the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
builds="${TAMARIND_BUILD_ROOT:-$PWD}"
jobs="${TAMARIND_JOBS:-$(nproc 2>/dev/null || echo 2)}"
started=$SECONDS

all_stages=(windows normal sanitizers fuzz)
skip="${TAMARIND_SKIP:-}"
for s in ${skip//,/ }; do
  case " ${all_stages[*]} " in
    *" $s "*) ;;
    *) echo "TAMARIND_SKIP: no stage '$s' (the stages: ${all_stages[*]})" >&2; exit 2 ;;
  esac
done
skipped() { [[ ",$skip," == *",$1,"* ]]; }

# The disk that each build folder takes (du -sm), measured on Debian 12
# (x86-64; g++ 12, clang 14, wine 8): build-win once its wine prefix is made
# (the prefix is 695 of its 723 MB), build-test and build-asan after their
# suites (with the deep analysis, its pages and their browser tests),
# build-fuzz after a fuzz run of both targets (the inputs they find stay
# there). At
# the end of a run the folders are measured again, and one that
# has grown by more than a quarter is named, so that these figures are
# brought up to date.
declare -A disk_mb=([build-win]=723 [build-test]=80 [build-asan]=651 [build-fuzz]=80)
folder_stage() {
  case "$1" in
    build-win) echo windows ;;
    build-test) echo normal ;;
    build-asan) echo sanitizers ;;
    build-fuzz) echo fuzz ;;
  esac
}

step() { printf '\n==== %s  [%ds]\n' "$*" $((SECONDS - started)); }

# The packages of scripts/packages.txt that the stages run here need.
needed_packages() {
  local line package stage
  while IFS= read -r line; do
    package="${line%%#*}"
    package="${package//[[:space:]]/}"
    [ -n "$package" ] || continue
    stage=""
    [[ "$line" =~ \#\ *stage:\ *([a-z]+) ]] && stage="${BASH_REMATCH[1]}"
    if [ -n "$stage" ] && skipped "$stage"; then continue; fi
    printf '%s\n' "$package"
  done <scripts/packages.txt
}

# "Package<TAB>download bytes<TAB>installed KiB" for each package named, from
# the package lists (apt-cache show, the candidate version).
package_sizes() {
  [ $# -gt 0 ] || return 0
  apt-cache show --no-all-versions "$@" 2>/dev/null | awk '
    /^Package: / { name = $2 }
    /^Size: / { size = $2 }
    /^Installed-Size: / { installed = $2 }
    /^$/ { if (name != "") print name "\t" size + 0 "\t" installed + 0; name = ""; size = 0; installed = 0 }
    END { if (name != "") print name "\t" size + 0 "\t" installed + 0 }'
}

megabytes() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }

# The packages that `apt-get install` would install for those named, their
# dependencies among them: none when all are installed (apt-get -s, which
# changes nothing).
to_install() {
  apt-get -s -q install "$@" 2>/dev/null | awk '/^Inst / { print $2 }'
}

# "N packages: X MB to download, Y MB on disk" for the packages named.
sum_sizes() {
  package_sizes "$@" | awk -F'\t' '
    { n++; bytes += $2; kib += $3 }
    END { printf "%d packages: %.1f MB to download, %.1f MB on disk", n, bytes / 1e6, kib * 1024 / 1e6 }'
}

# The list of packages, each with its state and size: an installed one its
# own, a missing one what installing it takes on this machine, with the
# dependencies that are not yet installed (wine is small, the libwine it
# needs is not). Then what installing all the missing ones takes.
show_packages() {
  local -a packages=("$@") missing=() known=() new=()
  local p status size installed
  declare -A download=() on_disk=()
  while IFS=$'\t' read -r p size installed; do
    download[$p]=$size
    on_disk[$p]=$installed
  done < <(package_sizes "${packages[@]}")
  printf '  %-22s %-10s %s\n' package state "size (installed: the package alone; missing: with what it needs)"
  for p in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
    if [[ "$status" == *" installed" ]]; then
      if [ -n "${download[$p]:-}" ]; then
        printf '  %-22s %-10s %s to download, %s on disk\n' "$p" installed "$(megabytes "${download[$p]}")" \
          "$(megabytes $((on_disk[$p] * 1024)))"
      else
        printf '  %-22s %-10s %s\n' "$p" installed "?"
      fi
      continue
    fi
    missing+=("$p")
    mapfile -t new < <(to_install "$p")
    if [ ${#new[@]} -eq 0 ]; then
      printf '  %-22s %-10s %s\n' "$p" missing "? (not in the package lists)"
    else
      printf '  %-22s %-10s %s\n' "$p" missing "$(sum_sizes "${new[@]}")"
      known+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "  all ${#packages[@]} packages are installed"
    return
  fi
  new=()
  [ ${#known[@]} -eq 0 ] || mapfile -t new < <(to_install "${known[@]}")
  echo "  ${#missing[@]} missing; installing them takes $(sum_sizes "${new[@]}")"
  [ ${#known[@]} -eq ${#missing[@]} ] || echo "  and those that the package lists do not know, which apt-get will refuse"
}

# The estimate of the build folders of the stages that run, and the disk
# free where they go.
show_disk_estimate() {
  local folder total=0 free
  for folder in build-win build-test build-asan build-fuzz; do
    skipped "$(folder_stage "$folder")" && continue
    printf '  %-12s about %4d MB\n' "$folder/" "${disk_mb[$folder]}"
    total=$((total + disk_mb[$folder]))
  done
  mkdir -p "$builds"
  free=$(df -Pm "$builds" | awk 'NR == 2 { print $4 }')
  printf '  in all about %d MB under %s (%s MB free there); disk_mb in scripts/test-all.sh says how these were measured\n' \
    "$total" "$builds" "$free"
}

# Installs the missing packages among those named; stops with their names
# when it cannot.
install_packages() {
  local -a packages=("$@") missing=()
  local p status
  for p in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
    [[ "$status" == *" installed" ]] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "missing Debian packages: ${missing[*]}" >&2
    echo "install them as root (apt-get update && apt-get install -y ${missing[*]})," >&2
    echo "or run this script as root, which installs them" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $lists_updated || apt-get update -q
  apt-get install -y -q "${missing[@]}"
}

# How far a build is: the last percentage that make wrote to its log.
build_progress() {
  local done
  done="$(grep -o '^\[ *[0-9]*%\]' "$1" 2>/dev/null | tail -n 1 | tr -d '[] ')"
  echo "${done:-0%} built"
}
# How far a suite is: ctest's "n/total" of the last test that ended.
suite_progress() {
  local done
  done="$(grep -oE '^ *[0-9]+/[0-9]+ Test' "$1" 2>/dev/null | tail -n 1 | awk '{ print $1 }')"
  echo "${done:-0} tests done"
}
# A step that reports nothing as it goes.
still_running() { echo "running"; }
# How far the fuzz run is: its last "== fuzz: ..." line.
fuzz_progress() {
  grep '^== fuzz' "$1" 2>/dev/null | tail -n 1 | sed 's/^== fuzz: //'
}

# watch NAME LOG PROGRESS COMMAND...: runs COMMAND with its output in LOG;
# every 10 s a line with the time so far and what PROGRESS reads from LOG;
# at the end a line with the time it took. The status is COMMAND's.
watch() {
  local name="$1" log="$2" progress="$3" begun=$SECONDS next=10 pid status
  shift 3
  "$@" >"$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if [ $((SECONDS - begun)) -ge "$next" ] && kill -0 "$pid" 2>/dev/null; then
      printf '  %s: %3ds, %s\n' "$name" $((SECONDS - begun)) "$("$progress" "$log")"
      next=$((next + 10))
    fi
  done
  if wait "$pid"; then status=0; else status=$?; fi
  printf '  %s: %s in %ds\n' "$name" "$([ "$status" -eq 0 ] && echo done || echo FAILED)" $((SECONDS - begun))
  return "$status"
}

# configure_and_build DIR CMAKE-OPTIONS...: configures and builds, every
# warning a failure.
configure_and_build() {
  local dir="$1"
  shift
  cmake -S . -B "$dir" "$@" || return 1
  cmake --build "$dir" -j "$jobs" || return 1
  if grep -q 'warning:' "$dir/build.log"; then
    echo "the build in $dir has warnings" >&2
    return 1
  fi
}

# build DIR CMAKE-OPTIONS...: configure_and_build, watched, its log in
# DIR/build.log; on failure or warning the log, or the warnings in it.
build() {
  local dir="$1"
  mkdir -p "$dir"
  if ! watch "build $(basename "$dir")" "$dir/build.log" build_progress configure_and_build "$@"; then
    if grep -q 'warning:' "$dir/build.log"; then grep -B2 -A6 'warning:' "$dir/build.log"; else cat "$dir/build.log"; fi
    exit 1
  fi
}

# suite NAME LOG CTEST-ARGUMENTS...: a ctest run, watched, its log in LOG;
# its summary at the end, and the whole log when it fails. The tests of
# packages, pages and the benchmark all run here: one that was registered
# disabled or skipped itself for a missing tool fails the suite, named.
# (A unit test may still skip a case that this machine or the sanitizers
# cannot run: ctest lists it, and the suite goes on.)
missing_tool_tests='\*\*\*Not Run \(Disabled\)|Test +#[0-9]+: (Package|Html|Bench)\.[^ ]* \.*\*\*\*Skipped'
# Outside a git checkout (no .git: an unpacked source archive) there is no list of
# tracked files to hold the source archive against: that test may skip.
may_skip='^$'
if [ ! -e .git ]; then
  may_skip='Test +#[0-9]+: Package\.SourceArchive '
fi
suite() {
  local name="$1" log="$2"
  shift 2
  if ! watch "$name" "$log" suite_progress ctest --output-on-failure --no-tests=error -j "$jobs" "$@"; then
    cat "$log"
    exit 1
  fi
  grep -E '^[0-9]+% tests passed|\*\*\*Skipped' "$log" || true
  local not_run
  not_run="$(grep -E "$missing_tool_tests" "$log" | grep -vE "$may_skip" || true)"
  if [ -n "$not_run" ]; then
    echo "$name: tests that did not run for a missing tool (the full test command runs every one):" >&2
    echo "$not_run" >&2
    exit 1
  fi
}

step "packages (scripts/packages.txt) and disk${skip:+; skipped: $skip}"
mapfile -t packages < <(needed_packages)
lists_updated=false  # apt-get update has run
if ! command -v dpkg-query >/dev/null || ! command -v apt-cache >/dev/null; then
  echo "no dpkg-query or apt-cache: cannot check the Debian packages; the tests need: ${packages[*]}" >&2
else
  # Without package lists (a fresh machine) apt-cache knows no sizes; as
  # root they are fetched first.
  if [ "$(id -u)" -eq 0 ] && ! apt-cache show --no-all-versions "${packages[0]}" >/dev/null 2>&1; then
    apt-get update -q >/dev/null
    lists_updated=true
  fi
  show_packages "${packages[@]}"
fi
echo "build folders:"
show_disk_estimate
command -v dpkg-query >/dev/null && install_packages "${packages[@]}"

windows_exe=()
if ! skipped windows; then
  # wine runs with no display, silently, in the one prefix under build-win/.
  export WINEPREFIX="$builds/build-win/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY

  step "windows: the Windows build (MinGW-w64, Release)"
  build "$builds/build-win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DTAMARIND_TESTS=ON
  step "windows: the in-process suite under wine"
  # The first run of wine makes the prefix; the tests are listed (under
  # wine) before they run.
  watch "wine prefix" "$builds/build-win/wine-prefix.log" still_running \
    bash tests/windows/wine_prefix.sh "$WINEPREFIX" || { cat "$builds/build-win/wine-prefix.log"; exit 1; }
  trap 'bash tests/windows/wine_prefix.sh "$WINEPREFIX" stop >/dev/null' EXIT
  suite "suite under wine" "$builds/build-win/ctest.log" --test-dir "$builds/build-win"
  windows_exe=(-DTAMARIND_WINDOWS_EXE="$builds/build-win/tamarind.exe")
fi

if ! skipped normal; then
  step "normal: the default build (Release)"
  build "$builds/build-test" -DCMAKE_BUILD_TYPE=Release -DTAMARIND_TESTS=ON -DTAMARIND_ALL_TESTS=ON \
    -DTAMARIND_SANITIZE=OFF -DTAMARIND_WINDOWS_EXE="" "${windows_exe[@]}"
  step "normal: the test suite and the package tests${windows_exe:+, and the Windows program under wine}"
  suite "suite" "$builds/build-test/ctest.log" --test-dir "$builds/build-test"
fi

if ! skipped sanitizers; then
  step "sanitizers: the build (ASan + UBSan)"
  build "$builds/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMARIND_TESTS=ON -DTAMARIND_ALL_TESTS=ON \
    -DTAMARIND_SANITIZE=ON
  step "sanitizers: the test suite"
  # The suite's runs of the program inherit these settings. The package
  # tests are left out: they package the normal build, not this one.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    suite "suite under the sanitizers" "$builds/build-asan/ctest.log" --test-dir "$builds/build-asan" -LE package
fi

if ! skipped fuzz; then
  step "fuzz: the build and 60 s of fuzzing"
  mkdir -p "$builds/build-fuzz"
  fuzz_log="$builds/build-fuzz/run.log"
  if ! FUZZ_SECONDS=60 FUZZ_BUILD="$builds/build-fuzz" watch "fuzz" "$fuzz_log" fuzz_progress bash fuzz/run.sh; then
    cat "$fuzz_log"
    exit 1
  fi
  grep -E 'inputs replayed|^ *job [0-9]+:' "$fuzz_log" || true
  # fuzz/run.sh fails on a fault; a run that replayed or fuzzed nothing
  # fails here: every target must have replayed its seeds and every job of
  # every target must have run inputs.
  fuzz_jobs="${FUZZ_JOBS:-2}"
  targets=$(grep -cE '^== fuzz: .*: replay$' "$fuzz_log" || true)
  if [ "$targets" -eq 0 ]; then
    echo "fuzz: no target ran" >&2
    exit 1
  fi
  seeded=$(grep -cE '^ *[1-9][0-9]* seed inputs replayed$' "$fuzz_log" || true)
  if [ "$seeded" -ne "$targets" ]; then
    echo "fuzz: $seeded of $targets targets replayed their seed inputs" >&2
    exit 1
  fi
  ran=$(grep -cE '^ *job [0-9]+: [1-9][0-9]* runs,' "$fuzz_log" || true)
  if [ "$ran" -ne $((fuzz_jobs * targets)) ]; then
    echo "fuzz: $ran of $((fuzz_jobs * targets)) jobs ($targets targets) ran inputs" >&2
    exit 1
  fi
fi

step "disk taken by the build folders"
for folder in build-win build-test build-asan build-fuzz; do
  skipped "$(folder_stage "$folder")" && continue
  used=$(du -sm "$builds/$folder" | cut -f1)
  printf '  %-12s %4d MB (estimate %d MB)\n' "$folder/" "$used" "${disk_mb[$folder]}"
  if [ "$used" -gt $((disk_mb[$folder] * 5 / 4)) ]; then
    echo "  $folder/ has grown by more than a quarter beyond its estimate: update disk_mb in scripts/test-all.sh"
  fi
done

ran=0
for s in "${all_stages[@]}"; do skipped "$s" || ran=$((ran + 1)); done
if [ "$ran" -eq 0 ]; then
  step "every stage skipped: no test ran"
else
  step "all tests passed${skip:+ (stages skipped: $skip)}"
fi
