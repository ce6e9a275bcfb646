// The house record: construction and registration in Houses, the per-house records, the COM
// faces, the look-ups of the house list, the save form with its fix-ups, and the CRC.
#include "houses/house.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "com/app.h"
#include "originalsave.h"
#include "com/com.h"
#include "com/cpoint.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "houses/houstype.h"
#include "objects/tracker.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "rules/typeclass.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "winerror.h"

HouseClass* PlayerPtr = nullptr;
HouseClass* ObserverPtr = nullptr;

GUID CLSID_HouseClass = {0xD9D4A910, 0x87C6, 0x11D1, {0xB7, 0x07, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
GUID IID_IHouse = {0x941582E0, 0x86DA, 0x11D1, {0xB7, 0x06, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
GUID IID_IPublicHouse = {0xCAACF210, 0x86E3, 0x11D1, {0xB7, 0x06, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};
GUID IID_IAIHouse = {0x96F02EC4, 0x6FE8, 0x11D1, {0xB6, 0xFD, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

namespace {

// The label every house starts with before a scenario names one.
char const HouseDefaultUIName[] = "";

// The pointer-expiry lists a house is on, in the order it joins them.
TrackerClass* const HouseTrackers[] = {
    &PointerExpiredNotification::NotifyInvalidType,     &PointerExpiredNotification::NotifyInvalidFactory,
    &PointerExpiredNotification::NotifyInvalidWaypoint, &PointerExpiredNotification::NotifyInvalidTag,
    &PointerExpiredNotification::NotifyInvalidObject,
};

// Lets go of a connection point the house made: its references until it is gone. A count that
// never reaches 0 (a stray reference elsewhere) stops the walk rather than spinning for ever.
void Release_Point(IConnectionPoint* point) {
    if (point == nullptr) return;
    for (int guard = 0; guard < 1 << 16; ++guard) {
        if (point->Release() == 0) return;
    }
}

// The remaining count the CRC takes of a timer: a running one's count less what has passed
// since its start, never below 0; a stopped one's count.
int Remaining(CDTimerClass<FrameTimerClass> const& timer) {
    return timer.Value();
}

} // namespace

HouseClass::HouseClass(HouseTypeClass const* country) : AbstractClass(), Class(country) {
    if (Scen != nullptr)
        Difficulty = Scen->Difficulty >= DIFF_EASY && Scen->Difficulty <= DIFF_HARD
                         ? DiffType(Scen->Difficulty)
                         : DIFF_NORMAL;
    if (Rule != nullptr) DamageTimer = int(900.0 * Rule->DamageDelay);
    std::snprintf(UIName, sizeof UIName, "%.31s", HouseDefaultUIName);
    IniName[0] = '\0';
    UINameText[0] = 0;
    Base.House = this;

    Create_ID();
    if (country != nullptr) ColorScheme = country->Color;
    for (TrackerClass* tracker : HouseTrackers) tracker->Add(this);
    ID = Houses.Count();
    if (country != nullptr) {
        for (int i = 0; i < Houses.Count(); i++) {
            HouseClass* const other = Houses[i];
            if (other == nullptr) continue;
            other->AngerNodes.Add(AngerStruct{this, 0});
            AngerNodes.Add(AngerStruct{other, 0});
            other->ScoutNodes.Add(ScoutStruct{this, false});
            ScoutNodes.Add(ScoutStruct{other, false});
        }
    }
    Houses.Add(this);
    std::memset(RegionThreat, 0, sizeof RegionThreat);
    for (int i = 0; i < SuperWeaponTypes.Count(); i++) {
        Supers.Add(new SuperClass(SuperWeaponTypes[i], this));
    }
    std::memset(UnitsKilled, 0, sizeof UnitsKilled);
    UnitsLost = 0;
    std::memset(BuildingsKilled, 0, sizeof BuildingsKilled);
    if (country != nullptr) {
        std::snprintf(IniName, sizeof IniName, "%.20s", country->IDName);
        int i = 0;
        if (country->UINameText != nullptr) {
            for (; i < NAME_LENGTH - 1 && country->UINameText[i] != 0; i++)
                UINameText[i] = country->UINameText[i];
        }
        UINameText[i] = 0;
    }
    std::memset(RegionThreat, 0, sizeof RegionThreat);
    if (ID >= 0 && ID < 32) {
        Static.Allies = int(unsigned(Static.Allies) | (1u << ID));
    } else {
        std::fprintf(stderr, "house: house %d has no bit of its own in the house masks\n", ID);
    }
    // Every construction draws once, so every peer must make its houses in the same order.
    int const draw = Scen != nullptr ? Scen->RandomNumber(450, 1800) : 450;
    AttackDelayValue = int(double(draw) * (Rule != nullptr ? Rule->AttackDelay : 0.0));
    AttackTimer = AttackDelayValue;

    int const kinds[] = {AircraftTypes.Count(), InfantryTypes.Count(), UnitTypes.Count(),
                         BuildingTypes.Count()};
    for (int i = 0; i < 8; ++i) Statistics[i].Populate_Unit_Count(kinds[i % 4]);
    Statistics[STATS_BUILDINGS_CAPTURED].Populate_Unit_Count(BuildingTypes.Count());
    Statistics[STATS_CRATES].Populate_Unit_Count(CRATE_KINDS);

    // Made with the house, not on a first search: every machine and every run numbers them alike.
    for (int p = 0; p < PATH_COUNT; ++p) WaypointPaths[p] = new WaypointPathClass(p);
    if (country != nullptr) IsThreatNodeActive = true;
    Side = -1;
    if (country != nullptr && unsigned(country->Side) <= 2u) Side = country->Side;

    IUnknown* self = nullptr;
    if (QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&self)) == S_OK) {
        PowerEventsPoint = new ConnectionPointClass(IID_IPowerEvents, self);
        IConnectionPoint* point = nullptr;
        if (PowerEventsPoint->QueryInterface(IID_IConnectionPoint, reinterpret_cast<void**>(&point)) == S_OK)
            ConnectionPoints.Add(point);
        self->Release();
    }
}

// Registers nothing and draws nothing: a house of the fields' defaults for an image to be copied
// into, whose containers the load makes again.
HouseClass::HouseClass(NoInitClass const& noinit) : AbstractClass(noinit), Base(noinit) {
    Renew_Containers();
}

namespace {

template <class T> void Renew(DynamicVectorClass<T>& list) {
    ::new (static_cast<void*>(&list)) DynamicVectorClass<T>();
}

} // namespace

// The containers of a copied-in image become empty, valid, non-owning lists with growth step 10
// (their images hold no storage), the repair timer starts again with 0; every other field keeps
// what the image holds.
void HouseClass::Renew_Containers() {
    Renew(Tags);
    Renew(ConYards);
    Renew(Buildings);
    Renew(UnitRepairStations);
#if TV2_EDITION_QM
    Renew(Grinders);
    Renew(Absorbers);
    Renew(Bunkers);
    Renew(Occupiables);
#endif
    Renew(CloningVats);
#if TV2_EDITION_QM
    Renew(SecretLabs);
#endif
    Renew(PsychicDetectors);
#if TV2_EDITION_QM
    Renew(FactoryPlants);
    Renew(StartingTechnos);
#endif
    Renew(Supers);
    Renew(AngerNodes);
    Renew(ScoutNodes);
    Renew(ConnectionPoints);
    for (CounterClass& counter : Counters) ::new (static_cast<void*>(&counter)) CounterClass();
    ::new (static_cast<void*>(&Base)) BaseClass(NoInitClass());
    Base.House = this;
    RepairTimer = 0;
}

// A house that goes before the pointer matching takes its queued fields with it, its lists'
// entries too: nothing is written into freed memory later.
template <class T> static void Forget_Entries(DynamicVectorClass<T> const& list) {
    if (list.Count() > 0) Swizzler.Forget(nullptr, &list[0], unsigned(list.Count()) * unsigned(sizeof(T)));
}

HouseClass::~HouseClass() {
    Swizzler.Forget(this, this, unsigned(sizeof(HouseClass)));
    tv2port_original_forget_kept_values(this, unsigned(sizeof(HouseClass)));
    tv2port_original_forget_kept_id(&ConnectionPoints.Vector);
    tv2port_original_forget_kept_id(&PowerEventsPoint);
    tv2port_original_forget_kept_id(&PrimaryConstructionYard);
    Forget_Entries(Tags);
    Forget_Entries(Supers);
    Forget_Entries(AngerNodes);
    Forget_Entries(ScoutNodes);
    for (DynamicVectorClass<BuildingClass*> const* list : {
             &ConYards, &Buildings, &UnitRepairStations,
#if TV2_EDITION_QM
                 &Grinders, &Absorbers, &Bunkers, &Occupiables, &SecretLabs, &FactoryPlants,
#endif
                 &CloningVats, &PsychicDetectors
         })
        Forget_Entries(*list);
#if TV2_EDITION_QM
    for (int i = 0; i < StartingTechnos.Count(); i++) {
        if (StartingTechnos[i] != nullptr)
            Swizzler.Forget(nullptr, StartingTechnos[i], sizeof(StartingTechnoStruct));
    }
#endif
    Detach_This_From_All(this, true);
    Class = nullptr;
    for (WaypointPathClass*& path : WaypointPaths) {
        delete path;
        path = nullptr;
    }
    for (int i = 0; i < Supers.Count(); i++) delete Supers[i];
    Supers.Clear();
    // An attached computer player would be released here while a game runs; none is ever made.
    AIHouse = nullptr;
    // A tag takes itself off its house's list as it goes; one that does not is taken off here.
    while (Tags.Count() > 0) {
        TagClass* const tag = Tags[0];
        delete tag;
        if (Tags.Count() > 0 && Tags[0] == tag) Tags.Delete(0);
    }
#if TV2_EDITION_QM
    for (int i = StartingTechnos.Count() - 1; i >= 0; i--) delete StartingTechnos[i];
    StartingTechnos.Clear();
#endif
    for (int i = 0; i < ConnectionPoints.Count(); i++) {
        Release_Point(ConnectionPoints[i]);
        ConnectionPoints[i] = nullptr;
    }
    ConnectionPoints.Clear();
    PowerEventsPoint = nullptr;
    for (TrackerClass* tracker : HouseTrackers) {
        Object_List_Cut(tracker, 0);
        if (tracker->Delete(this) && tracker == &PointerExpiredNotification::NotifyInvalidObject)
            ObjectsLeaving::Unlisted(this);
    }
    Houses.Delete(this);
}

HRESULT HouseClass::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IPersist || iid == IID_IPersistStream) {
        *out = static_cast<IPersistStream*>(this);
    } else if (iid == IID_IHouse) {
        *out = static_cast<IHouse*>(this);
    } else if (iid == IID_IPublicHouse) {
        *out = static_cast<IPublicHouse*>(this);
    } else if (iid == IID_IConnectionPointContainer) {
        *out = static_cast<IConnectionPointContainer*>(this);
    }
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// A house lives and dies with the game, never by its counts.
ULONG HouseClass::AddRef() {
    return 1;
}

ULONG HouseClass::Release() {
    return 1;
}

HRESULT HouseClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_HouseClass);
}

RTTIType HouseClass::Fetch_RTTI() const {
    return RTTI_HOUSE;
}

int HouseClass::Fetch_Object_Size() const {
    return int(sizeof(HouseClass));
}

int HouseClass::Fetch_Heap_ID() const {
    return ID;
}

LONG HouseClass::ID_Number() const {
    return ID;
}

BSTR HouseClass::Name() const {
    // The whole name converted, then cut to 31 characters: a conversion into too small a
    // buffer would fail rather than cut.
    OLECHAR text[2 * AbstractTypeClass::FULLNAME_SIZE] = {};
    char name[AbstractTypeClass::FULLNAME_SIZE + 1] = {};
    if (Class != nullptr) std::snprintf(name, sizeof name, "%s", Class->Full_Name());
    int const made =
        MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, name, -1, text, int(sizeof text / sizeof text[0]));
    if (made <= 0) text[0] = 0;
    text[31] = 0;
    return SysAllocString(text);
}

IApplication* HouseClass::Get_Application() const {
    IApplication* application = nullptr;
    if (ApplicationInstance.QueryInterface(IID_IApplication, reinterpret_cast<void**>(&application)) != S_OK)
        return nullptr;
    return application;
}

HRESULT HouseClass::EnumConnectionPoints(IEnumConnectionPoints** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    auto* points = new (std::nothrow) EnumConnectionPointsClass(ConnectionPoints);
    if (points == nullptr) return E_OUTOFMEMORY;
    if (!points->Is_Complete()) {
        delete points;
        return E_OUTOFMEMORY;
    }
    points->AddRef();
    *out = points;
    return S_OK;
}

HRESULT HouseClass::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    for (int i = 0; i < ConnectionPoints.Count(); i++) {
        IConnectionPoint* const point = ConnectionPoints[i];
        if (point == nullptr) continue;
        IID id = {};
        if (point->GetConnectionInterface(&id) != S_OK || !(id == iid)) continue;
        point->AddRef();
        *out = point;
        return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
}

HouseClass* House_From_HousesType(HousesType id) {
    // No country has a negative index, not even a house type outside the list.
    if (id < HOUSE_FIRST) return nullptr;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass* const house = Houses[i];
        if (house != nullptr && house->Class != nullptr && house->Class->CountryIndex == id) return house;
    }
    return nullptr;
}

