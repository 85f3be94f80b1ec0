#!/usr/bin/env bash
# cpack --config CPackSourceConfig.cmake makes one archive that holds the
# files git tracks in the checkout, every one of them and nothing else: no
# build folder, no file that lies about untracked. Skipped (77) outside a
# git checkout.
#
# Arguments: cpack, the build folder, the source folder, the project version.
set -euo pipefail
cpack="$1"
build="$2"
source="$3"
version="$4"

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

if ! command -v git >/dev/null || ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: nothing to compare the archive with"
  exit 77
fi
if ! "$cpack" --config "$build/CPackSourceConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
archive="$tmp/out/tamarind-$version.tar.gz"
[ -f "$archive" ] || { echo "FAIL: no $(basename "$archive")" >&2; ls "$tmp/out" >&2; exit 1; }

# Every entry lies in the one top folder tamarind-VERSION/.
tar -tzf "$archive" >"$tmp/entries.txt"
grep -v "^tamarind-$version/" "$tmp/entries.txt" >&2 && fail "entries outside tamarind-$version/"
grep -v '/$' "$tmp/entries.txt" | sed "s,^tamarind-$version/,," | LC_ALL=C sort >"$tmp/archived.txt"
# The tracked files that are there (one deleted and not yet committed is
# not).
git -C "$source" -c core.quotePath=false ls-files | while IFS= read -r f; do
  [ -e "$source/$f" ] && printf '%s\n' "$f"
done | LC_ALL=C sort >"$tmp/tracked.txt"
if ! diff -u --label tracked --label archived "$tmp/tracked.txt" "$tmp/archived.txt" >&2; then
  fail "the archive does not hold exactly the tracked files"
fi
if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "$(basename "$archive"): $(stat -c %s "$archive") bytes, $(wc -l <"$tmp/archived.txt") files, as git ls-files lists them"
