// Mega-wealth: the whole map is revealed to everybody at the start.
#include "display/mouse.h"
#include "lobby/multiplayer.h"

bool Megawealth::OnGameStart() {
    Map.Reveal_The_Map(nullptr);
    return true;
}
