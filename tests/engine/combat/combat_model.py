#!/usr/bin/env python3
"""An independent model of the warhead and weapon types for the combat suite.

    combat_model.py ini EDITION SEED [ID.KEY=VALUE]    the seeded rules text: 100 warheads listed in
                                                        [Warheads], 100 weapons in [WeaponTypes],
                                                        three particle systems, every key drawn
                                                        in the spellings the readers must survive
    combat_model.py dump EDITION SEED [ID.KEY=VALUE]   the lists and every member and CRC the
                                                        types must end with, as combat_dump prints

The override sets one key of one section before anything is read. The INI getters are those of
the rules model beside the rules suite."""

import os
import random
import struct
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True  # nothing lands in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rules"))
import rules_model as rm  # noqa: E402

B, Q = ("tv2", "qm"), ("qm",)
FLT_MAX = 3.4028234663852886e38
TELEPORT = "{4A582747-9839-11D1-B709-00A024DDAFD1}"
LOCOMOTORS = ["{4A582741-9839-11D1-B709-00A024DDAFD1}", "{92612C46-F71F-11D1-AC9F-006008055BB5}",
              "{4A582742-9839-11D1-B709-00A024DDAFD1}", "{4A582743-9839-11D1-B709-00A024DDAFD1}",
              "{4A582744-9839-11D1-B709-00A024DDAFD1}", "{4A582745-9839-11D1-B709-00A024DDAFD1}",
              "{4A582746-9839-11D1-B709-00A024DDAFD1}", TELEPORT, "{55D141B8-DB94-11D1-AC98-006008055BB5}"]

# (member, kind, default, editions), in declared order; the key is the member's name.
WARHEAD = [
    ("Deform", "double", 0.0, B), ("Verses", "verses", None, B), ("ProneDamage", "double", 1.0, B),
    ("DeformThreshhold", "int", 0, B), ("AnimList", "anims", [], B), ("InfDeath", "int", 0, B),
    ("CellSpread", "float", 0.0, B), ("CellInset", "float", 0.0, B), ("PercentAtMax", "float", 1.0, B),
    ("CausesDelayKill", "bool", False, B), ("DelayKillFrames", "int", 5, B), ("DelayKillAtMax", "float", 1.0, B),
    ("CombatLightSize", "float", 0.0, B), ("Particle", "psys", None, B), ("Wall", "bool", False, B),
    ("WallAbsoluteDestroyer", "bool", False, B), ("PenetratesBunker", "bool", False, Q), ("Wood", "bool", False, B),
    ("Verdite", "bool", False, B), ("IsOrganicOnly", "derived", False, B), ("Sparky", "bool", False, B),
    ("Sonic", "bool", False, B), ("Fire", "bool", False, B), ("Conventional", "bool", False, B),
    ("Rocker", "bool", False, B), ("DirectRocker", "bool", False, Q), ("Bright", "bool", False, B),
    ("CLDisableRed", "bool", False, B), ("CLDisableGreen", "bool", False, B), ("CLDisableBlue", "bool", False, B),
    ("EMEffect", "bool", False, B), ("MindControl", "bool", False, B), ("Poison", "bool", False, Q),
    ("IvanBomb", "bool", False, B), ("ElectricAssault", "bool", False, B), ("Parasite", "bool", False, B),
    ("Temporal", "bool", False, B), ("IsLocomotor", "bool", False, Q), ("Locomotor", "clsid", TELEPORT, Q),
    ("Airstrike", "bool", False, Q), ("Psychedelic", "bool", False, Q), ("BombDisarm", "bool", False, B),
    ("Paralyzes", "int", 0, B), ("Culling", "bool", False, B), ("MakesDisguise", "bool", False, B),
    ("NukeMaker", "bool", False, B), ("Radiation", "bool", False, B), ("PsychicDamage", "bool", False, B),
    ("AffectsAllies", "bool", True, Q), ("Bullets", "bool", False, B), ("Veinhole", "bool", False, B),
    ("ShakeXlo", "int", 0, B), ("ShakeXhi", "int", 0, B), ("ShakeYlo", "int", 0, B), ("ShakeYhi", "int", 0, B),
    ("DebrisTypes", "voxels", [], Q), ("DebrisMaximums", "ints", [], Q), ("MaxDebris", "int", 0, Q),
    ("MinDebris", "int", 0, Q),
]
WARHEAD_READ = ["CellSpread", "CellInset", "PercentAtMax", "CausesDelayKill", "DelayKillFrames", "DelayKillAtMax",
                "CombatLightSize", "Particle", "Conventional", "Wall", "WallAbsoluteDestroyer", "PenetratesBunker",
                "Wood", "Verdite", "Sparky", "Sonic", "Rocker", "DirectRocker", "Fire", "Bright", "CLDisableRed",
                "CLDisableGreen", "CLDisableBlue", "AnimList", "InfDeath", "Deform", "DeformThreshhold",
                "EMEffect", "MindControl", "Poison", "IvanBomb", "ElectricAssault", "Parasite", "Temporal",
                "IsLocomotor", "Locomotor", "Airstrike", "Psychedelic", "BombDisarm", "Paralyzes", "Culling",
                "MakesDisguise", "NukeMaker", "ProneDamage", "Radiation", "PsychicDamage", "AffectsAllies",
                "Bullets", "Veinhole", "ShakeXlo", "ShakeXhi", "ShakeYlo", "ShakeYhi", "MaxDebris", "MinDebris",
                "DebrisTypes", "DebrisMaximums", "Verses"]
