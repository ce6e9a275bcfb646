// The multiplayer game modes and the network session, as far as the shutdown reaches them.
#pragma once

// Deletes every registered game mode.
void Free_Game_Modes();
// Shuts the local-network session transport down.
void Net2Shutdown_Network();
// Closes the network session: connections and router.
void Shutdown_Network();
