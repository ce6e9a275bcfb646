#!/usr/bin/env python3
"""The starting armies of a multiplayer start, modelled apart from the engine: the one budget of
every house, then each house's picks of vehicles and infantry from the scenario's generator, its
refund, and the closing draw.

Usage: starting_units_model.py FIRST_SEED HOUSES

Worlds are made from the seeds FIRST_SEED, FIRST_SEED + 1, ... until HOUSES houses have been
served. Each world has the countries 0 to 2 (3 and 4 are passive), a global build level, a few
vehicle and infantry types, one base unit type (BASEVAN, ownable by all, allowed to start) and two
or three houses. A house may be "blocked": no object can be placed at its start, so every pick
fails, and its country may own no base unit. The engine's generator is seeded with the world's seed just before the starting objects;
besides the picks, every object made takes one raw draw, whether it is placed or not.

Lines: "world SEED LEVEL UNITCOUNT BASES VETERAN", "vehicle NAME COST TECH OWNER ALLOWED",
"infantry NAME COST TECH OWNER ALLOWED", "house COUNTRY TECH OBSERVER BLOCKED" (the human house
first), then the expected "served H BASE VEHICLES INFANTRY REFUND" per served house (the type
names joined by "," or "-" for none), "result ok|failed" and "next DRAW", the generator's next raw
draw after the creation, and "end".
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from frame_crc_oracle import Generator  # noqa: E402

PLAYABLE = 3
PLACEMENT_FAILURES = 20


class Picks:
    """The scenario generator's number from low to high: no draw when both are equal."""

    def __init__(self, seed):
        self.g = Generator(seed)

    def pick(self, low, high):
        if low == high:
            return low
        span = high - low
        bit = next((b for b in range(31, 0, -1) if span >> b & 1), 0)
        mask = 0xFFFFFFFF if bit == 31 else (2 << bit) - 1
        while True:
            value = self.g.draw() & mask
            if value <= span:
                return low + value


def make_world(seed):
    r = random.Random(seed)
    world = dict(seed=seed, level=r.randint(1, 10), units=r.choice([0, 1, 2, 3, 5, 8, 10]),
                 bases=r.random() < 0.5, veteran=r.random() < 0.3, vehicles=[], infantry=[], houses=[])
    for kind, most in (("vehicles", 5), ("infantry", 4)):
        for i in range(r.randint(0, most)):
            owner = r.choice([0b001, 0b010, 0b100, 0b011, 0b110, 0b111, 0b111, 0b111, 0b111, 0])
            world[kind].append(dict(name=("MV" if kind == "vehicles" else "MI") + str(i),
                                    cost=r.randrange(100, 1300, 50), tech=r.randint(1, 8), owner=owner,
                                    allowed=r.random() < 0.85))
    countries = r.sample(range(PLAYABLE), r.randint(2, 3))
    for n, country in enumerate(countries):
        world["houses"].append(dict(country=country, tech=r.randint(3, 10),
                                    observer=n == 0 and r.random() < 0.1, blocked=r.random() < 0.12))
    return world


def budget(world):
    if world["units"] < 1:
        return 0
    mask = 0
    for house in world["houses"]:
        mask |= 1 << house["country"]
    total = count = 0
    for kind in ("vehicles", "infantry"):
        for t in world[kind]:
            if t["allowed"] and t["owner"] & mask and t["tech"] <= world["level"]:
                total += t["cost"]
                count += 1
    g = count if count > 1 else 1
    return world["units"] * ((total + g // 2) // g)


def may_start(t, house):
    return t["allowed"] and t["tech"] <= house["tech"] and t["owner"] >> house["country"] & 1


def play(world):
    """(served houses, ok, generator) after the starting objects."""
    gen = Picks(world["seed"])
    start = budget(world)
    served = []
    for index, house in enumerate(world["houses"]):
        if house["observer"]:
            continue
        # The base unit: a blocked house's country may own none, which stops the whole creation;
        # every object takes one raw draw as it is made, placed or not.
        if world["bases"]:
            if house["blocked"]:
                return served, False, gen
            gen.g.draw()
        left = start
        vehicles, infantry = [], []
        if start >= 1:
            lists = ([t for t in world["vehicles"] if may_start(t, house)],
                     [t for t in world["infantry"] if may_start(t, house)])
            if not lists[0] and not lists[1]:
                # Its base unit stays; no refund, and the houses after it get nothing.
                served.append(dict(index=index, base=world["bases"], vehicles=[], infantry=[], refund=0))
                return served, False, gen
            failures = 0
            while left > 0 and failures < PLACEMENT_FAILURES:
                vehicle = bool(lists[0]) and (left > start // 3 or not lists[1])
                chosen = lists[0] if vehicle else lists[1]
                t = chosen[gen.pick(0, len(chosen) - 1)]
                gen.g.draw()
                if house["blocked"]:
                    failures += 1
                    continue
                left -= t["cost"]
                (vehicles if vehicle else infantry).append(t["name"])
        served.append(dict(index=index, base=world["bases"], vehicles=vehicles, infantry=infantry,
                           refund=left if left > 0 else 0))
    gen.pick(0, 65535)
    return served, True, gen


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    seed, wanted = int(sys.argv[1]), int(sys.argv[2])
    houses = 0
    out = []
    while houses < wanted:
        world = make_world(seed)
        seed += 1
        out.append(f"world {world['seed']} {world['level']} {world['units']} {int(world['bases'])} "
                   f"{int(world['veteran'])}")
        for kind, word in (("vehicles", "vehicle"), ("infantry", "infantry")):
            for t in world[kind]:
                out.append(f"{word} {t['name']} {t['cost']} {t['tech']} {t['owner']} {int(t['allowed'])}")
        for h in world["houses"]:
            out.append(f"house {h['country']} {h['tech']} {int(h['observer'])} {int(h['blocked'])}")
        served, ok, gen = play(world)
        for s in served:
            out.append(f"served {s['index']} {int(s['base'])} {','.join(s['vehicles']) or '-'} "
                       f"{','.join(s['infantry']) or '-'} {s['refund']}")
        houses += len(served)
        out.append("result " + ("ok" if ok else "failed"))
        out.append(f"next {gen.g.draw()}")
        out.append("end")
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
