#!/usr/bin/env python3
"""The techno's fire test, in the order of its refusals, as an independent model.

  fire_model.py EDITION SEED COUNT

EDITION is "qm" (the expansion) or "base". SEED starts the generator of firer and target states;
COUNT states are drawn. One line is printed per state: its fields in the order of FIELDS, then
"=" and the answer (a FireErrorType number). The suite builds each state on real objects, asks
the engine and compares. Fields only the expansion has are always 0 in the base edition.
"""

import random
import sys

FIRE_OK, FIRE_NO_AMMO, FIRE_REARMING, FIRE_ILLEGAL, FIRE_UNABLE = 0, 1, 3, 5, 6
FIRE_OUT_OF_RANGE, FIRE_MUST_DECLOAK = 8, 9

# (name, how it is drawn, expansion only)
FIELDS = [
    ("target", "mostly", False),
    ("slave", "rare", True),
    ("warping_in", "rare", False),
    ("magnet", "rare", True),
    ("warped_out", "rare", False),
    ("deactivated", "rare", True),
    ("sinking", "rare", False),
    ("transporter", "rare", True),
    ("limbo", "rare", False),
    ("berserk", "rare", True),
    ("berserk_friendly", "half", True),
    ("natural", "rare", True),
    ("unnatural", "half", True),
    ("chrono", "rare", False),
    ("cloaked", "rare", False),
    ("tethered", "rare", True),
    ("balloon", "half", True),
    ("air", "some", False),
    ("falling", "rare", False),
    ("emp", "rare", False),
    ("slot", "half", False),
    ("second", "mostly", False),
    ("drain", "some", True),
    ("drained_by", "half", True),
    ("drainable", "half", True),
    ("bunker", "some", True),
    ("short", "half", False),
    ("deploying", "rare", True),
    ("psychedelic", "some", True),
    ("immune", "half", True),
    ("open_topped", "some", True),
    ("fire_in_transport", "half", True),
    ("target_warped_out", "some", False),
    ("temporal", "half", False),
    ("aa", "half", False),
    ("water", "some", False),
    ("naval", "naval", False),
    ("land_targeting", "landing", False),
    ("rearming", "some", False),
    ("ammo0", "some", False),
    ("decloak", "some", False),
    ("cloak_state", "cloak", False),
    ("hunter", "rare", False),
    ("verses0", "some", False),
    ("target_sinking", "rare", False),
    ("check_range", "half", False),
    ("far", "some", False),
]


def draw(rng, how):
    if how == "mostly":
        return int(rng.random() < 0.95)
    if how == "rare":
        return int(rng.random() < 0.03)
    if how == "some":
        return int(rng.random() < 0.08)
    if how == "half":
        return rng.randint(0, 1)
    if how == "naval":
        return rng.choice([0, 2, 5, 6])
    if how == "landing":
        return rng.choice([0, 1, 2])
    if how == "cloak":
        return rng.choice([0, 0, 0, 1, 2, 3])
    raise ValueError(how)


def answer(s, qm):
    if not s["target"] or s["slave"]:
        return FIRE_ILLEGAL
    if s["warping_in"] or s["magnet"]:
        return FIRE_REARMING
    if s["warped_out"] or s["deactivated"] or s["sinking"] or s["transporter"]:
        return FIRE_ILLEGAL
    if s["limbo"]:
        return FIRE_ILLEGAL
    if s["berserk"] and s["berserk_friendly"]:
        return FIRE_ILLEGAL
    if s["natural"] and s["unnatural"]:
        return FIRE_ILLEGAL
    if s["chrono"]:
        return FIRE_ILLEGAL
    # Hidden from the owner, whose own weapons do damage.
    if s["cloaked"]:
        return FIRE_UNABLE
    if s["tethered"] and s["balloon"] and not s["air"]:
        return FIRE_ILLEGAL
    if s["falling"]:
        return FIRE_ILLEGAL
    if s["emp"]:
        return FIRE_UNABLE
    if s["slot"] == 1 and not s["second"]:
        return FIRE_UNABLE
    if s["drain"] and (s["drained_by"] or not s["drainable"]):
        return FIRE_ILLEGAL
    # A short weapon reaches 256 leptons, a long one 1024.
    if s["bunker"] and s["short"]:
        return FIRE_ILLEGAL
    if s["deploying"]:
        return FIRE_ILLEGAL
    if s["psychedelic"] and (s["immune"] or s["bunker"]):
        return FIRE_ILLEGAL
    if s["open_topped"] and not s["fire_in_transport"]:
        return FIRE_ILLEGAL
    if s["target_warped_out"] and not s["temporal"]:
        return FIRE_ILLEGAL
    if s["air"] and not s["aa"]:
        return FIRE_ILLEGAL
    on_land = s["air"] or not s["water"]
    if not on_land:
        # Naval targeting 2 refuses what is not under water, 6 everything.
        if s["naval"] in (2, 6):
            return FIRE_ILLEGAL
    elif not s["air"] and s["land_targeting"] == 1:
        return FIRE_ILLEGAL
    if s["rearming"]:
        return FIRE_REARMING
    if s["ammo0"]:
        return FIRE_NO_AMMO
    if s["decloak"] and s["cloak_state"] != 0:
        return FIRE_MUST_DECLOAK
    if s["hunter"]:
        return FIRE_OUT_OF_RANGE
    if s["verses0"]:
        return FIRE_ILLEGAL
    if s["target_sinking"]:
        return FIRE_ILLEGAL
    if s["check_range"]:
        # The target stands one cell away (600 leptons up in the air), or twenty cells.
        reach = 256 if s["short"] else 1024
        distance = 5120 if s["far"] else (652 if s["air"] else 256)
        if distance > reach:
            return FIRE_OUT_OF_RANGE
    return FIRE_OK


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("qm", "base"):
        print(__doc__, file=sys.stderr)
        return 2
    qm = sys.argv[1] == "qm"
    rng = random.Random(int(sys.argv[2]))
    for _ in range(int(sys.argv[3])):
        state = {}
        for name, how, expansion in FIELDS:
            value = draw(rng, how)
            state[name] = value if qm or not expansion else 0
        fields = " ".join(str(state[name]) for name, _, _ in FIELDS)
        print(f"{fields} = {answer(state, qm)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
