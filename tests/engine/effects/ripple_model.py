#!/usr/bin/env python3
"""The ion ripple's 80 displacement images, rendered straight from the formula, and the ripple
drawn over a patterned 16-bit picture.

usage: ripple_model.py OUT EDITION                     (EDITION is qm or tv2)
       ripple_model.py OUT EDITION AGE W H CX CY       the drawn picture
The images are written one after another, row by row, one signed byte a pixel. The picture's
pixel (x, y) starts as (7x + 131y) & 0xFFFF; the ripple centre is at (CX, CY) and the view
covers the whole picture less its last 7 rows; it is written as little-endian 16-bit pixels.
"""
import math
import sys


def spiral_index(x, y):
    k = max(abs(x), abs(y))
    if k == 0:
        return 0
    start = 1 + 4 * k * (k - 1)
    if x == k:
        return start + y + k
    if y == k:
        return start + 3 * k - x
    if x == -k:
        return start + 5 * k - y
    return start + x + 7 * k


def images(edition):
    if edition == "qm":
        w, h, phase, falloff, limit = 512, 256, 7.1125, 51.0, 256.0
    else:
        w, h, phase, falloff, limit = 256, 128, 3.9125, 25.0, 128.0
    speed = phase
    hw, hh = w // 2, h // 2
    a, b = -57.0, 0.0
    data = bytearray()
    for age in range(80):
        img = bytearray([0xFF]) * (w * h)
        for n in range(hh - 1, -1, -1):
            if 2 * n > b:  # r is at least 2n: the whole row lies beyond the band
                continue
            for d in range(hw):
                if d > b:
                    break
                r = math.sqrt(float(d * d) + float((2 * n) * (2 * n)))
                if not (a <= r <= b):
                    continue
                v = math.trunc((math.sin((r - phase * age + 38.0) * 0.11) * 3.5 + 3.0) / (r / falloff + 1.0) + 0.5)
                value = 0 if v == 0 else spiral_index(0, v)
                for row in (hh + n, hh - n):
                    if not 0 <= row < h:
                        continue
                    for col in (hw + d, hw - d):
                        if 0 <= col < w:
                            img[row * w + col] = value & 0xFF
        data += img
        if b < limit - speed:
            b += speed
        a = min(a + 1.2 * speed, b)
    return w, h, data


def draw(edition, age, width, height, cx, cy):
    w, h, data = images(edition)
    img = data[age * w * h:(age + 1) * w * h]
    pic = [(7 * x + 131 * y) & 0xFFFF for y in range(height) for x in range(width)]
    x0, y0 = cx - w // 2, cy - h // 2
    for y in range(max(y0, 0), min(y0 + h, height - 7)):
        for x in range(max(x0, 0), min(x0 + w, width)):
            s = img[(y - y0) * w + (x - x0)]
            if s >= 128 or s < 1:
                continue
            # Only (0, v) is ever coded; the table multiplies v by the stride in bytes, two rows
            # of 16-bit pixels for each step.
            v = spiral_point(s)
            src = (y * width + x) + v * width * 2
            if 0 <= src < width * height:
                pic[y * width + x] = pic[src]
    out = bytearray()
    for p in pic:
        out += bytes((p & 0xFF, p >> 8))
    return out


def spiral_point(index):
    for v in range(8):
        if spiral_index(0, v) == index:
            return v
    raise ValueError(index)


def main():
    out, edition = sys.argv[1], sys.argv[2]
    if len(sys.argv) == 3:
        _, _, data = images(edition)
    else:
        age, width, height, cx, cy = (int(v) for v in sys.argv[3:8])
        data = draw(edition, age, width, height, cx, cy)
    with open(out, "wb") as f:
        f.write(data)


main()
