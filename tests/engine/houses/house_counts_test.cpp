// A house's counts of what it owns and has on the map, kept as objects are made, placed, removed
// and captured; what it may build from them (prerequisites, tech level, stolen technology, limits),
// what it may queue, and the look-ups over rules lists.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/map.h"
#include "objects/factory.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "techno/techno.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
// Registration runs while static objects are initialised, before the tests start. GoogleTest takes
// ownership of the environment, so the pointer must not be deleted here.
auto* const house_counts_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace house_counts_test {

// These are offsets added to COUNTER_OWNED, COUNTER_ACTIVE or COUNTER_BUILT to reach a house's
// counter for one kind. The Statistics trackers use a different order, aircraft 0, infantry 1,
// units 2 and buildings 3, so these values must not index them.
constexpr int BUILDINGS = 0, UNITS = 1, INFANTRY = 2, AIRCRAFT = 3;

// Anything that is not a building, unit or infantry type falls through to AIRCRAFT, so callers
// must pass one of the four techno types.
int Count_Kind_Of(ObjectTypeClass const* type) {
    switch (type->Fetch_RTTI()) {
    case RTTI_BUILDINGTYPE:
        return BUILDINGS;
    case RTTI_UNITTYPE:
        return UNITS;
    case RTTI_INFANTRYTYPE:
        return INFANTRY;
    default:
        return AIRCRAFT;
    }
}

// The fixture works without a map. Making an object counts it as owned through its constructor,
// while presence on the map is simulated by setting flags and calling the house's tracking methods
// directly. What tests make through Make and Producing is kept in lists that TearDown empties in a
// fixed order.
struct HouseCounts : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        Session.Type = GAME_NORMAL;
        // The weapon type is made before the houses, and the super weapon test asserts that a
        // house then holds exactly one super. Types refer to it by index 0.
        Weapon = new SuperWeaponTypeClass("CNSTORM");
        Land = new HouseTypeClass("CNLAND");
        Other = new HouseTypeClass("CNOTHER");
        // Side 0 matters to the look-up test, which gives one building type a planning side of 1
        // so that the two differ.
        Land->Side = 0;
        Human = new HouseClass(Land);
        // Prerequisites bind a human's house but not a computer's, so this flag decides which path
        // Can_Build takes in the tests.
        Human->IsHuman = true;
        Human->Static.TechLevel = 5;
        Computer = new HouseClass(Other);
        Computer->Static.TechLevel = 5;
        // The bought trackers keep as many types as the scenario's start gives them.
        for (HouseClass* house : {Human, Computer}) {
            // With 64 places the valid type indexes run from 0 to 63. The kill test uses both 63
            // and 64 to probe that edge.
            for (UnitTrackerClass& tracker : house->Statistics) tracker.Populate_Unit_Count(64);
        }
        // A country is one bit in the Owner, RequiredHouses and ForbiddenHouses masks. Country
        // index 0 gives the mask 1, index 1 gives 2, and a type both may own carries the two bits
        // joined.
        LandBit = 1 << int(Land->CountryIndex);
        OtherBit = 1 << int(Other->CountryIndex);
    }
    // Objects go before the houses that own them, the houses before the super weapon types, and
    // the scenario after all of these. The base fixture's own clean-up comes last.
    void TearDown() override {
        for (FactoryClass* factory : MadeFactories) {
            // The object in production is also listed in Made, which deletes it further down.
            // Clearing the pointer first keeps the factory's destruction from reaching it.
            factory->Object = nullptr;
            delete factory;
        }
        MadeFactories.clear();
        for (TechnoClass* techno : Made) {
            // Tests raise these flags by hand without putting the object into a map cell. They are
            // set back so that the destructor meets an object that is in limbo, not one it would
            // have to lift off a map.
            techno->IsInLimbo = true;
            techno->IsOnMap = false;
            delete techno;
        }
        Made.clear();
        // The technos and factories are gone by now, but the houses may still hold pointers to
        // them, put there by Placed, by Set_Factory or by a test adding to ConYards. The lists are
        // emptied before any house is destroyed.
        for (int i = 0; i < Houses.Count(); ++i) {
            Houses[i]->Buildings.Clear();
            Houses[i]->ConYards.Clear();
            for (FactoryClass*& slot : Houses[i]->Factories) slot = nullptr;
        }
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        while (SuperWeapons.Count() > 0) delete SuperWeapons[SuperWeapons.Count() - 1];
#if TV2_EDITION_QM
        // The super weapon test switches this global off, so it is turned on again for the tests
        // that follow.
        Unsorted::SWAllowed = true;
#else
        // The base edition keeps the same switch in another global, and it too must be on again
        // for the next test.
        AllowDisableableSupers = true;
#endif
        Announcer().Clear();
        PlayerPtr = nullptr;
        delete Scen;
        Scen = nullptr;
        RulesWorld::TearDown();
    }

    // Types of tech level 1 that the first country owns.
    template <class T> T* Owned_Type(T* type) {
        // Level 1 lies below the houses' level of 5, so by default the tech level refuses nothing.
        type->TechLevel = 1;
        // Both countries' bits are set. A test that needs a type foreign to one house must
        // overwrite Owner after calling the helper.
        type->Owner = LandBit | OtherBit;
        return type;
    }
    // Find_Or_Make can hand back a type that already has this id, whereas the unit, infantry and
    // aircraft helpers create a new type on every call.
    BuildingTypeClass* Building_Type(char const* id) {
        return Owned_Type(BuildingTypeClass::Find_Or_Make(id));
    }
    UnitTypeClass* Unit_Type(char const* id) {
        return Owned_Type(new UnitTypeClass(id));
    }
    InfantryTypeClass* Infantry_Type(char const* id) {
        return Owned_Type(new InfantryTypeClass(id));
    }
    AircraftTypeClass* Aircraft_Type(char const* id) {
        return Owned_Type(new AircraftTypeClass(id));
    }

    // The constructor already adds the object to the house's owned counts, so a test that needs an
    // exact count must call Set_Count after Make. TearDown deletes the object, so a test must not
    // delete it itself.
    template <class T, class Type> T* Make(Type* type, HouseClass* house) {
        T* techno = new T(type, house);
        Made.push_back(techno);
        return techno;
    }
    // A building of the house as placing puts it in the house's list, on the map and switched on.
    BuildingClass* Placed(BuildingTypeClass* type, HouseClass* house) {
        BuildingClass* building = Make<BuildingClass>(type, house);
        building->IsInLimbo = false;
        building->IsOnMap = true;
        building->IsOn = true;
        // The order of this list is the order of placing, and the upgrade prerequisite test
        // depends on which hall comes last.
        house->Buildings.Add(building);
        // Setting the flags above changes no count. The active count, capacity and the like rise
        // through this call.
        house->Tracking_Active_Add(building, false);
        return building;
    }
    // Raises the active counter alone, with no object behind it. That is enough to satisfy a
    // prerequisite, but it leaves capacity, factory counts and the Buildings list untouched.
    void Active(HouseClass* house, ObjectTypeClass const* type, int kind, int n = 1) {
        for (int i = 0; i < n; ++i)
            house->Counters[HouseClass::COUNTER_ACTIVE + kind].Increment(type->Fetch_Heap_ID());
    }
    // The counter is chosen by group plus kind, and the type's heap index picks the entry in it.
    // COUNTER_ACTIVE + UNITS, for example, holds the units present on the map.
    static int Count(HouseClass const* house, int group, int kind, ObjectTypeClass const* type) {
        return house->Counters[group + kind].Value(type->Fetch_Heap_ID());
    }
    // Steps the entry up or down one at a time until it equals n, so it works from any starting
    // value: going from 2 to 0 makes two decrements. The totals such as UnitCount do not follow,
    // so they can differ from the counter afterwards.
    static void Set_Count(HouseClass* house, int group, int kind, ObjectTypeClass const* type, int n) {
        CounterClass& counter = house->Counters[group + kind];
        while (counter.Value(type->Fetch_Heap_ID()) < n) counter.Increment(type->Fetch_Heap_ID());
        while (counter.Value(type->Fetch_Heap_ID()) > n) counter.Decrement(type->Fetch_Heap_ID());
    }
    // A factory of the house with an object of the type in production.
    FactoryClass* Producing(HouseClass* house, TechnoClass* object) {
        // Sets only what the look-ups read, the house and the object; no production is started.
        // The object may be null when a test needs just the factory's queue.
        FactoryClass* factory = new FactoryClass;
        factory->House = house;
        factory->Object = object;
        MadeFactories.push_back(factory);
        return factory;
    }

    SuperWeaponTypeClass* Weapon = nullptr;
    HouseTypeClass* Land = nullptr;
    HouseTypeClass* Other = nullptr;
    HouseClass* Human = nullptr;
    HouseClass* Computer = nullptr;
    int LandBit = 0;
    int OtherBit = 0;
    // Holds the objects that TearDown must delete. The seeded test adds its survivors here at its
    // end.
    std::vector<TechnoClass*> Made;
    std::vector<FactoryClass*> MadeFactories;
};

// ---- the limit stage ----

