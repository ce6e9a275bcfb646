#!/usr/bin/env python3
"""An independent model of how the rules object reads its files, for comparison with the dump
program: `rules_model.py tv2|qm RULES [ART [MIX]]` prints the dump's lines for the main rules file
RULES (and ART as the art file, with the art files of the archive MIX), reading them with
configparser; `rules_model.py max-dimension VXL` prints the size a voxel model counts as.

It follows the written reading order (reset, the type-list sections, countries and sides, the type
sections, the difficulty sections, [ColorAdd] and [Movies]), not the engine's member table. Art is
looked up in MIX alone, without a theater: the dump's folder holds no loose art.
"""

import configparser
import re
import struct
import sys
import zlib

INT_MAX = 2**31 - 1
INT_MIN = -(2**31)

DIFFICULTY_KEYS = [  # key, kind, fixed default, in reading order
    ("FirePower", "real", 1.0), ("Groundspeed", "real", 1.0), ("Airspeed", "real", 1.0),
    ("Armor", "real", 1.0), ("ROF", "real", 1.0), ("Cost", "real", 1.0),
    ("RepairDelay", "real", 0.02), ("BuildDelay", "real", 0.03), ("BuildSlowdown", "bool", False),
    ("BuildTime", "real", 1.0), ("DestroyWalls", "bool", True), ("ContentScan", "bool", False),
]

# Global type lists in the order the dump prints them.
LISTS = ["HouseTypes", "OverlayTypes", "SuperWeaponTypes", "Warheads", "SmudgeTypes", "TerrainTypes",
         "BuildingTypes", "UnitTypes", "AircraftTypes", "InfantryTypes", "AnimTypes", "VoxelAnimTypes",
         "ParticleTypes", "ParticleSystemTypes", "Weapons", "BulletTypes", "TeamTypes", "TaskForces",
         "ScriptTypes"]

# Type-list sections read after [Countries] and [Sides], with the list each fills.
LIST_SECTIONS = [("OverlayTypes", "OverlayTypes"), ("SuperWeaponTypes", "SuperWeaponTypes"),
                 ("Warheads", "Warheads"), ("SmudgeTypes", "SmudgeTypes"), ("TerrainTypes", "TerrainTypes"),
                 ("BuildingTypes", "BuildingTypes"), ("VehicleTypes", "UnitTypes"),
                 ("AircraftTypes", "AircraftTypes"), ("InfantryTypes", "InfantryTypes"),
                 ("Animations", "AnimTypes"), ("VoxelAnims", "VoxelAnimTypes"), ("Particles", "ParticleTypes"),
                 ("ParticleSystems", "ParticleSystemTypes")]


def blank(c):
    return 1 <= ord(c) <= 32


def trim(text):
    start, end = 0, len(text)
    while start < end and blank(text[start]):
        start += 1
    while end > start and blank(text[end - 1]):
        end -= 1
    return text[start:end]


def upper(text):  # ASCII case folding, as the C library compares
    return text.translate(str.maketrans("abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"))


def same(a, b):
    return upper(a) == upper(b)


def tokens(text):  # strtok at commas: runs of commas are one separator, pieces keep blanks
    return [piece for piece in text.split(",") if piece != ""]


def to_float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


FLOAT_PREFIX = re.compile(r"[ \t\n\v\f\r]*([+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|inf(?:inity)?|nan))",
                          re.IGNORECASE)
INT_PREFIX = re.compile(r"[ \t\n\v\f\r]*([+-]?\d+)")


def scan_float(text):
    """sscanf "%f": the longest number at the start, rounded to single precision; None for none."""
    match = FLOAT_PREFIX.match(text)
    if not match:
        return None
    number = match.group(1)
    try:
        value = float(number)
    except ValueError:
        return None
    if value != value:
        return value
    try:
        return to_float32(value)
    except OverflowError:
        return float("inf") if value > 0 else float("-inf")


def saturate(value):
    return max(INT_MIN, min(INT_MAX, value))


