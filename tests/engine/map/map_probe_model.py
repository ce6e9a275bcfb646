#!/usr/bin/env python3
"""An independent model of the map probe's summary lines, for the probe's test to compare against.

  lines DATA MAP EDITION
      Reads what the probe reads from the data folder DATA (loose files and the entries of its
      loose archives: the rules, the art, the theater's control file, tiles and pictures) and the
      map file MAP (loose or in an archive), and prints the probe's cells=, in_view=, zones=,
      passability=, resource=, terrain= and smudges= lines. EDITION is tv2 or qm.
  frames DATA MAP EDITION N
      Then runs N frames of the resource's growth and spread, as the probe's --frames does, and
      prints its frame=K draws=D cells_sha256=H lines after frames 1, 100 and N.
  placement DATA MAP EDITION
      Prints the probe's --placement lines: for every building type, the map cells where it may
      be placed for no house, by the map model's clear-to-build rule over each cell of its
      foundation.

Overlays are placed where their type has a picture; a resource cell's stage counts its resource
neighbours; a terrain object closes the cells of its footprint (class 2 when it fills all three
infantry spots of the temperate theater, else 5) where the view, overlay and land leave them open.
The ground is taken as flat: ramp tiles' slopes are not modelled, nor bridges. Of the frame calls, crates
(none in a single-player map), animated terrain and spreading onto free ground are refused
rather than modelled.
"""
import configparser
import hashlib
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "demo"))
from demo_check import mix_id, read_mix  # noqa: E402
from ground_model import LANDS, Overlay, cell_classes, ground_records, numbers, tile_files  # noqa: E402
from map_file_model import overlay_stream  # noqa: E402
from map_model import (FOUNDATIONS, clear_to_build, footprint, in_view, local_size, local_walk,  # noqa: E402
                       on_map, whole_walk)
from overlay_model import Generator, Heap  # noqa: E402
import zone_model  # noqa: E402

# The theater the probe's demo maps name: the first row of the theater table.
THEATER_ROOT, THEATER_EXTENSION = "HEATH", "HEA"
# A resource type's "Image" names its run of overlays: (first overlay, images, slope images).
IMAGE_RUNS = {2: (27, 12, 0), 3: (127, 12, 8), 4: (147, 12, 8)}
OTHER_RUN = (102, 12, 8)
# The cells a terrain object's art "Foundation" covers, as width and depth; a name without a
# footprint row covers its own cell.
FOOTPRINTS = {"1x1": (1, 1), "2x1": (2, 1), "1x2": (1, 2), "2x2": (2, 2), "2x3": (2, 3), "3x2": (3, 2),
              "3x3": (3, 3)}
# A resource cell's stage by its count of resource neighbours.
STAGES = [0, 1, 3, 4, 6, 7, 8, 10, 11]
NEIGHBOURS = [(0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)]


class Folder:
    """The loose files of a data folder and the entries of its loose archives, by name."""

    def __init__(self, path):
        self.loose = {n.upper(): os.path.join(path, n) for n in os.listdir(path)}
        self.archives = []
        for name in sorted(self.loose):
            if name.endswith(".MIX"):
                with open(self.loose[name], "rb") as f:
                    self.archives.append(read_mix(f.read(), name))

    def find(self, name):
        if name.upper() in self.loose:
            with open(self.loose[name.upper()], "rb") as f:
                return f.read()
        ident = mix_id(name)
        for entries in self.archives:
            if ident in entries:
                return entries[ident]
        return None

    def ini(self, name):
        data = self.find(name)
        if data is None:
            raise SystemExit("map_probe_model: no " + name)
        ini = configparser.ConfigParser(interpolation=None, strict=False)
        ini.optionxform = str
        ini.read_string(data.decode("latin-1"))
        return ini


def type_list(rules, section):
    if not rules.has_section(section):
        return []
    return [v.strip() for _, v in rules.items(section)]


def truth(ini, section, key):
    return ini.get(section, key, fallback="no").strip().lower()[:1] in ("y", "t", "1")


def resource_runs(rules):
    runs = []
    for name in type_list(rules, "Verdites"):
        image = int(rules.get(name, "Image", fallback="-1"))
        if image == -1:
            continue
        first, images, slopes = IMAGE_RUNS.get(image, OTHER_RUN)
        runs.append((first, first + images + slopes, int(rules.get(name, "Value", fallback="0"))))
    return runs


