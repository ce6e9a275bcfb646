// A square control that picks one of eight compass directions: a well with eight marks and a
// pointer that follows the cursor while the left button is held on it.
#pragma once

#include "foundation/point.h"
#include "gadgets/gadget.h"

class Dial8Class : public ControlClass {
public:
    Dial8Class(unsigned id, int x, int y, int width, int height, int direction);

    bool Draw_Me(bool forced) override;
    bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;

    int Get_Direction() const { return DialDirection; }
    void Set_Direction(int direction);

    // The eighth of a 256-step direction: each covers the 32 directions centred on it.
    static int Eighth(int direction) { return ((direction / 16 + 1) / 2) & 7; }

    Point2D FaceCenter;
    Point2D FacePoints[8];
    Point2D PointerEnds[8];
    int DialDirection;
    int FaceDir;
    int OldFaceDir;
};