TEST_F(HouseCounts, TheLimitStageCountsWhatIsOwnedOrWhatWasEverBuilt) {
    BuildingTypeClass* one = Building_Type("CNONE");
    // Can_Build answers 1 for yes, -1 when a limit on owned objects is reached, which a loss can
    // undo, and 0 for a plain no. With a limit of 1, none owned gives 1 and one owned gives -1.
    one->BuildLimit = 1;
    EXPECT_EQ(Human->Can_Build(one, false, false), 1) << "none owned";
    Set_Count(Human, HouseClass::COUNTER_OWNED, BUILDINGS, one, 1);
    EXPECT_EQ(Human->Can_Build(one, false, false), -1) << "one owned";
    EXPECT_EQ(Human->Can_Build(one, false, true), -1) << "no factory makes it";
    BuildingClass* making = Make<BuildingClass>(one, Human);
    // Making the building has just raised the owned count from 1 to 2, so it is brought back to 1
    // to test the limit exactly at its edge.
    Set_Count(Human, HouseClass::COUNTER_OWNED, BUILDINGS, one, 1);
    // The object belongs to Human but the factory to Computer, which shows that the factory's
    // house is what counts. Moving the factory to Human is the one change before the answer turns
    // to 1.
    FactoryClass* theirs = Producing(Computer, making);
    EXPECT_EQ(Human->Can_Build(one, false, true), -1) << "another house's factory";
    theirs->House = Human;
    EXPECT_EQ(Human->Can_Build(one, false, true), 1) << "its factory makes that very type";
    // The state is the same as in the line before, and only the third argument differs. When it is
    // true, a type at its limit still passes while the house's own factory is making one, because
    // that object is already among those owned.
    EXPECT_EQ(Human->Can_Build(one, false, false), -1);

    BuildingTypeClass* twice = Building_Type("CNTWICE");
    // A negative limit is a lifetime allowance: -2 permits two ever built. It is compared with
    // COUNTER_BUILT, which losses do not lower, so the answer at the limit is 0 and not the
    // temporary -1.
    twice->BuildLimit = -2;
    for (int built : {0, 1}) {
        Set_Count(Human, HouseClass::COUNTER_BUILT, BUILDINGS, twice, built);
        EXPECT_EQ(Human->Can_Build(twice, false, false), 1) << built;
    }
    Set_Count(Human, HouseClass::COUNTER_BUILT, BUILDINGS, twice, 2);
    EXPECT_EQ(Human->Can_Build(twice, false, false), 0) << "two finished, both lost since";
    BuildingTypeClass* never = Building_Type("CNNEVER");
    // A limit of 0 forbids the type outright, and neither skipping the prerequisites nor asking
    // about production in progress changes that.
    never->BuildLimit = 0;
    EXPECT_EQ(Human->Can_Build(never, false, false), 0);
    EXPECT_EQ(Human->Can_Build(never, true, true), 0);

    InfantryTypeClass* pair = Infantry_Type("CNPAIR");
    pair->BuildLimit = 2;
    InfantryClass* trainee = Make<InfantryClass>(pair, Human);
    // The allowance for production covers one object. With a limit of 2 and a trainee in the
    // barracks, 2 owned leaves 1 besides the trainee and passes, while 3 owned leaves 2 and is
    // refused.
    Producing(Human, trainee);
    // Set after the trainee is made, since its construction already counted one as owned.
    Set_Count(Human, HouseClass::COUNTER_OWNED, INFANTRY, pair, 2);
    EXPECT_EQ(Human->Can_Build(pair, false, true), 1) << "two owned, its barracks trains one";
    EXPECT_EQ(Human->Can_Build(pair, false, false), -1);
    Set_Count(Human, HouseClass::COUNTER_OWNED, INFANTRY, pair, 3);
    EXPECT_EQ(Human->Can_Build(pair, false, true), -1) << "three owned";
    Set_Count(Human, HouseClass::COUNTER_OWNED, INFANTRY, pair, 1);
    EXPECT_EQ(Human->Can_Build(pair, false, false), 1);
}

// ---- the prerequisite stage ----

TEST_F(HouseCounts, PrerequisitesTechLevelStolenTechnologyAndCountriesDecideForAHumansHouse) {
    BuildingTypeClass* plant = Building_Type("CNPLANT");
    BuildingTypeClass* proc = Building_Type("CNPROC");
    BuildingTypeClass* hall = Building_Type("CNHALL");
    BuildingTypeClass* upgrade = Building_Type("CNUPGRADE");
    // The upgrade names the building type it is fitted to. It is then looked for in that
    // building's Upgrades slots, not as a building of its own.
    std::strcpy(upgrade->PowersUpBuilding, "CNHALL");
    BuildingTypeClass* master = Building_Type("CNMASTER");
    UnitTypeClass* slave = Unit_Type("CNSLAVE");
    // Negative entries in a Prerequisite list stand for a group of types taken from the rules
    // instead of one building type. Here -1 is met by a type in PrerequisitePower and -6 by one in
    // PrerequisiteProc.
    Rule->PrerequisitePower.Add(plant->Fetch_Heap_ID());
    Rule->PrerequisiteProc.Add(proc->Fetch_Heap_ID());
#if TV2_EDITION_QM
    // In this edition an active unit of this type also meets the refinery group, though it is no
    // building.
    Rule->PrerequisiteProcAlternate = slave;
#endif
    UnitTypeClass* tank = Unit_Type("CNTANK");

    EXPECT_EQ(Human->Can_Build(tank, false, false), 1) << "an empty list is met";
    // Entries are added to the same list as the test goes on, and all of them must be met. From
    // here on each new entry turns the answer back to 0 until its own condition holds.
    tank->Prerequisite.Add(-1);
    EXPECT_EQ(Human->Can_Build(tank, false, false), 0) << "no power plant";
    Active(Human, plant, BUILDINGS);
    EXPECT_EQ(Human->Can_Build(tank, false, false), 1);

    tank->Prerequisite.Add(-6);
    EXPECT_EQ(Human->Can_Build(tank, false, false), 0) << "no refinery";
    Active(Human, slave, UNITS);
#if TV2_EDITION_QM
    EXPECT_EQ(Human->Can_Build(tank, false, false), 1) << "the refinery's alternate unit";
#else
    EXPECT_EQ(Human->Can_Build(tank, false, false), 0) << "the base game knows no alternate";
#endif
    // The alternate unit is taken away again, so that in both editions the refinery alone meets
    // the -6 entry.
    Set_Count(Human, HouseClass::COUNTER_ACTIVE, UNITS, slave, 0);
    Active(Human, proc, BUILDINGS);
    EXPECT_EQ(Human->Can_Build(tank, false, false), 1);

    // The last switched-on building on the map decides an upgrade prerequisite.
    tank->Prerequisite.Add(upgrade->Fetch_Heap_ID());
    // Placed raises the active count of the hall, not of the upgrade, so the answers below rest on
    // the Upgrades slots. The checks use slots 0, 1 and 2 to show that the position in the array
    // does not matter.
    BuildingClass* first = Placed(hall, Human);
    BuildingClass* last = Placed(hall, Human);
    first->Upgrades[0] = upgrade;
    EXPECT_EQ(Human->Can_Build(tank, false, false), 0) << "only an earlier building carries it";
    last->Upgrades[2] = upgrade;
    EXPECT_EQ(Human->Can_Build(tank, false, false), 1);
    // With the last hall switched off, the first becomes the one that decides. Its slot is emptied
    // as well, so nothing carries the upgrade and the answer is 0.
    last->IsOn = false;
    first->Upgrades[0] = nullptr;
    EXPECT_EQ(Human->Can_Build(tank, false, false), 0) << "a switched-off building is passed over";
    last->IsOn = true;
    last->MissionQueue = MISSION_SELLING;
    first->Upgrades[1] = upgrade;
    EXPECT_EQ(Human->Can_Build(tank, false, false), 1) << "one being sold is passed over";
    last->MissionQueue = MISSION_NONE;

    // The tech level, stolen technology and countries.
    UnitTypeClass* special = Unit_Type("CNSPECIAL");
    // A level of -1 marks a type that cannot be built at all. The house's level is 5, so 6 is
    // refused and 5 is accepted: the comparison includes the equal case.
    special->TechLevel = -1;
    EXPECT_EQ(Human->Can_Build(special, false, false), 0);
    special->TechLevel = 6;
    EXPECT_EQ(Human->Can_Build(special, false, false), 0) << "above the house's level";
    special->TechLevel = 5;
    EXPECT_EQ(Human->Can_Build(special, false, false), 1);
    special->RequiresStolenSovietTech = true;
    EXPECT_EQ(Human->Can_Build(special, false, false), 0);
    // The Soviet requirement is met by the flag for side 1. The flags are kept per infiltrated
    // side, so a type with several requirements needs a flag for each.
    Human->LabInfiltrated[HouseClass::LAB_SIDE_1] = true;
    EXPECT_EQ(Human->Can_Build(special, false, false), 1);
#if TV2_EDITION_QM
    // The requirements add up: the Soviet one is already met, yet the answer falls to 0 until the
    // flag for side 2 is set too.
    special->RequiresStolenThirdTech = true;
    EXPECT_EQ(Human->Can_Build(special, false, false), 0);
    Human->LabInfiltrated[HouseClass::LAB_SIDE_2] = true;
    EXPECT_EQ(Human->Can_Build(special, false, false), 1);
#endif
    // A required mask must contain the house's own country bit. With just the other country's bit
    // the answer is 0, and with Land's bit it is 1.
    special->RequiredHouses = OtherBit;
    EXPECT_EQ(Human->Can_Build(special, false, false), 0);
    special->RequiredHouses = LandBit;
    EXPECT_EQ(Human->Can_Build(special, false, false), 1);
    // The country is now both required and forbidden, and the ban wins.
    special->ForbiddenHouses = LandBit;
    EXPECT_EQ(Human->Can_Build(special, false, false), 0);
    special->ForbiddenHouses = -1;

    // An override passes the whole stage; the limit still stops it.
    special->TechLevel = 9;
    // The type now fails on two grounds, level 9 against the house's 5 and Allied technology not
    // stolen. The override must therefore outweigh more than a missing prerequisite building.
    special->RequiresStolenAlliedTech = true;
    // The override asks for an active building of the listed type. Listing it changes nothing
    // while the house has none, as the first check shows.
    special->PrerequisiteOverride.Add(master->Fetch_Heap_ID());
    EXPECT_EQ(Human->Can_Build(special, false, false), 0);
    Active(Human, master, BUILDINGS);
    EXPECT_EQ(Human->Can_Build(special, false, false), 1);
    special->BuildLimit = 0;
    EXPECT_EQ(Human->Can_Build(special, false, false), 0);

    // A computer's house is not held to prerequisites, nor to its limit, unless told to skip them.
    UnitTypeClass* limited = Unit_Type("CNLIMITED");
    limited->Prerequisite.Add(-3);
    limited->BuildLimit = 1;
    // One owned with a limit of 1 would give -1 if the limit were tested. For the computer's house
    // that happens only when the second argument, which skips the prerequisites, is true.
    Set_Count(Computer, HouseClass::COUNTER_OWNED, UNITS, limited, 1);
    EXPECT_EQ(Computer->Can_Build(limited, false, false), 1);
    EXPECT_EQ(Computer->Can_Build(limited, true, false), -1);
    Set_Count(Human, HouseClass::COUNTER_OWNED, UNITS, limited, 1);
    // This house fails both stages, the barracks group and the limit. The answer 0 instead of -1
    // shows that the prerequisites are tested first; skipping them in the next check brings out
    // the -1.
    EXPECT_EQ(Human->Can_Build(limited, false, false), 0) << "no barracks";
    EXPECT_EQ(Human->Can_Build(limited, true, false), -1);
}

