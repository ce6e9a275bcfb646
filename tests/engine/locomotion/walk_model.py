#!/usr/bin/env python3
"""A model of a soldier's walk, frame by frame, on flat open ground: the step toward the head-to
spot, the arrival, the choice of the next spot in the next cell and the wait behind a blocker
while the path-delay timer runs. The table maths reads the engine's own tables from a dump and
follows the lookup rules of each edition; nothing here comes from the engine's code paths.

Usage: walk_model.py TABLES EDITION CASES, EDITION "tv2" or "qm". Prints one line per frame."""

import struct
import sys

STOPPING = [(128, 128), (64, 64), (192, 64), (64, 192), (192, 192)]
SEQUENCE = [[1, 2, 3, 4], [0, 2, 3, 4], [0, 1, 4, 3], [0, 1, 4, 2], [0, 2, 3, 1]]
ALTERNATE = [[1, 2, 3, 4], [2, 3, 4, 1], [3, 4, 1, 2], [4, 1, 2, 3]]
ADJACENT = [(0, -256), (256, -256), (256, 0), (256, 256), (0, 256), (-256, 256), (-256, 0), (-256, -256)]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def f32_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def from_bits(u):
    return struct.unpack("<f", struct.pack("<I", u & 0xFFFFFFFF))[0]


def trunc32(x):
    if x != x or not (-2147483649.0 < x < 2147483648.0):
        return -2147483648
    return int(x)


def trunc64(x):
    if x != x or not (-9223372036854775808.0 < x < 9223372036854775808.0):
        return 0
    return int(x)


def c_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


class Maths:
    def __init__(self, path, edition):
        data = open(path, "rb").read()
        self.sin = struct.unpack_from("<10244f", data, 0)
        self.atan = struct.unpack_from("<4098f", data, 10244 * 4)
        self.sqrt_tab = struct.unpack_from("<16384I", data, (10244 + 4098) * 4)
        self.qm = edition == "qm"

    def sqrt(self, x):
        f = f32(x)
        if f == 0.0:
            return 0.0
        a = f32_bits(f) & 0x7FFFFFFF
        e = (a >> 23) - 127
        index = (a & 0x7FFC00) >> 10
        if e & 1:
            index += 8192
        half = (e >> 1) & 0xFFFFFFFF
        return from_bits(self.sqrt_tab[index] + half * 0x800000 + 0x3F800000)

    def step(self, x):
        if self.qm:
            return trunc32(f32(f32(x) * 2607.594482421875))
        return trunc32(x * 2607.594482421875)

    def sine_of_step(self, b):
        h = c_div(b, 2)
        index = h & 0x1FFF
        if index != 8191 and (b & 1):
            index += 1
        return self.sin[index]

    def cosine_of_step(self, b):
        h = c_div(b, 2)
        index = (h & 0x1FFF) if h > 0 else -((-h) & 0x1FFF)
        index += 10240 if index < 0 else 2048
        if index < 10239 and (b & 1):
            index += 1
        return self.sin[index]

    def sin_(self, x):
        return self.sine_of_step(self.step(x))

    def cos_(self, x):
        return self.cosine_of_step(self.step(x))

    def atan2(self, y, x):
        y, x = f32(y), f32(x)
        half_pi = f32(1.5707963267948966)
        if x == 0.0:
            if y == 0.0:
                return 0.0
            return half_pi if y > 0.0 else -half_pi
        step = self.atan[4097]
        q = f32(f32(y / x) / step) if self.qm else y / x / step
        low = trunc64(q) & 0xFFFFFFFF
        if low >= 0x80000000:
            low -= 1 << 32
        n = abs(low)
        r = half_pi if n > 4096 else self.atan[n]
        if x < 0.0:
            r = f32(3.141592653589793 - r)
        if y < 0.0:
            r = -r
        return r

    def direction(self, a, b):
        theta = self.atan2(float(a[1] - b[1]), float(b[0] - a[0]))
        return trunc32((theta - 1.5707963267948966) * -10430.060040584269) & 0xFFFF

    @staticmethod
    def radians(raw):
        signed = raw - 65536 if raw >= 32768 else raw
        return (signed - 16383) * -9.587672516830327e-05

    def planar(self, a, b):
        dx = float(a[0] - b[0])
        dy = float(a[1] - b[1])
        return trunc32(self.sqrt(dx * dx + dy * dy))


def cell_of(p):
    return (c_div(p[0], 256), c_div(p[1], 256))


class Generator:
    """The scenario's generator: a table of 250 words, each draw the exclusive or of the word at
    the position with the word 103 places on."""

    def __init__(self, position, tap, table):
        self.position, self.tap, self.table = position, tap, list(table)

    def draw(self):
        self.table[self.position] ^= self.table[self.tap]
        value = self.table[self.position]
        self.position = (self.position + 1) % 250
        self.tap = (self.tap + 1) % 250
        return value

    def pick(self, low, high):
        span = high - low
        bit = max([b for b in range(1, 32) if span & (1 << b)] or [0])
        mask = 0xFFFFFFFF if bit == 31 else (2 << bit) - 1
        while True:
            value = self.draw() & mask
            if value <= span:
                return low + value


