#!/usr/bin/env python3
"""Reference for the light spots: the masks drawn disc by disc and a spot blended into a 16-bit
surface pixel by pixel, printed as an FNV-1a hash of the surface's bytes.

  spot_model.py masks RADIUS            -> one line per mask: number, FNV-1a of its 32768 bytes
  spot_model.py draw W H VX VY VW VH CX CY MASK FLAGS RMASK GMASK BMASK RADIUS
      surface W x H filled with the test pattern, tactical view (VX, VY, VW, VH), centre (CX, CY)
      relative to the view -> FNV-1a of the surface after the blend
"""
import sys


def fnv(data):
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def disc(scratch, radius, value):
    def span(x0, x1, y):
        if y < 0 or y >= 255:
            return
        for x in range(max(x0, 0), min(x1, 254) + 1):
            scratch[y * 256 + x] = value
    x, y, d, k, c = 0, radius, 3 - 2 * radius, 6, 128
    while x <= y:
        span(c - y, c + y, c + x)
        span(c - y, c + y, c - x)
        span(c - x, c + x, c + y)
        span(c - x, c + x, c - y)
        if d < 0:
            d += k
        else:
            d += 4 * (x - y) + 10
            y -= 1
        k += 4
        x += 1


def squash(scratch):
    mask = bytearray(256 * 128)
    for y in range(128):
        mask[y * 256:y * 256 + 255] = scratch[2 * y * 256:2 * y * 256 + 255]
    return mask


def mask_of(radius, k):
    s = bytearray(256 * 256)
    if k < 64:
        value, r = 12, 2 * k + 1
        while r >= 1:
            disc(s, r, min(value, 255))
            value += 4
            r -= 2
    else:
        i = k - 64
        disc(s, i + int(60 * radius / 358.4), 128 - 6 * i)
    return squash(s)


def masks(radius):
    out = []
    for k in range(64):
        s = bytearray(256 * 256)
        value = 12
        r = 2 * k + 1
        while r >= 1:
            disc(s, r, min(value, 255))
            value += 4
            r -= 2
        out.append(squash(s))
    t = int(60 * radius / 358.4)
    for i in range(10):
        s = bytearray(256 * 256)
        disc(s, i + t, 128 - 6 * i)
        out.append(squash(s))
    return out


def pattern(x, y):
    return (x * 131 + y * 977 + (x * y) % 251) & 0xFFFF


def channel(mask):
    pos = (mask & -mask).bit_length() - 1
    bits = bin(mask).count("1")
    return pos, 8 - bits


def draw(args):
    w, h, vx, vy, vw, vh, cx, cy, m, flags, rm, gm, bm, radius = [int(a, 0) for a in args]
    surface = [pattern(x, y) for y in range(h) for x in range(w)]
    chans = [channel(rm), channel(gm), channel(bm)]
    if 0 <= cx < vw and 0 <= cy < vh:
        mask = mask_of(radius, m)
        left, top = vx + cx - 128, vy + cy - 64
        for my in range(127):
            for mx in range(255):
                x, y = left + mx, top + my
                if not (vx <= x < vx + vw and vy <= y < vy + vh and 0 <= x < w and 0 <= y < h):
                    continue
                a = mask[my * 256 + mx]
                if a == 0:
                    continue
                p = surface[y * w + x]
                c = [((p >> pos) << loss) & 0xFF for pos, loss in chans]
                for i in range(3):
                    if flags & 1:
                        c[i] = c[i] * (256 - a) // 256
                    elif not flags & (2 << i):
                        c[i] = min(c[i] * (256 + a) // 256, 255)
                surface[y * w + x] = sum((c[i] >> chans[i][1]) << chans[i][0] for i in range(3))
    data = bytearray()
    for p in surface:
        data += bytes((p & 0xFF, p >> 8))
    print(fnv(data))


if __name__ == "__main__":
    if sys.argv[1] == "masks":
        for k, mask in enumerate(masks(int(sys.argv[2]))):
            print(k, fnv(mask))
    else:
        draw(sys.argv[2:])
