// Electric bolts: their list, their binding to a firing vehicle, and the three jittering strands
// drawn by midpoint subdivision once a rendered frame.
#include "combat/ebolt.h"

#include "display/tactical.h"
#include "effects/psys.h"
#include "foundation/fastmath.h"
#include "foundation/random.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/convert.h"
#include "graphics/surface.h"
#include "rules/rules.h"
#include "techno/techno.h"
#include "units/unit.h"

DynamicVectorClass<EBolt*> EBoltArray;

namespace {

constexpr double PI = 3.141592653589793;

// A palette index as a pixel, through the line drawer's own table.
unsigned Palette_Pixel(int index) {
    if (NormalDrawer == nullptr || NormalDrawer->MidShadeTable == nullptr) return unsigned(index);
    if (NormalDrawer->BytesPerPixel == 2)
        return static_cast<unsigned short const*>(NormalDrawer->MidShadeTable)[index];
    return static_cast<unsigned char const*>(NormalDrawer->MidShadeTable)[index];
}

Coord Owner_Fire_Coord(TechnoClass const* owner, int weapon) {
#if TV2_EDITION_QM
    return owner->Fire_Coord(weapon, TPoint3D<int>{0, 0, 0});
#else
    return owner->Fire_Coord(weapon);
#endif
}

// One piece of the subdivision: the three strands' ends, its length and sway, and its depths.
struct BoltSegment {
    Coord Start[3];
    Coord End[3];
    unsigned Length;
    int Amplitude;
    int DepthStart;
    int DepthEnd;
};

int Sway_Term(int counter, double divisor, int amplitude) {
    return int(fastmath::sin(double(counter) * PI / divisor) * double(amplitude));
}

void Unbind(EBolt& bolt) {
    if (bolt.Owner == nullptr) return;
    if (bolt.Owner->What_Am_I() == RTTI_UNIT) {
        UnitClass* const unit = static_cast<UnitClass*>(bolt.Owner);
        if (unit->Bolt == &bolt) unit->Bolt = nullptr;
    }
    bolt.Owner = nullptr;
}

} // namespace

EBolt::EBolt()
    : Start(0, 0, 0), End(0, 0, 0), DepthBias(0), Phase(0), Owner(nullptr), Weapon(0), Lifetime(65536),
      IsAlternateColor(false) {}

EBolt::~EBolt() {
    Unbind(*this);
}

void EBolt::Fire(Coord start, Coord end, int depth) {
    Start = start;
    End = end;
    DepthBias = depth;
    Phase = NonCriticalRandomNumber(0, 256);
    EBoltArray.Add(this);
    // The sparks belong to the particle systems; the bolt only starts them.
    if (Rule != nullptr && Rule->DefaultSparkSystem != nullptr) {
#if TV2_EDITION_QM
        new ParticleSystemClass(Rule->DefaultSparkSystem, end, nullptr, nullptr, COORD_NONE, nullptr);
#else
        new ParticleSystemClass(Rule->DefaultSparkSystem, end, nullptr, nullptr, COORD_NONE);
#endif
    }
}

