// Trigger actions on houses: the computer player's switches and ratios, alliances, base cells,
// technology, super weapons, and house-wide destruction, takeover and restoration.
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "rules/techtype.h"
#include "triggers/taction.h"
#include "triggers/trigger.h"

namespace taction_house_steps {

// The house a house-naming action names: the expansion resolves its special numbers, the base
// edition indexes the houses with the value.
HouseClass* Named_House(TriggerClass* trigger, int value) {
#if TV2_EDITION_QM
    // Every caller in this file tests the result for null before using it, so a value that names
    // no house ends the action with false.
    return TActionClass::FindHouseByIndex(trigger, value);
#else
    (void)trigger;
    // The value is only cast here, with no range test of its own, so the lookup's result must be
    // tested by the caller.
    return House_From_HousesType(HousesType(value));
#endif
}

// The house's super weapon of that index; null outside its list.
SuperClass* Super_At(HouseClass* house, int index) {
    // The index comes straight from the action's Value, so both ends are checked before the list
    // is read. With five weapons in the list, 0 to 4 pass, while -1 and 5 give null.
    if (house == nullptr || index < 0 || index >= house->Supers.Count()) return nullptr;
    return house->Supers[index];
}

// The player's house sees the granted weapon on its sidebar.
void Show_Granted(HouseClass* house, int index) {
    // The sidebar belongs to the player at this machine, so a grant to another house must leave it
    // untouched.
    if (house == nullptr || house != PlayerPtr) return;
    Map.Add(RTTI_SPECIAL, index);
    // The tab is worked out from the same type and index as the entry just added, so the redraw
    // falls on the tab that holds it.
    Map.Flag_Tab_To_Redraw(SidebarClass::Which_Tab(RTTI_SPECIAL, index));
}

} // namespace taction_house_steps

namespace taction_shared {

Cell Waypoint_Cell(int waypoint) {
    // Waypoint numbers run from 0 to WAYPOINT_COUNT - 1. A number outside that, or no scenario at
    // all, gives CELL_NONE, which callers can test instead of checking the number again.
    if (Scen == nullptr || waypoint < 0 || waypoint >= ScenarioClass::WAYPOINT_COUNT) return CELL_NONE;
    return Scen->Get_Waypoint_Cell(waypoint);
}

#if TV2_EDITION_QM
TechnoTypeClass* Techno_Type_Named(char const* name) {
    // The walk runs from the end of the list, so if two types shared a name the later one would be
    // found. The comparison is case-sensitive.
    for (int i = TechnoTypes.Count() - 1; i >= 0; i--) {
        TechnoTypeClass* const type = TechnoTypes[i];
        if (type != nullptr && std::strcmp(type->ID_Name(), name) == 0) return type;
    }
    return nullptr;
}
#endif

} // namespace taction_shared

using taction_house_steps::Named_House;
using taction_house_steps::Super_At;
using taction_shared::Waypoint_Cell;

// Acts on the house that Value names. The trigger's own house is passed in but left unnamed and
// unused, as in the other actions here that look up only one house.
bool TActionClass::TAction_BEGIN_PRODUCTION(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->ProductionStarted = true;
    return true;
}

// Only sets a flag on the house; no team is made during this call.
bool TActionClass::TAction_AUTOCREATE(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->AutocreateAllowed = true;
    return true;
}

// Sets the same flag that TAction_STOP_AI_TRIGGERS clears, so the two can be used in turn and
// repeating one changes nothing further.
bool TActionClass::TAction_BEGIN_AI_TRIGGERS(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->AITriggersActive = true;
    return true;
}

bool TActionClass::TAction_STOP_AI_TRIGGERS(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->AITriggersActive = false;
    return true;
}

bool TActionClass::TAction_FIRE_SALE(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    // MoneyState is overwritten whatever it held before, and nothing is sold within this call.
    if (house == nullptr) return false;
    // The fire-sale state: its next expert turn sells everything and sends all to hunt.
    house->MoneyState = 4;
    return true;
}

bool TActionClass::TAction_ALL_HUNT(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->All_To_Hunt();
    return true;
}

bool TActionClass::TAction_CHEER(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->Cheer();
    return true;
}

