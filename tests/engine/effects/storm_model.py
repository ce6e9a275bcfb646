#!/usr/bin/env python3
"""The lightning storm's schedule, its clouds' cells and its generator draws, as a model.

usage: storm_model.py IN OUT
IN holds "edition E", "extent W H", "radar X0 Y0 COLUMNS ROWS" and that many rows of 0/1 (the
map's in-radar cells from X0, Y0), "rules HIT SCATTER SPREAD SEPARATION DURATION", then per storm
"storm SEED DEFERMENT FRAMES" and a line of the generator's 250 starting words. OUT gets, per
storm, the centre, every cloud as "cloud FRAME X Y" and the generator's position at the end.
Clouds here never play on, so none strikes and none leaves.
"""
import sys

M32 = 0xFFFFFFFF


class Random2:
    def __init__(self, table):
        self.table = list(table)
        self.pos = 0
        self.tap = 103

    def draw(self):
        t = self.table
        t[self.pos] ^= t[self.tap]
        value = t[self.pos]
        self.pos = (self.pos + 1) % 250
        self.tap = (self.tap + 1) % 250
        return value

    def range(self, lo, hi):
        if lo == hi:
            return lo
        low = min(lo, hi)
        span = (hi - lo) & M32 if lo < hi else (lo - hi) & M32
        bit = 0
        for b in range(31, 0, -1):
            if span & (1 << b):
                bit = b
                break
        mask = M32 if bit == 31 else (2 << bit) - 1
        while True:
            value = self.draw() & mask
            if value <= span:
                return low + value


def main():
    lines = open(sys.argv[1]).read().split("\n")
    out = []
    i = 0
    edition = lines[i].split()[1]
    i += 1
    _, width, height = lines[i].split()
    width, height = int(width), int(height)
    i += 1
    _, x0, y0, cols, rows = lines[i].split()
    x0, y0, cols, rows = int(x0), int(y0), int(cols), int(rows)
    i += 1
    radar = [lines[i + r] for r in range(rows)]
    i += rows

    def in_radar(x, y):
        c, r = x - x0, y - y0
        return 0 <= c < cols and 0 <= r < rows and radar[r][c] == "1"

    _, hit, scatter, spread, separation, duration = lines[i].split()
    hit, scatter, spread, separation, duration = (int(v) for v in (hit, scatter, spread, separation, duration))
    i += 1

    def due(frame, delay):
        if delay == 0:
            return False
        if delay == -1:
            delay = 1
        return frame % delay == 0

    while i < len(lines) and lines[i].startswith("storm"):
        _, seed, deferment, frames = lines[i].split()
        deferment, frames = int(deferment), int(frames)
        rng = Random2(int(v) for v in lines[i + 1].split())
        i += 2
        # The random centre, unless the "no cell" cell is itself inside the map.
        while not in_radar(0, 0):
            if edition == "qm":
                y = rng.range(0, height)
                x = rng.range(0, width)
            else:
                x = rng.range(0, width)
                y = rng.range(0, height)
            if in_radar(x, y):
                break
        else:
            x, y = 0, 0
        centre = (x, y)
        out.append("storm %s centre %d %d" % (seed, x, y))
        clouds = []
        active = False
        start = -1
        pending = 0

        def begin(frame):
            nonlocal active, start
            active = True
            start = frame

        frame = 0
        if deferment == 0:
            begin(frame)
        else:
            pending = deferment
        for _ in range(frames):
            frame += 1
            if not active:
                if pending < 1:
                    continue
                pending -= 1
                if pending == 0:
                    begin(frame)
                continue
            if duration != -1 and start + duration < frame:
                break
            if due(frame, hit):
                rng.draw()
                clouds.append(centre)
                out.append("cloud %d %d %d" % (frame, centre[0], centre[1]))
            if due(frame, scatter):
                s = spread >> 1
                for _attempt in range(3):
                    cx = centre[0] + rng.range(-s, s)
                    cy = centre[1] + rng.range(-s, s)
                    if any(abs(px - cx) + abs(py - cy) < separation for px, py in clouds):
                        continue
                    if in_radar(cx, cy):
                        rng.draw()
                        clouds.append((cx, cy))
                        out.append("cloud %d %d %d" % (frame, cx, cy))
                        break
        out.append("end %d %d" % (rng.pos, sum(rng.table) & M32))
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")


main()
