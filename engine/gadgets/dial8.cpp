// The eight-direction dial.
#include "gadgets/dial8.h"

#include <cmath>

#include "display/bkmous.h"
#include "foundation/fastmath.h"
#include "gadgets/textprint.h"
#include "graphics/convert.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"

namespace {

// A press on a dial is being followed; one flag for every dial, as the game has it.
bool is_sel = false;

} // namespace

// Lays out the marks and pointer tips once in whole pixels, index 0 at the top and then clockwise.
// Straight marks sit at 80% of the half size and diagonal ones at 56% on each axis, which is about
// the same distance from the centre. A width of 40 gives 16 and 11 for the marks, 12 and 8 for the
// tips.
Dial8Class::Dial8Class(unsigned id, int x, int y, int width, int height, int direction)
    : ControlClass(id, x, y, width, height, INPUT_LEFT_PRESS | INPUT_LEFT_HELD | INPUT_LEFT_RELEASE, true),
      DialDirection(direction), FaceDir(Eighth(direction)), OldFaceDir(FaceDir) {
    int const cx = x + width / 2, cy = y + height / 2, w = width, h = height;
    FaceCenter = Point2D{cx, cy};
    int const mark_x = (8 * w / 2) / 10, mark_y = (8 * h / 2) / 10;
    int const diag_x = (56 * w / 2) / 100, diag_y = (56 * h / 2) / 100;
    int const tip_x = (6 * w / 2) / 10, tip_y = (6 * h / 2) / 10;
    int const tip_dx = (42 * w / 2) / 100, tip_dy = (42 * h / 2) / 100;
    int const sx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, sy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    for (int i = 0; i < 8; i++) {
        bool const diagonal = i % 2 == 1;
        FacePoints[i] =
            Point2D{cx + sx[i] * (diagonal ? diag_x : mark_x), cy + sy[i] * (diagonal ? diag_y : mark_y)};
        PointerEnds[i] =
            Point2D{cx + sx[i] * (diagonal ? tip_dx : tip_x), cy + sy[i] * (diagonal ? tip_dy : tip_y)};
    }
}

// Both eighths change together, so a later press in this same eighth is not reported as a change.
void Dial8Class::Set_Direction(int direction) {
    DialDirection = direction;
    FaceDir = OldFaceDir = Eighth(direction);
    Flag_To_Redraw();
}

bool Dial8Class::Draw_Me(bool forced) {
    if (!ControlClass::Draw_Me(forced)) return false;
    if (MouseCursor != nullptr) MouseCursor->Conditional_Hide_Mouse(TRect<int>(X, Y, Width, Height));
    Draw_Box(TRect<int>(X, Y, Width, Height), BOX_PRESSED, true);
    for (Point2D const& mark : FacePoints)
        Draw_Box(TRect<int>(mark.X - 1, mark.Y - 1, 3, 3), BOX_RELEASED, false);
    if (LogicalSurface != nullptr) {
        Point2D const tip = PointerEnds[FaceDir & 7];
        LogicalSurface->Draw_Line(Point2D{FaceCenter.X + 1, FaceCenter.Y + 1}, Point2D{tip.X + 1, tip.Y + 1},
                                  Scheme_Position_Pixel(2));
        LogicalSurface->Draw_Line(FaceCenter, tip, Scheme_Position_Pixel(5));
    }
    if (MouseCursor != nullptr) MouseCursor->Conditional_Show_Mouse();
    return true;
}

bool Dial8Class::Action(unsigned flags, KeyNumType& key, int modifiers) {
    // Needed here because the paths below may pass 0 to the base Action, which then never reaches
    // its own capture step.
    Sticky_Process(flags);
    if (flags & INPUT_LEFT_PRESS) {
        is_sel = true;
    } else if (!((flags & INPUT_LEFT_HELD) && is_sel)) {
        if (flags & INPUT_LEFT_RELEASE) {
            key = KN_NONE;
            is_sel = false;
        }
        return ControlClass::Action(0, key, modifiers);
    }
    Point2D const mouse = MouseCursor != nullptr ? MouseCursor->Get_Mouse_Point() : FaceCenter;
    // Screen Y grows downwards, hence the swapped difference. A cursor straight to the right gives
    // angle 0, f 16383 and v 128, so DialDirection is 64 and FaceDir 2. Up and to the left f wraps
    // below zero, and the masks bring it back into range.
    double const a = fastmath::atan2(double(FaceCenter.Y - mouse.Y), double(mouse.X - FaceCenter.X));
    // The cursor's facing in 65536ths of a turn, 0 at the top and clockwise.
    unsigned const f = unsigned(int(long(double(a - M_PI / 2) * (-65534.0 / (2.0 * M_PI)))));
    unsigned const v = (f >> 7) + 1;
    DialDirection = int((v >> 1) & 0xFF);
    FaceDir = int((((v >> 5) + 1) >> 1) & 7);
    // DialDirection follows every move, but only a new eighth is redrawn and reported by id.
    if (FaceDir == OldFaceDir) {
        key = KN_NONE;
        ControlClass::Action(0, key, modifiers);
    } else {
        OldFaceDir = FaceDir;
        ControlClass::Action(flags, key, modifiers);
    }
    return true;
}
