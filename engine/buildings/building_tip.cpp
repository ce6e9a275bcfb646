// What a building shows over the view once the buildings are drawn: its information text and the
// cameo of what a spied factory makes, and the range circles of defences and detectors.
#include <cmath>

#include "buildings/building.h"
#include "buildings/building_draw.h"
#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/timer.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/factory.h"
#include "sysinfoapi.h"

namespace building_tip {

unsigned System_Ticks() {
    return unsigned(GetTickCount());
}

// The bit of the local player's house type in a building's spied-by mask.
bool Spied_By_Player(BuildingClass const& building) {
    if (PlayerPtr == nullptr) return false;
    int const index = PlayerPtr->Class != nullptr ? PlayerPtr->Class->HeapIndex : PlayerPtr->ID;
    return index >= 0 && index < 32 && (unsigned(building.SpiedByHouses) & (1u << index)) != 0;
}

int Cells_To_Pixels(double cells) {
    return fastmath::Trunc32((cells + 0.5) / fastmath::sqrt(2.0) * 60.0);
}

void Radial(Coord const& centre, RGBClass const& colour, double radius, bool sweep, bool darken,
            bool in_pixels) {
    int const a = in_pixels ? fastmath::Trunc32(radius) : Cells_To_Pixels(radius);
    int const b = a / 2;
    if (a < 1 || !TacticalRect.Is_Valid() || TacticalMap == nullptr || LogicalSurface == nullptr) return;
    Point2D centre_pixel{0, 0};
    TacticalMap->Coord_To_Pixel(centre, centre_pixel);
    centre_pixel = centre_pixel + Point2D{TacticalRect.X, TacticalRect.Y};
    TRect<int> const box(centre_pixel.X - a, centre_pixel.Y - b, 2 * a, a);
    if (!box.Is_Overlapping(TacticalRect)) return;
    RGBClass drawn = colour;
    if (darken) drawn.Adjust(50, RGBClass(0, 0, 0));
    int const packed = int(DSurface::Pack(drawn.Red, drawn.Green, drawn.Blue));
    LogicalSurface->Draw_Ellipse(centre_pixel, a, b, TacticalRect, packed);
    LogicalSurface->Draw_Ellipse(centre_pixel, a - 1, b - 1, TacticalRect, packed);
    if (!sweep) return;

    double const pi = 3.14159265358979323846;
    float const intensity[4] = {0.05f, 0.2f, 0.4f, 1.0f};
    Point2D const start{centre_pixel.X - TacticalRect.X, centre_pixel.Y - TacticalRect.Y};
    for (int i = 0; i < 4; ++i) {
        double theta = std::fmod(double(Frame + i) * 0.005, 2.0 * pi);
        if (theta < 0.0) theta += 2.0 * pi;
        double x = 0.0;
        double y = 0.0;
        if (std::fabs(theta - pi / 2.0) < 0.001) {
            y = -b;
        } else if (std::fabs(theta - 3.0 * pi / 2.0) < 0.001) {
            y = b;
        } else if (b > 0) {
            // The table tangent puts the ends a pixel off the ellipse; the runtime one keeps them on it.
            double const t = std::tan(theta);
            x = fastmath::sqrt(1.0 / (t * t / (double(b) * b) + 1.0 / (double(a) * a)));
            double const rest = (1.0 - x * x / (double(a) * a)) * double(b) * b;
            y = rest > 0.0 ? fastmath::sqrt(rest) : 0.0;
            if (theta > pi / 2.0 && theta < 3.0 * pi / 2.0) x = -x;
            if (theta < pi) y = -y;
        }
        Point2D const end{start.X + fastmath::Trunc32(x), start.Y + fastmath::Trunc32(y)};
        RGBClass line = colour;
        LogicalSurface->Draw_Depth_Antialiased_Line(start, end, TacticalRect, line, -500, -500, false, true,
                                                    true, true, intensity[i]);
    }
}

} // namespace building_tip

using namespace building_tip;

unsigned (*Building_Tick_Count)() = System_Ticks;

