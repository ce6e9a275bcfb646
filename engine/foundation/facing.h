// A direction that turns toward a desired direction at a fixed rate. The current direction is
// worked out on demand from the turn's start, its end and the frames left, so nothing is
// updated per frame.
#pragma once

#include "foundation/coord.h"
#include "foundation/timer.h"

class FacingClass {
public:
    FacingClass();
    explicit FacingClass(int rate);

    void Set_ROT(int rate);
    DirType Desired() const { return DesiredDir; }
    DirType Current() const;
    bool Set_Desired(const DirType& dir);
    bool Set(const DirType& dir);
    bool Is_Rotating() const;
    bool Is_Rotating_CW() const;
    bool Is_Rotating_CCW() const;
    unsigned short Difference() const;
    unsigned short Difference(const DirType& dir) const;

    DirType DesiredDir;
    DirType StartDir;
    CDTimerClass<FrameTimerClass> TurnTimer;
    short TurnRate;

private:
    int Turn() const;        // desired minus start, signed 16-bit
    int Turn_Frames() const; // the whole turn's length in frames
};
