// The engine's answers to the host that the Windows game never offered: the map pan of a
// gesture or of the step server.
#include <cstdio>

#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "foundation/timer.h"
#include "game/vanquel.h"

namespace {
// The game frame of the last pan refused under the input lock.
int LockedPanFrame = 0;
} // namespace

// A pan under the input lock is consumed, and said once per quiet spell of 30 frames.
bool tv2_native_scroll_map(int, int, int dx, int dy) {
    if (TacticalMap == nullptr) return false;
    if (IgnoreInput) {
        if (Frame < LockedPanFrame || Frame > LockedPanFrame + 30)
            std::fprintf(stderr, "scroll: input locked (frame %d): the pan is ignored\n", Frame);
        LockedPanFrame = Frame;
        return true;
    }
    Point2D const position = TacticalMap->Get_Tactical_Position();
    TacticalMap->Set_Tactical_Position(Point2D{position.X + dx, position.Y + dy});
    return true;
}