// Three things must meet before the building is refused: its super weapon is marked as one the
// game may disable, the game's switch is off, and, in the edition that has the exemption, the
// building is not a tech building. The test changes them one at a time.
TEST_F(HouseCounts, ASuperWeaponTheGameSwitchedOffIsNotBuilt) {
    BuildingTypeClass* storm = Building_Type("CNSTORMB");
    // This is an index into the list of super weapon types, where the fixture's weapon is the
    // first.
    storm->SuperWeapon = 0;
    ASSERT_EQ(Human->Supers.Count(), 1);
    Weapon->DisableableFromShell = true;
    EXPECT_EQ(Human->Can_Build(storm, false, false), 1);
#if TV2_EDITION_QM
    Unsorted::SWAllowed = false;
    EXPECT_EQ(Human->Can_Build(storm, false, false), 0);
    Rule->BuildTech.Add(storm);
    EXPECT_EQ(Human->Can_Build(storm, false, false), 1) << "a tech building is exempt";
    // The exemption is removed again, so that the last check passes because of the weapon's own
    // flag and not because of this list.
    Rule->BuildTech.Clear();
#else
    AllowDisableableSupers = false;
    EXPECT_EQ(Human->Can_Build(storm, false, false), 0);
#endif
    // The game's switch is still off here. A weapon that is not marked as disableable ignores it,
    // so the building is allowed again.
    Weapon->DisableableFromShell = false;
    EXPECT_EQ(Human->Can_Build(storm, false, false), 1);
}

// ---- queueing ----

TEST_F(HouseCounts, AQueueStopsAtTheLimitOrAtTheHelipadsDocks) {
    // With no type given the answer is that the limit is reached, so a caller that tests this
    // first will queue nothing.
    EXPECT_TRUE(Human->Is_Build_Limited(nullptr));
    AircraftTypeClass* copter = Aircraft_Type("CNCOPTER");
    copter->AirportBound = true;
    // Aircraft that are bound to an airport and listed here are limited by docks, not by their own
    // BuildLimit.
    Rule->PadAircraft.Add(copter);
    // A factory with no object in production, just a queue. Set_Factory makes it the house's
    // aircraft factory, which is where the queued copters are counted.
    FactoryClass* hangar = Producing(Human, nullptr);
    Human->Set_Factory(hangar, RTTI_AIRCRAFTTYPE, false, 0);
    hangar->QueuedObjects.Add(copter);
    Human->AirportDocks = 4;
    Active(Human, copter, AIRCRAFT, 3);
    EXPECT_TRUE(Human->Is_Build_Limited(copter)) << "3 active and 1 queued fill 4 docks";
    // Now 2 active and 1 queued make 3, which leaves one of the 4 docks free.
    Set_Count(Human, HouseClass::COUNTER_ACTIVE, AIRCRAFT, copter, 2);
    EXPECT_FALSE(Human->Is_Build_Limited(copter));

    UnitTypeClass* tank = Unit_Type("CNTANKQ");
    // A positive limit is compared with owned plus queued: 2 and 0 stay below 3, and one tank in
    // the queue makes it 3. Without the queue in the sum, a player could line up more than the
    // limit while none is finished.
    tank->BuildLimit = 3;
    FactoryClass* yard = Producing(Human, nullptr);
    Human->Set_Factory(yard, RTTI_UNITTYPE, false, 0);
    Set_Count(Human, HouseClass::COUNTER_OWNED, UNITS, tank, 2);
    EXPECT_FALSE(Human->Is_Build_Limited(tank));
    yard->QueuedObjects.Add(tank);
    EXPECT_TRUE(Human->Is_Build_Limited(tank)) << "2 owned and 1 queued";
    UnitTypeClass* twice = Unit_Type("CNTWICEQ");
    // A negative limit uses the number ever built plus the number queued. The tank is still in the
    // same queue when this type is first asked about, and 1 built plus that tank would already
    // make 2. The answer false shows that only queue entries of the asked type count.
    twice->BuildLimit = -2;
    Set_Count(Human, HouseClass::COUNTER_BUILT, UNITS, twice, 1);
    EXPECT_FALSE(Human->Is_Build_Limited(twice));
    yard->QueuedObjects.Add(twice);
    EXPECT_TRUE(Human->Is_Build_Limited(twice)) << "1 built and 1 queued";
}

// ---- look-ups ----

TEST_F(HouseCounts, TheLookUpsTestTheCountryAndTheFactoriesTheirOwnHouseAndType) {
    BuildingTypeClass* theirs = Building_Type("CNTHEIRS");
    // The three list entries are each out of the ordinary in one respect: this one in its country,
    // the next in its planning side, the last in its tech level. The first entry that passes is
    // returned, so the result tells which of those tests a look-up applies.
    theirs->Owner = OtherBit;
    BuildingTypeClass* other_side = Building_Type("CNSIDE");
    other_side->AIBasePlanningSide = 1;
    BuildingTypeClass* advanced = Building_Type("CNADV");
    // Level 10 is above the house's 5, so Can_Build would refuse it, yet these look-ups may return
    // it.
    advanced->TechLevel = 10;
    TypeList<BuildingTypeClass const*> list;
    list.Add(theirs);
    list.Add(other_side);
    list.Add(advanced);
#if TV2_EDITION_QM
    // The first entry fails on country and the second on side, which leaves the third.
    EXPECT_EQ(Human->FirstBuildableFromArray(list), advanced) << "the tech level is not its business";
    // With the side not tested, the search already stops at the second entry.
    EXPECT_EQ(Human->Get_First_Ownable(list), other_side) << "ownership alone";
#else
    EXPECT_EQ(Human->Get_First_Ownable(list), advanced) << "the base game tests side and country too";
#endif
    UnitTypeClass* foreign = Unit_Type("CNFOREIGN");
    foreign->Owner = OtherBit;
    UnitTypeClass* native = Unit_Type("CNNATIVE");
    TypeList<UnitTypeClass const*> units;
    units.Add(foreign);
    units.Add(native);
    EXPECT_EQ(Human->Get_First_Ownable(units), native);
    EXPECT_EQ(Computer->Get_First_Ownable(units), foreign);
    // A house without a house type has no country, so its index is -1 and there is no bit to shift
    // into a mask. The look-up has to answer null and log it instead of matching some type by
    // chance.
    HouseClass* stateless = new HouseClass(nullptr);
    // Capturing starts before the call that logs, and the text is fetched before it is examined,
    // so that a failed check can print it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(stateless->Get_First_Ownable(units), nullptr);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("houses: country index -1 has no house bit"), std::string::npos) << log;

    UnitClass* tank = Make<UnitClass>(native, Human);
    // Both factories in this test hold the same tank object. That is harmless at the end because
    // TearDown clears each factory's pointer and deletes the tank once, through Made.
    FactoryClass* elsewhere = Producing(Computer, tank);
    EXPECT_EQ(Human->Factory_Producing_This(native), nullptr) << "another house's factory";
    FactoryClass* own = Producing(Human, tank);
    EXPECT_EQ(Human->Factory_Producing_This(native), own);
    // The house has a factory at work, but on another type, so having a busy factory is not
    // enough.
    EXPECT_EQ(Human->Factory_Producing_This(foreign), nullptr) << "not that type";
    (void)elsewhere;
}

