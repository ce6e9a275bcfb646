// The weapons that show their shot as a line: lasers, electric bolts and radiation beams, which
// the line objects draw, and the railgun, which hurts what stands along its line.
#include <algorithm>

#include "combat/ebolt.h"
#include "combat/radbeam.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/tactical.h"
#include "effects/worldfx.h"
#include "foundation/fastmath.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/rules.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/unit.h"

namespace {

// An object gives its own aiming point through Target_Coord, while a target that is no object,
// such as a cell, is aimed at through As_Coord. The kind test has to come first, because
// static_cast does not check what it converts.
Coord Target_Point(AbstractClass const* target) {
    if (target->Is_Object_Kind()) return static_cast<ObjectClass const*>(target)->Target_Coord();
    return target->As_Coord();
}

// A building's line sits in depth by how far its source lies above the building's own row.
int Building_Depth(TechnoClass const* techno, Coord const& source) {
    if (techno->What_Am_I() != RTTI_BUILDING) return 0;
    int const s = Tactical::Coord_To_Pixel_Absolute(source).Y;
    int const r = Tactical::Coord_To_Pixel_Absolute(techno->Render_Coord()).Y;
    // The result is never above zero. A source at pixel row 100 on a building whose row is 140
    // gives -40, while a source at row 150 gives 0 and not 10.
    return std::min(0, s - r);
}

// At t = 0 this gives a, and at t = 1 it gives b up to float rounding. The casts cut the fraction
// off: X from 100 to 201 at t = 0.5 is 150.5 and becomes 150.
Coord Lerp_Point(Coord const& a, Coord const& b, float t) {
    return Coord(int(float(a.X) + float(b.X - a.X) * t), int(float(a.Y) + float(b.Y - a.Y) * t),
                 int(float(a.Z) + float(b.Z - a.Z) * t));
}

// The part of (point - start) at right angles to the line's direction.
float Distance_From_Line(Coord const& point, Coord const& start, float dx, float dy, float dz) {
    float const px = float(point.X - start.X);
    float const py = float(point.Y - start.Y);
    float const pz = float(point.Z - start.Z);
    float const length2 = dx * dx + dy * dy + dz * dz;
    // A line of no length has no direction and would divide by zero below, so the plain distance
    // to the start stands in.
    if (length2 == 0.0f) return fastmath::sqrtf(px * px + py * py + pz * pz);
    // The share of the line at which the point's foot falls, 0 at the start and 1 at the end. It
    // is not clamped, so the distance is to the endless line. With start (0,0,0), direction
    // (100,0,0) and point (50,30,0) it is 5000 / 10000 = 0.5, leaving (0,30,0) and a distance of
    // 30.
    float const along = (px * dx + py * dy + pz * dz) / length2;
    float const ox = px - along * dx;
    float const oy = py - along * dy;
    float const oz = pz - along * dz;
    float const d2 = ox * ox + oy * oy + oz * oz;
    return d2 <= 0.0f ? 0.0f : fastmath::sqrtf(d2);
}

// The cliff test comes before the roll, so ordinary cells take no number from the scenario's
// generator. A CollapseChance of 0 never brings the cliff down and one of 100 always does.
void Maybe_Collapse(CellClass& cell) {
    if (!cell.Is_Tile_Destroyable_Cliff()) return;
    if (Scen->RandomNumber(0, 99) < Rule->CollapseChance) Map.Collapse_Cliff(&cell);
}

} // namespace

// A house-coloured weapon takes the house's colour for the core and half of each channel for the
// edge: (200, 100, 50) gives (100, 50, 25). Without a house the weapon's own two colours are used.
void Laser_Colors(WeaponTypeClass const* weapon, HouseClass const* house, RGBClass& inner, RGBClass& outer) {
    if (weapon->IsHouseColor && house != nullptr) {
        inner = house->LaserColor;
        outer = RGBClass(house->LaserColor.Red / 2, house->LaserColor.Green / 2, house->LaserColor.Blue / 2);
    } else {
        inner = weapon->LaserInnerColor;
        outer = weapon->LaserOuterColor;
    }
}

