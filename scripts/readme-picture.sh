#!/usr/bin/env bash
# Makes the README's picture of the memory map (docs/images/memory-map.png)
# anew: the browser test of the accuracy benchmark's pages takes it from the
# page of MONITOR once that page has passed its checks, and this copies it
# into docs/images. Run it after a change to the page or to the analysis.
#
#   bash scripts/readme-picture.sh [BUILD_DIR]   (default build-presets/dev)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-presets/dev}"
cmake --build "$build" -j6 --target tamarind-map >/dev/null
ctest --test-dir "$build" -R '^Html\.AccuracyBrowser$' --output-on-failure
mkdir -p "$root/docs/images"
cp "$build/tests/browser/memory-map.png" "$root/docs/images/memory-map.png"
echo "docs/images/memory-map.png written"
