// Stand-ins of the houses until their subsystem is built: no player house, no player control,
// no threat anywhere.
#include "foundation/standin.h"
#include "houses/house.h"

HouseClass* PlayerPtr = nullptr;

bool HouseClass::Is_Player_Control() const {
    STAND_IN("HouseClass::Is_Player_Control");
    return this == PlayerPtr;
}

int HouseClass::Region_Threat_Value(int) const {
    STAND_IN("HouseClass::Region_Threat_Value");
    return 0;
}
