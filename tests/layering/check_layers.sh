#!/usr/bin/env bash
# The folders of src/ depend downward only: map (tamarind-map), then run,
# then analysis, deep (the deep analysis) and listing, side by side, then
# decode, then common.
# A source file may include the headers of its own folder and of the
# folders below it; the three side by side include none of each other. Prints every include that breaks this and
# fails; prints the include graph by folder when all is well.
#
#   check_layers.sh SOURCE_ROOT
set -euo pipefail
root="${1:?usage: check_layers.sh SOURCE_ROOT}"
cd "$root"

rank() {
  case "$1" in
    common) echo 0 ;;
    decode) echo 1 ;;
    analysis | deep | listing) echo 2 ;;
    run) echo 3 ;;
    map) echo 4 ;;
    *) echo "unknown folder: $1" >&2; return 1 ;;
  esac
}

# The folder a project header belongs to: its own folder under src/, or for
# include/NAME.h the folder NAME (records.h holds the shared records of the
# bottom layer).
owner() {
  local header="$1" found
  found=$(find src -name "$header" -print -quit)
  if [ -n "$found" ]; then
    basename "$(dirname "$found")"
  elif [ -f "include/$header" ]; then
    case "$header" in
      records.h) echo common ;;
      *) echo "${header%.h}" ;;
    esac
  else
    echo "no such header: $header" >&2
    return 1
  fi
}

bad=0
graph=""
for file in $(find src -name '*.cpp' -o -name '*.h' | sort); do
  folder=$(basename "$(dirname "$file")")
  own=$(rank "$folder")
  for header in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
    target=$(owner "$header")
    graph+="$folder -> $target"$'\n'
    [ "$target" = "$folder" ] && continue
    theirs=$(rank "$target")
    if [ "$theirs" -ge "$own" ]; then
      echo "upward include: $file includes $header ($folder -> $target)"
      bad=1
    fi
  done
done
[ -n "$graph" ] || { echo "no include found under $root/src" >&2; exit 1; }
if [ "$bad" -ne 0 ]; then
  exit 1
fi
echo "folders depend downward only:"
printf '%s' "$graph" | sort | uniq -c | awk '$2 != $4'
