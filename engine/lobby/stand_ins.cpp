// Stand-ins of the game modes and the lobby until their subsystem is built: no game mode is
// registered and no network session opens, so there is nothing to free or close; the player
// does not give up.
#include "foundation/standin.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"

void Init_Game_Modes() {
    STAND_IN("Init_Game_Modes");
}

void Free_Game_Modes() {
    STAND_IN("Free_Game_Modes");
}

void Net2Shutdown_Network() {
    STAND_IN("Net2Shutdown_Network");
}

void Shutdown_Network() {
    STAND_IN("Shutdown_Network");
}

bool MultiplayerGameMode::vt_entry_08() const {
    STAND_IN("MultiplayerGameMode::vt_entry_08");
    return false;
}

// Every mode lets sight reach every cell until the modes are read.
bool MultiplayerGameMode::vt_entry_04() const {
    STAND_IN("MultiplayerGameMode::vt_entry_04");
    return true;
}

// No observer switch until the game options have one.
bool MultiplayerGameMode::Observer_Switch() {
    STAND_IN("MultiplayerGameMode::Observer_Switch");
    return false;
}

bool Surrender_Dialog(WCHAR const*) {
    STAND_IN("Surrender_Dialog");
    return false;
}

unsigned Compute_Name_CRC_W(WCHAR const*) {
    STAND_IN("Compute_Name_CRC_W");
    return 0;
}
