"""An independent model of the animation types' art keys: it writes 100 seeded type sections and
the [Animations] list ("ini EDITION SEED"), and the members and CRC every type must end with after
the rules read them ("dump EDITION SEED"), one line a type, as the engine suite prints them."""

import random
import struct
import sys
import zlib

LAYERS = ["Underground", "Surface", "Ground", "Air", "Top"]
B, T, Q = ("tv2", "qm"), ("tv2",), ("qm",)

# (member, key, kind, default, editions), in declared order; kind names how the key is read.
MEMBERS = [
    ("ArrayIndex", None, "index", -1, B),
    ("MiddleFrameIndex", None, "int", 0, B),
    ("MiddleFrameWidth", None, "int", -1, Q),
    ("MiddleFrameHeight", None, "int", -1, Q),
    ("IsImageFound", None, "bool", False, Q),
    ("Damage", "Damage", "real", 0.0, B),
    ("Rate", "Rate", "rate", 1, B),
    ("Start", "Start", "int", 0, B),
    ("LoopStart", "LoopStart", "int", 0, B),
    ("LoopEnd", "LoopEnd", "int", 0, B),
    ("End", "End", "int", 0, B),
    ("LoopCount", "LoopCount", "int", 0, B),
    ("Next", "Next", "anim", None, B),
    ("SpawnsParticle", "SpawnsParticle", "particle", -1, Q),
    ("NumParticles", "NumParticles", "int", 0, Q),
    ("DetailLevel", "DetailLevel", "int", 0, B),
    ("TranslucencyDetailLevel", "TranslucencyDetailLevel", "int", 0, B),
    ("RandomLoopDelay", "RandomLoopDelay", "pair", (0, 0), B),
    ("RandomRate", "RandomRate", "randomrate", (0, 0), B),
    ("Translucency", "Translucency", "int", 0, B),
    ("Spawns", "Spawns", "anim", None, B),
    ("SpawnCount", "SpawnCount", "int", 0, B),
    ("StartSound", "StartSound", "sound", -1, B),
    ("StopSound", "StopSound", "sound", -1, B),
    ("BounceAnim", "BounceAnim", "anim", None, B),
    ("ExpireAnim", "ExpireAnim", "anim", None, B),
    ("TrailerAnim", "TrailerAnim", "anim", None, B),
    ("TrailerSeperation", "TrailerSeperation", "int", 0, B),
    ("Elasticity", "Elasticity", "real", struct.unpack("<f", struct.pack("<f", 0.8))[0], B),
    ("MinZVel", "MinZVel", "real", 3.5, B),
    ("MaxZVel", None, "real", 3.5, B),
    ("MaxXYVel", "MaxXYVel", "real", 15.0, B),
    ("Warhead", "Warhead", "warhead", None, B),
    ("DamageRadius", "DamageRadius", "int", 0, B),
    ("VerditeSpawnType", "VerditeSpawnType", "overlay", None, B),
    ("VerditeSpreadRadius", "VerditeSpreadRadius", "int", 0, B),
    ("YSortAdjust", "YSortAdjust", "int", 0, B),
    ("YDrawOffset", "YDrawOffset", "int", 0, B),
    ("ZAdjust", "ZAdjust", "int", 0, B),
    ("MakeInfantry", "MakeInfantry", "int", -1, Q),
    ("RunningFrames", "RunningFrames", "int", 0, B),
    ("IsFlamingGuy", "IsFlamingGuy", "bool", False, B),
    ("IsVeins", "IsVeins", "bool", False, B),
    ("IsMeteor", "IsMeteor", "bool", False, B),
    ("VerditeChainReaction", "VerditeChainReaction", "bool", False, B),
    ("IsVerdite", "IsVerdite", "bool", False, B),
    ("HideIfNoOre", "HideIfNoOre", "bool", False, B),
    ("Bouncer", "Bouncer", "bool", False, B),
    ("Tiled", "Tiled", "bool", False, B),
    ("ShouldUseCellDrawer", "ShouldUseCellDrawer", "bool", True, B),
    ("UseNormalLight", "UseNormalLight", "bool", False, B),
    ("DemandLoad", "DemandLoad", "bool", False, B),
    ("FreeAfterPlaying", "FreeAfterPlaying", "bool", False, B),
    ("IsAnimatedVerdite", "IsAnimatedVerdite", "bool", False, B),
    ("AltPalette", "AltPalette", "bool", False, B),
    ("Normalized", "Normalized", "bool", False, B),
    ("Layer", "Layer", "layer", 3, B),
    ("DoubleThick", "DoubleThick", "bool", False, Q),
    ("Flat", "Flat", "bool", False, B),
    ("Translucent", "Translucent", "bool", False, B),
    ("Scorch", "Scorch", "bool", False, B),
    ("Flamer", "Flamer", "bool", False, B),
    ("Crater", "Crater", "bool", False, B),
    ("ForceBigCraters", "ForceBigCraters", "bool", False, B),
    ("Sticky", "Sticky", "bool", False, B),
    ("PingPong", "PingPong", "bool", False, B),
    ("Reverse", "Reverse", "bool", False, B),
    ("Shadow", "Shadow", "bool", False, B),
    ("PsiWarning", "PsiWarning", "bool", False, B),
    ("ShouldFogRemove", "ShouldFogRemove", "bool", True, B),
]
# Keys the base edition alone reads; the expansion's record keeps its defaults.
BASE_KEYS = {"DemandLoad", "FreeAfterPlaying"}
RATES = [1, 7, 15, 60, 900, 1000, 0, -3, 2, 30]


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def frames_per_step(steps):
    return 900 // steps if steps >= 1 else 0


