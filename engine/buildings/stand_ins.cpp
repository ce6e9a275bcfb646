// Stand-ins of the buildings until their subsystem is built.
#include "buildings/beacon.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/standin.h"

// Beacons are neither placed nor selected yet: nothing is selected, edited or cleared.
BeaconClass* BeaconManagerClass::FindSelected(int) const {
    STAND_IN("BeaconManagerClass::FindSelected");
    return nullptr;
}

void BeaconManagerClass::EditBeaconMessage(WCHAR const*, int, int, bool) {
    STAND_IN("BeaconManagerClass::EditBeaconMessage");
}

void BeaconManagerClass::ClearSelection() {
    STAND_IN("BeaconManagerClass::ClearSelection");
}
