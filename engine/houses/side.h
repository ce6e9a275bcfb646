// Sides: named groups of countries from [Sides]; they outlive the rules' resets and are found
// again by name.
#pragma once

#include "foundation/vector.h"
#include "rules/typeclass.h"

class SideClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(SideClass)

public:
    enum { COUNTRIES_MAX = 10000 };

    SideClass(char const* name);
    SideClass(NoInitClass const& noinit);
    ~SideClass() override;

    // The side's name and its number of countries, whatever their order.
    void Compute_CRC(CRCEngine& crc) const override;

    // Indices in HouseTypes of the side's countries, kept as read: every use skips one that
    // names no country.
    TypeList<int> Houses;
};

extern GUID CLSID_SideClass;

TV2_ORIGINAL_NAME(SideClass, "SideClass");
