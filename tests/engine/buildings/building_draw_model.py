#!/usr/bin/env python3
"""The frame of a building's own image from its state, stage, health and type; one line per state.

Each input line: edition (0 base, 1 expansion), state, mission (0 other, 1 selling), stage,
health in thousandths, yellow and red thresholds in thousandths, gate, gate stages, occupiable,
occupants, tech level, laser fence, fence frame, then start and count of the six state entries.
"""
import sys

IDLE, CONSTRUCTION = 1, 0


def frame(edition, state, selling, stage, health, yellow, red, gate, gate_stages, occupiable, occupants,
          tech, fence, fence_frame, anims):
    if fence:
        return fence_frame
    build_start, build_count = anims[0]
    last = build_start + build_count - 1
    if state == CONSTRUCTION:
        # The gate's buildup runs backwards; selling turns it round again.
        s = last - stage if gate else stage
        return last - s if selling else s
    damaged = health <= yellow
    if occupiable:
        if edition == 0:
            if health <= red:
                return 1
            return 2 if occupants > 0 else 0
        look = health <= red or (tech >= 1 and health <= yellow)
        f = (2 if occupants > 0 else 0) + (1 if look else 0)
        return 1 if f == 3 and tech == -1 else f
    if gate:
        return gate_stages + 1 if damaged else 0
    if not damaged:
        return stage
    if state == IDLE:
        return stage + 1
    # Entry 3 (the full state) never holds damaged frames of its own.
    return stage + max(anims[e][0] + anims[e][1] for e in (1, 2, 4, 5))


for line in open(sys.argv[1]):
    v = [int(x) for x in line.split()]
    anims = [(v[14 + 2 * i], v[15 + 2 * i]) for i in range(6)]
    print(frame(*v[:14], anims))