WARHEAD_CRC = [("Wall", "b"), ("Wood", "b"), ("Verdite", "b"), ("IsOrganicOnly", "b"), ("Sparky", "b"),
               ("Sonic", "b"), ("Fire", "b"), ("Conventional", "b"), ("Rocker", "b"), ("DirectRocker", "b"),
               ("Bright", "b"), ("CLDisableRed", "b"), ("CLDisableGreen", "b"), ("CLDisableBlue", "b"),
               ("Deform", "d"), ("DeformThreshhold", "i"), ("ProneDamage", "d"), ("Veinhole", "b"),
               ("ShakeXlo", "i"), ("ShakeXhi", "i"), ("ShakeYlo", "i"), ("ShakeYhi", "i"), ("Locomotor", "g"),
               ("Verses", "v"), ("AnimList", "n"), ("InfDeath", "i")]

WEAPON = [
    ("AmbientDamage", "int", 0, B), ("Burst", "int", 1, B), ("Projectile", "bullet", None, B),
    ("Damage", "int", 0, B), ("Speed", "mph", 0, B), ("Warhead", "warhead", None, B), ("ROF", "int", 0, B),
    ("Range", "lepton", 0, B), ("MinimumRange", "lepton", 0, B), ("Report", "sounds", [], B),
    ("DownReport", "sounds", [], Q), ("Anim", "anims", [], B), ("OccupantAnim", "anim", None, Q),
    ("AssaultAnim", "anim", None, B), ("OpenToppedAnim", "anim", None, Q),
    ("AttachedParticleSystem", "attached", None, B), ("LaserInnerColor", "rgb", (0, 0, 0), B),
    ("LaserOuterColor", "rgb", (0, 0, 0), B), ("LaserOuterSpread", "rgb", (0, 0, 0), B),
    ("UseFireParticles", "bool", False, B), ("UseSparkParticles", "bool", False, B), ("OmniFire", "bool", False, B),
    ("DistributedWeaponFire", "bool", False, B), ("IsRailgun", "bool", False, B), ("Lobber", "bool", False, B),
    ("Bright", "bool", False, B), ("IsSonic", "bool", False, B), ("Spawner", "bool", False, B),
    ("LimboLaunch", "bool", False, B), ("DecloakToFire", "bool", True, B), ("CellRangefinding", "bool", False, B),
    ("FireOnce", "bool", False, B), ("NeverUse", "bool", False, B), ("RevealOnFire", "bool", True, B),
    ("TerrainFire", "bool", False, B), ("SabotageCursor", "bool", False, B), ("MigAttackCursor", "bool", False, Q),
    ("DisguiseFireOnly", "bool", False, B), ("DisguiseFakeBlinkTime", "int", 0, B),
    ("InfiniteMindControl", "bool", False, Q), ("FireWhileMoving", "bool", True, Q),
    ("DrainWeapon", "bool", False, Q), ("FireInTransport", "bool", True, Q), ("Suicide", "bool", False, B),
    ("TurboBoost", "bool", False, B), ("Supress", "bool", False, B), ("Camera", "bool", False, B),
    ("Charges", "bool", False, B), ("IsLaser", "bool", False, B), ("DiskLaser", "bool", False, Q),
    ("IsLine", "bool", False, Q), ("IsBigLaser", "bool", False, B), ("IsHouseColor", "bool", False, B),
    ("LaserDuration", "sbyte", 10, B), ("IonSensitive", "bool", False, B), ("AreaFire", "bool", False, B),
    ("IsElectricBolt", "bool", False, B), ("DrawBoltAsLaser", "bool", False, B),
    ("IsAlternateColor", "bool", False, B), ("IsRadBeam", "bool", False, B), ("IsRadEruption", "bool", False, B),
    ("RadLevel", "int", 0, B), ("IsMagBeam", "bool", False, Q),
]
WEAPON_READ = ["AmbientDamage", "IsSonic", "Spawner", "LimboLaunch", "DecloakToFire", "CellRangefinding", "FireOnce",
               "NeverUse", "RevealOnFire", "TerrainFire", "SabotageCursor", "MigAttackCursor", "DisguiseFireOnly",
               "InfiniteMindControl", "FireWhileMoving", "DrainWeapon", "FireInTransport", "DisguiseFakeBlinkTime",
               "Suicide", "Supress", "Burst", "Damage", "Speed", "ROF", "Range", "MinimumRange", "Report",
               "DownReport", "Anim", "AssaultAnim", "OccupantAnim", "OpenToppedAnim", "Camera", "IsLaser",
               "DiskLaser", "IsLine", "IsHouseColor", "Charges", "TurboBoost", "UseFireParticles",
               "UseSparkParticles", "OmniFire", "DistributedWeaponFire", "IsRailgun", "Lobber", "LaserInnerColor",
               "LaserOuterColor", "LaserOuterSpread", "LaserDuration", "IsBigLaser", "Bright", "IonSensitive",
               "AreaFire", "IsElectricBolt", "DrawBoltAsLaser", "IsAlternateColor", "IsRadBeam", "IsRadEruption",
               "RadLevel", "IsMagBeam", "AttachedParticleSystem", "Warhead", "Projectile"]
