#!/usr/bin/env python3
"""A computer house's generated base plan, modelled apart from the engine.

Usage: base_plan_model.py CASES_FILE
Each case of the file is a block of lines:
  case SEED EDITION              EDITION is tv2 (base) or qm (expansion)
  house PARENT OWN SIDE TECH DIFFICULTY
  list NAME I,J,...              rules lists of building-type indices (CONST POWER REFINERY
                                 BARRACKS WEAPONS RADAR TECH); "-" for an empty list
  ints NAME A,B,C                per-difficulty lists (EXTRA SLAVE ALLIED SOVIET THIRD)
  harvesters M,N,...             the Owner masks of the rules' harvester unit types ("-": none)
  type NAME OWNER SIDE BUILDTHIS TECH REQUIRED FORBIDDEN PREREQS
                                 one per building type in list order; PREREQS "-" or I,J,...
  end
For each case it seeds the scenario's generator with SEED, lays out the plan and prints
"nodes T T ..." (type indices, -1 for a defence placeholder) and then "state POSITION A B C": the
generator's position and its next three plain draws. The super-weapon test is not modelled (the
cases switch no super weapon off).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from frame_crc_oracle import Generator, pick  # noqa: E402

GROUPS = {-1: "POWER", -2: "WEAPONS", -3: "BARRACKS", -4: "RADAR", -5: "TECH", -6: "REFINERY"}


def random(gen, low, high):
    """Random(low, high): equal ends give that number without a draw."""
    if low == high:
        return low
    value = pick(gen, low, high)
    return value - (1 << 32) if value & 0x80000000 else value


def bit(mask, index):
    return 0 <= index < 32 and (mask >> index) & 1 == 1


class Type:
    def __init__(self, index, fields):
        self.index = index
        self.name = fields[0]
        self.owner, self.side, self.buildthis, self.tech, self.required, self.forbidden = map(int, fields[1:7])
        self.prereqs = [] if fields[7] == "-" else [int(v) for v in fields[7].split(",")]


def buildable_now(case, t):
    """The country, side tests of the list look-ups (no super weapon is switched off)."""
    h = case["house"]
    if not bit(t.owner, h["parent"]):
        return False
    if t.required != -1 and not bit(t.required, h["own"]):
        return False
    if t.forbidden != -1 and bit(t.forbidden, h["own"]):
        return False
    return t.side == -1 or t.side == h["side"]


def first_of(case, name):
    for i in case["lists"][name]:
        t = case["types"][i]
        if buildable_now(case, t):
            return i
    return None


def has_prereqs(case, t, order, k):
    front = set(order[:k])
    for entry in t.prereqs:
        if entry >= 0:
            met = entry in front
        elif entry in GROUPS:
            met = any(i in front for i in case["lists"][GROUPS[entry]])
        else:
            met = False
        if not met:
            return False
    return True


def plan(case):
    h = case["house"]
    types = case["types"]
    qm = case["edition"] == "qm"
    gen = Generator(case["seed"])

    cands = []
    for t in types:
        if not bit(t.owner, h["parent"]):
            continue
        if t.side != -1 and t.side != h["side"]:
            continue
        if not t.buildthis or t.tech > h["tech"]:
            continue
        if t.required != -1 and not bit(t.required, h["own"]):
            continue
        if t.forbidden != -1 and bit(t.forbidden, h["own"]):
            continue
        cands.append(t.index)
    used = [False] * len(cands)

    order = []
    yard = first_of(case, "CONST")
    if yard is not None and yard in cands:
        order.append(yard)
        used[cands.index(yard)] = True
    power = first_of(case, "POWER")
    if power is not None:
        order.append(power)

    for name, place in (("BARRACKS", 0), ("WEAPONS", 1)):
        front = first_of(case, name)
        if front is None or front not in cands or place >= len(cands):
            continue
        i = cands.index(front)
        if i != place:
            cands[i], cands[place] = cands[place], front
            used[i] = used[place]
        used[place] = False

    r = len(cands) - 1
    while r > 0:
        k = len(order)
        added = False
        plug = None
        for i, c in enumerate(cands):
            if used[i]:
                continue
            if types[c].name.upper() == "GAPLUG":
                plug = i
                continue
            if has_prereqs(case, types[c], order, k):
                used[i] = True
                order.append(c)
                r -= 1
                added = True
        if added:
            continue
        if plug is None:
            break
        used[plug] = True
        order.append(cands[plug])
        r -= 1

    refinery = first_of(case, "REFINERY")
    if refinery is not None:
        d = h["difficulty"]
        if qm:
            parent_harvests = any(bit(m, h["parent"]) for m in case["harvesters"])
            n = case["ints"]["EXTRA"][d] if parent_harvests else case["ints"]["SLAVE"][d] - 1
        else:
            n = 2 - d
        p = next((i for i in range(len(order) - 1) if order[i] == refinery), None)
        if p is not None:
            for _ in range(n):
                j = random(gen, p, len(order) - 1)
                order.insert(j + 1, refinery)

    working = list(order)
    side = h["side"]
    if qm:
        lists = {0: "ALLIED", 1: "SOVIET", 2: "THIRD"}
        name = lists.get(side)
    else:
        name = "SOVIET" if side == 1 else "ALLIED"
    count = case["ints"][name][h["difficulty"]] if name else 0
    for _ in range(count):
        if len(working) < 4:
            working.append(-1)
            continue
        j = random(gen, 3, len(working) - 1)
        working.insert(j + 1, -1)

    state = [gen.position] + [gen.draw() for _ in range(3)]
    return working, state


def read_cases(text):
    cases, case = [], None
    for line in text.splitlines():
        f = line.split()
        if not f:
            continue
        if f[0] == "case":
            case = {"seed": int(f[1]), "edition": f[2], "lists": {}, "ints": {}, "types": [], "harvesters": []}
        elif f[0] == "house":
            case["house"] = dict(zip(("parent", "own", "side", "tech", "difficulty"), map(int, f[1:6])))
        elif f[0] == "list":
            case["lists"][f[1]] = [] if f[2] == "-" else [int(v) for v in f[2].split(",")]
        elif f[0] == "ints":
            case["ints"][f[1]] = [int(v) for v in f[2].split(",")]
        elif f[0] == "harvesters":
            case["harvesters"] = [] if f[1] == "-" else [int(v) for v in f[1].split(",")]
        elif f[0] == "type":
            case["types"].append(Type(len(case["types"]), f[1:]))
        elif f[0] == "end":
            cases.append(case)
    return cases


def main():
    with open(sys.argv[1]) as f:
        cases = read_cases(f.read())
    out = []
    for case in cases:
        nodes, state = plan(case)
        out.append("nodes" + "".join(" " + str(n) for n in nodes))
        out.append("state " + " ".join(str(v) for v in state))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
