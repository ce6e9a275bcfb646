#!/usr/bin/env python3
"""Wall ring model: reads the cases the wall test writes (a window of the map with each cell's
land, level, occupant, visibility, overlay and slope, the base area, the centre and the wall and
gate types) and prints, per case, the nodes the ring appends in order and the area afterwards.

Usage: walls_model.py CASES"""
import sys

STEP = {0: (0, -1), 2: (1, 0), 4: (0, 1), 6: (-1, 0)}


def solve(case):
    ox, oy, w, h = case["window"]
    hard, level, occupied, visible, overlay, slope = (case[k] for k in
                                                      ("hard", "level", "occupied", "visible", "overlay", "slope"))
    wall, east_west, north_south = case["types"]
    x, y, aw, ah = case["area"]
    out = []
    if wall < 0:
        out.append("area %d %d %d %d" % (x, y, aw, ah))
        return out

    def at(c, table, default):
        cx, cy = c
        if ox <= cx < ox + w and oy <= cy < oy + h:
            return table[(cy - oy) * w + (cx - ox)]
        return default

    centre_level = at(case["centre"], level, 0)

    def test(c, outward):
        o = (c[0] + STEP[outward][0], c[1] + STEP[outward][1])
        if at(c, hard, 1) or at(o, hard, 1):
            return "hard"
        if abs(at(c, level, 0) - centre_level) >= 3:
            return "hard"
        if at(c, occupied, 1) or at(o, occupied, 1):
            return "hard"
        if not at(c, visible, 0):
            return "hard"
        if at(c, overlay, 1) or at(c, slope, 1):
            return "soft"
        return "usable"

    sides = [((x - 1, y - 1), aw + 2, 2, 0, east_west), ((x - 1, y + ah), aw + 2, 2, 4, east_west),
             ((x - 1, y), ah, 4, 6, north_south), ((x + aw, y), ah, 4, 2, north_south)]
    walls, gates = [], []
    for start, length, walk, outward, gate in sides:
        step = STEP[walk]

        def lay(first, n, gated):
            k = n // 2 - 1 if gated and gate >= 0 else -4
            for i in range(n):
                c = (first[0] + step[0] * i, first[1] + step[1] * i)
                if i == k:
                    gates.append((gate, c))
                elif i < k or i >= k + 3:
                    walls.append((wall, c))

        first, n, soft = None, 0, 0
        for i in range(length):
            c = (start[0] + step[0] * i, start[1] + step[1] * i)
            ground = test(c, outward)
            if ground == "usable":
                if n == 0:
                    first = c
                n += 1
                continue
            clean = soft == 0 and ground != "soft"
            soft = soft + 1 if ground == "soft" else 0
            if n >= 1 and (n >= 5 or not clean):
                lay(first, n, clean)
            n = 0
        if n >= 5:
            lay(first, n, True)
    for t, c in walls + gates:
        out.append("n %d %d %d" % (t, c[0], c[1]))
    out.append("area %d %d %d %d" % (x - 1, y - 1, aw + 2, ah + 2))
    return out


def main():
    case = None
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        if f[0] == "case":
            case = {"window": tuple(map(int, f[1:5]))}
        elif f[0] in ("area", "types"):
            case[f[0]] = tuple(map(int, f[1:]))
        elif f[0] == "centre":
            case["centre"] = (int(f[1]), int(f[2]))
        elif f[0] in ("hard", "level", "occupied", "visible", "overlay", "slope"):
            case[f[0]] = list(map(int, f[1:]))
        elif f[0] == "end":
            for out in solve(case):
                print(out)
            print("end")


main()
