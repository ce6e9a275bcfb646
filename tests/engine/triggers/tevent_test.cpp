// The event test row by row: what the sprung number, the carrier, the causing techno, the timer
// and the trigger's house make of each event number, and the tables of needs and latching.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/timer.h"
#include "tests/engine/triggers/trigger_world.h"
#include "triggers/script.h"
#include "triggers/team.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// Fixture for asking single events their answer. It keeps the units and buildings a test makes,
// and puts the global frame counter back afterwards, because rows such as event 47 set Frame
// directly.
struct EventTest : TriggerWorld {
    void SetUp() override {
        TriggerWorld::SetUp();
        saved_frame = Frame;
    }
    void TearDown() override {
        // A building is asked out of each house's list before it is deleted, so no house is left
        // holding a dead pointer. This runs before the base teardown, while Houses is still
        // filled.
        for (BuildingClass* building : buildings) {
            for (int i = 0; i < Houses.Count(); i++) Houses[i]->Buildings.Delete(building);
            delete building;
        }
        for (UnitClass* unit : units) delete unit;
        Frame = saved_frame;
        TriggerWorld::TearDown();
    }

    // A vehicle of the type (HTNK unless named) owned by house `house`.
    UnitClass* Unit_Of(int house, char const* type = "HTNK") {
        // The index goes straight into Houses, so it must name a house the world has made.
        // TearDown deletes the unit; a test must not delete it itself.
        UnitClass* unit = new UnitClass(UnitTypeClass::Find_Or_Make(type), Houses[house]);
        units.push_back(unit);
        return unit;
    }

    // The event's answer, with the occurrence flag it left.
    struct Answer {
        bool met;
        bool occurred;
    };
    // Each call gets a fresh timer of 100 and a cleared flag, so no answer depends on an earlier
    // call except through the event or the world. The running timer also means an elapsed-time
    // event needs its own setup, as in EventTestsOfTheTimer.
    Answer Test(TEventClass& event, int sprung, HouseClass const* house, ObjectClass const* object,
                TechnoClass* source = nullptr) {
        CDTimerClass<FrameTimerClass> timer;
        timer = 100;
        bool occurred = false;
        bool const met = event(TEventType(sprung), house, object, timer, occurred, source);
        return {met, occurred};
    }

    TEventClass& Event(int number, int data, char const* name = "") {
        TEventClass* event = new TEventClass;
        event->Event = TEventType(number);
        event->Data = data;
#if TV2_EDITION_QM
        // Only this edition's events carry a type name. The copy is cut to the size of TypeName
        // and stays terminated.
        std::snprintf(event->TypeName, sizeof event->TypeName, "%s", name);
#else
        (void)name;
#endif
        return *event;
    }

    std::vector<UnitClass*> units;
    std::vector<BuildingClass*> buildings;
    int saved_frame = 0;
};

TEST_F(EventTest, TheOwnerCheck) {
    UnitClass* of_1 = Unit_Of(1);
    UnitClass* of_2 = Unit_Of(2);
    // Data -1 accepts an object of whichever house, but an object must still be there: the null
    // carrier below fails.
    TEventClass& any = Event(1, -1);
    EXPECT_TRUE(Test(any, 1, nullptr, of_1).met);
    // The trigger's house is 0 and the unit's owner is 2, yet the event is met, so the trigger's
    // house plays no part with data -1.
    EXPECT_TRUE(Test(any, 1, Houses[0], of_2).occurred);
    EXPECT_FALSE(Test(any, 1, nullptr, nullptr).met);
    EXPECT_FALSE(Test(any, 6, nullptr, of_1).met) << "an occurrence needs its own number";

    // With data 2 the owner of the object must be house 2, so the unit of house 1 is turned down.
    TEventClass& by_2 = Event(1, 2);
    EXPECT_FALSE(Test(by_2, 1, nullptr, of_1).met);
    Answer const met = Test(by_2, 1, nullptr, of_2);
    EXPECT_TRUE(met.met);
    EXPECT_TRUE(met.occurred);
#if TV2_EDITION_QM
    EXPECT_EQ(by_2.Get_Event_House(), Houses[2]);
#endif
    TEventClass& by_99 = Event(1, 99);
    EXPECT_FALSE(Test(by_99, 1, nullptr, of_2).met) << "a house number that names no house fails the check";
    // Events 24 to 26 go through the same owner check, each sprung with its own number.
    for (int zone : {24, 25, 26}) EXPECT_TRUE(Test(Event(zone, 2), zone, nullptr, of_2).met) << zone;
#if TV2_EDITION_QM
    EXPECT_TRUE(Test(Event(59, -1), 59, nullptr, of_1).met);
#endif
    // The flag is global, so it must be cleared again below or later tests would find their events
    // unmet.
    Debug_Map = true;
    EXPECT_FALSE(Test(any, 1, nullptr, of_1).met) << "not while the map is being edited";
    Debug_Map = false;
}

