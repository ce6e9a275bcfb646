// The building's missions.
#include "buildings/building.h"
#include "foundation/globals.h"

// A building put down in play builds itself up first; one a scenario places, or the map editor,
// stands ready at once.
bool BuildingClass::Enter_Idle_Mode(bool initial, bool) {
    bool const idle = !initial || ScenarioInit != 0 || Debug_Map;
    Begin_Mode(idle ? BSTATE_IDLE : BSTATE_CONSTRUCTION);
    QueueMission(idle ? MISSION_GUARD : MISSION_CONSTRUCTION, false);
    return false;
}
