#!/usr/bin/env bash
# Times the shapes aimed at the indexes (bench/make_inputs.py, "Shapes aimed
# at the indexes"), each plain and with /d with the options it is listed
# with: wall seconds of one run, and callgrind's instruction count.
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
shapes=(HASHFLOOD:/o0 START0:/o100 ASCEND:/o0 TREAP:/o0 LATECHAIN:/o0)
python3 "$here/make_inputs.py" "$work" "${shapes[@]%%:*}"
printf '%-10s %-6s %-3s %9s %15s\n' shape option /d seconds instructions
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
    printf '%-10s %-6s %-3s %9.3f %15s\n' "$name" "$option" "${detail:--}" \
      "$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$began" "$ended")" "$instructions"
  done
done
