// The chosen map's identity in the session, and stand-ins of the map choice that the skirmish
// dialog reaches, until their subsystem brings them: the session's map list is the whole choice.
#include <cstdio>
#include <cstring>

#include "files/hxfile.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "frontend/skirmish.h"
#include "game/scenario.h"
#include "lobby/multiplayer.h"
#include "ownerdraw/odmessages.h"
#include "session/session.h"

bool Set_Scenario_Info_From_Index(int index) {
    GameOptionsType& options = Session.Options;
    if (index < 0 || index >= Session.Scenarios.Count() || Session.Scenarios[index] == nullptr) {
        options.ScenarioDescription[0] = 0;
        Session.ScenarioFileName[0] = 0;
        Session.ScenarioDigest[0] = 0;
        Session.ScenarioFileLength = 0;
        Session.ScenarioIsOfficial = false;
        Session.ScenarioMaxPlayers = 0;
        return false;
    }
    MultiMission const& map = *Session.Scenarios[index];
    options.ScenarioIndex = index;
    size_t n = 0;
    for (; n + 1 < GameOptionsType::DESCRIPTION_LENGTH && map.Description[n] != 0; ++n)
        options.ScenarioDescription[n] = map.Description[n];
    options.ScenarioDescription[n] = 0;
    std::snprintf(Session.ScenarioDigest, sizeof Session.ScenarioDigest, "%s", map.Digest);
    std::snprintf(Session.ScenarioFileName, sizeof Session.ScenarioFileName, "%s", map.Filename);
    if (Scen != nullptr) std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s", map.Filename);
    Session.ScenarioIsOfficial = map.Official != 0;
    // The lobby seats as many as the map has starts, and the game mode allows.
    int most = RandomMapWaypointCount(index);
    if (Session.GameMode != nullptr) {
        int const fixed = Session.GameMode->FixedPlayerCount();
        if (fixed != -1 && fixed < most) most = fixed;
    }
    Session.ScenarioMaxPlayers = most;
    // What the guests compare their own copy against; a list entry without its file has none.
    HXFileClass file(map.Filename);
    Session.ScenarioFileLength = file.Is_Available() ? int(file.Size()) : 0;
    return true;
}

// The map's start positions: the most players its list entry allows.
int RandomMapWaypointCount(int index) {
    STAND_IN("RandomMapWaypointCount");
    if (index < 0 || index >= Session.Scenarios.Count() || Session.Scenarios[index] == nullptr) return 0;
    int const most = Session.Scenarios[index]->MaxPlayers;
    return most < 0 ? 0 : most > 8 ? 8 : most;
}
