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
#include "foundation/fastmath.h"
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
#include "units/unittype.h"

namespace building_occupy_steps {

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
            if (Submit_Radar_Event(RADAREVENT_STRUCTURE_ABANDONED, Cell_Of(Location)))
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
    Note_Listed(this, infantry);
}

#if TV2_EDITION_QM
namespace building_occupy_steps {

constexpr RadioMessageType RADIO_OVER_AND_OUT = RadioMessageType(3);
// The drive locomotor's tracks into a bunker by the vehicle's facing, and out of it.
constexpr int TRACK_IN_NORTH_EAST = 67;
constexpr int TRACK_IN_SOUTH_EAST = 68;
constexpr int TRACK_IN_OTHER = 69;
constexpr int TRACK_IN_NORTH_WEST = 70;
constexpr int TRACK_OUT = 71;

// Scaled by 65534 to the turn, as the game's own direction between two points is.
DirType Direction_Between(Coord const& from, Coord const& to) {
    if (from.X == to.X && from.Y == to.Y) return DirType{0, 0};
    return DirType::From_Radians(
        fastmath::atan2(double(from.Y) - double(to.Y), double(to.X) - double(from.X)));
}

bool In_Foundation(BuildingClass const& building, Cell const& cell) {
    Cell const origin = Cell_Of(building.Location);
    for (Cell const* offset = building.Class->Occupy_List(); offset->X != 0x7FFF || offset->Y != 0x7FFF;
         ++offset)
        if (origin.X + offset->X == cell.X && origin.Y + offset->Y == cell.Y) return true;
    return false;
}

// Every techno but the building and the vehicle on the foundation; `scatter` sends them off.
bool Others_On_Foundation(BuildingClass& building, TechnoClass const* vehicle, bool scatter) {
    bool found = false;
    Cell const origin = Cell_Of(building.Location);
    Coord const centre = building.Center_Coord();
    for (Cell const* offset = building.Class->Occupy_List(); offset->X != 0x7FFF || offset->Y != 0x7FFF;
         ++offset) {
        CellClass* const cell = building_local::Real_Cell(origin.X + offset->X, origin.Y + offset->Y);
        if (cell == nullptr) continue;
        for (ObjectClass* object = cell->OccupierPtr; object != nullptr; object = object->NextObject) {
            if (object == &building || object == vehicle || !object->Is_Techno_Kind()) continue;
            found = true;
            if (scatter) object->Scatter(centre, true, false);
        }
    }
    return found;
}

bool Stopped(FootClass& foot) {
    return !foot.Locomotor || !foot.Locomotor->Is_Moving_Now();
}

int Entry_Track(DirType facing) {
    int const step = ((facing.Raw >> 7) + 1) & ~1 & 511;
    switch (step) {
    case 64:
        return TRACK_IN_NORTH_EAST;
    case 192:
        return TRACK_IN_SOUTH_EAST;
    case 448:
        return TRACK_IN_NORTH_WEST;
    default:
        return TRACK_IN_OTHER;
    }
}

// The way out: onto the leaving track towards the point south-west of the bunker's centre.
void Drive_Out(BuildingClass const& bunker, FootClass& vehicle) {
    Coord const centre = bunker.Center_Coord();
    if (vehicle.Locomotor) {
        vehicle.Locomotor->Power_On();
        vehicle.Locomotor->Force_Track(TRACK_OUT, Coord(centre.X - 128, centre.Y + 128, centre.Z));
    }
    vehicle.Set_Speed(1.0);
}

void Walls_Down(BuildingClass& bunker) {
    for (BAnimType slot : {BANIM_SPECIAL_1, BANIM_SPECIAL_2}) {
        delete bunker.Anims[slot];
        bunker.Anims[slot] = nullptr;
    }
    if (Rule != nullptr && Rule->BunkerWallsDownSound != -1)
        VocClass::PlayAt(Rule->BunkerWallsDownSound, bunker.Location, nullptr);
    bunker.Begin_Anim(BANIM_SPECIAL_3, false, 0);
    bunker.Begin_Anim(BANIM_SPECIAL_4, false, 0);
}

} // namespace building_occupy_steps

