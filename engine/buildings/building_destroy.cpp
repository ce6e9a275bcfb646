// A building's end: its explosions, craters and spilled resource, its wait before removal, the
// passengers and crew that get out, and the rubble and crate it leaves.
#include <cstring>

#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "units/infantry.h"
#include "units/infatype.h"

// The overlay a destroyed building's cells take; cell drawing shows the rubble for it.
int const BUILDING_RUBBLE_OVERLAY = 239;

namespace building_destroy_steps {

int Destroy_Random(int low, int high) {
    return Scen != nullptr ? Scen->RandomNumber(low, high) : low;
}

int Raw_Random() {
    return Scen != nullptr ? Scen->RandomNumber() : 0;
}

bool Is_End(Cell const* offset) {
    return offset == nullptr || (offset->X == 0x7FFF && offset->Y == 0x7FFF);
}

Cell Cell_Of(Coord const& coord) {
    return Cell(short(coord.X >> 8), short(coord.Y >> 8));
}

Coord Centre_Of(Cell const& cell) {
    if (Map.Is_Valid(cell)) return Map[cell].Center_Coord();
    return Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
}

// A random pick of a list: the raw draw modulo the length, as the lists are read.
template <class T> T Pick(TypeList<T> const& list) {
    unsigned const raw = unsigned(Raw_Random());
    return list[int(raw % unsigned(list.Count()))];
}

// Even odds of a crater or a scorch mark.
void Smudge(Coord const& at, bool forced) {
    if (Destroy_Random(0, 99) > 49) {
        SmudgeTypeClass::Crater_The_Ground(at, 100, 100, forced);
    } else {
        SmudgeTypeClass::Scorch_The_Ground(at, 100, 100, forced);
    }
}

// The place in a cell a soldier leaving a building heads for.
Coord Exit_Point(Cell const& cell) {
    Coord at = Centre_Of(cell);
    at.X = cell.X * 256 + 128;
    at.Y = cell.Y * 256 + 164;
    return at;
}

DirType Facing_Of(BuildingClass const& building) {
    int const raw = building.SecondaryFacing.Current().Raw;
    Dir256 const dir = Dir256(((raw + 64) / 128) & 0xFF);
    return DirType::From_Dir256(dir);
}

} // namespace building_destroy_steps

using building_destroy_steps::Destroy_Random;
using building_destroy_steps::Is_End;

