#!/usr/bin/env python3
"""Hue, saturation and value bytes to red, green and blue, written from the colour rules alone.

Prints `count` lines "h s v r g b" for seeded random triples (and every grey and pure hue first).
"""
import random
import sys


def to_rgb(h, s, v):
    sector = h * 6 // 255
    f = h * 6 - sector * 255
    p = v * (255 - s) // 255
    q = v * (255 - f * s // 255) // 255
    t = v * (255 - (255 - f) * s // 255) // 255
    return {0: (v, t, p), 1: (q, v, p), 2: (p, v, t), 3: (p, q, v), 4: (t, p, v), 5: (v, p, q),
            6: (v, t, p)}[sector]


def main():
    count = int(sys.argv[1])
    rng = random.Random(20261219)
    triples = [(h, 255, 255) for h in range(256)] + [(h, 0, 200) for h in range(0, 256, 15)]
    while len(triples) < count:
        triples.append((rng.randrange(256), rng.randrange(256), rng.randrange(256)))
    out = []
    for h, s, v in triples[:count]:
        r, g, b = to_rgb(h, s, v)
        out.append(f"{h} {s} {v} {r} {g} {b}")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