TEST_F(EventTest, NearAWaypoint) {
    Scen->Set_Waypoint(3, Cell(40, 40));
    Coord const at = Scen->Get_Waypoint_Coord(3);
    UnitClass* unit = Unit_Of(0);
    TEventClass& near = Event(34, 3);
    // The limit is inclusive: 1280 away along X is still near, 1281 is not.
    for (int const d : {0, 1280, 1281, 5000}) {
        unit->Location = Coord(at.X + d, at.Y, at.Z);
        EXPECT_EQ(Test(near, 34, nullptr, unit).met, d <= 1280) << d;
    }
    // The same limit along Y. The unit then stays in reach of waypoint 3, so the later failures
    // come from the missing object or the bad waypoint number and not from distance.
    unit->Location = Coord(at.X, at.Y + 1280, at.Z);
    EXPECT_TRUE(Test(near, 34, nullptr, unit).met);
    EXPECT_FALSE(Test(near, 34, nullptr, nullptr).met) << "without an object";
    // A waypoint not set stands for the none cell, far from the unit.
    EXPECT_FALSE(Test(Event(34, 4), 34, nullptr, unit).met) << "a waypoint not set";
    EXPECT_FALSE(Test(Event(34, 100000), 34, nullptr, unit).met) << "a waypoint outside the table";
}

TEST_F(EventTest, AttackedByAHouse) {
    UnitClass* attacker = Unit_Of(2);
    // House and object are null here, so the answer can come only from the owner of the causing
    // techno.
    TEventClass& by_2 = Event(44, 2);
    EXPECT_TRUE(Test(by_2, 44, nullptr, nullptr, attacker).met);
    EXPECT_FALSE(Test(by_2, 44, nullptr, nullptr, nullptr).met);
    EXPECT_FALSE(Test(by_2, 44, nullptr, nullptr, Unit_Of(1)).met);
}

TEST_F(EventTest, ScenarioConditions) {
    struct Case {
        int event;
        int data;
        // Run just before the event is tested. Changes to Scen and Frame stay in place for the
        // following rows, so a row sets the value it depends on.
        std::function<void()> world;
        bool met;
    };
    // At data 50, event 45 is met at 50 and no longer at 51, while 46 is met from 50 upwards.
    // Event 47 counts fifteen frames to a unit of data: 60 * 15 = 900, so frame 899 is one short.
    // Events 27 and 28 read a global as set and as clear, 36 and 37 a local. Global 5000 is not
    // met, with no change to the world.
    Case const cases[] = {
        {45, 50, [] { Scen->AmbientCurrent = 50; }, true},
        {45, 50, [] { Scen->AmbientCurrent = 51; }, false},
        {46, 50, [] { Scen->AmbientCurrent = 50; }, true},
        {46, 50, [] { Scen->AmbientCurrent = 51; }, true},
        {46, 50, [] { Scen->AmbientCurrent = 49; }, false},
        {47, 60, [] { Frame = 899; }, false},
        {47, 60, [] { Frame = 900; }, true},
        {27, 5, [] { Scen->Set_Global_To(5, true); }, true},
        {28, 5, [] { Scen->Set_Global_To(5, true); }, false},
        {28, 5, [] { Scen->Set_Global_To(5, false); }, true},
        {36, 7, [] { Scen->Set_Local_To(7, true); }, true},
        {37, 7, [] { Scen->Set_Local_To(7, true); }, false},
        {27, 5000, [] {}, false},
        {14, 0, [] { Scen->MissionTimer.Stop(); }, false},
    };
    for (Case const& c : cases) {
        c.world();
        // A condition answers whatever number was sprung.
        EXPECT_EQ(Test(Event(c.event, c.data), 8, nullptr, nullptr).met, c.met) << c.event << " " << c.data;
    }
}

