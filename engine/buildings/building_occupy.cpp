// Soldiers inside a building (garrisons and their assault), soldiers charging its weapon, and the
// tank bunker's vehicle.
#include <algorithm>

#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"

namespace building_occupy_steps {

Coord Cell_Centre(Cell const& cell) {
    return Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
}

Cell Cell_Of(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

bool At_Red(BuildingClass const& building) {
    double const red = Rule != nullptr ? Rule->ConditionRed : 0.25;
    return building.Get_Health_Ratio() <= red;
}

// The house garrisons fall back to: the first (expansion) or last (base) of the civilian side.
HouseClass* Neutral_House() {
    int const civilian = SideClass::From_Name("Civilian");
    if (civilian == -1) return nullptr;
    HouseClass* found = nullptr;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass* const house = Houses[i];
        if (house == nullptr || house->Class == nullptr || house->Class->Side != civilian) continue;
        found = house;
#if TV2_EDITION_QM
        break;
#endif
    }
    return found;
}

CellClass* Own_Cell(BuildingClass& building) {
    Cell const cell = Cell_Of(building.Location);
    return building_local::Real_Cell(cell.X, cell.Y);
}

// The cells around the foundation the garrison may leave by, in the order they are tried.
template <class Visit> bool Exit_Cells(int x, int y, int w, int h, Visit visit) {
    if (visit(x + w, y + h)) return true;
    for (int row = y + h - 1; row >= y - 1; row--)
        if (visit(x + w, row)) return true;
    for (int col = x + w - 1; col >= x - 1; col--)
        if (visit(col, y + h)) return true;
    for (int col = x; col <= x + w; col++)
        if (visit(col, y - 1)) return true;
    for (int row = y; row <= y + h; row++)
        if (visit(x - 1, row)) return true;
    return false;
}

} // namespace building_occupy_steps

bool BuildingClass::CanBeOccupiedBy(InfantryClass* infantry) const {
    using namespace building_occupy_steps;
    BuildingTypeClass const* const type = Class;
#if TV2_EDITION_QM
    if (infantry == nullptr || type == nullptr || !type->CanBeOccupied) return false;
    if (Mission == MISSION_CONSTRUCTION || Mission == MISSION_SELLING) return false;
    if (!Map.In_Local_Radar(Center_Coord()) || IsBeingWarpedOut()) return false;
#else
    if (infantry == nullptr || type == nullptr || !type->CanBeOccupied) return false;
#endif
    InfantryTypeClass const* const itype = infantry->Class;
    if (itype == nullptr) return false;
    if (itype->Occupier) {
        bool const own = House != nullptr && House == infantry->House;
        bool const passive = House != nullptr && House->Class != nullptr && House->Class->MultiplayPassive;
#if TV2_EDITION_QM
        bool const controlled = infantry->IsMindControlled();
#else
        bool const controlled = infantry->MindControlledBy != nullptr;
#endif
        return (own || passive) && Occupants.Count() != type->MaxNumberOccupants && !At_Red(*this) &&
               !controlled;
    }
    if (itype->Assaulter) {
        bool const allied = infantry->House != nullptr && infantry->House->Is_Ally(House);
        return !allied && Occupants.Count() > 0;
    }
    return false;
}

#if TV2_EDITION_QM
int BuildingClass::GetOccupantCount() const {
    return Occupants.Count();
}

int BuildingClass::GetOccupyRangeBonus() const {
    if (Class == nullptr) return 0;
    return std::min(Class->Width(), Class->Height(false)) / 2;
}
#endif

void BuildingClass::KillOccupants(TechnoClass* killer) {
    using namespace building_occupy_steps;
    FiringOccupantIndex = 0;
    AnimTypeClass* assault = nullptr;
    if (killer != nullptr) {
        WeaponDataStruct const* const primary = killer->Get_Class_Weapon_Data(0);
        if (primary != nullptr && primary->WeaponType != nullptr) assault = primary->WeaponType->AssaultAnim;
    }
    for (int i = Occupants.Count() - 1; i >= 0; i--) {
        InfantryClass* const occupant = Occupants[i];
        if (killer != nullptr) {
            if (assault != nullptr && Class != nullptr) {
                int const port = std::min(i, int(BuildingTypeClass::MUZZLE_FLASH_COUNT) - 1);
                Coord const offset = Tactical::Pixel_To_Coord_Absolute(Class->MuzzleFlash[port]);
                Coord const at = Render_Coord();
                AnimClass* const anim = new AnimClass(assault, Coord(at.X + offset.X, at.Y + offset.Y, at.Z),
                                                      0, 1, ShapeFlags_Type(0x600));
                anim->ZAdjust = -200;
            }
#if TV2_EDITION_QM
            if (occupant != nullptr) occupant->RegisterDestruction(killer);
#else
            if (occupant != nullptr) occupant->Record_The_Kill(killer);
#endif
        }
        delete occupant;
    }
    Occupants.Reset_Active();
    UpdateThreatInCell(Own_Cell(*this));
}

