#!/usr/bin/env python3
"""A model of the Bink video decoder's arithmetic: the coefficient scaling (times the matrix,
shifted right by 11), the integer inverse DCT in wrapping signed 32-bit arithmetic, the block
limits and additions, and the 5-6-5 conversion.

Usage: bink_video_model.py SCRIPT OUT. Each script line is one case; the answer line for it:
  I dc c1..c63 m0..m63          intra block: 64 pixels (limited to 0 to 255)
  P dc c1..c63 m0..m63 p0..p63  inter block over the previous pixels: 64 pixels (modulo 256)
  R r0..r63 p0..p63             residue (by scan index) over the previous pixels: 64 pixels
  D e0..e63                     the transform alone of 64 entries: 64 values
  C y u v                       one pixel: its 16-bit value
"""
import sys

DCT_ORDER = [0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,
             20, 21, 28, 29, 22, 23, 30, 31, 16, 17, 24, 25, 32, 33, 40, 41,
             34, 35, 42, 43, 48, 49, 56, 57, 50, 51, 58, 59, 18, 19, 26, 27,
             36, 37, 44, 45, 38, 39, 46, 47, 52, 53, 60, 61, 54, 55, 62, 63]


def s32(x):
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x & 0x80000000 else x


def shr(x, n):
    # arithmetic shift of a signed 32-bit value
    return s32(x) >> n


A1, A2, A3, A4 = 2896, 2217, 3784, -5352


def transform(s):
    a0 = s32(s[0] + s[4]); a1 = s32(s[0] - s[4])
    a2 = s32(s[2] + s[6]); a3 = shr(s32(A1 * s32(s[2] - s[6])), 11)
    a4 = s32(s[5] + s[3]); a5 = s32(s[5] - s[3])
    a6 = s32(s[1] + s[7]); a7 = s32(s[1] - s[7])
    b0 = s32(a4 + a6)
    b1 = shr(s32(A3 * s32(a5 + a7)), 11)
    b2 = s32(shr(s32(A4 * a5), 11) - b0 + b1)
    b3 = s32(shr(s32(A1 * s32(a6 - a4)), 11) - b2)
    b4 = s32(shr(s32(A2 * a7), 11) + b3 - b1)
    return [s32(a0 + a2 + b0), s32(a1 + a3 - a2 + b2), s32(a1 - a3 + a2 + b3), s32(a0 - a2 - b4),
            s32(a0 - a2 + b4), s32(a1 - a3 + a2 - b3), s32(a1 + a3 - a2 - b2), s32(a0 + a2 - b0)]


def idct(block):
    temp = [0] * 64
    for c in range(8):
        d = transform([block[8 * k + c] for k in range(8)])
        for k in range(8):
            temp[8 * k + c] = d[k]
    out = [0] * 64
    for r in range(8):
        d = transform(temp[8 * r:8 * r + 8])
        for k in range(8):
            out[8 * r + k] = shr(s32(d[k] + 127), 8)
    return out


def scaled(dc, coefficients, matrix):
    # entry 0 and every coded (non-zero) coefficient times its matrix entry, shifted by 11
    block = [0] * 64
    block[0] = s32((dc * matrix[0]) >> 11)
    for c in range(1, 64):
        if coefficients[c - 1] != 0:
            p = DCT_ORDER[c]
            block[p] = s32((coefficients[c - 1] * matrix[p]) >> 11)
    return block


def limit(v):
    return 0 if v < 0 else 255 if v > 255 else v


def pixel(y, u, v):
    u -= 128
    v -= 128
    c = 298 * y - 4640
    r = limit((c + 409 * v) >> 8)
    g = limit((c - 100 * u - 208 * v) >> 8)
    b = limit((c + 516 * u) >> 8)
    return ((r << 8) & 0xF800) | ((g >> 2) << 5) | (b >> 3)


def answer(fields):
    kind, values = fields[0], [int(x) for x in fields[1:]]
    if kind == 'I':
        out = idct(scaled(values[0], values[1:64], values[64:128]))
        return [limit(v) for v in out]
    if kind == 'P':
        out = idct(scaled(values[0], values[1:64], values[64:128]))
        prev = values[128:192]
        return [(p + v) & 0xFF for p, v in zip(prev, out)]
    if kind == 'R':
        residue, prev = values[0:64], values[64:128]
        block = [0] * 64
        for c in range(64):
            block[DCT_ORDER[c]] = residue[c]
        return [(p + v) & 0xFF for p, v in zip(prev, block)]
    if kind == 'D':
        return idct(values[0:64])
    if kind == 'C':
        return [pixel(values[0], values[1], values[2])]
    raise SystemExit('unknown case ' + kind)


def main():
    with open(sys.argv[1]) as script, open(sys.argv[2], 'w') as out:
        for line in script:
            fields = line.split()
            if fields:
                out.write(' '.join(str(v) for v in answer(fields)) + '\n')


if __name__ == '__main__':
    main()
