#!/usr/bin/env python3
"""The frame CRC of a played-back game on an empty map, modelled apart from the engine.

Usage: frame_crc_oracle.py EDITION SEED FRAMES HOUSE_FLAGS [STILL [COMPUTER]]
Prints "crc N XXXXXXXX" for frames 0 to FRAMES, as the playback logs them: an empty map has
no moving objects, so each frame's CRC is the houses' map-revealed flags (expansion only, each
folded as the CRC rotated with the flag in bit 0), then the layer words of the objects that stand
still (STILL: X,Y,KIND triples joined by "/", each object once for every layer list that holds
it, each word X / 10 + (Y / 10 << 16) + KIND added after a rotation), then one draw of the
scenario's generator added after a rotation; the synchronisation state takes one more draw per
frame. HOUSE_FLAGS is a string of 0 and 1, one per house; each house drew its attack delay from
the generator (a number from 450 to 1800) as it was made, before frame 0. COMPUTER, a string of 0
and 1 in house order, marks the houses no human plays: from frame 1 on their team timer (1 frame
at first, then the rules' empty TeamDelays) has run out on every turn, and each turn, before the
frame's CRC, draws the team roll (a number from 1 to 100); their strategic step runs on their
first turn (frame 0) and again when its delay has run out, and draws the next delay (105 and a
number from 1 to 7) after the turn's team roll; every 8 frames from frame 0 its vehicle, soldier
and aircraft choices then draw one fill roll each (a number from 0 to 2147483646), as an empty map
leaves them unchosen.

Usage: frame_crc_oracle.py scene EDITION SEED SCENARIO DRAWS FRAMES [PRODUCED] [STILL]
Prints the lines of frames 0 to FRAMES of a scenario whose objects stand as it placed them: the
objects of SCENARIO's [Units], [Aircraft], [Infantry] and [Structures] (an INI file) at their
cells, spots and facings, as the scenario's reading makes them (scene_lines). DRAWS is the run's
draw log, "draws FRAME COUNT" lines: how far the generator went between one frame's
synchronisation draw and the next frame's draw. PRODUCED lists the frames, joined by ",", whose
recorded order began building a structure: its object waits in limbo from the next frame on.
"""
import configparser
import sys

MASK = 0xFFFFFFFF
MIX1 = (0xBAA96887, 0x1E17D32C, 0x03BCDC3C, 0x0F33D1B2)
MIX2 = (0x4B0F3B58, 0xE874F0C3, 0x6955C5A6, 0x55A7CA46)


def signed32(v):
    v &= MASK
    return v - (1 << 32) if v & 0x80000000 else v


def stage(k, v):
    t = (v ^ MIX1[k]) & MASK
    lo = t & 0xFFFF
    hi = signed32(t) >> 16  # arithmetic: a signed 16-bit value
    u = signed32(lo * lo - hi * hi - 1)
    w = ((u << 16) | (u >> 16)) & MASK  # u >> 16 keeps the sign, so a negative u fills the top
    return ((w ^ MIX2[k]) + hi * lo) & MASK


def hash3(seed, index):
    left, right = seed & MASK, index & MASK
    left ^= stage(0, right)
    right ^= stage(1, left)
    left ^= stage(2, right)
    right ^= stage(3, left)
    return right


class Generator:
    """The lagged generator: 250 words from the hash, the word 103 ahead fed back."""

    def __init__(self, seed):
        self.table = [hash3(seed, i) for i in range(250)]
        self.position, self.tap = 0, 103

    def draw(self):
        self.table[self.position] ^= self.table[self.tap]
        value = self.table[self.position]
        self.position = (self.position + 1) % 250
        self.tap = (self.tap + 1) % 250
        return value


def pick(generator, low, high):
    """A number from low to high, both included: draws masked to the span's bits until one lies
    within the span."""
    span = (high - low) & MASK
    bit = next((b for b in range(31, 0, -1) if span >> b & 1), 0)
    mask = MASK if bit == 31 else (2 << bit) - 1
    while True:
        value = generator.draw() & mask
        if value <= span:
            return (low + value) & MASK


def rotate(crc):
    return ((crc << 1) | (crc >> 31)) & MASK


