#!/usr/bin/env bash
# cmake --install into a DESTDIR puts exactly these files in place: the
# two programs (the ones that were built), their manual pages, the README
# and the licence, each with the mode a user needs.
#
# Arguments: cmake, the build folder, the built program, the source folder,
# and the install folders of the program, the manual pages and the
# documentation (absolute).
set -euo pipefail
cmake="$1"
build="$2"
program="$3"
source="$4"
bindir="$5"
mandir="$6"
docdir="$7"
map_program="$(dirname "$program")/tamarind-map"

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

if ! DESTDIR="$tmp/root" "$cmake" --install "$build" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi

# path in the DESTDIR, file it must equal, mode
expected=(
  "$bindir/tamarind" "$program" 755
  "$mandir/man1/tamarind.1" "$source/man/tamarind.1" 644
  "$bindir/tamarind-map" "$map_program" 755
  "$mandir/man1/tamarind-map.1" "$source/man/tamarind-map.1" 644
  "$docdir/README.md" "$source/README.md" 644
  "$docdir/LICENSE" "$source/LICENSE" 644
)
want_list=""
for ((i = 0; i < ${#expected[@]}; i += 3)); do
  path="${expected[i]}"
  want_list+="$path"$'\n'
  installed="$tmp/root$path"
  if [ ! -f "$installed" ]; then
    fail "$path not installed"
    continue
  fi
  cmp -s "$installed" "${expected[i + 1]}" || fail "$path differs from ${expected[i + 1]}"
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
