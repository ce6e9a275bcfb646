// Country types: their lookups, their section's keys, their share of the CRC and their save form.
#include "houses/houstype.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "houses/side.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "winerror.h"

GUID CLSID_HouseTypeClass = {0x1DD43928, 0x046B, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_FIND_DEFINED(HouseTypeClass, HouseTypes)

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

// The section's factors, in the order the keys are read.
struct FactorKey {
    char const* Key;
    double HouseTypeClass::*Field;
};
constexpr FactorKey HANDICAP_KEYS[] = {
    {"Firepower", &HouseTypeClass::Firepower},
    {"Groundspeed", &HouseTypeClass::Groundspeed},
    {"Airspeed", &HouseTypeClass::Airspeed},
    {"Armor", &HouseTypeClass::Armor},
    {"ROF", &HouseTypeClass::ROF},
    {"Cost", &HouseTypeClass::Cost},
    {"BuildTime", &HouseTypeClass::BuildTime},
};

struct KindKey {
    char const* Key;
    float HouseTypeClass::*Field;
};
constexpr KindKey KIND_KEYS[] = {
    {"ArmorInfantryMult", &HouseTypeClass::ArmorInfantryMult},
    {"ArmorUnitsMult", &HouseTypeClass::ArmorUnitsMult},
    {"ArmorAircraftMult", &HouseTypeClass::ArmorAircraftMult},
    {"ArmorBuildingsMult", &HouseTypeClass::ArmorBuildingsMult},
    {"ArmorDefensesMult", &HouseTypeClass::ArmorDefensesMult},
    {"CostInfantryMult", &HouseTypeClass::CostInfantryMult},
    {"CostUnitsMult", &HouseTypeClass::CostUnitsMult},
    {"CostAircraftMult", &HouseTypeClass::CostAircraftMult},
    {"CostBuildingsMult", &HouseTypeClass::CostBuildingsMult},
    {"CostDefensesMult", &HouseTypeClass::CostDefensesMult},
    {"SpeedInfantryMult", &HouseTypeClass::SpeedInfantryMult},
    {"SpeedUnitsMult", &HouseTypeClass::SpeedUnitsMult},
    {"SpeedAircraftMult", &HouseTypeClass::SpeedAircraftMult},
    {"BuildTimeInfantryMult", &HouseTypeClass::BuildTimeInfantryMult},
    {"BuildTimeUnitsMult", &HouseTypeClass::BuildTimeUnitsMult},
    {"BuildTimeAircraftMult", &HouseTypeClass::BuildTimeAircraftMult},
    {"BuildTimeBuildingsMult", &HouseTypeClass::BuildTimeBuildingsMult},
    {"BuildTimeDefensesMult", &HouseTypeClass::BuildTimeDefensesMult},
    {"IncomeMult", &HouseTypeClass::IncomeMult},
};

// A text cut to the field, terminated.
void Copy_Bounded(char* to, size_t size, char const* from) {
    size_t const length = from != nullptr ? strnlen(from, size - 1) : 0;
    if (length > 0) std::memcpy(to, from, length);
    to[length] = '\0';
}

// A list as it lies in the stream: a count, then that many saved references. A count beyond
// what a country can field is refused before anything is read; a null entry stands for nothing.
template <class T> bool Load_Veterans(TypeList<T const*>& list, IStream* stream, char const* which) {
    // The image gave the list its header, the growth step included: it starts again as new.
    list.Clear();
    list.Vector = nullptr;
    list.IsValid = true;
    list.GrowthStep = 10;
    int count = 0;
    ULONG got = 0;
    if (FAILED(tv2port::typed_read(stream, &count, sizeof count, &got)) || got != sizeof count) {
        std::fprintf(stderr, "houses: a country's %s list ends before its count\n", which);
        return false;
    }
    if (count < 0 || count > HouseTypeClass::VETERANS_MAX) {
        std::fprintf(stderr, "houses: a country's %s list claims %d entries\n", which, count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        T const* entry = nullptr;
        if (FAILED(tv2port::typed_read(stream, &entry, sizeof entry, &got)) || got != sizeof entry) {
            std::fprintf(stderr, "houses: a country's %s list ends after %d of %d entries\n", which, i,
                         count);
            list.Clear();
            return false;
        }
        if (entry != nullptr) list.Add(entry);
    }
    return true;
}

template <class T> void Swizzle_Veterans(TypeList<T const*>& list) {
    for (int i = 0; i < list.Count(); ++i)
        Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<T**>(&list[i])));
}

} // namespace

