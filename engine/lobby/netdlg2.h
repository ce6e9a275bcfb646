// The local-network lobby's loop and its three dialogs (the game list, the host's lobby and a
// guest's lobby), with the join, the leave, the guest's readiness and the answers to queries.
#pragma once

#include "session/filexfer.h"

#include <windows.h>

class IPXAddressClass;
struct GlobalPacketType;

enum {
    LOBBY_GAME_LIST_DIALOG = 187,
    LOBBY_HOST_DIALOG = 188,
    LOBBY_GUEST_DIALOG = 189,
    LOBBY_USERS_LIST = 1342,
    LOBBY_MESSAGE_LIST = 1343,
    LOBBY_CHAT_INPUT = 1344,
    LOBBY_NAME_EDIT = 1345,
    LOBBY_GAMES_LIST = 1353,
    LOBBY_LIST_BACK = 1472,
    LOBBY_NEW_GAME = 1740,
    LOBBY_JOIN = 1741,
    LOBBY_OBSERVE = 1742,
    LOBBY_PLAYER_TOGGLE = 1887,
    LOBBY_OBSERVER_TOGGLE = 1888,
    LOBBY_HELP_LINE = 1685,
    LOBBY_GO = 1416,
    LOBBY_ACCEPT = 1439,
    LOBBY_CHOOSE_MAP = 1450,
    LOBBY_REDEPLOY = 1000,
    LOBBY_CREDITS = 1026,
    LOBBY_SPEED = 1321,
    LOBBY_CRATES = 1357,
    LOBBY_SHORT_GAME = 1358,
    LOBBY_BASES = 1355,
    LOBBY_UNITS = 1359,
    LOBBY_BRIDGES = 1572,
    LOBBY_SUPER_WEAPONS = 1690,
    LOBBY_BUILD_OFF_ALLY = 1693,
    LOBBY_DIFFICULTY = 1842,
    LOBBY_PREVIEW = 1128,
};

// The lobby's colour of its own status lines and the ticks a join waits for its answer.
enum { LOBBY_SYSTEM_COLOR = 0, LOBBY_JOIN_TICKS = 600 };

// The lobby dialog whose option controls show the game's options; null outside a lobby.
extern HWND GameoptWindow;
// The host takes the observer's place in the game it creates.
extern bool Net2ObserverMode;
// The join timer in system ticks: its start (-1 stopped) and its length.
extern int JoinTimerStart;
extern int JoinTimerLength;

INT_PTR CALLBACK MPlayer_Game_List_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK MPlayer_Host_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK MPlayer_Guest_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK Options_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The lobby loop's network step after the dialogs' messages: the queries and their answers, the
// host's options, the lists' ageing and the join's time-out.
void Lobby_Network_Pass();
bool Request_To_Join(int game, bool observer);
void Unjoin_Game(int game);
bool Net2ReadyToGo();
// The host's start checks in their order; false (and the lines printed) when one fails.
bool Host_Start_Checks();
// Creates the local player's own game (the game list's New); false when the name is refused.
bool Lobby_Create_Game();
// The frame lead of a game started over a global channel answering in `response` ticks.
int Lobby_Max_Ahead(unsigned response, int protocol, int frame_rate);
// A global packet of `length` bytes given to Process_Global_Packet; true when it was answered.
bool Process_Global_Bytes(unsigned char const* packet, int length, IPXAddressClass const& from);
// The slot the local player sits in, 0 when it sits in none.
int Lobby_Local_Slot();

// The game's set-up from the lobby's choices (still to come).
void PregameSetup();