int HouseClass::FindIndexByName(char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < Houses.Count(); i++) {
        if (Houses[i] != nullptr && std::strcmp(Houses[i]->IniName, name) == 0) return i;
    }
    return -1;
}

// The colour becomes the country's too, so every later house of the country starts with it.
void HouseClass::Init_Data(int color, HousesType, int credits) {
    Static.Credits = credits;
    Balance = credits;
    ColorScheme = color;
    if (Class != nullptr) const_cast<HouseTypeClass*>(Class)->Color = color;
}

int HouseClass::Region_Threat_Value(int region) const {
    if (region < 0 || region >= THREAT_REGIONS_ACROSS * THREAT_REGIONS_ACROSS) return 0;
    return RegionThreat[region / THREAT_REGIONS_ACROSS][region % THREAT_REGIONS_ACROSS];
}

// ---- Difficulty, country and cost factors. ----

namespace {

// The rows of the country's factors per kind of type.
enum FactorRowType { ROW_INFANTRY, ROW_UNITS, ROW_AIRCRAFT, ROW_DEFENSES, ROW_BUILDINGS, ROW_OTHER };

FactorRowType Factor_Row(TechnoTypeClass const* type) {
    if (type == nullptr) return ROW_OTHER;
    switch (type->Fetch_RTTI()) {
    case RTTI_INFANTRYTYPE:
        return ROW_INFANTRY;
    case RTTI_UNITTYPE:
        return ROW_UNITS;
    case RTTI_AIRCRAFTTYPE:
        return ROW_AIRCRAFT;
    case RTTI_BUILDINGTYPE:
        return static_cast<BuildingTypeClass const*>(type)->BuildCat == BUILDCAT_COMBAT ? ROW_DEFENSES
                                                                                        : ROW_BUILDINGS;
    default:
        return ROW_OTHER;
    }
}

// The country's factor of the type's row; 1 for any other kind and without a country.
float Row_Factor(HouseTypeClass const* country, TechnoTypeClass const* type, float HouseTypeClass::*infantry,
                 float HouseTypeClass::*units, float HouseTypeClass::*aircraft,
                 float HouseTypeClass::*defenses, float HouseTypeClass::*buildings) {
    if (country == nullptr) return 1.0f;
    switch (Factor_Row(type)) {
    case ROW_INFANTRY:
        return country->*infantry;
    case ROW_UNITS:
        return country->*units;
    case ROW_AIRCRAFT:
        return country->*aircraft;
    case ROW_DEFENSES:
        return defenses != nullptr ? country->*defenses : 1.0f;
    case ROW_BUILDINGS:
        return buildings != nullptr ? country->*buildings : 1.0f;
    default:
        return 1.0f;
    }
}

// The entry of a per-difficulty list; a short list's last entry serves the harder settings. Said
// once for each length of list, not for every house.
int Difficulty_Entry(TypeList<int> const& list, DiffType difficulty, char const* name) {
    if (list.Count() > int(difficulty)) return list[int(difficulty)];
    static int said_for = -1;
    if (said_for != list.Count())
        std::fprintf(stderr, "house: %s has %d entries, none for difficulty %d; %s\n", name, list.Count(),
                     int(difficulty), list.Count() > 0 ? "its last serves" : "0 serves");
    said_for = list.Count();
    return list.Count() > 0 ? list[list.Count() - 1] : 0;
}

} // namespace

