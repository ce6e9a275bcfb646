// The lobby's slot table, which the lobby fills and the co-operative score screen keeps up.
#include "lobby/lobby.h"

LobbySlotType Slots[LOBBY_SLOTS];
int LobbyObserverSlot = -1;

void Clear_Lobby_Slots() {
    for (LobbySlotType& slot : Slots) slot = LobbySlotType{};
}