LaserDrawClass* TechnoClass::CreateLaser(AbstractClass* target, int slot, WeaponTypeClass const* weapon,
                                         Coord const& source) {
    if (target == nullptr || weapon == nullptr) return nullptr;
    RGBClass inner;
    RGBClass outer;
    Laser_Colors(weapon, House, inner, outer);
    Coord from = source;
    int depth = 0;
    // COORD_NONE asks for the muzzle of the given slot to be worked out here, and only then is a
    // building's depth added. A caller that passes its own source gets a depth of 0.
    if (source == COORD_NONE) {
#if TV2_EDITION_QM
        from = Fire_Coord(slot, TPoint3D<int>{0, 0, 0});
#else
        from = Fire_Coord(slot);
#endif
        depth = Building_Depth(this, from);
    }
    LaserDrawClass* const laser =
        new LaserDrawClass(from, Target_Point(target), depth, true, inner, outer, weapon->LaserOuterSpread,
                           weapon->LaserDuration, false, true, 1.0f, 0.0f);
    if (weapon->IsHouseColor) laser->IsHouseColor = true;
    return laser;
}

// The weapon may be null, in which case the bolt keeps the colour setting it was built with. The
// target may not, as it supplies the end point.
EBolt* TechnoClass::CreateEBolt(AbstractClass* target, WeaponTypeClass const* weapon, Coord const& source) {
    if (target == nullptr) return nullptr;
    EBolt* const bolt = new EBolt;
    int const depth = Building_Depth(this, source);
    if (weapon != nullptr) bolt->IsAlternateColor = weapon->IsAlternateColor;
    bolt->Fire(source, Target_Point(target), depth);
    return bolt;
}

EBolt* TechnoClass::FireEBolt(ObjectClass* target) {
    if (target == nullptr) return nullptr;
    int const slot = What_Weapon_Should_I_Use(target);
    WeaponDataStruct const* const data = Get_Class_Weapon_Data(slot);
    // Invalid weapon data still gives a bolt, only without a weapon to choose its colour.
    WeaponTypeClass const* const weapon = Is_Weapon_Valid(data) ? data->WeaponType : nullptr;
#if TV2_EDITION_QM
    Coord const source = Fire_Coord(slot, TPoint3D<int>{0, 0, 0});
#else
    Coord const source = Fire_Coord(slot);
#endif
    EBolt* const bolt = CreateEBolt(target, weapon, source);
    if (bolt != nullptr && What_Am_I() == RTTI_UNIT && !Is_Inactive()) {
        UnitClass* const unit = static_cast<UnitClass*>(this);
        // A unit holds one bolt at a time. A bolt fired while another is held is still returned,
        // but it is neither stored in the unit nor given an owner here.
        if (unit->Bolt == nullptr) {
            unit->Bolt = bolt;
#if TV2_EDITION_QM
            bolt->SetOwner(this, slot);
#else
            bolt->Set_Owner(this, slot);
#endif
        }
    }
    return bolt;
}

RadBeam* TechnoClass::CreateRadBeam(ObjectClass* target, int kind) {
    if (target == nullptr) return nullptr;
    RadBeam* const beam = RadBeam::Allocate(RadBeam::KIND_PULSE);
    if (beam == nullptr) return nullptr;
#if TV2_EDITION_QM
    Coord const source = Fire_Coord(0, TPoint3D<int>{0, 0, 0});
#else
    Coord const source = Fire_Coord(0);
#endif
    Coord const render = Render_Coord();
    int depth = 0;
    // Unlike Building_Depth, this difference applies to every kind of techno and may be positive.
    if (source.Y != render.Y) {
        depth = Tactical::Coord_To_Pixel_Absolute(source).Y - Tactical::Coord_To_Pixel_Absolute(render).Y;
    }
    // Kind 1 picks the chrono colour; any other value gives the radiation colour.
    RGBClass const color = kind == 1 ? Rule->ChronoBeamColor : Rule->RadColor;
    beam->Set_Source(source);
    beam->Set_Target(Target_Point(target));
    beam->Set_Period(15);
    beam->Set_Amplitude(40.0);
    beam->Set_Color(color);
#if TV2_EDITION_QM
    beam->Set_Z_Adjust(depth);
#else
    (void)depth;
#endif
    return beam;
}

