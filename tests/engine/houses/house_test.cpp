// The house record: construction and registration, the look-ups of the house list, the COM
// faces, the save form and its round trip in both layouts, and which fields the CRC takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "com/com.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/rules/record_stream.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "triggers/tag.h"
#include "winerror.h"
#include "winport/original/original_save.h"

namespace {

// Exercises the house record through a fixture that sets up rules, a scenario with a fixed random
// seed and three countries before each test. Houses are made with plain new, enter the global
// Houses list by their constructor and are freed by the fixture when a test leaves them behind.
// The save tests turn a house into bytes, load those into a new country-less house, announce the
// objects it refers to, and then let the swizzler resolve the pointers. Houses, Scen, Rule and
// Swizzler are shared globals, so the order of construction, loading and clean-up matters
// throughout.
struct HouseTestTag : TagClass {
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_TAG; }
    int Fetch_Object_Size() const override { return sizeof(HouseTestTag); }
};

// Addresses that stand for buildings and types in the lists: saved, fixed up, never followed.
alignas(16) unsigned char HouseStandIns[256];
// The 256 bytes give sixteen slots of 16 bytes, so n runs from 0 to 15; n = 8 is the address 128
// bytes in. Round_Trip announces slots 0 to 8, and a list entry using a higher slot would stay
// unresolved unless that loop grows too.
template <class T> T* Stand_In_At(int n) {
    return reinterpret_cast<T*>(&HouseStandIns[16 * n]);
}

struct HouseWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        // Has to be set before a house is built, because the constructor multiplies its random
        // draw by this to get the attack delay.
        Rule->AttackDelay = 2.5;
        Rule->DamageDelay = 1.0;
        Scen = new ScenarioClass;
        // A fixed seed makes the draws the same in every run, and tests can copy the generator to
        // predict the next one.
        Scen->RandomNumber = Random2Class(0x00C0FFEE);
        Scen->Difficulty = DIFF_HARD;
        Red = new HouseTypeClass("DemoHouse");
        Blue = new HouseTypeClass("DemoRival");
        Green = new HouseTypeClass("DemoThird");
        Red->Side = 0;
        Blue->Side = 1;
        // Deliberately outside 0..2, so a house of this country ends up with side -1.
        Green->Side = 7;
    }
    // Undoes SetUp in reverse: tags first, then houses, then the shared save state, the scenario
    // and the base fixture.
    void TearDown() override {
        for (HouseTestTag* tag : TestTags) {
            // Each house in the list, loaded ones included, must let go of the tag before it is
            // freed, or its list would keep a dangling pointer into the house's own destruction.
            for (int i = 0; i < Houses.Count(); i++) Houses[i]->Tags.Delete(tag);
            delete tag;
        }
        // The loop below ends because deleting a house also takes it out of Houses; going from the
        // back leaves the positions of the remaining houses alone.
        TestTags.clear();
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // Drops announcements and pending fix-ups, which would otherwise carry addresses of freed
        // houses into the next test.
        Swizzler.Reset();
        // The layout switches are global, so a test that used the Windows layout would change how
        // the next test saves.
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        delete Scen;
        Scen = nullptr;
        RulesWorld::TearDown();
    }

    // The fixture owns the tag and frees it in TearDown; houses just hold the pointer in their
    // Tags list.
    HouseTestTag* Tag() {
        TestTags.push_back(new HouseTestTag);
        return TestTags.back();
    }

    // Gives the value under which a pointer was written: an id in the Windows layout, the plain
    // address in ours. Announcing an object under any other value would leave the pointers to it
    // unresolved.
    static LONGLONG Saved_Value(void const* thing, bool windows) {
        return windows ? LONGLONG(tv2port::pointer_id(thing)) : LONGLONG(reinterpret_cast<uintptr_t>(thing));
    }

    // A house made as the save system's class factory makes one, then loaded from the bytes.
    static HouseClass* Loaded(std::vector<uint8_t> const& bytes, bool windows, HRESULT* result = nullptr) {
        // The constructor runs in full before the load, so even a refused house is in Houses and
        // has used up one random draw. The caller gets it back either way and may delete it or
        // leave it to TearDown.
        auto* house = new HouseClass(nullptr);
        HRESULT const answer = Loaded_Record(*house, bytes, windows);
        if (result != nullptr) *result = answer;
        return house;
    }

    HouseTypeClass* Red = nullptr;
    HouseTypeClass* Blue = nullptr;
    HouseTypeClass* Green = nullptr;
    std::vector<HouseTestTag*> TestTags;
};

using HouseRecord = HouseWorld;

