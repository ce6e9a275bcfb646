"""An independent model of the particle types' rules keys: it writes 100 seeded particle type
sections and the [Particles] list ("ini SEED"), and the members and CRC every type must end with
after the rules read them ("dump EDITION SEED"), one line a type, types the keys made on the way
included, as the engine suite prints them."""

import random
import struct
import sys
import zlib

BEHAVIOURS_TV2 = ["Gas", "Smoke", "Fire", "Spark", "Railgun"]
BEHAVIOURS_QM = BEHAVIOURS_TV2 + ["Web", "WeakGas"]


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def s8(v):
    v &= 0xFF
    return v - 0x100 if v & 0x80 else v


def u8(v):
    return v & 0xFF


def generate(seed):
    rng = random.Random(seed)
    sections = []
    for i in range(100):
        name = "P%03d" % i
        keys = []

        def maybe(key, text):
            if rng.random() < 0.7:
                keys.append((key, text))

        groups = []
        for _ in range(rng.randint(0, 4)):
            groups.append("(%d,%d,%d)" % (rng.randint(0, 300), rng.randint(0, 255), rng.randint(0, 255)))
        if rng.random() < 0.2:
            groups.insert(rng.randint(0, len(groups)), "(%d,%d" % (rng.randint(0, 255), rng.randint(0, 255)))
        maybe("ColorList", ",".join(groups))
        for key in ("MaxDC", "MaxEC", "Damage", "StartFrame", "NumLoopFrames", "Translucency", "WindEffect",
                    "Radius", "XVelocity", "YVelocity", "MinZVelocity", "ZVelocityRange"):
            maybe(key, str(rng.randint(-20, 300)))
        maybe("Warhead", "W%d" % rng.randint(0, 5))
        maybe("Velocity", "%.3f" % rng.uniform(-5, 20))
        maybe("Deacc", "%.4f" % rng.uniform(0, 2))
        maybe("ColorSpeed", rng.choice(["%.5f" % rng.uniform(0, 1), "%d%%" % rng.randint(0, 90)]))
        for key in ("DeleteOnStateLimit", "Normalized"):
            maybe(key, rng.choice(["yes", "no", "true", "false", "1", "0", "maybe"]))
        for key in ("EndStateAI", "StartStateAI", "StateAIAdvance", "Translucent50State", "Translucent25State",
                    "FinalDamageState"):
            maybe(key, str(rng.randint(-3, 300)))
        maybe("NextParticleOffset", "%d,%d,%d" % (rng.randint(-99, 99), rng.randint(-99, 99), rng.randint(-99, 99)))
        maybe("StartColor1", "%d,%d,%d" % (rng.randint(0, 400), rng.randint(0, 255), rng.randint(0, 255)))
        maybe("StartColor2", "%d,%d,%d" % (rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255)))
        maybe("NextParticle", rng.choice(["P%03d" % rng.randint(0, 99), "<none>", "<NONE>",
                                          "Q%d" % rng.randint(0, 3), "P%03d" % rng.randint(0, 99)]))
        maybe("BehavesLike", rng.choice(BEHAVIOURS_QM + ["gas", "SMOKE", "Lava", "webs"]))
        sections.append((name, keys))
    return sections


def ini_text(seed):
    lines = ["[Particles]"]
    sections = generate(seed)
    for i, (name, _) in enumerate(sections):
        lines.append("%d=%s" % (i, name))
    for name, keys in sections:
        lines.append("[%s]" % name)
        for key, text in keys:
            lines.append("%s=%s" % (key, text))
    return "\n".join(lines) + "\n"


