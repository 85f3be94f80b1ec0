#!/usr/bin/env bash
# Rewrites the expected files of the golden cases from the program as it is
# now: builds the program and the test binary in BUILD first, then runs the
# golden cases with TAMARIND_REBASE=1 and shows what changed.
#
#   bash scripts/golden-rebase.sh BUILD     e.g. build-presets/dev
#
# The rebase itself refuses to write anything from a program older than its
# sources (tests/golden_test.cpp), so a rebase without this script and
# without a build says that it has not rebased.
set -euo pipefail
build="${1:?usage: bash scripts/golden-rebase.sh BUILD}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target tamarind tamarind_tests
TAMARIND_REBASE=1 ctest --test-dir "$build" -R '^Golden' -V | grep -E '^[0-9]+: \[ rebase   \]|tests passed|tests failed'
git -C "$root" status --short -- tests/golden
echo "review: git diff tests/golden"
