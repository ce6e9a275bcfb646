// Line trails: the ring of an owner's recent positions, faded and drawn once a rendered frame.
#include "effects/linetrail.h"

#include <algorithm>
#include <new>

#include "display/tactical.h"
#include "frontend/options.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "objects/object.h"

namespace {

bool Is_None(Coord const& coord) {
    return coord.X == COORD_NONE.X && coord.Y == COORD_NONE.Y && coord.Z == COORD_NONE.Z;
}

} // namespace

LineTrail::LineTrail() : Color(128, 128, 128), Owner(nullptr), Decrement(16), Head(0), Points{} {
    for (TrailPoint& point : Points) point = {COORD_NONE, 0};
    LineTrailArray.Add(this);
}

LineTrail::~LineTrail() {
    Release_Owner();
    LineTrailArray.Delete(this);
}

void LineTrail::Set_Decrement(int decrement) {
    Decrement = Options.DetailLevel == 0 ? 2 * decrement : decrement;
}

void LineTrail::Release_Owner() {
    if (Owner == nullptr) return;
    if (Owner->LineTrail == this) Owner->LineTrail = nullptr;
    Owner = nullptr;
}

void LineTrail::Update() {
    if (Owner != nullptr) {
        Coord const& at = Owner->Location;
        Coord const& newest = Points[Head].Position;
        if (at.X != newest.X || at.Y != newest.Y || at.Z != newest.Z) {
            Head = Head == 0 ? POINT_COUNT - 1 : Head - 1;
            Points[Head] = {at, 255};
        }
    }
    for (TrailPoint& point : Points) point.Intensity = std::max(point.Intensity - Decrement, 0);
}

void LineTrail::Draw() {
    if (Is_None(Points[Head].Position) || CompositeSurface == nullptr || TacticalMap == nullptr) return;
    TrailPoint const* cur = &Points[Head];
    int i = (Head + 1) % POINT_COUNT;
    while (cur->Intensity != 0) {
        TrailPoint const& next = Points[i];
        if (Is_None(next.Position)) break;
        Point2D p1{}, p2{};
        TacticalMap->Coord_To_Pixel(cur->Position, p1);
        TacticalMap->Coord_To_Pixel(next.Position, p2);
        int const z1 = -Tactical::Z_Lepton_To_Pixel(cur->Position.Z) - 2;
        int const z2 = -Tactical::Z_Lepton_To_Pixel(next.Position.Z) - 2;
        CompositeSurface->Draw_Trail_Line(p1, p2, TacticalRect, Color, cur->Intensity, z1, z2);
        i = (i + 1) % POINT_COUNT;
        if (i == Head) break;
        cur = &next;
    }
}

bool LineTrail::Is_Expired() const {
    return Owner == nullptr && Points[Head].Intensity == 0;
}

void LineTrail::Process_All() {
    for (int i = LineTrailArray.Count() - 1; i >= 0; --i) {
        if (i >= LineTrailArray.Count()) continue;
        LineTrail* trail = LineTrailArray[i];
        trail->Update();
        if (trail->Is_Expired()) {
            delete trail;
        } else {
            trail->Draw();
        }
    }
}

#if TV2_EDITION_QM
void LineTrail::Delete_All() {
#else
void LineTrail::Delete_All_Line_Trails() {
#endif
    while (LineTrailArray.Count() > 0) delete LineTrailArray[0];
    LineTrailArray.Clear();
}

LineTrail* New_Line_Trail(RGBClass const& color, int decrement, ObjectClass* owner) {
    LineTrail* trail = new (std::nothrow) LineTrail();
    if (trail == nullptr) return nullptr;
    trail->Color = color;
    trail->Set_Decrement(decrement);
    trail->Owner = owner;
    return trail;
}
