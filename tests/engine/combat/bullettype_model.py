"""An independent model of the projectile types' keys: it writes 100 seeded rules sections with
the list the suite makes them from ("rules SEED [CHANGED]") and the art sections their images name
("art SEED"), and the members and CRC every type must end with ("dump SEED [CHANGED]"), one
"Type.Member=value" line each. CHANGED names one type whose Arm key is written differently."""

import random
import struct
import sys
import zlib

# (member, source, kind, default), in declared order; source is "rules", "art" or None.
MEMBERS = [
    ("Airburst", "rules", "bool", False),
    ("Floater", "rules", "bool", False),
    ("SubjectToCliffs", "rules", "bool", False),
    ("SubjectToElevation", "rules", "bool", False),
    ("SubjectToWalls", "rules", "bool", False),
    ("VeryHigh", "rules", "bool", False),
    ("Shadow", "rules", "bool", True),
    ("Arcing", "rules", "bool", False),
    ("Dropping", "rules", "bool", False),
    ("Level", "rules", "bool", False),
    ("Inviso", "rules", "bool", False),
    ("Proximity", "rules", "bool", False),
    ("Ranged", "rules", "bool", False),
    ("Rotates", "image", "bool", False),
    ("Inaccurate", "rules", "bool", False),
    ("FlakScatter", "rules", "bool", False),
    ("AA", "rules", "bool", False),
    ("AG", "rules", "bool", True),
    ("Degenerates", "rules", "bool", False),
    ("Bouncy", "rules", "bool", False),
    ("AnimPalette", "art", "bool", False),
    ("FirersPalette", "rules", "bool", False),
    ("Cluster", "rules", "int", 1),
    ("AirburstWeapon", "rules", "weapon", None),
    ("ShrapnelWeapon", "rules", "weapon", None),
    ("ShrapnelCount", "rules", "int", 0),
    ("DetonationAltitude", "rules", "int", 0),
    ("Vertical", "rules", "bool", False),
    ("Elasticity", "rules", "real", 0.75),
    ("Acceleration", "rules", "int", 3),
    ("Color", "rules", "scheme", 0),
    ("Trailer", "image", "anim", None),
    ("ROT", "rules", "int", 0),
    ("CourseLockDuration", "rules", "int", 0),
    ("SpawnDelay", "image", "int", 3),
    ("ScaledSpawnDelay", None, "int", 0),
    ("Scalable", "rules", "bool", False),
    ("Arm", "rules", "int", 0),
    ("AnimLow", "art", "byte", 0),
    ("AnimHigh", "art", "byte", 0),
    ("AnimRate", "art", "byte", 0),
    ("Flat", "image", "bool", False),
]
CRC_MEMBERS = [("Airburst", "b"), ("Shadow", "b"), ("Arcing", "b"), ("Dropping", "b"), ("Level", "b"),
               ("Inviso", "b"), ("Proximity", "b"), ("Ranged", "b"), ("Rotates", "b"), ("Inaccurate", "b"),
               ("FlakScatter", "b"), ("AA", "b"), ("AG", "b"), ("Degenerates", "b"), ("Bouncy", "b"),
               ("Elasticity", "d"), ("Acceleration", "i"), ("ROT", "i"), ("Arm", "i"), ("Flat", "b")]
IMAGES = ["DIMG%d" % i for i in range(8)]


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def value_for(rng, kind, names):
    if kind == "bool":
        return rng.choice(["yes", "no", "true", "0", "False", "1"])
    if kind in ("int", "byte"):
        return str(rng.choice([-3, -1, 0, 1, 2, 5, 8, 127, 128, 200, 255, 256, 300, rng.randint(0, 60)]))
    if kind == "real":
        return rng.choice(["0.25", "0.5", "0.8", "1.75", "3", "12.5"])
    if kind == "weapon":
        return rng.choice(["DWEAPON%d" % rng.randint(0, 3), "none", "<none>"])
    if kind == "anim":
        return rng.choice(["DTRAIL%d" % rng.randint(0, 3), "none", "<None>"])
    return "DSCHEME%d" % rng.randint(0, 2)


def generate(seed):
    rng = random.Random(seed)
    names = ["DPROJ%03d" % i for i in range(100)]
    rules = []
    for name in names:
        entries = []
        for member, source, kind, _ in MEMBERS:
            if source == "rules" and rng.random() < 0.4:
                entries.append((member, value_for(rng, kind, names)))
        pick = rng.random()
        if pick < 0.55:
            entries.append(("Image", rng.choice(IMAGES)))
        elif pick < 0.65:
            entries.append(("Image", rng.choice(["..\\DUP", "DIR/DIMG0", "C:DIMG1", "A..B"])))
        elif pick < 0.72:
            entries.append(("Image", "DLONGIMAGENAME%s" % ("X" * rng.randint(8, 20))))
        rng.shuffle(entries)
        rules.append((name, entries))
    art = []
    for section in IMAGES + names[:20] + ["DLONGIMAGENAMEXXXXXXXXXX"]:
        entries = []
        for member, source, kind, _ in MEMBERS:
            if source in ("art", "image") and rng.random() < 0.6:
                entries.append((member, value_for(rng, kind, names)))
        art.append((section, entries))
    return names, rules, art


