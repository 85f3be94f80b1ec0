#!/usr/bin/env bash
# Times the shapes aimed at the indexes and the far shapes
# (bench/make_inputs.py, "Shapes aimed at the indexes", "Far shapes"), and
# the random images the far shapes are held against, each plain and with /d
# with the options it is listed with: wall seconds of one run, callgrind's
# instruction count, and instructions per byte of the image.
#
#   bash bench/shapes.sh TAMARIND [WORK]
#
# TAMARIND is the program to time (a Release build); WORK the folder for the
# images and runs (default: a new temporary folder). Needs python3 and
# valgrind.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="${2:-$(mktemp -d)}"
mkdir -p "$work"
shapes=(HASHFLOOD:/o0 START0:/o100 ASCEND:/o0 TREAP:/o0 LATECHAIN:/o0
  RND64K:/o0 FAR64K:/o0 R1M:/o0 FAR1M:/o0 R16M:/o0 FAR16M:/o0)
python3 "$here/make_inputs.py" "$work" "${shapes[@]%%:*}"
printf '%-10s %-6s %-3s %9s %15s %9s\n' shape option /d seconds instructions per-byte
for shape in "${shapes[@]}"; do
  name="${shape%%:*}"
  option="${shape#*:}"
  for detail in "" /d; do
    run="$work/run-$name${detail:+-d}"
    rm -rf "$run" && mkdir -p "$run" && cp "$work/$name.bin" "$run/IMAGE.bin"
    began=$(date +%s.%N)
    (cd "$run" && "$program" "$option" $detail IMAGE.bin >/dev/null)
    ended=$(date +%s.%N)
    (cd "$run" && valgrind --tool=callgrind --callgrind-out-file=cg.out "$program" "$option" $detail IMAGE.bin \
      >/dev/null 2>cg.log)
    instructions=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$run/cg.log")
    bytes=$(wc -c <"$run/IMAGE.bin")
    printf '%-10s %-6s %-3s %9.3f %15s %9.1f\n' "$name" "$option" "${detail:--}" \
      "$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$began" "$ended")" "$instructions" \
      "$(python3 -c "import sys; print(int(sys.argv[1]) / int(sys.argv[2]))" "$instructions" "$bytes")"
    rm -f "$run/cg.out" "$run/IMAGE.lst"
  done
done
