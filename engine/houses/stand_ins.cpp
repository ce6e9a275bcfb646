// Stand-ins of the houses until their subsystem is built: no player house, no player control,
// the human flag for humans, no computer player.
#include "foundation/standin.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "units/unit.h"
#include "rules/techtype.h"
#include "objects/object.h"
#include "map/cell.h"
#include "map/verdite.h"
#include "display/mouse.h"
#include "map/overtype.h"
#include "objects/waypoint.h"
#include "session/session.h"

HouseClass* PlayerPtr = nullptr;

// No computer player chooses production yet.
TechnoTypeClass const* HouseSuggestedObject = nullptr;

TechnoTypeClass const* HouseClass::Suggest_New_Object(RTTIType, bool) const {
    STAND_IN("HouseClass::Suggest_New_Object");
    return HouseSuggestedObject;
}

// A house without a computer player has nothing to do in its turn but let its next repair start
// once the last one's timer ran out, keep its power and radar up to date, its super weapons in
// step with its buildings and charging.
void HouseClass::AI() {
    STAND_IN("HouseClass::AI");
    if (IsRepairLocked && RepairTimer.Value() == 0) IsRepairLocked = false;
    Update_Power_And_Radar();
    if (IsRecalcNeeded) {
        IsRecalcNeeded = false;
        Update_Present_Super_Weapons();
#if TV2_EDITION_QM
        AISupers();
#else
        Enable_Available_Super_Weapons();
#endif
    }
    Super_Weapon_Handler();
}

int HouseClass::CountAliveTeams() {
    STAND_IN("HouseClass::CountAliveTeams");
    return 0;
}

#if TV2_EDITION_QM
int HouseClass::CountOtherUndefeatedHumanHouses() {
    STAND_IN("HouseClass::CountOtherUndefeatedHumanHouses");
    int count = 0;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* house = Houses[i];
        if (house != nullptr && house != this && house->IsHuman && !house->IsDefeated) count++;
    }
    return count;
}
#endif

// The plan's entries come with the houses' base planning: a house without any takes as many
// defence placeholders without a site as set here.
int HouseMadeBaseNodes = 0;

void HouseClass::Ensure_Base_Nodes() {
    STAND_IN("HouseClass::Ensure_Base_Nodes");
    if (Session.Type != GAME_NORMAL && !IsHuman) Computer_Paranoid();
    if (Base.Nodes.Count() == 0) {
        for (int i = 0; i < HouseMadeBaseNodes; i++) Base.Nodes.Add(BaseNodeClass(-1, CELL_NONE));
    }
}

// The rules for rebuilding lost buildings come with the houses' base planning: until then a lost
// building of a multiplayer game is not rebuilt, unless the tests of the callers say otherwise.
bool HouseCanRebuildNode = false;

bool HouseClass::Can_Rebuild_Node(BaseNodeClass const&) const {
    STAND_IN("HouseClass::Can_Rebuild_Node");
    return HouseCanRebuildNode;
}

// Nobody is sent until the houses know where their base is; the call is noted.
DynamicVectorClass<HouseClass const*> HouseRecalls;

void HouseClass::Recall_Units_To_Base() {
    STAND_IN("HouseClass::Recall_Units_To_Base");
    HouseRecalls.Add(this);
}

DynamicVectorClass<HouseCrateTally> HouseCrateTallies;

void HouseClass::Tally_Crate(int kind) {
    STAND_IN("HouseClass::Tally_Crate");
    HouseCrateTallies.Add(HouseCrateTally{this, kind});
}

#if TV2_EDITION_QM
int HouseActiveGatherers = 0;

int HouseClass::Active_Gatherers() const {
    STAND_IN("HouseClass::Active_Gatherers");
    return HouseActiveGatherers;
}
#endif
DynamicVectorClass<HouseKillTracked> HouseKillTrackers;


void HouseClass::Tracker_Kill(RTTIType kind, int type_index) {
    STAND_IN("HouseClass::Tracker_Kill");
    HouseKillTrackers.Add({this, kind, type_index});
}