WEAPON_CRC = [("AmbientDamage", "i"), ("IsSonic", "b"), ("TurboBoost", "b"), ("Supress", "b"), ("Camera", "b"),
              ("IsLaser", "b"), ("IsHouseColor", "b"), ("Burst", "i"), ("Projectile", "id"), ("Damage", "i"),
              ("Speed", "i"), ("Warhead", "id"), ("ROF", "i"), ("Range", "i"), ("Report", "n"),
              ("DownReport", "n"), ("Anim", "n"), ("UseFireParticles", "b"), ("Lobber", "b"),
              ("LaserDuration", "c"), ("IsBigLaser", "b"), ("IsRailgun", "b"), ("Charges", "b"), ("Bright", "b"),
              ("UseSparkParticles", "b"), ("OmniFire", "b"), ("DistributedWeaponFire", "b")]

# The spellings each kind of key is drawn from.
FORMS = {
    "int": ["12", "-3", "0", "250", "$1F", "2Ah", "abc", "99999999999", "7"],
    "sbyte": ["10", "200", "-129", "127", "0", "-5"],
    "bool": ["yes", "no", "true", "False", "1", "0", "maybe"],
    "float": ["0.5", "150%", "2", "-1", "abc", "1e3", "0.333333333", "7.5%", "1.25"],
    "double": ["0.5", "150%", "2", "-1", "abc", "1e3", "0.333333333", "7.5%"],
    "lepton": ["1.5", "4", "-1", "0.25", "abc", "5.75", "10"],
    "mph": ["30", "50", "150", "-1", "-5", "abc", "100"],
    "rgb": ["255,0,0", "10,20", "300,-1,5", "abc", "0,128,255"],
    "anim": ["DA0", "da1", "NewDA2", "none", "<none>", "DA3"],
    "anims": ["DA0,DA1", "none,DA2", ",DA3,,DA0", "NewDA4", "DA1,DA1", "<none>"],
    "sounds": ["SND0,SND1", "SND2"],
    "ints": ["1,2,3", "5", "abc,4", ",7,,8"],
    "voxels": ["VX0,VX1", "vx2", "none,VX3"],
    "psys": ["PSY0", "psy1", "NewPSY3", "none"],
    "attached": ["PSY0", "psy2", "PSY9", "none"],
    "warhead": ["WH5", "wh7", "NewWH1", "none", "WH0", "<NONE>", "WH42"],
    "bullet": ["PRJ0", "prj1", "NewPRJ2", "none"],
    "clsid": LOCOMOTORS[:3] + [TELEPORT, "{12345678-1234-1234-1234-123456789ABC}", "abc"],
}
VERSE_PIECES = ["100%", "50%", "0%", "7.5%", "0.25", "1.5", "abc", "150%", " 40%", "0", "90%"]


