// Aircraft types and their lookups.
#include "units/airctype.h"

#include "foundation/globals.h"

GUID CLSID_AircraftTypeClass = {0xAE8B33D9, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(AircraftTypeClass, TechnoTypeClass, AircraftTypes, RTTI_AIRCRAFTTYPE,
                          CLSID_AircraftTypeClass)

AircraftTypeClass::AircraftTypeClass(char const* name) : TechnoTypeClass(name, SPEED_WINGED) {
    Set_Kind_Flags(false, false, false, true, false, false, true);
    RotCount = 32;
    MoveToShroud = false;
    Enter_Type_List(this, AircraftTypes);
}

AircraftTypeClass::AircraftTypeClass(NoInitClass const& noinit) : TechnoTypeClass(noinit) {}

AircraftTypeClass::~AircraftTypeClass() {
    Leave_Type_List(this, AircraftTypes, AircraftTypeClass_Names);
}