def read_world(data_path, map_path, edition):
    """What the probe holds once the map is read: every map cell and the summary's figures."""
    md = "MD" if edition == "qm" else ""
    folder = Folder(data_path)
    rules, art = folder.ini("RULES%s.INI" % md), folder.ini("ART%s.INI" % md)
    control = folder.ini("%s%s.INI" % (THEATER_ROOT, md))
    m = folder.ini(map_path)
    tiles, general = tile_files(control, None, THEATER_EXTENSION, folder.find)
    if any(t is None for t in tiles.values()):
        raise SystemExit("map_probe_model: a tile file the control file names is missing")
    _, _, w, h = numbers(m.get("Map", "Size"))
    local = local_size(w, h, numbers(m.get("Map", "LocalSize")))

    # Overlays: a type without a picture (its theater art, or its own image) is not placed.
    overlay_types = type_list(rules, "OverlayTypes")

    def pictured(name):
        if truth(art, name, "Theater"):
            return folder.find("%s.%s" % (name, THEATER_EXTENSION)) is not None
        return folder.find(name + ".SHP") is not None or rules.has_option(name, "CellAnim")

    placed = {}
    stream = overlay_stream(m, "OverlayPack", 0xFF)
    for at, t in enumerate(stream):
        x, y = at % 512, at // 512
        if t == 0xFF or t >= len(overlay_types) or not on_map(w, h, x, y):
            continue
        if pictured(overlay_types[t]):
            placed[(x, y)] = t

    runs = resource_runs(rules)

    def resource_of(t):
        if t is None or not truth(rules, overlay_types[t], "Verdite"):
            return -1
        for n, (first, end, _) in enumerate(runs):
            if first <= t < end:
                return n
        return 0

    total = 0
    for (x, y), t in placed.items():
        kind = resource_of(t)
        if kind < 0:
            continue
        count = sum(1 for dx, dy in NEIGHBOURS if resource_of(placed.get((x + dx, y + dy))) == kind)
        total += runs[kind][2] * (STAGES[count] + 1)

    overlays = {cell: Overlay(rules, overlay_types[t]) for cell, t in placed.items()}
    known_terrain = {n.upper(): n for n in type_list(rules, "TerrainTypes")}
    terrain_entries = []
    if m.has_section("Terrain"):
        for key, name in m.items("Terrain"):
            x, y = int(key) % 1000, int(key) // 1000
            if name.strip().upper() in known_terrain and on_map(w, h, x, y):
                terrain_entries.append((x, y, known_terrain[name.strip().upper()]))
    occupied = {}
    for x, y, name in terrain_entries:
        image = rules.get(name, "Image", fallback=name).strip()
        width, depth = FOOTPRINTS.get(art.get(image, "Foundation", fallback="1x1").strip().lower(), (1, 1))
        bits = int(rules.get(name, "TemperateOccupationBits", fallback="7"))
        for j in range(depth):
            for i in range(width):
                occupied.setdefault((x + i, y + j), 2 if bits == 7 else 5)
    cells = cell_classes(m, control, tiles, general, rules, overlays, occupied)
    counts = [0] * 8
    for _, _, _, _, kind, _ in cells:
        counts[kind] += 1

    # Zones from the records the cells leave: outside the map the record keeps class 7.
    side = w + h + 1
    cls, lvl = [7] * (side * side), [0] * (side * side)
    for x, y, _, _, kind, level in cells:
        at = min(y * side + x, side * side - 1)
        cls[at], lvl[at] = kind, level & 0xFF
    fill = zone_model.StepFill(side, cls, lvl)
    zone_classes, _, _ = fill.run()

    terrain_cells = {(x, y) for x, y, _ in terrain_entries}
    terrain = len(terrain_entries)

    known_smudges = {n.upper(): n for n in type_list(rules, "SmudgeTypes")}
    smudged = set()
    if m.has_section("Smudge"):
        for _, value in m.items("Smudge"):
            parts = [p.strip() for p in value.split(",")]
            name = known_smudges.get(parts[0].upper())
            if name is None or len(parts) < 4 or parts[3] == "3":
                continue
            x, y = int(parts[1]), int(parts[2])
            width = int(rules.get(name, "Width", fallback="1"))
            height = int(rules.get(name, "Height", fallback="1"))
            smudged |= {(x + i, y + j) for i in range(width) for j in range(height) if on_map(w, h, x + i, y + j)}

    # The cells as the frames see them: the fill's clear tile where the map has no record.
    records = ground_records(m)
    data_stream = overlay_stream(m, "OverlayDataPack", 0)
    fill_level = int(m.get("Map", "Level", fallback="0"))
    world = {"w": w, "h": h, "local": local, "rules": rules, "art": art, "control": control, "tiles": tiles,
             "terrain_cells": terrain_cells,
             "general": general, "types": overlay_types, "resource_of": resource_of, "runs": runs,
             "terrain_names": [v.strip().upper() for _, v in m.items("Terrain")] if m.has_section("Terrain") else []}
    state, world["read_data"] = {}, {}
    for x, y, tile, land, kind, level in cells:
        if (x, y) not in records:
            tile = general.get("ClearTile", 0)
        t = placed.get((x, y), -1)
        data = world["read_data"][(x, y)] = data_stream[y * 512 + x]
        if resource_of(placed.get((x, y))) >= 0:
            n = resource_of(t)
            data = STAGES[sum(1 for dx, dy in NEIGHBOURS if resource_of(placed.get((x + dx, y + dy))) == n)]
        state[(x, y)] = [tile, t, data, (level + fill_level) & 0xFF, land]
    world["cells"] = state
    world["summary"] = [
        "cells=%d" % len(cells), "in_view=%d" % len(local_walk(w, local)), "zones=%d" % len(zone_classes),
        "passability=" + ",".join(str(c) for c in counts), "resource=%d" % total, "terrain=%d" % terrain,
        "smudges=%d" % len(smudged)]
    return world


