#!/usr/bin/env python3
"""Start cells of a multiplayer map's houses, from the scenario's generator: the first house a
random entry of the start list, each later one the unused entry farthest (summed whole-cell
distances) from the used ones. Prints the chosen cells and the draw that follows the set-up."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from frame_crc_oracle import Generator  # noqa: E402


def pick(generator, low, high):
    if low == high:
        return low
    span = high - low
    mask = (1 << span.bit_length()) - 1
    while True:
        value = generator.draw() & mask
        if value <= span:
            return low + value


def farthest(cells, used):
    best, best_sum = -1, 0
    for i, (x, y) in enumerate(cells):
        total = 0
        if not used[i]:
            for j, (ux, uy) in enumerate(cells):
                if used[j]:
                    total += int(math.sqrt((x - ux) ** 2 + (y - uy) ** 2))
        if best_sum == 0 or total > best_sum:
            best, best_sum = i, total
    return best


def main():
    seed, houses = int(sys.argv[1], 0), int(sys.argv[2])
    cells = [tuple(int(v) for v in pair.split(",")) for pair in sys.argv[3:]]
    generator = Generator(seed)
    used = [False] * len(cells)
    chosen = []
    for house in range(houses):
        taken = pick(generator, 0, len(cells) - 1) if house == 0 else farthest(cells, used)
        used[taken] = True
        chosen.append("%d,%d" % cells[taken])
    pick(generator, 0, 65535)
    print(" ".join(chosen), pick(generator, 0, 65535))


main()
