# The optimised program that the benchmarks time, built once for all of
# them: Release (-O3, with the profile-guided build where it applies), with
# -g added for the names in the profile tables (-g leaves the code as it
# is), in $work/build. A build folder configured for another source tree
# starts afresh. Sourced by bench/run.sh and bench/deep.sh, with `src`,
# `work` and `jobs` set.
build_release_program() {
  echo "== build of $src (Release, -O3, with symbols) in $work/build"
  mkdir -p "$work"
  if [ -f "$work/build/CMakeCache.txt" ] &&
     ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$(cd "$src" && pwd)" "$work/build/CMakeCache.txt"; then
    rm -rf "$work/build"
  fi
  cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O3 -g -DNDEBUG" \
    -DTAMARIND_TESTS=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
}