DiffType HouseClass::Assign_Handicap(DiffType difficulty) {
    DiffType const old = Difficulty;
    if (difficulty < DIFF_EASY || difficulty > DIFF_HARD) {
        DiffType const held = difficulty < DIFF_EASY ? DIFF_EASY : DIFF_HARD;
        std::fprintf(stderr, "house: difficulty %d is none of the rules' three; %d serves\n", int(difficulty),
                     int(held));
        difficulty = held;
    }
    Difficulty = difficulty;
    if (Rule == nullptr) return old;

    DifficultyClass const& record = Rule->Diff[difficulty];
    double const bias = Rule->GameSpeedBias;
    // Only a multiplayer house plays with its country's handicaps; a house without a country
    // takes 1 for each.
    HouseTypeClass const* const country = Session.Type != GAME_NORMAL ? Class : nullptr;
    auto factor = [country](double HouseTypeClass::*field) {
        return country != nullptr ? country->*field : 1.0;
    };
    if (country != nullptr) {
        FirepowerFactor = factor(&HouseTypeClass::Firepower) * record.FirePower;
        GroundspeedFactor = factor(&HouseTypeClass::Groundspeed) * record.Groundspeed * bias;
        AirspeedFactor = factor(&HouseTypeClass::Airspeed) * record.Airspeed * bias;
        ArmorFactor = factor(&HouseTypeClass::Armor) * record.Armor;
        ROFFactor = factor(&HouseTypeClass::ROF) * record.ROF;
        CostFactor = factor(&HouseTypeClass::Cost) * record.Cost;
        BuildTimeFactor = factor(&HouseTypeClass::BuildTime) * record.BuildTime * bias;
    } else {
        FirepowerFactor = record.FirePower;
        GroundspeedFactor = record.Groundspeed * bias;
        AirspeedFactor = record.Airspeed * bias;
        ArmorFactor = record.Armor;
        ROFFactor = record.ROF;
        CostFactor = record.Cost;
        BuildTimeFactor = record.BuildTime * bias;
    }
    RepairDelay = record.RepairDelay;
    BuildDelay = record.BuildDelay;
    Start_Team_Timer();
    return old;
}

