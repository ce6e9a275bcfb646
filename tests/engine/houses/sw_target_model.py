#!/usr/bin/env python3
"""The super-weapon target of the best-valued enemy object, modelled apart from the engine.

Usage: sw_target_model.py FIELDS ANSWERS
FIELDS holds battlefields the test wrote:
  field N EDITION SEED DIFFICULTY ENEMY HOUSES
  list NAME V0 V1 V2                      (one per value list the battlefield's rules hold)
  techno KIND OWNER X Y GROUND ALIVE LIMBO BUILDING CLOAK FADE LOCAL FLAGS...
  factory TECHNO RATE SUSPENDED            (TECHNO: the place of the object in the techno lines)
  end
KIND is infantry (flags: engineer thief), building (flags: factory naval bonus drain defence plug
temple pad tech; factory 0 none, 1 vehicles, 2 buildings), unit (flags: harvester yard passengers)
or aircraft. X Y is the cell of the object's centre; LOCAL whether it lies in the local area.
Writes one line per battlefield: "field N cell X Y" or "field N none", then "state POSITION A B C"
of the scenario's generator after the pick (its position and its next three plain draws).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from frame_crc_oracle import Generator, pick  # noqa: E402


def draw_range(gen, low, high):
    """Random(low, high): a span of one number takes no draw."""
    return low if low == high else pick(gen, low, high)


def value_of(t, lists, difficulty, qm):
    def listed(name):
        values = lists.get(name, [])
        return values[difficulty] if 0 <= difficulty < len(values) else 0

    kind, flags = t["kind"], t["flags"]
    if kind == "infantry":
        engineer, thief = flags
        if engineer:
            return listed("Engineer")
        if thief:
            return listed("Thief")
        return 2
    if kind == "building":
        factory, naval, bonus, drain, defence, plug, temple, pad, tech = flags
        if factory == 1 and (not qm or not naval):
            return listed("WarFactory")
        if factory == 2:
            return listed("ConYard")
        if bonus > drain:
            return listed("Power")
        if defence:
            return listed("BaseDefense")
        if plug:
            return listed("Plug")
        if temple:
            return listed("Temple")
        if pad:
            return listed("Helipad")
        if qm and tech:
            return listed("TechCenter")
        return 4
    if kind == "unit":
        harvester, yard, passengers = flags
        if harvester:
            return listed("Harvester")
        if yard:
            return listed("MCV")
        if passengers < 1:
            return 2
        return listed("APC")
    return 1


def pick_target(field):
    qm = field["edition"] == "qm"
    gen = Generator(field["seed"])
    enemy = field["enemy"]
    if enemy < 0 or enemy >= field["houses"]:
        return None, gen
    difficulty = field["difficulty"]
    best, candidates = 0, []
    for index, t in enumerate(field["technos"]):
        eligible, value = False, 0
        if t["owner"] == enemy:
            eligible = t["ground"] and t["alive"] and not t["limbo"]
            if not eligible and difficulty == 0:
                eligible = any(f[0] == index and f[1] != 0 and not f[2] for f in field["factories"])
            value = value_of(t, field["lists"], difficulty, qm)
        if qm and not t["local"]:
            value = 0
        if t["cloak"] == 2 or (t["kind"] == "building" and t["fade"] == 15):
            value = draw_range(gen, 0, best + 10)
        if not eligible:
            continue
        if value > best:
            best, candidates = value, [t]
        elif value == best:
            candidates.append(t)
    if not candidates:
        return None, gen
    chosen = candidates[draw_range(gen, 0, len(candidates) - 1)]
    return (chosen["x"], chosen["y"]), gen


def read_fields(path):
    fields, field = [], None
    with open(path) as lines:
        for line in lines:
            w = line.split()
            if not w:
                continue
            if w[0] == "field":
                field = {"number": int(w[1]), "edition": w[2], "seed": int(w[3]), "difficulty": int(w[4]),
                         "enemy": int(w[5]), "houses": int(w[6]), "lists": {}, "technos": [], "factories": []}
            elif w[0] == "list":
                field["lists"][w[1]] = [int(v) for v in w[2:]]
            elif w[0] == "techno":
                n = [int(v) for v in w[2:]]
                field["technos"].append({"kind": w[1], "owner": n[0], "x": n[1], "y": n[2], "ground": n[3] != 0,
                                         "alive": n[4] != 0, "limbo": n[5] != 0, "cloak": n[7], "fade": n[8],
                                         "local": n[9] != 0, "flags": n[10:]})
            elif w[0] == "factory":
                field["factories"].append(tuple(int(v) for v in w[1:]))
            elif w[0] == "end":
                fields.append(field)
    return fields


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = []
    for field in read_fields(argv[0]):
        cell, gen = pick_target(field)
        out.append("field %d %s" % (field["number"], "none" if cell is None else "cell %d %d" % cell))
        position = gen.position
        out.append("state %d %d %d %d" % (position, gen.draw(), gen.draw(), gen.draw()))
    with open(argv[1], "w") as answer:
        answer.write("".join(line + "\n" for line in out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
