// The harness frame: the orders TV2_NATIVE_ORDERS schedules on the loop and game clocks, the
// watch on a shot's target, the noise and camouflage checks that orders arm and the forced end of
// a mission. Main thread only; all output is lines on the game's log.
#pragma once

#include "foundation/point.h"

class Surface;

namespace harness {

enum {
    ORDER_TEXT = 64,
#if TV2_EDITION_QM
    ORDER_SLOTS = 128,
#else
    // The base build keeps its absolute and relative orders in one table.
    ORDER_SLOTS = 64,
#endif
    RELATIVE_SLOTS = 32,
    FORCE_END_SLOTS = 16,
    CAMO_WIDTH = 100,
    CAMO_HEIGHT = 110,
};

struct ScheduledOrder {
    // The loop pass of an absolute order, the first game frame after the mission start of a
    // relative one.
    int At;
    int Period;
    // The next due game frame of a relative order; -1 disarmed.
    int Next;
    bool Relative;
    char Text[ORDER_TEXT];
};

struct Schedule {
    ScheduledOrder Order[ORDER_SLOTS];
    int OrderCount;
    // The expansion's relative orders; the base build keeps them in Order.
    ScheduledOrder Relative[RELATIVE_SLOTS];
    int RelativeCount;
};

// Reads the order list; an empty value, a value of spaces or none gives no orders.
void Read_Schedule(char const* value, Schedule& into);

struct ForceEnd {
    int At[FORCE_END_SLOTS];
    int Count;
    bool Lose;
    bool Flagged;
};
void Read_Force_End(char const* value, ForceEnd& into);

// The magenta and pure green pixels of a 16-bit surface; -1 for a surface that is missing, not
// 16-bit or cannot be locked.
int Noise_Count(Surface* surface);
// The green and blue pixels of the box a disguise is judged in, round the unit's pixel.
void Camo_Colours(Surface* surface, Point2D const& pixel, int& green, int& blue);
// The unit's box of 100 x 110 pixels: stored into `image`, or compared with it (the differing
// pixels of the judged window); written as a PPM file when `path` is given.
int Camo_Box(Surface* surface, Point2D const& pixel, unsigned short* image, bool store, char const* path);

// Back to before the first pass: the environment is read again at the next, and the order tables,
// force end and camouflage store start empty.
void Frame_Reset();
// Frees the camouflage store; the edition's clean-up calls it so that a swap leaks nothing.
void Release_Camo_Store();

} // namespace harness
