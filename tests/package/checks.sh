# Shared by the package tests: a scratch folder removed at exit, and fail,
# which reports one failed check and counts it.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# render_page PAGE VERSION: renders a manual page as man does (-k reads it
# through preconv: a page may hold Japanese), failing on any warning of
# -ww, into $tmp/page.txt and, without the overstriking, $tmp/plain.txt;
# and checks that its .TH line names tamarind VERSION.
render_page() {
  local page="$1" version="$2" th
  if ! groff -k -man -ww -Tutf8 "$page" >"$tmp/page.txt" 2>"$tmp/warnings.txt"; then
    fail "groff failed"
  fi
  if [ -s "$tmp/warnings.txt" ]; then
    fail "groff warns:"
    cat "$tmp/warnings.txt" >&2
  fi
  sed 's/.\x08//g' "$tmp/page.txt" >"$tmp/plain.txt"
  th="$(grep -m1 '^\.TH ' "$page" || true)"
  case "$th" in
    *"\"tamarind $version\""*) ;;
    *) fail "the .TH line does not name tamarind $version: $th" ;;
  esac
}