def to_single(value):
    if value != value:
        return value
    if value > FLT_MAX:
        return float("inf")
    if value < -FLT_MAX:
        return float("-inf")
    try:
        return rm.to_float32(value)
    except OverflowError:
        return float("inf") if value > 0 else float("-inf")


def verses_text(draw):
    shape = draw.randrange(10)
    count = 11 if shape < 6 else (6 if shape < 8 else 13)
    pieces = []
    for i in range(count):
        if draw.randrange(5) == 0 and i in (4, 6):
            pieces.append("0%")
        else:
            pieces.append(VERSE_PIECES[draw.randrange(len(VERSE_PIECES))])
    return ",".join(pieces)


def sections(edition, seed):
    """The sections in order, each a list of [key, value] pairs."""
    draw = random.Random(seed)
    out = [("ParticleSystems", [["1", "PSY0"], ["2", "PSY1"], ["3", "PSY2"]])]
    out.append(("Warheads", [[str(n + 1), "WH%d" % n] for n in range(100)]))
    out.append(("WeaponTypes", [[str(n + 1), "WP%d" % n] for n in range(100)]))
    for n in range(100):
        entries = []
        for member, kind, default, editions in WARHEAD:
            if kind == "derived" or draw.randrange(100) >= 35:
                continue
            value = verses_text(draw) if kind == "verses" else draw.choice(FORMS[kind])
            entries.append([member, value])
        entries.append(["Name", "Warhead %d" % n])
        out.append(("WH%d" % n, entries))
    for n in range(100):
        entries = [["UIName", "Name:WP%d" % n]]
        for member, kind, default, editions in WEAPON:
            if draw.randrange(100) >= 40:
                continue
            entries.append([member, draw.choice(FORMS[kind])])
        out.append(("WP%d" % n, entries))
    return out


def ini_text(edition, seed, override):
    parts = sections(edition, seed)
    if override:
        target, value = override.split("=", 1)
        section, key = target.split(".", 1)
        for name, entries in parts:
            if name == section:
                for entry in entries:
                    if entry[0].upper() == key.upper():
                        entry[0], entry[1] = key, value
                        break
                else:
                    entries.append([key, value])
    lines = []
    for name, entries in parts:
        lines.append("[%s]" % name)
        lines += ["%s=%s" % (k, v) for k, v in entries]
        lines.append("")
    return "\n".join(lines)


class Type:
    def __init__(self, kind, name):
        self.kind, self.id, self.m = kind, name[:24], {}