TEST_F(HouseCounts, CategoriesCountEveryTechnoOfTheHouseInLimboOrNot) {
    UnitTypeClass* tank = Unit_Type("CNCATTANK");
    tank->Category = CATEGORY_AFV;
    // One tank is worth 7 + 3 = 10, its threat and its points together, so Human's two tanks give
    // a power of 20.
    tank->ThreatPosed = 7;
    tank->Points = 3;
    UnitTypeClass* truck = Unit_Type("CNCATTRUCK");
    truck->Category = CATEGORY_TRANSPORT;
    // None of these objects is ever placed, so the quantities below come from objects in limbo.
    // The computer's tank has the same category and must not appear in Human's figures.
    Make<UnitClass>(tank, Human);
    Make<UnitClass>(tank, Human);
    Make<UnitClass>(truck, Human);
    Make<UnitClass>(tank, Computer);
    EXPECT_EQ(Human->Category_Quantity(CATEGORY_AFV), 2);
    EXPECT_EQ(Human->Apparent_Category_Quantity(CATEGORY_AFV), 2);
    EXPECT_EQ(Human->Category_Power(CATEGORY_AFV), 20);
    EXPECT_EQ(Human->Apparent_Category_Power(CATEGORY_AFV), 20);
    EXPECT_EQ(Human->Category_Quantity(CATEGORY_TRANSPORT), 1);
}

// ---- tracking ----

TEST_F(HouseCounts, OwnershipCountsEachKindAndSkipsInsignificantTypes) {
    UnitTypeClass* boat = Unit_Type("CNBOAT");
    boat->Naval = true;
    UnitTypeClass* ferry = Unit_Type("CNFERRY");
    ferry->Naval = true;
    // A boat that can carry passengers is a transport and stays out of NavalUnitCount, though it
    // still counts as a unit: after boat and ferry the counts are 2 units and 1 naval.
    ferry->Passengers = 4;
    UnitTypeClass* critter = Unit_Type("CNCRITTER");
    critter->Insignificant = true;
    Make<UnitClass>(boat, Human);
    EXPECT_EQ(Human->UnitCount, 1);
    EXPECT_EQ(Human->NavalUnitCount, 1);
    Make<UnitClass>(ferry, Human);
    EXPECT_EQ(Human->UnitCount, 2);
    EXPECT_EQ(Human->NavalUnitCount, 1) << "a boat with room for passengers";
    UnitClass* animal = Make<UnitClass>(critter, Human);
    // The object is marked as tracked although none of the counts moved. The mark says that the
    // house has taken note of it, not that it was counted.
    EXPECT_TRUE(animal->IsTrackedByHouse);
    EXPECT_EQ(Human->UnitCount, 2);
    EXPECT_EQ(Human->Units_Of(critter), 0);
    // Statistics 0 to 3 are the bought trackers for aircraft, infantry, units and buildings, so
    // index 2 is the one for units.
    EXPECT_EQ(Human->Statistics[2].UnitTotals[critter->Fetch_Heap_ID()], 0);
    EXPECT_EQ(Human->Units_Of(boat), 1);
    EXPECT_EQ(Human->Statistics[2].UnitTotals[boat->Fetch_Heap_ID()], 1);
#if TV2_EDITION_QM
    UnitTypeClass* decoy = Unit_Type("CNDECOY");
    // For ownership this flag has the same effect as Insignificant: neither the total nor the
    // counter for the type moves.
    decoy->DontScore = true;
    Make<UnitClass>(decoy, Human);
    EXPECT_EQ(Human->UnitCount, 2);
    EXPECT_EQ(Human->Units_Of(decoy), 0);

    UnitTypeClass* harvester = Unit_Type("CNHARVU");
    harvester->ResourceGatherer = true;
    BuildingTypeClass* deployed = Building_Type("CNDEPLOYED");
    // Such a building is a gatherer in its deployed form, so it is counted with the units.
    // UnitCount goes from 2 to 3 and BuildingCount stays at 0.
    deployed->UndeploysInto = harvester;
    Make<BuildingClass>(deployed, Human);
    EXPECT_EQ(Human->UnitCount, 3) << "a building that packs up into a gatherer";
    EXPECT_EQ(Human->BuildingCount, 0);
#endif
    BuildingTypeClass* hut = Building_Type("CNHUT");
    Make<BuildingClass>(hut, Human);
    EXPECT_EQ(Human->BuildingCount, 1);
    EXPECT_EQ(Human->Buildings_Of(hut), 1);
    InfantryTypeClass* rifle = Infantry_Type("CNRIFLE");
    InfantryClass* man = Make<InfantryClass>(rifle, Human);
    EXPECT_EQ(Human->InfantryCount, 1);
    AircraftTypeClass* plane = Aircraft_Type("CNPLANE");
    Make<AircraftClass>(plane, Human);
    EXPECT_EQ(Human->AircraftCount, 1);
    EXPECT_EQ(Human->Statistics[0].UnitTotals[plane->Fetch_Heap_ID()], 1);

    // A capture: the old house's counts go down, the new house's up, and only its bought
    // tracker grows.
    Human->Tracking_Remove(man);
    // These two calls move the counts by themselves; the soldier's own House field is not touched
    // by the test.
    Computer->Tracking_Add(man);
    EXPECT_EQ(Human->InfantryCount, 0);
    EXPECT_EQ(Human->Counters[HouseClass::COUNTER_OWNED + INFANTRY].Value(rifle->Fetch_Heap_ID()), 0);
    // The bought tracker records what the house has ever gained, so the old owner keeps its 1
    // after losing the soldier, while the owned counter above is back at 0.
    EXPECT_EQ(Human->Statistics[1].UnitTotals[rifle->Fetch_Heap_ID()], 1);
    EXPECT_EQ(Computer->InfantryCount, 1);
    EXPECT_EQ(Computer->Statistics[1].UnitTotals[rifle->Fetch_Heap_ID()], 1);
    // A second add with no removal in between. This edition relies on the mark set by the first
    // call, the base edition has no such guard, so there callers must pair adds and removals
    // themselves.
    Computer->Tracking_Add(man);
#if TV2_EDITION_QM
    EXPECT_EQ(Computer->InfantryCount, 1) << "a soldier is counted once";
#else
    EXPECT_EQ(Computer->InfantryCount, 2) << "the base game counts every call";
#endif
}

// A kill goes to the killer's destroyed tracker of the victim's kind, under its type index: the
// four kinds in the statistics' order, nothing for any other kind or an index beyond the tracker.
TEST_F(HouseCounts, AKillCountsInTheDestroyedTrackerOfItsKind) {
    // Pairs the kind of the victim with the index of the tracker expected to grow. The destroyed
    // trackers follow the bought ones, so aircraft are at 4 and buildings at 7.
    struct Case {
        RTTIType Kind;
        int Tracker;
    };
    Case const cases[] = {{RTTI_AIRCRAFT, 4}, {RTTI_INFANTRY, 5}, {RTTI_UNIT, 6}, {RTTI_BUILDING, 7}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Tracker);
        int totals[HouseClass::STATS_COUNT];
        // The totals are taken anew for each kind, because the kinds before it have already added
        // to their own trackers. The check afterwards expects 3 more in the tracker under test and
        // no change in the others.
        for (int t = 0; t < HouseClass::STATS_COUNT; t++) totals[t] = Human->Statistics[t].Get_Unit_Total();
        Human->Tracker_Kill(c.Kind, 3);
        Human->Tracker_Kill(c.Kind, 3);
        // Index 63 is the last place of a tracker set up with 64.
        Human->Tracker_Kill(c.Kind, 63);
        EXPECT_EQ(Human->Statistics[c.Tracker].UnitTotals[3], 2);
        EXPECT_EQ(Human->Statistics[c.Tracker].UnitTotals[63], 1);
        for (int t = 0; t < HouseClass::STATS_COUNT; t++)
            EXPECT_EQ(Human->Statistics[t].Get_Unit_Total(), totals[t] + (t == c.Tracker ? 3 : 0)) << t;
    }
    // Kills are booked to the house on which the call is made, so the other house must still be at
    // 0.
    for (int t = 0; t < HouseClass::STATS_COUNT; t++) EXPECT_EQ(Computer->Statistics[t].Get_Unit_Total(), 0);
    // Other kinds, and indexes the tracker has no place for, count nothing.
    Human->Tracker_Kill(RTTI_TERRAIN, 1);
    // 64 is one past the last place and -1 lies before the first. Both must be dropped without
    // writing outside the tracker, so the units' total stays at the 3 from the loop.
    Human->Tracker_Kill(RTTI_UNIT, 64);
    Human->Tracker_Kill(RTTI_UNIT, -1);
    EXPECT_EQ(Human->Statistics[6].Get_Unit_Total(), 3);
    int all = 0;
    for (int t = 0; t < HouseClass::STATS_COUNT; t++) all += Human->Statistics[t].Get_Unit_Total();
    // Four kinds with 3 kills each make 12. The sum over all trackers also shows that the terrain
    // kill did not land in some other one.
    EXPECT_EQ(all, 12);
}

