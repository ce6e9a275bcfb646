#!/usr/bin/env python3
"""The cells a vehicle's sight has revealed over a route, worked out afresh.

Arguments: map width, map height, the type's sight, leptons per sight increase, then one
"x,y,z" per cell the vehicle stood in (z in leptons). Prints "x y" for every revealed cell,
sorted, one a line.

Sight range: the type's sight grown by the height bonus, (z // per) * 10 percent.
The circle: the cells whose octagonal distance 2 * max + min is at most 2r + 1 (just the centre
for r 0), whose x offset and whose whole Euclidean distance are at most r, r capped at 10,
around the cell the height lifts the point onto (a cell down-left for every 30 screen pixels),
inside the map's diamond.
"""
import math
import struct
import sys


# The engine's table sine of 60 degrees: step 1365 of its 8192 steps a turn, kept as a float.
TABLE_SIN_60 = struct.unpack("f", struct.pack("f", math.sin(1365 * 2.0 * math.pi / 8192.0)))[0]


def height_pixels(z):
    diag = math.sqrt(256.0 * 256.0 * 2.0)
    per = 60.0 / diag * TABLE_SIN_60
    return int(z * per + (1 if z > 727 else 0) + 0.5)


def in_radar(w, h, x, y):
    return x + y > w and x - y < w and y - x < w and x + y <= w + 2 * h


def bonus(z, per):
    if per == 0:
        return 0
    if per == -1:
        return -z * 10
    q = abs(z) // abs(per)
    if (z < 0) != (per < 0):
        q = -q
    return q * 10


def circle(r):
    if r == 0:
        return [(0, 0)]
    out = []
    for dy in range(-r - 1, r + 2):
        for dx in range(-r - 1, r + 2):
            a, b = abs(dx), abs(dy)
            if 2 * max(a, b) + min(a, b) > 2 * r + 1:
                continue
            if a > r or int(math.sqrt(dx * dx + dy * dy)) > r:
                continue
            out.append((dx, dy))
    return out


def main():
    w, h, sight, per = (int(v) for v in sys.argv[1:5])
    seen = set()
    for spot in sys.argv[5:]:
        x, y, z = (int(v) for v in spot.split(","))
        increase = bonus(z, per)
        # The techno keeps the bonus in a signed byte.
        increase = (increase + 128) % 256 - 128
        r = int(sight * (1.0 + increase * 0.01))
        if r == 0:
            continue
        reach = min(r, 10)
        shift = height_pixels(z) // 30
        cx, cy = x - shift, y - shift
        if not in_radar(w, h, cx, cy):
            continue
        for dx, dy in circle(reach):
            if in_radar(w, h, cx + dx, cy + dy):
                seen.add((cx + dx, cy + dy))
    for x, y in sorted(seen):
        print(x, y)


main()
