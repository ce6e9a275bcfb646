#!/usr/bin/env python3
"""An independent model of the map's cell table, its walks and tables, and of the packed ground
section, for the map tests to compare against: each command prints lines the test prints too.

  table W H LX LY LW LH.. cell count, bounds, walk digest, local rectangle and in-view count
  spread                  SHA-256 of the spread and occlusion tables as int16 pairs
  demo                    the demo ground's version 5 stream, LZO block and Base64 entries

clear_to_build and the foundations' footprints serve the placement model of the map probe's.
"""
import base64
import hashlib
import struct
import sys


def on_map(w, h, x, y):
    return x + y > w and x - y < w and y - x < w and x + y <= w + 2 * h


def in_view(w, rect, x, y, level=0):
    rx, ry, rw, rh = rect
    s, d = x + y, x - y
    return (w + 2 * ry + level < s and s <= w + 2 * (ry + rh) + 2 + level
            and d < 2 * (rx + rw) - w and -d < w - 2 * rx)


def local_size(w, h, rect):
    x, y, rw, rh = rect
    x0, y0, x1, y1 = max(x, 0), max(y, 0), min(x + rw, w), min(y + rh, h)
    if rw <= 0 or rh <= 0 or w <= 0 or h <= 0 or x1 <= x0 or y1 <= y0:
        x0 = y0 = x1 = y1 = 0
    lx, ly = max(x0, 2), max(y0, 2)
    # A rectangle that cannot fit is empty, not negative.
    return (lx, ly, max(0, min(x1 - x0, w - lx - 2)), max(0, min(y1 - y0, h - ly - 6)))


def whole_walk(w, h):
    """Rows of the map rectangle from the top, each from the left: x rising, y falling."""
    cells = []
    for row in range(1, 2 * h + 1):
        k = (row - 1) // 2
        if row % 2 == 1:
            start, count = (k + 1, w + k), w
        else:
            start, count = (k + 2, w + k), w - 1
        cells += [(start[0] + i, start[1] - i) for i in range(count)]
    return cells


def local_walk(w, rect):
    lx, ly, lw, lh = rect
    end = w + 2 * (ly + lh) + 12
    x, y = lx + ly + 1, w + ly - lx
    out = []
    while x + y <= end:
        cx, cy = x, y
        if x - y < 2 * (lx + lw) - w - 2:
            x, y = x + 1, y - 1
        else:
            x, y = x - lw + 2, y + lw - 1
        if in_view(w, rect, cx, cy):
            out.append((cx, cy))
    return out


def table(w, h, rect):
    count = sum(1 for y in range(512) for x in range(512) if on_map(w, h, x, y))
    walk = whole_walk(w, h)
    assert len(walk) == count and all(on_map(w, h, x, y) for x, y in walk)
    digest = hashlib.sha256(b"".join(struct.pack("<hh", x, y) for x, y in walk)).hexdigest()
    local = local_size(w, h, rect)
    print("cells %d bounds 1 1 %d %d walk %s" % (count, w + h - 1, w + h - 1, digest))
    print("local %d %d %d %d in-view %d" % (local + (len(local_walk(w, local)),)))


def ring(r):
    if r == 0:
        return [(0, 0)]
    if r == 1:
        return [(1, -1), (0, -1), (-1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1)]
    out = []
    for y in range(-r - 1, r + 2):
        for x in range(-r - 1, r + 2):
            a, b = abs(x), abs(y)
            if 2 * r - 1 < 2 * max(a, b) + min(a, b) <= 2 * r + 1:
                out.append((x, y))
    return out


RING_11 = [(0, 11), (0, -11)]
for a in (1, 2, 3):
    RING_11 += [(-a, 11), (a, 11), (-a, -11), (a, -11)]
for a, b in ((4, 9), (5, 9), (6, 8), (7, 8)):
    RING_11 += [(-a, b), (a, b), (-a, -b), (a, -b)]
for a, b in ((8, 7), (8, 6), (9, 5), (9, 4), (10, 3), (10, 2), (11, 1)):
    RING_11 += [(-a, b), (a, b), (-a, -b), (a, -b)]
RING_11 += [(11, 0), (-11, 0)]


# The foundations by number, and the cells each one covers: a full rectangle of its width and
# height, but for the refinery's, which leaves out the middle cell of its right column.
FOUNDATIONS = ["1x1", "2x1", "1x2", "2x2", "2x3", "3x2", "3x3", "3x5", "4x2", "3x3Refinery", "1x3", "3x1",
               "4x3", "1x4", "1x5", "2x6", "2x5", "5x3", "4x4", "3x4", "6x4", "0x0"]


def footprint(foundation):
    if foundation == "3x3Refinery":
        return [(x, y) for y in range(3) for x in range(3) if (x, y) != (2, 1)]
    w, h = (int(n) for n in foundation.split("x"))
    return [(x, y) for y in range(h) for x in range(w)]


# The flag bits of a cell that a bridge sets.
BRIDGE_FLAGS = 0x100 | 0x400


