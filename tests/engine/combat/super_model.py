#!/usr/bin/env python3
"""Independent model of super weapon types and of a super weapon's charge timer.

types EDITION SEED ini|dump: fifty generated type sections, and the members and CRC each type must
end with after reading them.
timer EDITION SEED: seeded runs of grants, holds, charges and firings over frames, printing the
weapon's countdown, readiness and clock stage after every step (the program under test replays the
same steps from the printed script).
"""
import random
import struct
import sys
import zlib

ACTIONS = [("Nuke", 20), ("IronCurtain", 37), ("LightningStorm", 38), ("RazezoZazevo", 39),
           ("ChronoWarp", 40), ("ParaDrop", 41), ("AmerParaDrop", 65), ("NoSuchCursor", 0)]
KINDS_BASE = ["MultiMissile", "IronCurtain", "LightningStorm", "RazezoZazevo", "ChronoWarp",
              "ParaDrop", "AmerParaDrop"]
KINDS_QM = KINDS_BASE + ["PsychicDominator", "SpyPlane", "GeneticConverter", "ForceShield",
                         "PsychicReveal"]
FLAGS = ["IsPowered", "DisableableFromShell", "PreClick", "PostClick", "ShowTimer",
         "UseChargeDrain", "ManualControl"]
FLAG_DEFAULTS = {"IsPowered": True}


def single(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def mixed_case(rng, text):
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in text)


def kind_of(kinds, text):
    for i, name in enumerate(kinds):
        if name.lower() == text.lower():
            return i
    return None


def make_types(edition, seed):
    rng = random.Random(seed)
    kinds = KINDS_QM if edition == "qm" else KINDS_BASE
    types = []
    for n in range(50):
        tid = "SW%02d%s" % (n, "X" * rng.randrange(0, 3))
        t = {"id": tid, "keys": [], "Action": 0, "Type": -1, "PreDependent": -1,
             "RechargeTime": 4500, "SidebarImage": tid[:24]}
        for flag in FLAGS:
            t[flag] = FLAG_DEFAULTS.get(flag, False)
        if rng.random() < 0.7:
            name, number = rng.choice(ACTIONS)
            t["keys"].append(("Action", mixed_case(rng, name)))
            t["Action"] = number
        for flag in FLAGS:
            if rng.random() < 0.5:
                value = rng.random() < 0.5
                t["keys"].append((flag, "yes" if value else "no"))
                t[flag] = value
        for key in ("Type", "PreDependent"):
            if rng.random() < 0.8:
                # Every kind name of both editions, and one that names none: a name the edition
                # lacks keeps the kind.
                name = rng.choice(KINDS_QM + ["Nuke"])
                t["keys"].append((key, mixed_case(rng, name)))
                kind = kind_of(kinds, name)
                if kind is not None:
                    t[key] = kind
        if rng.random() < 0.8:
            minutes = rng.choice(["0", "0.0", "0.01", "0.5", "2.5", "1", "7.3", "0.333", "12.07",
                                  "%d.%02d" % (rng.randrange(0, 20), rng.randrange(0, 100))])
            t["keys"].append(("RechargeTime", minutes))
            m = single(float(minutes))
            if m != 0.0:
                t["RechargeTime"] = int(single(m * single(900.0)))
        if rng.random() < 0.6:
            image = "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") for _ in range(rng.randrange(1, 31)))
            t["keys"].append(("SidebarImage", image))
            t["SidebarImage"] = image[:24]
        types.append(t)
    return types


def ini_text(types):
    out = ["[SuperWeaponTypes]"]
    out += ["%d=%s" % (i, t["id"]) for i, t in enumerate(types)]
    for t in types:
        out.append("[%s]" % t["id"])
        out += ["%s=%s" % kv for kv in t["keys"]]
    return "\n".join(out) + "\n"


def crc_of(fed):
    whole = len(fed) - len(fed) % 4
    value = zlib.crc32(bytes(fed[:whole]))
    tail = fed[whole:]
    if tail:
        padded = bytearray([tail[0]] * 4)
        padded[:len(tail)] = tail
        padded[len(tail)] = len(tail)
        value = zlib.crc32(bytes(padded), value)
    return "%08X" % value


def type_crc(t, heap):
    fed = bytearray(struct.pack("<i", 0))  # the identifier: 0 without a scenario
    fed.append(0)  # the dirty flag
    for text in (t["id"], t["id"], ""):
        fed += text.encode("latin-1")

    def i(v):
        fed.extend(struct.pack("<i", v))

    def b(v):
        fed.append(1 if v else 0)

    i(heap)
    i(t["Action"])
    for _ in range(4):
        i(-1)
    b(t["IsPowered"])
    b(t["DisableableFromShell"])
    b(t["PreClick"])
    b(t["PostClick"])
    i(t["PreDependent"])
    b(t["ShowTimer"])
    i(t["RechargeTime"])
    i(t["Type"])
    b(t["UseChargeDrain"])
    b(t["ManualControl"])
    return crc_of(fed)


def dump(types):
    out = []
    for heap, t in enumerate(types):
        p = t["id"] + "."
        out.append(p + "HeapIndex=%d" % heap)
        out.append(p + "Action=%d" % t["Action"])
        out.append(p + "Type=%d" % t["Type"])
        out.append(p + "PreDependent=%d" % t["PreDependent"])
        out.append(p + "RechargeTime=%d" % t["RechargeTime"])
        for flag in FLAGS:
            out.append(p + "%s=%d" % (flag, 1 if t[flag] else 0))
        out.append(p + "SidebarImage=" + t["SidebarImage"])
        out.append(p + "CRC=" + type_crc(t, heap))
    return out


def main(argv):
    if argv[1] == "types":
        types = make_types(argv[2], int(argv[3]))
        if argv[4] == "ini":
            sys.stdout.write(ini_text(types))
        else:
            sys.stdout.write("".join(line + "\n" for line in dump(types)))
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