class World:
    def __init__(self, edition):
        self.edition = edition
        self.lists = {k: [] for k in ("Warheads", "Weapons", "BulletTypes", "AnimTypes", "ParticleSystemTypes",
                                      "VoxelAnimTypes")}

    def find(self, kind, name):
        for t in self.lists[kind]:
            if rm.same(t.id, name[:24]):
                return t
        return None

    def find_or_make(self, kind, name):
        if rm.same(name, "none") or rm.same(name, "<none>"):
            return None
        t = self.find(kind, name)
        if t is None:
            t = Type(kind, name)
            table = {"Warheads": WARHEAD, "Weapons": WEAPON}.get(kind, [])
            for member, mkind, default, editions in table:
                if self.edition in editions:
                    t.m[member] = list(default) if isinstance(default, list) else default
            if kind == "Warheads":
                t.m["Verses"] = [1.0] * 11
            self.lists[kind].append(t)
        return t

    def type_ref(self, ini, section, key, current, kind):
        text = ini.get_string(section, key, "", 128)
        return self.find_or_make(kind, text) if text else current

    def type_list(self, ini, section, key, current, kind):
        text = ini.get_string(section, key, "", 128)
        if not text:
            return current
        return [t for t in (self.find_or_make(kind, piece) for piece in rm.tokens(text)) if t is not None]

    def read(self, ini, t, key, kind):
        m, s = t.m, t.id
        if kind == "int":
            m[key] = ini.get_int(s, key, m[key])
        elif kind == "bool":
            m[key] = ini.get_bool(s, key, m[key])
        elif kind == "float":
            m[key] = to_single(ini.get_float(s, key, m[key]))
        elif kind == "double":
            m[key] = ini.get_float(s, key, m[key])
        elif kind == "sbyte":
            v = ini.get_int(s, key, m[key]) & 0xFF
            m[key] = v - 256 if v > 127 else v
        elif kind == "lepton":
            m[key] = ini.get_lepton(s, key, m[key])
        elif kind == "mph":
            m[key] = ini.get_mph(s, key, m[key])
        elif kind == "rgb":
            m[key] = ini.get_rgb(s, key, m[key])
        elif kind == "sounds":
            # No sound list is loaded: every name is unknown and dropped.
            if ini.get_string(s, key, "", 128):
                m[key] = []
        elif kind == "ints":
            text = ini.get_string(s, key, "", 512)
            if text:
                m[key] = [rm.scan_decimal(piece) for piece in rm.tokens(text)]
        elif kind in ("anim", "psys", "warhead", "bullet"):
            target = {"anim": "AnimTypes", "psys": "ParticleSystemTypes", "warhead": "Warheads",
                      "bullet": "BulletTypes"}[kind]
            m[key] = self.type_ref(ini, s, key, m[key], target)
        elif kind in ("anims", "voxels"):
            m[key] = self.type_list(ini, s, key, m[key], "AnimTypes" if kind == "anims" else "VoxelAnimTypes")
        elif kind == "attached":
            text = ini.get_string(s, key, "", 20)
            if text:
                found = self.find("ParticleSystemTypes", text)
                if found is not None:
                    m[key] = found
        elif kind == "clsid":
            text = ini.get_string(s, key, "", 128)
            if text:
                for known in LOCOMOTORS:
                    if rm.same(text, known):
                        m[key] = known
        elif kind == "verses":
            text = ini.get_string(s, key, "100%%," * 10 + "100%%", 128)
            if text:
                for armor, piece in enumerate(rm.tokens(text)[:11]):
                    m[key][armor] = parse_percentage(piece)

    def read_type(self, ini, t, table, order):
        if not ini.has(t.id):
            return
        kinds = {member: kind for member, kind, default, editions in table}
        editions = {member: e for member, kind, default, e in table}
        for key in order:
            if self.edition not in editions[key]:
                continue
            self.read(ini, t, key, kinds[key])
            if key == "MinDebris":
                t.m["MinDebris"] = max(t.m["MinDebris"], 0)
                t.m["MaxDebris"] = max(t.m["MaxDebris"], t.m["MinDebris"])
                # The most objects one value makes at once.
                t.m["MaxDebris"] = min(max(t.m["MaxDebris"], 0), 255)
                t.m["MinDebris"] = min(t.m["MinDebris"], t.m["MaxDebris"])
            if key == "Burst":
                t.m["Burst"] = min(max(t.m["Burst"], -1), 255)
        if t.kind == "Warheads":
            t.m["IsOrganicOnly"] = t.m["Verses"][4] == 0.0 and t.m["Verses"][6] == 0.0


def parse_percentage(piece):
    if "%" in piece:
        return to_single(rm.scan_decimal(piece) / 100.0)
    return to_single(rm.scan_double(piece))


