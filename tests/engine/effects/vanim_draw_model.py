"""An independent model of a voxel piece's body as the renderer draws it into its 256 x 256
buffer: the piece's turn from its quaternion, the section's box corners turned and centred, the
walk from the farthest corner in 8.8 fixed point, and each voxel lit by the light turned into the
piece's axes, all in single precision ("INPUT SHADES OUTPUT"). INPUT lists the section (its size,
normal table and voxels), the light, the quaternion and whether lighting is on, floats as their
bits; SHADES is the voxel palette's shade rows; OUTPUT gets the buffer's bytes."""

import struct
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def from_bits(h):
    return struct.unpack("<f", struct.pack("<I", int(h, 16)))[0]


# Per farthest corner: reversed depth, origin, x end, y end, z end, last x, last y.
WALKS = ((0, 0, 3, 1, 4, 1, 1), (0, 1, 2, 0, 5, 1, 0), (0, 2, 1, 3, 6, 0, 0), (0, 3, 0, 2, 7, 0, 1),
         (1, 4, 7, 5, 0, 1, 1), (1, 5, 6, 4, 1, 1, 0), (1, 6, 5, 7, 2, 0, 0), (1, 7, 4, 6, 3, 0, 1))


def dot3(a, b):
    return f32(f32(f32(a[0] * b[0]) + f32(a[1] * b[1])) + f32(a[2] * b[2]))


def turn(q):
    x, y, z, w = q

    def two(v):
        return f32(2.0 * v)

    def sub(a, b):
        return f32(a - b)

    def add(a, b):
        return f32(a + b)

    def mul(a, b):
        return f32(a * b)

    return (
        (sub(1.0, two(add(mul(y, y), mul(z, z)))), two(sub(mul(x, y), mul(z, w))), two(add(mul(z, x), mul(y, w)))),
        (two(add(mul(x, y), mul(z, w))), sub(1.0, two(add(mul(z, z), mul(x, x)))), two(sub(mul(y, z), mul(x, w)))),
        (two(sub(mul(z, x), mul(y, w))), two(add(mul(y, z), mul(x, w))), sub(1.0, two(add(mul(y, y), mul(x, x))))),
    )


def fixed(v):
    return int(v) & 0xFFFF  # truncated toward zero, kept to 16 bits


def main():
    source, shades_path, out_path = sys.argv[1:4]
    shades = open(shades_path, "rb").read()
    voxels = []
    normals = []
    for line in open(source):
        w = line.split()
        if w[0] == "size":
            sx, sy, sz, normal_type = (int(v) for v in w[1:5])
        elif w[0] == "light":
            light = [from_bits(v) for v in w[1:4]]
        elif w[0] == "quat":
            q = [from_bits(v) for v in w[1:5]]
        elif w[0] == "lighting":
            lighting = w[1] == "1"
        elif w[0] == "normal":
            normals.append([from_bits(v) for v in w[1:4]])
        elif w[0] == "voxel":
            voxels.append(tuple(int(v) for v in w[1:5]))
    m = turn(q)
    grid = {(x, y, z): cell for x, y, z, cell in voxels}

    # The light in the piece's own axes: the transposed turn times the light.
    local = [f32(f32(f32(m[0][c] * light[0]) + f32(m[1][c] * light[1])) + f32(m[2][c] * light[2])) for c in range(3)]
    rows = [16] * 256
    for n, normal in enumerate(normals):
        level = dot3(normal, local)
        row = f32(16.0 * level)
        rows[n] = 0 if level < 0.0 or not row > 0.0 else (127 if row >= 127.0 else int(row))
    rows[253] = rows[254] = rows[255] = 16

    hx, hy, hz = f32(sx / 2.0), f32(sy / 2.0), f32(sz / 2.0)
    box = ((hx, hy, -hz), (hx, -hy, -hz), (-hx, -hy, -hz), (-hx, hy, -hz),
           (hx, hy, hz), (hx, -hy, hz), (-hx, -hy, hz), (-hx, hy, hz))
    corners = []
    far, least = 0, 10000.0
    lo, hi = [10000.0] * 3, [-10000.0] * 3
    for k, b in enumerate(box):
        p = [f32(dot3(m[r], b) + 0.0) for r in range(3)]
        c = (p[0], -p[1], p[2])
        corners.append(c)
        if c[2] < least:
            far = k
        for a in range(3):
            lo[a], hi[a] = min(lo[a], c[a]), max(hi[a], c[a])
        least = lo[2]
    centre = [f32(f32(lo[a] + hi[a]) / 2.0) for a in range(3)]

    reverse, origin, xe, ye, ze, last_x, last_y = WALKS[far]
    o = corners[origin]

    def step(end, n):
        return [fixed(f32(f32(f32(corners[end][a] - o[a]) / float(n)) * 256.0)) for a in range(2)]

    ax, ay = step(xe, sx)
    bx, by = step(ye, sy)
    cx, cy = step(ze, sz)
    x0 = fixed(f32(f32(f32(o[0] + 128.0) - centre[0]) * 256.0))
    y0 = fixed(f32(f32(f32(o[1] + 128.0) - centre[1]) * 256.0))
    out = bytearray(256 * 256 + 1)
    for wy in range(sy):
        for wx in range(sx):
            gx = sx - 1 - wx if last_x else wx
            gy = sy - 1 - wy if last_y else wy
            for n in range(sz):
                z = sz - 1 - n if reverse else n
                cell = grid.get((gx, gy, z))
                if cell is None:
                    continue
                px = (x0 + wx * ax + wy * bx + n * cx) & 0xFFFF
                py = (y0 + wx * ay + wy * by + n * cy) & 0xFFFF
                i = (py >> 8) * 256 + (px >> 8)
                colour = cell & 0xFF
                if normal_type == 0:
                    out[i] = out[i | 1] = colour
                elif lighting:
                    out[i] = out[i + 1] = shades[rows[cell >> 8] * 256 + colour]
                else:
                    out[i] = colour
    open(out_path, "wb").write(bytes(out))


if __name__ == "__main__":
    main()
