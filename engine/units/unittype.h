// Vehicle types, listed in [VehicleTypes].
#pragma once

#include "rules/techtype.h"
#include "rules/typeclass.h"

class UnitTypeClass : public TechnoTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(UnitTypeClass)

public:
    UnitTypeClass(char const* name);
    UnitTypeClass(NoInitClass const& noinit);
    ~UnitTypeClass() override;

    // Loads what every vehicle type shares, once per run.
    static void One_Time();

    // A crate may hold a vehicle of the type.
    bool CrateGoodie = false;
};

extern GUID CLSID_UnitTypeClass;
TV2_ORIGINAL_NAME(UnitTypeClass, "UnitTypeClass");
