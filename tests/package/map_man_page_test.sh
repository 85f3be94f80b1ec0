#!/usr/bin/env bash
# The manual page of tamarind-map renders without a single warning, carries
# the project's version, has every section, documents every option of the
# program's --help and every member of the JSON map, its NAME line is one
# that whatis can read, and the z80dasm example of EXAMPLES works as written
# on the shipped sample.
#
# Arguments: the page, the project version, the built tamarind-map, the
# source folder.
set -euo pipefail
page="$1"
version="$2"
program="$3"
source="$4"

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

# Warning-free under -ww, with the project's version in its footer.
render_page "$page" "$version"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS FORMATS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -qx "$section" "$tmp/plain.txt" || fail "no section $section in the rendered page"
done

# Every long option of --help has an entry in OPTIONS.
"$program" --help >"$tmp/help.txt"
options="$(grep -o -- '--[a-z]*' "$tmp/help.txt" | sort -u)"
[ "$(echo "$options" | wc -l)" -ge 9 ] || fail "--help names too few options: $options"
sed -n '/^OPTIONS$/,/^FORMATS$/p' "$tmp/plain.txt" >"$tmp/options.txt"
for option in $options; do
  grep -Eq -- "^       (-[a-zA-Z], )?$option" "$tmp/options.txt" || fail "option $option has no entry in OPTIONS"
done

# Every member of the map that the program writes is named in FORMATS.
"$program" -o 100 "$source/samples/hello.com" >"$tmp/map.json"
sed -n '/^FORMATS$/,/^EXIT STATUS$/p' "$tmp/plain.txt" >"$tmp/formats.txt"
for member in $(grep -o '"[a-z_]*":' "$tmp/map.json" | sort -u | tr -d '":'); do
  grep -q "$member" "$tmp/formats.txt" || fail "the member $member of the map is not in FORMATS"
done

whatis_line="$(lexgrog "$page" 2>&1 || true)"
case "$whatis_line" in
  *'"tamarind-map - '*) ;;
  *) fail "lexgrog cannot read the NAME section: $whatis_line" ;;
esac

# The z80dasm example, its three commands as the page writes them, with
# the sample as game.com and the programs of this build first on the path.
sed -n '/^EXAMPLES$/,/^SEE ALSO$/p' "$tmp/plain.txt" |
  sed -n '/^ *tamarind-map -o 100 -f z80dasm/,/cmp game.out game.com/p' | sed 's/^ *//' >"$tmp/example.sh"
[ "$(grep -c . "$tmp/example.sh")" -ge 4 ] || fail "no z80dasm example in EXAMPLES"
mkdir "$tmp/run" "$tmp/bin"
ln -s "$program" "$tmp/bin/tamarind-map"
cp "$source/samples/hello.com" "$tmp/run/game.com"
if ! (cd "$tmp/run" && PATH="$tmp/bin:$PATH" bash -e "$tmp/example.sh") >"$tmp/example.log" 2>&1; then
  cat "$tmp/example.sh" "$tmp/example.log" >&2
  fail "the z80dasm example of EXAMPLES fails"
fi
grep -q '^L0100:' "$tmp/run/game.asm" || fail "the listing of the z80dasm example does not use the labels"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "man page of tamarind-map: no warning, $(wc -l <"$tmp/plain.txt") lines, options: $(echo $options)"
