#!/usr/bin/env python3
"""The survivor chances of a destroyed building, modelled apart from the engine.

Usage: survivor_model.py SEED RANGE CELLS ROUNDS
Draws ROUNDS times, for each of CELLS cells, random(0, RANGE) from the scenario's generator seeded
with SEED, and prints one line per round with the number of cells whose draw was 1: a survivor's
chance per cell. Nothing else draws between the rolls when no survivor can be placed.
"""
import importlib.util
import os
import sys

# The scenario's generator as the frame-CRC oracle models it; this model adds its ranged pick.
_spec = importlib.util.spec_from_file_location(
    "frame_crc_oracle",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session", "frame_crc_oracle.py"))
_oracle = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_oracle)
MASK = _oracle.MASK


class Generator(_oracle.Generator):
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
