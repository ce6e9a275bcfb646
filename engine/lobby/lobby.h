// The multiplayer game modes and the network session, as far as the start-up, the shutdown and
// the in-game menu reach them.
#pragma once

// Registers the multiplayer game modes.
void Init_Game_Modes();

// The number of the first registered game mode.
int First_Game_Mode();

// Deletes every registered game mode.
void Free_Game_Modes();
// Shuts the local-network session transport down.
void Net2Shutdown_Network();
// Closes the network session: connections and router.
void Shutdown_Network();

#include <windows.h>

#include "lobby/mappreview.h"

// Asks whether the player gives up; true for yes.
bool Surrender_Dialog(WCHAR const* question);
// The CRC of a player's wide name, as chat packets carry it.
unsigned Compute_Name_CRC_W(WCHAR const* name);

// Starts the network code: the manager, and outside internet games its bridge address; true on
// success.
bool Init_Network();
// The local-network lobby: the session's start and the join dialog; true when a game is to start.
bool Net2Init_Network();
bool Net2Remote_Connect();

// The serial lobbies, host and guest; true when the game is to start.
#include "lobby/modemlobby.h"

#include "lobby/netshare.h"

// The game mode's country for a slot whose own is not allowed, and whether the mode allows a
// country in the co-operative campaign.
int Lobby_Default_Country();
bool Lobby_Country_Allowed(int country);

// The scenario's description as the lobby shows it; empty while none is chosen.
WCHAR const* Lobby_Scenario_Description();
// A line of the lobby's message list in a player colour.
void PMessagePrintf(int color, WCHAR const* format, ...);
