#!/usr/bin/env python3
"""An independent model of the land seeding's grid partition and of the land spreader on a
30 x 30 map of water, whose printed values are the expected answers of the land seeding suite.

  spread_model.py partition   the rectangles of the grid for the listed draws
  spread_model.py spread      the spreads of the 30 x 30 fixture over the listed draw stream
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from rmg_model import K, f32, polar, table_sqrt  # noqa: E402

MASK = 0xFFFFFFFF


class Stream:
    """The generator's table with the listed words first and zero taps: the words come out in
    order, then the table's feedback continues from them."""

    def __init__(self, words):
        self.table = list(words) + [0] * (250 - len(words))
        self.position, self.tap, self.count = 0, 103, 0
        self.spare = None

    def draw(self):
        self.count += 1
        self.table[self.position] ^= self.table[self.tap]
        value = self.table[self.position]
        self.position = (self.position + 1) % 250
        self.tap = (self.tap + 1) % 250
        return value

    def fraction(self):
        return self.draw() * K

    def below(self, m):
        while True:
            k = math.floor(m * self.fraction())
            if k <= m - 1:
                return k

    def normal(self):
        if self.spare is not None:
            value, self.spare = self.spare, None
            return value
        while True:
            pair = polar(self.draw(), self.draw())
            if pair is not None:
                self.spare = pair[1]
                return pair[0]


def partition(stream, n, rect):
    x0, y0, w, h = rect
    s = int(table_sqrt(float(n)))
    c = s if s * s == n else s + 1
    r = c if c * s < n else s
    columns = stream.fraction() < 0.5
    iw, ih = (int(w / r), int(h / c)) if columns else (int(w / c), int(h / r))
    items = [c] * r
    open_lines = list(range(r))
    for _ in range(r * c - n):
        k = stream.below(len(open_lines))
        items[open_lines.pop(k)] = s
    out = []
    for line in range(r):
        x = x0 + line * int(w / r) if columns else x0
        y = y0 if columns else y0 + line * int(h / r)
        if items[line] < c:
            if columns:
                y += ih // 2
            else:
                x += iw // 2
        for _ in range(items[line]):
            out.append((x + 2, y + 2, iw - 4, ih - 4))
            if columns:
                y += ih
            else:
                x += iw
    return out


PARTITIONS = [
    (3, (2, 5, 70, 70), [0x10000000, 0x10000000]),
    (3, (2, 5, 70, 70), [0xF0000000, 0xF0000000]),
    (4, (2, 5, 70, 70), [0x10000000]),
    (9, (0, 0, 90, 60), [0xF0000000]),
    (5, (2, 5, 70, 70), [0x10000000, 0x90000000]),
    (5, (2, 5, 73, 76), [0xC0000000, 0x10000000]),
    (7, (3, 4, 80, 90), [0x30000000, 0x10000000, 0xF0000000]),
]


def partitions():
    for n, rect, words in PARTITIONS:
        out = partition(Stream(words), n, rect)
        print("    {%d, {%s}, {%s}, {%s}}," % (n, ", ".join(map(str, rect)),
                                              ", ".join("0x%08Xu" % w for w in words),
                                              ", ".join("{%d, %d, %d, %d}" % q for q in out)))


W = H = 30
START, END = W, W + 2 * H


def on_map(x, y):
    return START < x + y <= END and x - y < START and y - x < START