def scan_decimal(text):
    """strtol at base 10, saturating: 0 when the text starts with no number."""
    match = INT_PREFIX.match(text)
    return saturate(int(match.group(1))) if match else 0


def scan_ints(text, count):
    """sscanf "%d,%d,%d": numbers until the first that does not match; the others stay 0."""
    values = [0] * count
    at = 0
    for i in range(count):
        if i > 0:
            if not text.startswith(",", at):
                break
            at += 1
        match = INT_PREFIX.match(text, at)
        if not match:
            break
        values[i] = int(match.group(1))
        at = match.end()
    return values


class Ini:
    """A rules file as the engine's INI database holds it: entries without a key or value dropped,
    and sections left without entries absent."""

    def __init__(self, path):
        parser = configparser.RawConfigParser(delimiters=("=",), comment_prefixes=(";",),
                                              inline_comment_prefixes=(";",), strict=True,
                                              empty_lines_in_values=False, interpolation=None,
                                              default_section="\x00")
        parser.optionxform = str
        self.sections = {}
        if path is not None:
            with open(path, encoding="latin-1") as source:
                parser.read_file(source)
            for name in parser.sections():
                entries = [(key, trim(value)) for key, value in parser.items(name) if key and trim(value)]
                if entries:
                    self.sections[name] = dict(entries)

    def has(self, section):
        return section in self.sections

    def entries(self, section):
        return list(self.sections.get(section, {}).items())

    def value(self, section, key):
        return self.sections.get(section, {}).get(key)

    def get_string(self, section, key, default, size):
        value = self.value(section, key)
        text = default if value is None else value
        return trim(text[: size - 1])

    def get_int(self, section, key, default):
        value = self.value(section, key)
        if value is None:
            return default
        if value.startswith("$"):
            match = re.match(r"\$[ \t]*[+-]?(?:0[xX])?([0-9a-fA-F]+)", value)
            return struct.unpack("<i", struct.pack("<I", int(match.group(1), 16) & 0xFFFFFFFF))[0] if match \
                else default
        if value.endswith(("h", "H")):
            match = re.match(r"[ \t]*(?:0[xX])?([0-9a-fA-F]+)", value)
            return struct.unpack("<i", struct.pack("<I", int(match.group(1), 16) & 0xFFFFFFFF))[0] if match \
                else default
        return scan_decimal(value)

    def get_float(self, section, key, default):
        value = self.value(section, key)
        if value is None:
            return default
        number = scan_float(value)
        if number is None:
            return default
        if "%" in value:
            number /= 100.0
        return number

    def get_bool(self, section, key, default):
        value = self.value(section, key)
        if value is None:
            return default
        first = value[0].upper()
        if first in "1TY":
            return True
        if first in "0FN":
            return False
        return default

    def get_rgb(self, section, key, default):
        text = self.get_string(section, key, "%d,%d,%d" % default, 64)
        return tuple(v & 0xFF for v in scan_ints(text, 3))

    def get_lepton(self, section, key, default):
        cells = self.get_float(section, key, -1.0)
        if cells == -1.0 or cells != cells:
            return default
        leptons = cells * 256.0
        if leptons >= 2147483647.0:
            return INT_MAX
        if leptons <= -2147483648.0:
            return INT_MIN
        return int(leptons)

    def get_mph(self, section, key, default):
        percent = self.get_int(section, key, -1)
        if percent == -1:
            return default
        percent = max(0, min(100, percent))
        return min((percent * 1342208) >> 19, 255)


# The lists whose types are object types, the techno types among them, and the kinds whose
# objects join the logic list or stay out of the cells.
OBJECT_KINDS = {"OverlayTypes", "SmudgeTypes", "TerrainTypes", "BuildingTypes", "UnitTypes", "AircraftTypes",
                "InfantryTypes", "AnimTypes", "VoxelAnimTypes", "ParticleTypes", "ParticleSystemTypes", "BulletTypes"}