// Builds four houses in turn: two with a country, one without, and one whose country has an
// invalid side. The numbers depend on that order, as ID follows the position at construction.
TEST_F(HouseRecord, ConstructionRegistersEachHouseWithItsRecordsOnTheOthers) {
    // The weapon types must exist before the houses, since a house makes one weapon for each type
    // known when it is built.
    new SuperWeaponTypeClass("DemoNuke");
    new SuperWeaponTypeClass("DemoStorm");

    HouseClass* first = new HouseClass(Red);
    EXPECT_EQ(first->ID, 0);
    EXPECT_EQ(first->AngerNodes.Count(), 0);
    EXPECT_EQ(first->ScoutNodes.Count(), 0);
    ASSERT_EQ(Houses.Count(), 1);
    EXPECT_EQ(Houses[0], first);
    EXPECT_STREQ(first->IniName, "DemoHouse");
    EXPECT_EQ(first->Side, 0);
    EXPECT_EQ(first->Difficulty, DIFF_HARD) << "the scenario's difficulty";

    HouseClass* second = new HouseClass(Blue);
    EXPECT_EQ(second->ID, 1);
    ASSERT_EQ(second->AngerNodes.Count(), 1);
    ASSERT_EQ(second->ScoutNodes.Count(), 1);
    EXPECT_EQ(second->AngerNodes[0], (AngerStruct{first, 0}));
    EXPECT_EQ(second->ScoutNodes[0], (ScoutStruct{first, false}));
    // Building the second house also reached back into the first: with countries on both, each now
    // holds a record on the other.
    ASSERT_EQ(first->AngerNodes.Count(), 1);
    EXPECT_EQ(first->AngerNodes[0], (AngerStruct{second, 0}));
    EXPECT_EQ(first->ScoutNodes[0], (ScoutStruct{second, false}));
    EXPECT_EQ(second->Side, 1);

    // A house without a country still draws once, from the generator's next value.
    Random2Class copy = Scen->RandomNumber;
    // Drawing from the copy leaves the scenario's generator where it was, so the constructor gets
    // this same value.
    int const draw = copy(450, 1800);
    HouseClass* third = new HouseClass(nullptr);
    // Both generators have now moved by one draw and must agree on the next. A constructor that
    // drew a different number of times would put them out of step.
    EXPECT_EQ(copy(0, 0x7FFF), Scen->RandomNumber(0, 0x7FFF)) << "one draw per construction";
    EXPECT_EQ(third->ID, 2);
    EXPECT_EQ(third->Side, -1);
    EXPECT_STREQ(third->IniName, "");
    // A house without a country takes no records on the others and, as checked next, leaves none
    // on them.
    EXPECT_EQ(third->AngerNodes.Count(), 0);
    EXPECT_EQ(third->ScoutNodes.Count(), 0);
    EXPECT_EQ(first->AngerNodes.Count(), 1) << "no record on the others";
    EXPECT_EQ(second->ScoutNodes.Count(), 1);
    // The fraction is cut off: a draw of 451 gives 1127.5 and so 1127. The possible results run
    // from 1125 to 4500.
    EXPECT_EQ(third->AttackDelayValue, int(draw * 2.5));
    // No frame has passed since construction, so the timer still shows its full length.
    EXPECT_EQ(third->AttackTimer.Value(), third->AttackDelayValue);
    EXPECT_EQ(third->DamageTimer.Value(), 900);
    // The bit number is the house's ID: ID 2 gives 1 << 2 = 4, which makes a new house an ally of
    // itself alone.
    EXPECT_EQ(unsigned(third->Static.Allies), 1u << 2) << "its own bit";
    ASSERT_EQ(third->Supers.Count(), 2);
    for (int i = 0; i < 2; i++) {
        // Weapon i belongs to type i, so the index of a type also finds the weapon in a house's
        // own list.
        EXPECT_EQ(third->Supers[i]->Type, SuperWeaponTypes[i]);
        EXPECT_EQ(third->Supers[i]->House, third);
        EXPECT_NE(SuperWeapons.ID(third->Supers[i]), -1) << "every weapon is in the global list too";
    }
    EXPECT_EQ(third->ConnectionPoints.Count(), 1);
    EXPECT_NE(third->PowerEventsPoint, nullptr);

    // A country's side outside 0..2 is no side.
    HouseClass* fourth = new HouseClass(Green);
    // Side 7 becomes -1, the same value that a house without a country has.
    EXPECT_EQ(fourth->Side, -1);
    // The rule depends on the new house: having a country, it records all three earlier ones,
    // although the third house recorded nobody.
    EXPECT_EQ(fourth->AngerNodes.Count(), 3) << "one per earlier house, the country-less one too";
}

// One house with a country and one without are compared, because a few starting values depend on
// having one. The edition switch picks the values that differ between builds.
TEST_F(HouseRecord, DefaultsOfEachEdition) {
    HouseClass* with = new HouseClass(Red);
    HouseClass* without = new HouseClass(nullptr);
#if TV2_EDITION_QM
    EXPECT_EQ(with->Static.Edge, -1);
    // In this edition the three predictions add up to 0.99; in the other the last one is 0.34 and
    // they add up to 1.
    EXPECT_FLOAT_EQ(with->EnemyPrediction[2], 0.33f);
    EXPECT_EQ(with->StartPosition, 0);
    EXPECT_EQ(with->DefenseCellFrame, -100);
#else
    EXPECT_EQ(with->Static.Edge, 0);
    EXPECT_FLOAT_EQ(with->EnemyPrediction[2], 0.34f);
#endif
    EXPECT_FLOAT_EQ(with->EnemyPrediction[0], 0.33f);
    EXPECT_FLOAT_EQ(with->EnemyPrediction[1], 0.33f);
    EXPECT_TRUE(with->IsThreatNodeActive);
    // Having a country is what turns this flag on; the two houses are otherwise built alike.
    EXPECT_FALSE(without->IsThreatNodeActive);
    EXPECT_EQ(with->RatioAITriggerTeam, 100);
    EXPECT_EQ(with->RatioTeamAircraft, 75);
    EXPECT_EQ(with->RatioTeamInfantry, 75);
    EXPECT_EQ(with->RatioTeamUnits, 75);
    EXPECT_EQ(with->Static.TechLevel, 1);
    // -1 means no house here, as 0 is a valid house number.
    EXPECT_EQ(with->LastAttacker, -1);
    EXPECT_EQ(with->Enemy, -1);
    EXPECT_EQ(with->LastAttackFrame.Frame, 0);
    EXPECT_EQ(with->LastAttackFrame.House, -1);
    EXPECT_EQ(with->SuperWeaponMode, 1);
    EXPECT_EQ(with->CurrentWaypointPath, -1);
    EXPECT_TRUE(with->NavalSiteAvailable && with->IsToRevealTechnos && with->IsRecalcNeeded);
    EXPECT_TRUE(with->IsPowerRecalcNeeded && with->IsRadarRecalcNeeded);
    EXPECT_EQ(with->LaserColor, RGBClass(255, 255, 255));
    EXPECT_EQ(with->TeamTimer.Value(), 1);
    EXPECT_EQ(with->RepairTimer.Value(), 0);
    EXPECT_EQ(with->BaseCenter, decltype(with->BaseCenter){}) << "the global default cell is (0,0)";
    // The base plan points back at the house that contains it, so this pointer has to be set anew
    // for each house, also after a load.
    EXPECT_EQ(with->Base.House, with);
}

