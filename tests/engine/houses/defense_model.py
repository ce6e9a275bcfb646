#!/usr/bin/env python3
"""Defence planning model: reads the cases the defence test writes (a window of the map with each
cell's reserved bit, height level and whether it is free to build on, the site candidates, the
base's centre and area, its buildings' strengths, the candidate defence cells, the node asked
about and the defence types in the order the house walks them) and prints, per case, the node's
type and cell afterwards, the next node's, whether a cell was found, and the generator's next
draw.

Usage: defense_model.py EDITION ATAN_TABLE CASES
ATAN_TABLE holds the engine's 4098 arctangent floats (the last is the step), as the engine's
directions come from that table."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from frame_crc_oracle import Generator, pick  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sites_model import search  # noqa: E402

HALF_PI_F = struct.unpack("<f", struct.pack("<f", 1.5707964))[0]
QM = sys.argv[1] == "qm"
ATAN = struct.unpack("<4098f", open(sys.argv[2], "rb").read())
STEP = ATAN[4097]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def wrap32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def trunc64_or_zero(x):
    if not (-9223372036854775808.0 < x < 9223372036854775808.0):
        return 0
    return int(x)


def atan2(y, x):
    """The engine's table arctangent of two floats."""
    y, x = f32(y), f32(x)
    if x == 0.0:
        if y == 0.0:
            return 0.0
        return HALF_PI_F if y > 0.0 else -HALF_PI_F
    q = f32(f32(y / x) / STEP) if QM else y / x / STEP
    n = abs(wrap32(trunc64_or_zero(q)))
    r = HALF_PI_F if n > 4096 else ATAN[n]
    if x < 0.0:
        r = f32(math.pi - r)
    if y < 0.0:
        r = -r
    return r


def steps(y, x):
    return int((atan2(y, x) - math.pi / 2) * (-65534.0 / (2 * math.pi)))