def changed_rules(rules, changed):
    out = []
    for name, entries in rules:
        if name == changed:
            arm = next((int(v) for k, v in entries if k == "Arm"), 0)
            entries = [e for e in entries if e[0] != "Arm"] + [("Arm", str(arm + 7))]
        out.append((name, entries))
    return out


def text_of(sections, head=()):
    lines = list(head)
    for name, entries in sections:
        lines.append("[%s]" % name)
        lines += ["%s=%s" % e for e in entries]
        lines.append("")
    return "\r\n".join(lines) + "\r\n"


def is_stem(text):
    return not any(c in text for c in "/\\:") and ".." not in text


def to_bool(text, current):
    c = text[0].upper()
    return True if c in "1TY" else False if c in "0FN" else current


def read(t, rules, art):
    m = t["m"]
    keys = {k.lower(): v for k, v in reversed(rules)}

    def art_get(key):
        section = art.get(t["image"].upper())
        if section is None:
            return None
        return {k.lower(): v for k, v in reversed(section)}.get(key.lower())

    # The object type's own reading: a bare stem replaces the image name, up to 24 characters.
    image = keys.get("image")
    if image is not None and is_stem(image):
        t["image"] = image[:24]
    plain = {}
    for member, source, kind, _ in MEMBERS:
        if source == "rules":
            plain[member] = keys.get(member.lower())

    def apply(member, kind, text):
        if text is None:
            return
        if kind == "bool":
            m[member] = to_bool(text, m[member])
        elif kind == "int":
            m[member] = int(text)
        elif kind == "byte":
            m[member] = int(text) & 0xFF
        elif kind == "real":
            m[member] = f32(float(text))
        elif kind in ("weapon", "anim"):
            m[member] = None if text.lower() in ("none", "<none>") else text
        elif kind == "scheme":
            pass  # no colour schemes are loaded: the index stays

    order = ["Arm", "ROT", "CourseLockDuration", "Elasticity", "Acceleration", "Color", "Arcing", "Floater",
             "SubjectToCliffs", "SubjectToElevation", "SubjectToWalls", "VeryHigh", "Shadow", "Dropping", "Level",
             "Inviso", "Proximity", "Ranged", "Inaccurate", "FlakScatter", "AA", "AG", "Degenerates", "Bouncy",
             "Airburst", "Cluster", "Scalable"]
    kinds = {member: kind for member, _, kind, _ in MEMBERS}
    for member in order:
        apply(member, kinds[member], plain[member])
    # The most objects one value makes at once.
    m["Cluster"] = min(max(m["Cluster"], 0), 255)
    # Read again with an empty default: no key, no image.
    if image is None:
        t["image"] = ""
    if t["image"]:
        apply("Trailer", "anim", art_get("Trailer"))
        apply("SpawnDelay", "int", art_get("SpawnDelay"))
        text = art_get("Rotates")
        if text is not None:
            m["Rotates"] = not to_bool(text, not m["Rotates"])
        apply("Flat", "bool", art_get("Flat"))
    for member in ("AirburstWeapon", "ShrapnelWeapon", "ShrapnelCount", "DetonationAltitude", "Vertical",
                   "FirersPalette"):
        apply(member, kinds[member], plain[member])
        if member == "ShrapnelCount":
            m["ShrapnelCount"] = min(max(m["ShrapnelCount"], -255), 255)
    for member in ("AnimLow", "AnimHigh", "AnimRate", "AnimPalette"):
        apply(member, kinds[member], art_get(member) if t["image"] else None)


def crc(t):
    fed = bytearray(struct.pack("<i", 0))  # the identifier: 0 without a scenario
    fed.append(0)  # the dirty flag
    for text in (t["id"], t["id"], ""):  # identifier, full name (the identifier), on-screen label
        fed += text.encode("latin-1")
    for member, form in CRC_MEMBERS:
        fed += struct.pack("<" + form, t["m"][member])
    whole = len(fed) - len(fed) % 4
    value = zlib.crc32(bytes(fed[:whole]))
    tail = fed[whole:]
    if tail:
        padded = bytearray([tail[0]] * 4)
        padded[:len(tail)] = tail
        padded[len(tail)] = len(tail)
        value = zlib.crc32(bytes(padded), value)
    return "%08X" % value


def show(value):
    if value is None:
        return "<none>"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, float):
        return "%.17g" % value
    return str(value)


def main():
    mode, seed = sys.argv[1], int(sys.argv[2])
    changed = sys.argv[3] if len(sys.argv) > 3 else None
    names, rules, art = generate(seed)
    if changed:
        rules = changed_rules(rules, changed)
    if mode == "rules":
        head = ["[DProjectiles]"] + ["%d=%s" % (i, n) for i, n in enumerate(names)] + [""]
        sys.stdout.write(text_of(rules, head))
        return
    if mode == "art":
        sys.stdout.write(text_of(art))
        return
    art_by = {name.upper(): entries for name, entries in art}
    for name, entries in rules:
        t = {"id": name, "image": name, "m": {member: default for member, _, _, default in MEMBERS}}
        read(t, entries, art_by)
        print("%s.ImageName=%s" % (name, t["image"]))
        for member, _, _, _ in MEMBERS:
            print("%s.%s=%s" % (name, member, show(t["m"][member])))
        print("%s.CRC=%s" % (name, crc(t)))


if __name__ == "__main__":
    main()