TEST_F(HouseCounts, PresenceOnTheMapKeepsActiveCountsStorageAndArmyValues) {
    BuildingTypeClass* silo = Building_Type("CNSILO");
    silo->Storage = 40;
    silo->Cost = 500;
    BuildingClass* building = Make<BuildingClass>(silo, Human);
    // The resource is put into the building before it is tracked, so adding the building has to
    // carry the 6 into the house's total.
    building->VerditeStorage.Amounts[1] = 6.0f;
    // Construction counted the building as owned but not as present, so the active count goes from
    // 0 to 1 here and not to 2.
    Human->Tracking_Active_Add(building, false);
    EXPECT_EQ(Count(Human, HouseClass::COUNTER_ACTIVE, BUILDINGS, silo), 1);
    EXPECT_EQ(Human->Capacity, 40);
    EXPECT_EQ(Human->OwnedVerdite.Amounts[1], 6.0f);
    Human->Tracking_Active_Remove(building, false);
    EXPECT_EQ(Count(Human, HouseClass::COUNTER_ACTIVE, BUILDINGS, silo), 0);
    EXPECT_EQ(Human->Capacity, 0);
    EXPECT_EQ(Human->OwnedVerdite.Amounts[1], 0.0f) << "its resource leaves with it";
    // Losing a building can change the house's power. The removal leaves a mark for a later
    // recalculation.
    EXPECT_TRUE(Human->IsPowerRecalcNeeded);

    UnitTypeClass* critter = Unit_Type("CNCRITTERA");
    critter->Insignificant = true;
    UnitClass* animal = Make<UnitClass>(critter, Human);
    Human->Tracking_Active_Add(animal, false);
    EXPECT_EQ(Count(Human, HouseClass::COUNTER_ACTIVE, UNITS, critter), 1)
        << "presence ignores Insignificant";

    // Crew a building let out of a Nominal type does not come or go in the active count.
    InfantryTypeClass* crew = Infantry_Type("CNCREW");
    crew->Nominal = true;
    InfantryClass* survivor = Make<InfantryClass>(crew, Human);
    // Both conditions are needed for the exception, a Nominal type and a soldier marked as a
    // technician.
    survivor->IsTechnician = true;
    Human->Tracking_Active_Add(survivor, false);
    EXPECT_EQ(Count(Human, HouseClass::COUNTER_ACTIVE, INFANTRY, crew), 0);
    // Removal must apply the same test as adding. If it did not, the count would drop from 0 to -1
    // here.
    Human->Tracking_Active_Remove(survivor, false);
    EXPECT_EQ(Count(Human, HouseClass::COUNTER_ACTIVE, INFANTRY, crew), 0);
    // With the mark gone the same soldier counts. The mark must therefore not change between
    // adding and removing, or the two calls no longer cancel out.
    survivor->IsTechnician = false;
    Human->Tracking_Active_Add(survivor, false);
    EXPECT_EQ(Count(Human, HouseClass::COUNTER_ACTIVE, INFANTRY, crew), 1);

#if TV2_EDITION_QM
    BuildingTypeClass* refinery = Building_Type("CNREFINERY");
    refinery->ResourceDestination = true;
    refinery->WeaponsFactory = true;
    // DontScore keeps the building out of the active counter, yet its work as a refinery and
    // weapons factory is still counted, as the next checks show.
    refinery->DontScore = true;
    BuildingClass* plant = Make<BuildingClass>(refinery, Human);
    Human->Tracking_Active_Add(plant, false);
    EXPECT_EQ(Count(Human, HouseClass::COUNTER_ACTIVE, BUILDINGS, refinery), 0) << "DontScore";
    EXPECT_EQ(Human->ResourceDestinations, 1);
    EXPECT_EQ(Human->WeaponsFactories, 1);
    BuildingTypeClass* yard = Building_Type("CNNAVALYARD");
    yard->WeaponsFactory = true;
    // A weapons factory for ships does not raise WeaponsFactories, so the count stays at the 1
    // from the refinery.
    yard->Naval = true;
    Human->Tracking_Active_Add(Make<BuildingClass>(yard, Human), false);
    EXPECT_EQ(Human->WeaponsFactories, 1) << "land factories only";
    // The sidebar hears of the loss: a helipad gone while the aircraft tab shows redraws it.
    HouseClass* const player = PlayerPtr;
    // The sidebar belongs to the player, so Human has to be the player when the building is lost.
    // Column 3 is the aircraft tab, and the redraw mark starts at 0 so that a new value is plain
    // to see.
    PlayerPtr = Human;
    Map.IsOpen = true;
    Map.ActiveColumn = 3;
    Map.RedrawUntilFrame = 0;
    // The flag is raised for just the removal and taken off again, leaving the refinery type as it
    // was when the building was added.
    refinery->Helipad = true;
    Human->Tracking_Active_Remove(plant, false);
    refinery->Helipad = false;
    // The player pointer and the map are globals that outlive this test, so the values changed
    // above are put back before the checks.
    PlayerPtr = player;
    Map.IsOpen = false;
    Map.ActiveColumn = 0;
    EXPECT_EQ(Human->ResourceDestinations, 0);
    EXPECT_EQ(Human->WeaponsFactories, 0);
    EXPECT_EQ(Map.RedrawUntilFrame, Frame + 2);
    Map.RedrawUntilFrame = 0;

    UnitTypeClass* tank = Unit_Type("CNARMYTANK");
    tank->Cost = 900;
    tank->ResourceGatherer = true;
    UnitTypeClass* carrier = Unit_Type("CNARMYCARRIER");
    carrier->Cost = 2000;
    // A unit that launches aircraft is valued with the air force: its 2000 goes to ArmyValue[2],
    // not to the vehicles' ArmyValue[1].
    carrier->Spawns = Aircraft_Type("CNARMYHORNET");
    InfantryTypeClass* rocketeer = Infantry_Type("CNARMYROCKET");
    rocketeer->Cost = 600;
    // A flying soldier likewise counts as air, so ArmyValue[2] becomes 2000 + 600 = 2600 and the
    // infantry value holds just the rifleman's 100.
    rocketeer->ConsideredAircraft = true;
    InfantryTypeClass* rifle = Infantry_Type("CNARMYRIFLE");
    rifle->Cost = 100;
    for (TechnoClass* techno : std::initializer_list<TechnoClass*>{
             Make<UnitClass>(tank, Human), Make<UnitClass>(carrier, Human),
             Make<InfantryClass>(rocketeer, Human), Make<InfantryClass>(rifle, Human)})
        Human->Tracking_Active_Add(techno, false);
    EXPECT_EQ(Human->ArmyValue[0], 100 + 0) << "infantry";
    EXPECT_EQ(Human->ArmyValue[1], 900);
    EXPECT_EQ(Human->ArmyValue[2], 2000 + 600);
    // The gatherer is counted both here and in the vehicles' army value, as the 900 above shows.
    EXPECT_EQ(Human->ResourceGatherers, 1);
#endif
}

TEST_F(HouseCounts, FactoriesCountWhileTheyStandAndMoveWithACapture) {
    BuildingTypeClass* barracks = Building_Type("CNBARRACKS");
    // Factory names the kind of type that the building produces, and that decides which of the
    // house's factory counts it raises.
    barracks->Factory = RTTI_INFANTRYTYPE;
    BuildingTypeClass* dock = Building_Type("CNDOCK");
    dock->Factory = RTTI_UNITTYPE;
    // A unit factory that is naval goes to NavalFactories in place of UnitFactories, so
    // UnitFactories stays at 0 below.
    dock->Naval = true;
    BuildingTypeClass* hut = Building_Type("CNHUTF");
    BuildingClass* b = Make<BuildingClass>(barracks, Human);
    // Active_Add keeps the factory counts and is separate from Tracking_Active_Add, which keeps
    // presence, storage and values. Code that puts a building on the map has to call both.
    Human->Active_Add(b);
    Human->Active_Add(Make<BuildingClass>(dock, Human));
    Human->Active_Add(Make<BuildingClass>(hut, Human));
    // A building without a factory and an object that is no building may both be passed in, and
    // they change no count.
    Human->Active_Add(Make<UnitClass>(Unit_Type("CNNOTFACTORY"), Human));
    EXPECT_EQ(Human->InfantryFactories, 1);
    EXPECT_EQ(Human->NavalFactories, 1);
    EXPECT_EQ(Human->UnitFactories, 0);
    EXPECT_EQ(Human->BuildingFactories, 0);
    // A capture is a removal from the old house followed by an add to the new one, so the barracks
    // is counted in one house at a time.
    Human->Active_Remove(b);
    Computer->Active_Add(b);
    EXPECT_EQ(Human->InfantryFactories, 0);
    EXPECT_EQ(Computer->InfantryFactories, 1);
    // The method hands back the address of the count itself, so a caller can change it. It accepts
    // the kind of an object as well as the kind of a type.
    EXPECT_EQ(Human->Factory_Counter(RTTI_UNIT, false), &Human->UnitFactories);
    EXPECT_EQ(Human->Factory_Counter(RTTI_AIRCRAFTTYPE, false), &Human->AircraftFactories);
    // The naval flag matters for units alone; for buildings it is ignored.
    EXPECT_EQ(Human->Factory_Counter(RTTI_BUILDING, true), &Human->BuildingFactories);
    // A kind that no factory makes gives null, which a caller must test before using the pointer.
    EXPECT_EQ(Human->Factory_Counter(RTTI_HOUSE, false), nullptr);
}

#if TV2_EDITION_QM
// A control centre online and then taken off the map counts down once; the last one switches the
// vehicles it powers off with one word to the player.
TEST_F(HouseCounts, TheLastPoweredCentreLeavingSwitchesItsVehiclesOff) {
    UnitTypeClass* robot = Unit_Type("CNROBOT");
    BuildingTypeClass* centre = Building_Type("CNCENTRE");
    centre->PowersUnit = robot;
    UnitClass* drone = Make<UnitClass>(robot, Human);
    // The unit is marked as out of limbo by hand so that it is one the house can switch off, and
    // it is put back at the end.
    drone->IsInLimbo = false;
    // The test checks a spoken message, which is meant for the player in a running game. It
    // therefore makes Human the player and sets the game as active, with no scenario being set up.
    PlayerPtr = Human;
    GameActive = true;
    ScenarioInit = 0;
    BuildingClass* first = Placed(centre, Human);
    BuildingClass* second = Placed(centre, Human);
    for (BuildingClass* building : {first, second}) {
        // The mark on the building says that it has been counted in PoweredCenters. It has to be
        // set together with the count, since removal uses it to decide whether to count down.
        building->PoweredUnitRegistered = true;
        Human->PoweredCenterOnline(robot);
    }
    ASSERT_EQ(Human->PoweredCenters, 2);
    // Cleared after both centres have come online, so that the single message expected at the end
    // can come only from the removals.
    Announcer().Clear();
    Human->Tracking_Active_Remove(first, false);
    EXPECT_EQ(Human->PoweredCenters, 1);
    EXPECT_FALSE(first->PoweredUnitRegistered);
    EXPECT_FALSE(drone->Deactivated);
    // Removing the same centre again finds its mark cleared and leaves the count alone. Counting
    // twice would bring it to 0 and switch the vehicles off while the second centre still stands.
    Human->Tracking_Active_Remove(first, false);
    EXPECT_EQ(Human->PoweredCenters, 1) << "counted down once";
    Human->Tracking_Active_Remove(second, false);
    EXPECT_EQ(Human->PoweredCenters, 0);
    EXPECT_TRUE(drone->Deactivated);
    ASSERT_EQ(Announcer().Count(), 1);
    EXPECT_EQ(Announcer()[0], "EVA_RobotTanksOffline");
    drone->IsInLimbo = true;
    GameActive = false;
}

