#!/usr/bin/env python3
"""Walks a saved vein system item by item, apart from the engine.

Usage: vein_stream.py FILE CELLS MAX IMAGE
CELLS is the map's per-cell array length, MAX the node count of each monster ("MaxVeinholeGrowth")
and IMAGE the length of a monster's object image. The stream holds the monster count (int32),
the claim array (CELLS bytes), then per monster its old address (8 bytes), its image, its
ownership array (CELLS bytes), its MAX nodes (int16 x, int16 y, float32 priority each) and its
queue (int32 count, int32 size, then size int32 node indexes, slot 0 first).
Prints "monsters N claimed K", then per monster "owned K queue COUNT SIZE" and the queued nodes
in heap order, "X,Y,PRIORITY" each; "end" when the walk used every byte, "short" or "long"
otherwise.
"""
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, size):
        if self.at + size > len(self.data):
            print("short")
            sys.exit(1)
        piece = self.data[self.at:self.at + size]
        self.at += size
        return piece

    def int32(self):
        return struct.unpack("<i", self.take(4))[0]


def main():
    with open(sys.argv[1], "rb") as stream:
        r = Reader(stream.read())
    cells, most, image = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    count = r.int32()
    claimed = sum(1 for b in r.take(cells) if b)
    print("monsters", count, "claimed", claimed)
    for _ in range(count):
        r.take(8)
        r.take(image)
        owned = sum(1 for b in r.take(cells) if b)
        nodes = [struct.unpack("<hhf", r.take(8)) for _ in range(most)]
        queued, size = r.int32(), r.int32()
        slots = [r.int32() for _ in range(size)]
        print("owned", owned, "queue", queued, size)
        print(" ".join("%d,%d,%g" % nodes[slots[i]] for i in range(1, queued + 1)))
    print("end" if r.at == len(r.data) else "long")


if __name__ == "__main__":
    main()
