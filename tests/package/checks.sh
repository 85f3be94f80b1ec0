# Shared by the package tests: a scratch folder removed at exit, and fail,
# which reports one failed check and counts it.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
