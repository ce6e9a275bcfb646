#!/usr/bin/env python3
"""Site search model: reads the cases the site test writes (a window of the map with each cell's
reserved bit, height level and whether it is free to build on, the candidate list and the type) and
prints, per case, the site chosen the way the computer player chooses it."""
import math
import sys

ADJ = [(0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)]


def trunc(x):
    return int(x)


def facing(sx, sy):
    if sx == 0 and sy == 0:
        return -1
    a = math.atan2(sy, -sx)
    d = trunc((a - math.pi / 2) * (-65534.0 / (2 * math.pi))) & 0xFFFFFFFF
    return (((d >> 12) + 1) >> 1) & 7


def search(case, tw, th, extra, key, facing_of):
    """The cells of the case in the order of key(index), each looked at from the side `facing_of`
    its reserved neighbours give; the first spot of a type tw by th found there, or (0, 0)."""
    ox, oy, w, h = case["window"]
    bits, levels, free = case["bits"], case["levels"], case["free"]

    def inside(x, y):
        return ox <= x < ox + w and oy <= y < oy + h

    def idx(x, y):
        return (y - oy) * w + (x - ox)

    def bit(x, y):
        return inside(x, y) and bits[idx(x, y)] == 1

    def available(x0, y0, rw, rh):
        for y in range(y0, y0 + rh):
            for x in range(x0, x0 + rw):
                if not inside(x, y) or bits[idx(x, y)] or not free[idx(x, y)]:
                    return False
        return True

    spacing, mp = case["spacing"], case["mp"]
    cx, cy = case["centre"]

    def contact(tx, ty):
        if not mp:
            return True
        a = spacing
        for y in range(ty - a - 1, ty + th + 2 * a + 1):
            for x in range(tx - a - 1, tx + tw + 2 * a + 1):
                if bit(x, y):
                    return True
        return False

    cells = case["cells"]
    order = sorted(range(len(cells)), key=lambda i: (key(i), i))
    l0 = levels[idx(cx, cy)]
    p = spacing + 1 if extra else spacing
    for i in order:
        c = cells[i]
        sx = sy = 0
        for dx, dy in ADJ:
            if bit(c[0] + dx, c[1] + dy):
                sx += dx
                sy += dy
        q = facing_of(sx, sy)
        if q < 0:
            continue
        bx = p if q in (1, 2, 3) else (1 - tw - p if q in (5, 6, 7) else 0)
        by = p + 1 if q in (3, 4, 5) else (1 - th - p if q in (7, 0, 1) else 0)
        left = ADJ[(q + 6) % 8]
        right = ADJ[(q + 2) % 8]
        back = ADJ[(q + 4) % 8]
        first = (c[0] + bx + left[0], c[1] + by + left[1])
        second = (first[0] + back[0], first[1] + back[1])
        for start, s in ((first, p), (second, p - spacing)):
            for k in range(3):
                tx, ty = start[0] + k * right[0], start[1] + k * right[1]
                if not available(tx - s, ty - s, tw + 2 * s, th + 2 * s):
                    continue
                if not inside(tx, ty) or abs(levels[idx(tx, ty)] - l0) > 2:
                    continue
                if not contact(tx, ty):
                    continue
                return (tx, ty)
    return (0, 0)


def solve(case):
    cells = case["cells"]
    cx, cy = case["centre"]

    def nearness(i):
        return i + 1000 * max(abs(cells[i][0] - cx), abs(cells[i][1] - cy))

    return search(case, case["tw"], case["th"], case["extra"], nearness, facing)


def main():
    case = None
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        if f[0] == "case":
            case = {"window": tuple(map(int, f[1:5]))}
        elif f[0] == "type":
            case["spacing"], case["mp"], case["tw"], case["th"], case["extra"] = map(int, f[1:6])
        elif f[0] == "centre":
            case["centre"] = (int(f[1]), int(f[2]))
        elif f[0] in ("bits", "levels", "free"):
            case[f[0]] = list(map(int, f[1:]))
        elif f[0] == "cells":
            v = list(map(int, f[1:]))
            case["cells"] = [(v[k], v[k + 1]) for k in range(0, len(v), 2)]
        elif f[0] == "end":
            print("site %d %d" % solve(case))


if __name__ == "__main__":
    main()