def clear_to_build(cell, building, house, speed, ground, world):
    """Whether a building type may stand on one cell, as the cell's clear-to-build rule answers.

    cell: a dict of the cell's state: "object" (what a click at its corner selects: None, or a dict
    with "kind" and "owner", and for buildings "laser_fence"), "building" and "terrain" (the ground
    chain holds one), "occupation", "in_view" (the playing area holds it; in map-editing mode the
    radar area), "overlay" (-1 for none), "overlay_data", "overlay_wall", "wall_owner", "flags",
    "slope", "land", "tile", "tile_morphable", "resource" (the overlay is a resource).
    building: None or a dict of the type's "laser_fence", "post_or_gate", "to_tile", "to_overlay",
    "wall_tower" (the rules name it for overlays 0 and 2), "veil_gate" (for 26), "naval" flags.
    ground: per land a dict of "build" and the speed "costs". world: "loading", "editing",
    "playing", "water_set" (the first water tile, -1 for none)."""
    if world["loading"]:
        return True
    if building is not None:
        chain_building, chain_terrain = cell["building"], cell["terrain"]
        if building["laser_fence"]:
            if world["playing"] and (chain_building or chain_terrain):
                return False
        elif building["post_or_gate"]:
            there = cell["object"]
            if there is not None and not (there["kind"] == "building" and there.get("laser_fence")
                                          and there["owner"] == house):
                return False
            if cell["occupation"] & 0x3F:
                return False
        elif building["to_tile"]:
            if cell["tile"] is not None and not cell["tile_morphable"]:
                return False
            if world["playing"] and chain_building:
                return False
        elif cell["object"] is not None or cell["occupation"] & 0x3F:
            return False
    if not cell["in_view"]:
        return False
    overlay = cell["overlay"]
    if overlay != -1:
        wall_kind = False
        if building is not None:
            if overlay in (0, 2):
                wall_kind = (building["to_overlay"] == overlay and cell["overlay_data"] > 15) or building["wall_tower"]
            elif overlay == 26:
                wall_kind = building["to_overlay"] == overlay or building["veil_gate"]
        if wall_kind and house is not None and cell["wall_owner"] == house:
            return True
        if building is not None and building["laser_fence"] and (cell["resource"] or overlay == 126):
            return not cell["flags"] & BRIDGE_FLAGS and cell["slope"] == 0
        if not world["editing"] or cell["overlay_wall"]:
            return False
    land = cell["land"]
    if not 0 <= land < len(ground):
        return False
    if speed != -1:
        return ground[land]["costs"][speed] != 0.0
    if cell["flags"] & BRIDGE_FLAGS or cell["slope"] != 0:
        return False
    if building is not None and building["naval"]:
        water = world["water_set"]
        return water >= 0 and cell["tile"] is not None and water <= cell["tile"] <= water + 13
    return ground[land]["build"]


def sign(v):
    return (v > 0) - (v < 0)


def occlusion(x, y):
    if (x, y) == (0, 0):
        return (0, 0)
    a, b = abs(x), abs(y)
    if 2 * min(a, b) < max(a, b):
        return (-sign(x), 0) if a > b else (0, -sign(y))
    return (-sign(x), -sign(y))


def spread():
    cells = [c for r in range(11) for c in ring(r)] + RING_11
    assert len(cells) == 369 and len(set(cells)) == 369
    steps = [occlusion(x, y) for x, y in cells[:309]]
    pack = lambda items: b"".join(struct.pack("<hh", x, y) for x, y in items)
    print("spread %s" % hashlib.sha256(pack(cells)).hexdigest())
    print("occlusion %s" % hashlib.sha256(pack(steps)).hexdigest())


def demo():
    import lzo  # python3-lzo, over the same liblzo2

    cells = {}
    for y in range(16, 20):
        for x in range(14, 18):
            cells[(x, y)] = (0xFFFF, 0, 2)
    for y in range(17, 20):
        for x in range(21, 24):
            cells[(x, y)] = (18 + (y - 17) * 3 + (x - 21), 0, 0)
    cells[(18, 24)] = (1, 0, 0)
    cells[(24, 22)], cells[(25, 22)], cells[(24, 23)] = (52, 0, 0), (52, 1, 0), (52, 2, 0)
    stream = b""
    for (x, y) in sorted(cells, key=lambda c: (c[1], c[0])):
        tile, sub, level = cells[(x, y)]
        stream += struct.pack("<hhiBbB", x, y, tile, sub, level, 0)
    stream += b"\0\0\0\0"
    packed = lzo.compress(stream, 1, False)
    section = struct.pack("<HH", len(packed), len(stream)) + packed
    text = base64.b64encode(section).decode()
    entries = [text[i:i + 70] for i in range(0, len(text), 70)]
    print("records %d stream %d block %d entries %d" % (len(cells), len(stream), len(packed), len(entries)))
    print("section %s" % section.hex())
    for n, entry in enumerate(entries, 1):
        print("%d=%s" % (n, entry))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "table":
        numbers = list(map(int, sys.argv[2:]))
        for at in range(0, len(numbers), 6):
            w, h, lx, ly, lw, lh = numbers[at:at + 6]
            table(w, h, (lx, ly, lw, lh))
    elif command == "spread":
        spread()
    elif command == "demo":
        demo()
    else:
        raise SystemExit("map_model: unknown command " + command)
