// Free-for-all: every playing member is on a team of its own.
#include "lobby/modes_shared.h"
#include "lobby/multiplayer.h"
#include "lobby/multiplayerteam.h"
#include "session/session.h"

namespace {

// Each player not watching takes the team of its place in the list.
void Own_Teams() {
    for (int i = 0; i < Session.Players.Count(); ++i) {
        NodeNameType* node = Session.Players[i];
        if (node != nullptr && node->Team_Id != -1) node->Team_Id = i;
    }
}

} // namespace

bool FreeForAll::CheckStartConditions(WideWstring& reason) {
    bool const passed = MultiplayerGameMode::CheckStartConditions(reason);
    if (passed) Own_Teams();
    return passed;
}

bool FreeForAll::AssignTeamsAtStart() {
    bool const result = MultiplayerGameMode::AssignTeamsAtStart();
    Own_Teams();
    return result;
}

void FreeForAll::PopulateTeamDropdownForPlayer(HWND combo, int player) {
    SendMessageA(combo, modes::COMBO_RESET, 0, 0);
    if (MultiplayerTeam* own = GetTeam(player)) own->AddToList(combo);
    if (MultiplayerTeam* observers = GetTeam(-1)) observers->AddToList(combo);
    SendMessageA(combo, modes::COMBO_SELECT, 0, 0);
}