def packed(x, y):
    """The position word: the coordinate in tens of leptons, Y in the top half."""
    return (x // 10 + ((y // 10) << 16)) & MASK


# The kinds the layer words add, by the scenario section that makes the object.
KINDS = {"Units": 1, "Aircraft": 2, "Infantry": 15, "Structures": 6}
# Where each of a cell's five spots stands, in leptons from the cell's corner.
SPOTS = ((128, 128), (64, 64), (192, 64), (64, 192), (192, 192))
# The order the scenario's reading makes objects in.
READING_ORDER = ("Units", "Aircraft", "Infantry", "Structures")


class Placed:
    """An object as the scenario put it down: its place, its facings (0 to 255; the eight-bit
    form of a facing set from a 256-step value is that value) and the key the ground layer is
    sorted by (X + Y of its drawing point: a building draws from its top-left cell's corner)."""

    def __init__(self, section, fields):
        self.section, self.kind = section, KINDS[section]
        cx, cy = int(fields[3]), int(fields[4])
        if section == "Infantry":
            spot = int(fields[5])
            spot = spot if 0 <= spot <= 4 else 0
            self.x, self.y = cx * 256 + SPOTS[spot][0], cy * 256 + SPOTS[spot][1]
            self.facings = (int(fields[7]) & 0xFF,) if len(fields) > 7 else (0,)
        else:
            self.x, self.y = cx * 256 + 128, cy * 256 + 128
            facing = int(fields[5]) & 0xFF if len(fields) > 5 else 0
            # A vehicle's turret starts where its body faces.
            self.facings = (facing, facing) if section == "Units" else (facing,)
        self.sort = self.x + self.y - (256 if section == "Structures" else 0)

    def word(self):
        """The object's own term: position and facings."""
        return (packed(self.x, self.y) + sum(self.facings)) & MASK

    def layer_word(self):
        return (packed(self.x, self.y) + self.kind) & MASK


class Standing:
    """An object the scenario makes itself (X, Y, KIND), after the ones it reads."""

    def __init__(self, x, y, kind):
        self.x, self.y, self.kind, self.sort = x, y, kind, x + y

    def layer_word(self):
        return (packed(self.x, self.y) + self.kind) & MASK


def placed_objects(scenario_text):
    """The objects of the scenario's lines in the order its reading makes them; lines of a
    house the scenario does not list are left out, as the reading skips them."""
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read_string(scenario_text)
    houses = [parser.get("Houses", k) for k in parser.options("Houses")] if parser.has_section("Houses") else []
    made = []
    for section in READING_ORDER:
        if not parser.has_section(section):
            continue
        for key in parser.options(section):
            fields = parser.get(section, key).split(",")
            if len(fields) >= 6 and fields[0] in houses:
                made.append(Placed(section, fields))
    return houses, made


def sorted_layer(objects):
    """The ground layer as sorted insertion leaves it: each object goes before the first one
    whose key is greater, so that equal keys keep the order they were made in."""
    layer = []
    for thing in objects:
        at = next((i for i, other in enumerate(layer) if other.sort > thing.sort), len(layer))
        layer.insert(at, thing)
    return layer


def read_draws(text):
    """{frame: draws} of a run's "draws FRAME COUNT" lines."""
    draws = {}
    for line in text.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[0] == "draws":
            draws[int(fields[1])] = int(fields[2])
    return draws


def scene_lines(edition, seed, scenario_text, frames, draws, produced=(), still=()):
    """The crc lines of frames 0 to `frames` while the scenario's objects stand as placed.

    A frame folds, each term added after a rotation: every soldier's position and facing, every
    vehicle's position, body and turret facing, every building's position and facing (in the
    order each kind was made; a building still in its factory stands at 0 facing 0), the houses'
    map-revealed flags (expansion only, each or-ed into the rotated CRC; no house starts with the
    map revealed), the ground layer's words (position plus kind) in sorted order, the logic's
    words in the order the objects were made, and the generator's next draw after `draws[frame]`
    draws; the synchronisation state takes one more."""
    houses, made = placed_objects(scenario_text)
    standing = [Standing(*triple) for triple in still]
    layer = sorted_layer(made + standing)
    logic = made + standing
    generator = Generator(seed)
    lines = []
    for frame in range(frames + 1):
        if frame not in draws:
            raise ValueError("the draw log has no line for frame %d" % frame)
        for _ in range(draws[frame]):
            generator.draw()
        waiting = sum(1 for f in produced if f < frame)
        crc = 0
        for section in ("Infantry", "Units", "Structures"):
            for thing in made:
                if thing.section == section:
                    crc = (rotate(crc) + thing.word()) & MASK
            if section == "Structures":
                for _ in range(waiting):
                    crc = rotate(crc)
        if edition == "qm":
            for _ in houses:
                crc = rotate(crc)
        for thing in layer + logic:
            crc = (rotate(crc) + thing.layer_word()) & MASK
        crc = (rotate(crc) + generator.draw()) & MASK
        generator.draw()
        lines.append("crc %d %08x" % (frame, crc))
    return lines


# Each house's base plan, as the demo map's house sections give it: the four standing buildings on
# their cells, then a refinery, a power plant, a defence, a refinery, a defence and a power plant.
PLAN = ("DEMOYARD", "DEMOWEAP", "DEMOPOWR", "DEMOBARR", "DEMOREFN", "DEMOPOWR", "-1", "DEMOREFN", "-1",
        "DEMOPOWR")
STANDING = ("DEMOYARD", "DEMOWEAP", "DEMOPOWR", "DEMOBARR")


def open_nodes(plan, standing):
    """The plan's nodes no building fills: the map places each standing building on its node."""
    return [kind for kind in plan if kind not in standing]


def first_productions(houses=("DemoRival", "DemoHouse"), standing=None):
    """The frames at which the computer houses' yards start a building of their plans, one for each
    house with a node open: the strategic step of every computer house runs on its first turn,
    frame 0, and chooses the first open node of its plan; the yard's factory starts it on the same
    turn. `standing` holds the types each house has (the demo's four)."""
    standing = standing or {name: STANDING for name in houses}
    return [0 for name in houses if open_nodes(PLAN, standing[name])]


def parse_still(text):
    """X,Y,KIND triples joined by "/"."""
    return [tuple(int(v) for v in triple.split(",")) for triple in text.split("/")] if text else []


def scene_main(args):
    edition, seed, scenario, draws_log, frames = args[0], int(args[1], 0), args[2], args[3], int(args[4])
    produced = [int(f) for f in args[5].split(",")] if len(args) > 5 and args[5] else []
    still = parse_still(args[6]) if len(args) > 6 else []
    with open(scenario, encoding="latin-1") as f:
        text = f.read()
    with open(draws_log) as f:
        draws = read_draws(f.read())
    for line in scene_lines(edition, seed, text, frames, draws, produced, still):
        print(line)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "scene":
        scene_main(sys.argv[2:])
        return
    edition, seed, frames, flags = sys.argv[1], int(sys.argv[2], 0), int(sys.argv[3]), sys.argv[4]
    still = []
    if len(sys.argv) > 5 and sys.argv[5]:
        for x, y, kind in parse_still(sys.argv[5]):
            still.append((x // 10 + ((y // 10) << 16) + kind) & MASK)
    # The hash's known answers, so that a slip in the model shows here first.
    assert (hash3(0, 0), hash3(0, 1), hash3(12345, 0)) == (0xAD2EAA18, 0x667051BB, 0xB5C0F4F8)
    first = Generator(0)
    assert [first.draw() for _ in range(3)] == [0x49466CF3, 0x6A2B5556, 0x9089E025]
    computer = sys.argv[6] if len(sys.argv) > 6 else ""
    generator = Generator(seed)
    # Each house drew its attack delay as it was made, after the generator was seeded.
    for _ in flags:
        pick(generator, 450, 1800)
    # Each computer house's strategic step runs on its first turn and then when the delay it drew
    # (105 and a number from 1 to 7) has run out, after the team roll of that turn.
    expert_at = [0] * len(computer)
    for frame in range(frames + 1):
        for index, flag in enumerate(computer):
            if flag != "1":
                continue
            if frame >= 1:
                pick(generator, 1, 100)
            if frame >= expert_at[index]:
                expert_at[index] = frame + 105 + pick(generator, 1, 7)
            # Every 8 frames the vehicle, soldier and aircraft choices each draw their fill roll:
            # nothing is on the map, so each stays unchosen and draws again.
            if frame % 8 == 0:
                for _ in range(3):
                    pick(generator, 0, 2147483646)
        crc = 0
        if edition == "qm":
            for flag in flags:
                crc = rotate(crc) | int(flag)
        for word in still:
            crc = (rotate(crc) + word) & MASK
        crc = (rotate(crc) + generator.draw()) & MASK
        generator.draw()  # the synchronisation state's draw
        print("crc %d %08x" % (frame, crc))


if __name__ == "__main__":
    main()
