// Stand-ins of the game flow's later parts: a multiplayer game has no houses yet.
#include "foundation/standin.h"
#include "game/scenario.h"

void Assign_Houses() {
    STAND_IN("Assign_Houses");
}
