// The chosen map's identity in the session, and the number of starts a map of the list has.
#include <cstdio>

#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgbox.h"
#include "frontend/skirmish.h"
#include "game/scenario.h"
#include "lobby/multiplayer.h"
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
    HXFileClass file(map.Filename);
    if (!file.Is_Available()) {
        // The chosen map stays the one before; the callers put its index back.
        BKMessageBox::Process(StringTable::LoadString("TXT_UNABLE_READ_SCENARIO"),
                              StringTable::LoadString("TXT_OK"));
        return false;
    }
    options.ScenarioIndex = index;
    size_t n = 0;
    for (; n + 1 < GameOptionsType::DESCRIPTION_LENGTH && map.Description[n] != 0; ++n)
        options.ScenarioDescription[n] = map.Description[n];
    options.ScenarioDescription[n] = 0;
    std::snprintf(Session.ScenarioDigest, sizeof Session.ScenarioDigest, "%s", map.Digest);
    std::snprintf(Session.ScenarioFileName, sizeof Session.ScenarioFileName, "%s", map.Filename);
    if (Scen != nullptr) std::snprintf(Scen->FileName, sizeof Scen->FileName, "%s", map.Filename);
    Session.ScenarioIsOfficial = map.Official != 0;
    int most = RandomMapWaypointCount(index);
    if (Session.GameMode != nullptr) {
        int const fixed = Session.GameMode->FixedPlayerCount();
        if (fixed != -1 && fixed < most) most = fixed;
    }
    Session.ScenarioMaxPlayers = most;
    Session.ScenarioFileLength = int(file.Size());
    return true;
}

// The map's start waypoints 0 to 7; a map without any (a generated one) says how many players it
// has, none meaning eight.
int RandomMapWaypointCount(int index) {
    if (index < 0 || index >= Session.Scenarios.Count() || Session.Scenarios[index] == nullptr) return 0;
    HXFileClass file(Session.Scenarios[index]->Filename);
    if (!file.Is_Available()) return 0;
    HXINIClass ini;
    if (!ini.Load(file)) return 0;
    int count = 0;
    for (int i = 0; i < 8; i++) {
        char const key[2] = {char('0' + i), 0};
        if (ini.Get_Int("Waypoints", key, -1) != -1) count++;
    }
    if (count > 0) return count;
    int const players = ini.Get_Int("RandomMap", "NumPlayers", 0);
    return players == 0 ? 8 : players;
}
