#!/usr/bin/env bash
# cpack -G ZIP in the Windows build makes one zip of one folder with
# tamarind.exe, the manual as text and as HTML, the README and the licence;
# the program needs no DLL but those of Windows itself; unpacked and run
# under wine, it lists the shipped sample exactly as the Linux program does
# (console, listing and exit status).
#
# Arguments: cpack, the Windows build folder, the Linux program, the source
# folder, the project version, wine. WINEPREFIX and WINEDEBUG come from the
# environment.
set -euo pipefail
cpack="$1"
build="$2"
linux_program="$3"
source="$4"
version="$5"
wine="$6"

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

if ! "$cpack" -G ZIP --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
shopt -s nullglob
zips=("$tmp"/out/*.zip)
if [ "${#zips[@]}" -ne 1 ]; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack made ${#zips[@]} .zip files, not one" >&2
  exit 1
fi
zip="${zips[0]}"
folder="tamarind-$version-win64"
[ "$(basename "$zip")" = "$folder.zip" ] || fail "package file $(basename "$zip"), not $folder.zip"

# The entries, files and folders alike.
files="$(cmake -E tar tf "$zip" | sed 's:/$::' | sort)"
want="$(sort <<EOT
$folder/LICENSE
$folder/README.md
$folder/tamarind.exe
$folder/tamarind.html
$folder/tamarind.txt
EOT
)"
if [ "$files" != "$want" ] && [ "$files" != "$(printf '%s\n%s' "$folder" "$want" | sort)" ]; then
  fail "the zip holds:"$'\n'"$files"$'\n'"not:"$'\n'"$want"
fi
echo "$(stat -c %s "$zip") bytes: $zip"
cmake -E tar tvf "$zip"

mkdir "$tmp/unpacked"
(cd "$tmp/unpacked" && cmake -E tar xf "$zip")
unpacked="$tmp/unpacked/$folder"
cmp -s "$unpacked/README.md" "$source/README.md" || fail "README.md is not the source's"
cmp -s "$unpacked/LICENSE" "$source/LICENSE" || fail "LICENSE is not the source's"
grep -q '^NAME' "$unpacked/tamarind.txt" || fail "tamarind.txt has no NAME section"
! grep -q $'\b' "$unpacked/tamarind.txt" || fail "tamarind.txt holds overstrikes"
head -1 "$unpacked/tamarind.html" | grep -qi '^<!DOCTYPE html>' || fail "tamarind.html is no HTML page"
grep -q 'tamarind' "$unpacked/tamarind.html" || fail "tamarind.html does not name the program"

# Nothing to ship beside the program: the DLLs it loads are Windows' own.
objdump=x86_64-w64-mingw32-objdump
if command -v "$objdump" >/dev/null; then
  dlls="$("$objdump" -p "$unpacked/tamarind.exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')"
  [ "$dlls" = "kernel32.dll msvcrt.dll " ] || fail "tamarind.exe loads: $dlls"
fi

# The sample, as the README's quick start lists it.
mkdir "$tmp/windows" "$tmp/linux"
cp "$source/samples/hello.com" "$tmp/windows/"
cp "$source/samples/hello.com" "$tmp/linux/"
windows_status=0
(cd "$tmp/windows" && "$wine" "$unpacked/tamarind.exe" /o100 hello.com >console.out 2>errors.out) || windows_status=$?
linux_status=0
(cd "$tmp/linux" && "$linux_program" /o100 hello.com >console.out 2>errors.out) || linux_status=$?
[ "$windows_status" -eq 0 ] || fail "the unpacked program exits with $windows_status"
[ "$windows_status" -eq "$linux_status" ] || fail "exit status $windows_status, the Linux program's $linux_status"
for f in hello.lst console.out errors.out; do
  cmp -s "$tmp/windows/$f" "$tmp/linux/$f" || fail "$f differs from the Linux program's"
done
[ -s "$tmp/windows/hello.lst" ] || fail "no listing"

[ "$failures" -eq 0 ] || exit 1
echo "zip package ok: $(basename "$zip")"
