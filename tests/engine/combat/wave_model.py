#!/usr/bin/env python3
"""A model of the wave beams: each wave's front, tail, counters and glow frame by frame, the
ripple's pixel offsets, and the rippled picture of a wave over a patterned memory surface.

Usage: wave_model.py OUT waves.txt tables.bin [pictures.txt picture_dir]

waves.txt has one line per wave: `wave KIND STOP FRAMES FACING EXPANSION`; STOP is the frame at
which the firer lets go of the target (0 for never). The answer lists, per wave, the offsets for
a surface 800 pixels across and then `frame F FRONT TAIL COUNTER LOOPS GROWING SHRINKING ALIVE
GLOW` for each frame it ran.

pictures.txt has per picture: `picture NAME KIND COUNTER FACING GLOW PX PY DX DY TOP FIRST ROWS`
and then ROWS lines `LEFT RIGHT` of the polygon's spans; the model writes NAME.bin in
picture_dir, the 800 x 600 surface of 16-bit pixels after the wave was drawn over the pattern.
"""
import struct
import sys

STEP = struct.unpack("f", struct.pack("f", 0.05))[0]
WIDTH, HEIGHT = 800, 600


def offsets(facing, pitch):
    neighbours = [-pitch, 1 - pitch, 1, pitch + 1, pitch, pitch - 1, -1, -pitch - 1]
    o = neighbours[facing & 7]
    reach = [0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3]
    return neighbours, [r * o for r in reach]


def run_wave(kind, stop, frames, expansion):
    laser = kind in (1, 2)
    magnetic = kind == 3
    w = dict(front=0.0, tail=0.0, counter=100, loops=0, growing=True, shrinking=False, alive=True,
             glow=0)
    if laser:
        w["glow"] = 160

    def update(frame):
        if kind == 0 and w["front"] - w["tail"] > 0.1:
            w["shrinking"] = True
        if magnetic and w["counter"] == 19:
            w["counter"] = 64
            w["loops"] += 1
        kept = (stop == 0 or frame < stop) and w["counter"] != 19
        if not kept:
            w["growing"] = False
            w["shrinking"] = True
        if w["front"] < 1.0 and w["growing"]:
            w["front"] += STEP
            if w["front"] > 0.98:
                w["front"] = 1.0
        if w["shrinking"] and w["tail"] <= w["front"] + STEP / 2:
            w["tail"] += STEP
            if w["tail"] >= w["front"]:
                w["alive"] = False
                return

    # The construction: lasers are grown at once, then the one update.
    if laser:
        w["front"] = 1.0
    update(0)
    rows = []
    for frame in range(1, frames + 1):
        if not w["alive"]:
            break
        if laser:
            w["glow"] -= 6
            if w["glow"] <= 31:
                w["alive"] = False
        else:
            update(frame)
            w["counter"] -= 1
            if w["counter"] < 0:
                w["alive"] = False
        rows.append("frame %d %.17g %.17g %d %d %d %d %d %d" % (
            frame, w["front"], w["tail"], w["counter"], w["loops"] if expansion else 0,
            int(w["growing"]), int(w["shrinking"]), int(w["alive"]), w["glow"]))
    return rows


def read_tables(path):
    data = open(path, "rb").read()
    at = 0
    radius = struct.unpack_from("<%dH" % (300 * 300), data, at)
    at += 300 * 300 * 2
    sine = struct.unpack_from("<500h", data, at)
    at += 1000
    sine2 = struct.unpack_from("<496h", data, at)
    at += 992
    intensity = struct.unpack_from("<13i", data, at)
    return radius, sine, sine2, intensity


def pattern(x, y):
    return (x * 37 + y * 101 + ((x * y) >> 3)) & 0xFFFF


def channels(p):
    return ((p >> 11) << 3) & 255, ((p >> 5) << 2) & 255, (p << 3) & 255


def pack(r, g, b):
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)


def draw(tables, kind, counter, facing, glow, px, py, dx, dy, top, first, spans):
    radius, sine, sine2, intensity = tables
    surface = [pattern(i % WIDTH, i // WIDTH) for i in range(WIDTH * HEIGHT)]
    _, distort = offsets(facing, WIDTH)
    laser = kind in (1, 2)
    margin = 0 if laser else 3
    backward = not laser and not (2 <= facing <= 5)
    first_row = top + dy + first
    last_row = min(first_row + len(spans) - 1, HEIGHT - 1)
    row_from = max(first_row, margin)
    row_to = min(last_row, HEIGHT - 1 - margin)
    rows = range(row_from, row_to + 1)
    if backward:
        rows = reversed(rows)
    for r in rows:
        left, right = spans[r - first_row]
        lo = max(margin, min(left, right) + dx)
        hi = min(WIDTH - 1 - margin, max(left, right) + dx)
        if lo > hi:
            continue
        xs = range(lo, hi + 1)
        if backward:
            xs = reversed(xs)
        for x in xs:
            at = r * WIDTH + x
            ax, ay = min(abs(x - px), 299), min(abs(r - py), 299)
            rad = radius[ay * 300 + ax]
            if laser:
                red, green, blue = channels(surface[at])
                surface[at] = pack(min(255, red + (glow >> 2)), green, min(255, blue + ((3 * glow) >> 3)))
            elif kind == 0:
                m = abs(sine[max(0, min(counter + rad, 499))])
                red, green, blue = channels(surface[at + distort[m]])
                g = intensity[m]
                surface[at] = pack(red, min(255, green + ((green * g) >> 8)), min(255, blue + ((blue * g) >> 8)))
            else:
                m = min(abs(sine2[max(0, min(counter + rad, 495))]), 9)
                red, green, blue = channels(surface[at + distort[m]])
                g = intensity[m]
                surface[at] = pack(min(255, red + ((red * (g // 2)) >> 8)), green,
                                   min(255, blue + ((4 * g * blue) >> 8)))
    return surface


def main():
    out, waves_path, tables_path = sys.argv[1:4]
    lines = []
    for line in open(waves_path):
        words = line.split()
        if not words or words[0] != "wave":
            continue
        kind, stop, frames, facing, expansion = (int(v) for v in words[1:6])
        neighbours, distort = offsets(facing, WIDTH)
        lines.append("offsets " + " ".join(str(v) for v in neighbours + distort))
        lines.extend(run_wave(kind, stop, frames, expansion))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    if len(sys.argv) > 5:
        tables = read_tables(tables_path)
        words = open(sys.argv[4]).read().split()
        at = 0
        while at < len(words):
            assert words[at] == "picture"
            name = words[at + 1]
            kind, counter, facing, glow, px, py, dx, dy, top, first, count = (
                int(v) for v in words[at + 2:at + 13])
            at += 13
            spans = []
            for _ in range(count):
                spans.append((int(words[at]), int(words[at + 1])))
                at += 2
            surface = draw(tables, kind, counter, facing, glow, px, py, dx, dy, top, first, spans)
            with open("%s/%s.bin" % (sys.argv[5], name), "wb") as f:
                f.write(struct.pack("<%dH" % len(surface), *surface))


if __name__ == "__main__":
    main()