// Sends beams from the centre to the eight cells around it, spread cells away. From cell (10,20)
// with a spread of 3 the ends lie in columns 7, 10 and 13 and rows 17, 20 and 23, without (10,20)
// itself.
void TechnoClass::CreateRadBeams(int spread) {
    Coord const c = Center_Coord();
    int const cx = c.X / 256;
    int const cy = c.Y / 256;
    // These draws only vary the look of the beams, so they come from the non-critical generator
    // and leave the scenario's own sequence alone.
    Random2Class& random = NonCriticalRandomNumber;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            if (i == 0 && j == 0) continue;
            CellClass const& cell = Map[Cell(short(cx + i * spread), short(cy + j * spread))];
            Coord end = Crate_Sound_Coord(cell);
            end.X += random(-128, 128);
            end.Y += random(-128, 128);
            RadBeam* const beam = RadBeam::Allocate(RadBeam::KIND_SWING);
            // When no beam can be had, only this direction is dropped and the loop goes on to the
            // next.
            if (beam == nullptr) continue;
            beam->Set_Color(Rule->RadColor);
            int const period = random(5, 20);
            int const amplitude = random(100, 500);
            int const delay = random(0, 20);
            beam->Set_Source(c);
            beam->Set_Target(end);
            beam->Set_Period(period);
            beam->Set_Amplitude(double(amplitude));
            beam->Set_Phase(0.0);
            beam->Set_Start_Delay(delay);
        }
    }
}

Coord TechnoClass::Railgun_Beam_Damage(Coord& muzzle, AbstractClass* target, WeaponTypeClass const* weapon) {
    Coord const s = muzzle;
    Coord const e = target->Center_Coord();
    float const dx = float(e.X - s.X);
    float const dy = float(e.Y - s.Y);
    float const dz = float(e.Z - s.Z);
    // Victims are gathered first and hurt after the walk, so that damage cannot alter an occupier
    // list while it is being followed.
    DynamicVectorClass<ObjectClass*> hits;
    bool met = false;
    Cell current = Cell_Of(s);
    for (int u = 0; u < 50; ++u) {
        // Sample 0 is the muzzle and sample 49 the target, so the samples lie a 49th of the line
        // apart.
        Coord const p = Lerp_Point(s, e, float(u) * (1.0f / 49.0f));
        Cell const here = Cell_Of(p);
        // Samples that stay in the same cell scan it once. The muzzle's own cell counts as already
        // visited at the start.
        if (here == current) continue;
        current = here;
        CellClass& cell = Map[here];
        ObjectClass* list = cell.OccupierPtr;
        // A bridge deck lies four levels above its cell, and those on it are in the second list.
        // Over a cell of level 2, a point at six level heights or more looks there.
        if (cell.Is_Bridge_Here() && p.Z >= LEVEL_LEPTON_H * (cell.Level + 4)) list = cell.AltOccupierPtr;
        for (ObjectClass* object = list; object != nullptr; object = object->NextObject) {
            if (object == this) continue;
            if (object == target) met = true;
            if (!object->Is_Techno_Kind()) continue;
            // A building fills its cells while its Location is a single point, so a line through
            // any of its cells counts as distance 0.
            float const distance = object->What_Am_I() == RTTI_BUILDING
                                       ? 0.0f
                                       : Distance_From_Line(object->Location, s, dx, dy, dz);
            // The target is hit however far its Location lies from the line. The ID test keeps a
            // building that spans several crossed cells from being hurt more than once.
            if ((object == target || distance < float(Rule->RailgunDamageRadius)) && hits.ID(object) < 0) {
                hits.Add(object);
            }
        }
        if (p.Z < Map.Get_Height_GL(p)) {
            Maybe_Collapse(cell);
            return p;
        }
    }
    // The walk can miss the target, for instance when it stands in the muzzle's own cell, so it is
    // added here.
    if (!met && target->Is_Object_Kind()) {
        ObjectClass* const object = static_cast<ObjectClass*>(target);
        if (hits.ID(object) < 0) hits.Add(object);
    }
    for (int i = 0; i < hits.Count(); ++i) {
        // Set anew for each victim, so each one starts from the full ambient damage.
        int amount = weapon->AmbientDamage;
        hits[i]->Take_Damage(amount, 0, weapon->Warhead, this, false, false);
    }
    if (target->What_Am_I() == RTTI_CELL) Maybe_Collapse(*static_cast<CellClass*>(target));
    return e;
}
