#!/usr/bin/env bash
# The README does what it says: its quick start lists the sample; every
# command of its tamarind-map part runs, in order, as a user's session, and
# writes the lines that the README shows behind it; the limits it gives
# (table sizes, name lengths, the highest address) are the programs'; its
# claim about the deep analysis holds in bench/accuracy/RESULTS.md; its
# links and its picture lead to files and headings that exist; and its
# list of packages is the one of scripts/packages.txt that the test command
# installs.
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
# The fenced blocks of standard input, one record a line: "C<TAB>command"
# for each command of a ```sh block (a line that ends in &&, | or \ goes on
# on the next), "O<TAB>line" for each line of a ```text block, which shows
# what the command in front of it writes.
blocks() {
  awk '
    /^```sh$/ { mode = "sh"; next }
    /^```text$/ { mode = "text"; next }
    /^```/ { mode = ""; next }
    mode == "sh" {
      line = $0
      sub(/^[ \t]+/, "", line)
      if (line ~ /\\$/) { sub(/[ \t]*\\$/, " ", line); pending = pending line; next }
      if (line ~ /(&&|\|)$/) { pending = pending line " "; next }
      print "C\t" pending line
      pending = ""
      next
    }
    mode == "text" { print "O\t" $0 }'
}
shell_commands() { blocks | sed -n 's/^C\t//p'; }
# squeezed: the lines of standard input with each run of blanks and TABs
# one space and none at either end, as a reader of the README sees them.
squeezed() { tr -s ' \t' ' ' | sed 's/^ //; s/ $//'; }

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

# The file names: a base of 8 characters and a name of 12 are taken, one
# more of either is refused, and /w cuts its name to 12.
names="$tmp/names"
mkdir -p "$names"
while read -r name verdict; do
  cp "$source/samples/hello.com" "$names/$name"
  status=0
  (cd "$names" && "$tamarind" /o100 "$name" >/dev/null 2>&1) || status=$?
  case "$status" in 0) got=taken ;; 1) got=refused ;; *) got="ended with status $status" ;; esac
  [ "$got" = "$verdict" ] || fail "the README's name rules: $name is $got"
done <<'NAMES'
abcdefgh.com taken
abcdefghi.com refused
a.bcdefghijk taken
a.bcdefghijkl refused
NAMES
(cd "$names" && "$tamarind" /o100 /wabcdefghijklm abcdefgh.com >/dev/null 2>&1) || fail "/w with a long name fails"
[ -f "$names/abcdefghijkl" ] || fail "/w does not cut its name to its first 12 characters"
section "Usage" | tr -s ' \n' ' ' | grep -qF 'at most **8 characters**, the whole name at most **12**' ||
  fail "the README does not give the name lengths that are checked here"
# The highest address, FFFFF, of both programs.
section "Usage" | grep -qF '(0 to FFFFF)' || fail "the README does not give tamarind's highest address"
section "tamarind-map" | grep -qF 'from 0 to FFFFF' || fail "the README does not give tamarind-map's highest address"
"$map" -o FFFFF "$source/samples/hello.com" >/dev/null 2>&1 || fail "tamarind-map refuses the offset FFFFF"
status=0
"$map" -o 100000 "$source/samples/hello.com" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "tamarind-map -o 100000 ends with status $status, not the 2 of a usage error"
(cd "$names" && "$tamarind" /o100000 abcdefgh.com >"$tmp/wide.txt" 2>&1) || true
grep -q 'オプションの桁数が大きすぎます' <(iconv -f CP932 -t UTF-8 "$tmp/wide.txt") ||
  fail "tamarind takes the offset 100000"

# The claim of the deep analysis's accuracy: over all programs of the
# benchmark, both its precision and its recall of code are above those of
# /d and of dz80 -t. RESULTS.md is the benchmark's (Bench.AccuracyResults
# keeps it up to date), so the claim fails here when the figures no longer
# bear it out.
claim='it takes more of the code, and less of the data, for code than `/d` and dz80 `-t` do'
section "tamarind-map" | tr -s ' \n' ' ' | grep -qF "$claim" || fail "the README's claim of the deep analysis is not the one checked here"
verdict="$(awk -F'|' '
  function trim(s) { gsub(/^ +| +$/, "", s); return s }
  trim($2) == "program" { for (i = 2; i < NF; i++) column[trim($i)] = i }
  trim($2) == "all" {
    split(trim($column["tamarind /d"]), d, " / ")
    split(trim($column["--deep"]), deep, " / ")
    split(trim($column["dz80 -t"]), dz, " / ")
    ok = deep[1] + 0 > d[1] + 0 && deep[1] + 0 > dz[1] + 0 && deep[2] + 0 > d[2] + 0 && deep[2] + 0 > dz[2] + 0
    print (ok ? "holds" : "fails") ": --deep " deep[1] "/" deep[2] ", /d " d[1] "/" d[2] ", dz80 -t " dz[1] "/" dz[2]
  }' "$source/bench/accuracy/RESULTS.md")"
case "$verdict" in
  holds:*) ;;
  *) fail "the README's claim of the deep analysis against bench/accuracy/RESULTS.md: ${verdict:-no row \"all\"}" ;;
esac

# Every command of the tamarind-map section, in order, in a folder with the
# sample and its listing, the programs on the PATH; each line of a text
# block is a line of what the command in front of it wrote (its standard
# output and error, and the file of its --output), blanks aside.
ln -s "$map" "$tmp/bin/tamarind-map"
work="$tmp/checkout/samples"
count=0
shown=0
command=""
: >"$tmp/last.txt"
while IFS=$'\t' read -r kind text; do
  if [ "$kind" = O ]; then
    shown=$((shown + 1))
    [ -s "$tmp/last.txt" ] || fail "a text block of the README follows no command that writes anything: $text"
    grep -qFx -- "$(echo "$text" | squeezed)" <(squeezed <"$tmp/last.txt") ||
      fail "the README shows a line that \"$command\" does not write: $text"
    continue
  fi
  command="$text"
  count=$((count + 1))
  if ! (cd "$work" && PATH="$tmp/bin:$PATH" bash -c "set -o pipefail; $command") >"$tmp/map.txt" 2>&1; then
    fail "the tamarind-map example fails: $command"
    cat "$tmp/map.txt" >&2
  fi
  cp "$tmp/map.txt" "$tmp/last.txt"
  output="$(echo "$command" | sed -n 's/.*--output[= ]\([^ ]*\).*/\1/p')"
  if [ -n "$output" ] && [ -f "$work/$output" ]; then cat "$work/$output" >>"$tmp/last.txt"; fi
done < <(section "tamarind-map" | blocks)
[ "$count" -ge 12 ] || fail "only $count commands in the tamarind-map section"
[ "$shown" -ge 10 ] || fail "only $shown lines of output shown in the tamarind-map section"
for file in hello.json hello.blk hello.sym hello.dasm hello.ctl hello.z80 hello.html; do
  [ -s "$work/$file" ] || fail "the tamarind-map examples wrote no $file"
done
cmp -s "$work/hello.asm" "$source/samples/hello.asm" || fail "the tamarind-map examples write over the sample's source"
grep -q '^n 0116 Print$' "$work/hello.ctl" || fail "the README's edit of the control file changed nothing"
# The check's status 1 for a difference: the sample with one more byte,
# which the listing does not reach.
printf '\x00' | cat "$work/hello.com" - >"$tmp/longer.com"
status=0
"$map" -o 100 --check "$work/hello.z80" "$tmp/longer.com" >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--check of a listing against another image ends with status $status, not 1"

# The links of the README: every file it names exists, and every heading
# it points to (#name, here or in another Markdown file) is one.
slugs() { sed -n 's/^#\{1,6\} //p' "$1" | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'; }
links=0
while IFS= read -r link; do
  links=$((links + 1))
  target="${link%%#*}"
  anchor=""
  [[ "$link" == *"#"* ]] && anchor="${link#*#}"
  file="$readme"
  if [ -n "$target" ]; then
    file="$source/$target"
    [ -e "$file" ] || { fail "the README links to a file that does not exist: $link"; continue; }
  fi
  if [ -n "$anchor" ] && ! slugs "$file" | grep -qFx -- "$anchor"; then
    fail "the README links to a heading that does not exist: $link"
  fi
done < <(grep -o '](\([^)]*\))' "$readme" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*://')
[ "$links" -ge 10 ] || fail "only $links links found in the README"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "README: the quick start and $count tamarind-map commands run, $shown lines shown are written;" \
  "tables $blocks and $labels; names of 8 and 12; FFFFF; the deep claim $verdict; $links links;" \
  "$(echo "$wanted" | wc -l) packages as scripts/packages.txt lists them"
