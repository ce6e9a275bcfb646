// Country types and their lookups.
#include "houses/houstype.h"

#include <strings.h>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "houses/side.h"

GUID CLSID_HouseTypeClass = {0x1DD43928, 0x046B, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_FIND_DEFINED(HouseTypeClass, HouseTypes)
TYPE_CLASS_COM_DEFINED(HouseTypeClass, HouseTypes, RTTI_HOUSETYPE, CLSID_HouseTypeClass)

HouseTypeClass::HouseTypeClass(char const* name)
    : AbstractTypeClass(name), HeapIndex(-1), CountryIndex(HOUSE_NONE), Side(-1) {
    Enter_Type_List(this, HouseTypes);
    HeapIndex = HouseTypes.ID(this);
    CountryIndex = HousesType(HeapIndex);
}

HouseTypeClass::HouseTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

// The country stays in its side's list: sides hold indices, which the next reading restores.
HouseTypeClass::~HouseTypeClass() {
    Leave_Type_List(this, HouseTypes, HouseTypeClass_Names);
}

int HouseTypeClass::From_Name(char const* name) {
    if (name == nullptr) return HOUSE_NONE;
    if (strcasecmp(name, "<random>") == 0) return HOUSE_RANDOM;
    for (int i = 0; i < HouseTypes.Count(); ++i) {
        HouseTypeClass const* country = HouseTypes[i];
        if (strcasecmp(country->Name, name) == 0 || Same_Type_Name(country->IDName, name)) {
            return country->CountryIndex;
        }
    }
    return HOUSE_NONE;
}

bool HouseTypeClass::Read_INI(HXINIClass& ini) {
    if (!AbstractTypeClass::Read_INI(ini)) return false;
    // The index alone: the sides' house lists stay as [Sides] left them.
    Side = ini.Get_Side(IDName, "Side", Side);
    return true;
}

int Owner_From_Name(char const* name) {
    int const index = HouseTypeClass::From_Name(name);
    return index >= 0 ? int(1u << (unsigned(index) % 32u)) : 0;
}