#if TV2_EDITION_QM
void DrawRadialIndicator(Coord centre, RGBClass colour, float radius, bool sweep, bool darken, bool in_pixels,
                         bool whole_radius) {
    double r = radius;
    if (whole_radius) r = double(fastmath::Trunc32(r));
    Radial(centre, colour, r, sweep, darken, in_pixels);
}
#else
void Draw_Radial_Ellipse(Coord centre, RGBClass colour, unsigned radius, bool sweep, bool darken,
                         bool in_pixels) {
    Radial(centre, colour, double(radius), sweep, darken, in_pixels);
}
#endif

#if TV2_EDITION_QM
void BuildingClass::DrawInfoTipAndSpiedSelection(Point2D* at, TRect<int>* clip) const {
#else
void BuildingClass::Draw_Overlays(Point2D* at, TRect<int>* clip) const {
#endif
    if (!IsSelected || at == nullptr || clip == nullptr || Class == nullptr) return;
    bool const spied = Spied_By_Player(*this);
    bool const allied = House != nullptr && PlayerPtr != nullptr && House->Is_Ally(PlayerPtr);
    if (allied || spied) Draw_Text_Overlay(Point2D{at->X - 10, at->Y + 10}, *at, *clip);
    if (!spied) return;
    FactoryClass const* factory = ActiveFactory;
    if (House != nullptr && House->Is_Human_Player())
        factory = House->Fetch_Factory(Class->Factory, Class->Naval);
    TechnoClass const* const product = factory != nullptr ? factory->Get_Object() : nullptr;
    TechnoTypeClass const* const type = product != nullptr ? product->Techno_Type_Class() : nullptr;
    ShapeSet const* const cameo = type != nullptr ? type->Get_Cameo_Data() : nullptr;
    if (cameo == nullptr) return;
    Building_Draw_Layer(*this, BuildingLayer{BuildingLayer::CAMEO, cameo, 0, *at, *clip, 0, ZGRADIENT_0,
                                             false, 1000, 0, nullptr, 0, Point2D{0, 0}});
}

int BuildingClass::GetRadialIndicatorRange() const {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return 0;
    if (type->PsychicDetectionRadius > 0) return type->PsychicDetectionRadius;
    if (type->GapGenerator) return SuperGapActive ? type->SuperGapRadiusInCells : type->GapRadiusInCells;
    if (type->SensorArray || type->CloakGenerator) return type->CloakRadiusInCells;
    WeaponDataStruct const* const weapon = GetTurretWeapon();
    if (weapon == nullptr || weapon->WeaponType == nullptr) return 0;
    int const range = weapon->WeaponType->Range / 256;
    return range < 0 ? 0 : range;
}

void BuildingClass::Draw_Radial_Indicator(unsigned sweep) {
    int const range = GetRadialIndicatorRange();
    if (range < 1 || !IsOn || House == nullptr || !House->Is_Player_Control() || Class == nullptr) return;
    RGBClass const colour = House->LaserColor;
    Coord const centre = Center_Coord();
#if TV2_EDITION_QM
    auto draw = [&centre](RGBClass const& c, double radius, bool sw, bool darken, bool pixels) {
        DrawRadialIndicator(centre, c, float(radius), sw, darken, pixels, true);
    };
#else
    auto draw = [&centre](RGBClass const& c, double radius, bool sw, bool darken, bool pixels) {
        Draw_Radial_Ellipse(centre, c, unsigned(radius), sw, darken, pixels);
    };
#endif
    if (!Class->ConcentricRadialIndicator) {
        draw(colour, range, sweep != 0, true, false);
        return;
    }
    unsigned const t = Building_Tick_Count();
    if ((t & 0x400) == 0) {
        RGBClass c = colour;
        if ((t & 0x200) == 0) c.Adjust(int(255 - ((t / 2) % 256)), RGBClass(255, 255, 255));
        draw(c, range, false, false, false);
    }
    unsigned const k = unsigned(Cells_To_Pixels(range));
    unsigned const q = (k * ((t / 2) % 1024)) / 1024;
    if (q >= 33) draw(colour, q, false, false, true);
}