def show(value, kind):
    if kind in ("anims", "voxels"):
        return ",".join(t.id for t in value)
    if kind in ("anim", "psys", "warhead", "bullet", "attached"):
        return "<none>" if value is None else value.id
    if kind in ("ints", "sounds"):
        return ",".join(str(v) for v in value)
    if kind == "rgb":
        return "%d,%d,%d" % value
    if kind == "verses":
        return ",".join("%.17g" % v for v in value)
    if kind in ("float", "double"):
        return "%.17g" % value
    if kind in ("bool", "derived"):
        return "1" if value else "0"
    return str(value)


def clsid_bytes(text):
    parts = text.strip("{}").split("-")
    return struct.pack("<IHH", int(parts[0], 16), int(parts[1], 16), int(parts[2], 16)) + \
        bytes.fromhex(parts[3] + parts[4])


def crc(t, rows, edition):
    fed = bytearray(struct.pack("<i", 0))  # the identifier: 0 without a scenario
    fed.append(0)  # the dirty flag
    for text in (t.id, t.id, ""):  # identifier, full name (the identifier), on-screen label
        fed += text.encode("latin-1")
    for member, form in rows:
        if member not in t.m:
            continue
        value = t.m[member]
        if form == "b":
            fed.append(1 if value else 0)
        elif form == "c":
            fed += struct.pack("<b", value)
        elif form == "i":
            fed += struct.pack("<i", value)
        elif form == "d":
            fed += struct.pack("<d", value)
        elif form == "v":
            for v in value:
                fed += struct.pack("<d", v)
        elif form == "n":
            fed += struct.pack("<i", len(value))
        elif form == "g":
            fed += clsid_bytes(value)
        elif form == "id" and value is not None:
            fed += struct.pack("<i", 0)  # the type's identifier: 0 without a scenario
    whole = len(fed) - len(fed) % 4
    value = zlib.crc32(bytes(fed[:whole]))
    tail = fed[whole:]
    if tail:
        padded = bytearray([tail[0]] * 4)
        padded[:len(tail)] = tail
        padded[len(tail)] = len(tail)
        value = zlib.crc32(bytes(padded), value)
    return "%08X" % value


def model(edition, seed, override):
    with tempfile.NamedTemporaryFile("w", suffix=".ini", delete=False, encoding="latin-1") as f:
        f.write(ini_text(edition, seed, override))
        path = f.name
    try:
        ini = rm.Ini(path)
    finally:
        os.unlink(path)
    w = World(edition)
    for section, kind in (("ParticleSystems", "ParticleSystemTypes"), ("Warheads", "Warheads"),
                          ("WeaponTypes", "Weapons")):
        for key, value in ini.entries(section):
            text = ini.get_string(section, key, "", 128)
            if text:
                w.find_or_make(kind, text)
    for t in list(w.lists["Weapons"]):
        w.read_type(ini, t, WEAPON, WEAPON_READ)
    i = 0
    while i < len(w.lists["Warheads"]):
        w.read_type(ini, w.lists["Warheads"][i], WARHEAD, WARHEAD_READ)
        i += 1
    out = []
    for kind in ("Warheads", "Weapons", "BulletTypes", "AnimTypes", "ParticleSystemTypes"):
        out.append("%s=%s" % (kind, ",".join(t.id for t in w.lists[kind])))
    for kind, table, rows in (("Warheads", WARHEAD, WARHEAD_CRC), ("Weapons", WEAPON, WEAPON_CRC)):
        for t in w.lists[kind]:
            for member, mkind, default, editions in table:
                if edition in editions:
                    out.append("%s.%s=%s" % (t.id, member, show(t.m[member], mkind)))
            out.append("%s.CRC=%s" % (t.id, crc(t, rows, edition)))
    return out


def main(argv):
    mode, edition, seed = argv[1], argv[2], int(argv[3])
    override = argv[4] if len(argv) > 4 else ""
    if mode == "ini":
        sys.stdout.write(ini_text(edition, seed, override))
    else:
        sys.stdout.write("".join(line + "\n" for line in model(edition, seed, override)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