void HouseClass::Start_Team_Timer() {
    if (Rule == nullptr) return;
    DiffType const difficulty = Difficulty >= DIFF_EASY && Difficulty <= DIFF_HARD ? Difficulty : DIFF_NORMAL;
    TeamTimer = Difficulty_Entry(Rule->TeamDelays, difficulty, "TeamDelays") + ID * 175;
}

float HouseClass::Cost_Multiplier(TechnoTypeClass const* type) const {
    return Row_Factor(Class, type, &HouseTypeClass::CostInfantryMult, &HouseTypeClass::CostUnitsMult,
                      &HouseTypeClass::CostAircraftMult, &HouseTypeClass::CostDefensesMult,
                      &HouseTypeClass::CostBuildingsMult);
}

#if TV2_EDITION_QM
double HouseClass::GetArmorMultiplier(TechnoTypeClass const* type) const {
#else
float HouseClass::Armor_Multiplier(TechnoTypeClass const* type) const {
#endif
    return Row_Factor(Class, type, &HouseTypeClass::ArmorInfantryMult, &HouseTypeClass::ArmorUnitsMult,
                      &HouseTypeClass::ArmorAircraftMult, &HouseTypeClass::ArmorDefensesMult,
                      &HouseTypeClass::ArmorBuildingsMult);
}

// Buildings do not move: their row is 1.
#if TV2_EDITION_QM
double HouseClass::Speed_Multiplier(TechnoTypeClass const* type) const {
#else
float HouseClass::Speed_Multiplier(TechnoTypeClass const* type) const {
#endif
    return Row_Factor(Class, type, &HouseTypeClass::SpeedInfantryMult, &HouseTypeClass::SpeedUnitsMult,
                      &HouseTypeClass::SpeedAircraftMult, nullptr, nullptr);
}

#if TV2_EDITION_QM
double HouseClass::Buildtime_Multiplier(TechnoTypeClass const* type) const {
#else
float HouseClass::Buildtime_Multiplier(TechnoTypeClass const* type) const {
#endif
    return Row_Factor(Class, type, &HouseTypeClass::BuildTimeInfantryMult,
                      &HouseTypeClass::BuildTimeUnitsMult, &HouseTypeClass::BuildTimeAircraftMult,
                      &HouseTypeClass::BuildTimeDefensesMult, &HouseTypeClass::BuildTimeBuildingsMult);
}

float HouseClass::Income_Multiplier() const {
    return Class != nullptr ? Class->IncomeMult : 1.0f;
}

#if TV2_EDITION_QM
float HouseClass::Factory_Plant_Multiplier(TechnoTypeClass const* type) const {
    switch (Factor_Row(type)) {
    case ROW_INFANTRY:
        return CostBonus[COSTBONUS_INFANTRY];
    case ROW_UNITS:
        return CostBonus[COSTBONUS_UNITS];
    case ROW_AIRCRAFT:
        return CostBonus[COSTBONUS_AIRCRAFT];
    case ROW_DEFENSES:
        return CostBonus[COSTBONUS_DEFENSES];
    case ROW_BUILDINGS:
        return CostBonus[COSTBONUS_BUILDINGS];
    default:
        return 1.0f;
    }
}

// The plants' bonuses compound.
void HouseClass::CalculateCostMultipliers() {
    for (float& bonus : CostBonus) bonus = 1.0f;
    for (int i = 0; i < FactoryPlants.Count(); ++i) {
        BuildingClass const* const plant = FactoryPlants[i];
        BuildingTypeClass const* const type = plant != nullptr ? plant->Class : nullptr;
        if (type == nullptr) continue;
        CostBonus[COSTBONUS_INFANTRY] *= type->InfantryCostBonus;
        CostBonus[COSTBONUS_UNITS] *= type->UnitsCostBonus;
        CostBonus[COSTBONUS_AIRCRAFT] *= type->AircraftCostBonus;
        CostBonus[COSTBONUS_BUILDINGS] *= type->BuildingsCostBonus;
        CostBonus[COSTBONUS_DEFENSES] *= type->DefensesCostBonus;
    }
}
#endif

// The base edition's buildings give no sources: its counts stay 0.
bool HouseClass::HasInfSelfHeal() const {
    return InfantrySelfHealSources > 0;
}

bool HouseClass::HasUnitSelfHeal() const {
    return UnitSelfHealSources > 0;
}

int HouseClass::GetInfSelfHealStep() const {
    return (Rule != nullptr ? Rule->SelfHealInfantryAmount : 0) * InfantrySelfHealSources;
}

int HouseClass::GetUnitSelfHealStep() const {
    return (Rule != nullptr ? Rule->SelfHealUnitAmount : 0) * UnitSelfHealSources;
}

// ---- The save form. ----

namespace {

template <class T> HRESULT Put(IStream* stream, T const& value) {
    return tv2port::typed_write(stream, &value, sizeof value, nullptr);
}

// A list as its count, then its entries.
template <class T> HRESULT Put_List(IStream* stream, DynamicVectorClass<T> const& list) {
    int const count = list.Count();
    HRESULT result = Put(stream, count);
    for (int i = 0; i < count && SUCCEEDED(result); i++) result = Put(stream, list[i]);
    return result;
}

// One item read whole: a short read is a read fault.
template <class T> HRESULT Get(IStream* stream, T& value) {
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, &value, sizeof value, &got);
    if (FAILED(result)) return result;
    return got == sizeof value ? S_OK : STG_E_READFAULT;
}

void Load_Fault(char const* what, HRESULT result) {
    std::fprintf(stderr, "house: load failed in %s (0x%08X)\n", what, unsigned(result));
}

// A list's count, then its entries, each added by the list's rule (an entry that does not fit is
// dropped). A count is bounded by the stream: the entries arrive one by one and the storage grows
// only as they do, so a count beyond what the stream holds ends at its end.
template <class T> HRESULT Get_List(IStream* stream, DynamicVectorClass<T>& list, char const* what) {
    int count = 0;
    HRESULT result = Get(stream, count);
    if (FAILED(result)) {
        Load_Fault(what, result);
        return result;
    }
    if (count < 0) {
        Load_Fault(what, STG_E_READFAULT);
        return STG_E_READFAULT;
    }
    for (int i = 0; i < count; i++) {
        T entry{};
        result = Get(stream, entry);
        if (FAILED(result)) {
            Load_Fault(what, result);
            return result;
        }
        // The storage doubles as entries arrive, so a long list is not copied again every ten.
        if (list.Count() >= list.VectorMax) list.Resize(list.VectorMax < 10 ? 10 : 2 * list.VectorMax);
        list.Add(entry);
    }
    return S_OK;
}

// Every entry of a list of references waits for its object; an entry that never meets one is null.
template <class T> void Swizzle_List(DynamicVectorClass<T*>& list) {
    for (int i = 0; i < list.Count(); i++) Swizzler.Swizzle(reinterpret_cast<void**>(&list[i]));
}

using BuildingList = DynamicVectorClass<BuildingClass*>;

// Visits the house's building lists in the order its record keeps them, up to the first failure.
template <class Visit> HRESULT Each_Building_List(HouseClass& house, Visit visit) {
    BuildingList* const lists[] = {
        &house.ConYards,
        &house.Buildings,
        &house.UnitRepairStations,
#if TV2_EDITION_QM
        &house.Grinders,
        &house.Absorbers,
        &house.Bunkers,
        &house.Occupiables,
#endif
        &house.CloningVats,
#if TV2_EDITION_QM
        &house.SecretLabs,
#endif
        &house.PsychicDetectors,
#if TV2_EDITION_QM
        &house.FactoryPlants,
#endif
    };
    for (BuildingList* list : lists) {
        HRESULT const result = visit(*list);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

} // namespace

HRESULT HouseClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    Base.Save(stream);
    for (CounterClass& counter : Counters) counter.Save(stream);

    if (FAILED(result = Put_List(stream, Supers))) return result;
    // A tag goes as the reference of its AbstractClass part, the same address.
    if (FAILED(result = Put(stream, Tags.Count()))) return result;
    for (int i = 0; i < Tags.Count(); i++) {
        AbstractClass const* const tag = Tags[i];
        if (FAILED(result = Put(stream, tag))) return result;
    }
    if (FAILED(result = Put_List(stream, AngerNodes))) return result;
    if (FAILED(result = Put_List(stream, ScoutNodes))) return result;
    result = Each_Building_List(*this, [stream](BuildingList& list) { return Put_List(stream, list); });
    if (FAILED(result)) return result;
#if TV2_EDITION_QM
    // Each record as its type reference and its cell's two halves, not as its image.
    if (FAILED(result = Put(stream, StartingTechnos.Count()))) return result;
    for (int i = 0; i < StartingTechnos.Count(); i++) {
        StartingTechnoStruct const* const record = StartingTechnos[i];
        TechnoTypeClass const* const type = record != nullptr ? record->Type : nullptr;
        short const x = record != nullptr ? record->Cell.X : 0;
        short const y = record != nullptr ? record->Cell.Y : 0;
        if (FAILED(result = Put(stream, type)) || FAILED(result = Put(stream, x)) ||
            FAILED(result = Put(stream, y)))
            return result;
    }
#endif
    // No external computer player is ever attached.
    int const external = 0;
    return Put(stream, external);
}

HRESULT HouseClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    // What the factory's construction made goes first.
    Each_Building_List(*this, [](BuildingList& list) {
        list.Clear();
        return S_OK;
    });
#if TV2_EDITION_QM
    for (int i = StartingTechnos.Count() - 1; i >= 0; i--) delete StartingTechnos[i];
    StartingTechnos.Clear();
#endif
    for (int i = 0; i < ConnectionPoints.Count(); i++) {
        Release_Point(ConnectionPoints[i]);
        ConnectionPoints[i] = nullptr;
    }
    ConnectionPoints.Clear();
    PowerEventsPoint = nullptr;
    while (Supers.Count() > 0) {
        SuperClass* const weapon = Supers[0];
        Supers.Delete(0);
        delete weapon;
    }
    // The construction's other lists hold nothing for a house without a country; whatever they
    // hold is let go before the image replaces their headers.
    Tags.Clear();
    for (WaypointPathClass*& path : WaypointPaths) {
        delete path;
        path = nullptr;
    }
    AngerNodes.Clear();
    ScoutNodes.Clear();
    Base.Nodes.Clear();
    Base.PlacementCells.Clear();
    Base.DefenseCells.Clear();
    for (CounterClass& counter : Counters) counter.Clear();

    HRESULT result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    decltype(RepairTimer) const repair_read = RepairTimer;
    // The field map has emptied the list's header: the file's is taken from the image read.
    int points_read[] = {0, 0};
    bool points_allocated = false;
    if (Saved_Raw_Field(this, &ConnectionPoints.VectorMax, sizeof ConnectionPoints.VectorMax))
        points_read[0] = ConnectionPoints.VectorMax;
    if (Saved_Raw_Field(this, &ConnectionPoints.ActiveCount, sizeof ConnectionPoints.ActiveCount))
        points_read[1] = ConnectionPoints.ActiveCount;
    unsigned char allocated_byte = 0;
    if (Saved_Raw_Field(this, &ConnectionPoints.IsAllocated, 1))
        std::memcpy(&allocated_byte, &ConnectionPoints.IsAllocated, 1);
    points_allocated = allocated_byte != 0;
    Renew_Containers();
    // The load restarts the repair lock's timer and offers no connection point: until the house
    // changes them, a save writes what the file held for them.
    tv2port_original_keep_read_value(&RepairTimer, &repair_read, sizeof RepairTimer);
    tv2port_original_keep_read_id(&ConnectionPoints.Vector);
    tv2port_original_keep_read_value(&ConnectionPoints.VectorMax, &points_read[0], sizeof points_read[0]);
    tv2port_original_keep_read_value(&ConnectionPoints.IsAllocated, &points_allocated,
                                     sizeof points_allocated);
    tv2port_original_keep_read_value(&ConnectionPoints.ActiveCount, &points_read[1], sizeof points_read[1]);
    tv2port_original_keep_read_id(&PowerEventsPoint);
    // The load's steps ask for the radar's recount (the storm's lighting is applied again).
    bool const radar_recalc_read = IsRadarRecalcNeeded;
    tv2port_original_keep_read_value(&IsRadarRecalcNeeded, &radar_recalc_read, sizeof radar_recalc_read);

    // Values only a sound save holds; anything else is refused whole.
    bool sane = Difficulty >= DIFF_EASY && Difficulty <= DIFF_HARD && Side >= -1 && Side <= 2 &&
                      ProductionMode >= 0 && ProductionMode <= 3 && Enemy >= -1 && LastAttacker >= -1 &&
                      CurrentWaypointPath >= -1 && CurrentWaypointPath < PATH_COUNT && ID >= -1;
    // A loadout's count bounds the entries its fix-up and its removals reach.
    for (DropshipLoadoutClass const& loadout : Loadouts)
        if (loadout.Count < 0 || loadout.Count > DropshipLoadoutClass::MAX_TYPES) sane = false;
    if (!sane) {
        std::fprintf(stderr, "house: load failed: the saved house holds a value out of range\n");
        return STG_E_READFAULT;
    }
    // Text fields end within their arrays.
    IniName[NAME_LENGTH - 1] = '\0';
    UIName[LABEL_LENGTH - 1] = '\0';
    UINameText[NAME_LENGTH - 1] = 0;
    // Pointers no fix-up names are not kept: the flag's carrier and what only a running game holds.
    FlagHolder = nullptr;
    DefenseData = nullptr;
    AIHouse = nullptr;
    CaptureTarget = nullptr;
    // Nothing reads the yard: it is set again as one is placed, and written as read until then.
    tv2port_original_keep_read_id(&PrimaryConstructionYard);
    PrimaryConstructionYard = nullptr;

    Base.Load(stream);
    for (CounterClass& counter : Counters) counter.Load(stream);

    Swizzle_Saved_Pointer(this, reinterpret_cast<void**>(const_cast<HouseTypeClass**>(&Class)));
    // The three production queues of combat objects first, then the rest in order.
    int const order[QUEUE_SLOTS] = {1, 2, 0, 3, 4, 5, 6, 7, 8};
    for (int slot : order) Swizzle_Saved(this, Factories[slot]);
    Swizzle_Saved(this, CapturedBuilding);
    for (WaypointPathClass*& path : WaypointPaths) Swizzle_Saved(this, path);
    for (DropshipLoadoutClass& loadout : Loadouts) loadout.Swizzle(this);

    // Each list's entries wait for their objects as soon as the list is read, so that a list cut
    // short holds no saving program's address.
    result = Get_List(stream, Supers, "Supers");
    Swizzle_List(Supers);
    if (FAILED(result)) return result;
    {
        // Read as references to the tags' AbstractClass part, which lies at the tag's own address.
        DynamicVectorClass<AbstractClass*> tags;
        result = Get_List(stream, tags, "Tags");
        for (int i = 0; i < tags.Count(); i++) Tags.Add(reinterpret_cast<TagClass*>(tags[i]));
        Swizzle_List(Tags);
        if (FAILED(result)) return result;
    }
    result = Get_List(stream, AngerNodes, "AngerNodes");
    for (int i = 0; i < AngerNodes.Count(); i++)
        Swizzler.Swizzle(reinterpret_cast<void**>(&AngerNodes[i].House));
    if (FAILED(result)) return result;
    result = Get_List(stream, ScoutNodes, "ScoutNodes");
    for (int i = 0; i < ScoutNodes.Count(); i++) {
        // The flag's byte as read: any non-zero byte is true.
        unsigned char flag = 0;
        std::memcpy(&flag, &ScoutNodes[i].IsScouted, 1);
        ScoutNodes[i].IsScouted = flag != 0;
        Swizzler.Swizzle(reinterpret_cast<void**>(&ScoutNodes[i].House));
    }
    if (FAILED(result)) return result;
    result = Each_Building_List(*this, [stream](BuildingList& list) {
        HRESULT const read = Get_List(stream, list, "the building lists");
        Swizzle_List(list);
        return read;
    });
    if (FAILED(result)) return result;
#if TV2_EDITION_QM
    int count = 0;
    if (FAILED(result = Get(stream, count))) {
        Load_Fault("StartingTechnos", result);
        return result;
    }
    if (count < 0) {
        Load_Fault("StartingTechnos", STG_E_READFAULT);
        return STG_E_READFAULT;
    }
    for (int i = 0; i < count; i++) {
        TechnoTypeClass const* type = nullptr;
        short x = 0;
        short y = 0;
        if (FAILED(result = Get(stream, type)) || FAILED(result = Get(stream, x)) ||
            FAILED(result = Get(stream, y))) {
            Load_Fault("StartingTechnos", result);
            return result;
        }
        auto* record = new (std::nothrow) StartingTechnoStruct{type, Cell(x, y)};
        if (record == nullptr) continue;
        if (!StartingTechnos.Add(record)) {
            delete record;
            continue;
        }
        Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<TechnoTypeClass**>(&record->Type)));
    }
#endif
    int external = 0;
    if (FAILED(result = Get(stream, external))) {
        Load_Fault("the computer-player flag", result);
        return result;
    }
    if (external != 0) {
        std::fprintf(stderr, "house: load failed: the save holds an external computer player (%d)\n",
                     external);
        return STG_E_READFAULT;
    }
    return scope.Keep(S_OK);
}

void HouseClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(int(Difficulty));
    crc(Class != nullptr ? int(Class->CountryIndex) : -1);
    crc(FirepowerFactor);
    crc(GroundspeedFactor);
    crc(AirspeedFactor);
    crc(ArmorFactor);
    crc(ROFFactor);
    crc(CostFactor);
    crc(BuildTimeFactor);
    crc(RepairDelay);
    crc(BuildDelay);
    crc(IsHuman);
    crc(ProductionStarted);
    crc(AutocreateAllowed);
    crc(AITriggersActive);
    crc(IsDefeated);
    crc(CurrentIQ);
    crc(MoneyState);
    crc(WinHold);
    crc(Remaining(RepairTimer));
    crc(Remaining(BorrowedTime));
    crc(UnitCount);
    crc(BuildingCount);
    crc(InfantryCount);
    crc(AircraftCount);
    crc(Balance);
    crc(Capacity);
    crc(AircraftFactories);
    crc(InfantryFactories);
    crc(UnitFactories);
    crc(NavalFactories);
    crc(BuildingFactories);
    crc(PowerOutput);
    crc(PowerDrain);
#if TV2_EDITION_QM
    crc(IsMapRevealed);
#endif
    crc(LastAttacker);
    crc(Enemy);
    Base.Compute_CRC(crc);
}
