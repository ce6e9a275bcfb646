#!/usr/bin/env python3
"""Random campaign crates, modelled apart from the engine.

Usage: crate_model.py SEED COUNT MONEY_ARGUMENT KIND=WEIGHT...
Each of COUNT crates with data 255 draws its kind as Random(1, total weight) and takes the first
kind whose running sum of weights reaches the draw; Squad pays out as money. Money pays
Random(A, A + 900) credits, A the money argument. Prints one line per crate, the kind paid out
and the credits for money ("Money 879", "Reveal"), then "total CREDITS draws N", N the raw draws
of the scenario's generator.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from frame_crc_oracle import Generator  # noqa: E402

KINDS = ["Money", "Unit", "HealBase", "Cloak", "Explosion", "Napalm", "Squad", "Darkness", "Reveal",
         "Armor", "Speed", "Firepower", "ICBM", "Invulnerability", "Veteran", "IonStorm", "Gas",
         "Verdite", "Pod"]


class Draws:
    def __init__(self, seed):
        self.generator = Generator(seed)
        self.count = 0

    def raw(self):
        self.count += 1
        return self.generator.draw()

    def between(self, low, high):
        """Masked to the span's highest bit and drawn again while above it."""
        if low == high:
            return low
        low, high = min(low, high), max(low, high)
        span = high - low
        bit = next((b for b in range(31, 0, -1) if span & (1 << b)), 0)
        mask = 0xFFFFFFFF if bit == 31 else (2 << bit) - 1
        while True:
            value = self.raw() & mask
            if value <= span:
                return low + value


def main():
    seed = int(sys.argv[1], 0)
    count = int(sys.argv[2])
    argument = int(sys.argv[3])
    weights = [0] * len(KINDS)
    for pair in sys.argv[4:]:
        name, weight = pair.split("=")
        weights[KINDS.index(name)] = int(weight)
    draws = Draws(seed)
    total = 0
    for _ in range(count):
        pick = draws.between(1, sum(weights))
        running = 0
        kind = "Money"
        for name, weight in zip(KINDS, weights):
            running += weight
            if running >= pick:
                kind = name
                break
        if kind in ("Money", "Squad"):
            credits = draws.between(argument, argument + 900)
            total += credits
            print("Money", credits)
        else:
            print(kind)
    print("total", total, "draws", draws.count)


if __name__ == "__main__":
    main()
