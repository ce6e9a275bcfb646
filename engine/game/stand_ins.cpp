// Stand-ins of the game flow's later pieces: the start-up data, the front end with its
// recordings, the end of a game, the in-game menu and a multiplayer game's houses.
#include <cstdio>

#include "foundation/standin.h"
#include "game/scenario.h"
#include "game/vanquel.h"

namespace {

void Not_Built(bool& said, char const* name) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "game: %s not built yet\n", name);
}

} // namespace

// Nothing to start yet: no failure, and nothing more to do.
int Init_Game(int, char**) {
    static bool said;
    Not_Built(said, "Start-up data");
    return 0;
}

// No front end yet: the player leaves at once.
bool Select_Game(bool) {
    static bool said;
    Not_Built(said, "Front end, recordings");
    return false;
}

bool Main_Loop_End() {
    STAND_IN("Main_Loop_End");
    return true;
}

void Ingame_Menu_Dialog() {
    STAND_IN("Ingame_Menu_Dialog");
}

// A multiplayer game has no houses yet.
void Assign_Houses() {
    STAND_IN("Assign_Houses");
}