void BuildingClass::Do_Destruction(TechnoClass*, TechnoClass* killer, bool no_survivors,
                                   Cell const* foundation) {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
#if !TV2_EDITION_QM
    Kill_Cargo(killer);
#endif
    Remove_Damage_Fires();

    if (SpiedByHouses != 0) {
        SpiedByHouses = 0;
        if (type->Radar && House != nullptr) {
            unsigned spied = 0;
            for (int i = 0; i < House->Buildings.Count(); i++) {
                BuildingClass const* const other = House->Buildings[i];
                if (other != nullptr && !other->IsInLimbo && other->Class != nullptr && other->Class->Radar)
                    spied |= unsigned(other->SpiedByHouses);
            }
            House->RadarSpiedBy = spied;
            Map.Flag_To_Redraw(1);
        }
    }

    if (type->CloakGenerator) {
        if (CloakGeneratorRadius == 0) CloakGeneratorRadius = (unsigned char)type->CloakRadiusInCells;
        CloakGeneratorState = 255;
        Mark_For_Redraw();
#if !TV2_EDITION_QM
        // The base game's field collapses to one cell as it goes.
        CloakGeneratorRadius = 1;
#endif
        Cloaking_AI(true);
    }
    if (type->LaserFencePost) Update_Laser_Fence_Connections(1);
#if TV2_EDITION_QM
    if (type->RevealToAll && !IsOwnedByPlayer && PlayerPtr != nullptr)
        UpdateSight(false, false, true, PlayerPtr, 0);
#endif
    if (type->DieSound.Count() == 0 && Rule != nullptr)
        VocClass::PlayAt(Rule->BuildingDieSound, Location, nullptr);

    if (type->Width() > 1 && type->Height(false) > 1) {
        Coord const at = building_destroy_steps::Centre_Of(Get_Cell());
        building_destroy_steps::Smudge(at, true);
    }

    Cell const home = Get_Cell();
    if (type->Explosion.Count() > 0) {
        for (Cell const* offset = foundation; !Is_End(offset); ++offset) {
            AnimTypeClass const* const blast = building_destroy_steps::Pick(type->Explosion);
            Coord at =
                building_destroy_steps::Centre_Of(Cell(short(home.X + offset->X), short(home.Y + offset->Y)));
            at = Coord_Scatter(at, 64, false);
            at.Z = Location.Z;
            int const delay = Destroy_Random(0, 3);
            if (blast != nullptr) new AnimClass(const_cast<AnimTypeClass*>(blast), at, delay, 1);
        }
    }

    if (type->Explodes && Rule != nullptr) {
        static FacingType const sides[4] = {FACING_N, FACING_E, FACING_S, FACING_W};
        AnimTypeClass* const fire = AnimTypeClass::Find_Or_Make("FIRE3");
        for (FacingType side : sides) {
            Cell const next = Adjacent_Cell(home, side);
            if (!Map.Is_Valid(next)) continue;
            CellClass const& cell = Map[next];
            int const index = cell.OverlayTypeIndex;
            if (index < 0 || index >= OverlayTypes.Count() || OverlayTypes[index] == nullptr ||
                !OverlayTypes[index]->Explodes)
                continue;
#if TV2_EDITION_QM
            new AnimClass(fire, building_destroy_steps::Centre_Of(next), 0, Destroy_Random(1, 3) + 3);
#else
            // The base game waits 4 to 6 frames before the fire instead of looping it.
            new AnimClass(fire, building_destroy_steps::Centre_Of(next), Destroy_Random(1, 3) + 3, 1);
#endif
        }
    }

    // The resource comes out one unit at a time, of the first kind stored, and leaves the owner's
    // store with it.
    for (int guard = 0; guard < 4096 && VerditeStorage.Get_Total_Amount() >= 1.0f; guard++) {
        int kind = 0;
        while (kind < 3 && VerditeStorage.Amounts[kind] <= 0.0f) kind++;
        VerditeStorage.Amounts[kind] -= 1.0f;
        if (VerditeStorage.Amounts[kind] < 0.0f) VerditeStorage.Amounts[kind] = 0.0f;
        if (House != nullptr) House->OwnedVerdite.Decrease_Amount(1.0f, kind);
        Coord const at = Coord_Scatter(Location, Destroy_Random(256, 768), false);
        Cell const cell = building_destroy_steps::Cell_Of(at);
        if (Map.Is_Valid(cell)) Map[cell].Place_Verdite(kind, 1);
    }

    if (Get_Mission() == MISSION_SELLING || type->Explodes) {
        CountdownTimer = 0;
        Stage.Set_Rate(0);
    } else {
        CountdownTimer = 8;
    }

    if (type->DestroyAnim.Count() > 0) {
        AnimTypeClass const* const wreck = building_destroy_steps::Pick(type->DestroyAnim);
        if (wreck != nullptr) {
            AnimClass* const anim = new AnimClass(const_cast<AnimTypeClass*>(wreck), Render_Coord(), 0, 1);
            if (type->PaletteName[0] != '\0') {
                if (House != nullptr) anim->Set_Remap_And_Light(House->ColorScheme, nullptr);
                std::memset(anim->PaletteName, 0, sizeof anim->PaletteName);
                size_t const length = strnlen(type->PaletteName, sizeof type->PaletteName);
                std::memcpy(anim->PaletteName, type->PaletteName,
                            length < sizeof anim->PaletteName ? length : sizeof anim->PaletteName - 1);
            }
        }
    }

    DynamicVectorClass<ParticleSystemTypeClass const*> smokes;
    for (int i = 0; i < type->DestroyParticleSystems.Count(); i++) {
        ParticleSystemTypeClass const* const system = type->DestroyParticleSystems[i];
        if (system != nullptr && system->BehavesLike == PSYSTEM_BEHAVIOR_SMOKE) smokes.Add(system);
    }
    if (DestructionParticleSystem == nullptr && smokes.Count() > 0 && Get_Height_AGL() >= -9) {
        ParticleSystemTypeClass const* const system = smokes[Destroy_Random(0, smokes.Count() - 1)];
        Coord at = Location;
        at.X += type->DestroySmokeOffset.X;
        at.Y += type->DestroySmokeOffset.Y;
        at.Z += type->DestroySmokeOffset.Z;
#if TV2_EDITION_QM
        DestructionParticleSystem = new ParticleSystemClass(const_cast<ParticleSystemTypeClass*>(system), at,
                                                            nullptr, this, COORD_NONE, House);
#else
        DestructionParticleSystem = new ParticleSystemClass(const_cast<ParticleSystemTypeClass*>(system), at,
                                                            nullptr, this, COORD_NONE);
#endif
    }

    Strength = 0;
    if (no_survivors) NoSurvivors = true;
    Drop_Debris(C4Planter);
#if TV2_EDITION_QM
    Kill_Cargo(killer);
#endif
}

