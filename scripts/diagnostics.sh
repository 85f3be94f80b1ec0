#!/usr/bin/env bash
# Writes the DIAGNOSTICS sections of README.md and man/tamarind.1 (the rows
# of tamarind) and of man/tamarind-map.1 (the rows keyed map) from the one
# table of messages, man/diagnostics.tsv: in each file, the lines between
# the two marker lines are replaced.
#
#   bash scripts/diagnostics.sh            rewrite both files
#   bash scripts/diagnostics.sh --check    change nothing; fail, with a diff,
#                                          when a file is not what the table
#                                          gives
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
table="$root/man/diagnostics.tsv"
check=false
case "${1:-}" in
"") ;;
--check) check=true ;;
*) echo "usage: bash scripts/diagnostics.sh [--check]" >&2; exit 2 ;;
esac

begin_md='<!-- DIAGNOSTICS: written by scripts/diagnostics.sh from man/diagnostics.tsv -->'
end_md='<!-- end of DIAGNOSTICS -->'
begin_roff='.\" DIAGNOSTICS: written by scripts/diagnostics.sh from man/diagnostics.tsv'
end_roff='.\" end of DIAGNOSTICS'

# The README's form: a table, the texts as code.
markdown() {
  awk -F'\t' '
    BEGIN {
      print "| Message | Exit | Meaning | What to do |"
      print "|---|---|---|---|"
    }
    /^#/ || NF == 0 || $1 == "map" { next }
    NF != 5 { printf "line %d has %d fields, not 5\n", NR, NF > "/dev/stderr"; exit 1 }
    { printf "| `%s` | %s | %s | %s |\n", $2, ($3 == "-" ? "goes on" : $3), $4, $5 }
  ' "$table"
}

# The manual page's form: one tagged paragraph a message. Backslashes and
# hyphens are escaped, `code` is set in bold. PROGRAM picks the rows:
# tamarind's, or tamarind-map's (keyed map).
roff() {
  awk -F'\t' -v program="${PROGRAM:-tamarind}" '
    function esc(s) {
      gsub(/\\/, "\\e", s)
      gsub(/-/, "\\-", s)
      while (index(s, "`") > 0) {
        sub(/`/, "\\fB", s)
        sub(/`/, "\\fR", s)
      }
      return s
    }
    /^#/ || NF == 0 { next }
    ($1 == "map") != (program == "tamarind-map") { next }
    NF != 5 { printf "line %d has %d fields, not 5\n", NR, NF > "/dev/stderr"; exit 1 }
    {
      print ".TP"
      print "\\fB" esc($2) "\\fR"
      print esc($4)
      if (program == "tamarind-map") print ($3 == "-" ? "The status is that of the rest of the run." : "Exit status " $3 ".")
      else print ($3 == "-" ? "The run goes on." : "Exit status " $3 ".")
      print "What to do: " esc($5)
    }
  ' "$table"
}

# replace FILE BEGIN END GENERATOR: the file with the lines between the
# markers replaced, on standard output.
replace() {
  local file="$1" begin="$2" end="$3" body
  body="$("$4")"
  grep -qxF -- "$begin" "$file" || { echo "$file has no line: $begin" >&2; exit 1; }
  grep -qxF -- "$end" "$file" || { echo "$file has no line: $end" >&2; exit 1; }
  BODY="$body" BEGIN_LINE="$begin" END_LINE="$end" awk '
    $0 == ENVIRON["BEGIN_LINE"] { print; print ENVIRON["BODY"]; skip = 1; next }
    $0 == ENVIRON["END_LINE"] { skip = 0 }
    !skip { print }
  ' "$file"
}

map_roff() { PROGRAM=tamarind-map roff; }

stale=0
for target in "README.md|$begin_md|$end_md|markdown" "man/tamarind.1|$begin_roff|$end_roff|roff" \
  "man/tamarind-map.1|$begin_roff|$end_roff|map_roff"; do
  IFS='|' read -r file begin end generator <<<"$target"
  new="$(replace "$root/$file" "$begin" "$end" "$generator")"
  if $check; then
    if ! diff -u --label "$file" --label "$file (from man/diagnostics.tsv)" "$root/$file" <(printf '%s\n' "$new"); then
      stale=1
    fi
  else
    printf '%s\n' "$new" >"$root/$file"
  fi
done
if [ "$stale" -ne 0 ]; then
  echo "FAIL: the DIAGNOSTICS sections are not what man/diagnostics.tsv gives: run bash scripts/diagnostics.sh" >&2
  exit 1
fi
$check && echo "DIAGNOSTICS of README.md, man/tamarind.1 and man/tamarind-map.1: as man/diagnostics.tsv gives ($(grep -vc '^#' "$table") messages)"
exit 0
