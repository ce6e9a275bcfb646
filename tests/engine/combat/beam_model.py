"""An independent model of the drawn weapon effects: the radiation beams' segment geometry (points,
heights and shades of every segment, step by step, over seeded beams of both kinds), the lines of
one radiation beam or electric bolt as the view shows them, and the ring of a disk laser's sweep.
The lookup tables are the engine's own, read as it wrote them; the generator for visual effects is
modelled here from its published mixing rule. Every answer goes to the file OUT, one line each.

  beam_model.py OUT beams EDITION TABLES DIAG OX OY SEED COUNT
  beam_model.py OUT radbeam EDITION TABLES DIAG OX OY KIND SX SY SZ TX TY TZ PERIOD AMP PHASE DELAY
                SEGMENT R G B ZADJUST STEPS
  beam_model.py OUT bolt EDITION TABLES DIAG OX OY SEED PHASE SX SY SZ EX EY EZ DEPTH COLOUR CORE
  beam_model.py OUT ring EDITION TABLES FX FY FZ TX TY TZ PX PY PZ
"""

import math
import os
import random
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from trajectory_model import Maths, cdiv, trunc32, wrap32  # noqa: E402

PI = 3.141592653589793
DEGREES = 3.141592653589793 / 180.0
U32 = 0xFFFFFFFF


# The engine's table sine of 60 degrees: step 1365 of its 8192 steps a turn, kept as a float.
TABLE_SIN_60 = struct.unpack("f", struct.pack("f", math.sin(1365 * 2.0 * math.pi / 8192.0)))[0]


def s32(v):
    return wrap32(v)


# ---- the view ----

class View:
    def __init__(self, diag, ox, oy):
        self.per = 60.0 / diag * TABLE_SIN_60
        self.ox, self.oy = ox, oy

    def zpix(self, z):
        return int(z * self.per + (1 if z > 727 else 0) + 0.5)

    def pixel(self, c):
        x, y, z = c
        return (cdiv(30 * x - 30 * y, 256) + self.ox, cdiv(15 * x + 15 * y, 256) - self.zpix(z) + self.oy)


def line_text(a, b, colour, za, zb):
    return "%d %d %d %d %d %d %d" % (a[0], a[1], b[0], b[1], colour, za, zb)


def packed_565(r, g, b):
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)


# ---- radiation beams ----

def ratio(v, d):
    return 0.0 if d == 0.0 else v / d


def divide(v, d):
    if d == 0:
        return v
    if d == -1:
        return wrap32(-v)
    return cdiv(v, d)


def whole(length, segment):
    if not segment > 0.0:
        return 0
    return trunc32(length / segment)


class RadBeam:
    def __init__(self, m, view, kind, source, target, period, amp, phase, delay, segment, colour, zadjust,
                 visible=True):
        self.m, self.view = m, view
        self.kind, self.source, self.target = kind, source, target
        self.period, self.amp, self.phase, self.delay = period, amp, phase, delay
        self.segment, self.colour, self.zadjust, self.visible = float(segment), colour, zadjust, visible
        self.initialised = False
        self.delta = [0, 0, 0]
        self.length = 0.0
        self.swing = [0, 0, 0]
        self.age = 0
        self.current = 0.0
        self.index = 0
        self.count = 0
        self.step = [0, 0, 0]
        self.brightness = 0.0
        self.shade = (0, 0, 0)

    def length_of(self, d):
        return self.m.sqrt(float(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]))

    def compute_delta(self):
        self.delta = [wrap32(self.target[a] - self.source[a]) for a in range(3)]
        self.length = self.length_of(self.delta)

    def points(self, span, lines):
        m = self.m
        i, n = self.index, float(self.count)
        s0 = m.sin(ratio(float(i), n) * span * DEGREES)
        s1 = m.sin(ratio(float(i + 1), n) * span * DEGREES)
        sx, sy, sz = self.source
        d = self.step
        start = (wrap32(sx + i * d[0]), wrap32(sy + i * d[1]),
                 trunc32(float(sz) + float(i) * float(d[2]) + s0 * self.current))
        end = (wrap32(sx + (i + 1) * d[0]), wrap32(sy + (i + 1) * d[1]),
               trunc32(float(sz) + float(i + 1) * float(d[2]) + s1 * self.current))
        height = abs(float(trunc32(s1 * self.current)))
        self.brightness = ratio(height * 0.5, self.amp) + 0.5
        self.shade = tuple(max(0, min(255, trunc32(float(c) * self.brightness))) for c in self.colour)
        a, b = self.view.pixel(start), self.view.pixel(end)
        lines.append(line_text(a, b, packed_565(*self.shade), self.zadjust - self.view.zpix(start[2]) - 2,
                               -2 - self.view.zpix(end[2])))

    def pulse(self, lines):
        if not self.initialised:
            self.initialised = True
            self.compute_delta()
        if self.visible:
            self.count = whole(self.length, self.segment)
            self.step = [divide(self.delta[a], self.count) for a in range(3)]
            self.current = ratio(float(self.age), float(self.period)) * self.amp
            self.shade = self.colour
            self.index = 0
            if self.length > 0.0:
                while True:
                    self.points(2.0 * max(self.length, 360.0), lines)
                    self.index += 1
                    if not (self.segment > 0.0 and float(self.index) * self.segment < self.length):
                        break
        self.age += 1
        return self.age >= self.period

    def swing_step(self, lines):
        if not self.initialised:
            self.initialised = True
            self.compute_delta()
            self.count = whole(self.length, self.segment)
            self.swing = [divide(self.delta[a], self.count) for a in range(3)]
        if self.visible:
            p, f = self.period, self.age
            if f < cdiv(p, 2):
                rise = 2 * f
            else:
                rise = p - (2 * f if p == 0 else (2 * f) % p)
            self.current = ratio(float(rise), float(p)) * self.amp
            drift = trunc32(float(self.delay) * float(f) * self.phase)
            self.delta = [wrap32(self.delta[a] + drift * self.swing[a]) for a in range(3)]
            self.length = self.length_of(self.delta)
            self.count = whole(self.length, self.segment)
            self.step = [divide(self.delta[a], self.count) for a in range(3)]
            self.index = 0
            while self.index < self.count:
                self.points(180.0, lines)
                self.index += 1
        self.age += 1
        return self.age >= self.period

    def run(self, steps, out):
        for _ in range(steps):
            lines = []
            ended = self.pulse(lines) if self.kind == 1 else self.swing_step(lines)
            out.extend("L " + line for line in lines)
            out.append("S %d %.17g %d %d %d %d" % (self.age, self.brightness, *self.shade, int(ended)))
            if ended:
                break


