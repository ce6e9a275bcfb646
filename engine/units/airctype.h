// Aircraft types, listed in [AircraftTypes].
#pragma once

#include "rules/techtype.h"
#include "rules/typeclass.h"

class AircraftTypeClass : public TechnoTypeClass {
    OBJECT_TYPE_CLASS_DECLARED(AircraftTypeClass)

public:
    AircraftTypeClass(char const* name);
    AircraftTypeClass(NoInitClass const& noinit);
    ~AircraftTypeClass() override;

    // Loads what every aircraft type shares, once per run.
    static void One_Time();
};

extern GUID CLSID_AircraftTypeClass;
TV2_ORIGINAL_NAME(AircraftTypeClass, "AircraftTypeClass");
