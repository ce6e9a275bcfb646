// Stand-ins of the buildings until their subsystem is built.
#include "buildings/beacon.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/standin.h"

void BuildingClass::Init_All_Laser_Fences() {
    STAND_IN("BuildingClass::Init_All_Laser_Fences");
}

// The sidebar is not filled from the buildings yet.
void BuildingClass::Update_Buildables() {
    STAND_IN("BuildingClass::Update_Buildables");
}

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

// The object layer's mark, then the building's cell: until buildings are placed over their
// foundations, a building occupies the one cell under it.
bool BuildingClass::Mark(MarkType mark) {
    STAND_IN("BuildingClass::Mark");
    if (!TechnoClass::Mark(mark)) return false;
    if (mark == MARK_UP) Map.Pick_Up(Get_Cell(), this);
    if (mark == MARK_DOWN || int(mark) == 3) Map.Place_Down(Get_Cell(), this);
    return true;
}
