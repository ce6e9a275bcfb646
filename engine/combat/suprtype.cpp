// Super weapon types and their lookups.
#include "combat/suprtype.h"

#include "foundation/globals.h"

GUID CLSID_SuperWeaponTypeClass = {
    0x0CF2BCE7, 0x36E4, 0x11D2, {0xB8, 0xD8, 0x00, 0x60, 0x08, 0xC8, 0x09, 0xED}};

TYPE_CLASS_DEFINED(SuperWeaponTypeClass, SuperWeaponTypes, RTTI_SUPERWEAPONTYPE, CLSID_SuperWeaponTypeClass)

SuperWeaponTypeClass::SuperWeaponTypeClass(char const* name) : AbstractTypeClass(name) {
    Enter_Type_List(this, SuperWeaponTypes);
}

SuperWeaponTypeClass::SuperWeaponTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

SuperWeaponTypeClass::~SuperWeaponTypeClass() {
    Leave_Type_List(this, SuperWeaponTypes, SuperWeaponTypeClass_Names);
}