// Joins two houses: the trigger's own and the one Value names. Both must exist before either is
// changed, so a failed lookup cannot leave a one-sided alliance.
bool TActionClass::TAction_MAKE_ALLY(HouseClass* house, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const other = Named_House(trigger, Value);
    if (house == nullptr || other == nullptr) return false;
    house->Make_Ally(other, false);
    // Each house keeps its own view of the other, so the call is made once from each side. Leaving
    // one out would make the tie one-way.
    other->Make_Ally(house, false);
    return true;
}

// The mirror of TAction_MAKE_ALLY, with the same null test first and the same call from both
// sides.
bool TActionClass::TAction_MAKE_ENEMY(HouseClass* house, ObjectClass*, TriggerClass* trigger, Cell const&) {
    HouseClass* const other = Named_House(trigger, Value);
    if (house == nullptr || other == nullptr) return false;
    house->Make_Enemy(other, false);
    other->Make_Enemy(house, false);
    return true;
}

// Here Value is a mode stored on the trigger's own house and does not name a house, which is why
// the trigger is not needed. The number is stored without a range check.
bool TActionClass::TAction_PREFERRED_TARGET(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return false;
    house->SuperWeaponMode = Value;
    return true;
}

// This and the three team ratio actions below store Value as it stands in one field each. They do
// not adjust one another, so a script that wants the ratios to balance has to set each of them.
bool TActionClass::TAction_SET_AI_TRIGGER_TEAM_RATIO(HouseClass* house, ObjectClass*, TriggerClass*,
                                                     Cell const&) {
    if (house == nullptr) return false;
    house->RatioAITriggerTeam = Value;
    return true;
}

bool TActionClass::TAction_SET_TEAM_AIRCRAFT_RATIO(HouseClass* house, ObjectClass*, TriggerClass*,
                                                   Cell const&) {
    if (house == nullptr) return false;
    house->RatioTeamAircraft = Value;
    return true;
}

bool TActionClass::TAction_SET_TEAM_INFANTRY_RATIO(HouseClass* house, ObjectClass*, TriggerClass*,
                                                   Cell const&) {
    if (house == nullptr) return false;
    house->RatioTeamInfantry = Value;
    return true;
}

bool TActionClass::TAction_SET_TEAM_UNIT_RATIO(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return false;
    house->RatioTeamUnits = Value;
    return true;
}

bool TActionClass::TAction_BASE_BUILDING(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return true;
    // Only the low byte of Value counts, and only 1 turns base building on. 257 has a low byte of
    // 1 and turns it on; 0 and 2 turn it off. Turning it off leaves the base cells and the plan as
    // they were.
    if ((Value & 0xFF) != 1) {
        house->IsBaseBuilding = false;
        return true;
    }
    house->IsBaseBuilding = true;
    // The first construction yard anchors the base. Without one the flag is still set, but the
    // cells keep their earlier values.
    if (house->ConYards.Count() > 0 && house->ConYards[0] != nullptr) {
        Cell const cell = Cell_Of(house->ConYards[0]->Location);
#if TV2_EDITION_QM
        house->Set_Base_Spawn_Cell(cell);
#else
        house->BaseCenter = Cell_Centre(cell);
#endif
        house->BaseBuildingCell = cell;
        // The plan's site search measures from its centre; a plan the scenario gave would
        // otherwise have none, and every new building would be sent onto the yard itself.
        house->Base.Center = cell;
    }
    // A plan that already has nodes, such as one from the scenario, is kept; only an empty one is
    // started afresh. This comes after the centre is set, so a new plan begins with the yard's
    // cell already in place.
    if (house->Base.Nodes.Count() == 0) house->Begin_Construction();
    return true;
}

// Value is an index into the house's weapons. An index outside the list, or no house, still
// reports true, unlike the charge and reset actions further down.
bool TActionClass::TAction_1_SPECIAL(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    SuperClass* const weapon = Super_At(house, Value);
    if (weapon == nullptr) return true;
#if TV2_EDITION_QM
    weapon->Grant(true, false, false);
#else
    weapon->Enable(true, false, false);
#endif
    // The weapon is granted before the sidebar entry is added, so the entry does not appear for a
    // weapon the house lacks.
    taction_house_steps::Show_Granted(house, Value);
    return true;
}

