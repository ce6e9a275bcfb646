#!/usr/bin/env python3
"""An independent model of how the rules object reads its files, for comparison with the dump
program: `rules_model.py tv2|qm RULES [ART]` prints the dump's lines for the main rules file RULES
(and ART as the art file), reading them with configparser.

It follows the written reading order (reset, the type-list sections, countries and sides, the type
sections, the difficulty sections, [ColorAdd] and [Movies]), not the engine's member table.
"""

import configparser
import re
import struct
import sys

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


class Type:
    def __init__(self, kind, name):
        self.kind = kind
        self.id = name[:24]
        self.name = self.id
        self.uiname = ""
        self.extra = {}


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

    # ---- lookups ----

    def find_or_make(self, kind, name):
        if same(name, "none") or same(name, "<none>"):
            return None
        found = self.names[kind].get(upper(name[:24]))
        if found is not None:
            return found
        t = Type(kind, name)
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
        elif t.kind == "InfantryTypes":
            t.extra["Cyborg"] = ini.get_bool(t.id, "Cyborg", False)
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
        return out


def show(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, Type):
        return value.id
    if value is None:
        return "<none>"
    return str(value)


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in ("tv2", "qm"):
        sys.stderr.write("usage: rules_model.py tv2|qm RULES [ART]\n")
        return 64
    rules = Rules(argv[1])
    ini = Ini(argv[2])
    art = Ini(argv[3] if len(argv) == 4 else None)
    rules.initialize(ini, art)
    rules.do_movies(art)
    sys.stdout.write("".join(line + "\n" for line in rules.lines()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
