#!/usr/bin/env python3
"""The health row's rules, written apart from the engine for its test.

Each argument (or, without arguments, each input line) is one case:
  vehicle|infantry|building  selected  strength  full  red  yellow  delta  x  y  edition  [dx dy dz]
and the answer is one line per case: the shapes drawn, in order, as "set:frame:x:y:flags" words
("pip" or "select"), or "-" when nothing is drawn.
"""
import math
import sys

CELL_LEPTON_DIAG = math.sqrt(256.0 * 256.0 * 2.0)


def z_pixels(z):
    per = 60.0 / CELL_LEPTON_DIAG * 0.8660254037844386
    return int(z * per + (1 if z > 727 else 0) + 0.5)


def cdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def to_pixel(x, y, z):
    return cdiv(30 * x - 30 * y, 256), cdiv(15 * x + 15 * y, 256) - z_pixels(z)


def bar(words):
    kind, selected, strength, full = words[0], words[1] == "1", int(words[2]), int(words[3])
    red, yellow, delta, x, y, edition = float(words[4]), float(words[5]), int(words[6]), int(words[7]), int(words[8]), words[9]
    ratio = strength / full
    out = []
    if kind == "building":
        dx, dy, dz = int(words[10]), int(words[11]), int(words[12])
        hx, hy = dx - dx // 2, dy - dy // 2
        p1 = to_pixel(-hx, hy, dz)
        p2 = to_pixel(-hx, -hy, dz)
        edge = p1[1] - p2[1]
        places = edge // 2
        filled = max(int(ratio * places), 1)
        shown = min(filled, places)
        yellow_hp = red < ratio <= yellow
        red_hp = ratio <= red and strength > 0
        frame = 2 if yellow_hp else (4 if red_hp else 1)
        if edge >= 2:
            px, py = x + p1[0] + 4 * places + 3, y + p1[1] - 2 * places + 4
            for _ in range(shown):
                out.append("pip:%d:%d:%d:%d" % (frame, px, py, 0x600))
                px, py = px - 4, py + 2
            if filled < places:
                for _ in range(places - shown):
                    out.append("pip:0:%d:%d:%d" % (px, py, 0x600))
                    px, py = px - 4, py + 2
        return out
    infantry = kind == "infantry"
    if edition == "tv2":
        delta = 0
    if selected:
        if infantry:
            out.append("select:1:%d:%d:%d" % (x + 11, y + delta - 25, 0xE00))
        else:
            out.append("select:0:%d:%d:%d" % (x + 1, y + delta - 26, 0xE00))
    n = 8 if infantry else 17
    filled = min(max(int(ratio * n), 1), n)
    base = 16 if edition == "qm" else 15
    frame = base + 2 if ratio <= red else (base + 1 if ratio <= yellow else base)
    px, py = x + (-5 if infantry else -15), y + (-24 if infantry else -25) + delta
    for _ in range(filled):
        out.append("pip:%d:%d:%d:%d" % (frame, px, py, 0x600))
        px += 2
    return out


for line in sys.argv[1:] or sys.stdin:
    words = line.split()
    if not words:
        continue
    drawn = bar(words)
    print(" ".join(drawn) if drawn else "-")
