// Lines the tactical view draws between points of the world for combat objects: the order line
// to a target or a route's end, the target laser, the arcing mind-control link and the airstrike
// designator's beam. None of them touches game state or the scenario's generator.
#include <windows.h>

#include "display/tactical.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/init.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/surface.h"
#include "techno/foot.h"
#include "techno/techno.h"

bool TechnoClass::ActionLines = false;

namespace techno_lines {

// The screen pixel of a world point: the view's pixel moved down by the tactical area's top.
Point2D Screen_Point(Coord const& coord) {
    Point2D pixel{0, 0};
    if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(coord, pixel);
    pixel.Y += TacticalRect.Y;
    return pixel;
}

unsigned Pack(RGBClass const& colour) {
    return DSurface::Pack(colour.Red, colour.Green, colour.Blue);
}

// The pixel value the plain palette's drawer holds for a palette index.
unsigned Normal_Pixel(int index) {
    if (NormalDrawer == nullptr || NormalDrawer->MidShadeTable == nullptr) return unsigned(index);
    if (NormalDrawer->BytesPerPixel == 2)
        return static_cast<unsigned short const*>(NormalDrawer->MidShadeTable)[index];
    return static_cast<unsigned char const*>(NormalDrawer->MidShadeTable)[index];
}

void End_Square(Surface& surface, Point2D const& at, unsigned colour) {
    TRect<int> const square = Intersect(TRect<int>(at.X - 2, at.Y - 2, 3, 3), TacticalRect);
    if (square.Width > 0 && square.Height > 0) surface.Fill_Rect(square, int(colour));
}

void Clipped_Line(Surface& surface, Point2D a, Point2D b, unsigned colour) {
    if (Line_In_Bounds(a, b, TacticalRect)) surface.Draw_Line(a, b, int(colour));
}

} // namespace techno_lines

using namespace techno_lines;

void TechnoClass::Reset_Action_Line_Timer() {
    ActionLineTimer = 25;
}

void TechnoClass::Set_Action_Lines(bool on) {
    ActionLines = on;
}

void TechnoClass::Draw_Action_Line(bool, int) const {}

void TechnoClass::Draw_Action_Line(Coord const& from, Coord const& to, RGBClass const& colour, unsigned char,
                                   unsigned char) const {
    if (CompositeSurface == nullptr) return;
    Point2D const a = Screen_Point(from);
    Point2D const b = Screen_Point(to);
    unsigned const pixel = Pack(colour);
    End_Square(*CompositeSurface, a, pixel);
    End_Square(*CompositeSurface, b, pixel);
    Clipped_Line(*CompositeSurface, a, b, pixel);
}

void TechnoClass::Draw_Target_Laser() const {
    static bool const _pattern[16] = {true, false, true, false, true, false, true, false,
                                      true, false, true, false, true, false, true, false};
    if (Target == nullptr || LogicalSurface == nullptr) return;
    Point2D a = Screen_Point(Turret_Coord(0));
    Point2D b = Screen_Point(Predict_Target_Coord());
    unsigned const pixel = Normal_Pixel(8);
    End_Square(*LogicalSurface, a, pixel);
    End_Square(*LogicalSurface, b, pixel);
    if (Line_In_Bounds(a, b, TacticalRect)) {
        LogicalSurface->Draw_Dashed_Line(a, b, int(pixel), _pattern, int((7u * unsigned(Frame)) % 16u));
    }
}

Coord TechnoClass::Link_Arc_Point(Coord const& from, Coord const& to, int i) {
    if (i <= 0) return from;
    double const s = (i - 16) / 16.0;
    double const rise = (1.0 - s * s) * 512.0;
    int const z = (from.Z * (32 - i) + to.Z * i) / 32;
    return Coord((from.X * (32 - i) + to.X * i) / 32, (from.Y * (32 - i) + to.Y * i) / 32, int(z + rise));
}

