// Stand-ins of the houses until their subsystem is built: no player house, no player control.
#include "foundation/standin.h"
#include "houses/house.h"

HouseClass* PlayerPtr = nullptr;

bool HouseClass::Is_Player_Control() const {
    STAND_IN("HouseClass::Is_Player_Control");
    return this == PlayerPtr;
}
