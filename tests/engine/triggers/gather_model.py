"""An independent model of the gathering point of the team steps that gather before a base: the
direction from one base towards the other (or from a drawn number) and the cell at the safe
distance along it, before any search for a free cell. The lookup tables are the engine's own, read
from TABLES as it wrote them; the lookups and everything computed from them are the model's.

    gather_model.py EDITION TABLES CASES OUT

Each line of CASES is "toward FX FY TX TY SAFE" (a direction from base F towards base T, the point
around F) or "drawn BX BY DRAW SAFE" (the direction DRAW x 256, the point around B); each line of
OUT is "DIRECTION CX CY"."""

import math
import struct
import sys

INT32_MIN = -(1 << 31)
PI = 3.141592653589793


def f32(x):
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def trunc32(x):
    if not (-2147483649.0 < x < 2147483648.0):
        return INT32_MIN
    return int(x)


def trunc64_or_zero(x):
    if not (-9223372036854775808.0 < x < 9223372036854775808.0):
        return 0
    return int(x)


def cdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def wrap32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


class Maths:
    def __init__(self, edition, path):
        self.qm = edition == "qm"
        data = open(path, "rb").read()
        self.sin_tab = struct.unpack_from("<10244f", data, 0)
        at = 4 * (10244 + 4100 + 4100)
        self.atan_tab = struct.unpack_from("<4098f", data, at)
        self.atan_step = self.atan_tab[4097]
        self.half_pi_f = f32(1.5707964)

    def _step(self, x):
        if self.qm:
            return trunc32(f32(f32(x) * 2607.594482421875))
        return trunc32(x * 2607.594482421875)

    def sin(self, x):
        b = self._step(x)
        index = cdiv(b, 2) & 0x1FFF
        if index != 8191 and (b & 1):
            index += 1
        return self.sin_tab[index]

    def cos(self, x):
        b = self._step(x)
        h = cdiv(b, 2)
        index = (h & 0x1FFF) if h > 0 else -((-h) & 0x1FFF)
        index += 10240 if index < 0 else 2048
        if index < 10239 and (b & 1):
            index += 1
        return self.sin_tab[index]

    def _atan_of(self, q):
        n = abs(wrap32(trunc64_or_zero(q)))
        return self.half_pi_f if n > 4096 else self.atan_tab[n]

    def atan2(self, y, x):
        y, x = f32(y), f32(x)
        if x == 0.0:
            if y == 0.0:
                return 0.0
            return self.half_pi_f if y > 0.0 else -self.half_pi_f
        if self.qm:
            r = self._atan_of(f32(f32(y / x) / self.atan_step))
        else:
            r = self._atan_of(y / x / self.atan_step)
        if x < 0.0:
            r = f32(PI - r)
        if y < 0.0:
            r = -r
        return r


def toward(m, fx, fy, tx, ty):
    theta = m.atan2(float(fy - ty), float(tx - fx))
    return trunc32((theta - PI / 2.0) * (-65534.0 / (2.0 * PI))) & 0xFFFF


def point(m, bx, by, direction, safe):
    phi = (s16(direction) - 16383) * (-2.0 * PI / 65534.0)
    reach = float(safe) * 256.0
    x = trunc32(float(bx) + m.cos(phi) * reach)
    y = trunc32(float(by) - m.sin(phi) * reach)
    return cdiv(x, 256), cdiv(y, 256)


def main():
    m = Maths(sys.argv[1], sys.argv[2])
    out = []
    for line in open(sys.argv[3]):
        words = line.split()
        if not words:
            continue
        if words[0] == "toward":
            fx, fy, tx, ty, safe = map(int, words[1:6])
            d = toward(m, fx, fy, tx, ty)
            cx, cy = point(m, fx, fy, d, safe)
        else:
            bx, by, draw, safe = map(int, words[1:5])
            d = (draw * 256) & 0xFFFF
            cx, cy = point(m, bx, by, d, safe)
        out.append("%d %d %d" % (d, cx, cy))
    with open(sys.argv[4], "w") as f:
        f.write("\n".join(out) + "\n")


main()