def lines(data_path, map_path, edition):
    print("\n".join(read_world(data_path, map_path, edition)["summary"]))


def cells_sha256(world):
    out = bytearray()
    for cell in whole_walk(world["w"], world["h"]):
        tile, overlay, data, level, _ = world["cells"][cell]
        out += struct.pack("<Ii", tile & 0xFFFFFFFF, overlay) + bytes([data, level])
    return hashlib.sha256(bytes(out)).hexdigest()


def frames(data_path, map_path, edition, count):
    """The probe's frames: growth (every "Growth" x 0.3 frames) and spread (every "Spread")."""
    world = read_world(data_path, map_path, edition)
    rules, cells, w, local = world["rules"], world["cells"], world["w"], world["local"]
    for name in world["terrain_names"]:
        if truth(rules, name, "IsAnimated"):
            raise SystemExit("map_probe_model: animated terrain is not modelled")
    resource_of = world["resource_of"]
    names = type_list(rules, "Verdites")
    if len(world["runs"]) != 1 or len(names) != 1:
        raise SystemExit("map_probe_model: the frames take one resource type")
    kind = names[0]
    growth_every = int(int(rules.get(kind, "Growth", fallback="0")) * 0.3)
    spread_every = int(rules.get(kind, "Spread", fallback="0"))
    growth_share = float(rules.get(kind, "GrowthPercentage", fallback="0.1"))
    spread_share = float(rules.get(kind, "SpreadPercentage", fallback="0.1"))
    buildable = {n: truth(rules, n, "Buildable") for n in LANDS}
    control, general = world["control"], world["general"]
    allowed = set()
    s, number = 0, 0
    while control.has_section("TileSet%04d" % s):
        section = "TileSet%04d" % s
        n = int(control.get(section, "TilesInSet"))
        if truth(control, section, "AllowVerdite"):
            allowed |= set(range(number, number + n))
        number, s = number + n, s + 1

    def grows(cell):
        c = cells[cell]
        return resource_of(c[1] if c[1] >= 0 else None) >= 0 and c[2] < 11 and growth_share >= 0.00001

    def spreads(cell):
        c = cells[cell]
        return resource_of(c[1] if c[1] >= 0 else None) >= 0 and c[2] > 0 and spread_share >= 0.00001

    def germinates(cell):
        c = cells.get(cell)
        if c is None or c[1] >= 0 or not in_view(w, local, cell[0], cell[1], c[3]):
            return False
        return buildable.get(LANDS[c[4]], False) and c[0] in allowed

    draw = Generator(0)
    magnitude = lambda: abs(draw())  # noqa: E731
    map_cells = len(cells)
    grow_heap, spread_heap = Heap(), Heap()
    spread_state = set()
    # The growth queue is made as the map is read, before the pass gives the stages: the cells
    # that the file's own stages let grow.
    for cell in whole_walk(w, world["h"]):
        c = cells[cell]
        if resource_of(c[1] if c[1] >= 0 else None) >= 0 and world["read_data"][cell] < 11:
            grow_heap.insert((cell, 0.0))
    growth_last = spread_last = None
    for frame in range(count):
        if growth_last is None or frame - growth_last >= growth_every:
            growth_last = frame
            if len(grow_heap) and growth_share > 0.00001:
                limit = min(max(int(len(grow_heap) * growth_share), 5), 50)
                quota = magnitude() % limit + 1
                if len(grow_heap) > map_cells - 2 * quota:
                    raise SystemExit("map_probe_model: a full growth queue is not modelled")
                for _ in range(quota):
                    node = grow_heap.extract()
                    if node is None:
                        break
                    cell = node[0]
                    if grows(cell):
                        cells[cell][2] += 1
                        if spreads(cell) and cell not in spread_state:
                            spread_heap.insert((cell, float(frame + magnitude() % 50)))
                            spread_state.add(cell)
                    if cells[cell][2] <= 10:
                        grow_heap.insert((cell, float(frame + abs(draw()) % 50)))
        if spread_last is None or frame - spread_last >= spread_every:
            spread_last = frame
            if len(spread_heap) and spread_share > 0.00001:
                limit = min(max(int(len(spread_heap) * spread_share), 5), 25)
                quota = magnitude() % limit + 1
                spread = 0
                while len(spread_heap):
                    cell = spread_heap.extract()[0]
                    room = sum(1 for dx, dy in NEIGHBOURS if germinates((cell[0] + dx, cell[1] + dy)))
                    if room:
                        raise SystemExit("map_probe_model: spreading onto free ground is not modelled")
                    spread_state.discard(cell)
                    if spread >= quota:
                        break
        if frame + 1 in (1, 100, count):
            print("frame=%d draws=%d cells_sha256=%s" % (frame + 1, draw.draws, cells_sha256(world)))


