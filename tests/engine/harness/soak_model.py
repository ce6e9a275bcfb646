#!/usr/bin/env python3
"""The soak digest's folds as python3 works them out on its own: FNV-1a of 32 bits over the
techno fields (each character of the type name a little-endian word of its own, then the owner,
centre, strength and mission), the houses' balances, and the generator's bytes (the expansion's
1,009: flag, two indices, 250 table words; the base edition's 1,012 with three zero filler bytes
after the flag). Prints the known answers the engine's suite holds, and fails when one differs.

usage: soak_model.py
"""
import struct
import sys

START, PRIME = 0x811C9DC5, 16777619


def fnv(data, value=START):
    for byte in data:
        value = ((value ^ byte) * PRIME) & 0xFFFFFFFF
    return value


def word(value):
    return struct.pack("<i", value)


def techno(name, owner, x, y, z, strength, mission):
    return b"".join(word(ord(c)) for c in name) + word(owner) + word(x) + word(y) + word(z) + word(strength) + \
        word(mission)


def generator(halted, position, tap, table, base):
    filler = bytes(3) if base else b""
    return bytes([halted]) + filler + word(position) + word(tap) + b"".join(struct.pack("<I", w) for w in table)


DTANK = techno("DTANK", 1, 2688, 5248, 0, 300, 5)
DHARV = techno("DHARV", 1, 3200, 3200, 0, 600, 5)
HOUSES = word(5000) + word(4900)
ZERO_TABLE = [0] * 250

ANSWERS = {
    "empty": (fnv(b""), 0x811C9DC5),
    "tank": (fnv(DTANK + HOUSES), 0x38C1F788),
    "tank then harvester": (fnv(DTANK + DHARV + HOUSES), 0x99C8682B),
    "harvester then tank": (fnv(DHARV + DTANK + HOUSES), 0x3A6094E3),
    "zero generator, expansion": (fnv(generator(0, 0, 0, ZERO_TABLE, False)), 0xA1DEB75F),
    "zero generator, base": (fnv(generator(0, 0, 0, ZERO_TABLE, True)), 0xE7D125D5),
    "halted generator, expansion": (fnv(generator(1, 0, 103, ZERO_TABLE, False)), 0x8C4F16BB),
    "halted generator, base": (fnv(generator(1, 0, 103, ZERO_TABLE, True)), 0x84EFE333),
}


def main():
    failed = False
    for what, (computed, kept) in ANSWERS.items():
        print(f"{what}: {computed:08x}")
        if computed != kept:
            print(f"  the suite holds {kept:08x}", file=sys.stderr)
            failed = True
    assert len(generator(0, 0, 0, ZERO_TABLE, False)) == 1009
    assert len(generator(0, 0, 0, ZERO_TABLE, True)) == 1012
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