TECHNO_KINDS = {"BuildingTypes", "UnitTypes", "AircraftTypes", "InfantryTypes"}
LOGIC_KINDS = TECHNO_KINDS | {"ParticleSystemTypes", "TerrainTypes"}
OFF_CELL_KINDS = {"AnimTypes", "BulletTypes", "OverlayTypes", "SmudgeTypes", "VoxelAnimTypes"}
ARMOR_NAMES = ["none", "flak", "plate", "light", "medium", "heavy", "wood", "steel", "concrete", "special_1",
               "special_2"]
OBJECT_BOOLS = ["Crushable", "Bombable", "NoSpawnAlt", "AlternateArcticArt", "RadarInvisible", "Selectable",
                "LegalTarget"]


class Type:
    def __init__(self, kind, name, qm):
        self.kind = kind
        self.id = name[:24]
        self.name = self.id
        self.uiname = ""
        self.extra = {}
        self.obj = None
        self.techno = None
        if kind in OBJECT_KINDS:
            self.obj = {"Image": self.id, "AlphaImage": "", "CrushSound": -1, "AmbientSound": -1,
                        "Crushable": False, "Bombable": True, "NoSpawnAlt": False, "AlternateArcticArt": False,
                        "RadarInvisible": False, "Selectable": True, "LegalTarget": True, "Armor": 0,
                        "Strength": 0, "Immune": False, "Insignificant": False, "HasRadialIndicator": False,
                        "RadialColor": (0, 0, 0), "IgnoresFirestorm": False, "UseLineTrail": False,
                        "LineTrailColor": (128, 128, 128), "LineTrailColorDecrement": 16, "Theater": False,
                        "NewTheater": False, "Voxel": False, "ArcticArtApplied": False,
                        "JoinsLogicList": kind in LOGIC_KINDS, "EntersCellContent": kind not in OFF_CELL_KINDS}
            self.art = None
            self.alpha_art = None
            self.max_dimension = 0
        if kind in TECHNO_KINDS:
            self.techno = {"TurretCount": 0, "Turret": False}
            if qm:
                self.techno["IsGattling"] = False
            self.turret_models = 0


def mix_id(name):
    """The id an archive keeps for a name: CRC-32 of the upper-cased name, a last partial word padded
    with its length and then its first byte."""
    text = upper(name[:259]).encode("latin-1")
    tail = len(text) % 4
    whole = len(text) - tail
    crc = zlib.crc32(text[:whole])
    if tail:
        padded = bytearray([text[whole]] * 4)
        padded[:tail] = text[whole:]
        padded[tail] = tail
        crc = zlib.crc32(bytes(padded), crc)
    return crc


def mix_entries(path):
    """The files of a plain archive by id."""
    if path is None:
        return {}
    with open(path, "rb") as f:
        data = f.read()
    count, body = struct.unpack_from("<HI", data, 0)
    start = 6 + 12 * count
    entries = {}
    for i in range(count):
        ident, offset, length = struct.unpack_from("<III", data, 6 + 12 * i)
        entries.setdefault(ident, data[start + offset:start + offset + length])
    return entries


def is_file_stem(text):
    return not any(c in text for c in "/\\:") and ".." not in text


def stem_length(name):
    return len(name.split(".")[0])


def hva_fits(data):
    if data is None or len(data) < 24:
        return False
    frames, sections = struct.unpack_from("<II", data, 16)
    return 24 + sections * 16 + frames * sections * 48 <= len(data)


