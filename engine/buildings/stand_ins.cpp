// Stand-ins of the buildings until their subsystem is built.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/standin.h"

// Gates have no animation yet: a request is counted and opens the gate at once, and the first
// request answers that the gate was only told to open.
bool BuildingClass::Open_Gate() {
    STAND_IN("BuildingClass::Open_Gate");
    GateOpenRequests++;
    bool const was_open = IsGateOpen;
    IsGateOpen = true;
    return was_open;
}

bool BuildingClass::Is_Gate_Open() const {
    STAND_IN("BuildingClass::Is_Gate_Open");
    return IsGateOpen;
}
