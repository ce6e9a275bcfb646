// Vehicle types, listed in [VehicleTypes].
#pragma once

#include "rules/typeclass.h"

class UnitTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(UnitTypeClass)

public:
    UnitTypeClass(char const* name);
    UnitTypeClass(NoInitClass const& noinit);
    ~UnitTypeClass() override;
};

extern GUID CLSID_UnitTypeClass;
