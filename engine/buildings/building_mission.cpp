// The building's missions.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "session/session.h"

// A building put down in play builds itself up first; one a scenario places, or the map editor,
// stands ready at once.
bool BuildingClass::Enter_Idle_Mode(bool initial, bool) {
    bool const idle = !initial || ScenarioInit != 0 || Debug_Map;
    Begin_Mode(idle ? BSTATE_IDLE : BSTATE_CONSTRUCTION);
    QueueMission(idle ? MISSION_GUARD : MISSION_CONSTRUCTION, false);
    return false;
}

// Selling turns a building back into its vehicle; a yard only for a session's human player who
// is allowed to move the base.
bool BuildingClass::Can_Be_Undeployed() const {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || type->UndeploysInto == nullptr) return false;
#if TV2_EDITION_QM
    if (!type->ConstructionYard) return true;
#else
    if (type->SensorArray || type->TickTank || type->ICBMLauncher || type->Artillary) return true;
#endif
    bool const redeploy = Session.Type != GAME_NORMAL && ArchiveTarget != nullptr && House != nullptr &&
                          House->Is_Human_Player() && Session.Options.MCVRedeploys;
#if TV2_EDITION_QM
    return redeploy && !IsMindControlled();
#else
    return redeploy;
#endif
}

// A building neither captures nor harvests: both keep the mission root's long wait.
int BuildingClass::Do_MISSION_CAPTURE() {
    return MissionClass::Do_MISSION_CAPTURE();
}

int BuildingClass::Do_MISSION_HARVEST() {
    return MissionClass::Do_MISSION_HARVEST();
}
