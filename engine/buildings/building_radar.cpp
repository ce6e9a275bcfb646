// The building's first sight, its radar dots and visibility, the occupation mark of its cells,
// the vehicle test, the garrison's permission to fire and the super weapons it grants.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "foundation/globals.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "session/session.h"

namespace {

bool Seats_Play_Over_Network() {
    return Session.Type == GAME_IPX || Session.Type == GAME_INTERNET;
}

// A super weapon that needs a helper building counts only while the owner has one.
int Granted_Super(BuildingClass const& building, int index) {
    if (index < 0 || index >= SuperWeaponTypes.Count()) return -1;
    SuperWeaponTypeClass const* const super = SuperWeaponTypes[index];
    if (super == nullptr || super->AuxBuilding == nullptr) return index;
    HouseClass const* const house = building.House;
    return house != nullptr && house->Buildings_Of(super->AuxBuilding) > 0 ? index : -1;
}

constexpr unsigned BUILDING_OCCUPIED = 0x80;

} // namespace

// A building marks the whole cell, on every level: no bridge deck shares a building's cell.
void BuildingClass::Set_Occupy_Bit(Coord const& coord) {
    CellClass& cell = Map[coord];
    cell.OccupationFlags = cell.OccupationFlags | BUILDING_OCCUPIED;
}

void BuildingClass::Clear_Occupy_Bit(Coord const& coord) {
    CellClass& cell = Map[coord];
    cell.OccupationFlags = cell.OccupationFlags & ~BUILDING_OCCUPIED;
}

#if !TV2_EDITION_QM
// A deployed vehicle is still a vehicle; the yard, which also packs up, is not.
bool BuildingClass::Considered_Vehicle() const {
    return Class != nullptr && Class->UndeploysInto != nullptr && !Class->ConstructionYard;
}
#endif

bool BuildingClass::Revealed(HouseClass* house) {
    if (!TechnoClass::Revealed(house)) return false;
    if (House != nullptr) {
        if (ScenarioInit == 0 && Class != nullptr) {
            House->JustBuiltBuilding = Class->Fetch_Heap_ID();
            House->IsJustBuilt = true;
        }
        House->IsRecalcNeeded = true;
    }
    // A building still being raised opens when its buildup ends; a docked one has opened already.
    if (!HasAnyLink() && House != nullptr) {
        bool const building_up = Mission == MISSION_CONSTRUCTION;
        if (House->Is_Human_Player()) {
            if (!building_up && MissionQueue != MISSION_CONSTRUCTION) Grand_Opening(false);
        } else if (house == House && !building_up && !Seats_Play_Over_Network()) {
            // In a network game only the owner's own seat would see this reveal, at once on
            // placing, and its building would skip the buildup the other seats play out.
            Grand_Opening(false);
        }
    }
    return true;
}

bool BuildingClass::Is_Radar_Visible(DetectedType& detected) const {
    if (Class != nullptr && Class->Invisible) return false;
#if TV2_EDITION_QM
    if (IsInLimbo) return false;
#else
    if (Class != nullptr && Class->RadarVisible) return true;
#endif
    if (House != nullptr && House->Is_Player_Control()) return IsDiscoveredByPlayer;
#if TV2_EDITION_QM
    if (!Map.In_Local_Radar(Center_Coord())) return false;
    bool const windowed = true;
#else
    bool const windowed = MainWindow != nullptr;
#endif
    // Hidden only when the shroud covers both far corners of the foundation.
    int const width = Class != nullptr ? Class->Width() : 1;
    int const height = Class != nullptr ? Class->Height(false) : 1;
    Coord const far(Location.X + (width - 1) * 256, Location.Y + (height - 1) * 256, Location.Z);
    bool const shrouded = windowed && Map.Is_Shrouded(Location) && Map.Is_Shrouded(far);
    bool const cloaked = CloakState == 2 || CloakStage.Fetch_Stage() == 15;
    if (!cloaked && !shrouded && !IsFogged) return true;
    if (!Is_Sensed_By_Player()) return false;
    if ((PlayerPtr == nullptr || !PlayerPtr->Is_Ally(House)) && !shrouded && !IsFogged)
        detected = DETECTED_SENSED;
    return true;
}

void BuildingClass::Radar_Track() {
    DynamicVectorClass<Point2D> const& dots = Map.Get_Foundation(Class);
    for (int i = 0; i < dots.Count(); ++i)
        Map.Radar_Track(this, Point2D{RadarPosition.X + dots[i].X, RadarPosition.Y + dots[i].Y});
    IsRadarTracked = true;
}

void BuildingClass::Radar_Untrack() {
    DynamicVectorClass<Point2D> const& dots = Map.Get_Foundation(Class);
    for (int i = 0; i < dots.Count(); ++i)
        Map.Radar_Untrack(this, Point2D{RadarPosition.X + dots[i].X, RadarPosition.Y + dots[i].Y});
    IsRadarTracked = false;
}

void BuildingClass::Plot_On_Radar() const {
    DynamicVectorClass<Point2D> const& dots = Map.Get_Foundation(Class);
    for (int i = 0; i < dots.Count(); ++i)
        Map.Radar_Pixel(Point2D{RadarPosition.X + dots[i].X, RadarPosition.Y + dots[i].Y});
}

#if TV2_EDITION_QM
bool BuildingClass::CanOccupyFire() const {
    return Class != nullptr && Class->CanBeOccupied && Class->CanOccupyFire && Occupants.Count() > 0;
}

int BuildingClass::FirstActiveSWIdx() const {
    return Class != nullptr ? Granted_Super(*this, Class->SuperWeapon) : -1;
}

int BuildingClass::SecondActiveSWIdx() const {
    return Class != nullptr ? Granted_Super(*this, Class->SuperWeapon2) : -1;
}
#else
int BuildingClass::Fetch_Super_Weapon() const {
    return Class != nullptr ? Granted_Super(*this, Class->SuperWeapon) : -1;
}

int BuildingClass::Fetch_Super_Weapon2() const {
    return Class != nullptr ? Granted_Super(*this, Class->SuperWeapon2) : -1;
}
#endif
