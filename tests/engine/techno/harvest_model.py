#!/usr/bin/env python3
"""The harvester's searches as an independent model: the ring scan for resource, the weed scan
and the list the weighted choice draws from.

  harvest_model.py EDITION SEED COUNT

EDITION is "qm" (the expansion) or "base". SEED starts the generator of fields; COUNT fields are
drawn. A field is a square of cells around the harvester, which stands at (0, 0). One line is
printed per field:

  radius player gatherers n  (dx dy kind amount shrouded blocked) x n  =  scan weed land entries

kind is 0 clear, 5 resource (amount: its stage 0..11, worth 10 x (stage + 1)) or 11 weeds
(amount: the growth byte). player is 1 when the harvester is the local player's in a
single-player game, which keeps shrouded cells from it. blocked cells hold another vehicle. The
answers: scan and weed are "dx dy" or "N" for none; land is the search by land type alone (the
expansion's techno search); entries is a count and then "dx dy weight" per entry in list order;
last come the seed the scenario's generator starts from for the weighted choice and the cell it
picks ("dx dy", or "N" when it draws nothing). The base edition counts its gatherers its own way:
there the suite's house has none, so 1.
"""

import importlib.util
import os
import random
import sys

# The scenario's generator, as the buildings' survivor model has it.
_spec = importlib.util.spec_from_file_location(
    "survivor_model", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "buildings", "survivor_model.py"))
_survivor_model = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_survivor_model)

HALF = 7
STAGE_VALUE = 10


def ring_cells(d, j):
    return [(j, -d), (j, d), (-d, j), (d, j)]


def main():
    edition, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    for field in range(count):
        radius = rng.choice([0, 1, 2, 3, 4, 5, 6, 8, 9])
        player = rng.random() < 0.5
        gatherers = rng.randint(0, 5) if edition == "qm" else 1
        cells = {}
        # Patches of resource round a few centres, weeds of any growth, shroud, blockers.
        for _ in range(rng.randint(0, 3)):
            cx, cy = rng.randint(-HALF, HALF), rng.randint(-HALF, HALF)
            for _ in range(rng.randint(1, 10)):
                x = max(-HALF, min(HALF, cx + rng.randint(-2, 2)))
                y = max(-HALF, min(HALF, cy + rng.randint(-2, 2)))
                cells[(x, y)] = [5, rng.randint(0, 11), 0, 0]
        for _ in range(rng.randint(0, 8)):
            x, y = rng.randint(-HALF, HALF), rng.randint(-HALF, HALF)
            cells[(x, y)] = [11, rng.choice([0, 47, 48, 49, rng.randint(0, 255)]), 0, 0]
        for (x, y), c in cells.items():
            c[2] = 1 if rng.random() < 0.15 else 0
        blockers = 0
        for (x, y), c in sorted(cells.items()):
            if (x, y) != (0, 0) and blockers < 2 and rng.random() < 0.1:
                c[3] = 1
                blockers += 1

        def land(x, y):
            return cells.get((x, y), [0, 0, 0, 0])[0]

        def passes(x, y, kind):
            c = cells.get((x, y))
            if c is None or c[0] != kind:
                return False
            if player and c[2]:
                return False
            if c[3]:
                return False
            return kind != 11 or c[1] >= 48

        def value(x, y):
            return STAGE_VALUE * (cells[(x, y)][1] + 1)

        def scan(test):
            if land(0, 0) == 5:
                return (0, 0)
            if radius < 2:
                return None
            best, best_value = None, -1
            for d in range(1, radius):
                for j in range(-d, d + 1):
                    for x, y in ring_cells(d, j):
                        if test(x, y) and value(x, y) > best_value:
                            best, best_value = (x, y), value(x, y)
                if best_value != -1:
                    break
            return best

        def weeds():
            if passes(0, 0, 11):
                return (0, 0)
            answer = None
            for d in range(1, radius):
                for j in range(-d, d + 1):
                    for x, y in ring_cells(d, j):
                        if passes(x, y, 11):
                            answer = (x, y)
                if answer is not None:
                    break
            return answer

        def weighted():
            if land(0, 0) == 5:
                return []
            divisor = max(1, gatherers)
            entries = []
            for g in range(1, radius):
                factor = 1.0 / max(1, (3 * g) // divisor)
                before = [False] * 4
                for j in range(-g, g + 1):
                    for edge, (x, y) in enumerate(ring_cells(g, j)):
                        ok = passes(x, y, 5)
                        if ok and not before[edge]:
                            product = value(x, y) * factor
                            entries.append((x, y, 1 if product < 1.0 else int(product)))
                        before[edge] = ok
            return entries

        def show(cell):
            return "N" if cell is None else "%d %d" % cell

        out = ["%d %d %d %d" % (radius, int(player), gatherers, len(cells))]
        for (x, y), c in sorted(cells.items()):
            out.append("%d %d %d %d %d %d" % (x, y, c[0], c[1], c[2], c[3]))
        entries = weighted()
        out.append("=")
        out.append(show(scan(lambda x, y: passes(x, y, 5))))
        out.append(show(weeds()))
        out.append(show(scan(lambda x, y: land(x, y) == 5)))
        out.append(str(len(entries)))
        out.extend("%d %d %d" % e for e in entries)
        # One draw of 1..total picks the entry whose running sum first reaches it.
        choice_seed = seed + field
        picked = None
        if entries:
            draw = _survivor_model.Generator(choice_seed).pick(1, sum(e[2] for e in entries))
            total = 0
            for x, y, weight in entries:
                total += weight
                if total >= draw:
                    picked = (x, y)
                    break
        out.append(str(choice_seed))
        out.append(show(picked))
        print(" ".join(out))


if __name__ == "__main__":
    main()
