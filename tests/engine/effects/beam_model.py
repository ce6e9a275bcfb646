#!/usr/bin/env python3
"""Reference for the laser beams: each beam drawn pixel by pixel into a 16-bit 5-6-5 surface with
an untouched depth buffer and a full alpha buffer (127 everywhere), printed as an FNV-1a hash of
the surface's bytes.

  beam_model.py W H VX VY VW VH EXPANSION BEAM...
      surface W x H filled with the test pattern, tactical view (VX, VY, VW, VH); each BEAM is one
      argument of comma-separated fields:
        plain,X1,Y1,X2,Y2,OCTANT,DETAIL,BLINKS,INTENSITY,IR,IG,IB,SR,SG,SB
            (S: the side lines' colour after its jitter; all zero for none)
        house,X1,Y1,X2,Y2,OCTANT,HIGH,SUPPORTED,THICKNESS,INTENSITY,IR,IG,IB
        glow,X1,Y1,X2,Y2,Z1,Z2,INTENSITY
            (a searchlight's cone line: surface pixels and end depths)
        spot,CX,CY,MASK
            (a searchlight's pool: the spot of mask MASK, made for a searchlight radius of 175,
             centred at view pixel (CX, CY))
      the end points are view pixels of the beam's source and target, INTENSITY the bits of a
      single-precision number.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import spot_model  # noqa: E402


def fnv(data):
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def pattern(x, y):
    return (x * 131 + y * 977 + (x * y) % 251) & 0xFFFF


def split(p):
    return [((p >> 11) << 3) & 0xFF, ((p >> 5) << 2) & 0xFF, (p << 3) & 0xFF]


def pack(c):
    return ((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3)


def clamp(v):
    return max(0, min(255, v))


SIDE_OFFSETS = [((0, -1), (1, 0)), ((0, -1), (0, 1)), ((1, 0), (0, 1)), ((-1, 0), (1, 0)),
                ((-1, 0), (0, 1)), ((0, -1), (1, 0)), ((0, -1), (-1, 0)), ((-1, 0), (1, 0))]
RING_STEPS = [((-1, -1), (1, 1)), ((0, -1), (0, 1)), ((-1, 1), (1, -1)), ((-1, 0), (1, 0)),
              ((-1, -1), (1, 1)), ((0, -1), (0, 1)), ((-1, 1), (1, -1)), ((-1, 0), (1, 0))]
GRADIENT = [int(((i / 128.0 - 1.0) ** 3 + 1.0) * 128.0) for i in range(257)]


class Surface:
    def __init__(self, w, h, view):
        self.w, self.h, self.view = w, h, view
        self.px = [pattern(x, y) for y in range(h) for x in range(w)]

    def ends(self, a, b):
        # The points are relative to the view; lines here stay well inside it.
        vx, vy = self.view[0], self.view[1]
        p1, p2 = (a[0] + vx, a[1] + vy), (b[0] + vx, b[1] + vy)
        if p2[0] < p1[0]:
            p1, p2 = p2, p1
        return p1, p2

    def walk(self, a, b, op):
        """The depth family's walk: the longer screen axis leads, the last point is not drawn."""
        (x, y), (x2, y2) = self.ends(a, b)
        dx, dy = x2 - x, abs(y2 - y)
        sy = 1 if y2 >= y else -1
        along_x = dy < dx
        major, minor = (dx, dy) if along_x else (dy, dx)
        e = 2 * minor - major
        for _ in range(major):
            i = y * self.w + x
            self.px[i] = op(self.px[i])
            if along_x:
                x += 1
                if e > 0:
                    y += sy
                    e -= 2 * major
            else:
                y += sy
                if e > 0:
                    x += 1
                    e -= 2 * major
            e += 2 * minor

    def glow(self, a, b, z1, z2, intensity):
        """The three-axis walk: the longest of x, y and depth leads; the pixel under a step that
        only moves the depth is visited again."""
        (x, y), (x2, y2) = a, b
        if x2 < x:
            x, y, x2, y2, z1, z2 = x2, y2, x, y, z2, z1
        dx, dy, dz = x2 - x, abs(y2 - y), abs(z2 - z1)
        sy = 1 if y2 >= y else -1
        if dz > dx and dz > dy:
            lead, major, m1, m2 = 'z', dz, dx, dy
        elif dy < dx:
            lead, major, m1, m2 = 'x', dx, dy, dz
        else:
            lead, major, m1, m2 = 'y', dy, dx, dz
        e1, e2 = 2 * m1 - major, 2 * m2 - major
        for _ in range(major):
            i = y * self.w + x
            c = split(self.px[i])
            self.px[i] = pack([clamp(v + ((v * intensity) >> 8)) for v in c])
            if lead == 'z':
                if e1 > 0:
                    x += 1
                    e1 -= 2 * major
                if e2 > 0:
                    y += sy
                    e2 -= 2 * major
            elif lead == 'x':
                x += 1
                if e1 > 0:
                    y += sy
                    e1 -= 2 * major
                if e2 > 0:
                    e2 -= 2 * major
            else:
                y += sy
                if e1 > 0:
                    x += 1
                    e1 -= 2 * major
                if e2 > 0:
                    e2 -= 2 * major
            e1 += 2 * m1
            e2 += 2 * m2

    def spot(self, cx, cy, k):
        vx, vy, vw, vh = self.view
        if not (0 <= cx < vw and 0 <= cy < vh):
            return
        mask = spot_model.mask_of(175, k)
        left, top = vx + cx - 128, vy + cy - 64
        for my in range(127):
            for mx in range(255):
                x, y = left + mx, top + my
                if not (vx <= x < vx + vw and vy <= y < vy + vh and 0 <= x < self.w and 0 <= y < self.h):
                    continue
                a = mask[my * 256 + mx]
                if a == 0:
                    continue
                i = y * self.w + x
                self.px[i] = pack([min(c * (256 + a) // 256, 255) for c in split(self.px[i])])

    def shaded(self, a, b, colour):
        value = pack(colour)
        self.walk(a, b, lambda p: value)

    def multiplying(self, a, b, colour, intensity):
        scaled = [int(f32(intensity * f32(float(c)))) for c in colour]
        if all(s <= 7 for s in scaled):
            return

        def op(p):
            c = split(p)
            c = [c[k] + ((scaled[k] * 127) >> 7) for k in range(3)]
            over = [v > 254 for v in c]
            n = sum(over)
            excess = sum(v - 255 for v in c if v > 255)
            if n in (1, 2):
                if n == 1:
                    excess //= 2
                c = [v + excess if v <= 254 else v for v in c]
            return pack([clamp(v) for v in c])
        self.walk(a, b, op)

    def antialiased(self, a, b, colour, channels, intensity, expansion):
        (x, y), (x2, y2) = self.ends(a, b)
        if (x, y) == (x2, y2):
            return
        dx, dy = x2 - x, abs(y2 - y)
        sy = 1 if y2 >= y else -1
        along_x = dx > dy
        major, minor = (dx, dy) if along_x else (dy, dx)
        s = int(minor / major * 256.0)
        crossed = expansion and along_x
        w0, w1 = 256, 0

        def grad(index):
            return GRADIENT[0 if index <= 0 else (256 if index >= 256 else int(index))]
        for _ in range(major):
            n = (x, y + sy) if along_x else (x + 1, y)
            i0, i1 = y * self.w + x, n[1] * self.w + n[0]
            c0, c1 = split(self.px[i0]), split(self.px[i1])
            e0, e1 = f32(f32(float(w0)) * f32(intensity)), f32(f32(float(w1)) * f32(intensity))
            t0, u0 = grad(e0), grad(256.0 - int(max(e0, 0)))
            t1, u1 = grad(e1), grad(256.0 - int(max(e1, 0)))
            n0, n1 = [], []
            for k in range(3):
                b0, b1 = (c1[k], c0[k]) if crossed else (c0[k], c1[k])
                if channels[k]:
                    n0.append(clamp((127 * (t0 * colour[k] + u0 * b0)) >> 15))
                    n1.append(clamp((127 * (t1 * colour[k] + u1 * b1)) >> 15))
                else:
                    n0.append(b0)
                    n1.append(b1)
            self.px[i0] = pack(n0)
            self.px[i1] = pack(n1)
            if along_x:
                x += 1
            else:
                y += sy
            w0 -= s
            w1 += s
            if w1 > 256:
                w1 -= 256
                w0 += 256
                if along_x:
                    y += sy
                else:
                    x += 1


def add(p, o):
    return (p[0] + o[0], p[1] + o[1])


def plain(surface, f, expansion):
    p1, p2 = (f[0], f[1]), (f[2], f[3])
    octant, detail, blinks = f[4], f[5], f[6]
    intensity = struct.unpack('<f', struct.pack('<I', f[7]))[0]
    inner, side = f[8:11], f[11:14]
    sides = any(side)
    o1, o2 = SIDE_OFFSETS[octant]
    lines = [(add(p1, o1), add(p2, o1)), (add(p1, o2), add(p2, o2))]
    if detail == 0:
        surface.shaded(p1, p2, inner)
        if sides:
            for a, b in lines:
                surface.shaded(a, b, side)
    elif blinks:
        surface.antialiased(p1, p2, inner, (True, True, True), intensity, expansion)
        if sides:
            for a, b in lines:
                surface.antialiased(a, b, side, (True, True, True), 1.0, expansion)
    elif sides:
        for a, b in lines:
            surface.multiplying(a, b, side, intensity)
        surface.multiplying(p1, p2, inner, intensity)
    else:
        surface.antialiased(p1, p2, inner, tuple(c != 0 for c in inner), intensity, expansion)


def whitened(colour, level):
    # Moved toward white by level / 256 of the way.
    return [c + (((255 - c) * level) >> 8) for c in colour]


def house(surface, f):
    p1, p2 = (f[0], f[1]), (f[2], f[3])
    octant, high, supported, thickness = f[4], f[5], f[6], f[7]
    intensity = struct.unpack('<f', struct.pack('<I', f[8]))[0]
    inner = list(f[9:12])
    level = int(f32(intensity * 255.0))
    core = inner
    glow = [c >> 1 for c in inner]
    if supported:
        core = [min(2 * c, 255) for c in inner]
        glow = core

    def draw(a, b, colour):
        if high:
            surface.multiplying(a, b, colour, intensity)
        else:
            surface.shaded(a, b, whitened(colour, level))
    a1, a2, b1, b2 = p1, p2, p1, p2
    sa, sb = RING_STEPS[octant]
    threshold = 8 if high else 64
    odd = octant & 1
    for i in range(1, thickness + 1):
        da, db = sa, sb
        if not odd:
            da, db = ((sa[0], 0), (0, sb[1])) if i & 1 else ((0, sa[1]), (sb[0], 0))
        a1, a2, b1, b2 = add(a1, da), add(a2, da), add(b1, db), add(b2, db)
        draw(a1, a2, glow)
        draw(b1, b2, glow)
        if i == 1 and supported:
            glow = inner
            continue
        half = [c >> 1 for c in glow]
        if all(c < threshold for c in half):
            break
        glow = half
    draw(p1, p2, core)


def main():
    w, h, vx, vy, vw, vh, expansion = (int(v) for v in sys.argv[1:8])
    surface = Surface(w, h, (vx, vy, vw, vh))
    for beam in sys.argv[8:]:
        kind, *fields = beam.split(',')
        fields = [int(v) for v in fields]
        if kind == 'plain':
            plain(surface, fields, expansion != 0)
        elif kind == 'house':
            house(surface, fields)
        elif kind == 'glow':
            surface.glow((fields[0], fields[1]), (fields[2], fields[3]), fields[4], fields[5], fields[6])
        else:
            surface.spot(*fields)
    print('%016x' % fnv(b''.join(struct.pack('<H', p) for p in surface.px)))


if __name__ == '__main__':
    main()