// Whether the house can make money, from the counts its refinery and harvester keep.
TEST_F(HouseCounts, ARefineryPlacedAndAHarvesterMadeMakeMoneyAndSellingTheRefineryNeedsItsPrice) {
    BuildingTypeClass* refinery = Building_Type("CNMONEYREF");
    refinery->ResourceDestination = true;
    refinery->Cost = 2000;
    UnitTypeClass* harvester = Unit_Type("CNMONEYHARV");
    harvester->ResourceGatherer = true;
    harvester->Cost = 1400;
    // The house recognises its refinery and harvester types through these rules lists, which also
    // give it the price to compare with its money.
    Rule->BuildRefinery.Add(refinery);
    Rule->HarvesterUnit.Add(harvester);
    BuildingClass* plant = Placed(refinery, Computer);
    UnitClass* truck = Make<UnitClass>(harvester, Computer);
    // Placed has already tracked the refinery, but Make leaves the harvester in limbo, so its
    // presence is added here.
    Computer->Tracking_Active_Add(truck, false);
    EXPECT_TRUE(Computer->Can_Make_Money());
    Computer->Tracking_Active_Remove(plant, false);
    Computer->Tracking_Active_Remove(truck, false);
    // With refinery and harvester gone, a house with a construction yard can still recover if it
    // can pay for a refinery. The list only needs a building in it, so the former refinery serves.
    Computer->ConYards.Add(plant);
    // The price is 2000 and the balance must be more than that: 2000 is not enough, 2001 is.
    Computer->Balance = 2000;
    EXPECT_FALSE(Computer->Can_Make_Money()) << "money equal to the refinery's price";
    Computer->Balance = 2001;
    EXPECT_TRUE(Computer->Can_Make_Money());
}
#endif

} // namespace house_counts_test

