#!/usr/bin/env python3
"""An independent model of the damage scaling of one hit: the fall-off line over the warhead's
spread in single precision, the armour percentage in double precision, the rules cut.

    damage_model.py ROWS SEED MAXDAMAGE

prints one line per seeded row: damage, spread bits, fall-off bits, verses bits, armour, distance,
the expected result. Floats travel as their IEEE bits so nothing is lost in the text."""
import random
import struct
import sys

INT_MIN = -(1 << 31)
INT_MAX = (1 << 31) - 1


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def f32_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def f64_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def trunc32(x):
    # The processor's truncation: NaN and values outside the int range give the indefinite value.
    if x != x or x >= 2147483648.0 or x <= -2147483649.0:
        return INT_MIN
    return int(x)


def modify_damage(damage, spread, percent_at_max, verses, distance, max_damage):
    if damage == 0:
        return 0
    if damage < 0:
        return damage if distance < 8 else 0
    full = f32(float(damage))
    least = f32(full * percent_at_max)
    if least != full:
        lep = trunc32(spread * 256.0)
        if lep != 0:
            line = f32(f32(f32(full - least) * f32(float(lep - distance))) / f32(float(lep)))
            damage = trunc32(f32(line + least))
    if damage < 0:
        damage = 0
    scaled = damage * verses
    damage = INT_MAX if scaled >= 2147483648.0 else trunc32(scaled)
    return min(damage, max_damage)


def main():
    rows, seed, max_damage = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    for _ in range(rows):
        damage = rng.randint(-50, 3000)
        spread = f32(rng.uniform(0.0, 12.0))
        if rng.random() < 0.1:
            spread = f32(rng.choice([0.0, 0.25, 0.5, 1.0, 1.5, 11.0, 11.01]))
        pam = f32(rng.uniform(0.0, 1.5))
        if rng.random() < 0.1:
            pam = f32(rng.choice([0.0, 0.5, 1.0]))
        # A percentage as the rules reader stores it: a single-precision quotient held in a double.
        verses = f32(rng.randint(0, 300) / 100.0)
        armour = rng.randint(0, 10)
        distance = rng.randint(0, 3000)
        if rng.random() < 0.05:
            distance = rng.randint(0, 10)
        want = modify_damage(damage, spread, pam, verses, distance, max_damage)
        print(damage, f32_bits(spread), f32_bits(pam), f64_bits(verses), armour, distance, want)


if __name__ == "__main__":
    main()