// Differs from TAction_1_SPECIAL in the first argument of the grant, false instead of true, and in
// clearing CanHold.
bool TActionClass::TAction_FULL_SPECIAL(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    SuperClass* const weapon = Super_At(house, Value);
    if (weapon == nullptr) return true;
#if TV2_EDITION_QM
    weapon->Grant(false, false, false);
#else
    weapon->Enable(false, false, false);
#endif
    // Cleared after the grant, so that nothing the grant does to this field can override it.
    weapon->CanHold = false;
    taction_house_steps::Show_Granted(house, Value);
    return true;
}

bool TActionClass::TAction_SET_TECH_LEVEL(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
#if TV2_EDITION_QM
    (void)house;
    // In this edition TypeName picks the type and Value is the new level. A name that matches
    // nothing changes no type, but the houses are still marked below.
    if (TechnoTypeClass* const type = taction_shared::Techno_Type_Named(TypeName)) type->TechLevel = Value;
    // The level belongs to the type and is shared by all houses, so each of them has to work out
    // again what it may build.
    for (int i = 0; i < Houses.Count(); i++)
        if (Houses[i] != nullptr) Houses[i]->IsRecalcNeeded = true;
#else
    // In this edition Value is the index of the type and Value2 the new level, so the two numbers
    // must not be swapped. An index outside the list changes nothing.
    if (Value >= 0 && Value < TechnoTypes.Count() && TechnoTypes[Value] != nullptr)
        TechnoTypes[Value]->TechLevel = Value2;
    // Only the trigger's own house is marked for recalculation here, though the level is stored on
    // the shared type.
    if (house != nullptr) house->IsRecalcNeeded = true;
#endif
    return true;
}

#if TV2_EDITION_QM
bool TActionClass::TAction_SetSWChargeLevel(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    SuperClass* const weapon = Super_At(house, Value);
    // The cast turns a negative number into a very large one, so one comparison checks both ends:
    // -1 becomes 4294967295 and is refused, while 0 and 100 pass. The weapon must also have been
    // granted already.
    if (weapon == nullptr || !weapon->IsGranted || unsigned(Value2) > 100u) return false;
    weapon->SetCharge(Value2);
    return true;
}

// Unlike the charge action, this does not ask for the weapon to be granted, so a recharge time can
// be set in advance. Value2 is passed on without a range check.
bool TActionClass::TAction_SetSWRechargeTime(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    SuperClass* const weapon = Super_At(house, Value);
    if (weapon == nullptr) return false;
    weapon->SetRechargeTime(Value2);
    return true;
}

bool TActionClass::TAction_ResetSWRechargeTime(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    SuperClass* const weapon = Super_At(house, Value);
    if (weapon == nullptr) return false;
    weapon->ResetRechargeTime();
    return true;
}

bool TActionClass::TAction_ResetSW(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    SuperClass* const weapon = Super_At(house, Value);
    if (weapon == nullptr) return false;
    weapon->Reset();
    return true;
}

bool TActionClass::TAction_SetPreferredTargetCell(HouseClass* house, ObjectClass*, TriggerClass*,
                                                  Cell const&) {
    Cell const cell = Waypoint_Cell(Waypoint);
    // The cell is looked up first but used only after this test, so a waypoint number outside the
    // table leaves the earlier target cell in force.
    if (house == nullptr || cell == CELL_NONE) return false;
    house->Set_Preferred_Target_Cell(cell);
    return true;
}

bool TActionClass::TAction_ResetTargetCell(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return false;
    house->Reset_Preferred_Target_Cell();
    return true;
}

bool TActionClass::TAction_SetBaseCenter(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    Cell const cell = Waypoint_Cell(Waypoint);
    if (house == nullptr || cell == CELL_NONE) return false;
    house->Set_Base_Center(cell);
    return true;
}

// Undoes TAction_SetBaseCenter through the house's own reset and reads neither Value nor Waypoint.
bool TActionClass::TAction_ResetBaseCenter(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return false;
    house->Reset_Base_Center();
    return true;
}

bool TActionClass::TAction_SetDefenseCell(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    Cell const cell = Waypoint_Cell(Waypoint);
    if (house == nullptr || cell == CELL_NONE) return false;
    house->Set_Defense_Cell(cell);
    return true;
}

bool TActionClass::TAction_ResetDefenseCell(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return false;
    house->Reset_Defense_Cell();
    return true;
}

bool TActionClass::TAction_RADAR_BLACKOUT(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return false;
    // Value is passed on as it stands, with no scaling or lower limit applied here.
    house->Create_Radar_Outage(Value);
    return true;
}

