#!/usr/bin/env python3
"""The houses' threat grid rebuilt from the layouts of technos a test wrote, as the rules of the
grid describe it; writes every region of every house that holds threat, one line each."""
import sys

ACROSS = 130


def region_of(x, y):
    return (y // 4) * ACROSS + x // 4 + 131


def rebuild(house, humans, allies, technos):
    grid = {}
    for kind, owner, risk, x, y, limbo, alive in reversed(technos):
        if limbo or not alive or risk < 1:
            continue
        if kind == "foot":
            if (x, y) == (0, 0):
                continue
            if owner == house:
                continue
            if humans[house] and (allies[house] >> owner) & 1:
                continue
        region = region_of(x, y)
        if region < ACROSS + 1 or region > ACROSS * (ACROSS - 1) - 2:
            continue
        for offset, share in ((0, risk), (-1, risk // 2), (1, risk // 2), (-ACROSS, risk // 2),
                              (ACROSS, risk // 2), (-ACROSS - 1, risk // 4), (-ACROSS + 1, risk // 4),
                              (ACROSS - 1, risk // 4), (ACROSS + 1, risk // 4)):
            grid[region + offset] = grid.get(region + offset, 0) + share
    return grid


def main():
    source, target = sys.argv[1], sys.argv[2]
    out = []
    layout = None
    humans, allies, technos = [], [], []
    with open(source) as lines:
        for line in lines:
            words = line.split()
            if not words:
                continue
            if words[0] == "layout":
                layout = int(words[1])
                humans, allies, technos = [], [], []
            elif words[0] == "house":
                humans.append(int(words[1]) != 0)
                allies.append(int(words[2]))
            elif words[0] in ("foot", "building"):
                technos.append((words[0],) + tuple(int(w) for w in words[1:]))
            elif words[0] == "end":
                for house in range(len(humans)):
                    grid = rebuild(house, humans, allies, technos)
                    for region in sorted(grid):
                        if grid[region] != 0:
                            out.append("%d %d %d %d" % (layout, house, region, grid[region]))
    with open(target, "w") as answer:
        answer.write("".join(line + "\n" for line in out))


if __name__ == "__main__":
    main()
