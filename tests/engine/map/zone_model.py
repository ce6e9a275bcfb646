#!/usr/bin/env python3
"""An independent model of the movement zones and the pathfinding subzones, for the zone tests
to compare against. It reads a file of zone records (the square's side S, then per record one
byte of passability class and one of level, row after row) and prints what the test prints.

  zone_model.py RECORDS TYPES    TYPES: comma-separated movement zone types whose numbers to print

Two fills make the zones: the scanline fill step by step, in the order of visits the engine
keeps, and a plain 8-neighbour flood per class and level. They agree wherever neighbouring levels
differ by 0 or by 2 and more, and the model refuses to answer where they do not.
"""
import struct
import sys
import threading

OUTSIDE, ROCK = 7, 6
ZONE_MOST, ZONE_RESERVED = 65533, 65534
SUBZONE_MOST = 32767
# The last seven indices are the overflow subzones of the passability classes 0 to 6.
SUBZONE_OVERFLOW = SUBZONE_MOST - 6

# Base edition rows by passability class; the thirteenth is the expansion's stand-in row.
ROWS = [
    [1, 2, 2, 2, 2, 2, 2, 3], [1, 1, 2, 2, 2, 2, 2, 3], [1, 1, 1, 2, 2, 2, 2, 3],
    [1, 1, 1, 1, 1, 1, 2, 3], [1, 1, 2, 1, 1, 2, 2, 3], [1, 2, 2, 1, 1, 2, 2, 3],
    [1, 1, 1, 2, 2, 2, 1, 3], [1, 2, 2, 2, 2, 1, 2, 3], [1, 1, 1, 2, 2, 1, 2, 3],
    [1, 1, 1, 1, 1, 1, 1, 3], [2, 2, 2, 2, 1, 2, 2, 3], [2, 2, 2, 1, 1, 2, 2, 3],
    [1, 1, 1, 2, 2, 2, 2, 3],
]


def read(path):
    data = open(path, "rb").read()
    side = struct.unpack_from("<I", data)[0]
    body = data[4:]
    assert len(body) == 2 * side * side, "record file size"
    return side, list(body[0::2]), list(body[1::2])


def step_ok(a, b):
    return abs(a - b) <= 1


class StepFill:
    """The zone fill as a scanline fill that recurses: the row above before the row below."""

    def __init__(self, side, cls, lvl):
        self.s, self.cls, self.lvl = side, cls, lvl
        self.zone = [0] * len(cls)
        self.pairs = set()
        self.last = 0

    def boundary(self, at, inner, p, n):
        z = self.zone[at]
        if z and z != n and z != self.last and (p == ROCK or step_ok(self.lvl[at], self.lvl[inner])):
            self.pairs.add((min(z, n), max(z, n)))
            self.last = z

    def span(self, seed, n):
        s, cls, lvl, zone = self.s, self.cls, self.lvl, self.zone
        p = cls[seed]
        zone[seed] = n
        last, i = seed, seed - 1
        while cls[i] == p and step_ok(lvl[i], lvl[last]):
            zone[i] = n
            last, i = i, i - 1
        lb = i
        self.boundary(lb, last, p, n)
        last, i = seed, seed + 1
        while cls[i] == p and step_ok(lvl[i], lvl[last]):
            zone[i] = n
            last, i = i, i + 1
        rb = i
        self.boundary(rb, last, p, n)
        right = rb - seed - 1
        count = rb - lb - 1
        for row in (-s, s):
            c, end = lb + row, rb + row
            while c <= end:
                k = c - row + 1 if c <= end - 2 else rb - 1
                if zone[c]:
                    if zone[c] != n and zone[c] != self.last and (p == ROCK or step_ok(lvl[c], lvl[k])):
                        self.pairs.add((min(zone[c], n), max(zone[c], n)))
                        self.last = zone[c]
                    c += 1
                elif cls[c] == p and step_ok(lvl[c], lvl[k]):
                    got, r2 = self.span(c, n)
                    count += got
                    c += r2 + 1
                else:
                    c += 1
        return count, right

    def run(self):
        classes, sizes, largest, best = [OUTSIDE], [0], -1, 0
        reserved = 0
        i = 0
        while i < len(self.cls):
            if self.cls[i] != OUTSIDE and self.zone[i] == 0:
                n = len(classes)
                if n > ZONE_MOST:
                    self.zone[i] = ZONE_RESERVED
                    reserved += 1
                    i += 1
                    continue
                self.last = 0
                count, right = self.span(i, n)
                classes.append(self.cls[i])
                sizes.append(count)
                if count > best:
                    best, largest = count, n
                i += right
            i += 1
        if reserved:
            while len(classes) < ZONE_RESERVED:
                classes.append(OUTSIDE)
            classes.append(OUTSIDE)
            sizes.append(reserved)
        return classes, sizes, largest