class Type:
    def __init__(self, name):
        self.name = name
        self.m = dict(NextParticleOffset=(0, 0, 0), XVelocity=1, YVelocity=1, MinZVelocity=0, ZVelocityRange=1,
                      ColorSpeed=0.0, ColorList=[], StartColor1=(0, 0, 0), StartColor2=(0, 0, 0), MaxDC=0,
                      MaxEC=1, Warhead=None, Damage=0, StartFrame=0, NumLoopFrames=1, Translucency=0,
                      WindEffect=0, Velocity=0.0, Deacc=0.0, Radius=0, DeleteOnStateLimit=False, EndStateAI=0,
                      StartStateAI=0, StateAIAdvance=4, FinalDamageState=0, Translucent25State=255,
                      Translucent50State=255, Normalized=False, NextParticle=-1, BehavesLike=-1)


def to_int(text, current):
    # Decimal text as strtol reads it, limited to 32 bits.
    t = text.strip()
    sign = 1
    k = 0
    if k < len(t) and t[k] in "+-":
        sign = -1 if t[k] == "-" else 1
        k += 1
    digits = ""
    while k < len(t) and t[k].isdigit():
        digits += t[k]
        k += 1
    if not digits:
        return 0
    return max(-2 ** 31, min(2 ** 31 - 1, sign * int(digits)))


def to_bool(text, current):
    c = text[:1].upper()
    if c in "1TY" and c:
        return True
    if c in "0FN" and c:
        return False
    return current


def to_float(text, current):
    try:
        number = f32(float(text.rstrip("%")))
    except ValueError:
        return current
    return number / 100.0 if "%" in text else number


def triple(text):
    parts = [to_int(p, 0) for p in text.split(",")]
    return parts + [0] * (3 - len(parts))


def color_list(text):
    tokens = [t for t in text.split(",") if t != ""]
    out = []
    k = 0
    while k < len(tokens):
        red = to_int(tokens[k][1:], 0)
        k += 1
        complete = k < len(tokens)
        green = to_int(tokens[k], 0) if complete else 0
        k += 1
        if k >= len(tokens):
            k += 1
            continue
        blue = to_int(tokens[k][:-1], 0)
        k += 1
        if complete:
            out.append((red & 0xFF, green & 0xFF, blue & 0xFF))
    return out


def model(edition, seed):
    sections = generate(seed)
    found = {name: keys for name, keys in sections}
    types = [Type(name) for name, _ in sections]
    behaviours = BEHAVIOURS_QM if edition == "qm" else BEHAVIOURS_TV2

    def from_name(name):
        if name.lower() == "<none>":
            return -1
        for i, t in enumerate(types):
            if t.name.lower() == name.lower():
                return i
        types.append(Type(name))
        return len(types) - 1

    i = 0
    while i < len(types):
        t = types[i]
        i += 1
        if t.name not in found:
            continue
        keys = dict(found[t.name])
        m = t.m

        def has(key):
            return key in keys

        m["ColorList"] = color_list(keys["ColorList"]) if has("ColorList") else []
        for key in ("MaxDC", "MaxEC", "Damage"):
            if has(key):
                m[key] = to_int(keys[key], m[key])
        if has("Warhead") and keys["Warhead"]:
            m["Warhead"] = keys["Warhead"]
        for key in ("StartFrame", "NumLoopFrames", "Translucency", "WindEffect"):
            if has(key):
                m[key] = to_int(keys[key], m[key])
        for key in ("Velocity", "Deacc"):
            if has(key):
                m[key] = f32(to_float(keys[key], m[key]))
        if has("Radius"):
            m["Radius"] = to_int(keys["Radius"], m["Radius"])
        if has("DeleteOnStateLimit"):
            m["DeleteOnStateLimit"] = to_bool(keys["DeleteOnStateLimit"], m["DeleteOnStateLimit"])
        for key in ("EndStateAI", "StartStateAI", "StateAIAdvance"):
            if has(key):
                m[key] = s8(to_int(keys[key], m[key]))
        for key in ("Translucent50State", "Translucent25State"):
            if has(key):
                m[key] = u8(to_int(keys[key], m[key]))
        if has("Normalized"):
            m["Normalized"] = to_bool(keys["Normalized"], m["Normalized"])
        if has("ColorSpeed"):
            m["ColorSpeed"] = to_float(keys["ColorSpeed"], m["ColorSpeed"])
        for key in ("XVelocity", "YVelocity", "MinZVelocity", "ZVelocityRange"):
            if has(key):
                m[key] = to_int(keys[key], m[key])
        if has("NextParticleOffset"):
            m["NextParticleOffset"] = tuple(triple(keys["NextParticleOffset"]))
        for key in ("StartColor1", "StartColor2"):
            if has(key):
                m[key] = tuple(v & 0xFF for v in triple(keys[key]))
        m["FinalDamageState"] = s8(to_int(keys["FinalDamageState"], 0)) if has("FinalDamageState") else m["EndStateAI"]
        if has("NextParticle") and keys["NextParticle"]:
            m["NextParticle"] = from_name(keys["NextParticle"])
        text = keys.get("BehavesLike", "")
        m["BehavesLike"] = -1
        for k, b in enumerate(behaviours):
            if text.lower() == b.lower():
                m["BehavesLike"] = k
                break
    return types


