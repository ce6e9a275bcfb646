// Stand-ins of the map object's operations that its own issue builds: no mission, the limbo
// flag alone, and no answer to messages.
#include "foundation/standin.h"
#include "objects/object.h"

int ObjectClass::Get_Mission() const {
    STAND_IN("ObjectClass::Get_Mission");
    return MISSION_NONE;
}

bool ObjectClass::Limbo() {
    STAND_IN("ObjectClass::Limbo");
    if (IsInLimbo) return false;
    IsInLimbo = true;
    IsOnMap = false;
    return true;
}

int ObjectClass::Receive_Message(ObjectClass*, int, long&) {
    STAND_IN("ObjectClass::Receive_Message");
    return 0;
}

TechnoTypeClass const* ObjectClass::Techno_Type_Class() const {
    STAND_IN("ObjectClass::Techno_Type_Class");
    return nullptr;
}