RGBClass TechnoClass::Link_Segment_Colour(RGBClass const& colour, int segment, unsigned ticks) {
    int const k = (unsigned short)(segment - int(ticks / 16)) % 64;
    RGBClass result = colour;
    if (k >= 1 && k <= 31) result.Adjust(8 * k, RGBClass(255, 255, 255));
    return result;
}

#if TV2_EDITION_QM
void TechnoClass::Draw_A_Link_To(Coord const& from, Coord const& to, RGBClass const& colour) const {
#else
void TechnoClass::Draw_Link_Line(Coord const& from, Coord const& to, RGBClass const& colour) const {
#endif
    if (CompositeSurface == nullptr) return;
    unsigned const pixel = Pack(colour);
    End_Square(*CompositeSurface, Screen_Point(from), pixel);
    End_Square(*CompositeSurface, Screen_Point(to), pixel);
    unsigned const ticks = GetTickCount();
    Coord last = from;
    for (int i = 1; i <= 32; ++i) {
        Coord const next = Link_Arc_Point(from, to, i);
        Clipped_Line(*CompositeSurface, Screen_Point(last), Screen_Point(next),
                     Pack(Link_Segment_Colour(colour, i, ticks)));
        last = next;
    }
}

#if TV2_EDITION_QM
void TechnoClass::Draw_Airstrike_Laser(Coord const& from, Coord const& to) const {
    if (TacticalMap == nullptr || LogicalSurface == nullptr) return;
    Point2D a{0, 0};
    Point2D b{0, 0};
    TacticalMap->Coord_To_Pixel(from, a);
    TacticalMap->Coord_To_Pixel(to, b);
    int const za = Tactical::Z_Lepton_To_Pixel(from.Z);
    int const zb = Tactical::Z_Lepton_To_Pixel(to.Z);
    if (!LogicalSurface->Is_Direct_Draw()) return;
    DSurface& surface = *static_cast<DSurface*>(LogicalSurface);
    int const r = NonCriticalRandomNumber(190, 270);
    RGBClass colour =
        r <= 255 ? RGBClass((unsigned char)r, 0, 0)
                 : RGBClass(255, (unsigned char)((r - 256) * 110 / 14), (unsigned char)((r - 256) * 30 / 14));
    if (b.Y < a.Y) {
        Point2D const t{b.X + TacticalRect.X, b.Y + TacticalRect.Y};
        unsigned const red = Pack(RGBClass(255, 0, 0));
        surface.Draw_Line(Point2D{t.X - 2, t.Y + 1}, Point2D{t.X + 1, t.Y + 1}, int(red));
        surface.Draw_Line(Point2D{t.X - 2, t.Y}, Point2D{t.X + 1, t.Y}, int(red));
        surface.Draw_Line(Point2D{t.X - 1, t.Y - 1}, Point2D{t.X - 1, t.Y + 2}, int(red));
        surface.Draw_Line(Point2D{t.X, t.Y - 1}, Point2D{t.X, t.Y + 2}, int(red));
    }
    int const dx = b.X - a.X;
    int const dy = b.Y - a.Y;
    int const dz = za - zb;
    bool const wide = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
    Point2D start = a;
    int z_start = -za - 32;
    for (int i = 1; i <= 4; ++i) {
        Point2D const end{a.X + (i * dx) / 4, a.Y + (i * dy) / 4};
        int const z_end = (-za - 32) + (i * dz) / 4;
        surface.Draw_Trail_Line(start, end, TacticalRect, colour, 255 - ((i - 1) * 255) / 4, z_start, z_end);
        for (int side : {1, -1}) {
            Point2D const shift = wide ? Point2D{0, side} : Point2D{side, 0};
            surface.Draw_Trail_Line(Point2D{start.X + shift.X, start.Y + shift.Y},
                                    Point2D{end.X + shift.X, end.Y + shift.Y}, TacticalRect, colour,
                                    100 - (i - 1) * 25, z_start, z_end);
        }
        start = end;
        z_start = z_end;
    }
}
#endif

Coord TechnoClass::GetAttackCoordinates() const {
    if (Mission == MISSION_ATTACK && Target != nullptr) return Target->As_Coord();
    return Location;
}
