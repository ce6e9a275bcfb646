#!/usr/bin/env python3
"""Checks the objects of a save against the fixed order of the game's elements.

Reads the storage log ("stg: save object N class XXXXXXXX" lines) and a description of the game
(one line per vector: "vector NAME COUNT CLASS", then "edition qm|tv2", "gametype N",
"tactical CLASS", "nested CLASS ..." for the classes objects write inside their own data).
Builds the sequence of class identifiers that the order gives for those vectors and compares it
with the logged one, without the nested objects. Prints "ok" or the first difference.
"""
import re
import sys

# The order of the elements, with the form of each. "vector" elements write their objects;
# "one" is the tactical view, written as one object; the rest write no objects of their own.
ORDER = [
    ("Scen", "plain"), ("Environment", "plain"), ("Rule", "plain"), ("AnimTypes", "vector"),
    ("Map", "plain"), ("Tubes", "vector"), ("misc", "plain"), ("Logic", "plain"),
    ("TacticalMap", "one"),
] + [(name, "vector") for name in (
    "HouseTypes Houses Units UnitTypes InfantryTypes Infantry BuildingTypes Buildings AircraftTypes "
    "Aircraft Anims TaskForces TeamTypes Teams ScriptTypes Scripts TagTypes Tags TriggerTypes Triggers "
    "AITriggerTypes Actions Events Factories VoxelAnimTypes VoxelAnims Warheads Weapons ParticleTypes "
    "Particles ParticleSystemTypes ParticleSystems BulletTypes Bullets WaypointPaths SmudgeTypes "
    "OverlayTypes LightSources BuildingLights Sides Verdites EMPulses SuperWeaponTypes SuperWeapons"
).split()] + [
    ("ShowTimers", "list"), ("SecretLabs", "list qm"),
] + [(name, "vector") for name in "TerrainTypes Terrains FoggyObjects AlphaShapes Waves".split()] + [
    ("Veinholes", "plain"), ("RadarEvents", "plain"), ("CaptureManagers", "vector"),
    ("DiskLasers", "vector qm"), ("Parasites", "vector"), ("Temporals", "vector"),
    ("Airstrikes", "vector qm"), ("SpawnManagers", "vector"), ("SlaveManagers", "vector qm"),
    ("AircraftTracker", "plain"), ("Kamikazes", "plain"), ("BombList", "plain"), ("Bombs", "vector"),
    ("RadSites", "vector"), ("Options", "plain skirmish"), ("StaticSounds", "plain"),
    ("Speech", "plain"), ("Theme", "plain"),
]


def expected(game):
    qm = game["edition"] == "qm"
    sequence = []
    elements = 0
    for name, form in ORDER:
        if form.endswith(" qm") and not qm:
            continue
        if form.endswith(" skirmish") and game["gametype"] != 5:
            continue
        elements += 1
        if form.startswith("vector"):
            count, clsid = game["vectors"][name]
            sequence += [clsid] * count
        elif form == "one":
            sequence.append(game["tactical"])
    return elements, sequence


def read_game(path):
    game = {"vectors": {}, "nested": set(), "gametype": 0}
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "vector":
                game["vectors"][words[1]] = (int(words[2]), words[3].lower())
            elif words[0] == "edition":
                game["edition"] = words[1]
            elif words[0] == "gametype":
                game["gametype"] = int(words[1])
            elif words[0] == "tactical":
                game["tactical"] = words[1].lower()
            elif words[0] == "nested":
                game["nested"].update(w.lower() for w in words[1:])
    return game


def main():
    game = read_game(sys.argv[2])
    with open(sys.argv[1], errors="replace") as f:
        logged = [m.group(1).lower() for m in re.finditer(r"stg: save object \d+ class ([0-9a-fA-F]{8})", f.read())]
    logged = [c for c in logged if c not in game["nested"]]
    elements, want = expected(game)
    print("elements", elements)
    for i, (a, b) in enumerate(zip(logged, want)):
        if a != b:
            print("differs at object %d: logged %s, order gives %s" % (i, a, b))
            return 1
    if len(logged) != len(want):
        print("logged %d objects, order gives %d" % (len(logged), len(want)))
        return 1
    print("ok", len(want))
    return 0


if __name__ == "__main__":
    sys.exit(main())