def seeded_beams(m, view, seed, count, out):
    rng = random.Random(seed)
    for _ in range(count):
        kind = rng.choice([1, 2])
        source = (rng.randint(-1500, 1500), rng.randint(-1500, 1500), rng.randint(0, 800))
        shape = rng.random()
        if shape < 0.08:
            target = source
        elif shape < 0.2:
            target = (source[0] + rng.randint(-12, 12), source[1] + rng.randint(-12, 12), source[2])
        else:
            reach = rng.choice([60, 200, 400, 900])
            target = (source[0] + rng.randint(-reach, reach), source[1] + rng.randint(-reach, reach),
                      source[2] + rng.randint(-300, 300))
        period = 0 if rng.random() < 0.03 else rng.randint(1, 20)
        amp = float(rng.randint(0, 500)) + rng.choice([0.0, 0.0, 0.25, 0.5])
        phase = rng.choice([0.0, 0.0, 0.0, 0.05, 0.1, 0.5]) if kind == 2 else 0.0
        delay = rng.randint(0, 20)
        segment = rng.choice([10, 10, 10, 20, 37, 50, 100]) if kind == 1 else rng.choice([20, 20, 15, 33])
        colour = (rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255))
        zadjust = rng.choice([0, 0, -7, 12])
        visible = rng.random() >= 0.1
        out.append("B %d %d %d %d %d %d %d %d %.17g %.17g %d %d %d %d %d %d %d" % (
            kind, *source, *target, period, amp, phase, delay, segment, *colour, zadjust, int(visible)))
        RadBeam(m, view, kind, source, target, period, amp, phase, delay, segment, colour, zadjust,
                visible).run(40, out)


# ---- the generator for visual effects ----

MIX1 = [0xBAA96887, 0x1E17D32C, 0x03BCDC3C, 0x0F33D1B2]
MIX2 = [0x4B0F3B58, 0xE874F0C3, 0x6955C5A6, 0x55A7CA46]


def mix(value, stage):
    t = (value ^ MIX1[stage]) & U32
    lo = t & 0xFFFF
    hi = s32(t) >> 16
    u = (lo * lo - hi * hi - 1) & U32
    w = ((u << 16) | ((s32(u) >> 16) & U32)) & U32
    return ((w ^ MIX2[stage]) + (hi * lo)) & U32


def hash3(seed, index):
    left, right = seed & U32, index & U32
    left ^= mix(right, 0)
    right ^= mix(left, 1)
    left ^= mix(right, 2)
    right ^= mix(left, 3)
    return right


class Random2:
    def __init__(self, seed):
        self.table = [hash3(seed, i) for i in range(250)]
        self.position, self.tap = 0, 103

    def raw(self):
        self.table[self.position] ^= self.table[self.tap]
        value = self.table[self.position]
        self.position = (self.position + 1) % 250
        self.tap = (self.tap + 1) % 250
        return value

    def __call__(self, low, high):
        if low == high:
            return low
        lo, span = min(low, high), abs(high - low)
        bit = 0
        for b in range(31, 0, -1):
            if span & (1 << b):
                bit = b
                break
        mask = U32 if bit == 31 else (2 << bit) - 1
        while True:
            value = self.raw() & mask
            if value <= span:
                return lo + value


# ---- electric bolts ----