TEST_F(EventTest, HouseConditions) {
    HouseClass* house = Houses[0];
    // The sum in event 12 is inclusive: 5000 meets 5000 and 4999 does not. Event 52 looks the
    // other way and is met at 4999.
    house->Balance = 5000;
    EXPECT_TRUE(Test(Event(12, 5000), 8, house, nullptr).met);
    house->Balance = 4999;
    EXPECT_FALSE(Test(Event(12, 5000), 8, house, nullptr).met);
    EXPECT_TRUE(Test(Event(52, 5000), 8, house, nullptr).met);
    // Without a house there is no balance to compare, and event 12 counts as met however large the
    // sum.
    for (int data : {0, 5000, 1 << 30}) EXPECT_TRUE(Test(Event(12, data), 8, nullptr, nullptr).met) << data;

    // The two losses differ so that a mix-up shows: event 16 with data 2 would be met if it read
    // the 3 buildings instead of the 1 unit. Event 15 with data 4 would be met if it added both.
    house->BuildingsLost = 3;
    house->UnitsLost = 1;
    EXPECT_TRUE(Test(Event(15, 3), 8, house, nullptr).met);
    EXPECT_FALSE(Test(Event(15, 4), 8, house, nullptr).met);
    EXPECT_FALSE(Test(Event(16, 2), 8, house, nullptr).met);

    EXPECT_TRUE(Test(Event(17, 0), 8, house, nullptr).met) << "a house without buildings has no factory";
    BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make("TESTFACT");
    // The Factory kind of its type is what makes the building count as a factory for event 17.
    yard->Factory = RTTI_UNITTYPE;
    BuildingClass* factory = new BuildingClass(yard, house);
    buildings.push_back(factory);
    // The building is entered in the house's list by hand, which is why TearDown has to take it
    // out again.
    house->Buildings.Add(factory);
    factory->IsInLimbo = true;
    EXPECT_TRUE(Test(Event(17, 0), 8, house, nullptr).met) << "a factory in limbo is not on the map";
    factory->IsInLimbo = false;
    EXPECT_FALSE(Test(Event(17, 0), 8, house, nullptr).met);

    // Event 20 compares this field with its data and latches, even though 8 was sprung. Event 21
    // does not accept the same value, so it does not read this field.
    house->JustBuiltUnit = 4;
    Answer const built = Test(Event(20, 4), 8, house, nullptr);
    EXPECT_TRUE(built.met);
    EXPECT_TRUE(built.occurred);
    EXPECT_FALSE(Test(Event(21, 4), 8, house, nullptr).met);

    // Event 18 is tried with neither flag, then with IsCellEntered alone, then with EventFlag
    // added. Only the last is met, and only when 18 itself is sprung.
    EXPECT_FALSE(Test(Event(18, 0), 18, house, nullptr).met);
    house->IsCellEntered = true;
    EXPECT_FALSE(Test(Event(18, 0), 18, house, nullptr).met) << "a captured building is no evacuation";
    house->EventFlag = true;
    EXPECT_TRUE(Test(Event(18, 0), 18, house, nullptr).met);
    EXPECT_FALSE(Test(Event(18, 0), 8, house, nullptr).met) << "an occurrence";

    // Indices 6 and 7 are used below and must name real types, so the list is filled up to eight.
    // The current count goes into the name, which gives each new type a different one.
    while (BuildingTypes.Count() < 8)
        BuildingTypeClass::Find_Or_Make(("TESTB" + std::to_string(BuildingTypes.Count())).c_str());
    // One active building of type 6 and none of type 7. Event 32 asks for at least one and event
    // 57 for none, so they give opposite answers for the same index.
    house->Counters[HouseClass::COUNTER_ACTIVE + 0].Increment(6);
    EXPECT_TRUE(Test(Event(32, 6), 8, house, nullptr).met);
    EXPECT_FALSE(Test(Event(32, 7), 8, house, nullptr).met);
    EXPECT_FALSE(Test(Event(57, 6), 8, house, nullptr).met);
    EXPECT_TRUE(Test(Event(57, 7), 8, house, nullptr).occurred);
    // A type index no building type has: none of it, and the counter stays as it is.
    int const length = house->Counters[HouseClass::COUNTER_ACTIVE + 0].Length();
    EXPECT_FALSE(Test(Event(32, 100000000), 8, house, nullptr).met);
    EXPECT_TRUE(Test(Event(57, -1), 8, house, nullptr).met);
    EXPECT_EQ(house->Counters[HouseClass::COUNTER_ACTIVE + 0].Length(), length);
}

