#!/usr/bin/env python3
"""Computer houses' strategic step and production choices, modelled apart from the engine.

Usage: choices_model.py EDITION FIRST_SEED RUNS FRAMES

For each run, a script of what happens to three skirmish houses (money, hits on their buildings,
plans, team needs, harvester and refinery counts, power, army values, defeats, and the factories
taking up a pending choice) and the values the engine must reach every frame. Each frame's events
come first; then, house by house, the four choices on frames divisible by 8 (building, vehicle,
infantry, aircraft) and the strategic step with the enemy predictions whenever the house's own
delay has run out. Every house owns a factory building that serves as its yard and can still make
money, so no money emergency is raised. The defence planner finds type B1 for every placeholder
and the wall planner adds no walls.

Lines: "run SEED", "rule NAME v0 v1 v2", "unit|infantry|aircraft INDEX COST TECH", "drain INDEX D",
"house H DIFF IQ TECH X Y", "e FRAME H KEY ARGS...", and the expected "x FRAME H BS BU BI BA MS EN"
whenever a house's values change and "d FRAME DRAWS" whenever the generator's raw draws do.
"""
import math
import os
import random
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from frame_crc_oracle import Generator  # noqa: E402

# Building types in the order the test makes them.
YARD, PLANT, FACT, REFN, B1, B2, B3, B4 = range(8)
UNITS, INFANTRY, AIRCRAFT = 4, 3, 2
HOUSES = 3
MAX = 2147483646


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class Counted:
    def __init__(self, seed):
        self.g = Generator(seed)
        self.draws = 0

    def raw(self):
        self.draws += 1
        return self.g.draw()

    def pick(self, low, high):
        if low == high:
            return low
        lo, span = (low, high - low) if low < high else (high, low - high)
        span &= 0xFFFFFFFF
        bit = next((b for b in range(31, 0, -1) if span >> b & 1), 0)
        mask = 0xFFFFFFFF if bit == 31 else (2 << bit) - 1
        while True:
            value = self.raw() & mask
            if value <= span:
                v = (lo + value) & 0xFFFFFFFF
                return v - (1 << 32) if v & 0x80000000 else v


class House:
    def __init__(self, index):
        self.id = index
        self.bs = self.bu = self.bi = self.ba = -1
        self.ms = 0
        self.enemy = -1
        self.anger = [0] * HOUSES
        self.defeated = False
        self.money = 0
        self.attack = -100000
        self.nodes = []
        self.teams = []  # [id, lines [(kind, type, qty)], created, reinforce, full, activated, forced]
        self.gatherers = 1
        self.refineries = 1
        self.output = 0
        self.drain = 0
        self.army = [0, 0, 0]
        self.timer = 0