void BuildingClass::Drop_Debris(AbstractClass* killer) {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
    int const chance = (C4Planter != nullptr ? 1 : 2) + (WasCaptured ? 6 : 0);
    int survivors = How_Many_Survivors();
    Cell const home = Get_Cell();
    Cell const* offset = type->Occupy_List(false);

#if TV2_EDITION_QM
    if (type->UnitAbsorb || type->InfantryAbsorb) {
        for (; Cargo.How_Many() > 0 && !Is_End(offset); ++offset) {
            FootClass* const passenger = Cargo.Detach_Object();
            if (passenger == nullptr) break;
            Cell const cell(short(home.X + offset->X), short(home.Y + offset->Y));
            Coord place = building_destroy_steps::Exit_Point(cell);
            if (passenger->Fetch_RTTI() == RTTI_UNIT) {
                place = building_destroy_steps::Centre_Of(cell);
            } else if (Map.Is_Valid(cell)) {
                place = Map[cell].Closest_Free_Spot(place, false, false, false);
            }
            passenger->OnBridge = OnBridge;
            CellClass const* const own = Get_Cell_Ptr();
            if (own != nullptr && place != COORD_NONE) place.Z = own->Center_Coord().Z;
            bool placed = false;
            if (!NoSurvivors && place != COORD_NONE) {
                ScenarioInit++;
                placed = passenger->Unlimbo(place, building_destroy_steps::Facing_Of(*this));
                ScenarioInit--;
            }
            if (!placed) {
                TechnoClass* const credit = killer != nullptr && !killer->Is_Inactive() &&
                                                    static_cast<ObjectClass*>(killer)->Is_Techno_Kind()
                                                ? static_cast<TechnoClass*>(killer)
                                                : nullptr;
                passenger->RegisterDestruction(credit);
                passenger->Delete_Me();
                continue;
            }
            if (passenger->House != nullptr) passenger->House->Tracking_Release(passenger);
            passenger->Scatter(COORD_NONE, true, false);
            if (passenger->House != nullptr && !passenger->House->Is_Human_Player())
                passenger->QueueMission(MISSION_HUNT, false);
        }
    }
#endif

    if (survivors <= 0) return;
    for (; !Is_End(offset); ++offset) {
        Cell const cell(short(home.X + offset->X), short(home.Y + offset->Y));
        if (survivors > 0 && House != nullptr && !House->IsToDie && Destroy_Random(0, chance) == 1) {
            InfantryTypeClass const* const crew = Crew_Type();
            if (crew != nullptr) {
                Debug_Line("Creating survivor type '%s' from building type '%s'\n", crew->ID_Name(),
                           type->ID_Name());
                InfantryClass* const man = new InfantryClass(const_cast<InfantryTypeClass*>(crew), House);
                // Released from a built-up building, a crew of such a type is left out of the tally.
                if (HasBuildup && crew->Nominal) man->IsTechnician = true;
                ScenarioInit++;
                Coord spot = COORD_NONE;
                if (Map.Is_Valid(cell))
                    spot = Map[cell].Closest_Free_Spot(building_destroy_steps::Exit_Point(cell), false, false,
                                                       false);
                bool const placed = spot != COORD_NONE && man->Unlimbo(spot, DirType{0, 0});
                ScenarioInit--;
                if (!placed) {
                    man->Delete_Me();
                } else {
                    Debug_Line("Survivor unlimbo OK\n");
                    man->Strength = Destroy_Random(5, crew->Strength);
                    man->Scatter(COORD_NONE, true, false);
                    bool friendly = killer == nullptr;
#if TV2_EDITION_QM
                    if (!friendly) friendly = House->CanOverpower(killer);
#else
                    if (!friendly && killer->Is_Object_Kind())
                        friendly = House->Is_Ally(static_cast<ObjectClass const*>(killer));
#endif
                    if (friendly) {
                        man->QueueMission(House->Is_Human_Player() ? MISSION_MOVE : MISSION_HUNT, false);
                    } else {
                        man->Assign_Target(killer);
                        man->QueueMission(MISSION_ATTACK, false);
                    }
                    survivors--;
                }
            }
        }
        if (Map.Is_Valid(cell) &&
            Map[cell].Is_Clear_To_Move(SPEED_TRACK, true, true, -1, MZoneType(0), -1, true)) {
            Coord at = Coord_Scatter(building_destroy_steps::Centre_Of(cell), 128, false);
            Cell const landed = building_destroy_steps::Cell_Of(at);
            at = building_destroy_steps::Centre_Of(landed);
            building_destroy_steps::Smudge(at, false);
        }
    }
}

