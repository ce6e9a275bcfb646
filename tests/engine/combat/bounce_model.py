"""An independent model of thrown objects over stepped and sloped ground: seeded throws ("run
EDITION TABLES SEED COUNT FRAMES LEVEL_HEIGHT [WORLD X0 X1 Y0 Y1]") fall, bounce off flat cells
and ramps and are thrown back by cliff faces, frame by frame in single precision. The square root,
sine, cosine and arctangent are the engine's table lookups, read from TABLES; the ramps' tilts,
their heights and the rest are the motion rules. Without WORLD the ground is a block of flat
steps; WORLD lists "x y level ramp" cells (every other cell flat at level 0) and the throws start
over cells X0 to X1 - 1 by Y0 to Y1 - 1. Each throw prints its inputs, then one line per frame
with the status and the float bits of the position and velocity."""

import os
import random
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from trajectory_model import Maths, f32, trunc32  # noqa: E402

GRAVITY = f32(1.4)
LOOKUP = ((7, 0, 1), (6, -1, 2), (5, 4, 3))


def steps(cx, cy):
    if not (10 <= cx <= 30 and 10 <= cy <= 30):
        return 0
    return (cx * cx + 3 * cy) % 5


# The cells of the world: (x, y) -> (level, ramp); None for the stepped block.
CELLS = None


def level(cx, cy):
    if CELLS is None:
        return steps(cx, cy)
    return CELLS.get((cx, cy), (0, 0))[0]


def ramp_of(cx, cy):
    return 0 if CELLS is None else CELLS.get((cx, cy), (0, 0))[1]


# The ramps' height planes (a, b, c, top, e): a height of a x + b y in level heights across the
# cell, plus c and e, held between 0 and top; in units of the level height (l).
PLANES = (
    None, (1, 0, 0, 1, 0), (0, 1, 0, 1, 0), (-1, 0, 1, 1, 0), (0, -1, 1, 1, 0),
    (1, 1, -1, 1, 0), (-1, 1, 0, 1, 0), (-1, -1, 1, 1, 0), (1, -1, 0, 1, 0),
    (1, 1, 0, 1, 0), (-1, 1, 1, 1, 0), (-1, -1, 2, 1, 0), (1, -1, 1, 1, 0),
    (1, 1, 0, 2, 0), (-1, 1, 1, 2, 0), (-1, -1, 2, 2, 0), (1, -1, 1, 2, 0),
    (0, 0, 0, 0.5, 0.5), (0, 0, 1, 0.5, -0.5), (0, 0, 0, 0.5, 0.5), (0, 0, 1, 0.5, -0.5),
)

# Ramps 1 to 16 tilt about a horizontal axis at a table angle (half a turn counted as 3.1415),
# the first four and last four by the diagonal slope, the middle eight by the straight one.
TILTS = (4.71225, 3.1415, 1.57075, 0.0, 3.926875, 2.356125, 0.785375, 5.497625,
         3.926875, 2.356125, 0.785375, 5.497625, 3.926875, 2.356125, 0.785375, 5.497625)


IDENTITY = ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0))
# The cliff faces' reflections: across y, the diagonal, x, and the other diagonal.
FACES = (
    ((1.0, 0.0, 0.0), (0.0, -1.0, 0.0), (0.0, 0.0, 1.0)),
    ((0.0, 1.0, 0.0), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0)),
    ((-1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)),
    ((0.0, -1.0, 0.0), (-1.0, 0.0, 0.0), (0.0, 0.0, 1.0)),
)


def dot(row, v):
    """A row times a vector, summed left to right in single precision; the signs of zeros
    follow, as they do in the engine."""
    a = f32(row[0] * v[0])
    a = f32(a + f32(row[1] * v[1]))
    return f32(a + f32(row[2] * v[2]))


def transform(rows, v, t):
    """A 3x4 matrix times a vector: the turn, then the translation t (one number for all three
    rows, or one a row) added last."""
    shift = t if isinstance(t, (list, tuple)) else (t, t, t)
    return [f32(dot(rows[r], v) + shift[r]) for r in range(3)]


def bits(f):
    return "%08x" % struct.unpack("<I", struct.pack("<f", f))[0]


def rotate_z(rows, s, c):
    for r in rows:
        m0, m1 = r[0], r[1]
        r[0] = f32(f32(c * m0) + f32(s * m1))
        r[1] = f32(f32(-s * m0) + f32(c * m1))


def rotate_x(rows, s, c):
    for r in rows:
        m1, m2 = r[1], r[2]
        r[1] = f32(f32(c * m1) + f32(s * m2))
        r[2] = f32(f32(-s * m1) + f32(c * m2))


class World:
    def __init__(self, maths, level_height):
        self.m = maths
        self.lh = level_height
        # The two tilts, each the table arctangent of a level's rise over its run, as floats.
        diagonal_run = maths.sqrt(256.0 * 256.0 * 2.0)
        straight = f32(maths.atan(level_height * (1.0 / 256.0)))
        diagonal = f32(maths.atan((level_height * 2) / diagonal_run))
        self.slopes = [[list(r) for r in IDENTITY]]
        for ramp in range(1, 21):
            rows = [list(r) for r in IDENTITY]
            if ramp <= 16:
                a = f32(TILTS[ramp - 1])
                b = diagonal if ramp <= 4 or ramp >= 13 else straight
                rotate_z(rows, maths.sin(a), maths.cos(a))
                rotate_x(rows, maths.sin(b), maths.cos(b))
                rotate_z(rows, maths.sin(-a), maths.cos(-a))
            self.slopes.append(rows)

    def ground(self, x, y):
        cx, cy = x >> 8, y >> 8
        height = int(self.lh * level(cx, cy) + 0.5)
        ramp = ramp_of(cx, cy)
        if ramp == 0 or ramp > 20:
            return height
        a, b, c, top, e = PLANES[ramp]
        lh = self.lh
        s = lh / 256.0
        v = a * (x & 0xFF) * s + b * (y & 0xFF) * s + c * lh + e * lh
        v = min(max(v, 0.0), top * lh)
        return int(height + v)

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
        # Into the ramp's frame by the transposed tilt, whose translation is the negated turn of
        # the tilt's zero translation (signed zeros as they fall), and back out by the tilt.
        ramp = ramp_of(tx >> 8, ty >> 8)
        slope = self.slopes[ramp if ramp <= 20 else 0]
        inverse = [[slope[c][r] for c in range(3)] for r in range(3)]
        shift = [-dot(inverse[r], (0.0, 0.0, 0.0)) for r in range(3)]
        w = transform(inverse, [v[0], -v[1], v[2]], shift)
        b = [f32(w[0] * e), f32(w[1] * e), f32(-w[2] * e)]
        back = transform(slope, b, 0.0)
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
    global CELLS
    edition, tables, seed, count, frames, level_height = sys.argv[1:7]
    area = (18, 23, 18, 23)
    if len(sys.argv) > 7:
        CELLS = {}
        for line in open(sys.argv[7]):
            x, y, lv, ramp = (int(f) for f in line.split())
            CELLS[(x, y)] = (lv, ramp)
        area = tuple(int(a) for a in sys.argv[8:12])
    world = World(Maths(edition, tables), int(level_height))
    rng = random.Random(int(seed))
    for _ in range(int(count)):
        x = rng.randrange(area[0] * 256, area[1] * 256)
        y = rng.randrange(area[2] * 256, area[3] * 256)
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
