#!/usr/bin/env bash
# The manual page renders without a single warning, carries the project's
# version and a full date, has every section, names the sizes of the two
# tables and the programs it refers to, documents every option that the
# program's usage text names, and its NAME line is one that whatis and
# apropos can read.
#
# Arguments: the page, the project version, the built program.
set -euo pipefail
page="$1"
version="$2"
program="$3"

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

# Warning-free under -ww, with the project's version in its footer.
render_page "$page" "$version"
th="$(grep -m1 '^\.TH ' "$page" || true)"
# The date is a full one, a real day.
date_field="$(awk '{print $4}' <<<"$th")"
[[ "$date_field" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] && date -d "$date_field" >/dev/null 2>&1 ||
  fail "the .TH line has no full date (YYYY-MM-DD): $th"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS "FILE NAMES" "PATHS AND NAMES" "EXIT STATUS" CONSOLE \
  ENVIRONMENT "THE LISTING" REASSEMBLING EXAMPLES DIAGNOSTICS FILES BUGS AUTHOR COPYRIGHT "SEE ALSO"; do
  grep -qx "$section" "$tmp/plain.txt" || fail "no section $section in the rendered page"
done
sed -n '/^SEE ALSO$/,$p' "$tmp/plain.txt" >"$tmp/see_also.txt"
for ref in 'z80dasm(1)' 'pasmo(1)' 'z80asm(1)'; do
  grep -qF "$ref" "$tmp/see_also.txt" || fail "SEE ALSO does not name $ref"
done
# The sizes of the tables, and what happens when one fills.
# (one line, words hyphenated at a line end joined again)
sed -z 's/\xe2\x80\x90\n *//g' "$tmp/plain.txt" | tr -s ' \n' ' ' >"$tmp/flat.txt"
for phrase in "block table of 3000 rows" "label table of 1500 rows" "ＢＬテーブルオーバー！" "Ｍテーブルオーバー！"; do
  grep -qF "$phrase" "$tmp/flat.txt" || fail "the page does not say: $phrase"
done

# Every option of the usage text (its lines "  /wfilename ...", "  /d ...")
# has an entry in OPTIONS.
TAMARIND_CONSOLE=cp932 "$program" >"$tmp/usage.txt" || true
options="$(LC_ALL=C grep -ao '^  /[a-z]' "$tmp/usage.txt" | LC_ALL=C tr -d ' ' | sort -u)"
[ "$(echo "$options" | wc -l)" -ge 5 ] || fail "the usage text names too few options: $options"
sed -n '/^OPTIONS$/,/^FILE NAMES$/p' "$tmp/plain.txt" >"$tmp/options.txt"
for option in $options; do
  grep -q "^       $option" "$tmp/options.txt" || fail "option $option has no entry in OPTIONS"
done

# Under a locale of ASCII, man drops the Japanese characters: every message
# of the table must still have a heading there, its own text when it is
# ASCII and its English otherwise, as one line of DIAGNOSTICS.
table="$(dirname "$page")/diagnostics.tsv"
LANG=C LC_ALL=C MANWIDTH=120 man -l "$page" 2>/dev/null | sed 's/.\x08//g' |
  sed -n '/^DIAGNOSTICS$/,/^FILES$/p' >"$tmp/ascii_diagnostics.txt"
messages=0
headed=0
while IFS=$'\t' read -r key text status meaning todo; do
  case "$key" in '#'* | '') continue ;; esac
  messages=$((messages + 1))
  # The page adds "The run goes on." to the entry of a message with no exit
  # status; its meaning must not say so again.
  if [ "$status" = - ] && grep -q 'goes on' <<<"$meaning $todo"; then
    fail "the entry of $key says twice that the run goes on"
  fi
  heading="$text"
  if LC_ALL=C grep -q '[^ -~]' <<<"$text"; then
    heading="$(grep -o '"[^"]*"' <<<"$meaning" | head -n 1)"
  fi
  if grep -qxF -- "       $heading" "$tmp/ascii_diagnostics.txt"; then
    headed=$((headed + 1))
  else
    fail "under LANG=C, no heading for the message $key ($heading)"
  fi
done <"$table"
[ "$messages" -ge 30 ] || fail "only $messages messages read from $table"

# man-db's parser of the NAME section, as mandb uses it for whatis.
whatis_line="$(lexgrog "$page" 2>&1 || true)"
case "$whatis_line" in
  *'"tamarind - '*) ;;
  *) fail "lexgrog cannot read the NAME section: $whatis_line" ;;
esac

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "man page: no warning, $(wc -l <"$tmp/plain.txt") lines, options: $(echo $options);" \
  "under LANG=C $headed of $messages messages have a heading"