// An unset waypoint gives no place to warp to.
bool TActionClass::TAction_TELEPORT_HOUSE(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    Cell const cell = Waypoint_Cell(Waypoint);
    if (house == nullptr || cell == CELL_NONE) return false;
    house->TeleportUnitsTo(cell);
    return true;
}

bool TActionClass::TAction_DESTROY_ALL_OBJECTS(HouseClass*, ObjectClass*, TriggerClass* trigger,
                                               Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->Blowup_All();
    return true;
}

bool TActionClass::TAction_DESTROY_ALL_BUILDINGS(HouseClass*, ObjectClass*, TriggerClass* trigger,
                                                 Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->Destroy_All_Buildings();
    return true;
}

bool TActionClass::TAction_DESTROY_ALL_NON_NAVAL_UNITS(HouseClass*, ObjectClass*, TriggerClass* trigger,
                                                       Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->Destroy_All_Non_Buildings_Non_Naval();
    return true;
}

bool TActionClass::TAction_DESTROY_ALL_NAVAL_UNITS(HouseClass*, ObjectClass*, TriggerClass* trigger,
                                                   Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->Destroy_All_Non_Buildings_Naval();
    return true;
}

// The trigger's own house is the one that gains: it is the receiver of the call, and the house
// Value names is the one taken from.
bool TActionClass::TAction_MIND_CONTROL_BUILDINGS(HouseClass* house, ObjectClass*, TriggerClass* trigger,
                                                  Cell const&) {
    HouseClass* const from = Named_House(trigger, Value);
    if (house == nullptr || from == nullptr) return false;
    house->MindControlBuildings(from);
    return true;
}

// The opposite direction to TAction_MIND_CONTROL_BUILDINGS: the trigger's own house gives, and the
// house Value names receives.
bool TActionClass::TAction_RELINQUISH_BUILDINGS(HouseClass* house, ObjectClass*, TriggerClass* trigger,
                                                Cell const&) {
    HouseClass* const to = Named_House(trigger, Value);
    if (house == nullptr || to == nullptr) return false;
    house->RelinquishBuildings(to);
    return true;
}

bool TActionClass::TAction_RESTORE_STARTING_UNITS(HouseClass*, ObjectClass*, TriggerClass* trigger,
                                                  Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->RespawnStartingForces();
    return true;
}

bool TActionClass::TAction_RESTORE_STARTING_BUILDINGS(HouseClass*, ObjectClass*, TriggerClass* trigger,
                                                      Cell const&) {
    HouseClass* const house = Named_House(trigger, Value);
    if (house == nullptr) return false;
    house->RespawnStartingBuildings();
    return true;
}

bool TActionClass::TAction_CreateBuildingAt(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return false;
    Coord coord = Cell_Centre(Waypoint_Cell(Waypoint));
    int const index = BuildingTypeClass::From_Name(TypeName);
    // The name lookup gives an index, checked at both ends before the list is read, so an unknown
    // TypeName ends here before anything is created.
    if (index < 0 || index >= BuildingTypes.Count() || BuildingTypes[index] == nullptr) return false;
    // The new building belongs to the trigger's own house. It exists from here on but has no place
    // on the map until ForceCreate succeeds.
    ObjectClass* const made = BuildingTypes[index]->Create_One_Of(house);
    if (made == nullptr) return false;
    BuildingClass* const building = static_cast<BuildingClass*>(made);
    if (!building->ForceCreate(coord, 0)) {
        // A building that could not be placed is deleted, or it would remain as an object owned by
        // the house but standing nowhere.
        building->Delete_Me();
        return false;
    }
    // Runs only once the building stands on the map, since a failed placement has already
    // returned.
    building->Grand_Opening(false);
    return true;
}

bool TActionClass::TAction_FlashBuildingsOfType(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    if (house == nullptr) return false;
    for (int i = 0; i < house->Buildings.Count(); i++) {
        BuildingClass* const building = house->Buildings[i];
        if (building == nullptr || building->Class == nullptr) continue;
        // Value is the number of flashes, written over any count still running. The name match is
        // exact, and finding no match still reports true.
        if (std::strcmp(building->Class->ID_Name(), TypeName) == 0) building->Flasher.FlashCount = Value;
    }
    return true;
}
#endif
