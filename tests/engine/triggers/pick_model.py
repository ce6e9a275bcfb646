#!/usr/bin/env python3
"""The two building picks, worked out on their own: the candidates of each pick, the value of a
building for the property (the table square root for distances), strict replacement so the first
of equal values stays, and the best of the passed house's own beside the best overall.

Usage: pick_model.py LAYOUTS OUT. Each layout's answer is a line "<overall> <own-house pick>".
"""
import math
import struct
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits(f):
    return struct.unpack("<I", struct.pack("<f", f))[0]


def from_bits(b):
    return struct.unpack("<f", struct.pack("<I", b & 0xFFFFFFFF))[0]


ROOTS = []
for i in range(16384):
    v = 1.0 + i / 8192.0 if i < 8192 else 2.0 * (1.0 + (i - 8192) / 8192.0)
    ROOTS.append(bits(f32(math.sqrt(v))) & 0x7FFFFF)


def table_sqrt(x):
    f = f32(float(x))
    if f == 0.0:
        return 0.0
    a = bits(f) & 0x7FFFFFFF
    e = (a >> 23) - 127
    index = (a & 0x7FFC00) >> 10
    if e & 1:
        index += 8192
    half = e >> 1
    return from_bits(ROOTS[index] + half * 0x800000 + 0x3F800000)


def distance(a, b):
    s = sum((p - q) * (p - q) for p, q in zip(a, b))
    return int(table_sqrt(s))


def region(x, y):
    return (y // 4) * 130 + x // 4 + 131


def value(building, ref, threats, prop):
    if prop in (0, 1):
        threat = threats.get(region(building["cx"], building["cy"]), 0)
        return threat ^ 0x7FFFFFFF if prop == 0 else threat
    if prop in (2, 3):
        d = distance(building["at"], ref["at"])
        return d ^ 0x7FFFFFFF if prop == 2 else d
    return -1


def solve(layout):
    houses, ref, threats, buildings, query = layout["houses"], layout["ref"], layout["threats"], layout["buildings"], layout["query"]
    owner = houses[ref["owner"]]
    kind, house, prop, only = query

    def ally(holder):
        if holder == ref["owner"]:
            return True
        return (owner["allies"] >> holder) & 1 == 1

    best, best_value, own, own_value = -1, -1, -1, -1
    for i, b in enumerate(buildings):
        if b["type"] != kind:
            continue
        holder = b["owner"]
        if not (holder == house or houses[holder]["passive"] or not ally(holder)):
            continue
        v = value(b, ref, threats, prop)
        if v > best_value:
            best, best_value = i, v
        if holder == house and v > own_value:
            own, own_value = i, v
    overall = own if only else best

    mine, mine_value = -1, -1
    for i, b in enumerate(buildings):
        if b["type"] != kind or b["owner"] != ref["owner"]:
            continue
        v = value(b, ref, threats, prop)
        if v > mine_value:
            mine, mine_value = i, v
    return overall, mine


def main():
    layouts, layout = [], None
    with open(sys.argv[1]) as source:
        for line in source:
            word = line.split()
            if not word:
                continue
            if word[0] == "layout":
                layout = {"houses": {}, "threats": {}, "buildings": [], "ref": None, "query": None}
            elif word[0] == "house":
                layout["houses"][int(word[1])] = {"allies": int(word[2]), "passive": word[3] == "1"}
            elif word[0] == "ref":
                layout["ref"] = {"owner": int(word[1]), "at": tuple(int(v) for v in word[2:5])}
            elif word[0] == "threat":
                layout["threats"][int(word[1])] = int(word[2])
            elif word[0] == "building":
                layout["buildings"].append({"type": int(word[1]), "owner": int(word[2]),
                                            "at": tuple(int(v) for v in word[3:6]),
                                            "cx": int(word[6]), "cy": int(word[7])})
            elif word[0] == "query":
                layout["query"] = (int(word[1]), int(word[2]), int(word[3]), word[4] == "1")
            elif word[0] == "end":
                layouts.append(layout)
    with open(sys.argv[2], "w") as out:
        for layout in layouts:
            out.write("%d %d\n" % solve(layout))


if __name__ == "__main__":
    main()