HouseTypeClass::HouseTypeClass(char const* name)
    : AbstractTypeClass(name), HeapIndex(-1), CountryIndex(HOUSE_NONE), Side(-1), Color(0), Firepower(1.0),
      Groundspeed(1.0), Airspeed(1.0), Armor(1.0), ROF(1.0), Cost(1.0), BuildTime(1.0),
      ArmorInfantryMult(1.0f), ArmorUnitsMult(1.0f), ArmorAircraftMult(1.0f), ArmorBuildingsMult(1.0f),
      ArmorDefensesMult(1.0f), CostInfantryMult(1.0f), CostUnitsMult(1.0f), CostAircraftMult(1.0f),
      CostBuildingsMult(1.0f), CostDefensesMult(1.0f), SpeedInfantryMult(1.0f), SpeedUnitsMult(1.0f),
      SpeedAircraftMult(1.0f), BuildTimeInfantryMult(1.0f), BuildTimeUnitsMult(1.0f),
      BuildTimeAircraftMult(1.0f), BuildTimeBuildingsMult(1.0f), BuildTimeDefensesMult(1.0f),
      IncomeMult(1.0f), Prefix('A'), Multiplay(false), MultiplayPassive(false), WallOwner(true),
      SmartAI(false) {
    // Whole, so that a save writes no bytes past the texts that nothing set.
    std::memset(ParentCountry, 0, sizeof ParentCountry);
    std::memset(Suffix, 0, sizeof Suffix);
    Copy_Bounded(ParentCountry, sizeof ParentCountry, IDName);
    Enter_Type_List(this, HouseTypes);
    HeapIndex = Entered_Index(this, HouseTypes);
    CountryIndex = HousesType(HeapIndex);
}

HouseTypeClass::HouseTypeClass(NoInitClass const& noinit)
    : AbstractTypeClass(noinit), VeteranInfantry(noinit), VeteranUnits(noinit), VeteranAircraft(noinit) {}

// The country stays in its side's list: sides hold indices, which the next reading restores.
HouseTypeClass::~HouseTypeClass() {
    Leave_Type_List(this, HouseTypes, HouseTypeClass_Names);
    CountryNames.Forget();
}

HRESULT HouseTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_HouseTypeClass);
}

RTTIType HouseTypeClass::Fetch_RTTI() const {
    return RTTI_HOUSETYPE;
}

int HouseTypeClass::Fetch_Object_Size() const {
    return int(sizeof(HouseTypeClass));
}

int HouseTypeClass::Fetch_Heap_ID() const {
    return HeapIndex;
}

