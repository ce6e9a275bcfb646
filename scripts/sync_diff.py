#!/usr/bin/env python3
"""Reads the game's synchronisation dumps (SYNC*.TXT).

    sync_diff.py DUMP_A DUMP_B
        Names the first difference between two dumps: the object sections and the map and logic
        layers first, then the header with its CRC ring, then the rest. Exit status 1 on a
        difference, 0 when the dumps are the same. The "Average FPS" line depends on time and is
        skipped.

    sync_diff.py check DUMP TERMS [LOG]
        Checks a full dump against the CRCTERMS.TXT written on its frame (TV2_NATIVE_CRC_TERMS) and,
        when LOG is given, against the run's "crc FRAME CRC" lines: the terms fold to the dump's ring
        entry and to the frame's line, each object term matches its line of the dump, each layer
        term its "Object" line, and the ring holds the logged values. Exit status 1 on a mismatch.
"""
import re
import sys

SKIPPED = ("Average FPS:",)
OBJECT_HEADER = re.compile(r"^-{20} (.*?) (Infantry|Units|Buildings|Aircraft) -{19}$")
QM_OWNER = re.compile(r"^(.*) \((-?\d+)\)$")
LAYER_HEADER = re.compile(r"^>>>> MAP LAYER (\d+) <<<<$")
TABLE_HEADER = re.compile(r"^\*{15} (.*?)\*{14,}$")
CRC_LINE = re.compile(r"^CRC\[(\d+)\]=([0-9a-f]+)(  \*{5})?$")
OBJECT_LINE = re.compile(r"^Object (\d+): ([0-9a-f]+) ")
LOG_LINE = re.compile(r"^crc (\d+) ([0-9a-f]{8})$")
KINDS = {"infantry": "Infantry", "unit": "Units", "building": "Buildings"}


class Section:
    def __init__(self, group, name, house=None, kind=None):
        self.group = group  # "objects", "layers", "header", "rest"
        self.name = name
        self.house = house
        self.kind = kind
        self.lines = []  # (line number, text)

    def label(self):
        if self.group == "objects":
            return f"{self.kind} of house {self.house}"
        return self.name


def parse(path):
    """The dump's sections in file order; skipped lines are left out and counted."""
    with open(path, encoding="latin-1", newline="") as f:
        text = f.read()
    sections = [Section("header", "header")]
    skipped = []
    passes = {}
    for number, raw in enumerate(text.split("\n"), 1):
        line = raw.rstrip("\r")
        if line.startswith(SKIPPED):
            skipped.append(line)
            continue
        m = OBJECT_HEADER.match(line)
        if m:
            owner, kind = m.group(1), m.group(2)
            # The expansion's headers carry the house index; the base's are in house order.
            q = QM_OWNER.match(owner)
            position = passes.setdefault(kind, 0)
            passes[kind] = position + 1
            house = f"{q.group(1)} ({q.group(2)})" if q else f"{owner} (#{position})"
            section = Section("objects", line, house, kind)
            section.index = int(q.group(2)) if q else position
            sections.append(section)
            continue
        m = LAYER_HEADER.match(line)
        if m or line == ">>>> LOGIC LAYER <<<<":
            sections.append(Section("layers", f"map layer {m.group(1)}" if m else "logic layer"))
            continue
        m = TABLE_HEADER.match(line)
        if m:
            sections.append(Section("rest", f"table {m.group(1)}"))
            continue
        if CRC_LINE.match(line):
            if sections[-1].name != "CRC ring":
                sections.append(Section("header", "CRC ring"))
        elif sections[-1].name == "CRC ring":
            sections.append(Section("rest", "after the CRC ring"))
        elif line.startswith(("Random Number:", "Offending event:")) and sections[-1].group == "layers":
            sections.append(Section("rest", "tail"))
        sections[-1].lines.append((number, line))
    return sections, skipped


def line_index(section, position):
    """The index a line shows: an Object line's own, else its place in the section."""
    text = section.lines[position][1]
    m = OBJECT_LINE.match(text)
    return int(m.group(1)) if m else position


def compare(path_a, path_b):
    a, skipped_a = parse(path_a)
    b, skipped_b = parse(path_b)
    if skipped_a or skipped_b:
        print(f"sync_diff: skipping {', '.join(s.rstrip(':') for s in SKIPPED)} (it depends on time)")
    for group in ("objects", "layers", "header", "rest"):
        sa = [s for s in a if s.group == group]
        sb = [s for s in b if s.group == group]
        for i in range(max(len(sa), len(sb))):
            if i >= len(sa) or i >= len(sb):
                extra = (sa if i < len(sa) else sb)[i]
                which = path_a if i < len(sa) else path_b
                print(f"first difference: section {extra.label()} only in {which}")
                return 1
            x, y = sa[i], sb[i]
            if x.name != y.name:
                print(f"first difference: section {x.label()} against {y.label()}")
                print(f"  {path_a}: {x.name}\n  {path_b}: {y.name}")
                return 1
            for j in range(max(len(x.lines), len(y.lines))):
                lx = x.lines[j][1] if j < len(x.lines) else "(no line)"
                ly = y.lines[j][1] if j < len(y.lines) else "(no line)"
                if lx != ly:
                    where = f"section {x.label()}"
                    if x.group == "objects":
                        where = f"section {x.kind}, house {x.house}"
                    index = line_index(x if j < len(x.lines) else y, j)
                    print(f"first difference: {where}, index {index}")
                    print(f"  {path_a}: {lx}\n  {path_b}: {ly}")
                    return 1
    print("sync_diff: the dumps are the same")
    return 0