class World:
    def __init__(self, edition, seed, script):
        self.qm = edition == "qm"
        self.rng = Counted(seed)
        self.s = script
        self.rules = {}
        self.rules["hpr"] = [script.randrange(0, 4) for _ in range(3)]
        self.rules["wall"] = [script.randrange(0, 101) for _ in range(3)]
        self.rules["fill"] = [script.choice([0, 0, 30, 50, 100]) for _ in range(3)]
        self.rules["fudge"] = [script.choice([0, 5, 10, 25]) for _ in range(3)]
        self.harvester_iq = script.randrange(0, 4)
        if not self.qm:
            one = script.randrange(0, 4)
            self.rules["hpr"] = [one] * 3
        self.cost = {k: [script.randrange(1, 40) * 50 for _ in range(n)]
                     for k, n in (("unit", UNITS), ("infantry", INFANTRY), ("aircraft", AIRCRAFT))}
        self.tech = {k: [script.randrange(1, 4) for _ in range(n)]
                     for k, n in (("unit", UNITS), ("infantry", INFANTRY), ("aircraft", AIRCRAFT))}
        self.drains = [0, 0, 0, 0] + [script.choice([0, 0, 10, 30, 50, 80]) for _ in range(4)]
        self.houses = [House(h) for h in range(HOUSES)]
        self.centres = [(script.randrange(5, 60), script.randrange(5, 60)) for _ in range(HOUSES)]
        self.out = []
        self.next_team = 0
        self.out.append("run %d" % seed)
        for name in ("hpr", "fill", "wall", "fudge"):
            self.out.append("rule %s %d %d %d" % ((name,) + tuple(self.rules[name])))
        self.out.append("rule harvesteriq %d 0 0" % self.harvester_iq)
        for kind, n in (("unit", UNITS), ("infantry", INFANTRY), ("aircraft", AIRCRAFT)):
            for i in range(n):
                self.out.append("%s %d %d %d" % (kind, i, self.cost[kind][i], self.tech[kind][i]))
        for i in range(B1, B4 + 1):
            self.out.append("drain %d %d" % (i, self.drains[i]))
        for h in self.houses:
            h.diff = script.randrange(0, 3)
            h.iq = script.randrange(0, 5)
            h.techlevel = script.randrange(1, 4)
            x, y = self.centres[h.id]
            self.out.append("house %d %d %d %d %d %d" % (h.id, h.diff, h.iq, h.techlevel, x, y))
            self.event(0, h, "money", script.randrange(0, 50) * 100)
            for _ in range(script.randrange(0, 5)):
                self.event(0, h, "plan", script.choice([-1, B1, B2, B3, B4, REFN]))

    # ---- events ----

    def event(self, frame, h, key, *args):
        self.out.append("e %d %d %s %s" % (frame, h.id, key, " ".join(str(a) for a in args)))
        if key == "money":
            h.money = args[0]
        elif key == "attack":
            h.attack = frame
        elif key == "take":
            kind = args[0]
            if kind == "bs":
                h.bs = -1
                h.nodes.pop(0)
            else:
                setattr(h, kind, -1)
        elif key == "plan":
            h.nodes.append(args[0])
        elif key == "gatherers":
            h.gatherers = args[0]
        elif key == "refineries":
            h.refineries = args[0]
        elif key == "power":
            h.output, h.drain = args
        elif key == "army":
            h.army = list(args)
        elif key == "team":
            ident, created, reinforce = args[0], args[1], args[2]
            lines = []
            rest = args[3:]
            for i in range(0, len(rest), 3):
                lines.append((rest[i], rest[i + 1], rest[i + 2]))
            h.teams.append([ident, lines, created, reinforce, 0, 0, 0])
        elif key == "flag":
            ident, which, value = args
            for t in h.teams:
                if t[0] == ident:
                    t[4 + which] = value
        elif key == "drop":
            h.teams = [t for t in h.teams if t[0] != args[0]]
        elif key == "defeat":
            h.defeated = True

    def events(self, f):
        s = self.s
        for h in self.houses:
            if h.defeated:
                continue
            if s.random() < 0.02:
                self.event(f, h, "money", s.choice([0, 10, 24, 25, 30, 500, 1500, 5000, 20000]))
            if s.random() < 0.004:
                self.event(f, h, "attack")
            if h.bs != -1 and s.random() < 0.3:
                self.event(f, h, "take", "bs")
            for kind in ("bu", "bi", "ba"):
                if getattr(h, kind) != -1 and s.random() < 0.2:
                    self.event(f, h, "take", kind)
            if s.random() < 0.05 and len(h.nodes) < 12:
                self.event(f, h, "plan", s.choice([-1, B1, B2, B3, B4, REFN]))
            if s.random() < 0.01:
                self.event(f, h, "gatherers", s.randrange(1, 7))
            if s.random() < 0.005:
                self.event(f, h, "refineries", s.randrange(1, 4))
            if s.random() < 0.02:
                self.event(f, h, "power", s.randrange(0, 21) * 10, s.randrange(0, 21) * 10)
            if s.random() < 0.01:
                self.event(f, h, "army", s.randrange(0, 10001), s.randrange(0, 10001), s.randrange(0, 10001))
            if s.random() < 0.015 and len(h.teams) < 8:
                lines = []
                for _ in range(s.randrange(1, 4)):
                    kind = s.randrange(0, 3)
                    count = (UNITS, INFANTRY, AIRCRAFT)[kind]
                    lines += [kind, s.randrange(0, count), s.randrange(1, 5)]
                self.next_team += 1
                self.event(f, h, "team", self.next_team, f, int(s.random() < 0.3), *lines)
            if h.teams and s.random() < 0.02:
                self.event(f, h, "flag", s.choice(h.teams)[0], s.randrange(0, 3), s.randrange(0, 2))
            if h.teams and s.random() < 0.005:
                self.event(f, h, "drop", s.choice(h.teams)[0])
            if s.random() < 0.0004:
                self.event(f, h, "defeat")

    # ---- the routines ----

    def pick_enemy(self, h):
        best, enemy = 0, -1
        for o in range(HOUSES):
            if o == h.id or self.houses[o].defeated:
                continue
            if h.anger[o] > best:
                best, enemy = h.anger[o], o
        h.enemy = enemy

    def expert(self, h, f):
        if h.enemy == -1:
            fx, fy = self.centres[h.id]
            nearest, distance = -1, 0
            for o in self.houses:
                if o is h or o.defeated:
                    continue
                ox, oy = self.centres[o.id]
                dx, dy = (ox - fx) * 256.0, (oy - fy) * 256.0
                d = int(math.sqrt(dx * dx + dy * dy))
                if nearest == -1 or d < distance:
                    nearest, distance = o.id, d
            if nearest != -1:
                h.anger[nearest] += 1
                self.pick_enemy(h)
        if h.enemy != -1 and self.houses[h.enemy].defeated:
            h.anger[h.enemy] = 0
            self.pick_enemy(h)
            h.enemy = -1
        money = h.money
        if h.ms == 0 and money <= 24:
            h.ms = 1
        if h.ms == 1 and money > 24:
            h.ms = 0
        if h.ms == 3 and h.attack + 900 < f:
            h.ms = 0
        if f < h.attack + 900:
            h.ms = 3
        return 105 + self.rng.pick(1, 7)

    def predictions(self, h):
        if not self.qm or h.enemy == -1:
            return
        e = self.houses[h.enemy]
        fudge = f32(float(self.rules["fudge"][h.diff]))
        scale = f32(fudge * f32(0.01))
        for total in (e.army[2] + 3000, e.army[1] + 3000, e.army[0] + 3000):
            m = int(f32(scale * f32(float(total))))
            self.rng.pick(-m, m)

    def building(self, h):
        if h.bs != -1 or not h.nodes:
            return
        t = h.nodes[0]
        if t == -1:
            if self.rng.pick(0, 99) < self.rules["wall"][h.diff]:
                pass  # the wall planner adds no walls
            h.nodes[0] = t = B1
        d = self.drains[t]
        if h.output < h.drain + d and t != YARD and d >= 1:
            h.nodes.insert(0, PLANT)
            return
        h.bs = t

    def team_choice(self, h, kind):
        count = (UNITS, INFANTRY, AIRCRAFT)[kind]
        name = ("unit", "infantry", "aircraft")[kind]
        need = [0] * count
        oldest = [2147483647] * count
        for t in h.teams:
            _, lines, created, reinforce, full, activated, forced = t
            if not ((reinforce and not full) or (not forced and not activated)):
                continue
            for k, ty, qty in lines:
                if k != kind:
                    continue
                need[ty] += qty
                oldest[ty] = min(oldest[ty], created)
        listed, best, earliest = [], 0, -1
        for i in range(count):
            if need[i] <= 0 or self.tech[name][i] > h.techlevel or h.money < self.cost[name][i]:
                continue
            if not listed or need[i] > best:
                listed, best = [], need[i]
            listed.append(i)
            if earliest == -1 or oldest[i] < oldest[earliest]:
                earliest = i
        r = self.rng.pick(0, MAX)
        if r / float(MAX) < self.rules["fill"][h.diff] / 100.0:
            return earliest
        if not listed:
            return -1
        return listed[self.rng.pick(0, len(listed) - 1)]

    def unit(self, h):
        if h.bu != -1:
            return
        quota = h.refineries * self.rules["hpr"][h.diff]
        if h.iq >= self.harvester_iq and h.gatherers < quota and h.techlevel >= self.tech["unit"][0]:
            h.bu = 0
            return
        h.bu = self.team_choice(h, 0)

    def run(self, frames):
        last = {}
        draws = -1
        for f in range(frames):
            self.events(f)
            for h in self.houses:
                if h.defeated:
                    continue
                if f % 8 == 0:
                    self.building(h)
                    self.unit(h)
                    if h.bi == -1:
                        h.bi = self.team_choice(h, 1)
                    if h.ba == -1:
                        h.ba = self.team_choice(h, 2)
                if h.timer == 0:
                    h.timer = self.expert(h, f)
                    self.predictions(h)
                h.timer -= 1
            for h in self.houses:
                values = (h.bs, h.bu, h.bi, h.ba, h.ms, h.enemy)
                if last.get(h.id) != values:
                    last[h.id] = values
                    self.out.append("x %d %d %d %d %d %d %d %d" % ((f, h.id) + values))
            if self.rng.draws != draws:
                draws = self.rng.draws
                self.out.append("d %d %d" % (f, draws))
        return self.out


def main():
    edition, first, runs, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    lines = []
    for seed in range(first, first + runs):
        world = World(edition, seed, random.Random(seed * 7919 + (1 if edition == "qm" else 0)))
        lines += world.run(frames)
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
