#!/usr/bin/env python3
"""A model of projectile flight written from the flight rules, for the flight suite to compare with.

A 40 x 40 map without objects or walls: flat ground at level 0, or a world file of raised cells and
bridged cells (cell heights on flat tiles, a bridge's deck four levels above its cell). Straight and
arcing shells (falling, or floating at half gravity), vertical rockets, homing rockets with and
without a target, and instant hits, each launched at a target cell and flown until it detonates or
leaves the map. The maths is the engine's table-driven maths, read from the tables the suite writes
(trajectory_model.Maths), and the homing step is the model's Projectile_Motion.

Usage: flight_model.py EDITION TABLES SEED FLIGHTS FRAMES [WORLD]
WORLD holds "x y level bridge" per cell that is not flat ground at level 0; with it the launches
start around (33, 41), where the suite raises and bridges its cells, instead of around (20, 20).
Prints per flight "F ..." (the launch), per frame "S x y z vx vy vz" while it flies, and at its
end "D x y z" (the blast point) or "V" (gone off the map), or "L" when the frames ran out.
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from trajectory_model import Maths, cdiv, motion, trunc32  # noqa: E402

MAP_W, MAP_H = 40, 40
GRAVITY = 6
SAFETY = 300
TWO_PI = 2 * 3.141592653589793


def cell_of(c):
    return (int(c[0] / 256), int(c[1] / 256))


class World:
    """The ground under each point: a cell's level in whole levels, and whether a bridge spans it."""

    def __init__(self, lepton_h, cells=None):
        self.lepton_h = lepton_h
        self.deck = trunc32(lepton_h * 4 + 0.5)
        self.cells = cells or {}

    @staticmethod
    def read(lepton_h, path):
        cells = {}
        with open(path) as f:
            for line in f:
                if line.strip():
                    x, y, level, bridge = (int(t) for t in line.split())
                    cells[(x, y)] = (level, bool(bridge))
        return World(lepton_h, cells)

    def ground(self, c):
        return self.lepton_h * self.cells.get(cell_of(c), (0, False))[0]

    def bridge(self, c):
        return self.cells.get(cell_of(c), (0, False))[1]

    def surface(self, c):
        """What a cruising rocket keeps its height over: the ground, or a bridge's deck."""
        return self.ground(c) + (self.deck if self.bridge(c) else 0)


def in_radar(c):
    x, y = cell_of(c)
    return x + y > MAP_W and x - y < MAP_W and y - x < MAP_W and x + y <= MAP_W + 2 * MAP_H


def length(m, a, b):
    dx, dy, dz = float(a[0] - b[0]), float(a[1] - b[1]), float(a[2] - b[2])
    return m.sqrt(dx * dx + dy * dy + dz * dz)


def magnitude(m, v):
    return m.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])


def scale_to(m, v, size):
    if v[0] == 0 and v[1] == 0 and v[2] == 0:
        v[0] = 100.0
    now = magnitude(m, v)
    if now != 0.0:
        f = size / now
        for i in range(3):
            v[i] *= f


class Flight:
    pass


def launch(m, rng, ident, origin=(20, 20)):
    f = Flight()
    f.id = ident
    kind = rng.choice(["arcing", "straight", "floater", "vertical", "homing", "homing", "lost", "instant"])
    f.kind = kind
    f.rot = rng.choice([3, 8, 20]) if kind in ("homing", "lost") else 0
    f.vertical = kind == "vertical"
    f.floater = kind == "floater"
    f.arcing = kind == "arcing"
    f.inviso = kind == "instant"
    f.ranged = rng.random() < 0.3 and kind in ("straight", "floater")
    f.airburst = kind in ("homing", "lost") and rng.random() < 0.15
    f.very_high = kind in ("homing", "lost") and rng.random() < 0.2
    f.accel = rng.choice([1, 3, 6])
    f.lock = rng.choice([0, 0, 4])
    f.speed = rng.choice([20, 39, 40, 60])
    f.arm = rng.choice([0, 0, 3])
    f.altitude = rng.choice([400, 2000])
    f.variation = rng.choice([0.0, 0.0, 0.25])
    # Inside the radar diamond, away from its edges.
    while True:
        start = (rng.randint((origin[0] - 10) * 256, (origin[0] + 10) * 256),
                 rng.randint((origin[1] - 10) * 256, (origin[1] + 10) * 256))
        if in_radar(start):
            break
    # Target cells lie on the map too.
    while True:
        f.cell = (int(start[0] / 256) + rng.randint(-6, 6), int(start[1] / 256) + rng.randint(-6, 6))
        if in_radar((f.cell[0] * 256 + 128, f.cell[1] * 256 + 128)):
            break
    f.start = [start[0], start[1], rng.choice([0, 0, 50, 300])]
    if kind in ("homing", "lost"):
        f.v = [rng.uniform(-2, 2), rng.uniform(-2, 2), rng.uniform(0, 2)]
        if rng.random() < 0.1:
            f.v = [0.0, 0.0, 0.0]
    elif kind == "vertical":
        f.v = [0.0, 0.0, rng.uniform(5, 30)]
    else:
        f.v = [rng.uniform(-60, 60), rng.uniform(-60, 60), rng.uniform(-10, 40)]
    return f