HRESULT HouseTypeClass::IsDirty() {
    return S_OK;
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

    char text[128];
    if (ini.Get_String(IDName, "Suffix", "", text, sizeof text) > 0)
        Copy_Bounded(Suffix, sizeof Suffix, text);
    // Not the current value: a file without the key makes the country its own parent again.
    ini.Get_String(IDName, "ParentCountry", IDName, text, sizeof text);
    Copy_Bounded(ParentCountry, sizeof ParentCountry, text);
    Color = ini.Get_Scheme_Index(IDName, "Color", Color);
    char const current[2] = {Prefix, '\0'};
    if (ini.Get_String(IDName, "Prefix", current, text, sizeof text) > 0) Prefix = text[0];
    for (FactorKey const& key : HANDICAP_KEYS)
        this->*key.Field = ini.Get_Float(IDName, key.Key, this->*key.Field);
    Multiplay = ini.Get_Bool(IDName, "Multiplay", Multiplay);
    MultiplayPassive = ini.Get_Bool(IDName, "MultiplayPassive", MultiplayPassive);
    WallOwner = ini.Get_Bool(IDName, "WallOwner", WallOwner);
    SmartAI = ini.Get_Bool(IDName, "SmartAI", SmartAI);
    for (KindKey const& key : KIND_KEYS)
        this->*key.Field = float(ini.Get_Float(IDName, key.Key, double(this->*key.Field)));
    VeteranInfantry = TGet_TypeList<InfantryTypeClass const>(ini, IDName, "VeteranInfantry", VeteranInfantry);
    VeteranUnits = TGet_TypeList<UnitTypeClass const>(ini, IDName, "VeteranUnits", VeteranUnits);
    VeteranAircraft = TGet_TypeList<AircraftTypeClass const>(ini, IDName, "VeteranAircraft", VeteranAircraft);

    // "<random>" stands for a country, not a side: it moves the country nowhere.
    int side = Side;
    if (ini.Get_String(IDName, "Side", "", text, sizeof text) > 0 && strcasecmp(text, "<random>") == 0) {
        std::fprintf(stderr, "houses: country %s: Side names \"<random>\", which is no side; kept\n", IDName);
    } else {
        side = ini.Get_Side(IDName, "Side", Side);
    }
    if (side != Side) {
        if (Side >= 0 && Side < Sides.Count() && Sides[Side] != nullptr) {
            TypeList<int>& was = Sides[Side]->Houses;
            for (int i = 0; i < was.Count(); ++i) {
                if (was[i] == CountryIndex) {
                    was.Delete_Index(i);
                    break;
                }
            }
        }
        // Sides outlive the rules' resets: a country read again after [Sides] put it back in its
        // old side's list is not listed twice.
        if (side >= 0 && side < Sides.Count() && Sides[side] != nullptr &&
            !Sides[side]->Houses.Is_In_List(CountryIndex))
            Sides[side]->Houses.Add(CountryIndex);
        Side = side;
    }
    return true;
}

void HouseTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(int(CountryIndex));
    crc(Side);
    crc(Color);
    for (FactorKey const& key : HANDICAP_KEYS) crc(this->*key.Field);
    crc(Suffix);
    crc(Prefix);
    crc(Multiplay);
}

HRESULT HouseTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    VeteranInfantry.Save(stream);
    VeteranUnits.Save(stream);
    VeteranAircraft.Save(stream);
    return S_OK;
}

void HouseTypeClass::Empty_Veterans() {
    VeteranInfantry.Clear();
    VeteranUnits.Clear();
    VeteranAircraft.Clear();
}

HRESULT HouseTypeClass::Load(IStream* stream) {
    // The image holds no storage of this run: the lists let go of theirs first.
    Empty_Veterans();
    ++TypeNamesGeneration;
    CountryNames.Forget();
    SwizzleLoadScope scope;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // A record cut inside its lists is refused whole: no list keeps what the cut left of it, and
    // the scope takes back what the image announced.
    if (!Load_Veterans(VeteranInfantry, stream, "VeteranInfantry") ||
        !Load_Veterans(VeteranUnits, stream, "VeteranUnits") ||
        !Load_Veterans(VeteranAircraft, stream, "VeteranAircraft")) {
        Empty_Veterans();
        return STG_E_READFAULT;
    }
    Swizzle_Veterans(VeteranInfantry);
    Swizzle_Veterans(VeteranUnits);
    Swizzle_Veterans(VeteranAircraft);
    return scope.Keep(S_OK);
}

int Owner_From_Name(char const* name) {
    int const index = HouseTypeClass::From_Name(name);
    return index >= 0 ? int(1u << (unsigned(index) % 32u)) : 0;
}
