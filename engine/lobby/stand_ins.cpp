// Stand-ins of the game modes and the lobby until their subsystem is built: no game mode is
// registered and no network session opens, so there is nothing to free or close; the player
// does not give up.
#include "foundation/standin.h"
#include "lobby/lobby.h"
#include "lobby/mappreview.h"
#include "lobby/multiplayer.h"

void Init_Game_Modes() {
    STAND_IN("Init_Game_Modes");
}

// The first registered mode's number, and the built-in battle mode's (1) while none is registered:
// the modes file is not read yet.
int First_Game_Mode() {
    STAND_IN("First_Game_Mode");
    DynamicVectorClass<MultiplayerGameMode*>& modes = Game_Modes();
    return modes.Count() > 0 && modes[0] != nullptr ? modes[0]->ModeNumber : 1;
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

// A mode ends its run with the game it was told of until the modes have runs of their own.
void MultiplayerGameMode::vt_entry_A4(bool) {
    STAND_IN("MultiplayerGameMode::vt_entry_A4");
}

bool MultiplayerGameMode::vt_entry_A8() {
    STAND_IN("MultiplayerGameMode::vt_entry_A8");
    return false;
}

void MultiplayerGameMode::vt_entry_AC() {
    STAND_IN("MultiplayerGameMode::vt_entry_AC");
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

// No game mode is registered yet, so none places the forces of a multiplayer map.
#if TV2_EDITION_QM
void MultiplayerGameMode::StartingPositionsToHouseBaseCells2(bool) {
    STAND_IN("MultiplayerGameMode::StartingPositionsToHouseBaseCells2");
}

void MultiplayerGameMode::Create_Starting_Objects() {
    STAND_IN("MultiplayerGameMode::Create_Starting_Objects");
}
#else
void MultiplayerGameMode::StartingPositionsToHouseBaseCells(bool) {
    STAND_IN("MultiplayerGameMode::StartingPositionsToHouseBaseCells");
}

void MultiplayerGameMode::GenerateUnits() {
    STAND_IN("MultiplayerGameMode::GenerateUnits");
}
#endif

void MultiplayerGameMode::AllyTeams() {
    STAND_IN("MultiplayerGameMode::AllyTeams");
}

void MultiplayerGameMode::OnGameStart() {
    STAND_IN("MultiplayerGameMode::OnGameStart");
}

// Without a game mode every country is allowed and a slot falls back to a random one.
int Lobby_Default_Country() {
    STAND_IN("Lobby_Default_Country");
    return -2;
}

bool Lobby_Country_Allowed(int) {
    STAND_IN("Lobby_Country_Allowed");
    return true;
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
