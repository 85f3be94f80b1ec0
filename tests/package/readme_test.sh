#!/usr/bin/env bash
# The README does what it says: its quick start lists the sample, every
# command of its tamarind-map part runs, the table sizes it gives are the
# ones the program counts against, and its list of packages is the one of
# scripts/packages.txt that the test command installs.
#
# Arguments: tamarind, tamarind-map, the source folder.
set -euo pipefail
tamarind="$1"
map="$2"
source="$3"
readme="$source/README.md"

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

# section TITLE: the lines of the README's "## TITLE" section.
section() {
  awk -v title="## $1" '$0 == title { on = 1; next } /^## / { on = 0 } on' "$readme"
}
# The shell blocks (```sh ... ```) of standard input, each command on one
# line (a line that ends in && or | goes on on the next).
shell_commands() {
  awk '/^```sh$/ { on = 1; next } /^```$/ { on = 0 } on' | sed -e :a -e '/\(&&\||\)$/{N; s/\n */ /; ba}'
}

# The packages: the README's list is scripts/packages.txt's, in its order.
listed="$(sed -n '/^<!-- PACKAGES/,/^<!-- end of PACKAGES/p' "$readme" | sed '1d;$d' | tr -d ' ' | tr ',' '\n')"
wanted="$(sed 's/#.*//' "$source/scripts/packages.txt" | tr -s ' \t' '\n' | sed '/^$/d')"
if [ "$listed" != "$wanted" ]; then
  fail "the README's packages are not those of scripts/packages.txt:"
  diff <(echo "$wanted") <(echo "$listed") >&2 || true
fi

# The quick start, with the build it begins with left out: the programs are
# the built ones, as build/ of a copy of the sample's folder.
mkdir -p "$tmp/checkout/build" "$tmp/bin"
cp -r "$source/samples" "$tmp/checkout/"
ln -s "$tamarind" "$tmp/checkout/build/tamarind"
quick="$(section "Quick start" | shell_commands | head -n 1)"
case "$quick" in
  "cmake -S . -B build "*"cmake --build build -j && "*) ;;
  *) fail "the quick start does not begin with the build: $quick" ;;
esac
run="${quick#*cmake --build build -j && }"
if ! (cd "$tmp/checkout" && env -u TAMARIND_CONSOLE bash -c "set -o pipefail; $run") >"$tmp/quick.txt" 2>&1; then
  fail "the quick start fails: $run"
  cat "$tmp/quick.txt" >&2
fi
grep -q 'Ｚ８０逆アセンブラ' "$tmp/quick.txt" || fail "the quick start shows no banner"
tail -n 1 "$tmp/checkout/samples/hello.lst" | grep -q 'END' || fail "the quick start's listing does not end with END"

# The sizes of the tables that the README gives are those the console counts
# against.
blocks="$(grep -o 'Check block ---- \[ *[0-9]*/[0-9]*\]' "$tmp/quick.txt" | sed 's,.*/\([0-9]*\)\],\1,' || true)"
labels="$(grep -o 'Address data --- \[ *[0-9]*/[0-9]*\]' "$tmp/quick.txt" | sed 's,.*/\([0-9]*\)\],\1,' || true)"
section "Usage" | tr -s ' \n' ' ' | grep -qF "hold $blocks blocks of code and $labels data labels" ||
  fail "the README does not give the tables' sizes of the console, $blocks and $labels"

# Every command of the tamarind-map section, in order, in a folder with the
# sample and its listing, the programs on the PATH.
ln -s "$map" "$tmp/bin/tamarind-map"
work="$tmp/checkout/samples"
count=0
while IFS= read -r command; do
  count=$((count + 1))
  if ! (cd "$work" && PATH="$tmp/bin:$PATH" bash -c "set -o pipefail; $command") >"$tmp/map.txt" 2>&1; then
    fail "the tamarind-map example fails: $command"
    cat "$tmp/map.txt" >&2
  fi
done < <(section "tamarind-map" | shell_commands)
[ "$count" -ge 5 ] || fail "only $count commands in the tamarind-map section"
for file in hello.json hello.blk hello.sym hello.asm; do
  [ -s "$work/$file" ] || fail "the tamarind-map examples wrote no $file"
done

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "README: the quick start and $count tamarind-map commands run; tables $blocks and $labels;" \
  "$(echo "$wanted" | wc -l) packages as scripts/packages.txt lists them"