def generate(seed):
    """The sections as (name, [(key, value)]) in order, the names listed in [Animations]."""
    rng = random.Random(seed)
    names = ["ANIM%03d" % i for i in range(100)]
    sections = []
    for name in names:
        entries = []
        for member, key, kind, _, _ in MEMBERS:
            if key is None or rng.random() > 0.35:
                continue
            if kind == "bool":
                value = rng.choice(["yes", "no", "true", "0"])
            elif kind == "rate":
                value = str(rng.choice(RATES))
            elif kind == "int":
                value = str(rng.choice([-3, -1, 0, 1, 2, 5, 10, 17, 128, 255, rng.randint(0, 60)]))
            elif kind == "real":
                value = rng.choice(["0.25", "0.5", "1.75", "3", "0.8", "12.5"])
            elif kind in ("pair", "randomrate"):
                options = [-1, 0, 5, 10, 20, 30, 900, 1000]
                value = "%d,%d" % (rng.choice(options), rng.choice(options))
            elif kind == "anim":
                value = rng.choice([rng.choice(names), rng.choice(names).lower(), "none", "<none>",
                                    "NEW%d" % rng.randint(0, 5)])
            elif kind == "warhead":
                value = rng.choice(["WH%d" % rng.randint(0, 3), "none"])
            elif kind == "overlay":
                value = rng.choice(["OV%d" % rng.randint(0, 3), "<none>"])
            elif kind == "layer":
                value = rng.choice(LAYERS + ["air", "Bogus"])
            elif kind == "sound":
                value = "NOSOUND%d" % rng.randint(0, 3)
            else:  # particle
                value = "NOPARTICLE"
            entries.append((key, value))
        if rng.random() < 0.2:
            entries.append(("Report", "NOSOUND9"))
        sections.append((name, entries))
    return names, sections


def ini_text(seed):
    names, sections = generate(seed)
    lines = ["[Animations]"] + ["%d=%s" % (i, n) for i, n in enumerate(names)] + [""]
    for name, entries in sections:
        lines.append("[%s]" % name)
        lines += ["%s=%s" % e for e in entries]
        lines.append("")
    return "\r\n".join(lines)


class Type:
    def __init__(self, name, index, edition):
        self.id = name
        self.m = {}
        for member, _, _, default, editions in MEMBERS:
            if edition in editions:
                self.m[member] = default
        self.m["ArrayIndex"] = index