TEST_F(EventTest, TheHouseTheDataNames) {
    HouseClass* rival = Houses[1];
    // Cleared so that the output and drain set by hand are the figures tested, not recalculated
    // ones.
    rival->IsPowerRecalcNeeded = false;
    rival->PowerOutput = 99;
    rival->PowerDrain = 100;
    // Output 99 against drain 100 is low power. The house argument is null, so the house must come
    // from the data.
    EXPECT_TRUE(Test(Event(30, 1), 8, nullptr, nullptr).met);
#if TV2_EDITION_QM
    EXPECT_FALSE(Test(Event(58, 1), 8, nullptr, nullptr).met);
    // Output equal to drain is enough: 100 against 100 meets event 58 and ends event 30.
    rival->PowerOutput = 100;
    EXPECT_TRUE(Test(Event(58, 1), 8, nullptr, nullptr).met);
    EXPECT_FALSE(Test(Event(30, 1), 8, nullptr, nullptr).met);
#endif
    // A number naming no house meets every test of the named house.
    for (int event : {3, 5, 9, 10, 11, 30, 55, 56})
        EXPECT_TRUE(Test(Event(event, 99), event, nullptr, nullptr).met) << event;
    // Event 10 follows the building count alone, and event 9 is met too while the house has
    // nothing at all.
    rival->BuildingCount = 1;
    EXPECT_FALSE(Test(Event(10, 1), 8, nullptr, nullptr).met);
    rival->BuildingCount = 0;
    EXPECT_TRUE(Test(Event(10, 1), 8, nullptr, nullptr).met);
    EXPECT_TRUE(Test(Event(9, 1), 8, nullptr, nullptr).met);
    Unit_Of(1);
#if TV2_EDITION_QM
    // The editions keep the number of units in different places, so the one unit is recorded where
    // each edition looks.
    rival->Counters[HouseClass::COUNTER_ACTIVE + 1].Increment(0);
#else
    rival->UnitCount = 1;
#endif
    // One unit is enough to keep events 9 and 11 from being met, although the building count is
    // still 0.
    EXPECT_FALSE(Test(Event(9, 1), 8, nullptr, nullptr).met);
    EXPECT_FALSE(Test(Event(11, 1), 8, nullptr, nullptr).met);
    EXPECT_FALSE(Test(Event(5, 1), 8, nullptr, nullptr).met);
    rival->IsDiscovered = true;
    EXPECT_TRUE(Test(Event(5, 1), 8, nullptr, nullptr).met);
    // The counterpart of event 18 above: here EventFlag alone is not enough, and IsCellEntered
    // completes it.
    EXPECT_FALSE(Test(Event(3, 1), 3, nullptr, nullptr).met);
    rival->EventFlag = true;
    EXPECT_FALSE(Test(Event(3, 1), 3, nullptr, nullptr).met) << "an evacuation is no captured building";
    rival->IsCellEntered = true;
    EXPECT_TRUE(Test(Event(3, 1), 3, nullptr, nullptr).met);

    // The house's own count of ships (naval vehicles without passenger places) decides 55 and 56.
    struct Fleet {
        // The vehicle count includes the ships, so land units are vehicles - ships + infantry. Two
        // vehicles of which two are ships leave 2 - 2 + 0 = 0 on land; with one ship, one land
        // vehicle remains. A single infantryman also counts as a land unit.
        int vehicles, ships, infantry;
        bool no_ships, no_land_units;
    } const fleets[] = {
        {2, 2, 0, false, true}, {2, 1, 0, false, false}, {1, 0, 0, true, false},
        {0, 0, 1, true, false}, {0, 0, 0, true, true},
    };
    for (Fleet const& f : fleets) {
        rival->UnitCount = f.vehicles;
        rival->NavalUnitCount = f.ships;
        rival->InfantryCount = f.infantry;
        EXPECT_EQ(Test(Event(55, 1), 8, nullptr, nullptr).met, f.no_ships) << f.vehicles << " " << f.ships;
        EXPECT_EQ(Test(Event(56, 1), 8, nullptr, nullptr).met, f.no_land_units)
            << f.vehicles << " " << f.ships;
    }
}

