// Country types and their lookups.
#include "houses/houstype.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <strings.h>
#include <unordered_map>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "houses/side.h"

GUID CLSID_HouseTypeClass = {0x1DD43928, 0x046B, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_FIND_DEFINED(HouseTypeClass, HouseTypes)
TYPE_CLASS_COM_DEFINED(HouseTypeClass, HouseTypes, RTTI_HOUSETYPE, CLSID_HouseTypeClass)

namespace {

// The first country of each full name, case ignored, beside the identifier index: lookups of
// thousands of countries stay linear. It follows the list as it grows; a country leaving it or
// reading another name makes the next lookup build it anew.
class CountryNameIndex {
public:
    int Find(char const* name) {
        if (Stale || Generation != TypeNamesGeneration || Indexed > HouseTypes.Count()) {
            First.clear();
            Indexed = 0;
            Stale = false;
            Generation = TypeNamesGeneration;
        }
        for (; Indexed < HouseTypes.Count(); ++Indexed) {
            if (HouseTypes[Indexed] != nullptr) First.emplace(Folded(HouseTypes[Indexed]->Name), Indexed);
        }
        auto const found = First.find(Folded(name));
        return found == First.end() ? -1 : found->second;
    }
    void Forget() { Stale = true; }

private:
    static std::string Folded(char const* name) {
        std::string text(name);
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    std::unordered_map<std::string, int> First;
    int Indexed = 0;
    bool Stale = true;
    unsigned Generation = 0;
};

CountryNameIndex CountryNames;

} // namespace

HouseTypeClass::HouseTypeClass(char const* name)
    : AbstractTypeClass(name), HeapIndex(-1), CountryIndex(HOUSE_NONE), Side(-1), Color(0), WallOwner(false),
      MultiplayPassive(false) {
    Enter_Type_List(this, HouseTypes);
    HeapIndex = Entered_Index(this, HouseTypes);
    CountryIndex = HousesType(HeapIndex);
}

HouseTypeClass::HouseTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

// The country stays in its side's list: sides hold indices, which the next reading restores.
HouseTypeClass::~HouseTypeClass() {
    Leave_Type_List(this, HouseTypes, HouseTypeClass_Names);
    CountryNames.Forget();
}

int HouseTypeClass::From_Name(char const* name) {
    if (name == nullptr) return HOUSE_NONE;
    if (strcasecmp(name, "<random>") == 0) return HOUSE_RANDOM;
    // The first country whose identifier or whose name matches.
    int const by_id = HouseTypeClass_Names.Find(HouseTypes, name);
    int const by_name = CountryNames.Find(name);
    int const first = by_id < 0 ? by_name : by_name < 0 ? by_id : std::min(by_id, by_name);
    return first < 0 ? HOUSE_NONE : HouseTypes[first]->CountryIndex;
}

bool HouseTypeClass::Read_INI(HXINIClass& ini) {
    std::string const before = Name;
    if (!AbstractTypeClass::Read_INI(ini)) return false;
    if (before != Name) CountryNames.Forget();
    // The index alone: the sides' house lists stay as [Sides] left them.
    Side = ini.Get_Side(IDName, "Side", Side);
    MultiplayPassive = ini.Get_Bool(IDName, "MultiplayPassive", MultiplayPassive);
    return true;
}

int Owner_From_Name(char const* name) {
    int const index = HouseTypeClass::From_Name(name);
    return index >= 0 ? int(1u << (unsigned(index) % 32u)) : 0;
}
