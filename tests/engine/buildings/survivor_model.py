#!/usr/bin/env python3
"""The survivor chances of a destroyed building, modelled apart from the engine.

Usage: survivor_model.py SEED RANGE CELLS ROUNDS
Draws ROUNDS times, for each of CELLS cells, random(0, RANGE) from the scenario's generator seeded
with SEED, and prints one line per round with the number of cells whose draw was 1: a survivor's
chance per cell. Nothing else draws between the rolls when no survivor can be placed.
"""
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
    hi = signed32(t) >> 16
    u = signed32(lo * lo - hi * hi - 1)
    w = ((u << 16) | (u >> 16)) & MASK
    return ((w ^ MIX2[k]) + hi * lo) & MASK


def hash3(seed, index):
    left, right = seed & MASK, index & MASK
    left ^= stage(0, right)
    right ^= stage(1, left)
    left ^= stage(2, right)
    right ^= stage(3, left)
    return right


class Generator:
    def __init__(self, seed):
        self.table = [hash3(seed, i) for i in range(250)]
        self.position, self.tap = 0, 103

    def draw(self):
        self.table[self.position] ^= self.table[self.tap]
        value = self.table[self.position]
        self.position = (self.position + 1) % 250
        self.tap = (self.tap + 1) % 250
        return value

    def pick(self, low, high):
        """A value low..high: draws masked to the span's highest bit, too large ones drawn again."""
        if low == high:
            return low
        span = high - low
        top = max((b for b in range(1, 32) if span & (1 << b)), default=0)
        mask = MASK if top == 31 else (2 << top) - 1
        while True:
            value = self.draw() & mask
            if value <= span:
                return low + value


def main():
    seed, top, cells, rounds = (int(a) for a in sys.argv[1:5])
    generator = Generator(seed)
    for _ in range(rounds):
        print(sum(1 for _ in range(cells) if generator.pick(0, top) == 1))


if __name__ == "__main__":
    main()
