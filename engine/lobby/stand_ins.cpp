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

// No observer switch until the game options have one.
bool MultiplayerGameMode::Observer_Switch() {
    STAND_IN("MultiplayerGameMode::Observer_Switch");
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

// The join protocol's partners until the slot model comes: the slots are a plain table of the
// players seated.
void Init_Lobby_Entries() {
    STAND_IN("Init_Lobby_Entries");
}

void Free_Lobby_Entries() {
    STAND_IN("Free_Lobby_Entries");
}

namespace {
int Slot_Limit() {
    return Session.ScenarioMaxPlayers < 1 || Session.ScenarioMaxPlayers > LOBBY_SLOTS
               ? LOBBY_SLOTS
               : Session.ScenarioMaxPlayers;
}
} // namespace

void Clear_Slot_Lists() {
    STAND_IN("Clear_Slot_Lists");
    Clear_Lobby_Slots();
}

void Reset_Slots() {
    STAND_IN("Reset_Slots");
    for (int i = 0; i < LOBBY_SLOTS; i++)
        Slots[i] = {i < Slot_Limit() ? LOBBY_SLOT_OPEN : LOBBY_SLOT_CLOSED, nullptr};
    if (Lobby_Is_Host() && Session.LobbyPlayers.Count() > 0)
        Slots[0] = {LOBBY_SLOT_PLAYER, Session.LobbyPlayers[0]};
}

void Fill_Slots() {
    STAND_IN("Fill_Slots");
}

void Seat_First_Player(int slot) {
    STAND_IN("Seat_First_Player");
    if (slot >= 0 && slot < LOBBY_SLOTS && Session.LobbyPlayers.Count() > 0)
        Slots[slot] = {LOBBY_SLOT_PLAYER, Session.LobbyPlayers[0]};
}

void Set_Player_Slot(NodeNameType* entry, int slot) {
    STAND_IN("Set_Player_Slot");
    if (slot >= 0 && slot < LOBBY_SLOTS) Slots[slot] = {LOBBY_SLOT_PLAYER, entry};
}

int Assign_Slot(NodeNameType* entry) {
    STAND_IN("Assign_Slot");
    if (entry->Team_Id == -1 && LobbyObserverSlot >= 0 && LobbyObserverSlot < LOBBY_SLOTS) {
        Slots[LobbyObserverSlot] = {LOBBY_SLOT_PLAYER, entry};
        return LobbyObserverSlot;
    }
    for (int i = 0; i < Slot_Limit(); i++) {
        if (i == LobbyObserverSlot || (Slots[i].Kind != LOBBY_SLOT_OPEN && Slots[i].Kind != LOBBY_SLOT_EMPTY))
            continue;
        Slots[i] = {LOBBY_SLOT_PLAYER, entry};
        return i;
    }
    return -1;
}

void Release_Slot_By_Address(IPXAddressClass const& address) {
    STAND_IN("Release_Slot_By_Address");
    for (LobbySlotType& slot : Slots)
        if (slot.Kind == LOBBY_SLOT_PLAYER && slot.Player != nullptr && slot.Player->Address == address)
            slot = {LOBBY_SLOT_OPEN, nullptr};
}

bool Slots_Filled() {
    STAND_IN("Slots_Filled");
    for (int i = 0; i < Slot_Limit(); i++)
        if (i != LobbyObserverSlot && (Slots[i].Kind == LOBBY_SLOT_OPEN || Slots[i].Kind == LOBBY_SLOT_EMPTY))
            return false;
    return true;
}

bool No_Observer_Slot() {
    STAND_IN("No_Observer_Slot");
    return LobbyObserverSlot < 0 || LobbyObserverSlot >= LOBBY_SLOTS ||
           Slots[LobbyObserverSlot].Kind == LOBBY_SLOT_PLAYER;
}

bool Is_Color_Taken(int color, NodeNameType const* entry) {
    STAND_IN("Is_Color_Taken");
    if (color == -2) return false;
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++)
        if (Session.LobbyPlayers[i] != entry && Session.LobbyPlayers[i]->Get_Color() == color) return true;
    return false;
}

bool Is_Start_Taken(int start, NodeNameType const* entry) {
    STAND_IN("Is_Start_Taken");
#if TV2_EDITION_QM
    if (start < 0) return false;
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++)
        if (Session.LobbyPlayers[i] != entry && Session.LobbyPlayers[i]->Start == start) return true;
#else
    (void)start;
    (void)entry;
#endif
    return false;
}

void Get_Slot_Names(WCHAR* out, int size) {
    STAND_IN("Get_Slot_Names");
    int at = 0;
    auto put = [&](WCHAR const* text) {
        for (int i = 0; text[i] != 0 && at + 2 < size; i++) out[at++] = text[i];
        if (at + 1 < size) out[at++] = u',';
    };
    for (LobbySlotType const& slot : Slots) {
        if (slot.Kind == LOBBY_SLOT_PLAYER && slot.Player != nullptr)
            put(slot.Player->Name);
        else
            put(slot.Kind == LOBBY_SLOT_CLOSED ? u"Closed" : u"Open");
    }
    if (size > 0) out[at < size ? at : size - 1] = 0;
}

void Enable_Start_Button() {
    STAND_IN("Enable_Start_Button");
}

void Enable_Player_Combos() {
    STAND_IN("Enable_Player_Combos");
}

void Refresh_Slot_Settings(HWND, bool) {
    STAND_IN("Refresh_Slot_Settings");
}

void Lobby_Message_Box(char const*) {
    STAND_IN("Lobby_Message_Box");
}

void Draw_Game_List() {
    STAND_IN("Draw_Game_List");
}

void Draw_Users_List(bool) {
    STAND_IN("Draw_Users_List");
}

bool Slots_Need_Confirm(int, bool, bool) {
    STAND_IN("Slots_Need_Confirm");
    return false;
}

void Store_Generated_Starts(int const*, int) {
    STAND_IN("Store_Generated_Starts");
}

// The lobby's partner still to come: the game's set-up from the lobby's choices.
void PregameSetup() {
    STAND_IN("PregameSetup");
}
