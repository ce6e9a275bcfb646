// Country types: the parties a house is made from, listed in [Countries]; a country's place in
// HouseTypes is its HousesType.
#pragma once

#include "foundation/defines.h"
#include "houses/house.h"
#include "rules/typeclass.h"

class AircraftTypeClass;
class InfantryTypeClass;
class UnitTypeClass;

// From_Name answers the stored country index of the first country whose full name or identifier
// matches, -2 for "<random>" and -1 for none.
class HouseTypeClass : public AbstractTypeClass {
    TYPE_CLASS_DECLARED(HouseTypeClass)

public:
    enum { PARENT_SIZE = 25, SUFFIX_SIZE = 4, VETERANS_MAX = 10000 };

    HouseTypeClass(char const* name);
    HouseTypeClass(NoInitClass const& noinit);
    ~HouseTypeClass() override;

    // The country counts as changed whenever it is asked.
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    void Compute_CRC(CRCEngine& crc) const override;

    // The section's keys over the current values, then "Side": a country moving to another side
    // leaves the old side's list and joins the new one's.
    bool Read_INI(HXINIClass& ini) override;

    // The country whose index stands for this one in the computer player's ownership tests.
    char ParentCountry[PARENT_SIZE];
    // The place in HouseTypes when made; not renumbered when an earlier country leaves.
    int HeapIndex;
    HousesType CountryIndex;
    // The place in Sides of the country's side, -1 for none.
    int Side;
    // The colour scheme a house of the country starts with; a multiplayer player's house gives the
    // country its own.
    int Color;
    // Handicaps a multiplayer house takes with its difficulty's.
    double Firepower;
    double Groundspeed;
    double Airspeed;
    double Armor;
    double ROF;
    double Cost;
    double BuildTime;
    // Factors per kind of object.
    float ArmorInfantryMult;
    float ArmorUnitsMult;
    float ArmorAircraftMult;
    float ArmorBuildingsMult;
    float ArmorDefensesMult;
    float CostInfantryMult;
    float CostUnitsMult;
    float CostAircraftMult;
    float CostBuildingsMult;
    float CostDefensesMult;
    float SpeedInfantryMult;
    float SpeedUnitsMult;
    float SpeedAircraftMult;
    float BuildTimeInfantryMult;
    float BuildTimeUnitsMult;
    float BuildTimeAircraftMult;
    float BuildTimeBuildingsMult;
    float BuildTimeDefensesMult;
    float IncomeMult;
    // The types the country fields as veterans.
    TypeList<InfantryTypeClass const*> VeteranInfantry;
    TypeList<UnitTypeClass const*> VeteranUnits;
    TypeList<AircraftTypeClass const*> VeteranAircraft;
    char Suffix[SUFFIX_SIZE];
    char Prefix;
    // Offered in the game set-up's country lists.
    bool Multiplay;
    // A country no player plays in a multiplayer game.
    bool MultiplayPassive;
    // "WallOwner": the country's buildings claim the walls near them.
    bool WallOwner;
    // Read and kept; nothing decides by it.
    bool SmartAI;

private:
    void Empty_Veterans();
};

// The owner bit of a country name: bit n for the country at index n, 0 for none.
int Owner_From_Name(char const* name);

extern GUID CLSID_HouseTypeClass;

TV2_ORIGINAL_NAME(HouseTypeClass, "HouseTypeClass");
