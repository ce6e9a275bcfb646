#!/usr/bin/env python3
"""Writes rural_roads.inc: the dirt-road pieces' exits and the pieces by facing, read from the
plain-text lists below, so the suite checks the engine's table against a second, independent copy.

Run: python3 rural_roads_model.py > rural_roads.inc
"""
import re

EXITS = """
  0: 0 at (0,0), 1 at (2,0); 1: 0 at (0,0), 2 at (1,0); 2: 0 at (0,0), 3 at (1,1); 3: 0 at (0,0), 5 at (1,0); 4: 0 at (0,0), 6 at (0,0); 5: 0 at (1,0), 7 at (1,1); 6: 1 at (1,0), 2 at (1,1); 7: 1 at (1,0), 3 at (1,1); 8: 1 at (1,0), 4 at (0,1); 9: 1 at (1,0), 6 at (0,0); 10: 1 at (2,0), 7 at (1,1); 11: 1 at (2,0), 0 at (0,0); 12: 2 at (1,0), 3 at (1,2); 13: 2 at (1,0), 4 at (0,1); 14: 2 at (1,0), 5 at (1,0); 15: 2 at (1,0), 7 at (1,1); 16: 3 at (2,1), 4 at (0,1); 17: 3 at (1,1), 5 at (1,0); 18: 3 at (1,1), 6 at (0,0); 19: 4 at (1,1), 5 at (1,0); 20: 4 at (0,1), 6 at (0,0); 21: 4 at (0,1), 7 at (1,1); 22: 5 at (1,1), 7 at (1,1); 23: 6 at (0,1), 7 at (1,1).
  24: 0 at (0,0), 2 at (1,0), 4 at (0,1); 25: 2 at (1,0), 4 at (0,1), 6 at (0,0); 26: 0 at (0,0), 4 at (0,1), 6 at (0,0); 27: 0 at (0,0), 2 at (1,0), 6 at (0,0); 28: 0 at (0,0), 2 at (1,0), 4 at (0,1), 6 at (0,0); 29: 1 at (2,0), 3 at (2,2), 5 at (1,1); 30: 7 at (1,1), 5 at (1,1), 3 at (2,2); 31: 1 at (2,0), 7 at (1,1), 5 at (1,1); 32: 7 at (1,1), 1 at (2,0), 3 at (2,2); 33: 3 at (2,2), 5 at (1,1), 7 at (1,1), 1 at (2,0); 34: 1 at (3,0), 2 at (3,2), 6 at (0,2).
  35: 1 at (3,0), 5 at (1,2); 36: 1 at (3,0), 5 at (1,2); 37: 1 at (3,0), 5 at (1,2); 38: 1 at (3,0), 5 at (1,2); 39: 1 at (2,0), 5 at (1,1); 40: 1 at (1,0), 5 at (1,0); 41: 1 at (1,0), 5 at (1,0); 42: 5 at (1,2); 43: 5 at (1,1); 44: 5 at (1,1); 45: 1 at (3,0); 46: 1 at (2,0); 47: 1 at (2,0); 48: 1 at (4,0), 5 at (1,1); 49: 1 at (2,0), 5 at (1,3); 50: none; 51: 6 at (0,0), 2 at (3,0); 52: 6 at (0,0), 2 at (3,0); 53: 6 at (0,0), 2 at (3,0); 54: 6 at (0,0), 2 at (3,0); 55: 6 at (0,0), 2 at (2,0); 56: 6 at (0,0), 2 at (1,0); 57: 6 at (0,0), 2 at (0,0); 58: 6 at (0,0), 2 at (0,0); 59: 6 at (0,0); 60: 6 at (0,0); 61: 6 at (0,1); 62: 2 at (2,0); 63: 2 at (1,0); 64: 2 at (1,0); 65: 6 at (0,0), 2 at (3,1); 66: 6 at (0,1), 2 at (3,0); 67: none; 68: 7 at (1,1), 3 at (3,3); 69: 7 at (1,1), 3 at (3,3); 70: 7 at (1,1), 3 at (3,3); 71: 7 at (1,1), 3 at (3,3); 72: 7 at (1,1), 3 at (2,2); 73: 7 at (1,1), 3 at (1,1); 74: 7 at (1,1), 3 at (1,1); 75: 7 at (1,1); 76: 7 at (1,1); 77: 7 at (1,1); 78: 3 at (3,3); 79: 3 at (1,2); 80: 3 at (2,2); 81: 7 at (1,1), 3 at (4,2); 82: 7 at (1,1), 3 at (2,4); 83: none; 84: 0 at (0,0), 4 at (0,3); 85: 0 at (0,0), 4 at (0,3); 86: 0 at (0,0), 4 at (0,3); 87: 0 at (0,0), 4 at (0,3); 88: 0 at (0,0), 4 at (0,2); 89: 0 at (0,0), 4 at (0,1); 90: 0 at (0,0), 4 at (0,0); 91: 0 at (0,0), 4 at (0,0); 92: 4 at (0,3); 93: 4 at (0,2); 94: 4 at (0,2); 95: 0 at (0,0); 96: 0 at (0,0); 97: 0 at (0,0); 98: 0 at (1,0), 4 at (0,3); 99: 0 at (0,0), 4 at (1,3); 100: none.
  101: 6 at (0,0), 2 at (0,0); 102: 6 at (0,0), 2 at (0,0); 103: 0 at (0,0), 4 at (0,0); 104: 0 at (0,0), 4 at (0,0); 105: 6 at (0,0), 2 at (0,0); 106: 6 at (0,0), 2 at (0,0); 107: 0 at (0,0), 4 at (0,0); 108: 0 at (0,0), 4 at (0,0).
"""