def spot_index(maths, p):
    x, y = p[0] & 0xFF, p[1] & 0xFF
    if trunc32(maths.sqrt(float(x - 128) * (x - 128) + float(y - 128) * (y - 128))) < 60:
        return 0
    if x > 128 and y <= 128:
        return 2
    if x <= 128 and y > 128:
        return 3
    if x > 128 and y > 128:
        return 4
    return 0


class Walk:
    def __init__(self, maths, case):
        self.m = maths
        self.loc = case["start"]
        self.path = case["path"] + [-1] * (24 - len(case["path"]))
        self.dest = case["dest"]
        self.full = case["speed"]
        self.refusals = case["refusals"]
        self.taken = set(case["taken"])
        self.random = Generator(*case["random"])
        self.head = None
        self.moving = True
        self.speed = 0.0
        self.facing = 0
        self.take(self.loc)

    # Only the spots 2 to 4 have bits of their own.
    def spot_key(self, p):
        return cell_of(p) + (spot_index(self.m, p),)

    def take(self, p):
        if self.spot_key(p)[2] >= 2:
            self.taken.add(self.spot_key(p))

    def closest_free(self, p):
        spot = spot_index(self.m, p)
        cx, cy = cell_of(p)
        if spot < 2 or (cx, cy, spot) in self.taken:
            row = ALTERNATE[self.random.pick(0, 3)] if spot == 0 else SEQUENCE[spot]
            spot = next((s for s in row if s >= 2 and (cx, cy, s) not in self.taken), None)
            if spot is None:
                return None
        return (cx * 256 + STOPPING[spot][0], cy * 256 + STOPPING[spot][1], 0)

    def consume(self):
        if self.path[0] == -1:
            self.path[1] = -1
        self.path = self.path[1:] + [-1]

    def frame(self, frame):
        if self.head is None:
            if self.dest is None:
                if self.speed > 0.0:
                    self.speed = 0.0
                return
            f = self.path[0]
            if f == -1:
                return
            p = (self.loc[0] + ADJACENT[f][0], self.loc[1] + ADJACENT[f][1], self.loc[2])
            answer = 0
            for (x, y, refusal, until) in self.refusals:
                if (x, y) == cell_of(p) and (until < 0 or frame < until):
                    answer = refusal
                    break
            if answer != 0:
                # A moving blocker while the path-delay timer runs: wait.
                return
            self.taken.discard(self.spot_key(self.loc))
            spot = self.closest_free(p)
            if spot is None:
                self.take(self.loc)
                self.speed = 0.0
                return
            self.head = spot
            self.take(spot)
            self.facing = self.m.direction(self.loc, self.head)
            self.speed = 1.0
            return
        d = self.m.planar(self.loc, self.head)
        if d <= 16:
            self.consume()
            self.loc = (self.head[0], self.head[1], 0)
            self.taken.discard(self.spot_key(self.head))
            self.head = None
            self.take(self.loc)
            if self.path[0] == -1:
                self.speed = 0.0
            if self.dest is None or (cell_of(self.loc) == cell_of(self.dest) and abs(self.dest[2]) < 208):
                self.dest = None
                self.speed = 0.0
                self.moving = False
            return
        self.speed = 1.0
        s = trunc32(self.full * self.speed)
        self.facing = self.m.direction(self.loc, self.head)
        a = self.m.radians(self.facing)
        self.loc = (trunc32(self.loc[0] + self.m.cos_(a) * s), trunc32(self.loc[1] - self.m.sin_(a) * s), self.loc[2])

    def row(self):
        hx, hy = (self.head[0], self.head[1]) if self.head else (0, 0)
        return "%d %d %d %d %d %d %d %d %.3f" % (self.loc[0], self.loc[1], self.loc[2], hx, hy, int(self.moving),
                                                self.facing, self.path[0], self.speed)


def read_cases(path):
    cases = []
    for line in open(path):
        words = line.split()
        if not words:
            continue
        if words[0] == "case":
            v = [int(w) for w in words[1:]]
            cases.append({"start": (v[0], v[1], v[2]), "dest": (v[3], v[4], v[5]), "speed": float(v[6]),
                          "frames": v[7], "first": v[8], "path": [], "refusals": [], "taken": []})
        elif words[0] == "path":
            cases[-1]["path"] = [int(w) for w in words[1:]]
        elif words[0] == "refuse":
            cases[-1]["refusals"].append(tuple(int(w) for w in words[1:]))
        elif words[0] == "random":
            v = [int(w) for w in words[1:]]
            cases[-1]["random"] = (v[0], v[1], v[2:])
        elif words[0] == "taken":
            cases[-1]["taken"].append(tuple(int(w) for w in words[1:]))
    return cases


def main():
    maths = Maths(sys.argv[1], sys.argv[2])
    for case in read_cases(sys.argv[3]):
        walk = Walk(maths, case)
        for i in range(case["frames"]):
            walk.frame(case["first"] + i)
            print(walk.row())


if __name__ == "__main__":
    main()
