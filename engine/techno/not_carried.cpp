// The techno and foot operations that later subsystems build: each says "not carried" once and
// then fails as the routine would, or does what the layer below does. A few keep the one field
// their callers rely on, so that a dying object never stays referenced.
#include "foundation/standin.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "winport/core/stubs.h"

// Only foot objects are filed with the aircraft tracker; anything else is filed under no cell.
Cell TechnoClass::GetLastFlightMapCoords() const {
    return CELL_NONE;
}

void TechnoClass::SetLastFlightMapCoords(Cell const&) {
    NOT_CARRIED("TechnoClass::SetLastFlightMapCoords");
}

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
