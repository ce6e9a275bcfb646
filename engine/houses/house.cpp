// Houses, as far as the rules' resets make and delete them and the map reads their threat.
#include "houses/house.h"

#include "foundation/globals.h"
#include "houses/houstype.h"
#include "objects/tracker.h"
#include "objects/waypoint.h"
#include "rules/techtype.h"
#include "rules/typeclass.h"

GUID CLSID_HouseClass = {0xD9D4A910, 0x87C6, 0x11D1, {0xB7, 0x07, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

HouseClass::HouseClass(HouseTypeClass const* country) : AbstractClass(), Class(country) {
    Create_ID();
    ID = Houses.Count();
    Houses.Add(this);
    PointerExpiredNotification::NotifyInvalidFactory.Add(this);
    // A count per type of each kind: bought, then destroyed, then buildings captured and crates.
    int const kinds[] = {AircraftTypes.Count(), InfantryTypes.Count(), UnitTypes.Count(),
                         BuildingTypes.Count()};
    for (int i = 0; i < 8; ++i) Statistics[i].Populate_Unit_Count(kinds[i % 4]);
    Statistics[STATS_BUILDINGS_CAPTURED].Populate_Unit_Count(BuildingTypes.Count());
    Statistics[STATS_CRATES].Populate_Unit_Count(CRATE_KINDS);
}

HouseClass::HouseClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

HouseClass::~HouseClass() {
    PointerExpiredNotification::NotifyInvalidFactory.Delete(this);
    Detach_This_From_All(this, true);
    Houses.Delete(this);
    Retire_House_Paths(this);
}

HRESULT HouseClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_HouseClass);
}

HRESULT HouseClass::Load(IStream* stream) {
    return AbstractClass::Load(stream);
}

HRESULT HouseClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

RTTIType HouseClass::Fetch_RTTI() const {
    return RTTI_HOUSE;
}

int HouseClass::Fetch_Object_Size() const {
    return int(sizeof(HouseClass));
}

int HouseClass::Region_Threat_Value(int region) const {
    if (region < 0 || region >= THREAT_REGIONS_ACROSS * THREAT_REGIONS_ACROSS) return 0;
    return RegionThreat[region / THREAT_REGIONS_ACROSS][region % THREAT_REGIONS_ACROSS];
}

float CostFactorsStruct::Of(TechnoTypeClass const* type) const {
    if (type == nullptr) return 1.0f;
    switch (type->Fetch_RTTI()) {
    case RTTI_AIRCRAFTTYPE:
        return Aircraft;
    case RTTI_INFANTRYTYPE:
        return Infantry;
    case RTTI_UNITTYPE:
        return Units;
    case RTTI_BUILDINGTYPE:
        return Buildings;
    default:
        return 1.0f;
    }
}

float HouseClass::Cost_Multiplier(TechnoTypeClass const* type) const {
    return Class != nullptr ? Class->CostFactors.Of(type) : 1.0f;
}

#if TV2_EDITION_QM
float HouseClass::Factory_Plant_Multiplier(TechnoTypeClass const* type) const {
    return CostBonus.Of(type);
}
#endif
