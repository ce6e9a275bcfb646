"""An independent model of the launch of voxel debris and meteors: for each piece ("piece EDITION
METEOR XY MINZ MAXZ MINSPIN MAXSPIN DURATION X Y Z" and a line of the generator's 250 words),
the velocity, spin, life and start point that the seeded draws give, in each edition's order.
The generator is the 250-word two-tap table; a modulus truncating to 0 counts as 1."""

import struct
import sys

M32 = 0xFFFFFFFF


class Random2:
    def __init__(self, table):
        self.table = list(table)
        self.pos = 0
        self.tap = 103

    def draw(self):
        t = self.table
        t[self.pos] ^= t[self.tap]
        value = t[self.pos]
        self.pos = (self.pos + 1) % 250
        self.tap = (self.tap + 1) % 250
        return value - (1 << 32) if value & 0x80000000 else value


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def trunc(x):
    return int(x)


def modulus(value):
    n = trunc(value)
    return n if n != 0 else 1


def rem(r, n):
    return abs(r) % abs(n)


def piece(fields, table):
    edition, meteor = fields[0], fields[1] == "1"
    xy, minz, maxz, mins, maxs = (float(v) for v in fields[2:7])
    duration, x, y, z = (int(v) for v in fields[7:11])
    rng = Random2(table)
    xym = modulus(2.0 * xy)
    spm = modulus(maxs - mins + 1.0)
    life = duration
    if meteor:
        r1, r2, r3 = rng.draw(), rng.draw(), rng.draw()
        vx, vy, vz = f32(rem(r1, xym) - xy), f32(rem(r2, xym) - xy), f32(minz)
        if vx < -vy:
            vx, vy = -vx, -vy
        # The remainder keeps the sign of the draw, then loses it.
        shorter = abs(r3) % 20
        life -= shorter
        spin = rem(rng.draw(), spm) + mins
        start = (trunc(x - life * vx), trunc(y - life * vy), trunc(z - life * vz))
    else:
        zm = modulus(maxz - minz + 1.0)
        r = [rng.draw() for _ in range(4)]
        if edition == "qm":
            spin = rem(r[0], spm) + mins
            vz = f32(rem(r[1], zm) + minz)
            vy = f32(rem(r[2], xym) - xy)
            vx = f32(rem(r[3], xym) - xy)
        else:
            vx = f32(rem(r[0], xym) - xy)
            vy = f32(rem(r[1], xym) - xy)
            vz = f32(rem(r[2], zm) + minz)
            spin = rem(r[3], spm) + mins
        start = (x, y, z + 10)
    return "%r %r %r %r %d %d %d %d" % (vx, vy, vz, float(spin), life, start[0], start[1], start[2])


def main():
    lines = open(sys.argv[1]).read().split("\n")
    out = []
    i = 0
    while i < len(lines):
        if lines[i].startswith("piece "):
            out.append(piece(lines[i].split()[1:], [int(v) for v in lines[i + 1].split()]))
            i += 2
        else:
            i += 1
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