// The alliance mask has 32 bits. House 31 gets the last one, and house 32 gets an empty mask and a
// line in the log instead of a shift by 32, which C++ leaves undefined for a 32-bit value.
TEST_F(HouseRecord, OnlyThirtyTwoHousesHaveABit) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 33; i++) new HouseClass(nullptr);
    std::string const log = testing::internal::GetCapturedStderr();
    // Compared as unsigned because bit 31 is the sign bit of a 32-bit int.
    EXPECT_EQ(unsigned(Houses[31]->Static.Allies), 1u << 31);
    EXPECT_EQ(Houses[32]->Static.Allies, 0);
    EXPECT_NE(log.find("house 32 has no bit"), std::string::npos) << log;
}

// Two houses share a country here, which shows that both look-ups answer with the first match in
// list order. One goes by the country's index and the other by the IniName text, and they part
// ways once a house is renamed.
TEST_F(HouseRecord, LookUpsByCountryAndByName) {
    EXPECT_EQ(HouseClass::FindIndexByName("DemoHouse"), -1) << "empty Houses";
    HouseClass* first = new HouseClass(Red);
    HouseClass* second = new HouseClass(Red);
    HouseClass* rival = new HouseClass(Blue);
    // Both houses carry this country index; the earlier one in the list wins.
    EXPECT_EQ(House_From_HousesType(Red->CountryIndex), first);
    EXPECT_NE(House_From_HousesType(Red->CountryIndex), second);
    EXPECT_EQ(House_From_HousesType(Blue->CountryIndex), rival);
    EXPECT_EQ(House_From_HousesType(Green->CountryIndex), nullptr) << "a country not in play";
    // A negative number names no country, not even that of a house whose country has no index.
    HousesType const kept = Blue->CountryIndex;
    // Gives a house in play a country whose index equals HOUSE_NONE, so a plain comparison of
    // indexes would wrongly find it. The look-up has to turn negative numbers away first.
    Blue->CountryIndex = HOUSE_NONE;
    for (HousesType none : {HOUSE_NONE, HOUSE_RANDOM, HOUSE_RANDOM_ALT})
        EXPECT_EQ(House_From_HousesType(none), nullptr) << int(none);
    Blue->CountryIndex = kept;
    EXPECT_EQ(HouseClass::FindIndexByName("DemoHouse"), 0);
    // The answer is the position in Houses: the two houses of the first country hold 0 and 1, so
    // the rival is at 2.
    EXPECT_EQ(HouseClass::FindIndexByName("DemoRival"), 2);
    EXPECT_EQ(HouseClass::FindIndexByName("demohouse"), -1) << "case-sensitive";
    EXPECT_EQ(HouseClass::FindIndexByName(nullptr), -1);

    // Until the second house is deleted below, the old name would still be found, at position 1.
    std::strcpy(first->IniName, "Player1");
    EXPECT_EQ(HouseClass::FindIndexByName("Player1"), 0) << "by IniName, not by country";
    delete second;
    std::strcpy(rival->IniName, "Player3");
    EXPECT_EQ(Houses.Count(), 2);
    EXPECT_EQ(Houses[1], rival);
    // From here position and ID differ: the rival stands at position 1 but keeps ID 2. Code must
    // not use one in place of the other.
    EXPECT_EQ(rival->ID, 2) << "the later house keeps its number";
    // The first house still belongs to this country, but neither remaining IniName matches, so the
    // name look-up fails while the country look-up succeeds.
    EXPECT_EQ(HouseClass::FindIndexByName("DemoHouse"), -1);
    EXPECT_EQ(House_From_HousesType(Red->CountryIndex), first);
    delete first;
    EXPECT_EQ(House_From_HousesType(Red->CountryIndex), nullptr);
}

// Init_Data writes the colour through to the country type, which all houses of that country share.
// Calling it for one house therefore decides the starting colour of those built later.
TEST_F(HouseRecord, InitDataGivesTheCountryTheColour) {
    HouseClass* player = new HouseClass(Red);
    player->Init_Data(6, HOUSE_NONE, 5000);
    EXPECT_EQ(player->ColorScheme, 6);
    EXPECT_EQ(player->Balance, 5000);
    // The starting money goes into two fields, the running balance and the static settings, and
    // both must agree at the start.
    EXPECT_EQ(player->Static.Credits, 5000);
    EXPECT_EQ(Red->Color, 6);
    HouseClass* later = new HouseClass(Red);
    EXPECT_EQ(later->ColorScheme, 6) << "a later house of the country starts with it";
}

