#!/usr/bin/env python3
"""The aircraft's attack run, written from the description of its status table, for the mission
suite to compare with the engine call by call.

Input: a first line `edition qm|tv2`, then one line per call of the attack routine:
  call STATUS TARGET AMMO OWED STRAFE FIGHTER ANSWER CLOSE MOVING DEST DEST_DIST TGT_DIST
       RANGE BURST ROF SPEED SHUFFLE FORGETS PICKED
TARGET, OWED, STRAFE, FIGHTER, CLOSE, MOVING, DEST, SHUFFLE, FORGETS (a human's or one-way
aircraft) and PICKED (the firing position search found a cell) are 0 or 1; ANSWER is the fire
answer the aircraft is given for the call; distances are on the ground plane.
Each call prints: STATUS_AFTER RETURN SHOTS AMMO_AFTER OWED_AFTER, RETURN being D for the
mission delay and E when the run ended (the idle decision took over).
"""
import sys

OK, NO_AMMO, FACE, REARM, RANGE_OUT, CLOAK = 0, 1, 2, 3, 8, 9


def step(qm, c):
    status, target, ammo, owed = c["status"], c["target"], c["ammo"], c["owed"]
    strafe, fighter, answer, close = c["strafe"], c["fighter"], c["answer"], c["close"]
    shuffle = c["shuffle"]
    shots = 0

    def settle():
        nonlocal ammo, owed
        if owed:
            owed = 0
            if ammo > 0:
                ammo -= 1

    def out(new_status, ret):
        return (new_status, ret, shots, ammo, owed)

    if status == 0:
        return out(1 if target else 10, 1)
    if status == 1:
        settle()
        if not target or ammo == 0:
            return out(10, "D")
        return out(3 if c["picked"] else 10, "D")
    if status == 3:
        settle()
        if not target or ammo == 0:
            return out(10, 1)
        dest = c["dest"]
        dist = c["dest_dist"]
        if strafe:
            if c["tgt_dist"] < c["range"]:
                return out(4, 1)
            dest = 1
            dist = c["tgt_dist"]
        if fighter or not c["moving"]:
            return out(4, 1)
        if not dest:
            return out(1, 1)
        if dist > 511:
            return out(3, 1)
        return out(4 if dist <= 15 else 3, 1)
    if status == 4:
        if not target or ammo == 0:
            return out(10, 1)
        if answer == OK:
            owed = 1
            shots = c["burst"] if qm else 1
            if strafe:
                return out(6, c["rof"])
            if fighter:
                return out(1 if ammo != 0 else 10, c["rof"])
            return out(5, 1)
        if answer == FACE:
            if not close or strafe:
                new = 1
            elif fighter:
                new = 4
            elif qm:
                new = 1 if shuffle else 4
            else:
                new = 5 if shuffle else 4
            return out(new, 45 if strafe else 1)
        if answer in (REARM, CLOAK):
            return out(4, 1)
        if strafe:
            return out(4, 1)
        return out(5, 1)
    if status == 5:
        if not target:
            return out(10, 1)
        again = (1 if shuffle else 4) if qm else (5 if shuffle else 4)
        if answer == OK:
            shots = 1
            return out(again if ammo != 0 else 10, "D")
        if answer == FACE:
            if ammo == 0:
                return out(10, "D")
            new = again if close and not strafe else 1
            return out(new, 45 if strafe else "D")
        if answer in (REARM, CLOAK):
            return out(5, "D")
        if ammo == 0:
            return out(10, "D")
        return out(again if close else 1, "D")
    if status in (6, 7, 8, 9):
        if not target:
            return out(10, 1)
        if answer in (OK, FACE, RANGE_OUT, CLOAK):
            shots = 1
            if status == 9:
                wait = (c["range"] + 1024) // c["speed"] if c["speed"] else 0
                return out(3, wait)
            return out(status + 1, c["rof"])
        if ammo != 0:
            return out(status, 1)
        return out(10, 1)
    if status == 10:
        settle()
        if ammo != 0 and target:
            return out(1, 1)
        return out(10, "E")
    return out(status, "D")


def main():
    lines = open(sys.argv[1]).read().split("\n")
    qm = lines[0].split()[1] == "qm"
    names = ["status", "target", "ammo", "owed", "strafe", "fighter", "answer", "close", "moving",
             "dest", "dest_dist", "tgt_dist", "range", "burst", "rof", "speed", "shuffle", "forgets",
             "picked"]
    out = []
    for line in lines[1:]:
        parts = line.split()
        if not parts or parts[0] != "call":
            continue
        c = dict(zip(names, (int(p) for p in parts[1:])))
        result = step(qm, c)
        out.append(" ".join(str(v) for v in result))
    print("\n".join(out))


if __name__ == "__main__":
    main()
