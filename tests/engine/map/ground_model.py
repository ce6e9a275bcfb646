#!/usr/bin/env python3
"""An independent model of the cells' land and passability on flat ground, with the lands overlays give.

  classes MAP CONTROL TILE_DIR EXTENSION RULES
      Reads the map's [Map] and packed ground (Base64, LZO blocks, the version 5 records), the
      theater's control file and tile files, and the rules' land costs and CliffBackImpassability;
      prints "cell X Y TILE LAND CLASS" for every map cell, then "class C N" for each class.
"""
import base64
import configparser
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from map_model import in_view, local_size, on_map  # noqa: E402

LANDS = ["Clear", "Road", "Water", "Rock", "Wall", "Verdite", "Beach", "Rough", "Ice", "Railroad", "Tunnel",
         "Weeds"]
# The tile files' sixteen terrain kinds as lands.
KINDS = [0, 8, 8, 8, 8, 10, 9, 3, 3, 2, 6, 1, 1, 0, 7, 3]


def read_ini(path):
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    with open(path, encoding="latin-1") as f:
        ini.read_string(f.read())
    return ini


def numbers(text):
    return [int(v) for v in text.split(",")]


def ground_records(ini):
    from map_file_model import blocks, lzo_unpack, section_bytes

    stream = blocks(section_bytes(ini, "IsoMapPack5"), lzo_unpack)
    cells = {}
    for i in range(0, len(stream) - 10, 11):
        x, y, tile, sub, level, _ice = struct.unpack_from("<hhiBbB", stream, i)
        cells[(x, y)] = (tile, sub, level)
    return cells


def tile_files(control, tile_dir, extension, read=None):
    """Tile number -> file bytes and the [General] set numbers as first tiles; `read` (a name's
    bytes) stands in for the folder when given."""
    if read is None:
        def read(name):
            with open(os.path.join(tile_dir, name), "rb") as f:
                return f.read()
    tiles, firsts, number, s = {}, {}, 0, 0
    while control.has_section("TileSet%04d" % s):
        section = "TileSet%04d" % s
        firsts[s] = number
        root = control.get(section, "FileName")
        for t in range(1, int(control.get(section, "TilesInSet")) + 1):
            tiles[number] = read("%s%02d.%s" % (root, t, extension))
            number += 1
        s += 1
    general = {k: firsts.get(int(v), -1) for k, v in control.items("General")}
    return tiles, general


def slot_record(data, sub):
    width, height = struct.unpack_from("<ii", data, 0)
    if sub >= width * height:
        return None
    offset = struct.unpack_from("<I", data, 16 + 4 * sub)[0]
    if offset == 0:
        return None
    return struct.unpack_from("<10iBbb", data, offset)


def wheel_cost(rules, land):
    text = rules.get(LANDS[land], "Wheel", fallback="0").strip()
    value = float(text.rstrip("%")) / 100.0 if text.endswith("%") else float(text)
    return min(value, 1.0)


class Overlay:
    """What the cell's land and class take from an overlay type's rules."""

    def __init__(self, rules, name):
        def flag(key, default):
            return rules.get(name, key, fallback="yes" if default else "no").strip().lower()[:1] in ("y", "t", "1")

        self.verdite = flag("Verdite", False)
        land = rules.get(name, "Land", fallback="Clear").strip()
        self.land = LANDS.index(land) if land in LANDS else 0
        if self.verdite and self.land == 0:
            self.land = 5
        self.tile_land = not flag("NoUseTileLandType", True) and self.land not in (4, 9)
        self.crushable, self.wall = flag("Crushable", False), flag("Wall", False)
        self.rock, self.rubble = flag("IsARock", False), flag("IsRubble", False)


def cell_classes(m, control, tiles, general, rules, overlays=None, occupied=None):
    """(x, y, tile, land, class, level) of every map cell, row after row; `overlays` maps a cell
    to the Overlay lying there, `occupied` a cell to the class a terrain object standing there
    gives it where neither the view, the overlay nor the land decided."""
    overlays = overlays or {}
    occupied = occupied or {}
    _, _, w, h = numbers(m.get("Map", "Size"))
    local = local_size(w, h, numbers(m.get("Map", "LocalSize")))
    ground = ground_records(m)
    cliff_back = int(rules.get("General", "CliffBackImpassability", fallback="0"))
    rough, lat = general.get("RoughTile", -1), general.get("ClearToRoughLat", -1)

    def tile_at(x, y):
        return ground.get((x, y), (0xFFFF, 0, 0))

    def is_rough(tile):
        return tile == rough or (lat >= 0 and lat <= tile < lat + 16)

    out = []
    for y in range(512):
        for x in range(512):
            if not on_map(w, h, x, y):
                continue
            tile, sub, level = tile_at(x, y)
            if tile == rough:
                # Bit n set for each of north, east, south, west that is not rough.
                sides = [(x, y - 1), (x + 1, y), (x, y + 1), (x - 1, y)]
                mask = sum(1 << n for n, (sx, sy) in enumerate(sides) if not is_rough(tile_at(sx, sy)[0]))
                if mask:
                    tile = lat + mask
            land = 0
            record = slot_record(tiles[tile], sub) if tile in tiles else None
            if tile != 0xFFFF and record is None:
                tile = 0xFFFF
            elif record is not None:
                land = KINDS[record[11]] if 0 <= record[11] < 16 else 0
            overlay = overlays.get((x, y))
            # Flat ground only: a resource keeps its land on every tile here.
            any_land = overlay is not None and not overlay.tile_land
            if overlay is not None and (any_land or overlay.verdite or tile == 0xFFFF):
                land = overlay.land
            if cliff_back == 2 and (any_land or land in (0, 2, 6, 8)):
                behind = [(x, y - 1), (x - 1, y), (x + 2, y + 2), (x + 1, y + 1), (x - 1, y + 1), (x + 1, y - 1)]
                if any(tile_at(bx, by)[2] >= level + 4 for bx, by in behind if on_map(w, h, bx, by)):
                    land = 3
            if not in_view(w, local, x, y, level):
                kind = 7
            elif overlay is not None and overlay.crushable:
                kind = 1
            elif overlay is not None and overlay.wall:
                kind = 2
            elif overlay is not None and (wheel_cost(rules, overlay.land) == 0 or overlay.rock):
                kind = 6
            elif overlay is not None and overlay.rubble:
                kind = 0
            elif land == 6:
                kind = 3
            elif land == 2:
                kind = 4
            elif wheel_cost(rules, land) <= 0.01:
                kind = 6
            else:
                kind = occupied.get((x, y), 0)
            out.append((x, y, tile, land, kind, level))
    return out


def classes(map_path, control_path, tile_dir, extension, rules_path):
    m, control, rules = read_ini(map_path), read_ini(control_path), read_ini(rules_path)
    tiles, general = tile_files(control, tile_dir, extension)
    out, counts = [], {}
    for x, y, tile, land, kind, _level in cell_classes(m, control, tiles, general, rules):
        counts[kind] = counts.get(kind, 0) + 1
        out.append("cell %d %d %d %s %d" % (x, y, tile, LANDS[land], kind))
    out += ["class %d %d" % (k, counts[k]) for k in sorted(counts)]
    print("\n".join(out))


if __name__ == "__main__":
    if sys.argv[1] == "classes":
        classes(*sys.argv[2:7])
