#!/usr/bin/env python3
"""The cells a super weapon's launch touches on a map, for seeded targets.

Usage: launch_model.py EDITION SEED COUNT [WORLD]

WORLD, when given, describes the map: "size W H", "level_height N" (leptons per level) and one
"level x y L" line per raised cell, every cell flat; without it the map is 40 x 40 and flat.

For each target (x, y) drawn from the seed, one line per kind:
  C x y n x1 y1 ... : the iron curtain's cells, the target and its eight neighbours in their
                      fixed order, those of the map only (none for a target off the map);
  M x y n x1 y1 ... (expansion only): the genetic mutator without its explosion hits the soldiers
                      of the same nine cells;
  S x y r n x1 y1 ... (expansion only): the force shield of radius r cells reaches the buildings
                      whose cell centre lies less than r * 256 leptons from the target's centre,
                      each cell of the map holding one, listed from the last made to the first
                      (made row by row, y outer);
  W x y tx ty n x1 y1 ...: the chrono warp from the source (x, y) to the target (tx, ty) carries
                      what stands on the source's nine cells that lie on the map, each to the same
                      place among the target's nine, when that cell lies on the map too; nothing
                      for a target off the map. Each carried cell is followed by the height of
                      its destination, the centre of the cell it lands on.
"""
import math
import random
import sys

W = H = 40
LEVEL_HEIGHT = 0
LEVELS = {}
NEIGHBOURS = [(0, 0), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1), (0, 1), (1, 1)]


def on_map(x, y):
    # The map's diamond: the cells the radar shows.
    if not (0 <= x <= 511 and 0 <= y <= 511):
        return False
    return x + y > W and x - y < W and y - x < W and x + y <= W + 2 * H


def map_cells():
    return [(x, y) for y in range(2 * (W + H)) for x in range(W + H + 1) if on_map(x, y)]


def curtain(x, y):
    if not on_map(x, y):
        return []
    return [(x + dx, y + dy) for dx, dy in NEIGHBOURS if on_map(x + dx, y + dy)]


def height(x, y):
    return LEVELS.get((x, y), 0) * LEVEL_HEIGHT


def shield(x, y, r, cells):
    if not on_map(x, y):
        return []
    cx, cy, cz = x * 256 + 128, y * 256 + 128, height(x, y)
    hit = []
    for bx, by in reversed(cells):
        dx, dy, dz = bx * 256 + 128 - cx, by * 256 + 128 - cy, height(bx, by) - cz
        if int(math.sqrt(dx * dx + dy * dy + dz * dz)) < r * 256:
            hit.append((bx, by))
    return hit


def warp(x, y, tx, ty):
    if not on_map(tx, ty) or not on_map(x, y):
        return []
    return [(x + dx, y + dy, height(tx + dx, ty + dy)) for dx, dy in NEIGHBOURS
            if on_map(x + dx, y + dy) and on_map(tx + dx, ty + dy)]


def line(tag, head, cells):
    return " ".join([tag] + [str(v) for v in head] + [str(len(cells))] + [" ".join(map(str, c)) for c in cells])


def near_raised(rng):
    xs = [x for x, _ in LEVELS]
    ys = [y for _, y in LEVELS]
    return rng.randint(min(xs) - 4, max(xs) + 4), rng.randint(min(ys) - 4, max(ys) + 4)


def read_world(path):
    global W, H, LEVEL_HEIGHT
    with open(path) as f:
        for text in f:
            words = text.split()
            if not words:
                continue
            if words[0] == "size":
                W, H = int(words[1]), int(words[2])
            elif words[0] == "level_height":
                LEVEL_HEIGHT = int(words[1])
            elif words[0] == "level":
                LEVELS[(int(words[1]), int(words[2]))] = int(words[3])


def main():
    edition, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    if len(sys.argv) > 4:
        read_world(sys.argv[4])
    rng = random.Random(seed)
    cells = map_cells()
    for _ in range(count):
        # Mostly inside, some at and past the diamond's edges; on raised ground, one in four
        # around it.
        x, y = rng.randint(-2, 2 * W + 2), rng.randint(-2, 2 * H + 2)
        if LEVELS and rng.randint(0, 3) == 0:
            x, y = near_raised(rng)
        print(line("C", (x, y), curtain(x, y)))
        if edition == "qm":
            print(line("M", (x, y), curtain(x, y)))
            r = rng.randint(0, 6)
            print(line("S", (x, y, r), shield(x, y, r, cells)))
        sx, sy = rng.randint(-2, 2 * W + 2), rng.randint(-2, 2 * H + 2)
        if LEVELS and rng.randint(0, 3) == 0:
            sx, sy = near_raised(rng)
        print(line("W", (sx, sy, x, y), warp(sx, sy, x, y)))


if __name__ == "__main__":
    main()
