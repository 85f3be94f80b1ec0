"""Prints the table of bench/run.sh: per input and job the median wall time,
the median peak memory and the instructions of one run, and the ratios
tamarind/peer for each tamarind job against each peer."""

import csv
import sys

PEERS = ("dz80 -t", "z80dasm -a -l -t")


def main(path):
    rows = list(csv.DictReader(open(path), delimiter="\t"))
    by_input = {}
    for r in rows:
        by_input.setdefault(r["input"], []).append(r)

    print(f"{'input':<10} {'job':<18} {'median ms':>10} {'peak KiB':>9} {'Ir':>14} {'Ir/byte':>9}")
    for name, group in by_input.items():
        for r in group:
            ms = float(r["median_s"]) * 1000
            ir = int(r["ir"])
            print(f"{name:<10} {r['job']:<18} {ms:>10.2f} {int(r['peak_kib']):>9} {ir:>14,} "
                  f"{ir / int(r['bytes']):>9.1f}")
    print()
    print("ratios tamarind / peer (below 1: tamarind needs less)")
    print(f"{'input':<10} {'tamarind job':<13} {'peer':<18} {'wall':>7} {'memory':>7} {'Ir':>7}")
    for name, group in by_input.items():
        jobs = {r["job"]: r for r in group}
        for ours in ("tamarind", "tamarind /d"):
            for peer in PEERS:
                a, b = jobs[ours], jobs[peer]
                wall = float(a["median_s"]) / float(b["median_s"])
                mem = int(a["peak_kib"]) / int(b["peak_kib"])
                ir = int(a["ir"]) / int(b["ir"])
                print(f"{name:<10} {ours:<13} {peer:<18} {wall:>7.3f} {mem:>7.3f} {ir:>7.3f}")


if __name__ == "__main__":
    main(sys.argv[1])
