// Weapon types and their lookups.
#include "combat/weapon.h"

#include "combat/bullettype.h"
#include "files/hxini.h"

GUID CLSID_WeaponTypeClass = {0x9FD219CA, 0x0F7B, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_DEFINED(WeaponTypeClass, Weapons, RTTI_WEAPONTYPE, CLSID_WeaponTypeClass)

WeaponTypeClass::WeaponTypeClass(char const* name)
    : AbstractTypeClass(name), Burst(1), Projectile(nullptr), Damage(0), Speed(0), Range(0), MinimumRange(0) {
    Enter_Type_List(this, Weapons);
}

WeaponTypeClass::WeaponTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

WeaponTypeClass::~WeaponTypeClass() {
    Leave_Type_List(this, Weapons, WeaponTypeClass_Names);
    Projectile = nullptr;
}

bool WeaponTypeClass::Read_INI(HXINIClass& ini) {
    if (!AbstractTypeClass::Read_INI(ini)) return false;
    Burst = ini.Get_Int(IDName, "Burst", Burst);
    Damage = ini.Get_Int(IDName, "Damage", Damage);
    Speed = ini.Get_MPHType(IDName, "Speed", MPHType(Speed));
    Range = ini.Get_Lepton(IDName, "Range", Range);
    MinimumRange = ini.Get_Lepton(IDName, "MinimumRange", MinimumRange);
    Projectile = TGet_Class(ini, IDName, "Projectile", Projectile);
    return true;
}
