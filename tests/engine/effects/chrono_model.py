#!/usr/bin/env python3
"""One frame of the chrono swirl, worked in single precision as the effect computes it.

usage: chrono_model.py OUT W H TOTAL N PICTURE
PICTURE is "pattern" (pixel (x, y) = (37x + 101y) & 0xFFFF) or "black". The frame of swirl step
N of TOTAL over a W x H 5-6-5 picture is written as little-endian 16-bit pixels, row by row.
The sine and cosine are the C library's own single-precision ones.
"""
import ctypes
import math
import struct
import sys

libm = ctypes.CDLL("libm.so.6")
libm.cosf.restype = ctypes.c_float
libm.cosf.argtypes = [ctypes.c_float]
libm.sinf.restype = ctypes.c_float
libm.sinf.argtypes = [ctypes.c_float]


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def lift(c, m, w):
    return c + ((c ^ m) * w) // 256


def main():
    out = sys.argv[1]
    width, height, total, n = (int(v) for v in sys.argv[2:6])
    picture = sys.argv[6]
    if picture == "pattern":
        src = [(37 * x + 101 * y) & 0xFFFF for y in range(height) for x in range(width)]
    else:
        src = [0] * (width * height)
    speed = twist = 0.0
    step = f32(0.002)
    for _ in range(n):
        speed = f32(speed + step)
        twist = f32(twist + speed)
    w = n * 255 // total
    cx, cy = width // 2, height // 2
    r2 = f32(float(cx * cx + cy * cy))
    data = bytearray()
    for y in range(height):
        for x in range(width):
            dx, dy = x - cx, y - cy
            q = f32(f32(1.0 - f32(float(dx * dx + dy * dy) / r2)) * 5.0)
            t = f32(f32(q * q) * twist)
            c, s = libm.cosf(t), libm.sinf(t)
            sx = math.trunc(f32(f32(f32(c * dx) + f32(s * dy)) + cx))
            sy = math.trunc(f32(f32(f32(c * dy) - f32(s * dx)) + cy))
            sx = min(max(sx, 0), width - 1)
            sy = min(max(sy, 0), height - 1)
            p = src[sy * width + sx]
            r, g, b = lift(p >> 11, 31, w), lift((p >> 5) & 63, 63, w), lift(p & 31, 31, w)
            v = (r << 11) | (g << 5) | b
            data += bytes((v & 0xFF, v >> 8))
    with open(out, "wb") as f:
        f.write(data)


main()
