// Houses, as far as the rules' resets make and delete them and the map reads their threat.
#include "houses/house.h"

#include "foundation/globals.h"
#include "objects/tracker.h"
#include "rules/typeclass.h"

GUID CLSID_HouseClass = {0xD9D4A910, 0x87C6, 0x11D1, {0xB7, 0x07, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

HouseClass::HouseClass(HouseTypeClass const* country) : AbstractClass(), Class(country) {
    Create_ID();
    Houses.Add(this);
}

HouseClass::HouseClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

HouseClass::~HouseClass() {
    Detach_This_From_All(this, true);
    Houses.Delete(this);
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
