// Country types: the parties a house is made from, listed in [Countries]; a country's place in
// HouseTypes is its HousesType.
#pragma once

#include "foundation/defines.h"
#include "houses/house.h"
#include "rules/typeclass.h"

// From_Name answers the stored country index of the first country whose full name or identifier
// matches, -2 for "<random>" and -1 for none.
class HouseTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(HouseTypeClass)

public:
    HouseTypeClass(char const* name);
    HouseTypeClass(NoInitClass const& noinit);
    ~HouseTypeClass() override;

    // The section, then "Side": a country moving to another side leaves the old side's list
    // and joins the new one's.
    bool Read_INI(HXINIClass& ini) override;

    // The place in HouseTypes when made; not renumbered when an earlier country leaves.
    int HeapIndex;
    HousesType CountryIndex;
    // The place in Sides of the country's side, -1 for none.
    int Side;
    // The colour scheme a house of the country starts with; a multiplayer player's house gives the
    // country its own.
    int Color;
    // The country's prices per kind of techno type.
    CostFactorsStruct CostFactors;
    // "WallOwner": the country's buildings claim the walls near them. Read with the house types.
    bool WallOwner = false;
    // A country no player plays in a multiplayer game.
    bool MultiplayPassive = false;
    // The vehicle types the country fields as veterans; read with the rest of the country's keys.
    TypeList<UnitTypeClass const*> VeteranUnits;
};

// The owner bit of a country name: bit n for the country at index n, 0 for none.
int Owner_From_Name(char const* name);

extern GUID CLSID_HouseTypeClass;