def rotate(crc):
    return ((crc << 1) | (crc >> 31)) & 0xFFFFFFFF


def read_terms(path):
    terms = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            step, index, owner, cx, cy, packed, extra, word = line.split(" ")
            terms.append({"step": step, "index": int(index), "owner": int(owner), "cx": int(cx), "cy": int(cy),
                          "packed": int(packed, 16), "extra": extra, "word": int(word, 16)})
    return terms


def check(dump, terms_path, log_path=None):
    sections, _ = parse(dump)
    terms = read_terms(terms_path)
    failures = []
    header = dict(line.split(": ", 1) for _, line in sections[0].lines if ": " in line)
    frame = int(header.get("Frames", "-1"))
    ring = {}
    for s in sections:
        if s.name == "CRC ring":
            for _, line in s.lines:
                m = CRC_LINE.match(line)
                ring[int(m.group(1))] = int(m.group(2), 16)
    if len(ring) != 256:
        failures.append(f"the dump's CRC ring has {len(ring)} entries, not 256")

    crc = 0
    for t in terms:
        if t["step"] == "house":
            crc = rotate(crc) | t["word"]
        else:
            crc = (rotate(crc) + t["word"]) & 0xFFFFFFFF
        # Each word is what its fields make.
        if t["step"] in KINDS:
            facings = [int(f) for f in t["extra"].split("/")]
            if t["word"] != (t["packed"] + sum(facings)) & 0xFFFFFFFF:
                failures.append(f"term {t['step']} {t['index']}: word {t['word']:08x} is not position and facings")
        elif t["step"].startswith(("layer", "logic")):
            if t["word"] != (t["packed"] + int(t["extra"])) & 0xFFFFFFFF:
                failures.append(f"term {t['step']} {t['index']}: word {t['word']:08x} is not position and kind")
    if ring.get(frame & 255) != crc:
        failures.append(f"the terms fold to {crc:08x}, the dump's CRC[{frame & 255}] is {ring.get(frame & 255, 0):08x}")

    if log_path is not None:
        logged = {}
        with open(log_path, encoding="latin-1") as f:
            for line in f:
                m = LOG_LINE.match(line.strip())
                if m:
                    logged[int(m.group(1))] = int(m.group(2), 16)
        if logged.get(frame) != crc:
            failures.append(f"the terms fold to {crc:08x}, the line \"crc {frame}\" says {logged.get(frame)}")
        for f in range(max(0, frame - 255), frame + 1):
            if ring.get(f & 255) != logged.get(f):
                failures.append(f"CRC[{f & 255}] is {ring.get(f & 255, 0):08x}, the line \"crc {f}\" says "
                                f"{logged.get(f)}")
        for slot in range(frame + 1, 256):
            if ring.get(slot, 0) != 0:
                failures.append(f"CRC[{slot}] was never written and is {ring[slot]:08x}, not 0")

    # Object terms against the lines of their house's section, in order.
    qm = any(line == "---Player Details---" for s in sections for _, line in s.lines)
    by_section = {}
    for s in sections:
        if s.group == "objects":
            by_section[(s.index, s.kind)] = s
    seen = {}
    for t in terms:
        if t["step"] not in KINDS:
            continue
        key = (t["owner"], KINDS[t["step"]])
        position = seen.get(key, 0)
        seen[key] = position + 1
        s = by_section.get(key)
        if s is None or position >= len(s.lines):
            failures.append(f"term {t['step']} {t['index']} of house {t['owner']}: no line {position} in the dump")
            continue
        line = s.lines[position][1]
        facings = t["extra"].split("/")
        want = (f"COORD:{t['cx']},{t['cy']}  Facing:{facings[0]}  " if qm else
                f"COORD:{t['packed']:x}   Facing:{facings[0]}   ")
        if len(facings) > 1:
            want += f"Facing2:{facings[1]}  " + ("" if qm else " ")
        if not line.startswith(want):
            failures.append(f"term {t['step']} {t['index']} of house {t['owner']}: {want!r} against {line!r}")
    for key, s in by_section.items():
        if key[1] != "Aircraft" and len(s.lines) != seen.get(key, 0):
            failures.append(f"section {key[1]} of house {key[0]} has {len(s.lines)} lines, the terms "
                            f"{seen.get(key, 0)}")

    # Layer and logic terms against the Object line of the same index.
    layers = {}
    for s in sections:
        if s.group == "layers":
            step = "logic" if s.name == "logic layer" else "layer" + s.name.split()[-1]
            layers[step] = {int(m.group(1)): int(m.group(2), 16)
                            for m in (OBJECT_LINE.match(line) for _, line in s.lines) if m}
    for t in terms:
        if t["step"].startswith(("layer", "logic")):
            got = layers.get(t["step"], {}).get(t["index"])
            if got != t["packed"]:
                failures.append(f"term {t['step']} {t['index']}: packed {t['packed']:x}, the dump's Object line "
                                f"{'has none' if got is None else format(got, 'x')}")
    counted = sum(1 for t in terms if t["step"].startswith(("layer", "logic")))
    if counted != sum(len(v) for v in layers.values()):
        failures.append(f"{counted} layer terms, {sum(len(v) for v in layers.values())} Object lines")

    for failure in failures:
        print("sync_diff check: " + failure)
    if failures:
        return 1
    print(f"sync_diff check: frame {frame}, {len(terms)} terms fold to {crc:08x} as the dump says")
    return 0


def main(argv):
    if len(argv) in (4, 5) and argv[1] == "check":
        return check(argv[2], argv[3], argv[4] if len(argv) == 5 else None)
    if len(argv) == 3:
        return compare(argv[1], argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