// Event 23 is met only for a team of its own team type that has lost its last member and left.
TEST_F(EventTest, ATeamOfTheEventsTypeLeavesTheMap) {
    ScriptTypeClass* script = new ScriptTypeClass("LEAVES23");
    TeamTypeClass* mine = new TeamTypeClass("MINE23");
    TeamTypeClass* other = new TeamTypeClass("OTHER23");
    mine->Script = other->Script = script;
    HouseClass* const house = Houses[0];
    TEventClass& event = Event(23, 0);
    event.TeamType = mine;
    TeamClass* stranger = new TeamClass(other, house, nullptr);
    // The stranger stays marked as leaving for the whole test, so the later failures also show
    // that it is not taken for the event's own team.
    stranger->IsLeavingMap = true;
    EXPECT_FALSE(Test(event, 23, house, nullptr).met) << "a team of another type left";
    TeamClass* team = new TeamClass(mine, house, nullptr);
    EXPECT_FALSE(Test(event, 23, house, nullptr).met) << "its team has not left";
    team->IsLeavingMap = true;
    // The member is set by hand to isolate this condition and cleared again before the team is
    // deleted.
    team->Member = Unit_Of(0);
    EXPECT_FALSE(Test(event, 23, house, nullptr).met) << "its team still has a member";
    team->Member = nullptr;
    Answer const left = Test(event, 23, house, nullptr);
    EXPECT_TRUE(left.met);
    EXPECT_TRUE(left.occurred) << "it latches";
    EXPECT_FALSE(Test(event, 8, house, nullptr).met) << "an occurrence";
    // Both teams are marked as leaving at this point, so only the missing team type can keep the
    // event unmet.
    TEventClass& untyped = Event(23, 0);
    EXPECT_FALSE(Test(untyped, 23, house, nullptr).met) << "no team type: never met";
    // Teams go first, then the types they were made from, then the script both types point at.
    delete team;
    delete stranger;
    delete mine;
    delete other;
    delete script;
}

#if TV2_EDITION_QM
TEST_F(EventTest, TechnoTypesOnTheMap) {
    // This must come before HTNK is made. An unknown type name fails the event instead of counting
    // as zero objects.
    EXPECT_FALSE(Test(Event(60, 2, "HTNK"), 8, nullptr, nullptr).met) << "no such type yet";
    UnitTypeClass::Find_Or_Make("HTNK");
    EXPECT_TRUE(Test(Event(61, 0, "HTNK"), 8, nullptr, nullptr).met);
    Unit_Of(0);
    EXPECT_FALSE(Test(Event(60, 2, "HTNK"), 8, nullptr, nullptr).met);
    EXPECT_FALSE(Test(Event(61, 0, "HTNK"), 8, nullptr, nullptr).met);
    // Of the three units now present, one is of another type. The two HTNK belong to houses 0 and
    // 2 and together reach the 2 asked for.
    Unit_Of(1, "OTHER");
    Unit_Of(2);
    EXPECT_TRUE(Test(Event(60, 2, "HTNK"), 8, nullptr, nullptr).met) << "objects of every house count";
    EXPECT_FALSE(Test(Event(60, 2, "htnk"), 8, nullptr, nullptr).met) << "case matters";
    // Event 61 asks for at most 0, which an unknown name would satisfy if it were counted as none.
    EXPECT_FALSE(Test(Event(61, 0, "htnk"), 8, nullptr, nullptr).met);
    EXPECT_TRUE(Test(Event(60, 0, "HTNK"), 8, nullptr, nullptr).met);
}
#endif

