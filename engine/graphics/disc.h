// The filled disc of the surfaces' circle routine, for drawers that fill other buffers the same way.
#pragma once

// Calls span(left, right, row) with offsets from the centre for the horizontal spans of a filled
// disc, as the midpoint circle walks it: four spans a step, a row may come more than once.
template <class Span> void Midpoint_Disc_Spans(int radius, Span&& span) {
    int x = 0, y = radius;
    int d = 3 - 2 * radius;
    int k = 6;
    while (x <= y) {
        span(-y, y, x);
        span(-y, y, -x);
        span(-x, x, y);
        span(-x, x, -y);
        if (d < 0) {
            d += k;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        k += 4;
        ++x;
    }
}
