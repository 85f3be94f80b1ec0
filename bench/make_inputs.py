#!/usr/bin/env python3
"""Writes the benchmark's input images, the same bytes on every machine.

    python3 bench/make_inputs.py OUTDIR [NAME...]

Without names every image below is written; MONITOR needs sdcc and makebin.
Every image is listed with /o0 (loaded at 0, traced from 0).

Everyday inputs
  RND64K   64 KiB of seeded random bytes (seed 64, as the benchmark has
           always used, so figures stay comparable)
  MONITOR  the 32 KiB ROM of bench/prog/monitor.c (sdcc -mz80, makebin)

Worst-case shapes, 64 KiB each
  LDCALL   the start block: 1,499 LD HL,nn naming 1,499 different addresses
           (the label table one row short of full), 2,999 CALLs to
           descending targets (the block table full) and a RET. The rest of
           the image is one run of LD HL,nn that ends in the image's last
           byte, a RET; every LD in the run names the last of the 1,499
           addresses. Every target is the first byte of one LD of the run, so
           each traces down to that RET, and every LD on the way looks up
           the whole label table.
  CBCALL   the start block: 2,999 CALLs to descending targets and a RET; the
           rest one run of CB FF (SET 7,A) pairs ending in a RET, the targets
           on pair boundaries.
  CBFF     CB FF repeated over the whole image.

Other shapes tried, written only when named; none was slower than RND64K by
more than a factor of about two, with or without /d (callgrind Ir):
  NOP64K   00 (NOP) over the whole image
  RETD     C9 (RET) over the whole image (with /d every RET of the gap
           becomes a block of its own, until the block table is full)
  JRBACK   JR NZ back to the previous JR NZ over the whole image: one block,
           every JR queues a target inside it until the block table is full
  JPTAB    a dispatcher of 2,999 CALLs into a table of JP entries, each
           jumping to a RET of its own
  TINY     2,999 CALLs to three-byte blocks LD A,n / RET spread over the
           image
  DDCB     DD CB 00 FE (SET 7,(IX+0)) over the whole image
  EDB0     ED B0 (LDIR) over the whole image

Scaling: seeded random images R4K (4 KiB), R1M (1 MiB), R16M (16 MiB); the
64 KiB point is RND64K.
"""

import os
import random
import shutil
import subprocess
import sys

SIZE = 0x10000
HERE = os.path.dirname(os.path.abspath(__file__))


def rnd64k():
    random.seed(64)
    return bytes(random.getrandbits(8) for _ in range(SIZE))


def seeded(size):
    return random.Random(size).randbytes(size)


def word(v):
    return bytes((v & 0xFF, v >> 8))


def descending(first, last, count, step):
    """count addresses from first downwards, evenly spread down to last, each
    a multiple of step away from first."""
    slots = (first - last) // step
    return [first - step * (slots * i // (count - 1)) for i in range(count)]


def ldcall():
    labels = [0x8000 + 7 * i for i in range(1499)]  # outside the image's own LD run values
    head = b"".join(b"\x21" + word(a) for a in labels)
    run_start = len(head) + 3 * 2999 + 1
    run_len = (SIZE - 1 - run_start) // 3
    run_start = SIZE - 1 - 3 * run_len  # the run ends right at the last byte
    targets = descending(run_start + 3 * (run_len - 1), run_start, 2999, 3)
    calls = b"".join(b"\xcd" + word(t) for t in targets)
    gap = run_start - len(head) - len(calls)
    image = head + calls + b"\xc9" + b"\x00" * (gap - 1)
    image += (b"\x21" + word(labels[-1])) * run_len + b"\xc9"
    assert len(image) == SIZE and image[run_start] == 0x21
    return image


def cbcall():
    head_len = 3 * 2999 + 1
    run_start = head_len + (SIZE - 1 - head_len) % 2
    pairs = (SIZE - 1 - run_start) // 2
    targets = descending(run_start + 2 * (pairs - 1), run_start, 2999, 2)
    image = b"".join(b"\xcd" + word(t) for t in targets) + b"\xc9"
    image += b"\x00" * (run_start - len(image)) + b"\xcb\xff" * pairs + b"\xc9"
    assert len(image) == SIZE
    return image


def jptab():
    # CALL table entry i; entry i is JP to a RET of its own further up.
    entries = 3 * 2999 + 1
    table = entries
    rets = table + 3 * 2999
    image = b"".join(b"\xcd" + word(table + 3 * i) for i in range(2999)) + b"\xc9"
    image += b"".join(b"\xc3" + word(rets + 7 * i) for i in range(2999))
    body = bytearray(b"\x00" * (SIZE - len(image)))
    for i in range(2999):
        body[7 * i] = 0xC9
    image += bytes(body)
    assert len(image) == SIZE
    return image


def tiny():
    image = bytearray(SIZE)
    spread = (SIZE - 9000) // 2999
    targets = [9000 + spread * i for i in range(2999)]
    image[0:9000] = b"".join(b"\xcd" + word(t) for t in targets) + b"\xc9" * 3
    for t in targets:
        image[t:t + 3] = b"\x3e\x55\xc9"
    return bytes(image)


def monitor(out):
    work = os.path.join(out, "monitor.build")
    os.makedirs(work, exist_ok=True)
    ihx = os.path.join(work, "monitor.ihx")
    log = os.path.join(work, "sdcc.log")
    with open(log, "w") as f:
        if subprocess.run(["sdcc", "-mz80", "-o", ihx, os.path.join(HERE, "prog", "monitor.c")],
                          stdout=f, stderr=subprocess.STDOUT).returncode != 0:
            sys.exit(open(log).read())
    # makebin lays out the 32 KiB ROM from 0, unused bytes FF.
    subprocess.run(["makebin", ihx, os.path.join(out, "MONITOR.bin")], check=True)
    shutil.rmtree(work)


IMAGES = {
    "RND64K": rnd64k,
    "LDCALL": ldcall,
    "CBCALL": cbcall,
    "CBFF": lambda: b"\xcb\xff" * (SIZE // 2),
    "R4K": lambda: seeded(4096),
    "R1M": lambda: seeded(1 << 20),
    "R16M": lambda: seeded(1 << 24),
}
TRIED = {
    "NOP64K": lambda: b"\x00" * SIZE,
    "RETD": lambda: b"\xc9" * SIZE,
    "JRBACK": lambda: b"\x20\xfc" * (SIZE // 2),
    "JPTAB": jptab,
    "TINY": tiny,
    "DDCB": lambda: b"\xdd\xcb\x00\xfe" * (SIZE // 4),
    "EDB0": lambda: b"\xed\xb0" * (SIZE // 2),
}
DEFAULT = ["RND64K", "MONITOR", "LDCALL", "CBCALL", "CBFF", "R4K", "R1M", "R16M"]


def main(argv):
    if not argv:
        sys.exit(__doc__)
    out, names = argv[0], argv[1:] or DEFAULT
    os.makedirs(out, exist_ok=True)
    for name in names:
        if name == "MONITOR":
            monitor(out)
            continue
        make = IMAGES.get(name) or TRIED.get(name)
        if make is None:
            sys.exit(f"unknown image {name}")
        with open(os.path.join(out, name + ".bin"), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main(sys.argv[1:])
