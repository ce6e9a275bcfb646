// Sides: named groups of countries from [Sides]; they outlive the rules' resets and are found
// again by name.
#pragma once

#include "foundation/vector.h"
#include "rules/typeclass.h"

class SideClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(SideClass)

public:
    SideClass(char const* name);
    SideClass(NoInitClass const& noinit);
    ~SideClass() override;

    // Indices in HouseTypes of the side's countries.
    TypeList<int> Houses;
};

extern GUID CLSID_SideClass;
