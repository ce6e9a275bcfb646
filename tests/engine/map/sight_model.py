#!/usr/bin/env python3
"""What viewers reveal of a map, worked out from the sight rules alone.

Usage: sight_model.py WIDTH HEIGHT BY_HEIGHT PLATEAU VIEWERS
  PLATEAU  "x0,y0,x1,y1,level": the cells x0..x1, y0..y1 stand at that level, the rest at 0.
  VIEWERS  "x,y,radius;...": a viewer at the centre of each cell, at the ground height there.
Prints "x y counter mapped" for each cell of the map's diamond whose counter or mapped bit is
not the starting one (counter 0, not mapped), in x-major order.
"""
import math
import struct
import sys

LEVEL_LEPTON_H = 104
CELL_LEPTON_DIAG = math.sqrt(2 * 256 * 256)


# The engine's table sine of 60 degrees: step 1365 of its 8192 steps a turn, kept as a float.
TABLE_SIN_60 = struct.unpack("f", struct.pack("f", math.sin(1365 * 2.0 * math.pi / 8192.0)))[0]


def ring_of(dx, dy):
    a, b = abs(dx), abs(dy)
    return max(a, b) + min(a, b) // 2


def radius_offsets():
    table = [(0, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1)]
    for r in range(2, 11):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if ring_of(dx, dy) == r:
                    table.append((dx, dy))
    pairs = [(0, 11), (1, 11), (2, 10), (3, 10), (4, 9), (5, 9), (6, 8), (7, 8), (8, 7), (8, 6), (9, 5),
             (9, 4), (10, 3), (10, 2), (11, 1), (11, 0)]
    for a, b in pairs:
        group = [(-a, b), (a, b), (-a, -b), (a, -b)]
        if a == 0 or b == 0:
            group = list(dict.fromkeys(group))
        table.extend(group)
    assert len(table) == 369, len(table)
    return table


def occlusion(dx, dy):
    if dx == 0 and dy == 0:
        return (0, 0)
    sx = (dx > 0) - (dx < 0)
    sy = (dy > 0) - (dy < 0)
    m, big = min(abs(dx), abs(dy)), max(abs(dx), abs(dy))
    if 2 * m >= big:
        return (-sx, -sy)
    return (-sx, 0) if abs(dx) > abs(dy) else (0, -sy)


RADIUS_COUNT = [1, 9, 21, 37, 61, 89, 121, 161, 205, 253, 309, 369]


def z_to_pixel(z):
    per = 60.0 / CELL_LEPTON_DIAG * TABLE_SIN_60
    return int(z * per + (1 if z > 727 else 0) + 0.5)


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def main():
    w, h, by_height = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3] == "1"
    x0, y0, x1, y1, plateau = (int(v) for v in sys.argv[4].split(","))
    viewers = [tuple(int(v) for v in item.split(",")) for item in sys.argv[5].split(";") if item]

    def in_radar(x, y):
        return x + y > w and x - y < w and y - x < w and x + y <= w + 2 * h

    def level(x, y):
        if not in_radar(x, y):
            return 0
        return plateau if x0 <= x <= x1 and y0 <= y <= y1 else 0

    offsets = radius_offsets()
    counter = {}
    mapped = set()
    for vx, vy, radius in viewers:
        z = level(vx, vy) * LEVEL_LEPTON_H
        X, Y = vx * 256 + 128, vy * 256 + 128
        shift = 256 * tdiv(z_to_pixel(z), 30)
        cx, cy = tdiv(X - shift, 256), tdiv(Y - shift, 256)
        if not in_radar(cx, cy) or radius == 0:
            continue
        reach = min(radius, 10)
        view_level = tdiv(z, LEVEL_LEPTON_H)
        ox, oy = tdiv(X, 256) - cx + 2, tdiv(Y, 256) - cy + 2
        for i in range(RADIUS_COUNT[reach]):
            dx, dy = offsets[i]
            x, y = cx + dx, cy + dy
            if not in_radar(x, y) or abs(x - cx) > reach or int(math.sqrt(dx * dx + dy * dy)) > reach:
                continue
            if by_height:
                sx, sy = occlusion(dx, dy)
                if level(x + ox + sx, y + oy + sy) > view_level + 3:
                    continue
            c = counter.get((x, y), 0) - 1
            if c == 0:
                c = -1
            counter[(x, y)] = c
            if c <= 0:
                mapped.add((x, y))
    for x in range(0, w + h + 1):
        for y in range(0, 2 * (w + h)):
            if not in_radar(x, y):
                continue
            c = counter.get((x, y), 0)
            m = (x, y) in mapped
            if c != 0 or m:
                print(x, y, c, int(m))


if __name__ == "__main__":
    main()
