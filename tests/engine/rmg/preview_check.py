#!/usr/bin/env python3
"""A short look at a generated map's preview picture, written by generated_maps_test.cpp.

usage: preview_check.py PNG TYPE WIDTH HEIGHT RESOURCE
TYPE is the map type (0 to 4), WIDTH x HEIGHT the size the map's visible cells give the picture,
RESOURCE the resource's preview tint as R,G,B (a cell of it shows the tint blended a quarter to
three quarters over its ground: a resource pixel is one within 64 of the tint). The picture shows: water and land on types 0 to 2;
on types 3 and 4 at least two ground shades or water; the resource somewhere; and two red start
markers (240, 0, 0) of at most 4 x 4 pixels each. Prints what it found; exits 1 on a miss.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (0, 2):
                raise ValueError("only 8-bit grey or RGB")
            channels = 1 if colour == 0 else 3
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:(x + 1) * channels]) * (3 if channels == 1 else 1)
                     for x in range(width)])
        previous = line
    return width, height, rows


def main():
    path, kind, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    tint = tuple(int(v) for v in sys.argv[5].split(","))
    w, h, rows = read_png(path)
    misses = []
    if (w, h) != (width, height):
        misses.append(f"size {w} x {h}, not {width} x {height}")
    red, water, land, shades, resource = set(), 0, 0, set(), 0
    for y, row in enumerate(rows):
        for x, (r, g, b) in enumerate(row):
            if (r, g, b) == (240, 0, 0):
                red.add((x, y))
                continue
            if (r, g, b) == (0, 0, 0):
                continue
            if sum((p - q) ** 2 for p, q in zip((r, g, b), tint)) <= 64 ** 2:
                resource += 1
            if b > r + 30 and b > g + 10:
                water += 1
            elif g >= b or r >= b:
                land += 1
                shades.add((r // 24, g // 24, b // 24))
    # The markers: groups of touching red pixels.
    groups = []
    left = set(red)
    while left:
        stack, group = [left.pop()], 0
        while stack:
            x, y = stack.pop()
            group += 1
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n in left:
                    left.remove(n)
                    stack.append(n)
        groups.append(group)
    print(f"{path}: {w} x {h}, water {water}, land {land}, shades {len(shades)}, resource {resource} (tint {tint}), "
          f"markers {sorted(groups)}")
    if kind <= 2 and (water == 0 or land == 0):
        misses.append("no water or no land")
    if kind >= 3 and len(shades) < 2 and water == 0:
        misses.append("one ground shade and no water")
    if resource == 0:
        misses.append("no resource")
    if len(groups) != 2 or max(groups) > 16:
        misses.append(f"red markers {groups}, not two of at most 16 pixels")
    for miss in misses:
        print("miss:", miss)
    return 1 if misses else 0


if __name__ == "__main__":
    sys.exit(main())
