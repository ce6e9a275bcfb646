// Stand-ins of the game flow's later pieces: the loadout records.
#include "foundation/standin.h"
#include "game/loadout.h"
#include "game/scenlife.h"

// The loadout screen keeps no units yet: a record holds no reference to fix up.
void DropshipLoadoutClass::Swizzle() {
    STAND_IN("DropshipLoadoutClass::Swizzle");
}
