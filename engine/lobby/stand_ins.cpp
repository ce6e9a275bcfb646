// Stand-ins of the game modes and the lobby until their subsystem is built: no game mode is
// registered and no network session opens, so there is nothing to free or close.
#include "foundation/standin.h"
#include "lobby/lobby.h"

void Free_Game_Modes() {
    STAND_IN("Free_Game_Modes");
}

void Net2Shutdown_Network() {
    STAND_IN("Net2Shutdown_Network");
}

void Shutdown_Network() {
    STAND_IN("Shutdown_Network");
}
