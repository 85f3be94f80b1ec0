#!/usr/bin/env python3
"""Writes the benchmark's input images, the same bytes on every machine.

    python3 bench/make_inputs.py OUTDIR [NAME...]

Without names every image below is written; MONITOR needs sdcc and makebin.
Every image is listed with /o0 (loaded at 0, traced from 0).

Everyday inputs
  RND64K   64 KiB of seeded random bytes (seed 64, as the benchmark has
           always used, so figures stay comparable)
  MONITOR  the 32 KiB ROM of bench/prog/monitor.c (sdcc -mz80, makebin)
  RNDFILL  another 64 KiB of seeded random bytes (random.Random(65536)),
           whose traces fill the block table at /o0 as RND64K's do, but on
           which dz80 does about a third of its work on RND64K: the fixed
           cost of a run weighs more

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

Shapes aimed at the indexes, 64 KiB each, written only when named; each
must list in well under half a second, plain and with /d (bench/shapes.sh
times them with the options given here):
  HASHFLOOD  (/o0) 2,997 block starts in 0003H..27FFH picked so that a fixed
           multiplicative hash (x * 2654435761 >> 19, 8,192 slots) sends them
           all into one window of slots. Row 0 jumps to C000H, where a sled
           of CALL NZ queues them in ascending order, then the row for BFFFH,
           and then names the last key again and again up to the top. From
           0003H to BFFDH NOPs run up to an LD A,n at BFFEH that runs across
           the row for BFFFH: every trace of a key is rejected there.
  START0   (/o100) 65,280 bytes loaded at 0100H. Row 0 calls 2,996 consecutive
           instructions at the bottom of a sled of CALL NZ,0000 that fills
           the rest of the image, then 0000H (so that the row that starts at
           0 comes last), then an address inside the sled's top instruction,
           which rejects every trace that reaches it.
  ASCEND   (/o0) row 0 calls 2,997 consecutive addresses at the bottom of a
           NOP sled that runs to FFFDH, and FFFFH; the LD A,n at FFFEH runs
           across the row for FFFFH, so every trace is rejected at the top.
  TREAP    (/o0) row 0 calls 2,998 one-byte blocks (RET), whose starts rise
           in the order of a fixed mix of the row numbers (the one the
           containment treap once drew its priorities from).
  LATECHAIN (/o0) row 0 calls about 1,450 descending instructions of a sled
           of CALL NZ that ends in a run of NOPs and a RET; each trace decodes
           one CALL NZ and runs into the one traced before it, and each CALL NZ
           names a new address in the NOP run: every trace meets late rows at
           the far end of a chain of records as long as the traces before it.

Far shapes, written only when named; each must decode no more than three
times the instructions per byte of a random image of its size (RND64K,
R1M, R16M), plain and with /d (bench/shapes.sh runs them with /o0):
  FAR64K, FAR1M, FAR16M  row 0 jumps to 0003H; NOPs run up to an eighth of
           the image (20000H at 1 MiB), then 2,997 JR NZ,$ queue a row each
           at their own address, then LD BC,nn repeats up to the top, where
           a JR NZ into the middle of the LD behind it rejects every trace
           that reaches it, so that no block ever covers the run: each JR NZ
           row traces from its own address to the top, unless a record
           ends it.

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


def old_home_slot(a):
    return ((a * 2654435761) & 0xFFFFFFFF) >> 19


def hashflood():
    # The keys: the addresses of 0003H..27FFH whose home slot lies lowest,
    # 2,997 of them, ascending.
    keys = sorted(sorted(range(3, 0x2800), key=old_home_slot)[:2997])
    image = bytearray(SIZE)  # NOPs
    image[0:3] = b"\xc3" + word(0xC000)
    image[0xBFFE:0xC000] = b"\x3e\x00"  # LD A,0 across the row for BFFFH
    at = 0xC000
    for k in keys + [0xBFFF]:
        image[at:at + 3] = b"\xc4" + word(k)
        at += 3
    while at + 3 < SIZE:
        image[at:at + 3] = b"\xc4" + word(keys[-1])
        at += 3
    image[SIZE - 1] = 0xC9
    return bytes(image)


def start0():
    org = 0x100
    size = SIZE - org  # the image ends at FFFFH, so that CALL reaches its top
    head = 3 * 2998 + 1
    sled = org + head
    count = (size - head) // 3
    top = sled + 3 * (count - 1)  # the last CALL NZ,0000
    image = b"".join(b"\xcd" + word(sled + 3 * i) for i in range(2996))
    image += b"\xcd" + word(0) + b"\xcd" + word(top + 1) + b"\xc9"
    image += b"\xc4\x00\x00" * count
    image += b"\x00" * (size - len(image))
    assert len(image) == size
    return image


def ascend():
    head = 3 * 2998 + 1
    image = bytearray(SIZE)
    calls = [head + i for i in range(2997)] + [0xFFFF]
    image[0:head] = b"".join(b"\xcd" + word(t) for t in calls) + b"\xc9"
    image[0xFFFE:0x10000] = b"\x3e\x00"
    return bytes(image)


def treap():
    def mix(row):
        x = (row + 0x9E3779B9) & 0xFFFFFFFF
        x = ((x ^ (x >> 16)) * 0x85EBCA6B) & 0xFFFFFFFF
        x = ((x ^ (x >> 13)) * 0xC2B2AE35) & 0xFFFFFFFF
        return x ^ (x >> 16)

    rows = list(range(1, 2999))
    base = 3 * 2998 + 1
    start_of = {row: base + 2 * rank for rank, row in enumerate(sorted(rows, key=mix))}
    image = bytearray(SIZE)
    image[0:base] = b"".join(b"\xcd" + word(start_of[row]) for row in rows) + b"\xc9"
    for start in start_of.values():
        image[start] = 0xC9
    return bytes(image)


def latechain():
    calls = 1450
    head = 3 * calls + 1
    sled = head + (SIZE - head) % 3
    nops = 0xF000
    count = (nops - sled) // 3
    image = bytearray(SIZE)
    targets = [sled + 3 * (count - 1 - i) for i in range(calls)]  # descending
    image[0:head] = b"".join(b"\xcd" + word(t) for t in targets) + b"\xc9"
    for i in range(count):
        image[sled + 3 * i:sled + 3 * i + 3] = b"\xc4" + word(nops + 1 + (i % 3000))
    image[SIZE - 1] = 0xC9
    return bytes(image)


def far(size):
    rows = 2997
    image = bytearray(size)  # NOPs
    image[0:3] = b"\xc3" + word(0x0003)
    at = size // 8
    image[at:at + 2 * rows] = b"\x20\xfe" * rows  # JR NZ,$
    at += 2 * rows
    top = b"\x20\x01\x01\x01\x01\xc9"  # JR NZ,$+3 (into the LD behind it); LD BC,0101H; RET
    count = (size - len(top) - at) // 3
    image[at:at + 3 * count] = b"\x01\x01\x01" * count  # LD BC,0101H
    at += 3 * count
    image[at:at + len(top)] = top
    return bytes(image[:at + len(top)])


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
    "RNDFILL": lambda: seeded(SIZE),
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
SHAPES = {
    "HASHFLOOD": hashflood,
    "START0": start0,
    "ASCEND": ascend,
    "TREAP": treap,
    "LATECHAIN": latechain,
}
FAR = {
    "FAR64K": lambda: far(SIZE),
    "FAR1M": lambda: far(1 << 20),
    "FAR16M": lambda: far(1 << 24),
}
DEFAULT = ["RND64K", "RNDFILL", "MONITOR", "LDCALL", "CBCALL", "CBFF", "R4K", "R1M", "R16M"]


def main(argv):
    if not argv:
        sys.exit(__doc__)
    out, names = argv[0], argv[1:] or DEFAULT
    os.makedirs(out, exist_ok=True)
    for name in names:
        if name == "MONITOR":
            monitor(out)
            continue
        make = IMAGES.get(name) or TRIED.get(name) or SHAPES.get(name) or FAR.get(name)
        if make is None:
            sys.exit(f"unknown image {name}")
        with open(os.path.join(out, name + ".bin"), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main(sys.argv[1:])
