// What is drawn over a combat object: its health row with the selection bracket and its
// veterancy badge. Everything goes to the logical surface through the plain drawer.
#include <algorithm>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "graphics/convert.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "houses/house.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "techno/techno.h"

namespace techno_overlay {

void Pip(ShapeSet const* shapes, int frame, Point2D const& at, TRect<int> const& window, unsigned flags,
         int height = 0) {
    if (shapes == nullptr || LogicalSurface == nullptr || NormalDrawer == nullptr) return;
    Draw_Shape(*LogicalSurface, *NormalDrawer, shapes, frame, at, window, ShapeFlags_Type(flags), nullptr,
               height, ZGRADIENT_0);
}

// The local player's house sees the pips of its allies' objects and of those it has spied on.
bool Pips_Shown_To_Player(TechnoClass const* techno) {
    if (PlayerPtr == nullptr) return false;
    if (techno->House != nullptr && techno->House->Is_Ally(PlayerPtr)) return true;
    int const index = Houses.ID(PlayerPtr);
    return index >= 0 && index < 32 && (unsigned(techno->SpiedByHouses) & (1u << index)) != 0;
}

} // namespace techno_overlay

using namespace techno_overlay;

void TechnoClass::Draw_Health_Bar(Point2D const& pixel, TRect<int> const& clip, bool) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return;
    double const ratio = Get_Health_Ratio();
    RTTIType const kind = Fetch_RTTI();
    if (kind == RTTI_BUILDING) {
        Coord const size = type->Lepton_Dimensions();
        int const hx = size.X - size.X / 2;
        int const hy = size.Y - size.Y / 2;
        Point2D const p1 = Tactical::Coord_To_Pixel_Absolute(Coord(-hx, hy, size.Z));
        Point2D const p2 = Tactical::Coord_To_Pixel_Absolute(Coord(-hx, -hy, size.Z));
        Point2D const p3 = Tactical::Coord_To_Pixel_Absolute(Coord(-hx, hy, 0));
        int const edge = p1.Y - p2.Y;
        int const places = edge / 2;
        int const filled = std::max(int(ratio * places), 1);
        int const shown = std::min(filled, places);
        int const frame = Is_Yellow_HP() ? 2 : (Is_Red_HP() ? 4 : 1);
        if (edge >= 2) {
            Point2D at{pixel.X + p1.X + 4 * places + 3, pixel.Y + p1.Y - 2 * places + 4};
            for (int i = 0; i < shown; ++i) {
                Pip(ObjectTypeClass::PipShapes, frame, at, clip, 0x600);
                at.X -= 4;
                at.Y += 2;
            }
            if (filled < places) {
                for (int i = 0; i < places - shown; ++i) {
                    Pip(ObjectTypeClass::PipShapes, 0, at, clip, 0x600);
                    at.X -= 4;
                    at.Y += 2;
                }
            }
        }
        bool show = Pips_Shown_To_Player(this);
#if TV2_EDITION_QM
        BuildingTypeClass const* const btype = static_cast<BuildingTypeClass const*>(type);
        show = show || btype->CanBeOccupied || type->PipsDrawForAll;
#endif
        if (show) Draw_Pips(Point2D{pixel.X + p3.X, pixel.Y + p3.Y}, pixel, clip);
        return;
    }

    bool const infantry = kind == RTTI_INFANTRY;
#if TV2_EDITION_QM
    int const delta = type->PixelSelectionBracketDelta;
#else
    int const delta = 0;
#endif
    if (IsSelected) {
        Point2D const at = infantry ? Point2D{pixel.X + 11, pixel.Y + delta - 25}
                                    : Point2D{pixel.X + 1, pixel.Y + delta - 26};
        Pip(ObjectTypeClass::SelectShapes, infantry ? 1 : 0, at, clip, 0xE00);
    }
    int const places = infantry ? 8 : 17;
    int const filled = std::clamp(int(ratio * places), 1, places);
    double const red = Rule != nullptr ? double(Rule->ConditionRed) : 0.25;
    double const yellow = Rule != nullptr ? double(Rule->ConditionYellow) : 0.5;
#if TV2_EDITION_QM
    int const frame = ratio <= red ? 18 : (ratio <= yellow ? 17 : 16);
#else
    int const frame = ratio <= red ? 17 : (ratio <= yellow ? 16 : 15);
#endif
    Point2D at{pixel.X + (infantry ? -5 : -15), pixel.Y + (infantry ? -24 : -25) + delta};
    for (int i = 0; i < filled; ++i) {
        Pip(ObjectTypeClass::PipShapes, frame, at, clip, 0x600);
        at.X += 2;
    }
    if (Pips_Shown_To_Player(this)) Draw_Pips(Point2D{pixel.X - 10, pixel.Y + 10}, pixel, clip);
}

#if TV2_EDITION_QM
void TechnoClass::Draw_Health_Bar_Old(Point2D const&, TRect<int> const&) const {}
#endif

void TechnoClass::DrawVeterancyPips(Point2D const& pixel, TRect<int> const& clip) const {
    int frame = -1;
    if (Veterancy.Veterancy < 0) {
#if TV2_EDITION_QM
        frame = 19;
#else
        frame = 18;
#endif
    } else if (Veterancy.Veterancy >= 2.0) {
        frame = 15;
    } else if (Veterancy.Veterancy >= 1.0) {
        frame = 14;
    }
    if (frame < 0) return;
    Point2D const at = Fetch_RTTI() == RTTI_INFANTRY ? Point2D{pixel.X + 5, pixel.Y + 2}
                                                     : Point2D{pixel.X + 10, pixel.Y + 6};
    Pip(ObjectTypeClass::PipShapes, frame, at, clip, 0xE00, -2);
}
