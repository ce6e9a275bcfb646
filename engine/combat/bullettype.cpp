// Projectile types and their lookups.
#include "combat/bullettype.h"

#include "files/hxini.h"
#include "foundation/globals.h"

GUID CLSID_BulletTypeClass = {0x5AF2CE77, 0x0634, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(BulletTypeClass, ObjectTypeClass, BulletTypes, RTTI_BULLETTYPE,
                          CLSID_BulletTypeClass)

BulletTypeClass::BulletTypeClass(char const* name)
    : ObjectTypeClass(name), Floater(false), Arcing(false), AA(false) {
    EntersCellContent = false;
    Enter_Type_List(this, BulletTypes);
}

BulletTypeClass::BulletTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

BulletTypeClass::~BulletTypeClass() {
    Leave_Type_List(this, BulletTypes, BulletTypeClass_Names);
}

bool BulletTypeClass::Read_INI(HXINIClass& ini) {
    if (!ObjectTypeClass::Read_INI(ini)) return false;
    Floater = ini.Get_Bool(IDName, "Floater", Floater);
    Arcing = ini.Get_Bool(IDName, "Arcing", Arcing);
    AA = ini.Get_Bool(IDName, "AA", AA);
    return true;
}
