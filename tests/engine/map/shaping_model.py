#!/usr/bin/env python3
"""Neighbour masks of the cliff and shore builders, modelled apart from the engine.

Usage: shaping_model.py TERRAIN_FILE
The file's first line is "W H"; each further line "x y level kind" names one cell of the table
(kind 0 clear, 1 water, 2 cliff, 3 any other tile). Prints, for every listed cell in the file's
order, "x y high land water any": the high-ground mask and the water masks of kinds 0, 1 and 2.
Bit i of a mask stands for the neighbour NE, E, SE, S, SW, W, NW, N (i = 0 to 7). A position
that the file does not list has no cell: for the high-ground mask it reads as flat clear ground
at level 0; for the water masks it counts as water exactly when the cell itself is water.
"""
import sys

STEPS = [(1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1)]


def main():
    with open(sys.argv[1]) as f:
        w, h = (int(v) for v in f.readline().split())
        cells = []
        table = {}
        for line in f:
            x, y, level, kind = (int(v) for v in line.split())
            cells.append((x, y))
            table[(x, y)] = (level, kind)

    def in_diamond(x, y):
        return x + y > w and x - y < w and y - x < w and x + y <= w + 2 * h

    out = []
    for x, y in cells:
        level, kind = table[(x, y)]
        high = 0
        if in_diamond(x, y):
            for bit, (dx, dy) in enumerate(STEPS):
                n = (x + dx, y + dy)
                if not in_diamond(*n):
                    continue
                nlevel, nkind = table.get(n, (0, 0))
                if nlevel == level + 4 and nkind != 2:
                    high |= 1 << bit
        water = kind == 1
        computed = 0
        for bit, (dx, dy) in enumerate(STEPS):
            n = table.get((x + dx, y + dy))
            if (n[1] == 1) if n is not None else water:
                computed |= 1 << bit
        inside = in_diamond(x, y)
        land = computed if inside and kind == 0 else 0
        wet = computed if inside and water else 0
        anyk = computed if inside else 0
        out.append("%d %d %d %d %d %d" % (x, y, high, land, wet, anyk))
    print("\n".join(out))


main()