// The houses keep no threat nodes yet.
void HouseClass::Activate_Threat_Node() {
    STAND_IN("HouseClass::Activate_Threat_Node");
}

// The base plan is the computer player's, not carried yet.
void HouseClass::Invalidate_Base_Node_Position(BuildingClass*) {
    STAND_IN("HouseClass::Invalidate_Base_Node_Position");
}

// The wall's overlay leaves the cell and the wall type's refund is paid.
bool HouseClass::Sell_Wall(Cell const& cell, bool) {
    STAND_IN("HouseClass::Sell_Wall");
    CellClass& here = Map[cell];
    if (here.OverlayTypeIndex < 0 || here.OverlayTypeIndex >= OverlayTypes.Count() || here.WallOwner != ID)
        return false;
    OverlayTypeClass const* const overlay = OverlayTypes[here.OverlayTypeIndex];
    for (int i = 0; i < BuildingTypes.Count(); ++i) {
        BuildingTypeClass const* const type = BuildingTypes[i];
        if (type != nullptr && type->Wall && type->ToOverlay == overlay) {
            Refund_Money(type->GetRefund(this, true));
            break;
        }
    }
    return here.Reduce_Wall(-1);
}

// The planning of waypoint paths comes later: until then each path is made on first need.
WaypointClass* HouseClass::Waypoint_At(Cell const& cell, int* path, int* index) const {
    STAND_IN("HouseClass::Waypoint_At");
    for (int p = 0; p < PATH_COUNT; ++p) {
        WaypointPathClass* const list = WaypointPaths[p];
        if (list == nullptr) continue;
        for (int i = 0; i < list->Count(); ++i) {
            WaypointClass& waypoint = list->Waypoints[i];
            if (Cell(short(waypoint.Coord.X / 256), short(waypoint.Coord.Y / 256)) != cell) continue;
            if (path != nullptr) *path = p;
            if (index != nullptr) *index = i;
            return &waypoint;
        }
    }
    return nullptr;
}

WaypointPathClass* HouseClass::Ensure_Path(int path) {
    STAND_IN("HouseClass::Ensure_Path");
    if (path < 0 || path >= PATH_COUNT) return nullptr;
    if (WaypointPaths[path] == nullptr) WaypointPaths[path] = new WaypointPathClass(path);
    return WaypointPaths[path];
}

WaypointPathClass* Find_House_Path(HouseClass const* house, int path) {
    STAND_IN("Find_House_Path");
    if (house == nullptr || path < 0 || path >= HouseClass::PATH_COUNT) return nullptr;
    return house->WaypointPaths[path];
}

int HouseClass::New_Waypoint_Path() {
    STAND_IN("HouseClass::New_Waypoint_Path");
    for (int p = 0; p < PATH_COUNT; ++p) {
        if (WaypointPaths[p] == nullptr || WaypointPaths[p]->Count() == 0) return p;
    }
    return -1;
}

bool HouseClass::Can_Add_Waypoint_To_Path(int path) const {
    STAND_IN("HouseClass::Can_Add_Waypoint_To_Path");
    if (path < 0 || path >= PATH_COUNT) return false;
    WaypointPathClass const* const list = WaypointPaths[path];
    return list == nullptr || list->LoopIndex == -1;
}

int HouseClass::Get_Current_Waypoint_Path() const {
    STAND_IN("HouseClass::Get_Current_Waypoint_Path");
    return CurrentWaypointPath;
}

void HouseClass::Set_Current_Waypoint_Path(int path) {
    STAND_IN("HouseClass::Set_Current_Waypoint_Path");
    CurrentWaypointPath = path;
}

// Zones come with the house's own logic: any building of the type on the map will do.
BuildingClass* HouseClass::Find_Building(BuildingTypeClass const* type, int) const {
    STAND_IN("HouseClass::Find_Building");
    if (type == nullptr) return nullptr;
    for (int i = 0; i < ::Buildings.Count(); i++) {
        BuildingClass* const building = ::Buildings[i];
        if (building != nullptr && building->House == this && building->Class == type && building->IsOnMap &&
            !building->IsInLimbo)
            return building;
    }
    return nullptr;
}
