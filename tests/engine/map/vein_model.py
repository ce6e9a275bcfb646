#!/usr/bin/env python3
"""A veinhole monster's vein field growing and, after the monster's death, shrinking away,
modelled apart from the engine.

Usage: vein_model.py FILE
FILE holds the start: "seed S", "draws D" (the generator's draws already made), "monster X Y",
"max M" (the node limit), "rates GROW SHRINK", "isveins N..." (the overlay types that count as
veins), "report F..." (frames to report), "die F" (the death is asked for after frame F), then
one "cell X Y LEVEL SLOPE LAND OVERLAY DATA" line per cell of the region around the monster, in
the map's own walking order. The monster was made at frame 0 and the growth system set up then. The test's world
loads no tile types, so recalculating a cell's attributes, which the cell code does after every
vein change it makes, flattens a cell without veins; veins keep the slope they lie on.
Prints, for each reported frame and for the frame the shrinking ends ("end"), the line
"frame F draws N" followed by the vein cells, "X,Y,DATA" each, sorted by Y then X.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from frame_crc_oracle import Generator, signed32  # noqa: E402

VEINS = 126
ORTHOGONAL = [(0, -1), (1, 0), (0, 1), (-1, 0)]  # facings 0, 2, 4, 6
AROUND = [(0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)]
HOSTILE = {2, 3, 6, 8}  # water, rock, beach, ice

# The mouth's tables: transition stage, loop stage, entry step and entry stage by state.
TRANSITION = [-1, 4, -1, -1]
LOOP = [8, 4, 13, 6]
ENTRY_STEP = [0, -1, -1, -1]
ENTRY_STAGE = [-1, 3, 12, 5]
IDLE, DYING = 0, 3


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


class LeftTheRegion(Exception):
    pass


class Cell:
    def __init__(self, level, slope, land, overlay, data):
        self.level, self.slope, self.land, self.overlay, self.data = level, slope, land, overlay, data


class World:
    def __init__(self, lines):
        self.cells = {}
        self.order = []
        self.isveins = set()
        for line in lines:
            words = line.split()
            if not words:
                continue
            key, values = words[0], words[1:]
            if key == "seed":
                self.generator = Generator(int(values[0], 0))
            elif key == "draws":
                self.start_draws = int(values[0])
            elif key == "monster":
                self.location = (int(values[0]), int(values[1]))
            elif key == "max":
                self.max = int(values[0])
            elif key == "rates":
                self.grow_rate, self.shrink_rate = int(values[0]), int(values[1])
            elif key == "isveins":
                self.isveins = {int(v) for v in values}
            elif key == "report":
                self.report = [int(v) for v in values]
            elif key == "die":
                self.die = int(values[0])
            elif key == "cell":
                x, y, level, slope, land, overlay, data = (int(v) for v in values)
                self.cells[(x, y)] = Cell(level, slope, land, overlay, data)
                self.order.append((x, y))
        self.draws = 0
        for _ in range(self.start_draws):
            self.draw()

    # ---- the generator ----
    def draw(self):
        self.draws += 1
        return signed32(self.generator.draw())

    def variant_flat(self):
        return abs(self.draw()) % 3

    def variant_slope(self):
        return abs(self.draw()) & 1

    # ---- cells ----
    def at(self, x, y):
        if (x, y) not in self.cells:
            raise LeftTheRegion((x, y))
        return self.cells[(x, y)]

    def recalc(self, x, y):
        c = self.at(x, y)
        if c.overlay != VEINS:
            c.slope = 0

    def is_veins_type(self, c):
        return c.overlay in self.isveins

    def grown(self, c):
        return c.overlay == VEINS and c.data >= 48

    def vein_frame(self, x, y):
        mask = 0
        for i, (dx, dy) in enumerate(ORTHOGONAL):
            n = self.at(x + dx, y + dy)
            if n.overlay == -1:
                continue
            if n.slope != 0 and not self.is_veins_type(n):
                continue
            if self.grown(n) or (n.overlay != VEINS and self.is_veins_type(n)):
                mask |= 1 << i
        return mask

    def can_place(self, x, y):
        c = self.at(x, y)
        if c.slope > 4 or c.land in HOSTILE:
            return False
        if c.overlay != -1 and not self.is_veins_type(c):
            return False
        for dx, dy in ORTHOGONAL:
            n = self.at(x + dx, y + dy)
            if n.slope >= 5 and c.slope == 0 and not self.is_veins_type(n):
                return False
            if n.land in HOSTILE or (n.overlay != -1 and not self.is_veins_type(n)):
                return False
        return True

    def place_veins(self, x, y):
        if not self.can_place(x, y):
            return
        c = self.at(x, y)
        c.overlay = VEINS
        if c.slope != 0:
            c.data = 51 + 2 * c.slope + self.variant_slope()
            self.recalc(x, y)
            return
        c.data = 48 + self.variant_flat()
        for dx, dy in ORTHOGONAL:
            n = self.at(x + dx, y + dy)
            if self.grown(n) or (n.overlay != VEINS and self.is_veins_type(n)):
                continue
            if n.slope != 0:
                n.overlay = VEINS
                n.data = 51 + 2 * n.slope + self.variant_slope()
            else:
                mask = self.vein_frame(x + dx, y + dy)
                if n.overlay == -1 or mask != n.data // 3:
                    n.overlay = VEINS
                    n.data = 3 * mask + self.variant_flat()
                    self.recalc(x + dx, y + dy)
        self.recalc(x, y)

    def redraw_veins(self, x, y):
        c = self.at(x, y)
        c.data = 0
        mask = self.vein_frame(x, y)
        if mask == 0 or c.slope != 0:
            c.overlay = -1
        else:
            c.data = 3 * mask + self.variant_flat()
        for dx, dy in ORTHOGONAL:
            n = self.at(x + dx, y + dy)
            if n.slope != 0 or n.overlay != VEINS or n.data > 47:
                continue
            m = self.vein_frame(x + dx, y + dy)
            if m == 0:
                n.overlay = -1
            else:
                n.data = 3 * m + self.variant_flat()
            self.recalc(x + dx, y + dy)
        self.recalc(x, y)


class Heap:
    """The binary min-heap of node numbers, slot 0 unused, holding at most size - 1 nodes."""

    def __init__(self, size, keys):
        self.size, self.keys, self.slots = size, keys, [None]

    def count(self):
        return len(self.slots) - 1

    def insert(self, node):
        if self.count() + 1 >= self.size:
            return False
        self.slots.append(node)
        k = self.count()
        while k >= 2 and self.keys[self.slots[k // 2]] > self.keys[node]:
            self.slots[k] = self.slots[k // 2]
            k //= 2
        self.slots[k] = node
        return True

    def heapify(self, slot):
        while True:
            best, left = slot, 2 * slot
            if left <= self.count() and self.keys[self.slots[left]] < self.keys[self.slots[slot]]:
                best = left
            if left + 1 <= self.count() and self.keys[self.slots[left + 1]] < self.keys[self.slots[best]]:
                best = left + 1
            if best == slot:
                return
            self.slots[slot], self.slots[best] = self.slots[best], self.slots[slot]
            slot = best

    def extract_min(self):
        if self.count() == 0:
            return None
        top = self.slots[1]
        last = self.slots.pop()
        if self.count() >= 1:
            self.slots[1] = last
            if self.count() >= 2:
                self.heapify(1)
        return top

    def remove_matching(self, cell, cells):
        match = next((i for i in range(1, self.count() + 1) if cells[self.slots[i]] == cell), 0)
        if match == 0:
            return False
        last = self.slots.pop()
        if match == self.count() + 1:
            return True
        if match != 1 and not self.keys[last] > self.keys[self.slots[match // 2]]:
            k = match
            while k >= 2 and self.keys[self.slots[k // 2]] > self.keys[last]:
                self.slots[k] = self.slots[k // 2]
                k //= 2
            self.slots[k] = last
        else:
            self.slots[match] = last
            self.heapify(match)
        return True


class Monster:
    def __init__(self, world):
        self.w = world
        self.x, self.y = world.location
        self.claimed, self.owned = set(), set()
        self.dying = False
        self.state, self.next, self.stage, self.step, self.rate = IDLE, IDLE, -1, 0, 4
        self.stage_start, self.stage_delay = 0, 4
        self.growth_start, self.growth_delay = 0, world.grow_rate
        self.reset_queue()

    def reset_queue(self):
        self.cells, self.keys, self.vein_count = [], [], 0
        self.heap = Heap(self.w.max, self.keys)

    def queue(self, cell, key):
        if len(self.cells) >= self.w.max:
            return
        self.cells.append(cell)
        self.keys.append(f32(key))
        self.heap.insert(len(self.cells) - 1)

    def growth_key(self, frame):
        r = self.w.draw()
        return frame // 50 + abs(int(math.fmod(r, 50))) + 1

    # ---- setting up ----
    def build_growth_queue(self):
        w = self.w
        self.reset_queue()
        self.owned = set()
        seen, todo = set(), []
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                p = (self.x + dx, self.y + dy)
                c = w.at(*p)
                if c.overlay != VEINS:
                    continue
                todo.append(p)
                self.claimed.add(p)
                self.owned.add(p)
                seen.add(p)
                if c.data & 0xFC == 48:
                    self.vein_count += 1
                else:
                    self.queue(p, 0.0)
        while todo:
            cx, cy = todo.pop()
            for dx, dy in AROUND:
                p = (cx + dx, cy + dy)
                a = w.at(*p)
                if a.overlay != VEINS or p in seen:
                    continue
                if (a.data < 48 or a.data > 52) and w.can_place(*p):
                    if len(self.cells) < w.max:
                        self.queue(p, 0.0)
                        if a.data >= 48:
                            todo.append(p)
                else:
                    todo.append(p)
                    self.vein_count += 1
                seen.add(p)
                self.claimed.add(p)
                self.owned.add(p)
                self.vein_count += 1

    def build_shrinking_queue(self):
        self.reset_queue()
        for p in self.w.order:
            if len(self.cells) >= self.w.max:
                break
            if not self.w.grown(self.w.at(*p)) or p not in self.owned:
                continue
            dx, dy = p[0] - self.x, p[1] - self.y
            self.queue(p, 1000 - int(math.sqrt(dx * dx + dy * dy)))
            self.vein_count += 1

    # ---- growth and shrinking ----
    def grow(self, frame):
        w = self.w
        if len(self.cells) > w.max - 40 or self.vein_count > w.max - 100:
            return
        n = abs(w.draw()) % 5
        node = self.heap.extract_min()
        taken = 0
        while node is not None:
            p = self.cells[node]
            c = w.at(*p)
            if c.data <= 47:
                w.place_veins(*p)
                self.vein_count += 1
            if c.overlay == VEINS:
                self.owned.add(p)
            if c.data >= 48:
                for dx, dy in ORTHOGONAL:
                    q = (p[0] + dx, p[1] + dy)
                    a = w.at(*q)
                    if abs(a.level - c.level) > 1:
                        continue
                    if w.can_place(*q) and q not in self.claimed and len(self.cells) < w.max:
                        self.queue(q, self.growth_key(frame))
                        self.claimed.add(q)
                    self.owned.add(q)
            if taken == n:
                return
            taken += 1
            node = self.heap.extract_min()

    def reduce_veins_at(self, p, frame):
        w = self.w
        c = w.at(*p)
        if not w.grown(c):
            return
        noted = []
        for dx, dy in ORTHOGONAL:
            a = w.at(p[0] + dx, p[1] + dy)
            noted.append(a.overlay == VEINS and (a.data < 48 or a.data > 51))
        w.redraw_veins(*p)
        self.vein_count -= 1
        for i, (dx, dy) in enumerate(ORTHOGONAL):
            q = (p[0] + dx, p[1] + dy)
            if w.at(*q).overlay != -1:
                continue
            self.owned.discard(q)
            self.claimed.discard(q)
            if noted[i] and not self.dying:
                self.heap.remove_matching(q, self.cells)
        if c.overlay == -1:
            self.owned.discard(p)
            self.claimed.discard(p)
        elif not self.dying and len(self.cells) < w.max:
            self.queue(p, self.growth_key(frame))
            self.owned.add(p)
            self.claimed.add(p)

    def shrink(self, frame):
        n = abs(self.w.draw()) % 4
        for _ in range(n + 1):
            node = self.heap.extract_min()
            if node is None:
                return
            self.reduce_veins_at(self.cells[node], frame)

    def destroy(self):
        w = self.w
        centre = w.at(self.x, self.y)
        centre.overlay, centre.data = VEINS, 0
        w.recalc(self.x, self.y)
        for f, (dx, dy) in enumerate(AROUND):
            n = w.at(self.x + dx, self.y + dy)
            n.overlay, n.data = (VEINS if f % 2 == 0 else -1), 0
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                w.place_veins(self.x + dx, self.y + dy)
                w.recalc(self.x + dx, self.y + dy)
        self.build_shrinking_queue()
        self.dying = True

    # ---- one frame ----
    def ai(self, frame):
        w = self.w
        if frame - self.stage_start >= self.stage_delay and self.rate != 0:
            self.stage += self.step
            self.stage_start, self.stage_delay = frame, self.rate
        if self.state == IDLE:
            if self.next != DYING and self.stage == TRANSITION[IDLE]:
                r = w.draw()
                if float(abs(int(math.fmod(r, 10000)))) * 0.0001 < 0.004:
                    self.stage = LOOP[IDLE] - 1
                    self.step = -1
        elif self.state == DYING:
            if self.stage == -1 and not self.dying:
                self.destroy()
        if frame - self.growth_start >= self.growth_delay:
            if self.dying:
                self.shrink(frame)
                self.growth_delay = w.shrink_rate
            else:
                self.grow(frame)
                self.growth_delay = w.grow_rate
            self.growth_start = frame
        if self.dying:
            return
        if self.stage == TRANSITION[self.state]:
            if self.next != self.state:
                self.state = self.next
                self.step, self.stage = ENTRY_STEP[self.state], ENTRY_STAGE[self.state]
            else:
                self.step = 0
        elif self.stage == -1:
            self.step = 0


def print_state(w, label, frame):
    print(label, frame, "draws", w.draws)
    veins = sorted((p for p, c in w.cells.items() if c.overlay == VEINS), key=lambda p: (p[1], p[0]))
    print(" ".join("%d,%d,%d" % (x, y, w.cells[(x, y)].data) for x, y in veins))


def main():
    with open(sys.argv[1]) as text:
        w = World(text.readlines())
    m = Monster(w)
    m.build_growth_queue()
    for p in w.order:
        if w.cells[p].overlay == VEINS and p not in m.claimed:
            w.cells[p].overlay = -1
    frame = 0
    try:
        while frame < 100000:
            frame += 1
            if frame == w.die + 1:
                m.next = DYING
            m.ai(frame)
            if frame in w.report:
                print_state(w, "frame", frame)
            if m.dying and m.heap.count() == 0:
                print_state(w, "end", frame)
                return 0
    except LeftTheRegion as where:
        print("the field left the region at", where, file=sys.stderr)
        return 2
    print("the field never shrank away", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
