#!/usr/bin/env bash
# cpack -G DEB makes one package with the right control fields and the
# files of both programs, owned by root, that lintian accepts with its
# default profile (no error, no warning); the programs unpacked from it list
# and map the shipped sample exactly as the built ones do, and the banner
# shows the package version.
#
# Arguments: cpack, the build folder, the built program, the source folder,
# the project version, the maintainer, and the install folders of the
# program, the manual pages and the documentation (relative to the prefix).
set -euo pipefail
cpack="$1"
build="$2"
program="$3"
source="$4"
version="$5"
maintainer="$6"
bindir="$7"
mandir="$8"
docdir="$9"
prefix=/usr

# shellcheck source=checks.sh
. "$(dirname "$0")/checks.sh"

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
shopt -s nullglob
debs=("$tmp"/out/*.deb)
if [ "${#debs[@]}" -ne 1 ]; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack made ${#debs[@]} .deb files, not one" >&2
  exit 1
fi
deb="${debs[0]}"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "tamarind_${version}_${arch}.deb" ] ||
  fail "package file $(basename "$deb"), not tamarind_${version}_${arch}.deb"

dpkg -I "$deb" >"$tmp/info.txt"
field() { dpkg-deb -f "$deb" "$1"; }
check_field() {
  local got
  got="$(field "$1")"
  [ "$got" = "$2" ] || fail "$1 is '$got', not '$2'"
}
check_field Package tamarind
check_field Version "$version"
check_field Architecture "$arch"
check_field Maintainer "$maintainer"
check_field Section devel
check_field Suggests "pasmo | z80asm"
[[ "$maintainer" =~ ^[^\<\>]+\ \<[^@\<\>]+@[^@\<\>.]+\.[^@\<\>]+\>$ ]] ||
  fail "maintainer '$maintainer' is not 'name <address>' with a host that has a domain"
# A one-line summary and an extended description behind it, no line of
# which begins with a dot.
description="$(field Description)"
! grep -q '^ *\.[^ ]' <<<"$description" || fail "a line of the description begins with a dot"
summary="$(head -1 <<<"$description")"
[ -n "$summary" ] || fail "the description has no summary"
[ "$(wc -l <<<"$description")" -ge 2 ] || fail "the description has no extended text"
# The dependencies come from dpkg-shlibdeps: none for the program linked
# statically, the C library with a version for one linked dynamically.
depends="$(field Depends)"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$prefix/$bindir/tamarind" >"$tmp/packaged-program"
override=""
if readelf -lW "$tmp/packaged-program" | grep -q 'Requesting program interpreter'; then
  [[ "$depends" =~ (^|, )libc6\ \(\>=\ [0-9] ]] || fail "Depends '$depends' does not name libc6 (>= ...)"
else
  [ -z "$depends" ] || fail "the program is linked statically, yet Depends is '$depends'"
  # lintian is told why, in the package itself.
  override="-rw-r--r-- root/root .$prefix/share/lintian/overrides/tamarind"
fi

# The files, their owner and mode.
dpkg-deb -c "$deb" >"$tmp/contents.txt"
files="$(awk '$1 !~ /^d/ {print $1, $2, $6}' "$tmp/contents.txt" | sort -k3)"
want="$(sort -k3 <<EOT | sed '/^$/d'
-rwxr-xr-x root/root .$prefix/$bindir/tamarind
-rw-r--r-- root/root .$prefix/$mandir/man1/tamarind.1.gz
-rwxr-xr-x root/root .$prefix/$bindir/tamarind-map
-rw-r--r-- root/root .$prefix/$mandir/man1/tamarind-map.1.gz
-rw-r--r-- root/root .$prefix/$docdir/README.md
-rw-r--r-- root/root .$prefix/$docdir/copyright
-rw-r--r-- root/root .$prefix/$docdir/changelog.gz
$override
EOT
)"
if [ "$files" != "$want" ]; then
  fail "the package holds other files than the ones expected:"
  diff <(echo "$want") <(echo "$files") >&2 || true
fi
awk '$1 ~ /^d/ && $2 != "root/root" {bad = 1} END {exit bad}' "$tmp/contents.txt" ||
  fail "folders in the package not owned by root"

dpkg-deb -x "$deb" "$tmp/root"
packaged="$tmp/root$prefix/$bindir/tamarind"
cmp -s <(gzip -dc "$tmp/root$prefix/$mandir/man1/tamarind.1.gz") "$source/man/tamarind.1" || fail "packaged man page differs"
cmp -s <(gzip -dc "$tmp/root$prefix/$mandir/man1/tamarind-map.1.gz") "$source/man/tamarind-map.1" ||
  fail "packaged man page of tamarind-map differs"
cmp -s <(gzip -dc "$tmp/root$prefix/$docdir/changelog.gz") "$source/package/changelog" || fail "packaged changelog differs"
cmp -s "$tmp/root$prefix/$docdir/README.md" "$source/README.md" || fail "packaged README differs"
cmp -s "$tmp/root$prefix/$docdir/copyright" "$source/package/copyright" || fail "packaged copyright differs"
# The changelog's latest entry is this version.
[[ "$(gzip -dc "$tmp/root$prefix/$docdir/changelog.gz" | head -1)" == "tamarind ($version) "* ]] ||
  fail "the changelog does not begin with tamarind ($version)"

# lintian, default profile: not one error or warning. Its notes of lower
# levels are shown but do not fail.
if ! lintian --fail-on error,warning "$deb" >"$tmp/lintian.txt" 2>&1; then
  fail "lintian finds errors or warnings:"
  cat "$tmp/lintian.txt" >&2
fi
lintian_counts="$(grep -c '^E: ' "$tmp/lintian.txt" || true) errors, $(grep -c '^W: ' "$tmp/lintian.txt" || true) warnings"

# The packaged program and the built one on the sample, each in a folder of
# its own. The console is forced to code page 932 so that both write the
# same bytes wherever the test runs.
run() {
  local dir="$tmp/$1"
  mkdir -p "$dir"
  cp "$source/samples/hello.com" "$dir/"
  set +e
  (cd "$dir" && TAMARIND_CONSOLE=cp932 "$2" /o100 hello.com >console.txt)
  echo $? >"$dir/status"
  set -e
}
run packaged "$packaged"
run built "$program"
for who in packaged built; do
  [ "$(cat "$tmp/$who/status")" = 0 ] || fail "the $who program exits with $(cat "$tmp/$who/status") on the sample"
done
if [ -f "$tmp/packaged/hello.lst" ] && [ -f "$tmp/built/hello.lst" ]; then
  cmp "$tmp/packaged/hello.lst" "$tmp/built/hello.lst" >&2 || fail "the listings differ"
  cmp -s <(tail -c 6 "$tmp/packaged/hello.lst") <(printf '\tEND\r\n') || fail "the listing does not end with END"
  grep -q $'^L0100:\tLD   HL,M0124 ' "$tmp/packaged/hello.lst" || fail "the listing does not begin at L0100"
else
  fail "no listing written"
fi
cmp "$tmp/packaged/console.txt" "$tmp/built/console.txt" >&2 || fail "the console output differs"

# The packaged tamarind-map maps the sample as the built one does.
map_packaged="$("$tmp/root$prefix/$bindir/tamarind-map" -o 100 "$source/samples/hello.com")" ||
  fail "the packaged tamarind-map fails on the sample"
map_built="$("$(dirname "$program")/tamarind-map" -o 100 "$source/samples/hello.com")" ||
  fail "the built tamarind-map fails on the sample"
[ "$map_packaged" = "$map_built" ] || fail "the packaged and the built tamarind-map differ on the sample"
[[ "$map_packaged" == *'"name": "L0100"'* ]] || fail "the map of the sample has no label L0100"

# The banner's version, in full-width characters, is the package's.
wide=""
for ((i = 0; i < ${#version}; i++)); do
  c="${version:i:1}"
  case "$c" in
    .) wide+="．" ;;
    [0-9]) wide+="$(printf "\\xef\\xbc\\x$(printf %x $((0x90 + c)))")" ;;
    *) wide+="$c" ;;
  esac
done
banner="$(head -1 "$tmp/packaged/console.txt" | iconv -f CP932 -t UTF-8)"
[[ "$banner" == *"Ｖｒ$wide" ]] || fail "the banner '$banner' does not end with Ｖｒ$wide"

if [ "$failures" -gt 0 ]; then
  cat "$tmp/info.txt" "$tmp/contents.txt" >&2
  exit 1
fi
cat "$tmp/info.txt"
cat "$tmp/contents.txt"
echo "lintian: $lintian_counts"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes; the packaged program lists the sample as the built one does"
