"""An independent model of the gathering point of the team steps that gather before a base: the
direction from one base towards the other (or from a drawn number) and the cell at the safe
distance along it, before any search for a free cell. The lookup tables are the engine's own, read
from TABLES as it wrote them (in the trajectory model's order and sizes); the lookups and everything
computed from them are the model's.

    gather_model.py EDITION TABLES CASES OUT

Each line of CASES is "toward FX FY TX TY SAFE" (a direction from base F towards base T, the point
around F) or "drawn BX BY DRAW SAFE" (the direction DRAW x 256, the point around B); each line of
OUT is "DIRECTION CX CY"."""

import os
import sys

# The table maths is the trajectory model's, read from the same tables.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "combat"))
from trajectory_model import Maths, cdiv, s16, trunc32  # noqa: E402

PI = 3.141592653589793


def toward(m, fx, fy, tx, ty):
    theta = m.atan2(float(fy - ty), float(tx - fx))
    return trunc32((theta - PI / 2.0) * (-65534.0 / (2.0 * PI))) & 0xFFFF


def point(m, bx, by, direction, safe):
    phi = (s16(direction) - 16383) * (-2.0 * PI / 65534.0)
    reach = float(safe) * 256.0
    x = trunc32(float(bx) + m.cos(phi) * reach)
    y = trunc32(float(by) - m.sin(phi) * reach)
    return cdiv(x, 256), cdiv(y, 256)


def main():
    m = Maths(sys.argv[1], sys.argv[2])
    out = []
    for line in open(sys.argv[3]):
        words = line.split()
        if not words:
            continue
        if words[0] == "toward":
            fx, fy, tx, ty, safe = map(int, words[1:6])
            d = toward(m, fx, fy, tx, ty)
            cx, cy = point(m, fx, fy, d, safe)
        else:
            bx, by, draw, safe = map(int, words[1:5])
            d = (draw * 256) & 0xFFFF
            cx, cy = point(m, bx, by, d, safe)
        out.append("%d %d %d" % (d, cx, cy))
    with open(sys.argv[4], "w") as f:
        f.write("\n".join(out) + "\n")


main()
