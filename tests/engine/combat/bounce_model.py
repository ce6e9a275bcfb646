"""An independent model of thrown objects over stepped ground: seeded throws ("run EDITION TABLES
SEED COUNT FRAMES LEVEL_HEIGHT") fall, bounce off flat cells and are thrown back by cliff faces,
frame by frame in single precision. The square root is the engine's table lookup, read from
TABLES; the rest is the motion rules. Each throw prints its inputs, then one line per frame with
the status and the float bits of the position and velocity."""

import os
import random
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from trajectory_model import Maths, f32, trunc32  # noqa: E402

GRAVITY = f32(1.4)
LOOKUP = ((7, 0, 1), (6, -1, 2), (5, 4, 3))


def level(cx, cy):
    if not (10 <= cx <= 30 and 10 <= cy <= 30):
        return 0
    return (cx * cx + 3 * cy) % 5


IDENTITY = ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0))
# The cliff faces' reflections: across y, the diagonal, x, and the other diagonal.
FACES = (
    ((1.0, 0.0, 0.0), (0.0, -1.0, 0.0), (0.0, 0.0, 1.0)),
    ((0.0, 1.0, 0.0), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0)),
    ((-1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)),
    ((0.0, -1.0, 0.0), (-1.0, 0.0, 0.0), (0.0, 0.0, 1.0)),
)


def transform(rows, v, t):
    """A 3x4 matrix times a vector, summed left to right in single precision; the signs of
    zeros follow, as they do in the engine."""
    out = []
    for r in range(3):
        a = f32(rows[r][0] * v[0])
        a = f32(a + f32(rows[r][1] * v[1]))
        a = f32(a + f32(rows[r][2] * v[2]))
        out.append(f32(a + t))
    return out


def bits(f):
    return "%08x" % struct.unpack("<I", struct.pack("<f", f))[0]


class World:
    def __init__(self, maths, level_height):
        self.m = maths
        self.lh = level_height

    def ground(self, x, y):
        return int(self.lh * level(x >> 8, y >> 8) + 0.5)

    def bounce_direction(self, new_cell, old_xy):
        ox, oy = old_xy[0] // 256, old_xy[1] // 256
        dx, dy = new_cell[0] - ox, new_cell[1] - oy
        if not (-1 <= dx <= 1 and -1 <= dy <= 1):
            return -1
        d = LOOKUP[dy + 1][dx + 1]
        if dx == 0 or dy == 0:
            return d
        base = level(ox, oy)
        a = level(ox + dy, oy) >= base + 2
        b = level(ox, oy + dx) >= base + 2
        if not a and b:
            return (d + 1) & 7
        if a and not b:
            return (d + 7) & 7
        return d

    def move(self, p, v, e):
        v[2] = f32(v[2] - GRAVITY)
        old = list(p)
        for i in range(3):
            p[i] = f32(p[i] + v[i])
        tx, ty = trunc32(p[0]), trunc32(p[1])
        g = self.ground(tx, ty)
        if p[2] >= g:
            return False
        if p[2] > g - 100:
            p[2] = float(g)
        # Flat ground: the slope is the identity, whose inverse carries a translation of -0.
        w = transform(IDENTITY, [v[0], -v[1], v[2]], -0.0)
        b = [f32(w[0] * e), f32(w[1] * e), f32(-w[2] * e)]
        back = transform(IDENTITY, b, 0.0)
        v[:] = [back[0], -back[1], back[2]]
        return True

    def remaining(self, p, v):
        tx, ty = trunc32(p[0]), trunc32(p[1])
        h = trunc32(p[2]) - self.ground(tx, ty)
        e = trunc32(h * GRAVITY + v[2])
        x, y = trunc32(v[0]), trunc32(v[1])
        return trunc32(self.m.sqrt(float(x * x + y * y + e * e)))

    def frame(self, p, v, e):
        op, ov = list(p), list(v)
        bounced = self.move(p, v, e)
        if bounced:
            old_cell = (trunc32(op[0]) // 256, trunc32(op[1]) // 256)
            new_cell = (trunc32(p[0]) // 256, trunc32(p[1]) // 256)
            rose = ov[2] < f32(-0.0002) and p[2] > op[2]
            lifted = ov[2] >= f32(-0.0003) and p[2] > f32(f32(op[2] + ov[2]) + 1.0)
            if level(*new_cell) >= level(*old_cell) + 2 and (rose or lifted):
                p[:], v[:] = op, ov
                d = self.bounce_direction(new_cell, (trunc32(op[0]), trunc32(op[1])))
                if d != -1:
                    k = d & 7
                    k = k - 4 if k > 3 else k
                    t = transform(FACES[k], v, 0.0)
                    v[:] = [f32(c * e) for c in t]
        if self.remaining(p, v) < 3:
            return 2
        return 1 if bounced else 0


def main():
    edition, tables, seed, count, frames, level_height = sys.argv[1:7]
    world = World(Maths(edition, tables), int(level_height))
    rng = random.Random(int(seed))
    for _ in range(int(count)):
        x = rng.randrange(18 * 256, 23 * 256)
        y = rng.randrange(18 * 256, 23 * 256)
        z = world.ground(x, y) + rng.randrange(0, 300)
        v = [f32(rng.uniform(-12, 12)), f32(rng.uniform(-12, 12)), f32(rng.uniform(-4, 12))]
        e = rng.choice((0.5, f32(0.8), 1.0, 0.25))
        print("throw %d %d %d %s %s %s %r" % (x, y, z, bits(v[0]), bits(v[1]), bits(v[2]), e))
        p = [float(x), float(y), float(z)]
        for _ in range(int(frames)):
            status = world.frame(p, v, e)
            print("%d %s" % (status, " ".join(bits(c) for c in p + v)))
            if status == 2:
                break


if __name__ == "__main__":
    main()
