// Stand-ins of commands, input and beacons until their subsystems are built.
#include "foundation/standin.h"
#include "input/beacon.h"
#include "input/command.h"

void Detach_From_Command_List(AbstractClass const*) {
    STAND_IN("Detach_From_Command_List");
}

BeaconManagerClass BeaconManager;

void Set_Type_Select_Mode(int) {
    STAND_IN("Set_Type_Select_Mode");
}

void BeaconManagerClass::ClearSelection() {
    STAND_IN("BeaconManagerClass::ClearSelection");
}
