// Stand-ins of the game modes and the lobby until their subsystem is built: no game mode is
// registered and no network session opens, so there is nothing to free or close; the player
// does not give up.
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "lobby/lobby.h"
#include "lobby/mappreview.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg.h"
#include "lobby/netdlg2.h"
#include "lobby/netgameopt.h"
#include "session/session.h"

// No scenario list yet: nothing to describe.
WCHAR const* Lobby_Scenario_Description() {
    STAND_IN("Lobby_Scenario_Description");
    return u"";
}
