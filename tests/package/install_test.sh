#!/usr/bin/env bash
# cmake --install into a DESTDIR puts exactly these files in place, each
# with the mode a user needs: the two programs (the ones that were built),
# their manual pages and the changelog compressed, the README, the
# copyright, and for programs linked statically lintian's note of why.
#
# Arguments: cmake, the build folder, the built program, the source folder,
# and the install folders of the program, the manual pages, the
# documentation and the shared data (absolute).
set -euo pipefail
cmake="$1"
build="$2"
program="$3"
source="$4"
bindir="$5"
mandir="$6"
docdir="$7"
map_program="$(dirname "$program")/tamarind-map"
datadir="$8"

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

if ! DESTDIR="$tmp/root" "$cmake" --install "$build" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi

# path in the DESTDIR, file it must equal (a .gz path: once uncompressed),
# mode
expected=(
  "$bindir/tamarind" "$program" 755
  "$mandir/man1/tamarind.1.gz" "$source/man/tamarind.1" 644
  "$bindir/tamarind-map" "$map_program" 755
  "$mandir/man1/tamarind-map.1.gz" "$source/man/tamarind-map.1" 644
  "$docdir/README.md" "$source/README.md" 644
  "$docdir/copyright" "$source/package/copyright" 644
  "$docdir/changelog.gz" "$source/package/changelog" 644
)
if ! readelf -lW "$program" | grep -q 'Requesting program interpreter'; then
  expected+=("$datadir/lintian/overrides/tamarind" "$source/package/lintian-overrides" 644)
fi
want_list=""
for ((i = 0; i < ${#expected[@]}; i += 3)); do
  path="${expected[i]}"
  want_list+="$path"$'\n'
  installed="$tmp/root$path"
  if [ ! -f "$installed" ]; then
    fail "$path not installed"
    continue
  fi
  if [[ "$path" == *.gz ]]; then
    cmp -s <(gzip -dc "$installed") "${expected[i + 1]}" || fail "$path does not uncompress to ${expected[i + 1]}"
    # gzip -n: no name and no time in the header (bytes 4 to 7 are the time).
    [ "$(od -An -tx1 -j3 -N5 "$installed" | tr -d ' ')" = 0000000000 ] || fail "$path has a name or a time in its header"
  else
    cmp -s "$installed" "${expected[i + 1]}" || fail "$path differs from ${expected[i + 1]}"
  fi
  mode="$(stat -c %a "$installed")"
  [ "$mode" = "${expected[i + 2]}" ] || fail "$path has mode $mode, not ${expected[i + 2]}"
done

# Nothing else: no library, no header, no test program.
got_list="$(cd "$tmp/root" && find . ! -type d | sed 's/^\.//' | sort)"
want_list="$(printf '%s' "$want_list" | sort)"
if [ "$got_list" != "$want_list" ]; then
  fail "installed files differ from the ones expected:"
  diff <(echo "$want_list") <(echo "$got_list") >&2 || true
fi

# The installed program runs: without arguments it writes its usage text
# and exits with 1.
set +e
"$tmp/root$bindir/tamarind" >"$tmp/usage.txt"
status=$?
set -e
[ "$status" -eq 1 ] || fail "the installed program without arguments exits with $status, not 1"
LC_ALL=C grep -aq '^C:>tamarind ' "$tmp/usage.txt" || fail "the installed program wrote no usage text"

# The installed tamarind-map runs and names the version.
map_version="$("$tmp/root$bindir/tamarind-map" --version)" || fail "the installed tamarind-map --version fails"
[[ "$map_version" == "tamarind-map "[0-9]* ]] || fail "tamarind-map --version says '$map_version'"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "installed:"
echo "$got_list"
