// Stand-ins of the game modes and the lobby until their subsystem is built: no game mode is
// registered and no network session opens, so there is nothing to free or close; the player
// does not give up.
#include "foundation/standin.h"
#include "lobby/lobby.h"
#include "lobby/mappreview.h"
#include "lobby/multiplayer.h"
#include "session/session.h"

void Net2Shutdown_Network() {
    STAND_IN("Net2Shutdown_Network");
}

void Shutdown_Network() {
    STAND_IN("Shutdown_Network");
}

// No observer switch until the game options have one.
bool MultiplayerGameMode::Observer_Switch() {
    STAND_IN("MultiplayerGameMode::Observer_Switch");
    return false;
}

unsigned Compute_Name_CRC_W(WCHAR const*) {
    STAND_IN("Compute_Name_CRC_W");
    return 0;
}

// No network code or lobby yet: nothing starts, and no lobby leads into a game.
bool Init_Network() {
    STAND_IN("Init_Network");
    return false;
}

bool Net2Init_Network() {
    STAND_IN("Net2Init_Network");
    return false;
}

bool Net2Remote_Connect() {
    STAND_IN("Net2Remote_Connect");
    return false;
}

bool ModemHost::Dialog() {
    STAND_IN("ModemHost::Dialog");
    return false;
}

bool ModemGuest::Dialog() {
    STAND_IN("ModemGuest::Dialog");
    return false;
}

// Without a network session nobody hears the host's options.
void Send_Host_Option(char const*) {
    STAND_IN("Send_Host_Option");
}

// No scenario list yet: nothing to describe.
WCHAR const* Lobby_Scenario_Description() {
    STAND_IN("Lobby_Scenario_Description");
    return u"";
}

// No message list yet: the line is not shown.
void PMessagePrintf(int, WCHAR const*, ...) {
    STAND_IN("PMessagePrintf");
}

// No lobby combos yet: a choice changes nothing.
void Set_Slot_Country(HWND, int) {
    STAND_IN("Set_Slot_Country");
}

void Set_Slot_Color(HWND, int) {
    STAND_IN("Set_Slot_Color");
}

void Set_Slot_Start(HWND, int) {
    STAND_IN("Set_Slot_Start");
}

// The preview's drawing and its picture reader come with the lobby's preview.
void MapPreviewClass::Blit_Preview(HWND, int) {
    NOT_CARRIED("MapPreviewClass::Blit_Preview");
}

bool MapPreviewClass::Read_PCX_Preview(char const*) {
    NOT_CARRIED("MapPreviewClass::Read_PCX_Preview");
    return false;
}
