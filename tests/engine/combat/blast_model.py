#!/usr/bin/env python3
"""An independent model of which objects a blast hands to Take_Damage, in what order and at what
distance: the flyers the index returns first, then the ring cells in table order, each cell's
objects in list order; the firer, immune harvesters and what lies beyond the spread left out, a
building measured from each cell it covers, an airborne flyer at half its distance.

    blast_model.py WORLD

WORLD is a text file the test writes: the engine's square-root table, the ring tables, the objects
and the blasts. One line of hits per blast comes out: id:damage:distance ..."""
import struct
import sys

INT_MIN = -(1 << 31)
LEVEL = 104


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits_of(f):
    return struct.unpack("<I", struct.pack("<f", f))[0]


def from_bits(u):
    return struct.unpack("<f", struct.pack("<I", u & 0xFFFFFFFF))[0]


def trunc32(x):
    if x != x or not (-2147483649.0 < x < 2147483648.0):
        return INT_MIN
    return int(x)


class Roots:
    def __init__(self, path):
        self.table = struct.unpack("<16384I", open(path, "rb").read())

    def sqrt(self, x):
        f = f32(x)
        if f == 0.0:
            return 0.0
        a = bits_of(f) & 0x7FFFFFFF
        e = (a >> 23) - 127
        index = (a & 0x7FFC00) >> 10
        if e & 1:
            index += 8192
        return from_bits(self.table[index] + (e >> 1) * 0x800000 + 0x3F800000)

    def distance(self, a, b):
        dx, dy, dz = float(a[0] - b[0]), float(a[1] - b[1]), float(a[2] - b[2])
        return trunc32(self.sqrt(dx * dx + dy * dy + dz * dz))


def main():
    lines = open(sys.argv[1]).read().split("\n")
    roots = None
    ring, counts = [], []
    expansion = False
    objects = {}
    cells = {}  # (x, y) -> ids in list order
    out = []
    for line in lines:
        w = line.split()
        if not w:
            continue
        if w[0] == "tables":
            roots = Roots(w[1])
        elif w[0] == "edition":
            expansion = w[1] == "qm"
        elif w[0] == "ring":
            v = list(map(int, w[1:]))
            ring = [(v[i], v[i + 1]) for i in range(0, len(v), 2)]
        elif w[0] == "counts":
            counts = list(map(int, w[1:]))
        elif w[0] == "cell":
            # cell X Y id id ...: the cell's object list from its head.
            cells[(int(w[1]), int(w[2]))] = [int(i) for i in w[3:]]
        elif w[0] == "object":
            # object ID KIND X Y Z HARVESTER SELFDAMAGE AIRBORNE
            objects[int(w[1])] = {
                "kind": w[2],
                "at": (int(w[3]), int(w[4]), int(w[5])),
                "harvester": w[6] == "1",
                "self": w[7] == "1",
                "air": w[8] == "1",
            }
        elif w[0] == "blast":
            # blast X Y Z DAMAGE SPREADBITS SOURCE IMMUNE CRUSH flyers...
            point = (int(w[1]), int(w[2]), int(w[3]))
            damage = int(w[4])
            spread_f = from_bits(int(w[5]))
            source, immune, crush = int(w[6]), w[7] == "1", w[8] == "1"
            flyers = [int(i) for i in w[9:]]
            spread = trunc32(spread_f * 256.0)
            cx, cy = int(point[0] / 256), int(point[1] / 256)
            gathered = []
            if 0 < point[2]:  # the ground is level 0 everywhere
                for f in flyers:
                    d = roots.distance(point, objects[f]["at"])
                    if d <= spread:
                        gathered.append((f, d))
            radius = max(0, min(11, trunc32(spread_f + 0.99)))
            for i in range(counts[radius]):
                x, y = cx + ring[i][0], cy + ring[i][1]
                for oid in cells.get((x, y), []):
                    o = objects[oid]
                    if oid == source and not (expansion and (objects[source]["self"] or crush)):
                        continue
                    if immune and o["kind"] == "U" and o["harvester"]:
                        continue
                    if o["kind"] == "B":
                        middle = (x * 256 + 128, y * 256 + 128, 0)
                        if i == 0:
                            dz = point[2] - middle[2]
                            d = roots.distance(point, middle) - 2 * LEVEL if dz > 2 * LEVEL else 0
                        else:
                            d = roots.distance(point, middle)
                    else:
                        d = roots.distance(point, o["at"])
                    gathered.append((oid, d))
            hits = []
            for oid, d in gathered:
                if objects[oid]["kind"] == "A" and objects[oid]["air"]:
                    d //= 2
                if d <= spread:
                    hits.append("%d:%d:%d" % (oid, damage, d))
            out.append(" ".join(hits))
    print("\n".join(out))


if __name__ == "__main__":
    main()