def placement(data_path, map_path, edition):
    """Where each building type may stand: every cell of its foundation clear to build on."""
    world = read_world(data_path, map_path, edition)
    rules, art, cells, w, local = world["rules"], world["art"], world["cells"], world["w"], world["local"]
    ground = [{"build": truth(rules, land, "Buildable"), "costs": None} for land in LANDS]
    rule_world = {"loading": False, "editing": False, "playing": True, "water_set": -1}

    def state(x, y):
        c = cells.get((x, y))
        if c is None:
            if in_view(w, local, x, y, 0):
                raise SystemExit("map_probe_model: a cell in view off the map")
            return None
        tile, overlay, data, level, land = c
        tree = (x, y) in world["terrain_cells"]
        return {"object": {"kind": "terrain", "owner": None} if tree else None, "building": False,
                "terrain": tree, "occupation": 0, "in_view": in_view(w, local, x, y, level),
                "overlay": overlay, "overlay_data": data, "wall_owner": None, "flags": 0, "slope": 0,
                "overlay_wall": overlay >= 0 and truth(rules, world["types"][overlay], "Wall"),
                "land": land, "tile": tile, "tile_morphable": False,
                "resource": world["resource_of"](overlay if overlay >= 0 else None) >= 0}

    def foundation(section, current):
        if not art.has_option(section, "Foundation"):
            return current
        value = art.get(section, "Foundation").strip().lower()
        return next((n for n in FOUNDATIONS if n.lower() == value), "1x1")

    for name in type_list(rules, "BuildingTypes"):
        if any(truth(rules, name, key) for key in ("WaterBound", "LaserFence", "LaserFencePost", "Gate")) \
                or rules.has_option(name, "ToTile") or truth(rules, name, "PlaceAnywhere"):
            raise SystemExit("map_probe_model: %s is a kind of building the placement does not model" % name)
        image = rules.get(name, "Image", fallback=name).strip() or name
        building = {"laser_fence": False, "post_or_gate": False, "to_tile": False, "to_overlay": None,
                    "wall_tower": False, "veil_gate": False, "naval": truth(rules, name, "Naval")}
        offsets = footprint(foundation(name, foundation(image, "1x1")))
        accepted = 0
        for x, y in cells:
            accepted += all(
                (c := state(x + dx, y + dy)) is not None and clear_to_build(c, building, None, -1, ground, rule_world)
                for dx, dy in offsets)
        print("placement=%s,%d" % (name, accepted))


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "lines":
        lines(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 6 and sys.argv[1] == "frames":
        print("\n".join(read_world(sys.argv[2], sys.argv[3], sys.argv[4])["summary"]))
        frames(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
    elif len(sys.argv) == 5 and sys.argv[1] == "placement":
        placement(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    zone_model.run_deep(main)