TEST_F(EventTest, NumbersWithoutATest) {
    EXPECT_FALSE(Test(Event(0, 0), 0, nullptr, nullptr).met);
    EXPECT_FALSE(Test(Event(0, 0), 8, Houses[0], nullptr).met);
    // A number beyond those the edition tests. Such a number, like a negative one, counts as met
    // whatever was sprung, whereas event 0 is not met even by itself.
    int const unknown = TV2_EDITION_QM ? 70 : 58;
    for (int sprung : {0, 8, unknown}) {
        EXPECT_TRUE(Test(Event(unknown, 0), sprung, Houses[0], nullptr).met) << sprung;
        EXPECT_TRUE(Test(Event(-5, 0), sprung, nullptr, nullptr).met) << sprung;
    }
    EXPECT_TRUE(Test(Event(8, 0), 8, Houses[0], nullptr).met);
    EXPECT_TRUE(Test(Event(2, 0), 2, nullptr, nullptr).met);
    EXPECT_FALSE(Test(Event(2, 0), 8, nullptr, nullptr).met);
    // A team leaving the map is met only when sprung with its own number.
    EXPECT_TRUE(Test(Event(23, 0), 23, nullptr, nullptr).met);
    // Here the trigger has no house, and 23 is met without a team type when sprung. With a house,
    // the team test above finds the same untyped event unmet.
    EXPECT_FALSE(Test(Event(23, 0), 8, nullptr, nullptr).met);
}

TEST_F(EventTest, EventTestsOfTheTimer) {
    // The operator is called directly because Test fixes the timer at 100. Only the timer running
    // out counts here: at 5 the event is unmet, at 0 it is met, whatever number is sprung.
    TEventClass& elapsed = Event(13, 10);
    CDTimerClass<FrameTimerClass> timer;
    bool occurred = false;
    timer = 5;
    EXPECT_FALSE(elapsed(TEventType(8), nullptr, nullptr, timer, occurred, nullptr));
    timer = 0;
    EXPECT_TRUE(elapsed(TEventType(8), nullptr, nullptr, timer, occurred, nullptr));
    TEventClass& random = Event(51, 10);
    EXPECT_TRUE(random(TEventType(0), nullptr, nullptr, timer, occurred, nullptr));
}

TEST_F(EventTest, NeedsAndLatching) {
    EXPECT_EQ(Event_Needs(TEventType(1)), 13);
    EXPECT_EQ(Event_Needs(TEventType(23)), 12);
    EXPECT_EQ(Event_Needs(TEventType(34)), 9);
    EXPECT_EQ(Event_Needs(TEventType(54)), 5);
    EXPECT_EQ(Event_Needs(TEventType(0)), 0);
    EXPECT_EQ(Event_Needs(TEventType(60)), TV2_EDITION_QM ? 43 : 0);
    EXPECT_EQ(Event_Needs(TEventType(58)), TV2_EDITION_QM ? 13 : 0);
    std::vector<int> latchable;
    for (int number = 0; number < 62; number++) {
        TEventClass& event = Event(number, 0);
        // A number is listed only if both answers are yes. Numbers are visited in ascending order,
        // so the expected list must ascend as well.
        if (event.Is_Time_Based() && event.Is_To_Flag_As_Tripped()) latchable.push_back(number);
    }
    std::vector<int> expected = {2,  3,  4,  7,  18, 19, 20, 21, 22, 23, 24, 25, 26, 29,
                                 33, 34, 35, 38, 39, 40, 41, 42, 43, 48, 49, 50, 53, 54};
#if !TV2_EDITION_QM
    // Fourteen numbers, 2 to 29, come before this position, so 31 lands between 29 and 33 and the
    // order is kept.
    expected.insert(expected.begin() + 14, 31);
#endif
    EXPECT_EQ(latchable, expected);
}

} // namespace
