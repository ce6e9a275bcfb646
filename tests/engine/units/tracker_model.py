#!/usr/bin/env python3
"""An independent model of the aircraft tracker for the units suite.

Reads commands, one a line, from the file named on the command line and prints one line per
answer:

    map ED W H          the edition ("tv2" or "qm") and the map rectangle's size
    index X Y           -> the region index of cell (X, Y)
    regions X Y R       -> the region indexes a radius query visits, in order
    add ID X Y          a flyer standing on cell (X, Y) is filed
    move ID FX FY X Y   the flyer moves from cell (FX, FY) to (X, Y)
    remove ID           the flyer is taken out
    query X Y R         the flyers of the visited regions are appended to the result list
    get                 -> the first flyer of the result list ("none" when it is empty)
    bins                -> every region's flyers, "index:id,id" for the regions that hold any

The base edition cuts the whole cell array (width + height - 1 cells on each side) into 20 x 20
regions and takes the radius as given; the expansion cuts the map rectangle and counts a radius
below 2 as 1.
"""
import sys

SPAN = 20


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def centre_cell(c):
    lepton = c * 256 + 128
    return s16(-((-lepton) // 256) if lepton < 0 else lepton // 256)


class Tracker:
    def __init__(self, edition, width, height):
        self.edition = edition
        if edition == "qm":
            self.bw, self.bh = width // SPAN, height // SPAN
        else:
            side = width + height - 1
            self.bw = self.bh = side // SPAN
        self.bins = [[] for _ in range(SPAN * SPAN)]
        self.current = []
        self.last = {}

    def colrow(self, x, y):
        x, y = max(s16(x), 0), max(s16(y), 0)
        c = 0 if self.bw == 0 else min(x // self.bw, SPAN - 1)
        r = 0 if self.bh == 0 else min(y // self.bh, SPAN - 1)
        return c, r

    def index(self, x, y):
        c, r = self.colrow(x, y)
        return c + SPAN * r

    def regions(self, x, y, radius):
        # The query starts from the cell's centre in leptons, divided back truncating toward zero:
        # a negative cell comes out one nearer to 0.
        x, y = centre_cell(x), centre_cell(y)
        if self.edition == "qm" and radius < 2:
            radius = 1
        clamp = lambda v: min(max(v, 0), SPAN - 1)
        hc, hr = self.colrow(x, y)
        out = [hc + SPAN * hr]

        def arm(start, dc, dr):
            c, r = self.colrow(*start)
            n = 0
            while (c, r) != (hc, hr):
                out.append(c + SPAN * r)
                n += 1
                c, r = clamp(c + dc), clamp(r + dr)
            return n

        east = arm((x + radius, y), -1, 0)
        north = arm((x, y - radius), 0, 1)
        south = arm((x, y + radius), 0, -1)
        west = arm((x - radius, y), 1, 0)

        def quad(a, b, dc, dr):
            if a and b:
                for k in range(1, min(a, b) + 1):
                    out.append(clamp(hc + k * dc) + SPAN * clamp(hr + k * dr))
                if a > 1 and b > 1:
                    out.append(clamp(hc + 2 * dc) + SPAN * clamp(hr + dr))
                    out.append(clamp(hc + dc) + SPAN * clamp(hr + 2 * dr))

        quad(north, west, -1, -1)
        quad(south, west, -1, 1)
        quad(north, east, 1, -1)
        quad(south, east, 1, 1)
        return out

    def add(self, ident, x, y):
        self.last[ident] = (x, y)
        self.bins[self.index(x, y)].append(ident)

    def remove(self, ident):
        x, y = self.last.get(ident, (0, 0))
        self.last[ident] = (0, 0)
        b = self.bins[self.index(x, y)]
        if ident in b:
            b.remove(ident)

    def move(self, ident, fx, fy, x, y):
        self.last[ident] = (x, y)
        old, new = self.index(fx, fy), self.index(x, y)
        if old != new:
            if ident in self.bins[old]:
                self.bins[old].remove(ident)
            self.bins[new].append(ident)

    def query(self, x, y, radius):
        for i in self.regions(x, y, radius):
            self.current.extend(self.bins[i])

    def get(self):
        return self.current.pop(0) if self.current else None


def main():
    tracker = None
    out = []
    with open(sys.argv[1]) as commands:
        for line in commands:
            words = line.split()
            if not words:
                continue
            op, args = words[0], words[1:]
            if op == "map":
                tracker = Tracker(args[0], int(args[1]), int(args[2]))
                continue
            n = [int(a) for a in args]
            if op == "index":
                out.append(str(tracker.index(*n)))
            elif op == "regions":
                out.append(" ".join(str(i) for i in tracker.regions(*n)))
            elif op == "add":
                tracker.add(*n)
            elif op == "move":
                tracker.move(*n)
            elif op == "remove":
                tracker.remove(*n)
            elif op == "query":
                tracker.query(*n)
            elif op == "get":
                got = tracker.get()
                out.append("none" if got is None else str(got))
            elif op == "bins":
                out.append(" ".join("%d:%s" % (i, ",".join(str(e) for e in b))
                                    for i, b in enumerate(tracker.bins) if b))
            else:
                raise SystemExit("tracker_model: unknown command " + op)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
