// Warhead types and their lookups.
#include "combat/warhead.h"

#include "files/hxini.h"

GUID CLSID_WarheadTypeClass = {0xA8C54DA4, 0x0F7B, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_DEFINED(WarheadTypeClass, Warheads, RTTI_WARHEADTYPE, CLSID_WarheadTypeClass)

WarheadTypeClass::WarheadTypeClass(char const* name) : AbstractTypeClass(name) {
    Enter_Type_List(this, Warheads);
}

WarheadTypeClass::WarheadTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

WarheadTypeClass::~WarheadTypeClass() {
    Leave_Type_List(this, Warheads, WarheadTypeClass_Names);
}

bool WarheadTypeClass::Read_INI(HXINIClass& ini) {
    if (!AbstractTypeClass::Read_INI(ini)) return false;
    IsWood = ini.Get_Bool(IDName, "Wood", IsWood);
    return true;
}
