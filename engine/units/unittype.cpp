// Vehicle types and their lookups.
#include "units/unittype.h"

#include "foundation/globals.h"

GUID CLSID_UnitTypeClass = {0xDCBD42EA, 0x0546, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(UnitTypeClass, TechnoTypeClass, UnitTypes, RTTI_UNITTYPE, CLSID_UnitTypeClass)

UnitTypeClass::UnitTypeClass(char const* name) : TechnoTypeClass(name, SPEED_NONE) {
    Set_Kind_Flags(false, false, false, true, true, false, false);
    RotCount = 32;
    Enter_Type_List(this, UnitTypes);
}

UnitTypeClass::UnitTypeClass(NoInitClass const& noinit) : TechnoTypeClass(noinit) {}

UnitTypeClass::~UnitTypeClass() {
    Leave_Type_List(this, UnitTypes, UnitTypeClass_Names);
}
