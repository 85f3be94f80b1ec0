#!/usr/bin/env python3
"""Images shaped against the deep analysis's own structures, each loaded at
0 and started at 0 (bench/deep_times.py times them with the other inputs):

    python3 bench/deep_shapes.py OUTDIR [NAME...]

  DWORDS    64 KiB: 4,096 CALLs, each to a RET of its own behind them, and
            then 28 KiB of words, each naming one of those RETs at random:
            a word table over most of the image for the pointer-table scan,
            every entry pointing at code that the flow found.
  DCHAIN    64 KiB of CALL to the next CALL (CD lo hi, 21,845 of them) and
            a RET: every call reaches a routine of its own, whose use of
            its return address is analysed, down a chain as long as the
            image.
  DCALLERS  64 KiB: 9,362 CALLs, each to a routine of its own that calls one
            common routine and returns: a routine with thousands of
            callers, each in a routine of its own, for the "called from"
            comment of the listing and the callers of the page.
  DJPTAB    64 KiB: JP nn at a step of three bytes over the whole image (a
            table of 21,845 entries), every target the start of a JP of the
            table: the entry-table scan and one trace for every entry.
  DPUSH     64 KiB of LD HL,nn / PUSH HL (the pushed address is the next
            pair's start) ending in a RET: a pushed return address for every
            instruction pair, each a candidate for a later trial.
  DGAPS     64 KiB of short code runs (LD A,n / OUT (n),A / RET) between
            runs of printable text: many small gaps, each decoded by trial
            and scored.
  DWORDS1M, DCHAIN1M, DJPTAB1M
            the first three over 1 MiB (loaded at 0), for the growth from
            64 KiB to 1 MiB.
"""
import os
import random
import sys

SIZE = 1 << 16


def word(v):
    return bytes((v & 0xFF, v >> 8 & 0xFF))


def dwords(size=SIZE):
    # A sixteenth of the image is RETs, each a routine that the CALLs in
    # front of them reach; everything behind is words, each naming one of
    # those routines at random.
    rets = size // 16
    calls = 3 * rets
    rng = random.Random(25)
    out = bytearray()
    for k in range(rets):
        out += b"\xcd" + word(calls + 1 + k)
    out += b"\x76"  # HALT behind the calls
    out += b"\xc9" * rets
    while len(out) + 2 <= size:
        out += word(calls + 1 + rng.randrange(rets))
    out += b"\x00" * (size - len(out))
    return bytes(out)


def dcallers(size=SIZE):
    count = (size - 2) // 7
    routines = 3 * count + 1
    common = routines + 4 * count
    out = bytearray()
    for k in range(count):
        out += b"\xcd" + word(routines + 4 * k)
    out += b"\x76"
    for k in range(count):
        out += b"\xcd" + word(common) + b"\xc9"
    out += b"\xc9" * (size - len(out))
    return bytes(out)


def dchain(size=SIZE):
    out = bytearray()
    while len(out) + 4 <= size:
        here = len(out)
        out += b"\xcd" + word((here + 3) & 0xFFFF)
    out += b"\xc9" * (size - len(out))
    return bytes(out)


def djptab(size=SIZE):
    out = bytearray()
    k = 0
    while len(out) + 3 <= size:
        out += b"\xc3" + word((3 * (k * 7 % (size // 3))) & 0xFFFF)
        k += 1
    out += b"\xc9" * (size - len(out))
    return bytes(out)


def dpush(size=SIZE):
    out = bytearray()
    while len(out) + 5 <= size:
        out += b"\x21" + word((len(out) + 4) & 0xFFFF) + b"\xe5"
    out += b"\xc9" * (size - len(out))
    return bytes(out)


def dgaps(size=SIZE):
    rng = random.Random(27)
    out = bytearray()
    while len(out) < size:
        out += b"\x3e" + bytes([rng.randrange(256)]) + b"\xd3\x10\xc9"
        out += bytes(rng.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randrange(4, 40)))
        out += b"\x00"
    return bytes(out[:size])


SHAPES = {
    "DWORDS": dwords,
    "DCHAIN": dchain,
    "DCALLERS": dcallers,
    "DJPTAB": djptab,
    "DPUSH": dpush,
    "DGAPS": dgaps,
    "DWORDS1M": lambda: dwords(1 << 20),
    "DCHAIN1M": lambda: dchain(1 << 20),
    "DJPTAB1M": lambda: djptab(1 << 20),
}


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    names = argv[2:] or list(SHAPES)
    os.makedirs(argv[1], exist_ok=True)
    for name in names:
        with open(os.path.join(argv[1], name + ".bin"), "wb") as f:
            f.write(SHAPES[name]())


if __name__ == "__main__":
    main(sys.argv)
