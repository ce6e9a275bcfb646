#!/usr/bin/env python3
"""An independent model of the sidebar's rows for a game screen and of the sidebar button test.

Prints one line per interface size, render scale and screen height: "SIZE SCALE HEIGHT ROWS
INSIDE", INSIDE being 1 when the button test passes for HEIGHT. Exact fractions keep the halves
of the rounding exact."""
from fractions import Fraction
import math
import sys


def div0(a, b):
    """Integer division rounding toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def inside(r):
    return div0(r - 252, 50) * 50 + 261 <= r and div0(r - 260, 50) * 50 + 261 <= r


def rows_for(size, scale, h):
    v = Fraction(size)
    if scale < 2 and v <= 1:
        return h
    if scale < 2:
        r = Fraction(h) / v
    else:
        r = Fraction(h + 32 * scale - 32) / (scale * max(v, 1))
    r = math.floor(r + Fraction(1, 2))
    r -= r % 2
    r = max(r, 360)
    while r < h and not inside(r):
        r += 2
    return min(r, h)


def main():
    out = []
    for size in ("1", "1.25", "1.5", "2"):
        for scale in (1, 2, 3):
            for h in range(1, 4001):
                out.append("%s %d %d %d %d" % (size, scale, h, rows_for(size, scale, h), 1 if inside(h) else 0))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    # The worked answers of the rows' description, as a check of the model itself.
    for size, scale, h, want in (("1", 1, 600, 600), ("1.5", 1, 768, 512), ("1.5", 1, 909, 612),
                                 ("1.5", 1, 753, 512), ("2", 1, 1080, 540), ("2", 1, 600, 362),
                                 ("2", 1, 300, 300), ("1.25", 1, 1024, 818), ("1", 2, 1168, 600),
                                 ("1.5", 2, 1168, 400)):
        got = rows_for(size, scale, h)
        if got != want:
            sys.exit("model: %s %d %d gives %d, not %d" % (size, scale, h, got, want))
    main()
