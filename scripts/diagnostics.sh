#!/usr/bin/env bash
# Writes the DIAGNOSTICS section of man/tamarind.1 from the one table of
# messages, man/diagnostics.tsv: the lines between the two marker lines are
# replaced. (The README links to the manual page for it.)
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

begin_roff='.\" DIAGNOSTICS: written by scripts/diagnostics.sh from man/diagnostics.tsv'
end_roff='.\" end of DIAGNOSTICS'

# The manual page's form: one tagged paragraph a message. Backslashes and
# hyphens are escaped, `code` is set in bold. A message that is not ASCII
# (the Japanese ones) gets a second heading, in ASCII: the English of it,
# the first text in double quotes of its meaning, which must be there. man
# shows a page under a locale of ASCII (LANG=C) without the Japanese
# characters, and the English heading then still names the message; where
# one message names another, the English follows it in parentheses. A
# meaning that opens with that English as a whole sentence is not given it
# twice.
roff() {
  LC_ALL=C awk -F'\t' '
    function esc(s) {
      gsub(/\\/, "\\e", s)
      gsub(/-/, "\\-", s)
      while (index(s, "`") > 0) {
        sub(/`/, "\\fB", s)
        sub(/`/, "\\fR", s)
      }
      return s
    }
    function ascii(s) { return s !~ /[\200-\377]/ }
    # Each text of a non-ASCII message in s, followed by its English.
    function annotate(s,    j, at, out) {
      for (j = 1; j <= n; ++j) {
        if (english[j] == "") continue
        out = ""
        while ((at = index(s, text[j])) > 0) {
          out = out substr(s, 1, at - 1 + length(text[j])) " (" english[j] ")"
          s = substr(s, at + length(text[j]))
        }
        s = out s
      }
      return s
    }
    /^#/ || NF == 0 { next }
    NF != 5 { printf "line %d has %d fields, not 5\n", NR, NF > "/dev/stderr"; failed = 1; exit 1 }
    {
      ++n
      text[n] = $2; status[n] = $3; meaning[n] = $4; todo[n] = $5; english[n] = ""
      if (ascii($2)) next
      if (!match($4, /"[^"]*"/) || !ascii(substr($4, RSTART, RLENGTH))) {
        printf "line %d: the message is not ASCII, and its meaning has no English in double quotes\n", NR > "/dev/stderr"
        failed = 1
        exit 1
      }
      english[n] = substr($4, RSTART, RLENGTH)
    }
    END {
      if (failed) exit 1
      for (i = 1; i <= n; ++i) {
        m = meaning[i]
        if (english[i] ~ /\."$/ && index(m, english[i]) == 1) {
          m = substr(m, length(english[i]) + 1)
          sub(/^ +/, "", m)
        }
        print ".TP"
        print "\\fB" esc(text[i]) "\\fR"
        if (english[i] != "") {
          print ".TQ"
          print esc(english[i])
        }
        if (m != "") print esc(annotate(m))
        print (status[i] == "-" ? "The run goes on." : "Exit status " status[i] ".")
        print "What to do: " esc(annotate(todo[i]))
      }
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

stale=0
for target in "man/tamarind.1|$begin_roff|$end_roff|roff"; do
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
  echo "FAIL: the DIAGNOSTICS section is not what man/diagnostics.tsv gives: run bash scripts/diagnostics.sh" >&2
  exit 1
fi
$check && echo "DIAGNOSTICS of man/tamarind.1: as man/diagnostics.tsv gives ($(grep -vc '^#' "$table") messages)"
exit 0