def bolt_lines(m, view, rng, phase, start, end, depth, colour, core):
    out = []
    d = [float(end[a]) - float(start[a]) for a in range(3)]
    length = int(m.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]))
    if length == 0:
        return out
    amp = (length * 23) >> 8
    tie = (length * 102) >> 8

    def sway(divisor):
        return int(m.sin(float(phase) * PI / divisor) * float(amp))

    def draw(a, b, c, za, zb):
        out.append(line_text(view.pixel(a), view.pixel(b), c, za - view.zpix(a[2]) - 2, zb - view.zpix(b[2]) - 2))

    # A segment: the strands' starts and ends, length, amplitude, end depths.
    seg = [[list(start) for _ in range(3)], [list(end) for _ in range(3)], length, amp, depth, 0]
    stack = []
    first = True
    while True:
        while seg[2] > 64 and len(stack) < 8:
            mids = [[(seg[0][s][a] + seg[1][s][a]) >> 1 for a in range(3)] for s in range(3)]
            if first:
                first = False
                x = sway(10.0) + sway(7.0)
                y = sway(12.0) + sway(8.0)
                z = (sway(9.0) + 2 * amp + sway(11.0)) >> 1
                for mid in mids:
                    mid[0] += x
                    mid[1] += y
                    mid[2] += z
            a = seg[3]
            for axis in range(3):
                mids[0][axis] += 2 * a * rng(-1, 1) if seg[2] <= 128 else rng(-a, a)
            for s in (1, 2):
                for axis in range(3):
                    if seg[2] > tie:
                        mids[s][axis] = mids[0][axis] + (rng(-a, a) >> 1)
                    else:
                        mids[s][axis] += rng(-a, a)
            middle = cdiv(seg[4] + seg[5], 2)
            stack.append([[list(p) for p in mids], [list(p) for p in seg[1]], seg[2] >> 1, seg[3] >> 1, middle,
                          seg[5]])
            seg = [seg[0], [list(p) for p in mids], seg[2] >> 1, seg[3] >> 1, seg[4], middle]
        draw(seg[0][1], seg[1][1], colour, seg[4], seg[5])
        draw(seg[0][2], seg[1][2], colour, seg[4], seg[5])
        draw(seg[0][0], seg[1][0], core, seg[4], seg[5])
        if not stack:
            break
        seg = stack.pop()
    return out


# ---- the disk laser's ring ----

def ring(m, firer, target, muzzle, out):
    angles = [270, 292, 315, 337, 0, 22, 45, 67, 90, 112, 135, 157, 180, 202, 235, 257]
    points = [(trunc32(m.cos(a * (PI / 180.0)) * 240.0), trunc32(m.sin(a * (PI / 180.0)) * 240.0)) for a in angles]
    theta = m.atan2(float(firer[1]) - float(target[1]), float(target[0]) - float(firer[0]))
    turn = trunc32((theta - PI / 2.0) * -10430.060040584269)
    toward = ((((turn & U32) >> 11) + 1) >> 1) & 15
    facing = toward ^ 8
    out.append("F %d %d" % (facing, toward))

    def at(k):
        return (muzzle[0] + points[k][0], muzzle[1] + points[k][1], muzzle[2])

    for step in range(9):
        i1, i2 = (facing + step) % 16, (facing - step) % 16
        i3, i4 = (facing + step + 1) % 16, (facing - step - 1) % 16
        if i1 == i2 and step != 0:
            out.append("K %d %d %d %d" % (step, i1, *at(i1)[:2]))
            break
        out.append("C %d %d %d %d %d %d %d %d %d %d" % (step, 8 - step, *at(i1), *at(i3), i1, i3))
        out.append("C %d %d %d %d %d %d %d %d %d %d" % (step, 8 - step, *at(i2), *at(i4), i2, i4))


def main():
    out_path, mode = sys.argv[1], sys.argv[2]
    args = sys.argv[3:]
    m = Maths(args[0], args[1])
    out = []
    if mode == "ring":
        c = [int(v) for v in args[2:11]]
        ring(m, c[0:3], c[3:6], c[6:9], out)
    else:
        view = View(float.fromhex(args[2]), int(args[3]), int(args[4]))
        rest = args[5:]
        if mode == "beams":
            seeded_beams(m, view, int(rest[0]), int(rest[1]), out)
        elif mode == "radbeam":
            v = rest
            beam = RadBeam(m, view, int(v[0]), tuple(int(x) for x in v[1:4]), tuple(int(x) for x in v[4:7]),
                           int(v[7]), float(v[8]), float(v[9]), int(v[10]), int(v[11]),
                           (int(v[12]), int(v[13]), int(v[14])), int(v[15]))
            for _ in range(int(v[16])):
                lines = []
                if beam.kind == 1:
                    beam.pulse(lines)
                else:
                    beam.swing_step(lines)
                out.extend(lines)
                out.append("step")
        elif mode == "bolt":
            v = [int(x) for x in rest]
            out = bolt_lines(m, view, Random2(v[0]), v[1], v[2:5], v[5:8], v[8], v[9], v[10])
        else:
            sys.exit("unknown mode " + mode)
    with open(out_path, "w") as f:
        for line in out:
            f.write(line + "\n")


if __name__ == "__main__":
    main()
