// Infantry types and their lookups.
#include "units/infatype.h"

#include "files/hxini.h"
#include "foundation/globals.h"

GUID CLSID_InfantryTypeClass = {0xAE8B33D8, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(InfantryTypeClass, TechnoTypeClass, InfantryTypes, RTTI_INFANTRYTYPE,
                          CLSID_InfantryTypeClass)

InfantryTypeClass::InfantryTypeClass(char const* name) : TechnoTypeClass(name, SPEED_FOOT) {
    Set_Kind_Flags(false, false, false, true, false, true, false);
    RotCount = 8;
    RadarVisible = false;
    Repairable = false;
    Crewed = false;
    Enter_Type_List(this, InfantryTypes);
}

InfantryTypeClass::InfantryTypeClass(NoInitClass const& noinit) : TechnoTypeClass(noinit) {}

InfantryTypeClass::~InfantryTypeClass() {
    Leave_Type_List(this, InfantryTypes, InfantryTypeClass_Names);
}

bool InfantryTypeClass::Read_INI(HXINIClass& ini) {
    IsCyborg = false;
    if (!TechnoTypeClass::Read_INI(ini)) return false;
    IsCyborg = ini.Get_Bool(IDName, "Cyborg", false);
    return true;
}
