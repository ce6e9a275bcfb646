#!/usr/bin/env python3
"""An independent model of two parts of a building's fighting.

Usage: combat_model.py aim SEED COUNT
    One line per position:  A bx by bz tx ty tz facing pitch
    (b: the building's location, which is also its centre, its render point being 128 leptons
    less in x and y; t: the target's location; facing: the direction from the building's centre
    to the target's; pitch: the laser barrel's pitch from the render point to the target.)

Usage: combat_model.py prism SEED LAYOUTS RANGE MAX MODIFIER
    Per layout:   L count charge-before
    per tower:    T x y rearming pending attacking   (tower 0 is the one that fires)
    the answer:   R charge multiplier supporter...   (supporters in the order they were claimed)
"""
import math
import random
import struct
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def f32_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def from_bits(b):
    return struct.unpack("<f", struct.pack("<I", b & 0xFFFFFFFF))[0]


# The engine's table square root: the square root of 1 + i/8192 (and twice that for odd
# exponents) stored as a float's mantissa, indexed by the top 13 mantissa bits.
def table_root(i):
    v = 1.0 + i / 8192.0 if i < 8192 else 2.0 * (1.0 + (i - 8192) / 8192.0)
    return f32_bits(math.sqrt(v)) & 0x7FFFFF


def fast_sqrt(x):
    f = f32(x)
    if f == 0.0:
        return 0.0
    a = f32_bits(f) & 0x7FFFFFFF
    e = (a >> 23) - 127
    index = (a & 0x7FFC00) >> 10
    if e & 1:
        index += 8192
    half = e >> 1
    return from_bits(table_root(index) + (half * 0x800000) + 0x3F800000)


def trunc(x):
    return int(x)


def facing(bx, by, tx, ty):
    theta = math.atan2(float(by - ty), float(tx - bx))
    return trunc((math.pi / 2 - theta) * 65534.0 / (2 * math.pi)) & 0xFFFF


def pitch(sx, sy, sz, tx, ty, tz):
    if tz == sz:
        return 16384
    dx, dy, dz = float(tx - sx), float(ty - sy), float(tz - sz)
    h = fast_sqrt(dx * dx + dy * dy)
    d = trunc(fast_sqrt(dx * dx + dy * dy + dz * dz))
    ratio = min(h / d, 1.0) if d != 0 else 1.0
    n = trunc(math.asin(ratio) * 16384.0 * 0.6366197723675814)
    return n & 0xFFFF if tz > sz else (32768 - n) & 0xFFFF


def aim(seed, count):
    rng = random.Random(seed)
    for _ in range(count):
        bx, by = rng.randint(2000, 9000), rng.randint(2000, 9000)
        bz = rng.choice([0, 0, 104, 208])
        kind = rng.random()
        if kind < 0.1:
            tx, ty = bx + rng.randint(-3, 3), by + rng.randint(-3, 3)
        else:
            tx, ty = bx + rng.randint(-2500, 2500), by + rng.randint(-2500, 2500)
        if (tx, ty) == (bx, by):
            tx += 1
        tz = bz if rng.random() < 0.1 else rng.randint(0, 1200)
        # The barrel's source: the render point, the weapon's firing height of 0 added.
        p = pitch(bx - 128, by - 128, bz, tx, ty, tz)
        print("A", bx, by, bz, tx, ty, tz, facing(bx, by, tx, ty), p)


def length(dx, dy):
    fx, fy = f32(dx), f32(dy)
    s = f32(f32(f32(fx * fx) + f32(fy * fy)) + f32(0.0))
    return trunc(f32(math.sqrt(s)))


def prism(seed, layouts, reach, most, modifier):
    rng = random.Random(seed)
    for _ in range(layouts):
        count = rng.randint(2, 12)
        before = rng.randint(0, most) if rng.random() < 0.2 else 0
        towers = []
        for i in range(count):
            # Towers on a grid of whole cells with some at the same distance, to show ties.
            x = 30 * 256 + rng.randint(-6, 6) * 256 + rng.choice([0, 0, 0, 37])
            y = 30 * 256 + rng.randint(-6, 6) * 256 + rng.choice([0, 0, 0, 91])
            rearming = 1 if i > 0 and rng.random() < 0.15 else 0
            pending = 1 if i > 0 and rng.random() < 0.1 else 0
            attacking = 1 if i > 0 and rng.random() < 0.1 else 0
            towers.append((x, y, rearming, pending, attacking))
        print("L", count, before)
        for t in towers:
            print("T", *t)
        charge = before
        claimed = []
        x0, y0 = towers[0][0], towers[0][1]
        while charge < most:
            best, best_d = None, 0
            for i in range(1, count):
                x, y, rearming, pending, attacking = towers[i]
                if rearming or pending or attacking or i in claimed:
                    continue
                d = length(x - x0, y - y0)
                if d > reach:
                    continue
                if best is None or d < best_d:
                    best, best_d = i, d
            if best is None:
                break
            claimed.append(best)
            charge += 1
        mult = (charge * modifier * 256 + 25600) // 100 if charge != 0 else 256
        print("R", charge, mult, *claimed)


def main():
    mode = sys.argv[1]
    if mode == "aim":
        aim(int(sys.argv[2]), int(sys.argv[3]))
    else:
        prism(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]))


if __name__ == "__main__":
    main()