#if TV2_EDITION_QM
void EBolt::SetOwner(TechnoClass* techno, int weapon) {
#else
void EBolt::Set_Owner(TechnoClass* techno, int weapon) {
#endif
    if (techno == nullptr || techno->What_Am_I() != RTTI_UNIT) return;
    if (techno->Is_Inactive() || techno->IsInLimbo) return;
    Owner = techno;
    Weapon = weapon;
}

#if TV2_EDITION_QM
Coord EBolt::GetSourceCoords() const {
#else
Coord EBolt::Owner_Coord() const {
#endif
    if (Owner == nullptr) return COORD_NONE;
    return Owner_Fire_Coord(Owner, Weapon);
}

void EBolt::Draw() {
    if (Lifetime == 0) return;
    if (TacticalMap != nullptr) {
        Point2D from{};
        Point2D to{};
        TacticalMap->Coord_To_Pixel(Start, from);
        TacticalMap->Coord_To_Pixel(End, to);
        if (Line_In_Bounds(from, to, TacticalRect)) Draw_Bolt(Start, End, IsAlternateColor ? 5 : 10);
    }
    Phase++;
    Lifetime >>= 1;
}

void EBolt::Draw_Bolt(Coord start, Coord end, int colour) {
    double const dx = double(end.X) - double(start.X);
    double const dy = double(end.Y) - double(start.Y);
    double const dz = double(end.Z) - double(start.Z);
    unsigned const length = unsigned(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
    if (length == 0) return;
    int const amplitude = int((length * 23) >> 8);
    unsigned const tie = (length * 102) >> 8;

    BoltSegment pending[8];
    int count = 0;
    BoltSegment seg{};
    for (int s = 0; s < 3; ++s) {
        seg.Start[s] = start;
        seg.End[s] = end;
    }
    seg.Length = length;
    seg.Amplitude = amplitude;
    seg.DepthStart = DepthBias;
    seg.DepthEnd = 0;
    bool first = true;
    Random2Class& random = NonCriticalRandomNumber;

    for (;;) {
        while (seg.Length > 64 && count < 8) {
            Coord mid[3];
            for (int s = 0; s < 3; ++s) {
                mid[s] = Coord((seg.Start[s].X + seg.End[s].X) >> 1, (seg.Start[s].Y + seg.End[s].Y) >> 1,
                               (seg.Start[s].Z + seg.End[s].Z) >> 1);
            }
            if (first) {
                // The middle sways with the counter and always rises.
                first = false;
                int const c = Phase;
                int const x = Sway_Term(c, 10.0, amplitude) + Sway_Term(c, 7.0, amplitude);
                int const y = Sway_Term(c, 12.0, amplitude) + Sway_Term(c, 8.0, amplitude);
                int const z =
                    (Sway_Term(c, 9.0, amplitude) + 2 * amplitude + Sway_Term(c, 11.0, amplitude)) >> 1;
                for (Coord& m : mid) {
                    m.X += x;
                    m.Y += y;
                    m.Z += z;
                }
            }
            int const a = seg.Amplitude;
            if (seg.Length <= 128) {
                mid[0].X += 2 * a * random(-1, 1);
                mid[0].Y += 2 * a * random(-1, 1);
                mid[0].Z += 2 * a * random(-1, 1);
            } else {
                mid[0].X += random(-a, a);
                mid[0].Y += random(-a, a);
                mid[0].Z += random(-a, a);
            }
            for (int s = 1; s < 3; ++s) {
                if (seg.Length > tie) {
                    mid[s].X = mid[0].X + (random(-a, a) >> 1);
                    mid[s].Y = mid[0].Y + (random(-a, a) >> 1);
                    mid[s].Z = mid[0].Z + (random(-a, a) >> 1);
                } else {
                    mid[s].X += random(-a, a);
                    mid[s].Y += random(-a, a);
                    mid[s].Z += random(-a, a);
                }
            }
            int const depth_mid = (seg.DepthStart + seg.DepthEnd) / 2;
            BoltSegment& later = pending[count++];
            for (int s = 0; s < 3; ++s) {
                later.Start[s] = mid[s];
                later.End[s] = seg.End[s];
                seg.End[s] = mid[s];
            }
            later.Length = seg.Length >> 1;
            later.Amplitude = seg.Amplitude >> 1;
            later.DepthStart = depth_mid;
            later.DepthEnd = seg.DepthEnd;
            seg.Length >>= 1;
            seg.Amplitude >>= 1;
            seg.DepthEnd = depth_mid;
        }
        Draw_Line(seg.Start[1], seg.End[1], colour, seg.DepthStart, seg.DepthEnd);
        Draw_Line(seg.Start[2], seg.End[2], colour, seg.DepthStart, seg.DepthEnd);
        Draw_Line(seg.Start[0], seg.End[0], 15, seg.DepthStart, seg.DepthEnd);
        if (count == 0) break;
        seg = pending[--count];
    }
}

void EBolt::Draw_Line(Coord from, Coord to, int colour, int depth_from, int depth_to) {
    if (CompositeSurface == nullptr || TacticalMap == nullptr) return;
    Point2D a{};
    Point2D b{};
    TacticalMap->Coord_To_Pixel(from, a);
    TacticalMap->Coord_To_Pixel(to, b);
    int const za = Tactical::Z_Lepton_To_Pixel(from.Z);
    int const zb = Tactical::Z_Lepton_To_Pixel(to.Z);
    CompositeSurface->Draw_Depth_Shaded_Line(a, b, TacticalRect, Palette_Pixel(colour), depth_from - za - 2,
                                             depth_to - zb - 2, false);
}

void EBolt::Update_All() {
    for (int i = EBoltArray.Count() - 1; i >= 0; --i) {
        EBolt* const bolt = EBoltArray[i];
        if (bolt->Owner != nullptr) {
            Coord const at = Owner_Fire_Coord(bolt->Owner, bolt->Weapon);
            if (!(at == COORD_NONE)) bolt->Start = at;
        }
        bolt->Draw();
        if (bolt->Lifetime == 0) {
            EBoltArray.Delete(bolt);
            delete bolt;
        }
    }
}

void EBolt::Delete_All() {
    while (EBoltArray.Count() > 0) {
        EBolt* const bolt = EBoltArray[EBoltArray.Count() - 1];
        EBoltArray.Delete(bolt);
        delete bolt;
    }
    EBoltArray.Clear();
}
