// Stand-ins of the houses until their subsystem is built: no player house, no player control,
// the human flag for humans, no computer player.
#include "foundation/standin.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "houses/aitrig.h"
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
#include "session/session.h"

HouseClass* PlayerPtr = nullptr;
HouseClass* ObserverPtr = nullptr;

// No computer player chooses production yet.
TechnoTypeClass const* HouseSuggestedObject = nullptr;
DynamicVectorClass<HouseClass const*> ExpertAICalls;
DynamicVectorClass<HouseChoiceCall> ProductionChoiceCalls;

TechnoTypeClass const* HouseClass::Suggest_New_Object(RTTIType, bool) const {
    STAND_IN("HouseClass::Suggest_New_Object");
    return HouseSuggestedObject;
}

// No computer player thinks yet: it chooses nothing and looks again in a minute of game time.
int HouseClass::Expert_AI() {
    STAND_IN("HouseClass::Expert_AI");
    ExpertAICalls.Add(this);
    return 900;
}

int HouseClass::AI_Building() {
    STAND_IN("HouseClass::AI_Building");
    ProductionChoiceCalls.Add({this, RTTI_BUILDINGTYPE});
    return 15;
}

int HouseClass::AI_Unit() {
    STAND_IN("HouseClass::AI_Unit");
    ProductionChoiceCalls.Add({this, RTTI_UNITTYPE});
    return 15;
}

int HouseClass::AI_Infantry() {
    STAND_IN("HouseClass::AI_Infantry");
    ProductionChoiceCalls.Add({this, RTTI_INFANTRYTYPE});
    return 15;
}

int HouseClass::AI_Aircraft() {
    STAND_IN("HouseClass::AI_Aircraft");
    ProductionChoiceCalls.Add({this, RTTI_AIRCRAFTTYPE});
    return 15;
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

// The conditions come with the computer players' triggers: until then a trigger holds exactly
// when it is enabled.
bool AITriggerTypeClass::ConditionMet(HouseClass*, HouseClass*, bool) const {
    STAND_IN("AITriggerTypeClass::ConditionMet");
    return IsEnabled;
}
