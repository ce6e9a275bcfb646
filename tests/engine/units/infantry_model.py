#!/usr/bin/env python3
"""The soldier's frame choice, written from the description of the sequence table, for the
infantry suite to compare with the engine.

Input lines:
  row OWNER DOING FRAME COUNT JUMP   one sequence row of a table (OWNER 0: the soldier's type,
                                     1: its disguise's)
  state DOING STAGE FACING WATER BRIDGE PRONE DISGUISED
                                     one soldier; FACING is the 16-bit direction; DISGUISED 1
                                     when the player cannot see through its disguise
Each state line prints the frame of the shape.
"""
import sys

READY, TREAD = 0, 16


def shape_facing(direction):
    # The 16-bit direction in 32 steps, rounded to the nearest, then to the shape's eight
    # facings, which run the other way round from north-west.
    step = (((direction >> 8) // 4 + 1) // 2) % 32
    return (7 - (step + 2) // 4) % 8


def frame(tables, doing, stage, direction, water, bridge, disguised):
    if doing == -1:
        doing = TREAD if water and not bridge else READY
    start, count, jump = tables[1 if disguised else 0][doing]
    count = max(count, 1)
    step = stage % count
    if jump <= 0:
        return start + step
    return start + step + shape_facing(direction) * jump


def main():
    tables = [{}, {}]
    out = []
    with open(sys.argv[1]) as lines:
        for line in lines:
            words = line.split()
            if not words:
                continue
            if words[0] == "row":
                owner, doing, start, count, jump = map(int, words[1:])
                tables[owner][doing] = (start, count, jump)
            elif words[0] == "state":
                doing, stage, direction, water, bridge, _prone, disguised = map(int, words[1:])
                out.append(str(frame(tables, doing, stage, direction, water, bridge, disguised)))
    print("\n".join(out))


if __name__ == "__main__":
    main()
