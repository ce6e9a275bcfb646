#!/usr/bin/env python3
"""An independent model of the generator's normal sampler and of the settings' random draw, whose
printed tables are the expected values of the rmg suite.

  rmg_model.py normal    the polar method over pairs of draws, with the table square root
  rmg_model.py logs      the logarithms the sampler meets, as exact doubles
  rmg_model.py settings  the settings drawn from the non-synchronised generator for seeds 1, 2, 3
  rmg_model.py sizes     the map's side for 2 to 8 players and the size options 0 to 3
  rmg_model.py falls     whether waterfalls may fall: the first draw of seeds 0 to 29
"""
import math
import os
import struct
import sys
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "session"))
from frame_crc_oracle import Generator, pick  # noqa: E402

K = 2.3283064370807974e-10


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits32(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def from_bits32(b):
    return struct.unpack("<f", struct.pack("<I", b & 0xFFFFFFFF))[0]


SQRT_TAB = []
for i in range(16384):
    v = 1.0 + i / 8192.0 if i < 8192 else 2.0 * (1.0 + (i - 8192) / 8192.0)
    SQRT_TAB.append(bits32(f32(math.sqrt(v))) & 0x7FFFFF)


def table_sqrt(x):
    f = f32(abs(x))
    if f == 0.0:
        return 0.0
    a = bits32(f) & 0x7FFFFFFF
    e = (a >> 23) - 127
    index = (a & 0x7FFC00) >> 10
    if e & 1:
        index += 8192
    half = e >> 1
    return from_bits32(SQRT_TAB[index] + half * 0x800000 + 0x3F800000)


def fma(a, b, c):
    return float(Fraction(a) * Fraction(b) + Fraction(c))


def polar(u1, u2):
    """One accepted pair, or None when the pair is rejected."""
    x = fma(2.0, u1 * K, -1.0)
    y = fma(2.0, u2 * K, -1.0)
    q = fma(y, y, x * x)
    if not (q < 1.0) or q == 0.0:
        return None
    l = math.log(q)
    g = table_sqrt((-l - l) / q)
    return g * x, g * y, q


PAIRS = [
    (0xC0000000, 0xC0000000),
    (0x40000000, 0xC0000000),
    (0x12345678, 0x9ABCDEF0),
    (0x80000000, 0x80000001),
    (0x7FFFFFFF, 0x30000000),
    (0xDEADBEEF, 0x600DF00D),
    (0x55555555, 0xAAAAAAAA),
    (0x01000000, 0x7F000000),
    (0xA0000000, 0x20000000),
    (0x89ABCDEF, 0x456789AB),
]


def normal():
    for u1, u2 in PAIRS:
        first, second, _ = polar(u1, u2)
        print("    {0x%08Xu, 0x%08Xu, %r, %r}," % (u1, u2, first, second))


def logs():
    seen = []
    for u1, u2 in PAIRS:
        _, _, q = polar(u1, u2)
        seen.append(q)
    for q in (0.5, 0.25, 0.75, 0.1, 0.9, 0.999, 1e-6, 0.3, 0.6, 0.05):
        seen.append(q)
    for q in seen:
        print("    {%r, %r}," % (q, math.log(q)))


WATER_MIN = [75, 0, 50, 0, 0]
WATER_MAX = [100, 25, 100, 100, 100]
URBAN_MAX = [50, 100, 100, 100, 0]
ACCESS_MAX = [100, 100, 100, 100, 20]
REGION_MIN = [50, 0, 35, 0, 0]
REGION_MAX = [100, 100, 100, 100, 50]
VEG_MIN = [0, 10, 20, 30, 40]
VEG_MAX = [50, 60, 70, 80, 120]


def draw(g, low, high):
    return low if low == high else pick(g, low, high)


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def settings():
    for seed in (1, 2, 3):
        g = Generator(seed)
        r = {}
        r["Theater"] = 1 if draw(g, 0, 100) >= 50 else 0
        t = r["MapType"] = draw(g, 1, 4)
        r["Time"] = draw(g, 0, 3)
        r["Resources"] = draw(g, 0, 3)
        r["Width"] = r["Height"] = draw(g, 0, 3)
        r["WaterAmount"] = draw(g, WATER_MIN[t], WATER_MAX[t])
        r["Ruggedness"] = draw(g, 20, 100)
        r["UrbanPresence"] = draw(g, 0, URBAN_MAX[t])
        r["Accessibility"] = draw(g, 0, ACCESS_MAX[t])
        r["RegionSize"] = draw(g, REGION_MIN[t], REGION_MAX[t])
        r["Verdite"] = clamp(r["Resources"] * 20, 1, 100)
        r["VerditeLayout"] = draw(g, 0, 100)
        high = clamp(VEG_MAX[t], 0, 100)
        low = clamp(VEG_MIN[t], 0, high)
        r["Vegetation"] = draw(g, low, high)
        draw(g, 0, 65535)
        r["Seed"] = draw(g, 0, 65535)
        order = ["Theater", "MapType", "Time", "Resources", "Width", "Height", "WaterAmount", "Ruggedness",
                 "UrbanPresence", "Accessibility", "RegionSize", "Verdite", "VerditeLayout", "Vegetation", "Seed"]
        print("    {%d, {%s}}," % (seed, ", ".join(str(r[k]) for k in order)))


def f32_fma(a, b, c):
    """One rounding to single precision of a * b + c."""
    return f32(float(Fraction(a) * Fraction(b) + Fraction(c)))


def sizes():
    low = [70, 70, 70, 80, 90, 100, 100]
    high = [80, 80, 80, 90, 100, 110, 120]
    third = f32(1.0 / 3.0)
    for players in range(2, 9):
        row = []
        for option in range(4):
            f = f32(option * third)
            if f >= 1.2:
                f = f32(1.2)
            part = f32(high[players - 2] * f)
            row.append(int(f32_fma(low[players - 2], f32(1.0 - f), part)))
        print("    {%d, {%s}}," % (players, ", ".join(str(v) for v in row)))


def falls():
    print(", ".join("%d: %s" % (s, Generator(s).draw() * K < 0.25) for s in range(30)))


if __name__ == "__main__":
    {"normal": normal, "logs": logs, "settings": settings, "sizes": sizes, "falls": falls}[sys.argv[1]]()
