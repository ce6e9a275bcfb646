#!/usr/bin/env python3
"""A model of an aircraft's flight over flat open ground, frame by frame: the step along the body
facing at the apparent speed, the climb or sink toward the flight level, the speed ramp and the
slowing by distance, the approach bands, the landing descent with its drift to the middle of the
cell, and the touchdown. The aircraft has no landing questions to answer, is no dropship and no
self-guided flyer, and has no target. The table maths is the walk model's, read from the same dump.

Usage: fly_model.py TABLES EDITION CASES. Each case line: "case X Y Z DX DY DZ SPEED LEVEL SLOW
FACING FRAMES"; prints one line per frame."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from walk_model import Maths, c_div, cell_of, trunc32  # noqa: E402


class Flight:
    def __init__(self, maths, speed, level, slow, start, dest, facing):
        self.m = maths
        self.speed, self.level, self.slow = speed, level, slow
        self.x, self.y, self.z = start
        self.dest = dest
        self.facing = facing
        self.flight_level = level
        self.target_speed = 0.0
        self.current = 0.0
        self.landing = False
        self.moving = True

    def land(self):
        self.landing = True
        self.flight_level = 0

    def loc(self):
        return (self.x, self.y)

    def frame(self):
        if not self.landing and self.target_speed >= 1.0 and self.flight_level == 0:
            self.flight_level = self.level
        has_dest = self.dest is not None
        dest = self.dest if has_dest else (0, 0, 0)
        if self.moving:
            s = trunc32(self.speed * self.current)
            if s >= 1:
                a = self.m.radians(self.facing)
                self.x = trunc32(self.x + self.m.cos_(a) * s)
                self.y = trunc32(self.y - self.m.sin_(a) * s)
            h = self.z
            d = self.m.planar(self.loc(), dest)
            if h < self.flight_level:
                self.z = h + min(self.flight_level - h, 20)
            elif h > self.flight_level:
                e = h - self.flight_level
                step = e if e < 1 else c_div(e, 20)
                step = min(max(step, 20), 50)
                self.z = max(h - step, 0)
                if has_dest:
                    cx, cy = cell_of(dest)
                    toward = self.m.direction(self.loc(), (cx * 256 + 128, cy * 256 + 128))
                    a = self.m.radians(toward)
                    self.x = trunc32(self.x + self.m.cos_(a) * 5.0)
                    self.y = trunc32(self.y - self.m.sin_(a) * 5.0)
            if not self.landing and has_dest:
                t = min(d / self.slow, 1.0)
                if t < 0.1:
                    if d < 86:
                        t = 0.0
                        self.current /= 2.0
                    else:
                        t = 0.1
                self.target_speed = t
                if d < self.current:
                    self.current = float(d)
                if self.target_speed == 0.0 and self.current == 0.0 and d > 0:
                    self.current = 0.05
            if not self.landing and has_dest and cell_of(self.loc()) == cell_of(dest) and self.target_speed == 0.0:
                self.land()
            if self.target_speed - self.current > 0.1:
                self.current += 0.1
            elif self.current - self.target_speed > 0.1:
                self.current -= 0.1
            else:
                self.current = self.target_speed
        if has_dest and not self.landing and self.z >= 1:
            r = self.m.planar(self.loc(), dest)
            self.facing = self.m.direction(self.loc(), dest)
            self.flight_level = self.level
            if r < 128:
                self.target_speed = 0.0
                if self.current < 0.05:
                    self.land()
            elif r < 512:
                self.target_speed = 0.5
            elif r < 768:
                self.target_speed = 0.75
        if self.landing:
            self.target_speed = 0.0
            if self.z <= 0:
                self.z = 0
                self.landing = False
                self.target_speed = self.current = 0.0
                if cell_of(self.loc()) == cell_of(dest):
                    self.moving = False
                    self.dest = None

    def row(self):
        return "%d %d %d %.17g %.17g %d %d" % (
            self.x, self.y, self.z, self.current, self.target_speed, int(self.landing), int(self.moving))


def main():
    maths = Maths(sys.argv[1], sys.argv[2])
    for line in open(sys.argv[3]):
        words = line.split()
        if not words or words[0] != "case":
            continue
        v = [int(w) for w in words[1:]]
        flight = Flight(maths, v[6], v[7], v[8], (v[0], v[1], v[2]), (v[3], v[4], v[5]), v[9])
        for _ in range(v[10]):
            flight.frame()
            print(flight.row())


if __name__ == "__main__":
    main()