class Rules:
    def __init__(self, edition):
        self.qm = edition == "qm"
        self.lists = {name: [] for name in LISTS}
        self.names = {name: {} for name in LISTS}  # upper-cased identifier: the first type of it
        self.sides = []  # [name, [house indices]]
        self.schemes = set()
        self.movies = []
        self.players = 8
        self.diff = [{key: default for key, kind, default in DIFFICULTY_KEYS} for _ in range(3)]
        self.coloradd = [(0, 0, 0)] * 16
        self.art = Ini(None)
        self.archive = {}
        self.slots = 18 if self.qm else 15

    # ---- lookups ----

    def find_or_make(self, kind, name):
        if same(name, "none") or same(name, "<none>"):
            return None
        found = self.names[kind].get(upper(name[:24]))
        if found is not None:
            return found
        t = Type(kind, name, self.qm)
        self.names[kind][upper(t.id)] = t
        if kind == "HouseTypes":
            t.index = len(self.lists[kind])
            t.extra["Side"] = -1
        elif kind == "InfantryTypes":
            t.extra["Cyborg"] = False
        elif kind == "Weapons":
            t.extra.update(Damage=0, Burst=1, Speed=0, Range=0, MinimumRange=0, Projectile=None)
        elif kind == "BulletTypes":
            t.extra.update(Arcing=False, Floater=False, AA=False)
        self.lists[kind].append(t)
        return t

    def house_from_name(self, name):
        if same(name, "<random>"):
            return -2
        for i, t in enumerate(self.lists["HouseTypes"]):
            if same(t.id, name[:24]) or same(t.name, name):
                return i
        return -1

    def side_from_name(self, name):
        for i, (side, houses) in enumerate(self.sides):
            if same(side, name[:24]):
                return i
        return -1

    # ---- readers ----

    def type_section(self, ini, section, kind):
        for key, value in ini.entries(section):
            name = trim(value[:31])
            if name:
                self.find_or_make(kind, name)

    def color_schemes(self, ini):
        for key, value in ini.entries("Colors"):
            for shades in (1, 53):
                self.schemes.add((upper(key), shades))

    def read_coloradd(self, ini):
        for i, (key, value) in enumerate(ini.entries("ColorAdd")):
            if i < 16:
                self.coloradd[i] = ini.get_rgb("ColorAdd", key, (0, 0, 0))

    def do_sides(self, ini):
        for key, value in ini.entries("Sides"):
            index = self.side_from_name(key)
            if index == -1:
                self.sides.append([key[:24], []])
                index = len(self.sides) - 1
            text = ini.get_string("Sides", key, "", 128)
            if text:
                houses = []
                for token in tokens(text):
                    house = self.house_from_name(token)
                    if house != -1:
                        houses.append(house)
                    else:
                        side = self.side_from_name(token)
                        if side != -1:
                            houses.extend(self.sides[side][1])
                self.sides[index][1] = houses
            for house in self.sides[index][1]:
                if 0 <= house < len(self.lists["HouseTypes"]):
                    self.lists["HouseTypes"][house].extra["Side"] = index

    def read_type(self, ini, t):
        if not ini.has(t.id):
            if t.kind == "InfantryTypes":
                t.extra["Cyborg"] = False
            return
        t.name = ini.get_string(t.id, "Name", t.name, 49)
        t.uiname = ini.get_string(t.id, "UIName", t.uiname, 32)
        if t.kind == "HouseTypes":
            self.read_country_side(ini, t)
        elif t.kind == "Weapons":
            e = t.extra
            e["Burst"] = ini.get_int(t.id, "Burst", e["Burst"])
            e["Damage"] = ini.get_int(t.id, "Damage", e["Damage"])
            e["Speed"] = ini.get_mph(t.id, "Speed", e["Speed"])
            e["Range"] = ini.get_lepton(t.id, "Range", e["Range"])
            e["MinimumRange"] = ini.get_lepton(t.id, "MinimumRange", e["MinimumRange"])
            text = ini.get_string(t.id, "Projectile", "", 128)
            if text:
                e["Projectile"] = self.find_or_make("BulletTypes", text)
        elif t.kind == "BulletTypes":
            for key in ("Arcing", "Floater", "AA"):
                t.extra[key] = ini.get_bool(t.id, key, t.extra[key])
        if t.obj is not None:
            self.read_object(ini, t)
        if t.techno is not None:
            self.read_techno(ini, t)
        if t.kind == "InfantryTypes":
            t.extra["Cyborg"] = ini.get_bool(t.id, "Cyborg", False)

    # ---- object types and their art ----

    def entry(self, name):
        return self.archive.get(mix_id(name))

    def shape(self, name):
        """The header's width and height of a shape the type may take; None when the archive lacks
        the file or it is shorter than a header."""
        data = self.entry(name)
        if data is None or len(data) < 8:
            return None
        return struct.unpack_from("<hh", data, 2)

    def read_object(self, ini, t):
        o = t.obj
        for key in ("Image", "AlphaImage"):
            text = ini.get_string(t.id, key, o[key], 25)
            if is_file_stem(text):
                o[key] = text
        for key in OBJECT_BOOLS:
            o[key] = ini.get_bool(t.id, key, o[key])
        armor = ini.get_string(t.id, "Armor", ARMOR_NAMES[o["Armor"]], 128)
        if armor:
            o["Armor"] = next((i for i, n in enumerate(ARMOR_NAMES) if same(n, armor)), 0)
        o["Strength"] = ini.get_int(t.id, "Strength", o["Strength"])
        for key in ("Immune", "Insignificant", "HasRadialIndicator"):
            o[key] = ini.get_bool(t.id, key, o[key])
        o["RadialColor"] = ini.get_rgb(t.id, "RadialColor", o["RadialColor"])
        o["IgnoresFirestorm"] = ini.get_bool(t.id, "IgnoresFirestorm", o["IgnoresFirestorm"])
        art, section = self.art, o["Image"]
        o["UseLineTrail"] = art.get_bool(section, "UseLineTrail", o["UseLineTrail"])
        o["LineTrailColor"] = art.get_rgb(section, "LineTrailColor", o["LineTrailColor"])
        o["LineTrailColorDecrement"] = art.get_int(section, "LineTrailColorDecrement", o["LineTrailColorDecrement"])
        for key in ("Theater", "NewTheater", "Voxel"):
            o[key] = art.get_bool(section, key, o[key])
        if not o["Voxel"] and not (self.qm and t.kind == "AnimTypes"):
            self.fetch_image(t)
        if o["AlphaImage"]:
            name = o["AlphaImage"] + ".SHP"
            t.alpha_art = name if self.shape(name) is not None else None

    def fetch_image(self, t):
        # Without a theater the theater letter rule changes nothing.
        o = t.obj
        name = o["Image"] + (".@" if o["Theater"] else ".SHP")
        t.art = None
        if self.qm and t.kind in ("SmudgeTypes", "TerrainTypes"):
            return
        size = self.shape(name)
        if size is None and self.qm and stem_length(name) >= 2:
            name = name[0] + "G" + name[2:]
            size = self.shape(name)
        if size is None:
            return
        t.art = name
        t.max_dimension = max(size[0], size[1], 8)

    def read_techno(self, ini, t):
        c = t.techno
        c["TurretCount"] = ini.get_int(t.id, "TurretCount", c["TurretCount"])
        c["Turret"] = ini.get_bool(t.id, "Turret", c["Turret"])
        if self.qm:
            c["IsGattling"] = ini.get_bool(t.id, "IsGattling", c["IsGattling"])
        if t.obj["Voxel"]:
            self.fetch_voxels(t)
        elif c["Turret"] and t.kind == "UnitTypes" and t.art is not None:
            # A shape vehicle's voxel turret takes its slot even when it fails.
            if self.entry(t.obj["Image"] + "TUR.VXL") is not None:
                t.turret_models = 1

    def pair_loads(self, stem):
        vxl = self.entry(stem + ".VXL")
        return vxl is not None and vxl_max_dimension(vxl) is not None and hva_fits(self.entry(stem + ".HVA"))

    def fetch_voxels(self, t):
        image, c = t.obj["Image"], t.techno
        failed = True
        if self.entry(image + ".VXL") is not None:
            failed = not self.pair_loads(image)
        unit = t.kind == "UnitTypes"
        turret = unit and c["Turret"]
        chargers = unit and c["TurretCount"] > 0 and not (self.qm and c["IsGattling"])
        count = min(c["TurretCount"], self.slots) if chargers and turret else 0
        turrets, turret_slot, barrels_failed = 0, False, False
        numbered = lambda suffix, n: image + suffix + (str(n) if n else "")
        if not unit or turret:
            if chargers:
                for n in range(count):
                    if self.entry(numbered("TUR", n) + ".VXL") is None or not self.pair_loads(numbered("TUR", n)):
                        failed = True
                        break
                    turrets += 1
            elif self.entry(image + "TUR.VXL") is not None:
                turret_slot = True
                failed = failed or not self.pair_loads(image + "TUR")
        else:
            for stem, wanted in ((image + "W", t.id == "APC"), (image + "WO", t.obj["NoSpawnAlt"])):
                if wanted and self.entry(stem + ".VXL") is not None:
                    turret_slot = True
                    failed = failed or not self.pair_loads(stem)
        if not unit or turret:
            if chargers:
                for n in range(count):
                    stem = numbered("BARL", n)
                    if self.entry(stem + ".VXL") is not None and not self.pair_loads(stem):
                        barrels_failed = True
                        break
            elif self.entry(image + "BARL.VXL") is not None and not self.pair_loads(image + "BARL"):
                failed = True
        if not failed and not barrels_failed:
            t.art = image + ".VXL"
            t.max_dimension = vxl_max_dimension(self.entry(image + ".VXL"))
        elif chargers:
            turrets = 0
        else:
            turret_slot = False
        t.turret_models = turrets + (1 if turret_slot else 0)

    def read_country_side(self, ini, t):
        """A country's own "Side" key sets its index; the sides' lists stay as [Sides] left them."""
        side = t.extra["Side"]
        text = ini.get_string(t.id, "Side", "", 128)
        if text:
            if same(text, "<none>"):
                side = -1
            else:
                side = self.side_from_name(text)
                if side == -1:
                    self.sides.append([text[:24], []])
                    side = len(self.sides) - 1
        t.extra["Side"] = side

    def objects(self, ini, art):
        order = [("HouseTypes", ini), ("SuperWeaponTypes", ini), ("AnimTypes", art), ("BuildingTypes", ini),
                 ("AircraftTypes", ini), ("UnitTypes", ini), ("InfantryTypes", ini), ("Weapons", ini),
                 ("BulletTypes", ini), ("Warheads", ini), ("TerrainTypes", ini), ("SmudgeTypes", ini),
                 ("OverlayTypes", ini), ("ParticleTypes", ini), ("ParticleSystemTypes", ini),
                 ("VoxelAnimTypes", ini)]
        for kind, source in order:
            i = 0
            while i < len(self.lists[kind]):  # a type made while its list reads still reads
                self.read_type(source, self.lists[kind][i])
                i += 1

    def difficulty(self, ini):
        for index, section in enumerate(("Easy", "Normal", "Difficult")):
            if not ini.has(section):
                continue
            for key, kind, default in DIFFICULTY_KEYS:
                if kind == "real":
                    self.diff[index][key] = ini.get_float(section, key, default)
                else:
                    self.diff[index][key] = ini.get_bool(section, key, default)

    def addition(self, ini, art):
        self.color_schemes(ini)
        if self.qm:
            self.read_coloradd(ini)
        self.type_section(ini, "Countries", "HouseTypes")
        self.do_sides(ini)
        for section, kind in LIST_SECTIONS:
            self.type_section(ini, section, kind)
        self.objects(ini, art)
        self.difficulty(ini)

    def initialize(self, ini, art):
        self.schemes = set()
        for name in LISTS:
            self.lists[name] = []
            self.names[name] = {}
        if ini.has("Maximums"):
            self.players = ini.get_int("Maximums", "Players", self.players)
        self.addition(ini, art)
        if self.qm:
            self.coloradd = [(0, 0, 0)] * 16
            self.read_coloradd(ini)

    def do_movies(self, art):
        for key, value in art.entries("Movies"):
            name = art.get_string("Movies", key, "<none>", 32)
            if not name:
                continue
            if not same(name, "<none>") and any(same(name, movie) for movie in self.movies):
                continue
            self.movies.append(name)

    # ---- the dump ----

    def lines(self):
        out = ["Maximums.Players=%d" % self.players]
        for index, section in enumerate(("Easy", "Normal", "Difficult")):
            for key, kind, default in DIFFICULTY_KEYS:
                out.append("%s.%s=%s" % (section, key, show(self.diff[index][key])))
        if self.qm:
            for i, colour in enumerate(self.coloradd):
                out.append("ColorAdd.%d=%d,%d,%d" % ((i,) + colour))
        for name in LISTS:
            out.append("%s=%s" % (name, ",".join(t.id for t in self.lists[name])))
        for side, houses in self.sides:
            out.append("Side.%s=%s" % (side, ",".join(str(h) for h in houses)))
        out.append("Schemes=%d" % len(self.schemes))
        out.append("Movies=%s" % ",".join(self.movies))
        for name in LISTS:
            for t in self.lists[name]:
                out.append("%s.%s.Name=%s" % (name, t.id, t.name))
                out.append("%s.%s.UIName=%s" % (name, t.id, t.uiname))
                for key, value in t.extra.items():
                    out.append("%s.%s.%s=%s" % (name, t.id, key, show(value)))
                if t.obj is not None:
                    for key, value in t.obj.items():
                        out.append("%s.%s.%s=%s" % (name, t.id, key, show(value)))
                    if t.art is not None:
                        out.append("%s.%s.Art=%s" % (name, t.id, t.art))
                    if t.alpha_art is not None:
                        out.append("%s.%s.AlphaArt=%s" % (name, t.id, t.alpha_art))
                    out.append("%s.%s.MaxDimension=%d" % (name, t.id, t.max_dimension))
                if t.techno is not None:
                    for key, value in t.techno.items():
                        out.append("%s.%s.%s=%s" % (name, t.id, key, show(value)))
                    out.append("%s.%s.TurretModels=%d" % (name, t.id, t.turret_models))
        return out


