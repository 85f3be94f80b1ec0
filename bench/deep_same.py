#!/usr/bin/env python3
"""Checks that two builds of tamarind-map write the same bytes for the deep
analysis: every format of --deep on the pasmo programs of bench/accuracy,
on MONITOR, on the shapes of bench/deep_shapes.py and on random images. A speed change must leave them all as
they were.

    python3 bench/deep_same.py OLD_TAMARIND_MAP NEW_TAMARIND_MAP WORK_DIR

Prints each difference and exits 1 when there is one.
"""
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "accuracy"))
import accuracy  # noqa: E402

FORMATS = [["-f", "json"], ["-f", "tsv"], ["-f", "z80dasm"], ["-f", "sym"], ["-f", "ctl"], ["-f", "asm"],
           ["-f", "asm", "--assembler-syntax", "z80asm"], ["-f", "html"]]


def images(work):
    """(name, path, arguments) of every image to compare."""
    out = []
    for prog in accuracy.PROGRAMS:
        if prog.builder != "pasmo":
            continue
        name = os.path.splitext(os.path.basename(prog.source))[0]
        path = os.path.join(work, name + ".bin")
        subprocess.run(["pasmo", os.path.join(HERE, "accuracy", prog.source), path], check=True,
                       stdout=subprocess.DEVNULL)
        out.append((name, path, ["-o", "%X" % prog.load, "-s", "%X" % prog.start, "--platform", prog.platform]))
    subprocess.run([sys.executable, os.path.join(HERE, "make_inputs.py"), work, "RND64K", "RNDFILL", "MONITOR",
                    "R4K"], check=True, stdout=subprocess.DEVNULL)
    for name in ("RND64K", "RNDFILL", "MONITOR", "R4K"):
        out.append((name, os.path.join(work, name + ".bin"), ["-o", "0"]))
    sys.path.insert(0, HERE)
    import deep_shapes  # noqa: E402
    shapes = [n for n in deep_shapes.SHAPES if not n.endswith("1M")]
    deep_shapes.main(["deep_shapes.py", work, *shapes])
    for name in shapes:
        out.append((name, os.path.join(work, name + ".bin"), ["-o", "0"]))
    for seed in range(8):
        rng = random.Random(1000 + seed)
        size = rng.choice([256, 3000, 16384, 40000])
        path = os.path.join(work, f"random{seed}.bin")
        with open(path, "wb") as f:
            f.write(bytes(rng.randrange(256) for _ in range(size)))
        out.append((f"random{seed}", path, ["-o", "%X" % rng.choice([0, 0x100, 0x8000 - size // 2])]))
    return out


def run(program, args, path):
    p = subprocess.run([program, "--deep"] + args + [path], capture_output=True)
    return p.returncode, p.stdout, p.stderr


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    old, new, work = (os.path.abspath(a) for a in argv[1:])
    os.makedirs(work, exist_ok=True)
    differences = 0
    compared = 0
    for name, path, args in images(work):
        for fmt in FORMATS:
            compared += 1
            if run(old, args + fmt, path) != run(new, args + fmt, path):
                differences += 1
                print(f"differs: {name} {' '.join(args + fmt)}")
    print(f"{compared} outputs compared, {differences} differ")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
