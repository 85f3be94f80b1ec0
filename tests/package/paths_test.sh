#!/usr/bin/env bash
# The commands of "Paths and names" (README.md and the manual page) do what
# those sections say, run as a user types them, in a scratch folder: an
# absolute path is read as options, cd makes it work, ./ lists to .lst, a
# folder in front of the name lists beside the input, a symbolic link makes
# a long name short, and the listing goes down a pipe through /w/dev/fd/3
# or /w/dev/stderr while the console keeps standard output.
#
# Arguments: the built program, the source folder.
set -euo pipefail
program="$1"
source="$2"

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

export TAMARIND_CONSOLE=utf8
mkdir -p "$tmp/home/me/d"
cp "$source/samples/hello.com" "$tmp/home/me/game.com"
cp "$source/samples/hello.com" "$tmp/home/me/d/game.com"
cp "$source/samples/hello.com" "$tmp/home/me/averylongname.com"
cd "$tmp/home/me"
# The listing of the sample, as the plain run writes it.
"$program" /o100 game.com >/dev/null || fail "the plain run fails"
cp game.lst reference.lst
rm game.lst
# A run's console (carriage returns as line ends), for the messages.
console() { "$@" 2>&1 | tr '\r' '\n'; }

# An absolute path is read as options.
out="$(cd / && console "$program" /o100 "$tmp/home/me/game.com" || true)"
[[ "$out" == *"無効なオプションが有ります！"* ]] || fail "an absolute path: $out"
out="$(cd / && console "$program" /o100 /etc/x.com || true)"
[[ "$out" == *"エンドアドレスがスタートアドレスと同じか前です！"* ]] || fail "/etc/x.com is not read as /e0: $out"
# cd into the folder.
(cd / && cd "$tmp/home/me" && "$program" /o100 game.com >/dev/null) || fail "cd and run fails"
cmp -s game.lst reference.lst || fail "the run after cd does not write game.lst"
rm -f game.lst

# ./ lists to .lst.
"$program" /o100 ./game.com >/dev/null || fail "./game.com fails"
[ -f .lst ] && cmp -s <(tail -n +6 .lst) <(tail -n +6 reference.lst) || fail "./game.com does not list to .lst"
[ ! -e game.lst ] || fail "./game.com wrote game.lst"
rm -f .lst

# A folder in front of the name: the listing goes beside the input.
"$program" /o100 d/game.com >/dev/null || fail "d/game.com fails"
[ -f d/game.lst ] || fail "d/game.com does not list to d/game.lst"
rm -f d/game.lst

# A long name is refused; a short symbolic link works and names the listing.
out="$(console "$program" /o100 averylongname.com || true)"
[[ "$out" == *"ファイル名に誤りが有ります！"* ]] || fail "a long name is not refused: $out"
ln -s averylongname.com long.com && "$program" /o100 long.com >/dev/null || fail "the link fails"
[ -f long.lst ] || fail "the link does not list to long.lst"
# (The title names the input as given, long.com.)
cmp -s <(tail -n +6 long.lst) <(tail -n +6 reference.lst) || fail "the listing through the link differs"
rm -f long.lst

# The listing down a pipe, the console elsewhere.
"$program" /o100 /w/dev/fd/3 game.com 3>&1 >/dev/null | cat >piped.lst
cmp -s piped.lst reference.lst || fail "/w/dev/fd/3 3>&1 >/dev/null does not send the listing down the pipe"
[ "$("$program" /o100 /w/dev/fd/3 game.com 3>&1 >/dev/null | grep -c CALL)" -gt 0 ] ||
  fail "grep finds no CALL in the piped listing"
"$program" /o100 /w/dev/stderr game.com 2>&1 >console.txt | cat >piped.lst
cmp -s piped.lst reference.lst || fail "/w/dev/stderr 2>&1 >/dev/null does not send the listing down the pipe"
grep -q "File out line" console.txt || fail "the console did not stay on standard output"
[ ! -e game.lst ] || fail "a /w run wrote game.lst"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "paths and names: every command does what the README and the manual page say"
