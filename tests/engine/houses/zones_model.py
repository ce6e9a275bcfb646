#!/usr/bin/env python3
"""Random cells in a house's base zones, modelled apart from the engine.

Usage: zones_model.py SEED X Y Z RADIUS ZONE COUNT [STRENGTH]
Seeds the scenario's generator with SEED and makes COUNT draws of a random cell in ZONE around the
centre coordinate (X, Y, Z) of a base of radius RADIUS, printing "cell X Y" for each: the cell the
point lies in before it is clipped to the visible map (the engine clips what falls outside). With
STRENGTH given, each draw is the gathering cell of an idle unit of that summed strength instead:
strength 0 takes the core, any other a zone drawn from 1 to 4, printed as "zone N" before its cell.
Ends with "state POSITION A B C": the generator's position and its next three plain draws.

The radius is held to 768..2048 leptons. The core's point is the centre scattered by a distance
drawn from 0 to the radius, in one of 256 directions drawn next and moved to its cell's centre
(the scatter keeps the centre when the point leaves the 512-cell range). A quarter draws its
distance from the radius to twice it, then a plain word whose low 14 bits pick a direction inside
the quarter. Any other zone is the core.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from frame_crc_oracle import Generator, pick, signed32  # noqa: E402

QUARTER_FIRST = {1: -0x2000, 2: 0x2000, 3: 0x6000, 4: 0xA000}


def tdiv(a, b):
    """Integer division truncating toward zero, as the engine divides."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def short(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def scatter(gen, x, y, z, distance):
    """The map's scatter of a point, locked to its cell's centre."""
    r = signed32(gen.draw())
    direction = short((r & 0xFF) * 256)
    angle = (direction - 16383) * -(360.0 / 65534.0) * math.pi / 180.0
    nx = int(x + math.cos(angle) * distance)
    ny = int(y - math.sin(angle) * distance)
    if tdiv(nx, 256) < 0 or tdiv(nx, 256) > 511 or tdiv(ny, 256) < 0 or tdiv(ny, 256) > 511:
        nx, ny = x, y
    return (nx & ~0xFF) | 0x80, (ny & ~0xFF) | 0x80, z


def random_cell(gen, x, y, z, radius, zone):
    r = min(max(radius, 768), 2048)
    if zone in QUARTER_FIRST:
        s = pick(gen, r, 2 * r)
        k = gen.draw() & 0x3FFF
        d = short(k + QUARTER_FIRST[zone])
        a = (d - 16383) * (-(2.0 * 3.141592653589793) / 65534.0)
        px = int(x + s * math.cos(a))
        py = int(y - s * math.sin(a))
    else:
        px, py, _ = scatter(gen, x, y, z, pick(gen, 0, r))
    return tdiv(px, 256), tdiv(py, 256)


def main(argv):
    if len(argv) not in (7, 8):
        sys.stderr.write(__doc__)
        return 2
    seed, x, y, z, radius, zone, count = (int(v, 0) for v in argv[:7])
    strength = int(argv[7], 0) if len(argv) == 8 else None
    gen = Generator(seed)
    lines = []
    for _ in range(count):
        chosen = zone
        if strength is not None:
            chosen = 0 if strength == 0 else pick(gen, 1, 4)
            lines.append("zone %d" % chosen)
        cx, cy = random_cell(gen, x, y, z, radius, chosen)
        lines.append("cell %d %d" % (cx, cy))
    position = gen.position
    lines.append("state %d %d %d %d" % (position, gen.draw(), gen.draw(), gen.draw()))
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