def flood_zones(side, cls, lvl):
    """Zones as 8-neighbour components of one class joined across steps of at most one level."""
    zone = [0] * len(cls)
    n = 0
    offsets = (-side - 1, -side, -side + 1, -1, 1, side - 1, side, side + 1)
    for seed in range(len(cls)):
        if cls[seed] == OUTSIDE or zone[seed]:
            continue
        n += 1
        label = n if n <= ZONE_MOST else ZONE_RESERVED
        zone[seed] = label
        stack = [seed]
        while stack:
            at = stack.pop()
            for d in offsets:
                j = at + d
                if zone[j] == 0 and cls[j] == cls[at] and step_ok(lvl[j], lvl[at]):
                    zone[j] = label
                    stack.append(j)
    return zone


def numbers(classes, pairs, row):
    count = len(classes)
    adjacent = [[] for _ in range(count)]
    for a, b in sorted(pairs):
        adjacent[a].append(b)
        adjacent[b].append(a)
    out = [0 if row[c] == 1 else 1 for c in classes]
    nxt = 2
    for z in range(count):
        if out[z]:
            continue
        out[z] = nxt
        stack = [z]
        while stack:
            at = stack.pop()
            for other in adjacent[at]:
                if out[other] == 0:
                    out[other] = nxt
                    stack.append(other)
        nxt += 1
    out[0] = 0xFFFF
    return out


def subzones(side, cls, lvl, zone, block):
    """The count of a layer's records numbered in blocks of layer `block`: 8-neighbour components
    of one zone inside each block, joined across steps of at most one level, numbered in storage
    order. Past the last ordinary index, blocks of 8 x 8 give each cell left the overflow subzone
    of its class (all seven then have records); smaller blocks give up (None)."""
    size = 2 << block
    mask = ~(size - 1)
    sub = [0] * len(cls)
    n = 1
    overflowed = False
    for seed in range(len(cls)):
        if cls[seed] == OUTSIDE or sub[seed]:
            continue
        if n >= SUBZONE_OVERFLOW:
            if block < 2:
                return None
            sub[seed] = SUBZONE_OVERFLOW + cls[seed]
            overflowed = True
            continue
        y0, x0 = divmod(seed, side)
        bx, by = x0 & mask, y0 & mask
        sub[seed] = n
        stack = [seed]
        while stack:
            at = stack.pop()
            y, x = divmod(at, side)
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if not (bx <= nx < bx + size and by <= ny < by + size):
                        continue
                    j = ny * side + nx
                    if sub[j] == 0 and zone[j] == zone[at] and zone[j] and step_ok(lvl[j], lvl[at]):
                        sub[j] = n
                        stack.append(j)
        n += 1
    return SUBZONE_MOST + 1 if overflowed else n


def subzone_layers(side, cls, lvl, zone):
    """Each layer's record count and the layer whose blocks numbered it: a layer that its own
    blocks cannot number takes the blocks of the layer above, built first."""
    counts, blocks = [0] * 3, [0, 1, 2]
    for layer in (2, 1, 0):
        n = subzones(side, cls, lvl, zone, layer)
        if n is None:
            blocks[layer] = blocks[layer + 1]
            n = subzones(side, cls, lvl, zone, blocks[layer])
        counts[layer] = n
    return counts, blocks


def main():
    side, cls, lvl = read(sys.argv[1])
    types = [int(t) for t in sys.argv[2].split(",")] if len(sys.argv) > 2 and sys.argv[2] else []
    fill = StepFill(side, cls, lvl)
    classes, sizes, largest = fill.run()
    flood = flood_zones(side, cls, lvl)
    if flood != fill.zone:
        raise SystemExit("zone_model: the two fills differ; the map has steps of one level")
    print("zones %d largest %d" % (len(classes), largest))
    numbered = min(len(sizes) - 1, ZONE_MOST)
    reserved = sizes[ZONE_RESERVED] if len(sizes) > ZONE_RESERVED else 0
    print("numbered %d reserved %d sizes %s" % (numbered, reserved, " ".join(str(c) for c in sizes[1:9])))
    for m in types:
        row = numbers(classes, fill.pairs, ROWS[m])
        print("type %d: %s" % (m, " ".join("%d" % v for v in row[:8])))
    # Record 0 of each layer is the placeholder.
    counts, blocks = subzone_layers(side, cls, lvl, flood)
    print("subzones %s blocks %s" % (" ".join(str(n - 1) for n in counts), " ".join(str(b) for b in blocks)))


def run_deep(main):
    """Runs `main` in a thread whose stack takes the step fill's recursion, as deep as its spans
    nest; a SystemExit's message goes to standard error and the exit status is 1."""
    status = []

    def guarded():
        try:
            main()
        except SystemExit as stop:
            print(stop, file=sys.stderr)
            status.append(1)

    sys.setrecursionlimit(1 << 20)
    threading.stack_size(1 << 29)
    worker = threading.Thread(target=guarded)
    worker.start()
    worker.join()
    sys.exit(1 if status else 0)


if __name__ == "__main__":
    run_deep(main)
