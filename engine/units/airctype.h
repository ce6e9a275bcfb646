// Aircraft types, listed in [AircraftTypes].
#pragma once

#include "rules/typeclass.h"

class AircraftTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(AircraftTypeClass)

public:
    AircraftTypeClass(char const* name);
    AircraftTypeClass(NoInitClass const& noinit);
    ~AircraftTypeClass() override;
};

extern GUID CLSID_AircraftTypeClass;