def short(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def quarter_of(centre, cell):
    dx, dy = short(cell[0] - centre[0]), short(cell[1] - centre[1])
    d = steps(-dy, dx) & 0xFFFF
    return (((d >> 13) + 1) >> 1) & 3


def facing_away(sx, sy):
    if sx == 0 and sy == 0:
        return -1
    d = steps(sy, -sx) & 0xFFFFFFFF
    return (((d >> 12) + 1) >> 1) & 7


def facing_distance(centre, cell, facing):
    d = steps(centre[1] - cell[1], cell[0] - centre[0])
    e = (((d >> 7) + 1) >> 1) & 0xFF
    delta = abs(facing * 32 - e)
    return delta if delta <= 127 else 255 - delta


def paint(grid, area, b, v):
    ax, ay, aw, ah = area
    vp = float(v) if v >= 2 else 1.0
    for y in range(ay, ay + ah):
        for x in range(ax, ax + aw):
            d = math.sqrt(float((x - b[0]) ** 2 + (y - b[1]) ** 2))
            if d < 6.0:
                i = (y - ay) * aw + (x - ax)
                grid[i] = int(float(grid[i]) + vp / (1.0 + 0.1 * (max(d, 1.0) - 1.0)))


def site(case, ptype, grid, facing):
    """The building-site search ordered by the coverage weight."""
    ax, ay, aw, ah = case["area"]
    cx, cy = case["centre"]
    cells = case["cells"]

    def weight(i):
        c = cells[i]
        coverage = 0
        if grid is not None and aw > 0 and ah > 0:
            if ax <= c[0] < ax + aw and ay <= c[1] < ay + ah:
                coverage = grid[(c[1] - ay) * aw + (c[0] - ax)]
            else:
                coverage = max(grid) + 1
        return coverage * 128000 + facing_distance((cx, cy), c, facing) * 1000 + i

    tw, th, extra = ptype
    return search(case, tw, th, extra, weight, facing_away)


def solve(case):
    gen = Generator(case["seed"])
    centre = case["centre"]
    ax, ay, aw, ah = case["area"]
    aw, ah = max(aw, 0), max(ah, 0)
    area = (ax, ay, aw, ah)
    grids = [[0] * (aw * ah) for _ in range(3)]
    cands = case["cands"]
    quarter_cells = [[], [], [], []]
    if cands is not None:
        for c in cands:
            quarter_cells[quarter_of(centre, c)].append(c)
    sums = [[0, 0, 0] for _ in range(4)]
    for b in case["buildings"]:
        cell, s = b[:2], b[2:]
        if tuple(cell) == tuple(centre) or sum(s) < 1:
            continue
        q = quarter_of(centre, cell)
        for k in range(3):
            sums[q][k] += s[k]
            paint(grids[k], area, cell, s[k])
    chosen, limit = -1, 999999
    for q in range(4):
        t = sum(sums[q])
        if t < limit and (cands is None or quarter_cells[q]):
            chosen, limit = q, t
    node, follow = case["node"], case["follow"]
    result = [node, follow, 0]

    def done():
        n, f, ok = result
        return "def %s %d %d %s %d %d %d %d" % (n[0], n[1][0], n[1][1], f[0], f[1][0], f[1][1], ok,
                                               gen.draw())

    if chosen < 0:
        return done()
    # Predictions 0.33 each: no enemy is known.
    pred = f32(0.33)
    shares = [0.0, 0.0, 0.0]
    if limit != 0:
        shares = [f32(f32(float(v)) / f32(float(limit))) for v in sums[chosen]]
    need = [f32(pred - shares[k]) for k in range(3)]
    lists = [[t for t in case["types"] if t["ok"] and t["values"][k] >= 1] for k in range(3)]
    if need[0] > need[1] and need[0] > need[2]:
        kind = 0
    elif need[1] > need[2]:
        kind = 1
    else:
        kind = 2
    if not lists[kind]:
        kind = next((k for k in (1, 2, 0) if lists[k]), -1)
        if kind < 0:
            return done()
    chosen_list = lists[kind]
    drawn = chosen_list[0]
    if len(chosen_list) > 1:
        weights = [t["values"][kind] + t["cheap"] for t in chosen_list]
        r = pick(gen, 1, sum(weights))
        running = 0
        for t, wgt in zip(chosen_list, weights):
            running += wgt
            if running >= r:
                drawn = t
                break
    tower = node[0] != "-1"
    ptype = case["tower"] if tower else drawn["size"]
    grid = grids[kind] if aw * ah > 0 else None
    if cands is not None:
        mine = quarter_cells[chosen]

        def rank(c):
            if grid is None or not (ax <= c[0] < ax + aw and ay <= c[1] < ay + ah):
                return (1, 0)
            return (0, grid[(c[1] - ay) * aw + (c[0] - ax)])

        cell = min(range(len(mine)), key=lambda i: (rank(mine[i]), i))
        cell = mine[cell]
    else:
        cell = site(case, ptype, grid, 2 * chosen)
    if cell != (0, 0):
        if tower:
            result[0] = (node[0], cell)
            if follow[0] == "-1":
                result[1] = (drawn["name"], cell)
        else:
            result[0] = (drawn["name"], cell)
        result[2] = 1
    return done()


def main():
    case = None
    for line in open(sys.argv[3]):
        f = line.split()
        if not f:
            continue
        key = f[0]
        if key == "case":
            case = {"window": tuple(map(int, f[1:5])), "buildings": [], "types": [], "cands": None}
        elif key == "rules":
            case["spacing"], case["mp"] = int(f[1]), int(f[2])
        elif key == "centre":
            case["centre"] = (int(f[1]), int(f[2]))
        elif key == "area":
            case["area"] = tuple(map(int, f[1:5]))
        elif key in ("bits", "levels", "free"):
            case[key] = list(map(int, f[1:]))
        elif key in ("cells", "cands"):
            v = list(map(int, f[1:]))
            case[key] = [(v[k], v[k + 1]) for k in range(0, len(v), 2)]
        elif key == "b":
            case["buildings"].append(tuple(map(int, f[1:6])))
        elif key == "node":
            case["node"] = (f[1], (int(f[2]), int(f[3])))
            case["follow"] = (f[4], (int(f[5]), int(f[6])))
            case["tower"] = tuple(map(int, f[7:10]))
        elif key == "type":
            case["types"].append({"name": f[1], "values": tuple(map(int, f[2:5])), "cheap": int(f[5]),
                                  "ok": int(f[6]), "size": tuple(map(int, f[7:10]))})
        elif key == "seed":
            case["seed"] = int(f[1])
        elif key == "end":
            print(solve(case))


main()
