#!/usr/bin/env python3
"""Walks a native rules record with struct: `rules_record.py tv2|qm RECORD IMAGE_SIZE DUMP` skips
the object image, reads the counted lists in the record's order (integers of 4 bytes, references
of 8) and, in the expansion, the 16 ColorAdd colours, and checks that the record ends there and
that every list's entries and every colour equal the dump's lines (`name=value`, as
tv2_rules_dump prints them). Prints what differs; exits 1 when anything does."""

import struct
import sys

INT, REF = "integer", "reference"
QM = "qm"

# The saved lists in stream order: name, elements, and "qm" for those of the expansion alone.
LISTS = [("AIIonCannon%sValue" % name, INT, QM if name == "TechCenter" else None) for name in (
    "ConYard", "WarFactory", "Power", "TechCenter", "Engineer", "Thief", "Harvester", "MCV", "APC",
    "BaseDefense", "Plug", "Helipad", "Temple")] + [
    ("FillEarliestTeamProbability", INT, None), ("TeamDelays", INT, None), ("AIForcePredictionFudge", INT, QM),
    ("AlliedBaseDefenseCounts", INT, None), ("SovietBaseDefenseCounts", INT, None),
    ("ThirdBaseDefenseCounts", INT, QM), ("OverloadCount", INT, QM), ("OverloadDamage", INT, QM),
    ("OverloadFrames", INT, QM), ("DisabledDisguiseDetectionPercent", INT, None),
    ("AISuperDefenseProbability", INT, QM), ("AIAutoDeployFrameDelay", INT, None),
    ("AIPickWallDefensePercent", INT, None), ("MinimumAIDefensiveTeams", INT, None),
    ("MaximumAIDefensiveTeams", INT, None), ("AICaptureNormal", INT, QM), ("AICaptureWounded", INT, QM),
    ("AICaptureLowPower", INT, QM), ("AICaptureLowMoney", INT, QM), ("MultiplayerAICM", INT, None),
    ("AIVirtualPurifiers", INT, None), ("AISlaveMinerNumber", INT, QM), ("HarvestersPerRefinery", INT, QM),
    ("AIExtraRefineries", INT, QM), ("TotalAITeamCap", INT, None), ("AIHateDelays", INT, None),
    ("RadarEventSuppressionDistances", INT, None), ("RadarEventVisibilityDurations", INT, None),
    ("RadarEventDurations", INT, None), ("BarrelDebris", REF, None), ("ExplosiveVoxelDebris", REF, None)] + [
    ("Prerequisite" + group, INT, None) for group in ("Power", "Factory", "Barracks", "Radar", "Tech", "Proc")] + [
    ("CreditTicks", INT, None), ("LightningSounds", INT, None)] + [
    (name, REF, None) for name in ("Scorches", "Scorches1", "Scorches2", "Scorches3", "Scorches4")] + [
    ("RepairBay", REF, QM)] + [(name, REF, None) for name in (
        "Shipyard", "BuildConst", "BuildPower", "BuildRefinery", "BuildBarracks", "BuildTech", "BuildWeapons")] + [
    (name, REF, QM) for name in ("AlliedBaseDefenses", "SovietBaseDefenses", "ThirdBaseDefenses")] + [
    (name, REF, None) for name in (
        "BuildDefense", "BuildPDefense", "BuildAA", "BuildHelipad", "BuildRadar", "ConcreteWalls", "NSGates",
        "EWGates", "BuildNavalYard", "BuildDummy", "NeutralTechBuildings", "PadAircraft", "OnFire", "TreeFire",
        "SplashList", "BaseUnit", "DefaultMirageDisguises", "HarvesterUnit")] + [
    (name, REF, QM) for name in ("SecretInfantry", "SecretUnits", "SecretBuildings")] + [
    (name, REF, None) for name in ("DeadBodies", "DropPod", "MetallicDebris", "BridgeExplosions")] + [
    ("IceCrackSounds", INT, None), ("HSBuilding", REF, "tv2"),
    ("AmerParaDropInf", REF, None), ("AmerParaDropNum", INT, None), ("AllyParaDropInf", REF, None),
    ("AllyParaDropNum", INT, None), ("SovParaDropInf", REF, None), ("SovParaDropNum", INT, None),
    ("KaldorParaDropInf", REF, QM), ("KaldorParaDropNum", INT, QM), ("AnimToInfantry", REF, QM),
    ("DamageFireTypes", REF, None), ("WeatherConClouds", REF, None), ("WeatherConBolts", REF, None)]


def main(argv):
    if len(argv) != 5 or argv[1] not in ("tv2", "qm"):
        sys.stderr.write("usage: rules_record.py tv2|qm RECORD IMAGE_SIZE DUMP\n")
        return 64
    edition = argv[1]
    record = open(argv[2], "rb").read()
    at = int(argv[3])
    dump = {}
    for line in open(argv[4], encoding="latin-1").read().splitlines():
        name, _, value = line.partition("=")
        dump.setdefault(name.rpartition(".")[2] if not name.startswith("ColorAdd.") else name, value)
    problems = []
    lists = [row for row in LISTS if row[2] in (None, edition)]
    if len(lists) != (106 if edition == QM else 83):
        problems.append("the table holds %d lists" % len(lists))
    for name, elements, _ in lists:
        if at + 4 > len(record):
            problems.append("%s: the record ends before its count" % name)
            break
        (count,) = struct.unpack_from("<i", record, at)
        at += 4
        width = 4 if elements == INT else 8
        if count < 0 or at + count * width > len(record):
            problems.append("%s: %d entries run past the record" % (name, count))
            break
        items = list(struct.unpack_from("<%d%s" % (count, "i" if width == 4 else "Q"), record, at))
        at += count * width
        shown = dump.get(name)
        if shown is None:
            problems.append("%s: not in the dump" % name)
            continue
        entries = shown.split(",") if shown else []
        if len(entries) != count:
            problems.append("%s: %d entries saved, %d in the dump" % (name, count, len(entries)))
        elif elements == INT and [str(v) for v in items] != entries:
            problems.append("%s: saved %s, dumped %s" % (name, items, entries))
        elif elements == REF and 0 in items:
            problems.append("%s: a saved reference is null" % name)
    if edition == QM:
        for i in range(16):
            if at + 3 > len(record):
                problems.append("the record ends before colour %d" % i)
                break
            colour = ",".join(str(b) for b in record[at:at + 3])
            at += 3
            if dump.get("ColorAdd.%d" % i) != colour:
                problems.append("colour %d: saved %s, dumped %s" % (i, colour, dump.get("ColorAdd.%d" % i)))
    if not problems and at != len(record):
        problems.append("%d bytes after the last record" % (len(record) - at))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