void BuildingClass::UpdateBunker() {
    using namespace building_occupy_steps;
    TechnoClass* const partner = BunkerLink != nullptr ? BunkerLink.Get() : Radio_Link(0);
    if (partner == nullptr || partner->Fetch_RTTI() != RTTI_UNIT || Class == nullptr) {
        BunkerState = 0;
        QueueMission(MISSION_GUARD, false);
        return;
    }
    UnitClass* const vehicle = static_cast<UnitClass*>(partner);
    Coord const centre = Center_Coord();
    switch (BunkerState) {
    case 0:
        if (!In_Foundation(*this, vehicle->Get_Cell()) || !Stopped(*vehicle)) return;
        Others_On_Foundation(*this, vehicle, true);
        BunkerState = 1;
        return;
    case 1:
        if (Others_On_Foundation(*this, vehicle, false)) return;
        vehicle->PrimaryFacing.Set_Desired(Direction_Between(vehicle->Center_Coord(), centre));
        BunkerState = 2;
        return;
    case 2:
        if (vehicle->PrimaryFacing.Is_Rotating()) return;
        if (vehicle->Locomotor)
            vehicle->Locomotor->Force_Track(Entry_Track(vehicle->PrimaryFacing.Current()), centre);
        vehicle->Set_Speed(1.0);
        BunkerState = 3;
        return;
    case 3:
        if (!In_Foundation(*this, vehicle->Get_Cell()) || !Stopped(*vehicle)) return;
        vehicle->PrimaryFacing.Set_Desired(DirType{0x8000, 0});
        BunkerState = 4;
        return;
    case 4:
        if (vehicle->PrimaryFacing.Is_Rotating()) return;
        Begin_Anim(BANIM_SPECIAL_1, false, 0);
        Begin_Anim(BANIM_SPECIAL_2, false, 0);
        BunkerState = 5;
        return;
    case 5:
        BunkerLink = vehicle;
        vehicle->BunkerLink = this;
        vehicle->GroupNumber = -1;
        vehicle->Unselect();
        BunkerState = 6;
        vehicle->QueueMission(MISSION_GUARD, false);
        if (Rule != nullptr && Rule->BunkerWallsUpSound != -1)
            VocClass::PlayAt(Rule->BunkerWallsUpSound, Location, nullptr);
        return;
    default:
        return;
    }
}

void BuildingClass::UnloadBunker() {
    using namespace building_occupy_steps;
    TechnoClass* const partner = BunkerLink;
    if (partner == nullptr || partner->Fetch_RTTI() != RTTI_UNIT) return;
    Drive_Out(*this, *static_cast<UnitClass*>(partner));
    partner->BunkerLink = nullptr;
    BunkerLink = nullptr;
    Transmit_Message(RADIO_OVER_AND_OUT, partner);
}

void BuildingClass::ClearBunker() {
    using namespace building_occupy_steps;
    for (BAnimType slot : {BANIM_SPECIAL_1, BANIM_SPECIAL_2}) {
        delete Anims[slot];
        Anims[slot] = nullptr;
    }
    TechnoClass* const partner = BunkerLink;
    if (partner == nullptr) return;
    if (Rule != nullptr && Rule->BunkerWallsDownSound != -1)
        VocClass::PlayAt(Rule->BunkerWallsDownSound, Location, nullptr);
    Begin_Anim(BANIM_SPECIAL_3, false, 0);
    Begin_Anim(BANIM_SPECIAL_4, false, 0);
    Transmit_Message(RADIO_OVER_AND_OUT, partner);
    partner->BunkerLink = nullptr;
    BunkerLink = nullptr;
    BunkerState = 0;
    QueueMission(MISSION_GUARD, false);
}

void BuildingClass::EmptyBunker() {
    using namespace building_occupy_steps;
    Walls_Down(*this);
    TechnoClass* const partner = BunkerLink;
    if (partner == nullptr) {
        BunkerState = 0;
        QueueMission(MISSION_GUARD, false);
        return;
    }
    if (partner->Fetch_RTTI() != RTTI_UNIT) return;
    UnitClass* const vehicle = static_cast<UnitClass*>(partner);
    vehicle->BunkerLink = nullptr;
    Drive_Out(*this, *vehicle);
    Cell const here = Cell_Of(Location);
    Cell const start(short(here.X - 1), short(here.Y + 1));
    SpeedType const speed = vehicle->Class != nullptr ? vehicle->Class->SpeedType : SPEED_TRACK;
    Cell const spot = Map.Nearby_Location(start, speed, -1, MZONE_NORMAL, false, Point2D{1, 1}, false, false,
                                          false, false, CELL_NONE, false, false);
    if (CellClass* const cell = building_local::Real_Cell(spot.X, spot.Y))
        vehicle->Assign_Destination(cell, true);
    vehicle->QueueMission(MISSION_MOVE, false);
    BunkerLink = nullptr;
    BunkerState = 0;
    QueueMission(MISSION_GUARD, false);
    Transmit_Message(RADIO_OVER_AND_OUT, vehicle);
}
#endif