def show(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, Type):
        return value.id
    if isinstance(value, tuple):
        return ",".join(str(v) for v in value)
    if value is None:
        return "<none>"
    return str(value)


def vxl_max_dimension(data):
    """The largest X, Y or Z size, in voxels, of the first record of every section of a VXL
    model, at least 8; None when the counts do not fit the file."""
    if len(data) < 32:
        return None
    palettes, sections, infos, body = struct.unpack_from("<4I", data, 16)
    headers = 32 + palettes * 770
    tailers = headers + sections * 28 + body
    if tailers + infos * 92 > len(data):
        return None
    largest = 0
    for s in range(sections):
        first = struct.unpack_from("<i", data, headers + 28 * s + 16)[0]
        if 0 <= first < infos:
            at = tailers + 92 * first + 88
            largest = max(largest, data[at], data[at + 1], data[at + 2])
    return max(largest, 8)


def main(argv):
    if len(argv) == 3 and argv[1] == "max-dimension":
        with open(argv[2], "rb") as f:
            size = vxl_max_dimension(f.read())
        sys.stdout.write("%s\n" % ("none" if size is None else size))
        return 0
    if len(argv) not in (3, 4, 5) or argv[1] not in ("tv2", "qm"):
        sys.stderr.write("usage: rules_model.py tv2|qm RULES [ART [MIX]]\n")
        return 64
    rules = Rules(argv[1])
    ini = Ini(argv[2])
    art = Ini(argv[3] if len(argv) >= 4 else None)
    rules.art = art
    rules.archive = mix_entries(argv[4] if len(argv) == 5 else None)
    rules.initialize(ini, art)
    rules.do_movies(art)
    sys.stdout.write("".join(line + "\n" for line in rules.lines()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
