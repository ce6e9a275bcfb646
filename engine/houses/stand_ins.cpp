// Stand-ins of the houses until their subsystem is built: no player house, no player control,
// the human flag for humans, no computer player.
#include "foundation/standin.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "houses/base.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "units/unit.h"
#include "rules/techtype.h"
#include "objects/object.h"
#include "map/cell.h"
#include "map/verdite.h"
#include "display/mouse.h"
#include "map/overtype.h"
#include "session/session.h"

HouseClass* PlayerPtr = nullptr;
HouseClass* ObserverPtr = nullptr;

#if TV2_EDITION_QM
int HouseActiveGatherers = 0;

int HouseClass::Active_Gatherers() const {
    STAND_IN("HouseClass::Active_Gatherers");
    return HouseActiveGatherers;
}
#endif
