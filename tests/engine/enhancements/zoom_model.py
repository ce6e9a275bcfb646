#!/usr/bin/env python3
# The map zoom's view and frame step as the rules state them, written apart from the engine: for
# seeded runs of pinches it prints each step and the state after it, which the engine's suite
# replays and compares. Lines: "run RS SCREEN_W SCREEN_H START_X START_Y", then per step
# "step FACTOR AX AY ZOOM VIEW_W VIEW_H SHOW_OX SHOW_OY POS_X POS_Y".
import math
import random
import sys

MAP_WIDTH = 100
LOCAL = (1, 2, 98, 96)  # x, y, width, height in cells


def cdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


class State:
    def __init__(self, rs, area_w, area_h):
        self.rs = rs
        self.aw, self.ah = area_w, area_h
        self.gz = float(rs)
        self.vz = float(rs)
        self.show_w = self.show_h = 0.0
        self.ox = self.oy = 0.0
        self.vw, self.vh = self.view()
        self.pos = (0, 0)

    def view(self):
        w, h = self.aw, self.ah
        self.show_w, self.show_h = float(w), float(h)
        vw, vh = w, h
        if self.gz > 1 and w > 0 and h > 0:
            self.show_w = w / self.gz
            self.show_h = h / self.gz
            vw = min(-(-math.ceil(self.show_w + 1) // 60) * 60, w)
            vh = min(-(-math.ceil(self.show_h + 1) // 30) * 30, h)
        if self.ox + self.show_w > vw:
            self.ox = vw - self.show_w
        if self.oy + self.show_h > vh:
            self.oy = vh - self.show_h
        self.ox = max(self.ox, 0.0)
        self.oy = max(self.oy, 0.0)
        self.vz = self.gz
        return vw, vh

    # The map keeps the view's centre inside the playable cells.
    def clamp(self, p):
        lx, ly, lw, lh = LOCAL
        top = (MAP_WIDTH + 2 * ly) * 15 + cdiv(self.vh, 2) - 75
        bottom = top - self.vh + cdiv(lh * 60 + 270, 2)
        left = (2 * lx - MAP_WIDTH) * 30 + cdiv(self.vw, 2)
        right = left + lw * 60 - self.vw
        x, y = p
        if y < top:
            y = top
        elif y > bottom:
            y = bottom
        if x < left:
            x = left
        elif x > right:
            x = right
        return (x, y)

    def origin(self):
        return (self.pos[0] - cdiv(self.vw, 2), self.pos[1] - cdiv(self.vh, 2))

    def step(self, f, ax, ay):
        z0 = self.gz
        z1 = z0 * f
        z1 = max(z1, max(1.0, 0.5 * self.rs))
        z1 = min(z1, 3.0 * self.rs)
        if z1 == z0:
            return
        ax = min(max(ax, 0.0), float(self.aw))
        ay = min(max(ay, 0.0), float(self.ah))
        ox, oy = self.origin()
        old = (self.vw, self.vh)
        sx, sy = self.ox, self.oy
        self.gz = self.vz = z1
        vw, vh = self.view()
        if (vw, vh) != old:
            self.view()
            self.vw, self.vh = vw, vh
            self.pos = self.clamp(self.pos)
        X = ox + sx + ax / z0 - ax / z1
        Y = oy + sy + ay / z0 - ay / z1
        self.pos = self.clamp((math.floor(X) + cdiv(self.vw, 2), math.floor(Y) + cdiv(self.vh, 2)))
        nx, ny = self.origin()
        self.ox = max(X - nx, 0.0)
        self.oy = max(Y - ny, 0.0)
        if self.ox + self.show_w > self.vw:
            self.ox = self.vw - self.show_w
        if self.oy + self.show_h > self.vh:
            self.oy = self.vh - self.show_h
        if z1 == 1.0:
            self.ox = self.oy = 0.0


def main():
    rnd = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 298)
    screens = [(640, 480), (800, 600), (1024, 768)]
    runs = [(rs, s) for rs in (1, 2) for s in screens]
    steps_per_run = 20000 // len(runs) + 1
    for rs, (w, h) in runs:
        if rs == 2:
            w, h = 2 * w - 168, 2 * h - 32
        st = State(rs, w - 168, h - 32)
        start = (rnd.randint(-2000, 2000), rnd.randint(1000, 3500))
        st.pos = st.clamp(start)
        print("run %d %d %d %d %d" % (rs, w, h, start[0], start[1]))
        for _ in range(steps_per_run):
            f = math.exp(rnd.uniform(math.log(0.2), math.log(5.0)))
            ax = rnd.uniform(-100, st.aw + 100)
            ay = rnd.uniform(-100, st.ah + 100)
            st.step(f, ax, ay)
            assert 0 <= st.ox and st.ox + st.show_w <= st.vw + 1e-9
            assert 0 <= st.oy and st.oy + st.show_h <= st.vh + 1e-9
            assert st.clamp(st.pos) == st.pos
            print("step %.17g %.17g %.17g %.17g %d %d %.17g %.17g %d %d" %
                  (f, ax, ay, st.gz, st.vw, st.vh, st.ox, st.oy, st.pos[0], st.pos[1]))


if __name__ == "__main__":
    main()
