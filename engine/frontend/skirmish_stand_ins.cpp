// Stand-ins of the map choice and the lobby's dialog helpers that the skirmish dialog reaches,
// until their subsystem brings them: the session's map list is the whole choice, the map-selection
// dialog is cancelled at once, and no preview is drawn.
#include <cstdio>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/standin.h"
#include "frontend/skirmish.h"
#include "game/scenario.h"
#include "ownerdraw/odmessages.h"
#include "session/session.h"

bool Set_Scenario_Info_From_Index(int index) {
    STAND_IN("Set_Scenario_Info_From_Index");
    if (index < 0 || index >= Session.Scenarios.Count() || Session.Scenarios[index] == nullptr) {
        Session.ScenarioMaxPlayers = 0;
        return false;
    }
    // The lobby seats as many as the map has starts.
    Session.ScenarioMaxPlayers = RandomMapWaypointCount(index);
    MultiMission const& map = *Session.Scenarios[index];
    GameOptionsType& options = Session.Options;
    options.ScenarioIndex = index;
    size_t n = 0;
    for (; n + 1 < GameOptionsType::DESCRIPTION_LENGTH && map.Description[n] != 0; ++n)
        options.ScenarioDescription[n] = map.Description[n];
    options.ScenarioDescription[n] = 0;
    std::snprintf(Session.ScenarioFileName, sizeof Session.ScenarioFileName, "%s", map.Filename);
    if (Scen != nullptr) std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s", map.Filename);
    return true;
}

// The map's start positions: the most players its list entry allows.
int RandomMapWaypointCount(int index) {
    STAND_IN("RandomMapWaypointCount");
    if (index < 0 || index >= Session.Scenarios.Count() || Session.Scenarios[index] == nullptr) return 0;
    int const most = Session.Scenarios[index]->MaxPlayers;
    return most < 0 ? 0 : most > 8 ? 8 : most;
}

int Scenario_Dialog(HWND) {
    STAND_IN("Scenario_Dialog");
    return 2;
}

