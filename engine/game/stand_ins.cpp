// Stand-ins of the game flow's later pieces: the random maps' seeds, the loadout records.
#include "foundation/standin.h"
#include "game/loadout.h"
#include "game/scenlife.h"

// No random maps yet: a seed file is refused.
bool MapSeedClass::Load(char const*) {
    STAND_IN("MapSeedClass::Load");
    return false;
}

// The loadout screen keeps no units yet: a record holds no reference to fix up.
void DropshipLoadoutClass::Swizzle() {
    STAND_IN("DropshipLoadoutClass::Swizzle");
}
