#!/usr/bin/env python3
"""The frame a shape vehicle shows, from its type's frame layout and its state; one line per state."""
import sys


def trunc_div(a, b):
    if b == 0:
        return 0
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def rem(a, b):
    # A divisor of 0 leaves the dividend.
    if b == 0:
        return a
    return a - b * trunc_div(a, b)


def frame(facings, walk, fire, stand, death, death_rate, start_walk, start_fire, start_stand, start_death,
          idle, fire_counter, death_counter, step, facing, moving, occupies):
    f = ((((facing >> 12) + 1) >> 1) & 7) + 1 & 7 if facings == 8 else 0
    if fire_counter >= 0:
        return start_fire + trunc_div(fire_counter, 2) + f * fire
    if moving or idle != 0:
        return start_walk + f * walk + rem(step, walk)
    if death_counter >= 0:
        return start_death + min(trunc_div(death_counter, death_rate), death - 1)
    if occupies:
        return start_walk + f * walk if stand == 0 else start_stand + stand * f
    return f


for line in open(sys.argv[1]):
    print(frame(*[int(v) for v in line.split()]))