def read(t, entries, edition, find_or_make):
    keys = {}
    for key, value in entries:
        keys.setdefault(key.lower(), value)

    def get(key):
        return keys.get(key.lower())

    def to_int(text):
        return int(text)

    def to_bool(text, current):
        c = text[0].upper()
        return True if c in "1TY" else False if c in "0FN" else current

    m = t.m
    shadow = get("Shadow")
    if shadow is not None:
        new = to_bool(shadow, m["Shadow"])
        if new != m["Shadow"]:
            m["End"] = int(m["End"] / 2) if new else m["End"] * 2
            if m["LoopEnd"] > m["End"]:
                m["LoopEnd"] = m["End"]
            m["Shadow"] = new
    for member, key, kind, _, editions in MEMBERS:
        if key is None or edition not in editions or member == "Shadow":
            continue
        if key in BASE_KEYS and edition != "tv2":
            continue
        text = get(key)
        if kind == "randomrate":
            a, b = (-1, -1) if text is None else map(int, text.split(","))
            lo, hi = m[member]
            if a != -1:
                lo = frames_per_step(a)
            if b == -1:
                hi = max(hi, 0)
            else:
                hi = frames_per_step(b)
            m[member] = (min(lo, hi), hi)
            continue
        if kind == "sound":
            if text is not None:
                pass  # no sound list: an unknown name keeps the field
            if member == "StartSound" and m[member] == -1 and get("Report") is not None:
                m[member] = -1
            continue
        if text is None:
            continue
        if kind == "bool":
            m[member] = to_bool(text, m[member])
        elif kind == "rate":
            m[member] = frames_per_step(to_int(text))
        elif kind == "int":
            m[member] = to_int(text)
        elif kind == "real":
            m[member] = f32(float(text))
        elif kind == "pair":
            m[member] = tuple(map(int, text.split(",")))
        elif kind == "layer":
            m[member] = next((i for i, n in enumerate(LAYERS) if n.lower() == text.lower()), -1)
        elif kind in ("anim", "warhead", "overlay"):
            m[member] = find_or_make(kind, text)
        elif kind == "particle":
            m[member] = -1


def model(edition, seed):
    names, sections = generate(seed)
    types = []
    by_name = {}

    def find_or_make(kind, name):
        if name.lower() in ("none", "<none>"):
            return None
        if kind != "anim":
            return name  # warheads and overlays: made under the name as written
        key = name.upper()
        if key not in by_name:
            t = Type(name, len(types), edition)
            types.append(t)
            by_name[key] = t
        return by_name[key].id

    for name in names:
        find_or_make("anim", name)
    text = dict(sections)
    i = 0
    while i < len(types):
        t = types[i]
        if t.id in text:
            read(t, text[t.id], edition, find_or_make)
            # A bouncer's or an end's chain that comes back to the type is cut at the type.
            for link in ("BounceAnim", "ExpireAnim"):
                at, steps = t.m[link], 0
                while at is not None and steps <= len(types):
                    if at == t.id:
                        t.m[link] = None
                        break
                    at = by_name[at.upper()].m[link]
                    steps += 1
        i += 1
    return types


def show(value):
    if value is None:
        return "<none>"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, float):
        return "%.17g" % value
    if isinstance(value, tuple):
        return "%d,%d" % value
    return str(value)


CRC_MEMBERS = [("Layer", "i"), ("Normalized", "b"), ("Flat", "b"), ("Translucent", "b"), ("Scorch", "b"),
               ("Flamer", "b"), ("Crater", "b"), ("Sticky", "b"), ("PingPong", "b"), ("Reverse", "b"),
               ("Shadow", "b"), ("MiddleFrameIndex", "i"), ("Damage", "d"), ("VerditeChainReaction", "b"),
               ("Rate", "i"), ("Start", "i"), ("LoopStart", "i"), ("LoopEnd", "i"), ("End", "i"),
               ("StartSound", "i"), ("StopSound", "i"), ("NumParticles", "i"), ("DetailLevel", "i"),
               ("TranslucencyDetailLevel", "i"), ("RandomLoopDelay", "ii"), ("Translucency", "i"),
               ("Tiled", "b")]


def crc(t, edition):
    fed = bytearray(struct.pack("<i", 0))  # the identifier: 0 without a scenario
    fed.append(0)  # the dirty flag
    for text in (t.id, t.id, ""):  # identifier, full name (the identifier), on-screen label
        fed += text.encode("latin-1")
    for member, form in CRC_MEMBERS:
        if member not in t.m:
            continue
        value = t.m[member]
        if form == "ii":
            fed += struct.pack("<ii", *value)
        else:
            fed += struct.pack("<" + form, value)
    whole = len(fed) - len(fed) % 4
    value = zlib.crc32(bytes(fed[:whole]))
    tail = fed[whole:]
    if tail:
        padded = bytearray([tail[0]] * 4)
        padded[:len(tail)] = tail
        padded[len(tail)] = len(tail)
        value = zlib.crc32(bytes(padded), value)
    return "%08X" % value


def main():
    mode, edition, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if mode == "ini":
        sys.stdout.write(ini_text(seed))
        return
    for t in model(edition, seed):
        fields = ["%s=%s" % (member, show(t.m[member])) for member, _, _, _, editions in MEMBERS
                  if edition in editions]
        print("%s %s crc=%s" % (t.id, " ".join(fields), crc(t, edition)))


if __name__ == "__main__":
    main()
