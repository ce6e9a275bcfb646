#!/usr/bin/env python3
"""An independent model of the cells' land and passability on a flat ground without overlays.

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
    text = "".join(ini.get("IsoMapPack5", key) for key in sorted(ini.options("IsoMapPack5"), key=int))
    data = base64.b64decode(text)
    import lzo  # python3-lzo

    stream, at = b"", 0
    while at + 4 <= len(data):
        packed, raw = struct.unpack_from("<HH", data, at)
        stream += lzo.decompress(data[at + 4:at + 4 + packed], False, raw)
        at += 4 + packed
    cells = {}
    for i in range(0, len(stream) - 10, 11):
        x, y, tile, sub, level, _ice = struct.unpack_from("<hhiBbB", stream, i)
        cells[(x, y)] = (tile, sub, level)
    return cells


def tile_files(control, tile_dir, extension):
    """Tile number -> (file bytes, set name) and the [General] set numbers as first tiles."""
    tiles, firsts, number, s = {}, {}, 0, 0
    while control.has_section("TileSet%04d" % s):
        section = "TileSet%04d" % s
        firsts[s] = number
        root = control.get(section, "FileName")
        for t in range(1, int(control.get(section, "TilesInSet")) + 1):
            path = os.path.join(tile_dir, "%s%02d.%s" % (root, t, extension))
            with open(path, "rb") as f:
                tiles[number] = f.read()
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


def classes(map_path, control_path, tile_dir, extension, rules_path):
    m, control, rules = read_ini(map_path), read_ini(control_path), read_ini(rules_path)
    _, _, w, h = numbers(m.get("Map", "Size"))
    local = local_size(w, h, numbers(m.get("Map", "LocalSize")))
    tiles, general = tile_files(control, tile_dir, extension)
    ground = ground_records(m)
    cliff_back = int(rules.get("General", "CliffBackImpassability", fallback="0"))
    rough, lat = general.get("RoughTile", -1), general.get("ClearToRoughLat", -1)

    def tile_at(x, y):
        return ground.get((x, y), (0xFFFF, 0, 0))

    def is_rough(tile):
        return tile == rough or (lat >= 0 and lat <= tile < lat + 16)

    out, counts = [], {}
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
            if cliff_back == 2 and land in (0, 2, 6, 8):
                behind = [(x, y - 1), (x - 1, y), (x + 2, y + 2), (x + 1, y + 1), (x - 1, y + 1), (x + 1, y - 1)]
                if any(tile_at(bx, by)[2] >= level + 4 for bx, by in behind if on_map(w, h, bx, by)):
                    land = 3
            if not in_view(w, local, x, y, level):
                kind = 7
            elif land == 6:
                kind = 3
            elif land == 2:
                kind = 4
            elif wheel_cost(rules, land) <= 0.01:
                kind = 6
            else:
                kind = 0
            counts[kind] = counts.get(kind, 0) + 1
            out.append("cell %d %d %d %s %d" % (x, y, tile, LANDS[land], kind))
    out += ["class %d %d" % (k, counts[k]) for k in sorted(counts)]
    print("\n".join(out))


if __name__ == "__main__":
    if sys.argv[1] == "classes":
        classes(*sys.argv[2:7])