// Checks the interfaces a house offers, its connection point for power events, its reference
// counting and its identity calls, including how each handles a null out pointer.
TEST_F(HouseRecord, ComFaces) {
    HouseClass* house = new HouseClass(Red);
    struct Face {
        GUID const* iid;
        void* expected;
    };
    // A house has several COM bases at different addresses, so each id is paired with the exact
    // pointer expected. IUnknown must give the IPersistStream face, since a plain cast would be
    // ambiguous and COM requires one fixed identity pointer.
    Face const faces[] = {
        {&IID_IUnknown, static_cast<IPersistStream*>(house)},
        {&IID_IPersist, static_cast<IPersistStream*>(house)},
        {&IID_IPersistStream, static_cast<IPersistStream*>(house)},
        {&IID_IHouse, static_cast<IHouse*>(house)},
        {&IID_IPublicHouse, static_cast<IPublicHouse*>(house)},
        {&IID_IConnectionPointContainer, static_cast<IConnectionPointContainer*>(house)},
    };
    for (Face const& face : faces) {
        void* out = nullptr;
        EXPECT_EQ(house->QueryInterface(*face.iid, &out), S_OK);
        EXPECT_EQ(out, face.expected);
    }
    // Starts as a non-null value so that the check below proves the failed query cleared it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(house->QueryInterface(IID_IAIHouse, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(house->QueryInterface(IID_IHouse, nullptr), E_POINTER);

    IConnectionPoint* point = nullptr;
    ASSERT_EQ(house->FindConnectionPoint(IID_IPowerEvents, &point), S_OK);
    ASSERT_NE(point, nullptr);
    IID id = {};
    EXPECT_EQ(point->GetConnectionInterface(&id), S_OK);
    EXPECT_TRUE(id == IID_IPowerEvents);
    // FindConnectionPoint hands out a reference, which the caller gives back here.
    point->Release();
    // The pointer still holds the point released above, so the null check after this proves that a
    // failed search clears it.
    EXPECT_EQ(house->FindConnectionPoint(IID_IHouse, &point), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point, nullptr);
    EXPECT_EQ(house->FindConnectionPoint(IID_IPowerEvents, nullptr), E_POINTER);

    IEnumConnectionPoints* points = nullptr;
    ASSERT_EQ(house->EnumConnectionPoints(&points), S_OK);
    IConnectionPoint* got[2] = {};
    ULONG fetched = 0;
    // Two are asked for and one exists, yet the answer is S_OK. A caller has to go by the fetched
    // count and not by the result.
    EXPECT_EQ(points->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    // Each point handed out by Next carries a reference that belongs to the caller.
    if (got[0] != nullptr) got[0]->Release();
    points->Release();
    EXPECT_EQ(house->EnumConnectionPoints(nullptr), E_POINTER);

    // AddRef and Release both answer 1 whatever came before, since a house does not count its
    // references.
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(house->AddRef(), 1u);
        EXPECT_EQ(house->Release(), 1u);
    }
    // A hundred releases without a matching AddRef must leave the house alive; its life ends with
    // delete alone.
    for (int i = 0; i < 100; i++) house->Release();
    EXPECT_EQ(Houses.Count(), 1) << "counts never free a house";

    IHouse* face = house;
    EXPECT_EQ(face->ID_Number(), 0);
    EXPECT_EQ(house->Fetch_Heap_ID(), 0);
    EXPECT_EQ(house->Fetch_RTTI(), RTTI_HOUSE);
    // Pins the number as well as the name, so that an entry inserted earlier in the enum is
    // noticed.
    EXPECT_EQ(house->Fetch_RTTI(), RTTIType(13));
    CLSID clsid = {};
    EXPECT_EQ(house->GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(house->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_HouseClass);

    std::string const forty(40, 'N');
    // strncpy does not end a text it has to cut, so the copy stops one short of the field and
    // leaves its last byte as it was.
    std::strncpy(Red->Name, forty.c_str(), sizeof Red->Name - 1);
    // The returned string belongs to the caller, who frees it with SysFreeString below.
    BSTR name = face->Name();
    ASSERT_NE(name, nullptr);
    int length = 0;
    while (name[length] != 0) length++;
    // Of the forty letters put in, 31 come out: the name is cut to that length on its way through
    // the interface.
    EXPECT_EQ(length, 31);
    EXPECT_EQ(name[0], OLECHAR('N'));
    SysFreeString(name);
}

// The count of zero ints after the base plan and the counters: four lists, the building lists,
// the starting technos and the external computer player's flag.
#if TV2_EDITION_QM
constexpr int EMPTY_TAIL_INTS = 4 + 11 + 1 + 1;
// How many ints one empty counter writes. The size sums multiply it by twelve counters, giving 24
// ints here, or 96 bytes with 4-byte ints.
constexpr int COUNTER_INTS = 2;
#else
// Ten ints in this edition against seventeen in the other, that is 40 bytes against 68.
constexpr int EMPTY_TAIL_INTS = 4 + 5 + 1;
constexpr int COUNTER_INTS = 1;
#endif

// Pins the exact length of the record, so a list added to the save form without changing these
// sums makes the test fail. A house without a country is used because its lists stay empty.
TEST_F(HouseRecord, SaveFormOfAnEmptyHouse) {
    HouseClass* house = new HouseClass(nullptr);
    std::vector<uint8_t> const bytes = Saved_Record(*house);
    // The image, the base plan's image and its three empty lists, the counters.
    size_t const plan = sizeof(void*) + sizeof(HouseClass) + sizeof(BaseClass);
    // Three list counts follow the base plan's image, then the counters; whatever comes after head
    // is the tail of zero ints.
    size_t const head = plan + 3 * sizeof(int) + 12 * COUNTER_INTS * sizeof(int);
    for (size_t i = plan; i < plan + 3 * sizeof(int); i++) EXPECT_EQ(bytes[i], 0) << "byte " << i;
    ASSERT_EQ(bytes.size(), head + EMPTY_TAIL_INTS * sizeof(int));
    // Zero in each byte means that all lists were written with a count of 0 and that the closing
    // flag is clear.
    for (size_t i = head; i < bytes.size(); i++) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

// Three houses with something in every kind of list, saved and loaded in one layout.
void Round_Trip(HouseWorld& world, bool windows) {
    // All three have a country, so each holds records on the other two, in building order: house 0
    // on 1 and 2, house 1 on 0 and 2, house 2 on 0 and 1.
    HouseClass* saved[3] = {new HouseClass(world.Red), new HouseClass(world.Blue),
                            new HouseClass(world.Green)};
    // Two, none and one tag on the three houses cover a longer list, an empty one and a single
    // entry.
    saved[0]->Tags.Add(world.Tag());
    saved[0]->Tags.Add(world.Tag());
    saved[2]->Tags.Add(world.Tag());
    saved[0]->AngerNodes[0].Anger = 3;
    saved[0]->AngerNodes[1].Anger = 7;
    saved[1]->ScoutNodes[1].IsScouted = true;
    saved[0]->ConYards.Add(Stand_In_At<BuildingClass>(0));
    saved[0]->Buildings.Add(Stand_In_At<BuildingClass>(0));
    saved[0]->Buildings.Add(Stand_In_At<BuildingClass>(1));
    saved[1]->PsychicDetectors.Add(Stand_In_At<BuildingClass>(2));
    saved[1]->CloningVats.Add(Stand_In_At<BuildingClass>(3));
#if TV2_EDITION_QM
    saved[2]->FactoryPlants.Add(Stand_In_At<BuildingClass>(4));
    saved[2]->Bunkers.Add(Stand_In_At<BuildingClass>(5));
    for (int i = 0; i < 3; i++) {
        // The list holds pointers to separately allocated records, so a load has to build new ones
        // and not just copy the pointers.
        saved[1]->StartingTechnos.Add(new HouseClass::StartingTechnoStruct{
            Stand_In_At<TechnoTypeClass>(6 + i), Cell(short(10 + i), short(20 - i))});
    }
    saved[1]->IsMapRevealed = true;
    saved[1]->ScriptedBaseCenter = Cell(40, 41);
#endif
    saved[1]->Balance = 1234;
    saved[1]->Points = 88;
    saved[1]->Static.Credits = 5000;
    saved[1]->FirepowerFactor = 1.25;
    saved[1]->CurrentIQ = 4;
    saved[1]->Enemy = 2;
    saved[1]->LastAttacker = 0;
    // 11 is the highest path number that loading accepts; 12 is refused.
    saved[1]->CurrentWaypointPath = 11;
    saved[1]->RegionThreat[129][1] = 77;
    saved[1]->Counters[HouseClass::COUNTER_OWNED].Increment(5);
    saved[1]->EnemyPrediction[1] = 0.5f;
    std::strcpy(saved[1]->UIName, "Name:Rival");
    // Set to show what a load drops: the timer comes back as 0, which also makes the checksum of
    // this house differ afterwards.
    saved[1]->RepairTimer = 40;
    saved[1]->LabInfiltrated[HouseClass::LAB_SIDE_0] = true;
    // Dropship loadouts: the second and third lists filled, the first empty; an entry past a
    // list's count is no type and is not fixed up.
    DropshipLoadoutClass& second = saved[1]->Loadouts[1];
    // With a count of 2 the third entry, set below, lies outside the list and must come back as
    // null.
    second.Count = 2;
    second.Types[0] = Stand_In_At<TechnoTypeClass>(2);
    second.Types[1] = Stand_In_At<TechnoTypeClass>(5);
    second.Types[2] = Stand_In_At<TechnoTypeClass>(8);
    second.TotalCost = 1700;
    DropshipLoadoutClass& third = saved[1]->Loadouts[2];
    third.Count = 1;
    // This type is also in the second list, so one type is resolved in two loadouts.
    third.Types[0] = Stand_In_At<TechnoTypeClass>(5);
    third.TotalCost = 600;

    std::vector<uint8_t> bytes[3];
    // All three are saved before the first load, so no loaded house is in the list yet when the
    // bytes are taken.
    for (int i = 0; i < 3; i++) bytes[i] = Saved_Record(*saved[i], windows);

    // Copied after the saved houses have made their draws, so the copy counts those of the loaded
    // ones alone.
    Random2Class copy = Scen->RandomNumber;
    HouseClass* loaded[3];
    for (int i = 0; i < 3; i++) {
        // Starts as a failure so that a result left unset cannot pass the check.
        HRESULT result = E_FAIL;
        loaded[i] = HouseWorld::Loaded(bytes[i], windows, &result);
        EXPECT_EQ(result, S_OK) << "house " << i;
    }
    copy(450, 1800);
    copy(450, 1800);
    copy(450, 1800);
    EXPECT_EQ(copy(0, 0x7FFF), Scen->RandomNumber(0, 0x7FFF)) << "one draw per loaded house";

    // Every other object the houses refer to announces the value it was saved under.
    std::vector<void const*> others;
    for (int i = 0; i < HouseTypes.Count(); i++) others.push_back(HouseTypes[i]);
    // The cast to AbstractClass comes before the type is lost in a void pointer, because with
    // several bases the address of the tag object and that of its base may differ.
    for (HouseTestTag* tag : world.TestTags) others.push_back(static_cast<AbstractClass*>(tag));
    for (int n = 0; n < 9; n++) others.push_back(&HouseStandIns[16 * n]);
    for (void const* other : others)
        Swizzler.Here_I_Am(HouseWorld::Saved_Value(other, windows), const_cast<void*>(other));
    // Must come after all announcements, because this is the step that turns saved values into
    // addresses. The houses are missing from the list above, as they announce themselves while
    // loading.
    Swizzler.Process_Tables();

    for (int i = 0; i < 3; i++) {
        HouseClass const& was = *saved[i];
        HouseClass const& now = *loaded[i];
        // The loaded houses were built as the fourth to sixth, yet they take on the saved numbers
        // 0 to 2.
        EXPECT_EQ(now.ID, i);
        // The country was announced under its old value at its old address, so both houses must
        // point to the very same type object.
        EXPECT_EQ(now.Class, was.Class);
        EXPECT_STREQ(now.IniName, was.IniName);
        EXPECT_EQ(now.Side, was.Side);
        EXPECT_EQ(now.Difficulty, was.Difficulty);
        EXPECT_EQ(now.AttackDelayValue, was.AttackDelayValue);
        EXPECT_EQ(now.Static.Allies, was.Static.Allies);
        ASSERT_EQ(now.Tags.Count(), was.Tags.Count());
        for (int t = 0; t < now.Tags.Count(); t++) EXPECT_EQ(now.Tags[t], was.Tags[t]);
        ASSERT_EQ(now.AngerNodes.Count(), 2);
        ASSERT_EQ(now.ScoutNodes.Count(), 2);
        for (int k = 0; k < 2; k++) {
            // The saved houses still hold positions 0 to 2 and the loaded ones follow them, so the
            // position of a saved house is also its index in loaded.
            int const other = Houses.ID(const_cast<HouseClass*>(was.AngerNodes[k].House));
            ASSERT_GE(other, 0);
            EXPECT_EQ(now.AngerNodes[k].House, loaded[other]) << "the loaded house of the saved one";
            EXPECT_EQ(now.AngerNodes[k].Anger, was.AngerNodes[k].Anger);
            EXPECT_EQ(now.ScoutNodes[k].House,
                      loaded[Houses.ID(const_cast<HouseClass*>(was.ScoutNodes[k].House))]);
            EXPECT_EQ(now.ScoutNodes[k].IsScouted, was.ScoutNodes[k].IsScouted);
        }
        auto same_list = [](DynamicVectorClass<BuildingClass*> const& a,
                            DynamicVectorClass<BuildingClass*> const& b) {
            if (a.Count() != b.Count()) return false;
            for (int k = 0; k < a.Count(); k++)
                if (a[k] != b[k]) return false;
            return true;
        };
        EXPECT_TRUE(same_list(now.ConYards, was.ConYards));
        EXPECT_TRUE(same_list(now.Buildings, was.Buildings));
        EXPECT_TRUE(same_list(now.CloningVats, was.CloningVats));
        EXPECT_TRUE(same_list(now.PsychicDetectors, was.PsychicDetectors));
#if TV2_EDITION_QM
        EXPECT_TRUE(same_list(now.FactoryPlants, was.FactoryPlants));
        EXPECT_TRUE(same_list(now.Bunkers, was.Bunkers));
        ASSERT_EQ(now.StartingTechnos.Count(), was.StartingTechnos.Count());
        for (int k = 0; k < now.StartingTechnos.Count(); k++) {
            EXPECT_EQ(now.StartingTechnos[k]->Type, was.StartingTechnos[k]->Type);
            EXPECT_EQ(now.StartingTechnos[k]->Cell, was.StartingTechnos[k]->Cell);
            // Equal contents at a different address: sharing a record would let one house change
            // or free what the other still uses.
            EXPECT_NE(now.StartingTechnos[k], was.StartingTechnos[k]) << "a record of its own";
        }
        EXPECT_EQ(now.IsMapRevealed, was.IsMapRevealed);
        EXPECT_EQ(now.ScriptedBaseCenter, was.ScriptedBaseCenter);
#endif
        EXPECT_EQ(now.Balance, was.Balance);
        EXPECT_EQ(now.Points, was.Points);
        EXPECT_EQ(now.Static.Credits, was.Static.Credits);
        EXPECT_EQ(now.FirepowerFactor, was.FirepowerFactor);
        EXPECT_EQ(now.CurrentIQ, was.CurrentIQ);
        EXPECT_EQ(now.Enemy, was.Enemy);
        EXPECT_EQ(now.LastAttacker, was.LastAttacker);
        EXPECT_EQ(now.CurrentWaypointPath, was.CurrentWaypointPath);
        EXPECT_EQ(now.RegionThreat[129][1], was.RegionThreat[129][1]);
        EXPECT_EQ(now.Counters[HouseClass::COUNTER_OWNED].Value(5),
                  was.Counters[HouseClass::COUNTER_OWNED].Value(5));
        EXPECT_EQ(now.EnemyPrediction[1], was.EnemyPrediction[1]);
        EXPECT_STREQ(now.UIName, was.UIName);
        // The whole buffer is compared, including what follows the end of the text.
        EXPECT_EQ(std::memcmp(now.UINameText, was.UINameText, sizeof now.UINameText), 0);
        EXPECT_EQ(now.LabInfiltrated[HouseClass::LAB_SIDE_0], was.LabInfiltrated[HouseClass::LAB_SIDE_0]);
        for (int d = 0; d < 3; d++) {
            DropshipLoadoutClass const& a = was.Loadouts[d];
            DropshipLoadoutClass const& b = now.Loadouts[d];
            EXPECT_EQ(b.Count, a.Count) << "house " << i << " loadout " << d;
            EXPECT_EQ(b.TotalCost, a.TotalCost);
            for (int k = 0; k < a.Count; k++) {
                EXPECT_EQ(b.Types[k], a.Types[k]) << "the loaded type";
            }
            // Covers the entry put past the count of the second loadout, and also the first
            // loadout, where all entries must be null because its count is 0.
            for (int k = a.Count; k < DropshipLoadoutClass::MAX_TYPES; k++) {
                EXPECT_EQ(b.Types[k], nullptr);
            }
        }
        EXPECT_EQ(now.LaserColor, was.LaserColor);
        EXPECT_EQ(now.ColorScheme, was.ColorScheme);
        EXPECT_EQ(now.IsThreatNodeActive, was.IsThreatNodeActive);
        EXPECT_EQ(now.RepairTimer.Value(), 0) << "restarted with 0";
        // It has to name the loaded house itself and not the saved one whose image was read.
        EXPECT_EQ(now.Base.House, &now);
        // A built house has one connection point, a loaded one has none, so searching for the
        // power events now finds nothing.
        EXPECT_EQ(now.ConnectionPoints.Count(), 0);
        IConnectionPoint* point = nullptr;
        EXPECT_EQ(const_cast<HouseClass&>(now).FindConnectionPoint(IID_IPowerEvents, &point),
                  CONNECT_E_NOCONNECTION);
        CRCEngine a;
        CRCEngine b;
        was.Compute_CRC(a);
        now.Compute_CRC(b);
        // House 1 is left out because its repair timer went from 40 to 0 and the checksum takes
        // that timer in. The other two never had it running, so their sums must match.
        if (i != 1) {
            EXPECT_EQ(a.Value(), b.Value()) << "house " << i;
        }
    }
    // The loaded houses hold the same tag pointers as the saved ones; this leaves the saved houses
    // as the sole holders before the clean-up.
    for (HouseClass* house : loaded) house->Tags.Clear();
}

TEST_F(HouseRecord, RoundTripInOurLayout) {
    // Here pointers are written as plain addresses.
    Round_Trip(*this, false);
}

TEST_F(HouseRecord, RoundTripInTheWindowsLayout) {
    // Here pointers are written as ids, so announcing the objects has to use the same ids.
    Round_Trip(*this, true);
}

// Ends the bytes in the middle of the third tag pointer. The load must fail and name the list in
// the log, yet keep the two complete entries, neither of them holding a raw saved address.
TEST_F(HouseRecord, AStreamCutInsideTheTagsKeepsWhatWasRead) {
    HouseClass* house = new HouseClass(nullptr);
    for (int i = 0; i < 3; i++) house->Tags.Add(Tag());
    std::vector<uint8_t> bytes = Saved_Record(*house);
    // The image, the empty base plan (its image and three counts), the counters, the supers.
    size_t const tags = sizeof(void*) + sizeof(HouseClass) + sizeof(BaseClass) + 3 * sizeof(int) +
                        12 * COUNTER_INTS * sizeof(int) + sizeof(int);
    // Keeps the tag count, two whole pointers and three bytes of the third. With 4-byte ints and
    // 8-byte pointers that is 4 + 16 + 3 = 23 bytes past the start of the tags.
    bytes.resize(tags + sizeof(int) + 2 * sizeof(void*) + 3);
    testing::internal::CaptureStderr();
    HRESULT result = S_OK;
    HouseClass* loaded = Loaded(bytes, false, &result);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(FAILED(result));
    EXPECT_EQ(loaded->Tags.Count(), 2) << "the tags read before the cut";
    EXPECT_EQ(loaded->Tags[0], nullptr) << "no saving program's address is kept";
    EXPECT_NE(log.find("Tags"), std::string::npos) << log;
    // No tag was announced, so resolving finds no match and the entries must stay null.
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->Tags[1], nullptr);
    // The two entries are null, so they are taken out before the clean-up goes through the list.
    loaded->Tags.Clear();
}

// Saves a house with one altered field and checks whether the load takes it. Refusing matters
// because such numbers are later used to pick a side, a path or a list entry.
TEST_F(HouseRecord, SavedValuesOutOfRangeAreRefused) {
    struct Case {
        char const* what;
        std::function<void(HouseClass&)> change;
        bool loads;
    };
    // The cases sit on both sides of a limit where they can: production mode 3 loads and 4 does
    // not, path 11 loads and 12 does not, a loadout of 5 loads and one of 6 or -1 does not. For
    // side and path, -1 means none, so the first bad negative is -2.
    Case const cases[] = {
        {"a sound house", [](HouseClass&) {}, true},
        {"side 3", [](HouseClass& h) { h.Side = 3; }, false},
        {"side -2", [](HouseClass& h) { h.Side = -2; }, false},
        {"production mode 4", [](HouseClass& h) { h.ProductionMode = 4; }, false},
        {"production mode 3", [](HouseClass& h) { h.ProductionMode = 3; }, true},
        {"enemy -2", [](HouseClass& h) { h.Enemy = -2; }, false},
        {"last attacker -5", [](HouseClass& h) { h.LastAttacker = -5; }, false},
        {"path 12", [](HouseClass& h) { h.CurrentWaypointPath = 12; }, false},
        {"path -2", [](HouseClass& h) { h.CurrentWaypointPath = -2; }, false},
        {"path 11", [](HouseClass& h) { h.CurrentWaypointPath = 11; }, true},
        {"loadout of 6", [](HouseClass& h) { h.Loadouts[2].Count = 6; }, false},
        {"loadout of -1", [](HouseClass& h) { h.Loadouts[0].Count = -1; }, false},
        {"loadout of 5", [](HouseClass& h) { h.Loadouts[1].Count = 5; }, true},
    };
    for (Case const& c : cases) {
        HouseClass* house = new HouseClass(Red);
        c.change(*house);
        std::vector<uint8_t> const bytes = Saved_Record(*house);
        // The bytes are complete by now, so the saved house can go and each case starts with an
        // empty list again.
        delete house;
        testing::internal::CaptureStderr();
        HRESULT result = S_OK;
        HouseClass* loaded = Loaded(bytes, false, &result);
        // Takes the refusal messages out of the test output; their wording is not checked here.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(SUCCEEDED(result), c.loads) << c.what;
        // A refused house is registered like any other, so it is deleted in both outcomes.
        delete loaded;
        // The load may have left fix-ups pointing into the house just deleted; they must be gone
        // before the next case.
        Swizzler.Reset();
    }
}

// Loads images that our own code would not normally write: texts without an end, a carrier pointer
// that nothing resolves, and a flag that is not supported. The first two are repaired and the last
// is refused.
TEST_F(HouseRecord, TextsAndFlagsOfAForeignImageAreMadeSound) {
    HouseClass* subject = new HouseClass(nullptr);
    // Fills the whole field and leaves no room for the closing zero, so the loader has to put one
    // into the last byte.
    std::memset(subject->IniName, 'x', sizeof subject->IniName);
    std::memset(subject->UIName, 'y', sizeof subject->UIName);
    // Any non-null address will do here, because the loaded house must drop it: keeping it would
    // leave a pointer from the saving program.
    subject->FlagHolder = subject;
    std::vector<uint8_t> bytes = Saved_Record(*subject);
    // The bytes are already taken; this gives the live house a properly ended name again.
    subject->IniName[0] = '\0';
    // The external computer player's flag, the last int, set.
    std::vector<uint8_t> external = bytes;
    // On a little-endian machine this is the lowest byte of the last int, so the flag reads as 1.
    external[external.size() - 4] = 1;

    HRESULT result = E_FAIL;
    HouseClass* loaded = Loaded(bytes, false, &result);
    EXPECT_EQ(result, S_OK);
    // One less than the field length, as the last byte now holds the closing zero.
    EXPECT_EQ(std::strlen(loaded->IniName), size_t(HouseClass::NAME_LENGTH - 1));
    EXPECT_EQ(std::strlen(loaded->UIName), size_t(HouseClass::LABEL_LENGTH - 1));
    EXPECT_EQ(loaded->FlagHolder, nullptr) << "the carrier is not among the fix-ups";

    testing::internal::CaptureStderr();
    HouseClass* refused = Loaded(external, false, &result);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(FAILED(result));
    EXPECT_NE(log.find("external computer player"), std::string::npos) << log;
    delete refused;
}

// Changes one field at a time and compares the checksum with that of an unchanged house. Fields
// that count must alter it and the others must not, which matters because a field moved in or out
// would make programs disagree on the same game state.
TEST_F(HouseRecord, WhatTheCrcTakes) {
    // Each case starts from the same house: the same country, enemy and unique number.
    auto make = [this]() {
        HouseClass* house = new HouseClass(Red);
        // Differs from the default of -1 so that the Enemy case below, which sets -1, is a real
        // change.
        house->Enemy = 1;
        // This is the number in the base class, separate from the house's own ID. Each new object
        // would otherwise get another one and no two sums would match.
        house->AbstractClass::ID = 1;
        return house;
    };
    auto crc_of = [](HouseClass const* house) {
        CRCEngine crc;
        house->Compute_CRC(crc);
        return crc.Value();
    };
    struct Case {
        char const* what;
        std::function<void(HouseClass&)> change;
        bool counts;
    };
    // Each value must differ from the one a fresh house has, or a field that counts would seem to
    // be ignored.
    Case const cases[] = {
        {"Difficulty", [](HouseClass& h) { h.Difficulty = DIFF_EASY; }, true},
        {"FirepowerFactor", [](HouseClass& h) { h.FirepowerFactor = 2; }, true},
        {"GroundspeedFactor", [](HouseClass& h) { h.GroundspeedFactor = 2; }, true},
        {"AirspeedFactor", [](HouseClass& h) { h.AirspeedFactor = 2; }, true},
        {"ArmorFactor", [](HouseClass& h) { h.ArmorFactor = 2; }, true},
        {"ROFFactor", [](HouseClass& h) { h.ROFFactor = 2; }, true},
        {"CostFactor", [](HouseClass& h) { h.CostFactor = 2; }, true},
        {"BuildTimeFactor", [](HouseClass& h) { h.BuildTimeFactor = 2; }, true},
        {"RepairDelay", [](HouseClass& h) { h.RepairDelay = 2; }, true},
        {"BuildDelay", [](HouseClass& h) { h.BuildDelay = 2; }, true},
        {"IsHuman", [](HouseClass& h) { h.IsHuman = true; }, true},
        {"ProductionStarted", [](HouseClass& h) { h.ProductionStarted = true; }, true},
        {"AutocreateAllowed", [](HouseClass& h) { h.AutocreateAllowed = true; }, true},
        {"AITriggersActive", [](HouseClass& h) { h.AITriggersActive = true; }, true},
        {"IsDefeated", [](HouseClass& h) { h.IsDefeated = true; }, true},
        {"CurrentIQ", [](HouseClass& h) { h.CurrentIQ = 3; }, true},
        {"MoneyState", [](HouseClass& h) { h.MoneyState = 2; }, true},
        {"WinHold", [](HouseClass& h) { h.WinHold = 1; }, true},
        {"RepairTimer", [](HouseClass& h) { h.RepairTimer = 30; }, true},
        {"BorrowedTime", [](HouseClass& h) { h.BorrowedTime = 30; }, true},
        {"UnitCount", [](HouseClass& h) { h.UnitCount = 1; }, true},
        {"BuildingCount", [](HouseClass& h) { h.BuildingCount = 1; }, true},
        {"InfantryCount", [](HouseClass& h) { h.InfantryCount = 1; }, true},
        {"AircraftCount", [](HouseClass& h) { h.AircraftCount = 1; }, true},
        {"Balance", [](HouseClass& h) { h.Balance = 1; }, true},
        {"Capacity", [](HouseClass& h) { h.Capacity = 1; }, true},
        {"AircraftFactories", [](HouseClass& h) { h.AircraftFactories = 1; }, true},
        {"InfantryFactories", [](HouseClass& h) { h.InfantryFactories = 1; }, true},
        {"UnitFactories", [](HouseClass& h) { h.UnitFactories = 1; }, true},
        {"NavalFactories", [](HouseClass& h) { h.NavalFactories = 1; }, true},
        {"BuildingFactories", [](HouseClass& h) { h.BuildingFactories = 1; }, true},
        {"PowerOutput", [](HouseClass& h) { h.PowerOutput = 1; }, true},
        {"PowerDrain", [](HouseClass& h) { h.PowerDrain = 1; }, true},
        {"LastAttacker", [](HouseClass& h) { h.LastAttacker = 0; }, true},
        {"Enemy", [](HouseClass& h) { h.Enemy = -1; }, true},
        {"the country", [](HouseClass& h) { h.Class = nullptr; }, true},
#if TV2_EDITION_QM
        {"IsMapRevealed", [](HouseClass& h) { h.IsMapRevealed = true; }, true},
#endif
        {"Points", [](HouseClass& h) { h.Points = 99; }, false},
        {"Static.Credits", [](HouseClass& h) { h.Static.Credits = 99; }, false},
        {"Allies", [](HouseClass& h) { h.Allies = 7; }, false},
        {"Static.Allies", [](HouseClass& h) { h.Static.Allies = 7; }, false},
        {"an anger value",
         [](HouseClass& h) {
             // The record names the house itself, which is enough here as it is just the growth of
             // the list that must not count.
             h.AngerNodes.Add(AngerStruct{&h, 9});
         },
         false},
        {"AttackTimer", [](HouseClass& h) { h.AttackTimer = 5; }, false},
        {"a building list", [](HouseClass& h) { h.Buildings.Add(nullptr); }, false},
        {"IsQuit", [](HouseClass& h) { h.IsQuit = true; }, false},
    };
    HouseClass* first = make();
    int const base = crc_of(first);
    // Deleted so that the next house is again alone in the list, with the same ID and no records
    // on others.
    delete first;
    for (Case const& c : cases) {
        HouseClass* house = make();
        // If a fresh house already differed, the comparison below would say nothing about the
        // changed field. It also shows that the random attack delay, drawn anew each time, does
        // not enter the sum.
        ASSERT_EQ(crc_of(house), base) << "a fresh house before " << c.what;
        c.change(*house);
        // One line covers both kinds of case: the sum has to change exactly when the table says
        // the field counts.
        EXPECT_EQ(crc_of(house) != base, c.counts) << c.what;
        delete house;
    }
    // The counts are fed in their own order.
    HouseClass* house = make();
    house->UnitCount = 3;
    house->BuildingCount = 5;
    int const one = crc_of(house);
    // Swaps 3 and 5 between the two counts. Their total stays 8, so the sums differ only if each
    // count has its own place in the order.
    house->UnitCount = 5;
    house->BuildingCount = 3;
    EXPECT_NE(crc_of(house), one);
}

} // namespace