namespace house_counts_test {

// Five thousand seeded makings, placings, removals, captures and ends over three houses, each
// driving the house operations as the objects' own code does; after each event every count of
// every house equals a recount from the objects themselves.
TEST_F(HouseCounts, FiveThousandSeededEventsKeepEveryCountEqualToARecount) {
    // A house with no country takes part too, since counting must not depend on one. It is deleted
    // by TearDown along with the others.
    HouseClass* third = new HouseClass(nullptr);
    for (UnitTrackerClass& tracker : third->Statistics) tracker.Populate_Unit_Count(64);
    std::vector<HouseClass*> const houses = {Human, Computer, third};
    std::vector<TechnoTypeClass*> types;
    for (int i = 0; i < 4; i++) {
        BuildingTypeClass* b = Building_Type(("CNIB" + std::to_string(i)).c_str());
        // The four buildings differ by index: storage 0, 10, 20 and 30, and factories for nothing,
        // land units, infantry and ships. Unlike amounts keep a swap between two buildings from
        // cancelling out in the capacity.
        b->Storage = 10 * i;
        b->Cost = 100 + i;
        b->Factory = i == 1 ? RTTI_UNITTYPE : i == 2 ? RTTI_INFANTRYTYPE : RTTI_NONE;
        b->Naval = i == 3;
        if (i == 3) b->Factory = RTTI_UNITTYPE;
        types.push_back(b);
    }
    UnitTypeClass* ship = Unit_Type("CNISHIP");
    ship->Naval = true;
    UnitTypeClass* tank = Unit_Type("CNITANK");
    tank->Cost = 700;
    UnitTypeClass* critter = Unit_Type("CNICRITTER");
    critter->Insignificant = true;
    InfantryTypeClass* rifle = Infantry_Type("CNIRIFLE");
    rifle->Cost = 100;
    InfantryTypeClass* crew = Infantry_Type("CNICREW");
    crew->Nominal = true;
    AircraftTypeClass* plane = Aircraft_Type("CNIPLANE");
    plane->Cost = 1500;
    for (TechnoTypeClass* type :
         std::initializer_list<TechnoTypeClass*>{ship, tank, critter, rifle, crew, plane})
        types.push_back(type);
#if TV2_EDITION_QM
    tank->ResourceGatherer = true;
    BuildingTypeClass* refinery = Building_Type("CNIREF");
    refinery->ResourceDestination = true;
    refinery->WeaponsFactory = true;
    refinery->Storage = 5;
    types.push_back(refinery);
    UnitTypeClass* decoy = Unit_Type("CNIDECOY");
    decoy->DontScore = true;
    types.push_back(decoy);
#endif

    // The test's own record of what stands on the map, kept apart from the houses so that the
    // recount does not rest on the counts it is checking.
    struct Thing {
        TechnoClass* techno;
        bool on_map;
    };
    std::vector<Thing> things;
    // The generator's sequence is fixed by the C++ standard for a given seed, and it is reduced
    // with a plain remainder and not a library distribution, so a failing event number can be
    // reproduced.
    std::mt19937 random(5000);
    // Both house calls go through the object's current House, so the owner must already be right
    // when this is called.
    auto Place = [&](Thing& thing) {
        thing.on_map = true;
        thing.techno->IsInLimbo = false;
        thing.techno->House->Tracking_Active_Add(thing.techno, false);
        thing.techno->House->Active_Add(thing.techno);
    };
    // Undoes Place for the present owner. In a capture it has to run before House is changed, or
    // the wrong house would be counted down.
    auto Remove = [&](Thing& thing) {
        thing.on_map = false;
        thing.techno->IsInLimbo = true;
        thing.techno->House->Tracking_Active_Remove(thing.techno, false);
        thing.techno->House->Active_Remove(thing.techno);
    };

    // Goes through the objects and adds up what one house ought to hold, then compares. It returns
    // true when all agree and fills in the text only when they do not.
    auto Recount = [&](HouseClass const* house, std::string& why) {
        int unit_count = 0, naval = 0, building_count = 0, infantry_count = 0, aircraft_count = 0;
        // The places used in the factories array are 1 for infantry, 2 for land units and 4 for
        // ships.
        int capacity = 0, factories[5] = {};
        long long army[3] = {};
        int gatherers = 0, destinations = 0, weapons = 0;
        std::vector<int> owned[4], active[4];
        // The lists are indexed directly by the type's heap index, so the test must not make so
        // many types of one kind that an index reaches 64.
        for (auto& list : owned) list.assign(64, 0);
        for (auto& list : active) list.assign(64, 0);
        for (Thing const& thing : things) {
            TechnoClass const* techno = thing.techno;
            if (techno->House != house) continue;
            TechnoTypeClass const* type = techno->Techno_Type_Class();
            // These numbers must agree with BUILDINGS, UNITS, INFANTRY and AIRCRAFT, because the
            // comparison below looks types up through Count_Kind_Of.
            int const kind = techno->Fetch_RTTI() == RTTI_BUILDING   ? 0
                             : techno->Fetch_RTTI() == RTTI_UNIT     ? 1
                             : techno->Fetch_RTTI() == RTTI_INFANTRY ? 2
                                                                     : 3;
#if TV2_EDITION_QM
            // Ownership leaves out types with either flag, but presence leaves out DontScore
            // alone. An insignificant unit on the map is thus active without being owned in the
            // counts.
            bool const scores = !type->Insignificant && !type->DontScore;
            bool const present = !type->DontScore;
#else
            bool const scores = !type->Insignificant;
            bool const present = true;
#endif
            if (scores) {
                owned[kind][size_t(type->Fetch_Heap_ID())]++;
                if (kind == 0) building_count++;
                if (kind == 1) unit_count++;
                if (kind == 1 && type->Naval && type->Passengers == 0) naval++;
                if (kind == 2) infantry_count++;
                if (kind == 3) aircraft_count++;
            }
            // Everything above this point holds for objects in limbo too. Presence, storage,
            // factories and army values are for what is on the map.
            if (!thing.on_map) continue;
            if (present &&
                !(kind == 2 && type->Nominal && static_cast<InfantryClass const*>(techno)->IsTechnician))
                active[kind][size_t(type->Fetch_Heap_ID())]++;
            if (kind == 0) {
                BuildingTypeClass const* btype = static_cast<BuildingTypeClass const*>(type);
                capacity += btype->Storage;
                if (btype->Factory == RTTI_UNITTYPE) factories[btype->Naval ? 4 : 2]++;
                if (btype->Factory == RTTI_INFANTRYTYPE) factories[1]++;
#if TV2_EDITION_QM
                if (btype->WeaponsFactory && !btype->Naval) weapons++;
#endif
            }
#if TV2_EDITION_QM
            if (type->ResourceGatherer) gatherers++;
            if (type->ResourceDestination) destinations++;
            // The kind alone picks the army value, which is enough because none of the types in
            // this run launches aircraft or counts as one.
            if (kind == 1) army[1] += type->Cost;
            if (kind == 2) army[0] += type->Cost;
            if (kind == 3) army[2] += type->Cost;
#endif
        }
        bool same = house->UnitCount == unit_count && house->NavalUnitCount == naval &&
                    house->BuildingCount == building_count && house->InfantryCount == infantry_count &&
                    house->AircraftCount == aircraft_count && house->Capacity == capacity &&
                    house->InfantryFactories == factories[1] && house->UnitFactories == factories[2] &&
                    house->NavalFactories == factories[4];
#if TV2_EDITION_QM
        same = same && house->ResourceGatherers == gatherers && house->ResourceDestinations == destinations &&
               house->WeaponsFactories == weapons && house->ArmyValue[0] == army[0] &&
               house->ArmyValue[1] == army[1] && house->ArmyValue[2] == army[2];
#else
        (void)gatherers, (void)destinations, (void)weapons, (void)army;
#endif
        // Just the types made for this run are compared, each in the owned and in the active
        // counter.
        for (TechnoTypeClass const* type : types) {
            int const kind = Count_Kind_Of(type);
            size_t const index = size_t(type->Fetch_Heap_ID());
            same = same &&
                   house->Counters[HouseClass::COUNTER_OWNED + kind].Value(int(index)) == owned[kind][index];
            same = same && house->Counters[HouseClass::COUNTER_ACTIVE + kind].Value(int(index)) ==
                               active[kind][index];
        }
        // The text gives three pairs of actual and expected counts. When the mismatch is in
        // another count, all three pairs may look equal, so look at the comparison above for the
        // rest.
        if (!same)
            why = "counts " + std::to_string(house->UnitCount) + "/" + std::to_string(unit_count) + " " +
                  std::to_string(house->InfantryCount) + "/" + std::to_string(infantry_count) + " " +
                  std::to_string(house->Capacity) + "/" + std::to_string(capacity);
        return same;
    };

    int wrong = 0;
    for (int event = 0; event < 5000; event++) {
        // With nothing to act on, the event has to be a making. Otherwise the five events are
        // making, placing, removing, capture and end.
        int const what = things.empty() ? 0 : int(random() % 5);
        // Drawn for every event, but used only as the owner of a new object or as the captor.
        HouseClass* const house = houses[random() % houses.size()];
        if (what == 0) {
            TechnoTypeClass* type = types[random() % types.size()];
            TechnoClass* techno = nullptr;
            switch (type->Fetch_RTTI()) {
            case RTTI_BUILDINGTYPE:
                techno = new BuildingClass(static_cast<BuildingTypeClass*>(type), house);
                break;
            case RTTI_UNITTYPE:
                techno = new UnitClass(static_cast<UnitTypeClass*>(type), house);
                break;
            case RTTI_INFANTRYTYPE: {
                InfantryClass* man = new InfantryClass(static_cast<InfantryTypeClass*>(type), house);
                // The mark is set before the soldier can be placed and is not changed later, so
                // adding and removing treat him alike. About half of the crew get it, which
                // exercises both sides of the exception.
                man->IsTechnician = type == crew && random() % 2 == 0;
                techno = man;
                break;
            }
            default:
                techno = new AircraftClass(static_cast<AircraftTypeClass*>(type), house);
                break;
            }
            things.push_back({techno, false});
        } else {
            size_t const pick = random() % things.size();
            Thing& thing = things[pick];
            // Kept in a variable because a capture changes the object's House while the old owner
            // is still needed.
            HouseClass* const owner = thing.techno->House;
            // An event that does not fit the object's state, such as placing what is already
            // placed, does nothing, and the counts are still checked after it.
            if (what == 1 && !thing.on_map) {
                Place(thing);
            } else if (what == 2 && thing.on_map) {
                Remove(thing);
            } else if (what == 3 && house != owner) {
                // The capture order is: off the map under the old house, out of its ownership,
                // change of House, into the new ownership, and back on the map under the new
                // house. An object in limbo changes owner without touching any presence count.
                bool const was_on = thing.on_map;
                if (was_on) Remove(thing);
                owner->Tracking_Remove(thing.techno);
                thing.techno->House = house;
                house->Tracking_Add(thing.techno);
                if (was_on) Place(thing);
            } else if (what == 4) {
                // The object is taken out of the presence counts and then the owned counts before
                // it is destroyed. The reference to the list entry is no longer valid after the
                // erase, so nothing may use it below.
                if (thing.on_map) Remove(thing);
                owner->Tracking_Remove(thing.techno);
                delete thing.techno;
                things.erase(things.begin() + long(pick));
            }
        }
        for (HouseClass const* h : houses) {
            std::string why;
            // The counter goes up for each house found wrong, as it is reached only when the
            // recount fails, but no more than five failures are printed.
            if (!Recount(h, why) && wrong++ < 5)
                ADD_FAILURE() << "event " << event << " house " << h->ID << ": " << why;
        }
    }
    EXPECT_EQ(wrong, 0);
    // What is still alive is handed to the fixture, which deletes it before the houses.
    for (Thing& thing : things) Made.push_back(thing.techno);
}

// Real objects on a clear map: their own making, placing, removing, capture and end call the house.
struct HouseCountsOnMap : RulesWorld {
    // The map is 32 cells on a side, and the run draws its cells from 2 to 29 to keep off the
    // edges.
    static constexpr int SIDE = 32;
    void SetUp() override {
        RulesWorld::SetUp();
        // The map and its land come first, then the scenario, then the houses. TearDown goes the
        // other way round.
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        for (char const* id : {"CNMAPA", "CNMAPB", "CNMAPC"}) {
            HouseClass* house = new HouseClass(new HouseTypeClass(id));
            // The bought trackers get 256 places here, so type indexes up to 255 have room.
            for (UnitTrackerClass& tracker : house->Statistics) tracker.Populate_Unit_Count(256);
            Owners.push_back(house);
        }
    }
    void TearDown() override {
        // Reset in case a test ended while it was putting an object down with this raised.
        ScenarioInit = 0;
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        // Objects whose deletion was put off are finished here, while their houses still exist.
        // The houses go next, and the map cells are freed once nothing can stand on them.
        Process_Deferred_Deletion();
        for (HouseClass* house : Owners) delete house;
        Owners.clear();
        PlayerPtr = nullptr;
        Announcer().Clear();
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    std::vector<HouseClass*> Owners;
    tv2test::ScenarioInPlay scenario;
};

// What a house's counts must be, worked out from the global object lists alone.
struct Recounted {
    // Each field is a plain sum for one house. In army the places are infantry 0, vehicles 1 and
    // aircraft 2, the same as in the house's ArmyValue.
    int units = 0, naval = 0, buildings = 0, infantry = 0, aircraft = 0, capacity = 0;
    int infantry_factories = 0, unit_factories = 0, naval_factories = 0;
    int gatherers = 0, destinations = 0, weapons = 0;
    long long army[3] = {};
    // Maps give 0 for a type that was not met, so there is no upper bound on the type index as
    // there is with the fixed lists of the run without a map.
    std::map<int, int> owned[4], active[4];
};

// A template because the four global lists hold different classes. Each is read through the common
// techno base, and the results for one house add up in the same record over four calls.
template <class List> void Recount_List(List const& list, HouseClass const* house, Recounted& r) {
    for (int i = 0; i < list.Count(); i++) {
        TechnoClass const* techno = list[i];
        if (techno->House != house) continue;
        TechnoTypeClass const* type = techno->Techno_Type_Class();
        int const kind = Count_Kind_Of(type);
        int const index = type->Fetch_Heap_ID();
#if TV2_EDITION_QM
        bool const scores = !type->Insignificant && !type->DontScore;
        bool const present = !type->DontScore;
#else
        bool const scores = !type->Insignificant;
        bool const present = true;
#endif
        if (scores) {
            r.owned[kind][index]++;
            if (kind == BUILDINGS) r.buildings++;
            if (kind == UNITS) r.units++;
            if (kind == UNITS && type->Naval && type->Passengers == 0) r.naval++;
            if (kind == INFANTRY) r.infantry++;
            if (kind == AIRCRAFT) r.aircraft++;
        }
        // The object's own limbo flag decides presence here, so the recount follows what the real
        // placing and removing code did and needs no record kept by the test.
        if (techno->IsInLimbo) continue;
        // No exception for technicians is needed, since this run makes no Nominal types.
        if (present) r.active[kind][index]++;
        if (kind == BUILDINGS) {
            BuildingTypeClass const* btype = static_cast<BuildingTypeClass const*>(type);
            r.capacity += btype->Storage;
            // The conditional picks one of two fields, and the increment is applied to the field
            // it picked.
            if (btype->Factory == RTTI_UNITTYPE) (btype->Naval ? r.naval_factories : r.unit_factories)++;
            if (btype->Factory == RTTI_INFANTRYTYPE) r.infantry_factories++;
#if TV2_EDITION_QM
            if (btype->WeaponsFactory && !btype->Naval) r.weapons++;
#endif
        }
#if TV2_EDITION_QM
        if (type->ResourceGatherer) r.gatherers++;
        if (type->ResourceDestination) r.destinations++;
        // The price is asked for this house instead of reading Cost, so that any change the house
        // makes to prices is in the expected value too. The cast is there because Cost_Of takes a
        // house that is not const.
        int const cost = type->Cost_Of(const_cast<HouseClass*>(house));
        if (kind == UNITS) r.army[1] += cost;
        if (kind == INFANTRY) r.army[0] += cost;
        if (kind == AIRCRAFT) r.army[2] += cost;
#endif
    }
}

// Empty when the house's counts equal the recount, else what differs.
std::string Differences(HouseClass const* house, std::vector<TechnoTypeClass*> const& types) {
    Recounted r;
    Recount_List(Buildings, house, r);
    Recount_List(Units, house, r);
    Recount_List(Infantry, house, r);
    Recount_List(Aircraft, house, r);
    std::string why;
    // Adds a name with the actual and the expected number, as in "units 4/5", and adds nothing
    // when they agree. An empty result therefore means that everything matched.
    auto Check = [&](char const* what, long long have, long long want) {
        if (have != want)
            why += std::string(what) + " " + std::to_string(have) + "/" + std::to_string(want) + " ";
    };
    Check("units", house->UnitCount, r.units);
    Check("naval", house->NavalUnitCount, r.naval);
    Check("buildings", house->BuildingCount, r.buildings);
    Check("infantry", house->InfantryCount, r.infantry);
    Check("aircraft", house->AircraftCount, r.aircraft);
    Check("capacity", house->Capacity, r.capacity);
    Check("infantry factories", house->InfantryFactories, r.infantry_factories);
    Check("unit factories", house->UnitFactories, r.unit_factories);
    Check("naval factories", house->NavalFactories, r.naval_factories);
#if TV2_EDITION_QM
    Check("gatherers", house->ResourceGatherers, r.gatherers);
    Check("destinations", house->ResourceDestinations, r.destinations);
    Check("weapons factories", house->WeaponsFactories, r.weapons);
    for (int i = 0; i < 3; i++) Check("army", house->ArmyValue[i], r.army[i]);
#endif
    for (TechnoTypeClass const* type : types) {
        int const kind = Count_Kind_Of(type);
        int const index = type->Fetch_Heap_ID();
        // The owned and active checks of one type carry the same name, so a single entry in the
        // message does not say which of the two is off.
        Check(type->IDName, house->Counters[HouseClass::COUNTER_OWNED + kind].Value(index),
              r.owned[kind][index]);
        Check(type->IDName, house->Counters[HouseClass::COUNTER_ACTIVE + kind].Value(index),
              r.active[kind][index]);
    }
    return why;
}

// The base edition moves the presence counts on a capture even in limbo, so there the run
// captures only what stands on the map; the case below pins the limbo capture.
#if TV2_EDITION_QM
constexpr bool Captures_In_Limbo = true;
#else
// Used in the capture condition of the run below, so both editions share one loop.
constexpr bool Captures_In_Limbo = false;
#endif

TEST_F(HouseCountsOnMap, FiveThousandSeededEventsOverRealObjectsKeepEveryCountEqualToARecount) {
    std::vector<TechnoTypeClass*> types;
    for (int i = 0; i < 4; i++) {
        BuildingTypeClass* b = BuildingTypeClass::Find_Or_Make(("CNMB" + std::to_string(i)).c_str());
        b->Strength = 100;
        b->Storage = 10 * i;
        b->Cost = 100 + i;
        // Types 1 and 3 make units, and 3 is naval, so the run covers the land and the naval
        // factory counts as well as infantry.
        b->Factory = i == 1 || i == 3 ? RTTI_UNITTYPE : i == 2 ? RTTI_INFANTRYTYPE : RTTI_NONE;
        b->Naval = i == 3;
        types.push_back(b);
    }
    UnitTypeClass* ship = new UnitTypeClass("CNMSHIP");
    ship->Naval = true;
    UnitTypeClass* tank = new UnitTypeClass("CNMTANK");
    tank->Cost = 700;
    UnitTypeClass* critter = new UnitTypeClass("CNMCRITTER");
    critter->Insignificant = true;
    InfantryTypeClass* rifle = new InfantryTypeClass("CNMRIFLE");
    rifle->Cost = 100;
    AircraftTypeClass* plane = new AircraftTypeClass("CNMPLANE");
    plane->Cost = 1500;
    for (TechnoTypeClass* type : std::initializer_list<TechnoTypeClass*>{ship, tank, critter, rifle, plane})
        types.push_back(type);
#if TV2_EDITION_QM
    tank->ResourceGatherer = true;
    BuildingTypeClass* refinery = BuildingTypeClass::Find_Or_Make("CNMREF");
    refinery->Strength = 100;
    refinery->ResourceDestination = true;
    refinery->WeaponsFactory = true;
    refinery->Storage = 5;
    types.push_back(refinery);
    UnitTypeClass* decoy = new UnitTypeClass("CNMDECOY");
    decoy->DontScore = true;
    types.push_back(decoy);
#endif
    // Gives the unit, infantry and aircraft types the same strength as the buildings, before the
    // first object is made from any of them.
    for (TechnoTypeClass* type : types) type->Strength = 100;

    std::mt19937 random(5000);
    std::vector<TechnoClass*> things;
    // The last two count the placings and captures that succeeded. Without them a run in which
    // every attempt was refused would pass with nothing tested.
    int wrong = 0, placed = 0, captured = 0;
    for (int event = 0; event < 5000; event++) {
        int const what = things.empty() ? 0 : int(random() % 5);
        HouseClass* const house = Owners[random() % Owners.size()];
        if (what == 0) {
            TechnoTypeClass* type = types[random() % types.size()];
            switch (type->Fetch_RTTI()) {
            case RTTI_BUILDINGTYPE:
                things.push_back(new BuildingClass(static_cast<BuildingTypeClass*>(type), house));
                break;
            case RTTI_UNITTYPE:
                things.push_back(new UnitClass(static_cast<UnitTypeClass*>(type), house));
                break;
            case RTTI_INFANTRYTYPE:
                things.push_back(new InfantryClass(static_cast<InfantryTypeClass*>(type), house));
                break;
            default:
                things.push_back(new AircraftClass(static_cast<AircraftTypeClass*>(type), house));
                break;
            }
        } else {
            size_t const pick = random() % things.size();
            TechnoClass* const thing = things[pick];
            // Drawn for every event on an existing object, even if it is not a placing, so the use
            // of random numbers does not depend on the object's state.
            int const x = 2 + int(random() % (SIDE - 4)), y = 2 + int(random() % (SIDE - 4));
            if (what == 1 && thing->IsInLimbo) {
                // Put down as a scenario does: no buildup, no placement rules.
                ScenarioInit = 1;
                // The coordinate is the middle of the cell, at 256 units to a cell: x = 2 gives 2
                // * 256 + 128 = 640. Placing may fail, for instance where something already
                // stands; the object then stays in limbo and the recount follows its flag.
                if (thing->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0})) placed++;
                // Lowered at once, so that the removals, captures and deletions in the loop run as
                // they do in play.
                ScenarioInit = 0;
            } else if (what == 2 && !thing->IsInLimbo) {
                thing->Limbo();
            } else if (what == 3 && house != thing->House && (Captures_In_Limbo || !thing->IsInLimbo)) {
                // The object's own capture code has to move the counts; the test makes no tracking
                // calls here. A refused capture leaves the owner as it was and is not counted.
                if (thing->Captured(house, false)) captured++;
            } else if (what == 4) {
                // Deleted from wherever it is, on the map or in limbo. Its destruction has to take
                // it out of its house's counts without a call to Limbo first.
                delete thing;
                things.erase(things.begin() + long(pick));
            }
        }
        // Must come before the recount, so that objects waiting to be deleted are gone from the
        // global lists that it reads.
        Process_Deferred_Deletion();
        for (HouseClass const* h : Owners) {
            std::string const why = Differences(h, types);
            if (!why.empty() && wrong++ < 5)
                ADD_FAILURE() << "event " << event << " what " << what << ": " << why;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The run did place and capture, so the recount saw objects on the map change hands.
    EXPECT_GT(placed, 100);
    // Together with the number placed, this guards against a run that passes because its events
    // did not take effect.
    EXPECT_GT(captured, 100);
}

#if !TV2_EDITION_QM
TEST_F(HouseCountsOnMap, TheBaseEditionMovesThePresenceCountsOfABuildingCapturedInLimbo) {
    BuildingTypeClass* silo = BuildingTypeClass::Find_Or_Make("CNMSILO");
    silo->Strength = 100;
    silo->Storage = 30;
    HouseClass* const from = Owners[0];
    HouseClass* const to = Owners[1];
    BuildingClass* building = new BuildingClass(silo, from);
    // The building has not been placed, so before the capture its presence counts and capacity
    // stand at 0 in both houses.
    ASSERT_TRUE(building->IsInLimbo);
    ASSERT_TRUE(building->Captured(to, false));
    int const index = silo->Fetch_Heap_ID();
    // Owned moves as it should; presence moves although nothing stood on the map.
    EXPECT_EQ(from->Counters[HouseClass::COUNTER_OWNED].Value(index), 0);
    EXPECT_EQ(to->Counters[HouseClass::COUNTER_OWNED].Value(index), 1);
    // The old house is counted down from 0 to -1, and its capacity goes from 0 to -30, while the
    // new house gains 1 and 30. No kind is added to the group here because buildings are kind 0.
    EXPECT_EQ(from->Counters[HouseClass::COUNTER_ACTIVE].Value(index), -1);
    EXPECT_EQ(to->Counters[HouseClass::COUNTER_ACTIVE].Value(index), 1);
    EXPECT_EQ(from->Capacity, -30);
    EXPECT_EQ(to->Capacity, 30);
}
#endif

} // namespace house_counts_test
