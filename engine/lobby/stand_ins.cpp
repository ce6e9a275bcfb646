// Stand-ins of the game modes and the lobby until their subsystem is built: no game mode is
// registered and no network session opens, so there is nothing to free or close; the player
// does not give up.
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "lobby/lobby.h"
#include "lobby/mappreview.h"
#include "lobby/multiplayer.h"
#include "lobby/netdlg.h"
#include "lobby/netgameopt.h"
#include "session/session.h"

// No observer switch until the game options have one.
bool MultiplayerGameMode::Observer_Switch() {
    STAND_IN("MultiplayerGameMode::Observer_Switch");
    return false;
}

// No lobby loop yet: no lobby leads into a game.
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

// No scenario list yet: nothing to describe.
WCHAR const* Lobby_Scenario_Description() {
    STAND_IN("Lobby_Scenario_Description");
    return u"";
}

// No message list yet: the line is not shown.
void PMessagePrintf(int, WCHAR const*, ...) {
    STAND_IN("PMessagePrintf");
}

// The preview's drawing and its picture reader come with the lobby's preview.
void MapPreviewClass::Blit_Preview(HWND, int) {
    NOT_CARRIED("MapPreviewClass::Blit_Preview");
}

bool MapPreviewClass::Read_PCX_Preview(char const*) {
    NOT_CARRIED("MapPreviewClass::Read_PCX_Preview");
    return false;
}

// The join protocol's partners until the lobby's dialogs come: no packet is answered before the
// protocol sees it.
bool Process_Global_Packet(GlobalPacketType*, IPXAddressClass*) {
    STAND_IN("Process_Global_Packet");
    return false;
}

void Receive_Random_Map_Preview() {
    STAND_IN("Receive_Random_Map_Preview");
}

void Send_Preview_To_Guests() {
    STAND_IN("Send_Preview_To_Guests");
}

void Join_Lobby_Start_Reminder() {
    STAND_IN("Join_Lobby_Start_Reminder");
}

void Join_Lobby_Reset_Ready() {
    STAND_IN("Join_Lobby_Reset_Ready");
}

void Enter_Guest_Lobby() {
    STAND_IN("Enter_Guest_Lobby");
}

void Lobby_Message_Box(char const*) {
    STAND_IN("Lobby_Message_Box");
}

bool Lobby_Observer_Mode() {
    STAND_IN("Lobby_Observer_Mode");
    return false;
}

void Draw_Game_List() {
    STAND_IN("Draw_Game_List");
}

void Draw_Users_List(bool) {
    STAND_IN("Draw_Users_List");
}

void Store_Generated_Starts(int const*, int) {
    STAND_IN("Store_Generated_Starts");
}

void Show_Gameopts_Controls() {
    STAND_IN("Show_Gameopts_Controls");
}

void Set_Accept_Button(bool) {
    STAND_IN("Set_Accept_Button");
}
