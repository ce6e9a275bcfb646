// Stand-ins of the game flow's later pieces: the random maps' seeds.
#include "foundation/standin.h"
#include "game/scenlife.h"

// No random maps yet: a seed file is refused.
bool MapSeedClass::Load(char const*) {
    STAND_IN("MapSeedClass::Load");
    return false;
}