LIBRARY = """
| 0 | 95, 96, 97 | 0, 1, 2, 3, 4, 5, 11, 84, 85, 86, 87, 88, 89, 90, 91, 98, 99 | 24, 26, 27 | 28 |
| 1 | 45, 46, 47 | 0, 6, 7, 8, 9, 10, 11, 35, 36, 37, 38, 39, 40, 41, 48, 49 | 29, 31, 32, 34 | 33 |
| 2 | 62, 63, 64 | 1, 6, 12, 13, 14, 15, 51, 52, 53, 54, 55, 56, 57, 58, 65, 66 | 24, 25, 27, 34 | 28 |
| 3 | 78, 79, 80 | 2, 7, 12, 16, 17, 18, 68, 69, 70, 71, 72, 73, 74, 81, 82 | 29, 30, 32 | 33 |
| 4 | 92, 93, 94 | 8, 13, 16, 19, 20, 21, 84, 85, 86, 87, 88, 89, 90, 91, 98, 99 | 24, 25, 26 | 28 |
| 5 | 42, 43, 44 | 3, 14, 17, 19, 22, 35, 36, 37, 38, 39, 40, 41, 48, 49 | 29, 30, 31 | 33 |
| 6 | 59, 60, 61 | 4, 9, 18, 20, 23, 51, 52, 53, 54, 55, 56, 57, 58, 65, 66 | 25, 26, 27, 34 | 28 |
| 7 | 75, 76, 77 | 5, 10, 15, 21, 22, 23, 68, 69, 70, 71, 72, 73, 74, 81, 82 | 30, 31, 32 | 33 |
"""


def exits():
    entries = {}
    for chunk in filter(str.strip, re.split(r"[;.]\s*", " ".join(EXITS.split()))):
        index, _, rest = chunk.partition(":")
        links = []
        if rest.strip() != "none":
            for m in re.finditer(r"(\d) at \((\d),(\d)\)", rest):
                links.append(tuple(int(v) for v in m.groups()))
        entries[int(index)] = links
    assert sorted(entries) == list(range(109))
    return [entries[i] for i in range(109)]


def library():
    rows = []
    for line in LIBRARY.strip().splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        assert int(cells[0]) == len(rows)
        rows.append([[int(v) for v in c.split(",")] for c in cells[1:]])
    return rows


def main():
    print("// Written by rural_roads_model.py; do not edit.")
    print("// {facing, x, y} per exit, up to four, and the exit count.")
    print("struct RuralModelEntry { int count; int links[4][3]; };")
    print("RuralModelEntry const RuralModelExits[109] = {")
    for links in exits():
        body = ", ".join("{%d, %d, %d}" % l for l in links) or "{0, 0, 0}"
        print("    {%d, {%s}}," % (len(links), body))
    print("};")
    print("std::vector<int> const RuralModelLibrary[8][4] = {")
    for row in library():
        print("    {" + ", ".join("{" + ", ".join(map(str, c)) + "}" for c in row) + "},")
    print("};")


main()
