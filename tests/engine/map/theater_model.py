#!/usr/bin/env python3
"""An independent model of the theater tiles for the map tests.

numbering CONTROL DATA_DIR EXT
    Reads the control file with configparser and the file names in DATA_DIR, and prints the set
    lookup, the set globals, the insert list and every main tile with its variant count.
raster X Y CLIP_X CLIP_Y CLIP_W CLIP_H SURFACE_W SURFACE_H AREA_Y DEPTH_BASE LEVEL
    Lays out the 900 diamond bytes of a 60 x 30 cell box at (X, Y), clipped, and prints the depth
    base a draw uses, then one line "x y index" per pixel drawn.
"""
import configparser
import os
import sys

# [General]'s set keys in reading order, with the globals they fill.
SET_KEYS = [
    ("RampBase", "RampStart"), ("RampSmooth", "RampSmooth"), ("MMRampBase", "MMRampBase"),
    ("ClearTile", "ClearTile"), ("RoughTile", "RoughTile"), ("SandTile", "SandTile"),
    ("GreenTile", "GreenTile"), ("PaveTile", "PaveTile"), ("MiscPaveTile", "MiscPaveTile"),
    ("ClearToRoughLat", "ClearToRoughLat"), ("ClearToSandLat", "ClearToSandLat"),
    ("ClearToGreenLat", "ClearToGreenLat"), ("ClearToPaveLat", "ClearToPaveLat"),
    ("HeightBase", "HeightBase"), ("BlackTile", "BlackTile"), ("BridgeSet", "BridgeSet"),
    ("WoodBridgeSet", "TrainBridgeSet"), ("CliffSet", "CliffSet"), ("ShorePieces", "ShorePieces"),
    ("WaterSet", "WaterSet"), ("SlopeSetPieces", "SlopeSetPieces"), ("SlopeSetPieces2", "SlopeSetPieces2"),
    ("MonorailSlopes", "MonorailSlopes"), ("Tunnels", "Tunnels"), ("TrackTunnels", "TrackTunnels"),
    ("DirtTunnels", "DirtTunnels"), ("DirtTrackTunnels", "DirtTrackTunnels"),
    ("WaterfallEast", "WaterfallEast"), ("WaterfallWest", "WaterfallWest"),
    ("WaterfallNorth", "WaterfallNorth"), ("WaterfallSouth", "WaterfallSouth"),
    ("CliffRamps", "CliffRamps"), ("PavedRoads", "PavedRoads"), ("PavedRoadEnds", "PavedRoadEnds"),
    ("Medians", "Medians"), ("RoughGround", "RoughGround"), ("DirtRoadJunction", "DirtRoadJunction"),
    ("DirtRoadCurve", "DirtRoadCurve"), ("DirtRoadStraight", "DirtRoadStraight"),
    ("DestroyableCliffs", "DestroyableCliffs"), ("WaterCaves", "WaterCaves"), ("WaterCliffs", "WaterCliffs"),
    ("PavedRoadSlopes", "PavedRoadSlopes"), ("DirtRoadSlopes", "DirtRoadSlopes"), ("Rocks", "Rocks"),
    ("WaterBridge", "WaterBridge"),
]


def get_int(ini, section, key, default):
    if not ini.has_option(section, key):
        return default
    try:
        return int(ini.get(section, key).strip())
    except ValueError:
        return default


def numbering(control, data_dir, extension):
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    with open(control, encoding="latin-1") as f:
        ini.read_string(f.read())
    files = {name.upper() for name in os.listdir(data_dir)}
    defaults = {g: (-2 if g == "DestroyableCliffs" else -1) for _, g in SET_KEYS}
    wanted = {g: get_int(ini, "General", k, defaults[g]) for k, g in SET_KEYS}
    values = dict(defaults)
    lookup, inserts, tiles = [], [], []
    number = position = 0
    s = 0
    while True:
        lookup.append(number)
        for g, set_number in wanted.items():
            if set_number == s:
                values[g] = number
        section = f"TileSet{s:04d}"
        count = get_int(ini, section, "TilesInSet", -1)
        if count == -1:
            break
        last = get_int(ini, section, "LastTilesInSet", -1)
        if last in (-1, count):
            position += count
        else:
            position += last
            inserts.append((position, count - last))
        set_name = ini.get(section, "SetName", fallback="No Name")
        root = ini.get(section, "FileName", fallback="TILE")
        for t in range(1, count + 1):
            stem = f"{root}{t:02d}"
            images = 0
            while True:
                letter = "" if images == 0 else chr(ord("a") + images - 1)
                if f"{stem}{letter}.{extension}".upper() not in files:
                    break
                images += 1
            tiles.append((number, stem, max(images, 1), f"{set_name[:28]} {t:02d}", lookup[-1]))
            number += 1
        s += 1
    out = ["lookup " + " ".join(str(v) for v in lookup)]
    out += [f"global {g} {values[g]}" for _, g in SET_KEYS]
    out += [f"insert {p} {c}" for p, c in inserts]
    out += [f"tile {n} {stem} {images} {start} {name}" for n, stem, images, name, start in tiles]
    print("\n".join(out))


def row_span(r):
    """First column and pixel count of diamond row r of the 60 x 30 box."""
    if r <= 14:
        return 28 - 2 * r, 4 + 4 * r
    if r <= 28:
        return 2 * (r - 14), 4 + 4 * (28 - r)
    return 0, 0


def raster(x, y, clip_x, clip_y, clip_w, clip_h, surface_w, surface_h, area_y, depth_base, level):
    left, top = max(clip_x, 0), max(clip_y, 0)
    right, bottom = min(clip_x + clip_w, surface_w), min(clip_y + clip_h, surface_h)
    raw = area_y + depth_base - (y + 30)
    # Half the box height per level: 30 x level is even, so the half is exact.
    base = (raw & 0xFFFF) - 15 * level
    out = [f"base {base}"]
    index = 0
    for r in range(30):
        start, count = row_span(r)
        for c in range(start, start + count):
            sx, sy = x + c, y + r
            if left <= sx < right and top <= sy < bottom:
                out.append(f"{sx} {sy} {index}")
            index += 1
    assert index == 900
    print("\n".join(out))


def main():
    if sys.argv[1] == "numbering":
        numbering(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "raster":
        raster(*(int(v) for v in sys.argv[2:13]))
    else:
        sys.exit(f"unknown command {sys.argv[1]}")


if __name__ == "__main__":
    main()