#if TV2_EDITION_QM
void BuildingClass::Eject_Occupants(bool hunt, bool force) {
#else
void BuildingClass::Eject_Occupants(bool hunt) {
    bool const force = false;
#endif
    using namespace building_occupy_steps;
    FiringOccupantIndex = 0;
    if (Occupants.Count() == 0 || Class == nullptr) return;
    InfantryClass const* const first = Occupants[0];
    Cell const origin = Cell_Of(Location);
    int const w = Class->Width();
    int const h = Class->Height(false);
    Cell exit(0, 0);
    bool const found = Exit_Cells(origin.X, origin.Y, w, h, [&](int x, int y) {
        CellClass* const cell = building_local::Real_Cell(x, y);
        if (cell == nullptr || first == nullptr) return false;
        if (first->Can_Enter_Cell(cell, FACING_NONE, -1, nullptr, true) != MOVE_OK) return false;
        exit = Cell(short(x), short(y));
        return true;
    });
    if (!found) {
        if (!force) {
            KillOccupants(nullptr);
            return;
        }
        exit = Cell(short(origin.X + w - 1), short(origin.Y + h - 1));
    }

    // Placement while the count is raised springs no reactions of the cell.
    ScenarioInit++;
    Coord const centre = Center_Coord();
    for (int i = Occupants.Count() - 1; i >= 0; i--) {
        InfantryClass* const occupant = Occupants[i];
        if (occupant == nullptr) continue;
        if (!occupant->Unlimbo(Cell_Centre(exit), DirType{0, 0})) {
            delete occupant;
            continue;
        }
        occupant->Assign_Target(nullptr);
        occupant->Scatter(centre, true, false);
        if (hunt) {
            if (occupant->Team != nullptr) occupant->Team->Remove(occupant, -1, false);
            occupant->QueueMission(MISSION_HUNT, false);
        }
    }
    ScenarioInit--;
    Occupants.Reset_Active();
    UpdateThreatInCell(Own_Cell(*this));
}

void BuildingClass::Update_Garrison_Owner() {
    using namespace building_occupy_steps;
    BuildingTypeClass const* const type = Class;
    if (type == nullptr) return;
#if TV2_EDITION_QM
    if (type->TechLevel != -1) return;
    if (At_Red(*this)) Eject_Occupants(false, false);
#else
    if (At_Red(*this)) Eject_Occupants(false);
#endif
    HouseClass* const neutral = Neutral_House();
    if (Occupants.Count() == 0) {
        if (House == neutral || neutral == nullptr) return;
        if (House != nullptr && House->Is_Player_Control()) {
            if (Rule != nullptr) VocClass::PlayGlobal(Rule->BuildingAbandonedSound, 1.0f, 0, nullptr);
            if (Submit_Radar_Event(RADAREVENT_GARRISON_ABANDONED, Cell_Of(Location)))
                VoxClass::Play("EVA_StructureAbandoned");
        }
        Refresh_State_Animations();
        Captured(neutral, false);
        return;
    }
    if (House != neutral || Occupants[0] == nullptr) return;
    HouseClass* const taker = Occupants[0]->House;
    Refresh_State_Animations();
    Captured(taker, false);
#if !TV2_EDITION_QM
    if (taker != nullptr && taker->Is_Player_Control()) {
        VoxClass::Play("EVA_StructureGarrisoned");
        if (Rule != nullptr) VocClass::PlayAt(Rule->BuildingGarrisonedSound, Center_Coord(), nullptr);
    }
#endif
}

bool BuildingClass::Is_Blocked_By_Occupier() const {
    using namespace building_occupy_steps;
    if (Class == nullptr) return false;
    Cell const origin = Cell_Of(Location);
    for (Cell const* offset = Class->Occupy_List(); offset->X != 0x7FFF || offset->Y != 0x7FFF; ++offset) {
        CellClass* const cell = building_local::Real_Cell(origin.X + offset->X, origin.Y + offset->Y);
        if (cell == nullptr) continue;
        for (ObjectClass* object = cell->OccupierPtr; object != nullptr; object = object->NextObject)
            if (object != this) return true;
    }
    return false;
}

void BuildingClass::Update_Overpowerers() {
    for (int i = Overpowerers.Count() - 1; i >= 0; i--) {
        InfantryClass const* const charger = Overpowerers[i];
        if (charger == nullptr || charger->Target != this) Overpowerers.Delete_Index(i);
    }
    int const count = Overpowerers.Count();
    bool const full_power = House != nullptr && House->Power_Fraction() == 1.0;
    IsOverpowered = count > 2 || (full_power && count >= 1 && IsOn);
}

void BuildingClass::Rotate_Overpowerer(InfantryClass* infantry) {
    int const at = Overpowerers.ID(infantry);
    if (at != -1) Overpowerers.Delete_Index(at);
    Overpowerers.Add(infantry);
}
