// The techno layer's answers for what only some kinds of techno do: the foot objects and the
// soldiers answer with their own.
#include "techno/foot.h"
#include "techno/techno.h"
#include "winport/core/stubs.h"

// Only foot objects are filed with the aircraft tracker; anything else is filed under no cell.
Cell TechnoClass::GetLastFlightMapCoords() const {
    return CELL_NONE;
}

void TechnoClass::SetLastFlightMapCoords(Cell const&) {}

// Only a foot object falls: whatever else is told to crash stays where it is.
bool TechnoClass::Crash(ObjectClass*) {
    return false;
}

// Only a soldier looks for a new target this way; every other techno keeps what it has.
void TechnoClass::Reacquire_Target() {}

#if TV2_EDITION_QM
// Not rebuilt: every techno that is placed answers with its own kind's placement.
bool TechnoClass::ForceCreate(Coord&, unsigned) {
    tv2port::stub_reached("TechnoClass::ForceCreate(Coord&, unsigned int)");
    return false;
}

#endif
