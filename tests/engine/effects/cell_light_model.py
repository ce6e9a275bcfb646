#!/usr/bin/env python3
"""The light levels of map cells from the scenario's light and every point light, written from the
cell lighting rules alone, with the engine's table square root rebuilt from its definition.

Input file: a line "ambient red green blue ground level detail", then lines
"L x y visibility intensity red green blue detail active" for the lights in list order, then lines
"C x y height" for the cells. Output: per cell "x y sources intensity tinted object scale".
"""
import math
import struct
import sys


def f32_bits(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def bits_f32(bits):
    return struct.unpack("<f", struct.pack("<I", bits & 0xFFFFFFFF))[0]


SQRT_TAB = []
for i in range(16384):
    v = 1.0 + i / 8192.0 if i < 8192 else 2.0 * (1.0 + (i - 8192) / 8192.0)
    SQRT_TAB.append(f32_bits(struct.unpack("<f", struct.pack("<f", math.sqrt(v)))[0]) & 0x7FFFFF)


def table_sqrt(x):
    f = struct.unpack("<f", struct.pack("<f", float(x)))[0]
    if f == 0.0:
        return 0.0
    a = f32_bits(f) & 0x7FFFFFFF
    e = (a >> 23) - 127
    index = (a & 0x7FFC00) >> 10
    if e & 1:
        index += 8192
    half = (e >> 1) & 0xFFFFFFFF
    return bits_f32(SQRT_TAB[index] + half * 0x800000 + 0x3F800000)


def tdiv(a, b):
    """Integer division truncating toward zero, as the engine divides."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def clamp(v, low, high):
    return low if v < low else high if v > high else v


def adjust_tile_rgb(level, red, green, blue):
    red, green, blue = (clamp(c, 0, 2000) for c in (red, green, blue))
    if red == green == blue == 1000:
        return 65536, min(level, 2000), red, green, blue
    if red >= green and red >= blue:
        largest = 0
    elif green >= red and green >= blue:
        largest = 1
    else:
        largest = 2
    channels = [red, green, blue]
    product = channels[largest] * 65.536
    factor = int(product)
    if factor > 65:
        divisor = product if largest == 0 else float(factor)
        for k in range(3):
            if k != largest:
                channels[k] = int(channels[k] * 65536.0 / divisor)
        channels[largest] = 1000
        return factor, min((factor * level) >> 16, 2000), channels[0], channels[1], channels[2]
    return 65536, 0, 1000, 1000, 1000


def main():
    lines = open(sys.argv[1]).read().split("\n")
    ambient, sr, sg, sb, ground, per_level, detail = map(int, lines[0].split())
    lights, cells = [], []
    for line in lines[1:]:
        f = line.split()
        if not f:
            continue
        if f[0] == "L":
            lights.append(list(map(int, f[1:])))
        else:
            cells.append(list(map(int, f[1:])))
    out = []
    for x, y, height in cells:
        level = tdiv(ambient * 1000, 100)
        r, g, b = tdiv(sr * 1000, 100), tdiv(sg * 1000, 100), tdiv(sb * 1000, 100)
        sources = 0
        for lx, ly, radius, intensity, tr, tg, tb, ldetail, active in lights:
            if not active or ldetail > detail:
                continue
            dx, dy = x * 256 + 128 - lx, y * 256 + 128 - ly
            square = dx * dx + dy * dy
            if radius < 0 or square > radius * radius:
                continue
            distance = int(table_sqrt(float(square)))
            if radius < distance:
                continue
            weight = 0 if radius == 0 else tdiv((radius - distance) * 1000, radius)
            sources += tdiv(intensity * weight, 1000)
            r += tdiv(tr * weight, 1000)
            g += tdiv(tg * weight, 1000)
            b += tdiv(tb * weight, 1000)
        level += sources
        obj = level
        level += height * per_level - ground
        obj += (height + 4) * per_level - ground
        intensity = min(level, 2000)
        scale, tinted, r, g, b = adjust_tile_rgb(intensity, r, g, b)
        obj = min((scale * obj) >> 16, 2000)
        out.append(f"{x} {y} {sources} {max(intensity, 0)} {max(tinted, 0)} {max(obj, 0)} {scale}")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
