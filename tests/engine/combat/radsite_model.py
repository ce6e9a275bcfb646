#!/usr/bin/env python3
"""Radiation sites worked apart from the engine: the square each site covers, the amount it lays
by distance, the decay and reinforcement steps and the restart of both timers on a load.

Input (argv[1]), one instruction a line:
  rules MULTIPLE LEVEL_DELAY LIGHT_DELAY
  height X Y LEVEL            (a flat cell's height level; unlisted cells are level 0)
  site X Y SPREAD LEVEL        (a new site activated at the current frame)
  frame                        (the frame counter steps, then every site's frame, last first)
  add INDEX LEVEL              (the site at INDEX of the live list is hit again)
  load                         (every site's timers run out, as after a load)
  dump X0 Y0 X1 Y1             (the cell levels of the rectangle, one line, %.17g)
Output (argv[2]): the dump lines.
"""
import math
import sys

LEVEL_H = 104


def div(a, b):
    if b == 0:
        return 0
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


class World:
    def __init__(self):
        self.multiple = self.level_delay = self.light_delay = 0
        self.heights = {}
        self.cells = {}
        self.sites = []
        self.frame = 0

    def z(self, x, y):
        return int(LEVEL_H * self.heights.get((x, y), 0) + 0.5)

    def amount(self, site, x, y):
        bx, by = site["x"], site["y"]
        dx = (x - bx) * 256.0
        dy = (y - by) * 256.0
        dz = float(self.z(x, y) - self.z(bx, by))
        d = math.floor(math.sqrt(dx * dx + dy * dy + dz * dz))
        r = site["spread"] * 256 + 128
        if d > r:
            return 0.0
        return (r - d) / r * site["level"]

    def square(self, site):
        s = site["spread"]
        for y in range(site["y"] - s, site["y"] + s + 1):
            for x in range(site["x"] - s, site["x"] + s + 1):
                yield x, y, self.amount(site, x, y)

    def increase(self, x, y, v):
        self.cells[(x, y)] = self.cells.get((x, y), 0.0) + v

    def decrease(self, x, y, v):
        left = self.cells.get((x, y), 0.0) - v
        self.cells[(x, y)] = 0.0 if left < 0.0 else left

    def share(self, site, amount):
        return amount / float(site["steps"] if site["steps"] != 0 else 1)

    def activate(self, site):
        site["level_due"] = self.frame + self.level_delay
        site["steps"] = div(site["duration"], self.level_delay)
        for x, y, a in self.square(site):
            self.increase(x, y, a)

    def deactivate(self, site):
        k = div(site["left"], self.level_delay) + 1
        for x, y, a in self.square(site):
            self.decrease(x, y, self.share(site, a) * k)

    def run(self, words):
        op = words[0]
        n = [int(w) for w in words[1:]]
        if op == "rules":
            self.multiple, self.level_delay, self.light_delay = n
        elif op == "height":
            self.heights[(n[0], n[1])] = n[2]
        elif op == "site":
            site = {"x": n[0], "y": n[1], "spread": n[2], "level": n[3]}
            site["duration"] = site["left"] = n[3] * self.multiple
            self.activate(site)
            self.sites.append(site)
        elif op == "frame":
            self.frame += 1
            for site in reversed(list(self.sites)):
                site["left"] -= 1
                if site["level_due"] <= self.frame:
                    for x, y, a in self.square(site):
                        self.decrease(x, y, self.share(site, a))
                    site["level_due"] = self.frame + self.level_delay
                if site["left"] < 1:
                    self.sites.remove(site)
        elif op == "add":
            site = self.sites[n[0]]
            old = 0.0
            if site["duration"] != 0:
                old = float(site["level"]) * float(site["left"]) / float(site["duration"])
            self.deactivate(site)
            site["level"] = n[1] + math.trunc(old)
            site["duration"] = site["left"] = site["level"] * self.multiple
            self.activate(site)
        elif op == "load":
            for site in self.sites:
                site["level_due"] = self.frame
        elif op == "dump":
            x0, y0, x1, y1 = n
            vals = []
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    vals.append("%.17g" % self.cells.get((x, y), 0.0))
            return " ".join(vals)
        return None


def main():
    world = World()
    out = []
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            r = world.run(words)
            if r is not None:
                out.append(r)
    with open(sys.argv[2], "w") as f:
        for line in out:
            f.write(line + "\n")


if __name__ == "__main__":
    main()
