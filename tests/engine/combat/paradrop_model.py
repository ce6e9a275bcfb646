#!/usr/bin/env python3
"""Where paratroopers aimed at a cell come down: the cell itself on land; beside water the
nearest land of the first ring round the target that has any (rings of growing size, each from
its top row left to right with the bottom row, then its left and right columns top to bottom),
taking at most 24 candidates and then the one at the frame number modulo their count; on the
water cell itself when no ring within 32 has land.

usage: paradrop_model.py IN OUT
IN holds "local X0 Y0 COLUMNS ROWS" and that many rows of 0/1 (the cells inside the map's visible
area), then per case "case X Y FRAME WX0 WY0 WX1 WY1": the target, the frame and the water
rectangle (inclusive; WX1 < WX0 for none). OUT gets "drop X Y" per case.
"""
import sys


def main():
    lines = open(sys.argv[1]).read().split("\n")
    _, x0, y0, cols, rows = lines[0].split()
    x0, y0, cols, rows = int(x0), int(y0), int(cols), int(rows)
    local = lines[1 : 1 + rows]

    def inside(x, y):
        c, r = x - x0, y - y0
        return 0 <= c < cols and 0 <= r < rows and local[r][c] == "1"

    out = []
    for text in lines[1 + rows :]:
        if not text.startswith("case"):
            continue
        _, tx, ty, frame, wx0, wy0, wx1, wy1 = text.split()
        tx, ty, frame, wx0, wy0, wx1, wy1 = (int(v) for v in (tx, ty, frame, wx0, wy0, wx1, wy1))

        def water(x, y):
            return wx0 <= x <= wx1 and wy0 <= y <= wy1

        if not water(tx, ty):
            out.append("drop %d %d" % (tx, ty))
            continue
        found = []
        for r in range(32):
            ring = []
            for i in range(-r, r + 1):
                ring.append((tx + i, ty - r))
                if r > 0:
                    ring.append((tx + i, ty + r))
            for j in range(1 - r, r):
                ring.append((tx - r, ty + j))
                ring.append((tx + r, ty + j))
            for x, y in ring:
                if inside(x, y) and not water(x, y) and len(found) < 24:
                    found.append((x, y))
            if found:
                break
        if not found:
            out.append("drop %d %d" % (tx, ty))
            continue
        x, y = found[frame % len(found)]
        out.append("drop %d %d" % (x, y))
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")


main()