def crc(t):
    m = t.m
    fed = bytearray(struct.pack("<i", -1))  # a particle type takes no identifier
    fed.append(0)  # the dirty flag
    for text in (t.name, t.name, ""):
        fed += text.encode("latin-1")
    for key in ("MaxDC", "MaxEC", "Damage", "StartFrame", "NumLoopFrames", "Translucency", "WindEffect"):
        fed += struct.pack("<i", m[key])
    fed += struct.pack("<ff", m["Velocity"], m["Deacc"])
    fed += struct.pack("<i", m["Radius"])
    fed += struct.pack("<Bbbb", m["DeleteOnStateLimit"], m["EndStateAI"], m["StartStateAI"], m["StateAIAdvance"])
    fed += struct.pack("<ii", m["Translucent25State"], m["Translucent50State"])
    fed += struct.pack("<B", m["Normalized"])
    fed += struct.pack("<ii", m["NextParticle"], m["BehavesLike"])
    fed += struct.pack("<d", m["ColorSpeed"])
    whole = len(fed) - len(fed) % 4
    value = zlib.crc32(bytes(fed[:whole]))
    tail = fed[whole:]
    if tail:
        padded = bytearray([tail[0]] * 4)
        padded[:len(tail)] = tail
        padded[len(tail)] = len(tail)
        value = zlib.crc32(bytes(padded), value)
    return "%08X" % value


def dump(t):
    m = t.m
    colors = ";".join("%d,%d,%d" % c for c in m["ColorList"])
    fields = [t.name, "colors=" + colors]
    for key in ("MaxDC", "MaxEC", "Damage", "StartFrame", "NumLoopFrames", "Translucency", "WindEffect", "Radius",
                "XVelocity", "YVelocity", "MinZVelocity", "ZVelocityRange", "EndStateAI", "StartStateAI",
                "StateAIAdvance", "FinalDamageState", "Translucent25State", "Translucent50State", "NextParticle",
                "BehavesLike"):
        fields.append("%s=%d" % (key, m[key]))
    for key in ("DeleteOnStateLimit", "Normalized"):
        fields.append("%s=%d" % (key, 1 if m[key] else 0))
    fields.append("Velocity=%.9g" % m["Velocity"])
    fields.append("Deacc=%.9g" % m["Deacc"])
    fields.append("ColorSpeed=%.17g" % m["ColorSpeed"])
    fields.append("Offset=%d,%d,%d" % m["NextParticleOffset"])
    fields.append("Start=%d,%d,%d/%d,%d,%d" % (m["StartColor1"] + m["StartColor2"]))
    fields.append("Warhead=%s" % (m["Warhead"] or "<none>"))
    fields.append("crc=" + crc(t))
    return " ".join(fields)


def main():
    if sys.argv[1] == "ini":
        sys.stdout.write(ini_text(int(sys.argv[2])))
    else:
        for t in model(sys.argv[2], int(sys.argv[3])):
            print(dump(t))


if __name__ == "__main__":
    main()
