#!/usr/bin/env python3
"""An independent model of the hill pass's height field on the hills suite's 10 x 10 fixture,
whose printed tables are the expected answers of that suite.

  hills_model.py seed R   HillHeight and HillSlope of every record, then the draw count; the
                          records' lines are hills_seed_R.inc, the count is the suite's draws

The fixture: record stride 10, the map diamond of a 5 x 4 map (start diagonal 5, end 13), every
on-map record placed; the records (3, 3) and (6, 4) protected, (3, 3) and (5, 2) a shore anchor
(height 0.5). The stream: the model words of the suite in the first 103 slots, zero taps.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from rmg_model import fma  # noqa: E402
from spread_model import Stream  # noqa: E402

STRIDE = 10
START, END = 5, 13
INVIOLATE = {(3, 3), (6, 4)}
ANCHORS = {(3, 3), (5, 2)}


def on_map(x, y):
    return START < x + y and x - y < START and y - x < START and x + y <= END


def words():
    return [(i * 2654435761 + 0x9E3779B9) & 0xFFFFFFFF for i in range(103)]


def truncated(stream, mean, dev, low, high):
    if low > high:
        return (low + high) * 0.5
    if mean + dev < low or mean - dev > high:
        dev = (high - low) * 0.5
        mean = dev + low
    while True:
        v = fma(dev, stream.normal(), mean)
        if low <= v <= high:
            return v


def seed(r):
    stream = Stream(words())
    height = {}
    slope = {}
    for y in range(STRIDE):
        for x in range(STRIDE):
            if on_map(x, y):
                height[(x, y)] = 0.5 if (x, y) in ANCHORS else 0.0
                slope[(x, y)] = 0.0
    rough = r * 0.0025
    if rough >= 0.025:
        ceiling = r * 0.005
        trend_step = r * 0.0001 + 0.1
        for y in range(STRIDE):
            for x in range(STRIDE):
                if (x, y) not in height:
                    continue
                h = height[(x, y)]
                nw, w, n = (x - 1, y - 1), (x - 1, y), (x, y - 1)
                base = height[nw] if on_map(*nw) else 0.0
                if on_map(*w):
                    h = h + height[w]
                    s = slope[w]
                    trend = height[w] - base
                else:
                    s = rough
                    trend = 0.0
                if on_map(*n):
                    h = h + height[n]
                    s = s + slope[n]
                    trend = trend + (height[n] - base)
                else:
                    s = s + rough
                h *= 0.5
                s *= 0.5
                step = trend_step if trend > 0 else -trend_step if trend < 0 else 0.0
                if (x, y) in INVIOLATE:
                    h = max(h, 0.0)
                    s = 0.0025
                s = s + truncated(stream, 0.0, 0.025, -s, ceiling - s)
                assert 0.0 <= s <= ceiling
                lo, hi = -2.0 - h, 2.0 - h
                mean = min(max(step, lo), hi)
                h = h + truncated(stream, mean, s, lo, hi)
                assert -2.0 <= h <= 2.0
                height[(x, y)] = h
                slope[(x, y)] = s
        for key, v in height.items():
            if v < 0:
                height[key] = float(int(v - 0.5))
            elif v > 0:
                height[key] = float(int(v + 0.5))
    for y in range(STRIDE):
        for x in range(STRIDE):
            if (x, y) in height:
                print("    {%d, %d, %r, %r}," % (x, y, height[(x, y)], slope[(x, y)]))
    print("draws %d" % stream.count)


if __name__ == "__main__":
    {"seed": lambda: seed(int(sys.argv[2]))}[sys.argv[1]]()
