#!/usr/bin/env python3
"""An independent model of a house's power: a generated base of plants and consumers, a seeded
run of changes to their health, switches and charging soldiers, and after each change the house's
output and drain and whether each building works.

Usage: power_model.py SEED EDITION(qm|tv2) BUILDINGS CHANGES

Prints one line per building type:  T power strength powered toggle
the starting state of each:         S strength on overpowerers
one line per change, then its answer:
    C index field value             (field: strength, on or over)
    E output drain online-flags     (a 0/1 per building, in order)
"""
import random
import sys


def main():
    seed, edition, count, changes = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    expansion = edition == "qm"
    rng = random.Random(seed)
    types = []
    for _ in range(count):
        kind = rng.random()
        if kind < 0.4:
            power = rng.randint(10, 200)
        elif kind < 0.9:
            power = -rng.randint(5, 150)
        else:
            power = 0
        types.append((power, rng.choice([100, 250, 300, 700, 1000]), rng.random() < 0.6, rng.random() < 0.5))
    state = []
    for power, full, powered, toggle in types:
        state.append([rng.randint(0, full), rng.random() < 0.8, rng.choice([0, 0, 0, 1, 2, 3])])

    def output_of(i):
        power, full, _, _ = types[i]
        strength, on, _ = state[i]
        if power <= 0 or not on:
            return 0
        return int(float(power) * (float(strength) / float(full)))

    def drain_of(i):
        power, _, _, _ = types[i]
        return max(-power, 0) if state[i][1] else 0

    def online(i, fraction):
        power, _, powered, toggle = types[i]
        strength, on, over = state[i]
        held = over >= 2
        if not on and not held:
            return False
        if strength <= 0:
            return False
        starves = powered and -power > 0 and (expansion or toggle)
        if starves and not held and fraction < 1.0:
            return False
        return True

    out = []
    for power, full, powered, toggle in types:
        out.append("T %d %d %d %d" % (power, full, int(powered), int(toggle)))
    for strength, on, over in state:
        out.append("S %d %d %d" % (strength, int(on), over))
    for _ in range(changes):
        i = rng.randrange(count)
        field = rng.choice(["strength", "strength", "on", "over"])
        power, full, powered, _ = types[i]
        if field == "strength":
            value = rng.randint(0, full)
            state[i][0] = value
        elif field == "on":
            value = rng.randint(0, 1)
            # Only what drains or needs power can be switched off.
            if value == 1 or -power > 0 or powered:
                state[i][1] = bool(value)
        else:
            value = rng.choice([0, 1, 2, 3])
            state[i][2] = value
        out.append("C %d %s %d" % (i, field, value))
        total_out = sum(output_of(k) for k in range(count))
        total_drain = sum(drain_of(k) for k in range(count))
        fraction = 1.0 if total_drain <= 0 else float(total_out) / float(total_drain)
        flags = "".join("1" if online(k, fraction) else "0" for k in range(count))
        out.append("E %d %d %s" % (total_out, total_drain, flags))
    print("\n".join(out))


if __name__ == "__main__":
    main()