class Heap:
    def __init__(self, size):
        self.size, self.items = size, [None]

    def insert(self, node):
        if len(self.items) >= self.size:
            return False
        self.items.append(node)
        k = len(self.items) - 1
        while k >= 2 and self.items[k // 2][1] > node[1]:
            self.items[k] = self.items[k // 2]
            k //= 2
        self.items[k] = node
        return True

    def extract(self):
        if len(self.items) == 1:
            return None
        top = self.items[1]
        last = self.items.pop()
        count = len(self.items) - 1
        if count >= 1:
            self.items[1] = last
        if count >= 2:
            slot = 1
            while True:
                best, left = slot, 2 * slot
                if left <= count and self.items[left][1] < self.items[slot][1]:
                    best = left
                if left + 1 <= count and self.items[left + 1][1] < self.items[best][1]:
                    best = left + 1
                if best == slot:
                    break
                self.items[slot], self.items[best] = self.items[best], self.items[slot]
                slot = best
        return top


def weighted_distance(a, b, shape, sc, xw, yw):
    if shape == (0, 0, 0, 0):
        return table_sqrt(float((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2))
    u = ((b[0] - b[1]) >> 1) - ((sc[0] - sc[1]) >> 1)
    v = ((b[0] + b[1]) >> 1) - ((sc[0] + sc[1]) >> 1)
    if u == 0 and v == 0:
        return 0.0
    d = table_sqrt(float(u * u + v * v))
    return (xw * abs(u) / d + yw * abs(v) / d) * max(abs(a[0] - b[0]), abs(a[1] - b[1]))


def in_shape(cell, shape, ellipse, a, b):
    x, y, w, h = shape
    if shape == (0, 0, 0, 0):
        return True
    if ellipse:
        u = (cell[0] - cell[1] + W - 2 * x - 1) * 0.5 - w * 0.5
        v = (cell[0] + cell[1] - W - 1 - 2 * y) * 0.5 - h * 0.5
        return u * u * a + v * v * b < 1.0
    return x <= cell[0] < x + w and y <= cell[1] < y + h


def spread(stream, state, size, shape, start, ellipse, sc, step, weighted):
    """One spread with the shore builder answering true; the land's cells, the count returned."""
    region, spread_mark = state["region"], state["spread"]
    current = state["current"]
    n = max(size, 400)
    if start == (0, 0):
        for tries in range(1, 201):
            c = stream.below(W)
            r = stream.below(H)
            if tries >= 200:
                return 0
            start = (c + r + 1, W + r - c)
            if region.get(start, -1) == 0:
                break
    xw = yw = 0.0
    if weighted and shape != (0, 0, 0, 0):
        w, h = float(shape[2]), float(shape[3])
        if shape[3] >= shape[2]:
            xw, yw = f32(f32(h / w) * f32(1.2)), 1.0
        else:
            xw, yw = 1.0, f32(f32(w / h) * f32(1.2))
    a = 1.0 / ((shape[2] * 0.5) ** 2) if shape[2] else math.inf
    b = 1.0 / ((shape[3] * 0.5) ** 2) if shape[3] else math.inf
    pool = max(8 * n + 2, 100)
    heap = Heap(pool)
    used = 1
    spread_mark[start] = current
    heap.insert((start, 0.0))
    cx, cy = float(start[0]), float(start[1])
    taken = 0
    node = heap.extract()
    drain = False
    while node is not None:
        here = node[0]
        region[here] = current
        state["land"].add(here)
        centre = (int(cx + 0.5), int(cy + 0.5))
        for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
            nxt = (here[0] + dx, here[1] + dy)
            if not on_map(*nxt) or region.get(nxt, -1) != 0 or spread_mark.get(nxt) == current:
                continue
            if used >= pool or not in_shape(nxt, shape, ellipse, a, b):
                continue
            if weighted:
                score = weighted_distance(centre, nxt, shape, sc, xw, yw)
            else:
                score = weighted_distance(centre, nxt, (0, 0, 0, 0), sc, 0, 0) + 5.0 * stream.fraction()
            used += 1
            spread_mark[nxt] = current
            heap.insert((nxt, f32(score)))
        cx += step * stream.normal()
        cy += step * stream.normal()
        taken += 1
        node = heap.extract()
        if node is not None and taken >= n:
            drain = True
            break
    if drain:
        node = heap.extract()
        while node is not None:
            if region.get(node[0], -1) == 0:
                region[node[0]] = current
                state["land"].add(node[0])
            taken += 1
            node = heap.extract()
    state["current"] = current + 1
    return taken


def words():
    return [(i * 2654435761 + 0x9E3779B9) & MASK for i in range(103)]


def land_hash(cells):
    h = 0
    for x, y in sorted(cells):
        h = (h * 31 + x * 256 + y) & MASK
    return h


SPREADS = [
    # size, shape, start, ellipse, shape centre, step, weighted
    (1, (0, 0, 0, 0), (31, 30), False, (0, 0), 0.75, False),
    (400, (0, 0, 0, 0), (31, 30), False, (0, 0), 0.75, False),
    (401, (0, 0, 0, 0), (31, 30), False, (0, 0), 0.75, False),
    (450, (3, 3, 24, 16), (31, 30), True, (31, 30), 0.75, True),
    (500, (0, 0, 0, 0), (0, 0), False, (0, 0), 0.25, False),
]


def spreads():
    for size, shape, start, ellipse, sc, step, weighted in SPREADS:
        stream = Stream(words())
        region = {}
        for x in range(0, W + H + 1):
            for y in range(0, W + H + 1):
                if on_map(x, y):
                    region[(x, y)] = 0
        state = {"region": region, "spread": {}, "current": 3, "land": set()}
        got = spread(stream, state, size, shape, start, ellipse, sc, step, weighted)
        print("    {%d, {%s}, {%d, %d}, %s, {%d, %d}, %r, %s, %d, %d, %d, 0x%08Xu, %d}," % (
            size, ", ".join(map(str, shape)), start[0], start[1], str(ellipse).lower(), sc[0], sc[1], step,
            str(weighted).lower(), got, len(state["land"]), state["current"], land_hash(state["land"]),
            stream.count))


if __name__ == "__main__":
    {"partition": partitions, "spread": spreads}[sys.argv[1]]()
