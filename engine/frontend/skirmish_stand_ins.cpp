// Stand-ins of the map choice and the lobby's dialog helpers that the skirmish dialog reaches,
// until their subsystem brings them: the map-selection dialog is cancelled at once, and no preview
// is drawn.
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

int Scenario_Dialog(HWND) {
    STAND_IN("Scenario_Dialog");
    return 2;
}