def describe(f):
    flags = [f.rot, int(f.vertical), int(f.floater), int(f.arcing), int(f.inviso), int(f.ranged),
             int(f.airburst), int(f.very_high), f.accel, f.lock, f.speed, f.arm, f.altitude]
    return "F %d %s %d %d %d %s %s %s %d %d %d %s %s" % (
        f.id, f.kind, f.start[0], f.start[1], f.start[2], f.v[0].hex(), f.v[1].hex(), f.v[2].hex(),
        f.cell[0], f.cell[1], 0, f.variation.hex(), " ".join(str(x) for x in flags))


def fly(m, world, f, frames, out):
    lepton_h = m.level_lepton_h()
    deck_h = world.deck
    ground = world.ground
    cx, cy = f.cell[0] * 256 + 128, f.cell[1] * 256 + 128
    # The cell's centre stands on its ground; the point aimed at is on its bridge's deck.
    centre = (cx, cy, ground((cx, cy)))
    target = (cx, cy, world.surface((cx, cy)))
    start_z = f.start[2] if f.start[2] > ground(f.start) else ground(f.start) + 1
    loc = [f.start[0], f.start[1], start_z]
    v = list(f.v)
    target_coord = target
    aim = target
    speed = f.speed
    if f.inviso:
        loc = list(aim)
        speed = 0
        scale_to(m, v, 0.0)
    homing = f.rot > 0
    fuse_location = aim
    fuse_proximity = trunc32(length(m, loc, aim))
    fuse_arm = f.arm
    if homing:
        scale_to(m, v, 1.0)
    if f.kind == "lost":
        target = None
        centre = None
    locked = True
    lock_counter = 0
    frames_tracked = 0
    closing = 0.0

    for frame in range(1, frames + 1):
        explode = False
        direct = False
        old = list(loc)
        if not homing:
            if not f.vertical:
                g = GRAVITY / 2.0 if f.floater else GRAVITY
                nxt = [trunc32(old[0] + v[0]), trunc32(old[1] + v[1]), trunc32(old[2] + v[2] - g)]
                moved = [v[0], v[1], v[2] - g]
            else:
                s = trunc32(magnitude(m, v))
                if s < speed:
                    scale_to(m, v, float(s + f.accel))
                moved = list(v)
                nxt = [old[i] + trunc32(v[i]) for i in range(3)]
            gl = ground(nxt)
            deck = gl + deck_h
            bridged = world.bridge(nxt) or world.bridge(old)
            if f.vertical:
                if nxt[2] > f.altitude or nxt[2] - gl < 0:
                    explode = True
                elif bridged and (old[2] < deck) != (nxt[2] < deck):
                    explode = True
            else:
                # A bridge's deck is crossed from above or from below; without an owner the shell
                # stops on it, or just under it.
                from_below = from_above = False
                if bridged:
                    from_below = old[2] < deck
                    if nxt[2] < deck:
                        from_above = not from_below
                        from_below = False
                if from_above:
                    nxt[2] = deck
                    explode = True
                elif from_below:
                    nxt[2] = deck - 20
                    explode = True
                elif nxt[2] < gl:
                    if nxt[2] > gl - 100:
                        nxt[2] = gl
                    explode = True
                if nxt[2] - gl < 2 * lepton_h and cell_of(nxt) == cell_of(target_coord):
                    explode = True
                    direct = True
            if not in_radar(nxt):
                out.append("V")
                return
            if not f.vertical:
                v = moved
            if magnitude(m, v) < 10 and nxt[2] - ground(nxt) < 10:
                explode = True
        else:
            s = magnitude(m, v)
            if locked:
                if f.lock == 0:
                    if speed > 39 or s + 0.5 >= speed:
                        locked = False
                else:
                    if lock_counter < f.lock:
                        lock_counter += 1
                    if lock_counter >= f.lock:
                        locked = False
            a = f.accel
            if locked and f.lock == 0:
                a = 1 if frame % 2 == 0 else 0
            if s < speed:
                scale_to(m, v, min(float(speed), s + a))
            elif s > speed:
                scale_to(m, v, max(0.0, s - cdiv(a, 2)))
            point = target if target is not None else (0, 0, 0)
            phase = ((f.id + frame) % 15) / 15.0 * TWO_PI
            rot = trunc32(f.rot * (1.0 + f.variation + f.variation * m.sin(phase)))
            if trunc32(length(m, old, point)) < 256:
                rot = trunc32(rot * 1.5)
            rot &= 0xFF
            turn = 0 if locked else (rot * 256) & 0xFFFF
            old_distance = trunc32(length(m, old, point))
            nxt = list(old)
            left = motion(m, nxt, v, point, turn, False, f.airburst, f.very_high, False, lepton_h,
                          world.surface)
            gl = ground(nxt)
            height = nxt[2] - gl
            if magnitude(m, v) / 2 >= left or height < 1:
                explode = True
                if height > 0 and not f.airburst and point != (0, 0, 0):
                    nxt = list(point)
            if point == (0, 0, 0) and height >= SAFETY:
                explode = True
            if not locked:
                delta = old_distance - trunc32(length(m, nxt, point))
                if frames_tracked < 60:
                    frames_tracked += 1
                    closing += delta
                else:
                    closing = closing * 59.0 / 60.0 + delta
                    if 0 <= closing < 60 and not f.airburst and not f.very_high:
                        explode = True
            if not explode and (world.bridge(nxt) or world.bridge(old)):
                deck = gl + deck_h
                if (old[2] < deck) != (nxt[2] < deck):
                    nxt[2] = deck
                    explode = True
        loc = nxt
        forced = explode or loc[2] - ground(loc) <= -4 * lepton_h
        if forced and loc[2] < ground(loc):
            loc[2] = ground(loc)
        fuse = 0
        if homing or f.ranged:
            if fuse_arm - frame > 0:
                fuse = 0
            else:
                d = trunc32(length(m, loc, fuse_location))
                if d < 64:
                    fuse = 1
                else:
                    h = cdiv(d, 2)
                    if d <= 511 and h > fuse_proximity:
                        fuse = 2
                    else:
                        fuse_proximity = h
        if not forced and fuse == 0:
            out.append("S %d %d %d %s %s %s" % (loc[0], loc[1], loc[2], v[0].hex(), v[1].hex(), v[2].hex()))
            continue
        if target is not None and (direct or fuse == 1) and not f.airburst:
            probe = [loc[0], loc[1], cdiv(loc[2] + target[2], 2)]
            d = trunc32(length(m, probe, target))
            reach = max(128, 2 * trunc32(magnitude(m, v)))
            if fuse == 1 or (cdiv(d, 3) if direct else d) <= reach:
                loc = list(centre)
        p = list(loc)
        if target is not None and not f.airburst and trunc32(length(m, centre, p)) <= 31:
            p = list(centre)
        if not f.airburst:
            if not forced and not f.arcing and not homing and fuse_location != (0, 0, 0):
                p = list(fuse_location)
            if target is not None and trunc32(length(m, loc, centre)) <= 41:
                p = list(target)
        out.append("S %d %d %d %s %s %s" % (loc[0], loc[1], loc[2], v[0].hex(), v[1].hex(), v[2].hex()))
        out.append("D %d %d %d" % (p[0], p[1], p[2]))
        return
    out.append("L")


def main():
    edition, tables, seed, flights, frames = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(
        sys.argv[5])
    m = Maths(edition, tables)
    world = World(m.level_lepton_h())
    origin = (20, 20)
    if len(sys.argv) > 6:
        world = World.read(m.level_lepton_h(), sys.argv[6])
        origin = (33, 41)
    rng = random.Random(seed)
    out = []
    for n in range(flights):
        f = launch(m, rng, 1000 + n, origin)
        out.append(describe(f))
        fly(m, world, f, frames, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
