// Super weapon types, listed in [SuperWeaponTypes].
#pragma once

#include "rules/typeclass.h"

class SuperWeaponTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(SuperWeaponTypeClass)

public:
    SuperWeaponTypeClass(char const* name);
    SuperWeaponTypeClass(NoInitClass const& noinit);
    ~SuperWeaponTypeClass() override;
};

extern GUID CLSID_SuperWeaponTypeClass;
