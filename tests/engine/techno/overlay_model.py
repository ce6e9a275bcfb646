#!/usr/bin/env python3
"""The health row's rules, written apart from the engine for its test.

Each argument (or, without arguments, each input line) is one case:
  vehicle|infantry|building  selected  strength  full  red  yellow  delta  x  y  edition  [dx dy dz]
or a pip row (see `pips`), and the answer is one line per case: the shapes drawn, in order, as "set:frame:x:y:flags" words
("pip" or "select"), or "-" when nothing is drawn.
"""
import math
import struct
import sys

CELL_LEPTON_DIAG = math.sqrt(256.0 * 256.0 * 2.0)


# The engine's table sine of 60 degrees: step 1365 of its 8192 steps a turn, kept as a float.
TABLE_SIN_60 = struct.unpack("f", struct.pack("f", math.sin(1365 * 2.0 * math.pi / 8192.0)))[0]


def z_pixels(z):
    per = 60.0 / CELL_LEPTON_DIAG * TABLE_SIN_60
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


def pips(words):
    """pips kind x y edition spawns docked scale m storage wrap ammo a b passengers gunner [cargo...]

    scale is none|ammo|verdite|passengers|power; a cargo item is "inf:PIP:PHYSICAL" or
    "veh:PHYSICAL", first passenger first.
    """
    kind, x, y, edition = words[1], int(words[2]), int(words[3]), words[4]
    spawns, docked, scale, m = int(words[5]), int(words[6]), words[7], int(words[8])
    storage, wrap, ammo = int(words[9]), int(words[10]), int(words[11])
    a, b, passengers, gunner = float(words[12]), float(words[13]), int(words[14]), words[15] == "1"
    cargo = words[16:]
    building, infantry = kind == "building", kind == "infantry"
    out = []
    if building:
        ox, oy, sx, sy, row = x + 6, y - 1, 4, 2, "pip"
    else:
        ox, oy, sx, sy, row = x - 5 + (11 if infantry else 0), y, 4, 0, "pip2"
    if edition == "qm" and building and scale == "verdite":
        return out

    def put(frame, i, lift=0, at=None):
        px, py = at if at else (ox + i * sx, oy + i * sy)
        out.append("%s:%d:%d:%d:%d" % (row, frame, px, py - lift, 0x600))

    for i in range(spawns):
        put(1 if i < docked else 0, i)
    if passengers >= 1:
        frames = [0] * m
        total = 0
        for item in cargo:
            total += 1  # every passenger in these cases has a size of 1
        if total - 1 >= m:
            return out
        place = total - 1
        for item in cargo:
            part = item.split(":")
            physical = float(part[-1])
            if physical > 1:
                for _ in range(int(physical - 1)):
                    if 0 <= place < m:
                        frames[place] = 3
                    place -= 1
            frame = int(part[1]) if part[0] == "inf" else 5
            if 0 <= place < m:
                frames[place] = frame
            place -= 1
        for i, frame in enumerate(frames):
            if gunner and i >= 1:
                put(frame, i, at=(ox + 12 + (i - 1) * sx, oy + 3 * sy + (i - 1) * sy))
            else:
                put(frame, i)
    elif scale == "verdite" and (edition == "qm" or kind == "vehicle"):
        g = int(m * a / storage + 0.5) if storage else 0
        h = int(m * b / storage + 0.5) if storage else 0
        ore = 2 if edition == "qm" else 1
        for i in range(m):
            put(5 if i < h else (ore if i < h + g else 0), i)
    elif scale == "ammo" and wrap >= 1:
        single = 13 if edition == "qm" else 12
        levels = m // wrap
        for i in range(wrap):
            rounds = sum(1 for j in range(1, levels + 1) if (j - 1) * wrap + i < ammo)
            put(single + 1 + rounds, i, lift=3)
    return out


for line in sys.argv[1:] or sys.stdin:
    words = line.split()
    if not words:
        continue
    drawn = pips(words) if words[0] == "pips" else bar(words)
    print(" ".join(drawn) if drawn else "-")