#if TV2_EDITION_QM
void BuildingClass::AfterDestruction() {
#else
void BuildingClass::Leave_Rubble() {
#endif
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
    Cell const at = building_destroy_steps::Cell_Of(Render_Coord());
    ShapeSet const* rubble = nullptr;
    if (type->Get_Rubble_Shape(&rubble, nullptr)) {
        for (Cell const* offset = type->Occupy_List(false); !Is_End(offset); ++offset) {
            CellClass* const cell = building_local::Real_Cell(at.X + offset->X, at.Y + offset->Y);
            if (cell == nullptr) continue;
            cell->Register_For_Redraw();
            cell->OverlayTypeIndex = BUILDING_RUBBLE_OVERLAY;
            cell->Rubble = nullptr;
            cell->Recalc_Attributes(-1);
            Map.Update_Cell_Zone(cell->CellID);
            Map.Update_Cell_Subzones(cell->CellID);
            // Whatever aimed at the ground under the building aims at rubble now.
            cell->BecomeUntargetable();
        }
        if (CellClass* const cell = building_local::Real_Cell(at.X, at.Y)) {
            cell->Rubble = const_cast<BuildingTypeClass*>(type);
            if (TacticalMap != nullptr) {
                TRect<int> dirty = Union(cell->Overlay_Render_Rect(), cell->Overlay_Shadow_Render_Rect());
                dirty.X -= TacticalRect.X;
                dirty.Y -= TacticalRect.Y;
                TacticalMap->Register_Dirty_Area(dirty, false);
                TacticalMap->Flag_Cell(at);
            }
        }
    }
    if (type->CrateBeneath) Map.PlacePowerupCrate(at, CrateType(type->CrateBeneathIsMoney ? 0 : 20));
}

// A building of the player in control lost to someone is where the radar can be sent back to.
void BuildingClass::Death_Announcement(TechnoClass const* killer) const {
    if (killer == nullptr || House == nullptr || !House->Is_Player_Control()) return;
    Coord const at = Destination_Coord(nullptr);
    RadarEventClass::Record_Event_Cell(Cell(short(at.X / 256), short(at.Y / 256)));
}
