// The effects of trigger actions on houses, computer players and super weapons, and on the
// mission timer, variables, other triggers and tags, messages, sounds, input and the sidebar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "input/msglist.h"
#include "sound/audio.h"
#include "files/crc.h"
#include "foundation/random.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "objects/waypoint.h"
#include "units/unittype.h"
#include "game/scenario.h"
#include "sound/voc.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/triggers/tag_world.h"
#include "triggers/taction.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
// Registered while the program's statics are set up, which is before the tests start. The test
// framework takes ownership of the environment, so nothing deletes it here.
auto* const taction_effects_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

// Only a null pointer to it is returned below, so its definition is not needed.
class TextLabelClass;

namespace {

// The colour index a text asked the session for, the lines the message list was given and the
// static sounds started.
struct AddedMessage {
    std::u16string Text;
    int Scheme;
    int Style;
    int Timeout;
};
// These records stand outside the fixture because the wrapped functions below are plain C symbols
// with no fixture to reach. SetUp empties them for each test.
std::vector<int> SchemeIndexes;
std::vector<AddedMessage> AddedMessages;
std::vector<std::pair<int, Coord>> ActionSounds;

} // namespace

// The linker's wrap option sends calls of the engine's function here, matched by the mangled name,
// so a changed signature needs a changed name. The added 100 lets a test see that a colour went
// through this conversion: index 2 comes back as 102.
extern "C" int __wrap__ZN12SessionClass21Color_Index_To_SchemeEi(int color) {
    SchemeIndexes.push_back(color);
    return 100 + color;
}

extern "C" TextLabelClass* __wrap__ZN16MessageListClass11Add_MessageEPKDsiS1_iiib(
    MessageListClass*, WCHAR const*, int, WCHAR const* text, int color, int style, int timeout, bool) {
    // A null text is recorded as an empty line. The first parameter takes the object, as the
    // wrapped function is a member.
    std::u16string line;
    for (WCHAR const* at = text; at != nullptr && *at != 0; at++) line.push_back(char16_t(*at));
    AddedMessages.push_back({line, color, style, timeout});
    return nullptr;
}

extern "C" AudioEvent* __wrap__ZN8VocClass14PlayIndexAtPosEiRK5Coordi(int index, Coord const& where, int) {
    // The place is copied, as the reference need not outlive the call; the last argument is not
    // recorded.
    ActionSounds.emplace_back(index, where);
    return nullptr;
}

namespace {

// Gives tests three houses without super weapons, no player and empty records, and lets them run a
// single action through Act. Whatever a test hangs on the global map, the houses or the records is
// taken off again, since those outlive it.
struct ActionEffects : TagWorld {
    void SetUp() override {
        TagWorld::SetUp();
        // Off unless a test asks for it; the one that reads FiredActions turns it on and off
        // again.
        RecordActions = false;
        // Tests that need a player's house set it themselves.
        PlayerPtr = nullptr;
        for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
        SchemeIndexes.clear();
        AddedMessages.clear();
        ActionSounds.clear();
        Map.IsTabToRedraw = false;
        // Only the weapons a case gives a house.
        for (HouseClass* house : {Houses[0], Houses[1], Houses[2]}) {
            // The list does not delete what it points to, so the weapons go first and the list is
            // emptied after.
            for (int i = 0; i < house->Supers.Count(); i++) delete house->Supers[i];
            house->Supers.Clear();
        }
    }
    void TearDown() override {
        for (SidebarClass::StripClass& strip : Map.Column) strip.Init_Clear();
        Map.Activate(0);
        Map.RedrawUntilFrame = 0;
        for (HouseClass* house : {Houses[0], Houses[1], Houses[2]}) {
            for (int i = 0; i < house->Supers.Count(); i++) delete house->Supers[i];
            house->Supers.Clear();
            // The houses' lists still point at the buildings, so they are emptied before the
            // buildings are deleted below.
            house->Buildings.Clear();
            house->ConYards.Clear();
        }
        for (BuildingClass* building : Made) delete building;
        Made.clear();
        PlayerPtr = nullptr;
        // Last, because the steps above still use the houses.
        TagWorld::TearDown();
    }

    // Performs one action of that number and fields as a trigger's spring would.
    static bool Act(int number, int value, HouseClass* house = nullptr, TriggerClass* trigger = nullptr,
                    int value2 = 0, int waypoint = 0, char const* name = "") {
        // The action belongs to no trigger type. The trigger argument is handed over only as the
        // one said to have sprung, and no object or cell comes with it.
        TActionClass action;
        action.Action = TActionType(number);
        action.Value = value;
        action.Value2 = value2;
        action.Waypoint = waypoint;
#if TV2_EDITION_QM
        std::strncpy(action.TypeName, name, sizeof action.TypeName - 1);
#else
        (void)name;
#endif
        return action(house, nullptr, trigger, CELL_NONE);
    }

    SuperClass* Weapon(HouseClass* house) {
        // One type is made on first use and shared by all weapons.
        if (SuperWeaponTypes.Count() == 0) new SuperWeaponTypeClass("TRIGSW");
        SuperClass* weapon = new SuperClass(SuperWeaponTypes[0], house);
        // Weapons are appended, so the index an action uses is the order of these calls: a house's
        // first weapon is 0, the next 1.
        house->Supers.Add(weapon);
        return weapon;
    }

    BuildingClass* Building(BuildingTypeClass* type, HouseClass* house, Cell const& cell) {
        BuildingClass* building = new BuildingClass(type, house);
        // The building is not put on the map; it gets only a location and a place in its house's
        // list. A case that needs a construction yard adds it to ConYards itself.
        building->Location = Cell_Centre(cell);
        house->Buildings.Add(building);
        Made.push_back(building);
        return building;
    }

    std::vector<BuildingClass*> Made;
};

// ---- Houses ----

TEST_F(ActionEffects, HouseNamingActionsActOnTheHouseTheValueNames) {
#if TV2_EDITION_QM
    TriggerTypeClass* type = TriggerTypeClass::Find_Or_Make("OWN");
    // The type's house and the trigger's own house differ on purpose. Value 8997 is expected to
    // give house 2, which shows that the trigger's own house is used and not its type's.
    type->House = HouseTypes[1];
    TriggerClass trigger;
    trigger.Class = type;
    trigger.Set_House(Houses[2]);
    for (int& owner : Scen->StartPositionHouses) owner = -1;
    // Every slot but the first holds -1, so value 4475 finds house 1 through slot 0 while 4476
    // finds nobody.
    Scen->StartPositionHouses[0] = 1;
    struct Case {
        int value;
        int house;
    };
    Case const cases[] = {{8997, 2}, {4475, 1}, {0, 0}, {1, 1}, {-1, -1}, {7, -1}, {4476, -1}};
#else
    TriggerClass trigger;
    struct Case {
        int value;
        int house;
    };
    Case const cases[] = {{0, 0}, {1, 1}, {2, 2}, {-1, -1}, {7, -1}};
#endif
    for (Case const& c : cases) {
        for (HouseClass* house : {Houses[0], Houses[1], Houses[2]}) {
            // Cleared for each case, or a house switched on by an earlier value would count as
            // named by this one.
            house->ProductionStarted = house->AutocreateAllowed = house->AITriggersActive = false;
            house->MoneyState = 0;
        }
        // The expansion reports whether a house was found; the base edition always true.
        bool const expect = TV2_EDITION_QM ? c.house >= 0 : true;
        EXPECT_EQ(Act(3, c.value, nullptr, &trigger), expect) << c.value;
        EXPECT_EQ(Act(13, c.value, nullptr, &trigger), expect) << c.value;
        EXPECT_EQ(Act(74, c.value, nullptr, &trigger), expect) << c.value;
        EXPECT_EQ(Act(9, c.value, nullptr, &trigger), expect) << c.value;
        // All three houses are checked after all four actions, so an action that also reaches a
        // house it was not given fails here.
        for (int i = 0; i < 3; i++) {
            bool const named = i == c.house;
            EXPECT_EQ(Houses[i]->ProductionStarted, named) << c.value << " house " << i;
            EXPECT_EQ(Houses[i]->AutocreateAllowed, named) << c.value << " house " << i;
            EXPECT_EQ(Houses[i]->AITriggersActive, named) << c.value << " house " << i;
            EXPECT_EQ(Houses[i]->MoneyState, named ? 4 : 0) << c.value << " house " << i;
        }
        if (c.house >= 0) {
            // Action 74 has just switched this house on, so the false below is the work of 75.
            EXPECT_EQ(Act(75, c.value, nullptr, &trigger), true);
            EXPECT_FALSE(Houses[c.house]->AITriggersActive);
        }
    }
#if TV2_EDITION_QM
    // With slot 0 emptied, the value that found house 1 in the loop finds none.
    Scen->StartPositionHouses[0] = -1;
    EXPECT_FALSE(Act(3, 4475, nullptr, &trigger)) << "nobody plays at A";
    EXPECT_FALSE(Act(3, 0, nullptr, nullptr)) << "no trigger";
#endif
}

TEST_F(ActionEffects, AlliesAndEnemiesBothWays) {
    HouseClass *a = Houses[0], *b = Houses[1];
    TriggerClass trigger;
    // The alliance rule would refuse to leave one house alone outside while play runs.
    ++ScenarioInit;
    EXPECT_TRUE(Act(37, 1, a, &trigger));
    // The house passed in is one side and the value names the other. Both directions are checked
    // because each house keeps its own allies.
    EXPECT_TRUE(a->Is_Ally(b));
    EXPECT_TRUE(b->Is_Ally(a));
    EXPECT_TRUE(Act(38, 1, a, &trigger));
    EXPECT_FALSE(a->Is_Ally(b));
    EXPECT_FALSE(b->Is_Ally(a));
    // Without the trigger's house neither changes (the expansion says so).
    EXPECT_EQ(Act(37, 1, nullptr, &trigger), TV2_EDITION_QM == 0);
    EXPECT_FALSE(b->Is_Ally(a));
    // The counter is global and must be given back. The checks above are EXPECTs, so a failure
    // among them still reaches this line.
    --ScenarioInit;
}

TEST_F(ActionEffects, TheTriggersHouseTakesTheValueAsRatioAndTarget) {
    HouseClass* house = Houses[1];
    // Each action gets a different number, so a value written to the wrong field would show.
    Act(35, 3, house);
    Act(76, 11, house);
    Act(77, 12, house);
    Act(78, 13, house);
    Act(79, 14, house);
    EXPECT_EQ(house->SuperWeaponMode, 3);
    EXPECT_EQ(house->RatioAITriggerTeam, 11);
    EXPECT_EQ(house->RatioTeamAircraft, 12);
    EXPECT_EQ(house->RatioTeamInfantry, 13);
    EXPECT_EQ(house->RatioTeamUnits, 14);
    // With no house the actions still report true, and the 50 lands nowhere: the first house keeps
    // its 100.
    for (int number : {35, 76, 77, 78, 79}) EXPECT_TRUE(Act(number, 50, nullptr)) << number;
    EXPECT_EQ(Houses[0]->RatioAITriggerTeam, 100);
}

TEST_F(ActionEffects, BaseBuildingStartsFromTheFirstYard) {
    HouseClass* house = Houses[0];
    BuildingTypeClass* yard_type = new BuildingTypeClass("TRIGYARD");
    BuildingClass* yard = Building(yard_type, house, Cell(20, 21));
    // The second yard stands elsewhere, so the cell (20, 21) checked below can only come from the
    // first entry of ConYards.
    Building(yard_type, house, Cell(40, 41));
    house->ConYards.Add(yard);
    house->ConYards.Add(Made[1]);
    // A base plan with one node is there beforehand, to show that switching base building on does
    // not lay the plan out again.
    house->Base.Nodes.Add(BaseNodeClass(0, Cell(5, 5)));
    // Only the low byte counts.
    EXPECT_TRUE(Act(30, 257, house));
    // 257 is 0x101, so its low byte is 1 and base building starts. The value 2 further down stops
    // it, so a low byte that is merely not zero is not enough.
    EXPECT_TRUE(house->IsBaseBuilding);
    EXPECT_EQ(house->BaseBuildingCell, Cell(20, 21));
#if TV2_EDITION_QM
    EXPECT_EQ(house->BaseCenter, Cell(20, 21));
#else
    // The base edition keeps the centre as a coordinate and the expansion as a cell, hence two
    // forms of the same check.
    EXPECT_EQ(house->BaseCenter, Cell_Centre(Cell(20, 21)));
#endif
    EXPECT_EQ(house->Base.Nodes[0].Cell, Cell(5, 5)) << "a plan already laid out is kept";
    EXPECT_TRUE(Act(30, 2, house));
    EXPECT_FALSE(house->IsBaseBuilding);
    EXPECT_TRUE(Act(30, 1, nullptr));
}

TEST_F(ActionEffects, SuperWeaponsAreGrantedAndTheirChargeSet) {
    HouseClass *player = Houses[0], *computer = Houses[1];
    PlayerPtr = player;
    SuperClass* own = Weapon(player);
    SuperClass* theirs = Weapon(computer);
    EXPECT_TRUE(Act(33, 0, computer));
    // Action 33 grants the weapon for one use; 34 below grants it without that limit.
    EXPECT_TRUE(theirs->IsGranted);
    EXPECT_TRUE(theirs->IsOneTime);
    // Must be checked before the player's grant, which puts the first cameo on the sidebar.
    EXPECT_EQ(Map.First_Used_Column(), -1) << "a computer house has no sidebar";
    EXPECT_TRUE(Act(34, 0, player));
    EXPECT_TRUE(own->IsGranted);
    EXPECT_FALSE(own->IsOneTime);
    EXPECT_FALSE(own->CanHold);
    EXPECT_EQ(int(RTTI_SPECIAL), 31);
    // A reference to the live strip, so the count checked again further down is the current one.
    SidebarClass::StripClass const& specials = Map.Column[SidebarClass::Which_Tab(RTTI_SPECIAL, 0)];
    ASSERT_EQ(specials.CameoCount, 1);
    EXPECT_EQ(specials.Cameos[0].Kind, RTTI_SPECIAL);
    EXPECT_EQ(specials.Cameos[0].TypeIndex, 0);
    EXPECT_EQ(Map.ActiveColumn, 1);
    EXPECT_TRUE(specials.IsToRedraw);
    // Outside the house's weapons nothing is reached.
    for (int outside : {1, -1, 1 << 30}) {
        // The computer house has one weapon at this point, so index 1 is the first one past the
        // end.
        EXPECT_TRUE(Act(33, outside, computer)) << outside;
        EXPECT_TRUE(Act(34, outside, computer)) << outside;
    }
    EXPECT_TRUE(Act(33, 0, nullptr));
    EXPECT_EQ(specials.CameoCount, 1);
#if TV2_EDITION_QM
    // This weapon takes index 1. It is not granted, so in the table below index 1 fails for that
    // reason and index 2 because no weapon is there. The percentages 0 and 100 are both accepted,
    // -1 and 101 are not.
    SuperClass* spare = Weapon(computer);
    struct Case {
        int index;
        int percent;
        bool result;
    };
    for (Case const c : {Case{0, 100, true}, Case{0, 0, true}, Case{0, 101, false}, Case{0, -1, false},
                         Case{1, 50, false}, Case{2, 50, false}, Case{-1, 50, false}})
        EXPECT_EQ(Act(129, c.index, computer, nullptr, c.percent), c.result) << c.index << " " << c.percent;
    EXPECT_FALSE(spare->IsGranted);
    EXPECT_TRUE(Act(132, 1, computer, nullptr, 321));
    // Setting the override works on a weapon that is not granted; 133 then puts it back to -1.
    EXPECT_EQ(spare->RechargeOverride, 321);
    EXPECT_TRUE(Act(133, 1, computer));
    EXPECT_EQ(spare->RechargeOverride, -1);
    EXPECT_TRUE(Act(134, 1, computer));
    for (int number : {132, 133, 134}) {
        // Index 2 lies past the computer's two weapons. Unlike 33 and 34, these actions report a
        // bad index or a missing house as false.
        EXPECT_FALSE(Act(number, 2, computer)) << number;
        EXPECT_FALSE(Act(number, 0, nullptr)) << number;
    }
#endif
}

TEST_F(ActionEffects, TechLevelOfANamedType) {
    // A building type will do, as the action looks among all techno types.
    BuildingTypeClass* tank = new BuildingTypeClass("HTNK");
    tank->TechLevel = 3;
    for (HouseClass* house : {Houses[0], Houses[1], Houses[2]}) house->IsRecalcNeeded = false;
#if TV2_EDITION_QM
    // A name that matches nothing still reports true and still makes every house recalculate, as
    // the checks below show.
    EXPECT_TRUE(Act(106, 7, nullptr, nullptr, 0, 0, "htnk"));
    EXPECT_EQ(tank->TechLevel, 3) << "the name is compared with case";
    for (HouseClass* house : {Houses[0], Houses[1], Houses[2]}) EXPECT_TRUE(house->IsRecalcNeeded);
    EXPECT_TRUE(Act(106, 7, nullptr, nullptr, 0, 0, "HTNK"));
    EXPECT_EQ(tank->TechLevel, 7);
#else
    // The base edition names the type by its index in TechnoTypes and takes the level from the
    // second value.
    int const index = TechnoTypes.ID(tank);
    EXPECT_TRUE(Act(106, TechnoTypes.Count(), Houses[1], nullptr, 9));
    EXPECT_TRUE(Act(106, -1, Houses[1], nullptr, 9));
    EXPECT_EQ(tank->TechLevel, 3);
    EXPECT_TRUE(Act(106, index, Houses[1], nullptr, 9));
    EXPECT_EQ(tank->TechLevel, 9);
    // Here only the house passed in recalculates, where the expansion marks all three.
    EXPECT_FALSE(Houses[0]->IsRecalcNeeded);
    EXPECT_TRUE(Houses[1]->IsRecalcNeeded);
#endif
}

#if TV2_EDITION_QM
TEST_F(ActionEffects, HouseCellsComeFromSetWaypoints) {
    HouseClass* house = Houses[2];
    // A frame other than 0, so the stamp checked in DefenseCellFrame below cannot be a leftover
    // default.
    Frame = 77;
    for (int number : {135, 137, 140}) {
        EXPECT_FALSE(Act(number, 0, house, nullptr, 0, 9)) << number << ": waypoint 9 is unset";
        // The count itself is the first number past the last waypoint; -1 tests the other end.
        EXPECT_FALSE(Act(number, 0, house, nullptr, 0, ScenarioClass::WAYPOINT_COUNT)) << number;
        EXPECT_FALSE(Act(number, 0, house, nullptr, 0, -1)) << number;
    }
    // The refused actions above must have left the cell as it was.
    EXPECT_EQ(house->PreferredTargetCell, CELL_NONE);
    Scen->Set_Waypoint(9, Cell(30, 31));
    for (int number : {135, 137, 140}) {
        EXPECT_TRUE(Act(number, 0, house, nullptr, 0, 9)) << number;
        EXPECT_FALSE(Act(number, 0, nullptr, nullptr, 0, 9)) << number;
    }
    // Each of the three actions writes a cell of its own, all from the same waypoint.
    EXPECT_EQ(house->PreferredTargetCell, Cell(30, 31));
    EXPECT_EQ(house->ScriptedBaseCenter, Cell(30, 31));
    EXPECT_EQ(house->DefenseCell, Cell(30, 31));
    EXPECT_EQ(house->DefenseCellFrame, 77);
    // The counterparts that take the cells back. They need no waypoint, only a house.
    for (int number : {136, 138, 141, 139}) {
        EXPECT_TRUE(Act(number, 0, house)) << number;
        EXPECT_FALSE(Act(number, 0, nullptr)) << number;
    }
    EXPECT_EQ(house->PreferredTargetCell, CELL_NONE);
    EXPECT_EQ(house->ScriptedBaseCenter, CELL_NONE);
    EXPECT_EQ(house->DefenseCell, CELL_NONE);
    EXPECT_EQ(house->DefenseCellFrame, -100);
}

TEST_F(ActionEffects, CreateBuildingNeedsAKnownTypeAndAHouse) {
    // Failed creations must not leave a building behind, so the count is compared with this one.
    int const buildings = Buildings.Count();
    EXPECT_FALSE(Act(125, 0, Houses[0], nullptr, 0, 0, "NOSUCHTYPE"));
    new BuildingTypeClass("TRIGPOWR");
    EXPECT_FALSE(Act(125, 0, nullptr, nullptr, 0, 0, "TRIGPOWR"));
    EXPECT_EQ(Buildings.Count(), buildings);
    // No map to stand on: the new building cannot be placed and goes again.
    EXPECT_FALSE(Act(125, 0, Houses[0], nullptr, 0, 9, "TRIGPOWR"));
    // The building that could not be placed is only removed in this pass, so the count is right
    // after it and not before.
    Process_Deferred_Deletion();
    EXPECT_EQ(Buildings.Count(), buildings);
}

TEST_F(ActionEffects, OnlyTheHousesBuildingsOfTheTypeFlash) {
    BuildingTypeClass* power = new BuildingTypeClass("GAPOWR");
    BuildingTypeClass* barracks = new BuildingTypeClass("GAPILE");
    // One match, one building of another type and one of another house: each of the last two
    // differs from the match in a single way.
    BuildingClass* own_power = Building(power, Houses[0], Cell(10, 10));
    BuildingClass* own_barracks = Building(barracks, Houses[0], Cell(12, 10));
    BuildingClass* their_power = Building(power, Houses[1], Cell(14, 10));
    EXPECT_TRUE(Act(131, 20, Houses[0], nullptr, 0, 0, "GAPOWR"));
    EXPECT_EQ(own_power->Flasher.FlashCount, 20);
    EXPECT_EQ(own_barracks->Flasher.FlashCount, 0);
    EXPECT_EQ(their_power->Flasher.FlashCount, 0);
    // A name in the wrong case flashes nothing but still reports true; the false below comes from
    // the missing house.
    EXPECT_TRUE(Act(131, 20, Houses[0], nullptr, 0, 0, "gapowr"));
    EXPECT_EQ(own_barracks->Flasher.FlashCount, 0);
    EXPECT_FALSE(Act(131, 20, nullptr, nullptr, 0, 0, "GAPOWR"));
}
#endif

// ---- The mission timer ----

TEST_F(ActionEffects, TheMissionTimer) {
    // A running timer has delay - (frame - started) left, and a stopped one, marked by a start of
    // -1, has its whole delay. The after fields give the expected state, and redrawn says whether
    // the tab must be drawn again.
    struct Case {
        bool running;
        int started;
        int delay;
        int action;
        int seconds;
        int frame;
        bool after_running;
        int after_started;
        int after_left;
        bool redrawn;
    };
    // The rows count 15 frames to the second. At frame 300 a delay of 900 has 600 left: adding 10
    // seconds makes 750, taking 10 away 450, and taking 50 away stops at 0 and not at -150.
    // Starting a running timer or stopping a stopped one changes nothing and asks for no redraw.
    Case const cases[] = {
        {false, -1, 900, 23, 0, 100, true, 100, 900, true},
        {true, 0, 900, 24, 0, 400, false, -1, 500, true},
        {true, 0, 900, 25, 10, 300, true, 300, 750, true},
        {true, 0, 900, 26, 50, 300, true, 300, 0, true},
        {true, 0, 900, 26, 10, 300, true, 300, 450, true},
        {false, -1, 300, 25, 10, 300, true, 300, 450, true},
        {true, 0, 900, 27, 0, 300, true, 300, 0, true},
        {true, 0, 900, 23, 0, 300, true, 0, 600, false},
        {false, -1, 900, 24, 0, 300, false, -1, 900, false},
    };
    for (Case const& c : cases) {
        Scen->MissionTimer.StartedAt = c.started;
        Scen->MissionTimer.Delay = c.delay;
        // Each case starts with a label, so that its loss under action 27, and only there, can be
        // seen.
        std::strcpy(Scen->MissionTimerLabel, "TXT_TIMER");
        Map.IsTabToRedraw = false;
        Frame = c.frame;
        EXPECT_TRUE(Act(c.action, c.seconds));
        EXPECT_EQ(Scen->MissionTimer.Is_Active(), c.after_running) << c.action;
        EXPECT_EQ(Scen->MissionTimer.StartedAt, c.after_started) << c.action;
        EXPECT_EQ(Scen->MissionTimer.Value(), c.after_left) << c.action;
        EXPECT_EQ(Map.IsTabToRedraw, c.redrawn) << c.action;
        EXPECT_STREQ(Scen->MissionTimerLabel, c.action == 27 ? "" : "TXT_TIMER") << c.action;
        if (c.action == 27) {
            EXPECT_EQ(Scen->MissionTimerText[0], 0);
        }
    }
    // The expiry event is met at the next walk once nothing is left.
    Scen->MissionTimer.StartedAt = 0;
    Scen->MissionTimer.Delay = 900;
    // 600 frames are left here and 50 seconds are 750, so the timer is cut to 0. It has to stay
    // active, since a stopped timer would not run out.
    Frame = 300;
    Act(26, 50);
    EXPECT_EQ(Scen->MissionTimer.Value(), 0);
    EXPECT_TRUE(Scen->MissionTimer.Is_Active());
    // Seconds far beyond the timer's range stay inside it.
    Act(27, 1 << 30);
    // 1 << 30 seconds at 15 frames each do not fit an int, so the delay is held at the largest
    // one.
    EXPECT_EQ(Scen->MissionTimer.Delay, 2147483647);
    Act(26, -(1 << 30));
    // Taking away a negative time adds it, and the sum is held at the same limit without wrapping
    // round.
    EXPECT_EQ(Scen->MissionTimer.Delay, 2147483647);
    // The frame counter is global and goes back to its start.
    Frame = 0;
}

TEST_F(ActionEffects, TheTimerCaptionTakesTheLabel) {
    // Built by hand because Act has no way to pass a text.
    TActionClass action;
    action.Action = TActionType(103);
    action.Set_Text("TXT_COUNTDOWN");
    Map.IsTabToRedraw = false;
    EXPECT_TRUE(action(nullptr, nullptr, nullptr, CELL_NONE));
    EXPECT_TRUE(Map.IsTabToRedraw);
    EXPECT_STREQ(Scen->MissionTimerLabel, "TXT_COUNTDOWN");
    // Checked before the next line reads the first character through it.
    EXPECT_NE(Scen->MissionTimerText, nullptr);
    EXPECT_NE(Scen->MissionTimerText[0], 0) << "an unknown label shows its missing text";
    action.Set_Text("");
    Map.IsTabToRedraw = false;
    EXPECT_TRUE(action(nullptr, nullptr, nullptr, CELL_NONE));
    EXPECT_TRUE(Map.IsTabToRedraw);
    EXPECT_STREQ(Scen->MissionTimerLabel, "");
    EXPECT_EQ(Scen->MissionTimerText[0], 0);
}

TEST_F(ActionEffects, VariablesAreSetAndCleared) {
    Act(28, 7);
    EXPECT_TRUE(Scen->GlobalFlags[7].Value);
    Act(29, 7);
    EXPECT_FALSE(Scen->GlobalFlags[7].Value);
    // The last local variable tests the upper edge from inside; the counts in the loop below test
    // it from outside.
    int const last = ScenarioClass::LOCAL_COUNT - 1;
    Act(56, last);
    EXPECT_TRUE(Scen->LocalFlags[last].Value);
    Act(57, last);
    EXPECT_FALSE(Scen->LocalFlags[last].Value);
    for (int outside : {-1, int(ScenarioClass::GLOBAL_COUNT), int(ScenarioClass::LOCAL_COUNT), 1 << 30}) {
        // An index outside the table gives true, just as a good one does, so the result cannot
        // tell a caller that nothing was set.
        EXPECT_TRUE(Act(28, outside));
        EXPECT_TRUE(Act(56, outside));
    }
}

// ---- The mission's end ----

TEST_F(ActionEffects, WinAndLoseByThePlayersHouseType) {
    // Action 1 wins for the player if the value names the house type played and loses otherwise;
    // action 2 is the reverse. With the player on type 0, (1, 0) and (2, 2) win, and -1 counts as
    // somebody else.
    struct Case {
        int action;
        int value;
        bool win;
    };
    for (Case const c :
         {Case{1, 0, true}, Case{1, 1, false}, Case{1, -1, false}, Case{2, 0, false}, Case{2, 2, true}}) {
        // Cleared each time, because the flags of the last case would otherwise still be up.
        for (HouseClass* house : {Houses[0], Houses[1]}) house->IsToWin = house->IsToLose = false;
        PlayerPtr = Houses[0];
        EXPECT_TRUE(Act(c.action, c.value));
        EXPECT_EQ(Houses[0]->IsToWin, c.win) << c.action << " " << c.value;
        EXPECT_EQ(Houses[0]->IsToLose, !c.win) << c.action << " " << c.value;
        EXPECT_FALSE(Houses[1]->IsToWin || Houses[1]->IsToLose);
    }
    // Without a player's house nobody's game ends.
    Houses[0]->IsToWin = Houses[0]->IsToLose = false;
    PlayerPtr = nullptr;
    for (int number : {1, 2, 67, 68, 69}) EXPECT_TRUE(Act(number, 0)) << number;
    EXPECT_FALSE(Houses[0]->IsToWin || Houses[0]->IsToLose);
}

// ---- Other triggers and tags ----

struct TriggerEffects : ActionEffects {
    // Trigger types of DemoHouse: identifier and [Actions] value each, enabled at every difficulty.
    void Types(std::vector<std::pair<std::string, std::string>> const& types, std::string const& tags = "") {
        // The text has one line per type in each of three sections. Extra tags go at the end, so
        // that argument must bring its own section header.
        std::string text = "[Triggers]\n";
        for (auto const& type : types)
            text += type.first + "=DemoHouse,<none>," + type.first + ",0,1,1,1,0\n";
        text += "[Events]\n";
        // Every type gets one event, number 7, which is the number a tag's Spring has to be given
        // to set it off.
        for (auto const& type : types) text += type.first + "=1,7,0,0\n";
        text += "[Actions]\n";
        for (auto const& type : types) text += type.first + "=" + type.second + "\n";
        Load(text + tags);
    }
    static TriggerTypeClass* Type(char const* name) { return TriggerTypeClass::From_Name(name); }

    static bool Act_On(int number, TriggerTypeClass* type, TriggerClass* trigger = nullptr) {
        TActionClass action;
        action.Action = TActionType(number);
        // A null type is allowed and stands for an action whose type was not found.
        action.TriggerType = type;
        return action.Perform(nullptr, nullptr, trigger, CELL_NONE);
    }

    TriggerClass* Live(TriggerTypeClass* type) {
        // The trigger hangs in no tag, so Live_Made is what keeps track of it until TearDown
        // deletes it.
        TriggerClass* trigger = new TriggerClass(type);
        Live_Made.push_back(trigger);
        return trigger;
    }
    void TearDown() override {
        for (TriggerClass* trigger : Live_Made) delete trigger;
        Live_Made.clear();
        ActionEffects::TearDown();
    }
    std::vector<TriggerClass*> Live_Made;
};

TEST_F(TriggerEffects, ForceSpringsEveryTriggerOfTheTypeInListOrder) {
    Types({{"F", "1,92,0,0,0,0,0,0,A"}, {"O", "1,92,0,0,0,0,0,0,A"}});
    TriggerClass* first = Live(Type("F"));
    // Placed between two triggers of the other type, to show that only the type named is forced.
    Live(Type("O"));
    TriggerClass* second = Live(Type("F"));
    TriggerClass* third = Live(Type("F"));
    RecordActions = true;
    EXPECT_TRUE(Act_On(22, Type("F")));
    ASSERT_EQ(FiredActions.size(), 3u);
    // The expected order is that in which the triggers were made.
    TriggerClass const* order[] = {first, second, third};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(FiredActions[size_t(i)].Trigger, order[i]);
        // A forced spring has neither object nor cell, whatever its event would normally bring.
        EXPECT_EQ(FiredActions[size_t(i)].Object, nullptr);
        EXPECT_EQ(FiredActions[size_t(i)].Where, CELL_NONE);
    }
    // Destroyed in the same spring, none of them can be forced after.
    FiredActions.clear();
    EXPECT_TRUE(Act_On(12, Type("F")));
    // The triggers are marked but still in memory, so they can be asked; the deletion itself waits
    // for the deferred pass.
    for (TriggerClass const* trigger : order) EXPECT_TRUE(trigger->Is_Marked_To_Delete());
    // Forcing still reports true, but a marked trigger no longer performs its actions.
    EXPECT_TRUE(Act_On(22, Type("F")));
    EXPECT_TRUE(FiredActions.empty());
    EXPECT_FALSE(Act_On(12, nullptr));
    EXPECT_FALSE(Act_On(22, nullptr));
    RecordActions = false;
    // Deleted here and taken off Live_Made, so that TearDown does not delete them a second time.
    for (TriggerClass* trigger : Live_Made) delete trigger;
    Live_Made.clear();
    Process_Deferred_Deletion();
}

TEST_F(TriggerEffects, TriggersThatForceEachOtherSpringOnceEach) {
    // Each sets a variable, then forces its own type and the other.
    Types({{"PING", "3,28,0,5,0,0,0,0,A,22,2,PING,0,0,0,0,A,22,2,PONG,0,0,0,0,A"},
           {"PONG", "2,28,0,6,0,0,0,0,A,22,2,PING,0,0,0,0,A"}});
    // Only this trigger is sprung by hand, so variable 6 can only have been set by the forced
    // PONG. PING forces itself and PONG forces it back, so without a stop for a trigger already
    // springing the call would not return.
    TriggerClass* p = Live(Type("PING"));
    Live(Type("PONG"));
    EXPECT_TRUE(p->Spring());
    EXPECT_TRUE(Scen->GlobalFlags[5].Value);
    EXPECT_TRUE(Scen->GlobalFlags[6].Value);
}

TEST_F(TriggerEffects, EnableFollowsTheDifficultySwitches) {
    Types({{"E", "1,92,0,0,0,0,0,0,A"}});
    TriggerTypeClass* type = Type("E");
    TriggerClass* trigger = Live(type);
    struct Case {
        int difficulty;
        bool easy, normal, hard;
        bool enabled;
    };
    // Only the switch of the current difficulty counts: easy for 0, normal for 1, hard for 2.
    // Difficulty 3 has no switch, so the trigger is enabled with all three off.
    for (Case const c : {Case{1, true, false, true, false}, Case{1, false, true, false, true},
                         Case{0, false, true, true, false}, Case{0, true, false, false, true},
                         Case{2, true, true, false, false}, Case{2, false, false, true, true},
                         Case{3, false, false, false, true}}) {
        type->IsEasy = c.easy;
        type->IsNormal = c.normal;
        type->IsHard = c.hard;
        Scen->Difficulty = c.difficulty;
        // Starts each case disabled, so an enabled trigger afterwards is the action's doing.
        trigger->Disable();
        EXPECT_TRUE(Act_On(53, type));
        EXPECT_EQ(trigger->IsEnabled, c.enabled) << c.difficulty << c.easy << c.normal << c.hard;
    }
    // Disabling asks for no difficulty: the last case left the trigger enabled and this turns it
    // off.
    EXPECT_TRUE(Act_On(54, type));
    EXPECT_FALSE(trigger->IsEnabled);
}

TEST_F(TriggerEffects, DestroyingTheSpringingTagsOwnType) {
    Types({{"TONE", "1,70,3,KEEP,0,0,0,0,A"}, {"TTWO", "1,92,0,0,0,0,0,0,A"}},
          "[Tags]\nKEEP=2,Keep,TONE\nOTHER=2,Other,TTWO\n");
    TagTypeClass* own = TagTypeClass::From_Name("KEEP");
    ASSERT_NE(own, nullptr);
    TagClass* springing = TagClass::Find_Or_Make(own);
    // A second tag of the same type. The springing tag's trigger destroys all tags of KEEP, so one
    // victim is idle and the other is in the middle of its own spring.
    TagClass* sibling = new TagClass(own);
    TagClass* other = TagClass::Find_Or_Make(TagTypeClass::From_Name("OTHER"));
    LogicTags.Add(sibling);
    LogicTags.Add(springing);
    LogicTriggerID = 1;
    EXPECT_TRUE(springing->Spring(7, nullptr, CELL_NONE, true));
    // The sibling went at once; the springing tag is off every list and goes after its spring.
    EXPECT_EQ(Tags.ID(sibling), -1);
    // The tag cannot be freed while its own Spring is still running, so it stays in Tags, marked,
    // until the deferred pass below.
    EXPECT_NE(Tags.ID(springing), -1);
    EXPECT_TRUE(springing->IsToDelete);
    EXPECT_EQ(LogicTags.Count(), 0);
    // A marked tag refuses to spring, even with the same arguments that worked above.
    EXPECT_FALSE(springing->Spring(7, nullptr, CELL_NONE, true));
    Process_Deferred_Deletion();
    EXPECT_EQ(Tags.ID(springing), -1);
    EXPECT_NE(Tags.ID(other), -1);
    TActionClass none;
    none.Action = TActionType(70);
    // Without a tag type there is nothing to destroy, which is reported as false.
    EXPECT_FALSE(none.Perform(nullptr, nullptr, nullptr, CELL_NONE));
}

// ---- Messages, sounds, input and the sidebar ----

TEST_F(ActionEffects, TextColoursBySide) {
    // The timeout is 900 for each unit of this delay, so 0.5 gives the 450 expected below.
    Rule->MessageDelay = 0.5;
    struct Case {
        int side;
        int index;
    };
#if TV2_EDITION_QM
    // Every side but 0 and 1 falls to index 5, -1 included.
    Case const cases[] = {{0, 2}, {1, 1}, {2, 5}, {-1, 5}};
#else
    Case const cases[] = {{1, 2}, {0, 1}};
#endif
    for (Case const& c : cases) {
#if TV2_EDITION_QM
        Scen->PlayerSide = c.side;
#else
        // In this edition the side column is read as a flag, so its two rows are yes and no.
        Scen->IsPlayerSide0 = c.side != 0;
#endif
        SchemeIndexes.clear();
        AddedMessages.clear();
        TActionClass action;
        action.Action = TActionType(11);
        action.Set_Text("TXT_HELLO");
        EXPECT_TRUE(action(nullptr, nullptr, nullptr, CELL_NONE));
        // Exactly one lookup for each text; a second one would mean the colour was asked for again
        // on the way.
        ASSERT_EQ(SchemeIndexes.size(), 1u);
        EXPECT_EQ(SchemeIndexes[0], c.index) << c.side;
        ASSERT_EQ(AddedMessages.size(), 1u);
        // The message list must be given the converted scheme, such as 102, and not the plain
        // index 2.
        EXPECT_EQ(AddedMessages[0].Scheme, 100 + c.index);
        EXPECT_EQ(AddedMessages[0].Style, 16454);
        EXPECT_EQ(AddedMessages[0].Timeout, 450);
        EXPECT_FALSE(AddedMessages[0].Text.empty());
    }
    AddedMessages.clear();
    EXPECT_TRUE(Act(11, 0));
    EXPECT_TRUE(AddedMessages.empty()) << "no text, no line";
    // A rules delay beyond the timeout's range lasts as long as one can.
    TActionClass action;
    action.Action = TActionType(11);
    action.Set_Text("TXT_HELLO");
    // Times 900, the first two are far outside an int and stop at its largest and smallest value.
    // -3.0 gives -2700, which fits and is passed on unclamped.
    for (double delay : {1e12, -1e12, -3.0}) {
        Rule->MessageDelay = delay;
        AddedMessages.clear();
        action(nullptr, nullptr, nullptr, CELL_NONE);
        ASSERT_EQ(AddedMessages.size(), 1u);
        EXPECT_EQ(AddedMessages[0].Timeout, delay > 0      ? 2147483647
                                            : delay < -1e9 ? -2147483647 - 1
                                                           : -2700)
            << delay;
    }
}

TEST_F(ActionEffects, SoundAtARandomSetWaypoint) {
    // The action draws among the first 400 waypoints at most, or among all of them if there are
    // fewer.
    int const limit = ScenarioClass::WAYPOINT_COUNT < 400 ? ScenarioClass::WAYPOINT_COUNT : 400;
    EXPECT_TRUE(Act(98, 3));
    EXPECT_TRUE(ActionSounds.empty()) << "no waypoint is set";
    // Every waypoint set: the draw picks among the first 400 only.
    for (int waypoint = 0; waypoint < ScenarioClass::WAYPOINT_COUNT; waypoint++)
        Scen->Set_Waypoint(waypoint, Cell(short(10 + waypoint % 100), short(10 + waypoint / 100)));
    // Both generators start alike, so the second foretells each draw of the first. The waypoints
    // stand on cells of their own, 250 at (60, 12) for one, so the place of the sound tells which
    // was drawn.
    Scen->RandomNumber = Random2Class(1234);
    Random2Class oracle(1234);
    for (int round = 0; round < 200; round++) {
        ActionSounds.clear();
        Act(98, 3);
        // Drawn once per action. If the action took more or fewer numbers than this, the two would
        // drift apart and a later round would fail.
        int const pick = oracle(0, limit - 1);
        ASSERT_EQ(ActionSounds.size(), 1u);
        EXPECT_EQ(ActionSounds[0].first, 3);
        EXPECT_EQ(ActionSounds[0].second, Cell_Centre(Scen->Get_Waypoint_Cell(pick), 0)) << round;
    }
}

TEST_F(ActionEffects, LastingSoundsWithoutAnObjectStayAtTheWaypoint) {
    Scen->Set_Waypoint(4, Cell(20, 20));
    EXPECT_TRUE(Act(99, 6, nullptr, nullptr, 0, 4));
    ASSERT_EQ(ActionSounds.size(), 1u);
    EXPECT_EQ(ActionSounds[0].first, 6);
    EXPECT_EQ(ActionSounds[0].second, Scen->Get_Waypoint_Coord(4));
    ActionSounds.clear();
    // A waypoint that does not exist still reports true; that nothing was played shows only in the
    // record.
    EXPECT_TRUE(Act(99, 6, nullptr, nullptr, 0, -1));
    EXPECT_TRUE(Act(116, 6, nullptr, nullptr, 0, ScenarioClass::WAYPOINT_COUNT));
    EXPECT_TRUE(ActionSounds.empty());
}

TEST_F(ActionEffects, SoundsSpeechAndMusicAreQueued) {
    // Both records are global and may hold sounds of earlier tests.
    tv2test::HeardSounds.Clear();
    Announcer().Clear();
    EXPECT_TRUE(Act(19, 12));
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 12);
    EXPECT_EQ(tv2test::HeardSounds[0].Volume, 16384);
    EXPECT_TRUE(Act(21, 4));
    ASSERT_EQ(Announcer().Count(), 1);
    // The announcer's queue holds names, so the number is turned into one before comparing.
    EXPECT_EQ(Announcer()[0], Vox_Name(4));
}

TEST_F(ActionEffects, RadarEventAtTheWaypoint) {
    tv2test::LiveRadarEvents.Clear();
    Scen->Set_Waypoint(2, Cell(33, 34));
    // The value is the kind of event and the waypoint gives its cell.
    Act(55, RADAREVENT_BEACON_PLACED, nullptr, nullptr, 0, 2);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0], (tv2test::RadarEventAt{RADAREVENT_BEACON_PLACED, Cell(33, 34)}));
}

TEST_F(ActionEffects, LockingInputClearsTheMapsModes) {
#if TV2_EDITION_QM
    // All modes are on at once, so each one found off below was cleared by the lock.
    Map.IsRepairMode = Map.IsSellMode = Map.IsPowerMode = Map.IsWaypointMode = Map.IsPlaceBeaconMode = true;
    Map.PendingTargetIndex = 3;
#endif
    EXPECT_TRUE(Act(46, 0));
    EXPECT_TRUE(Scen->InputLocked);
    // The lock is kept twice, in the scenario and in a global flag, and the two have to change
    // together.
    EXPECT_TRUE(IgnoreInput);
#if TV2_EDITION_QM
    EXPECT_FALSE(Map.IsRepairMode || Map.IsSellMode || Map.IsPowerMode || Map.IsWaypointMode ||
                 Map.IsPlaceBeaconMode);
    EXPECT_EQ(Map.PendingTargetIndex, -1);
    EXPECT_EQ(Map.PendingObject, nullptr);
#endif
    EXPECT_TRUE(Act(47, 0));
    EXPECT_FALSE(Scen->InputLocked);
    EXPECT_FALSE(IgnoreInput);
}

TEST_F(ActionEffects, SwitchTabNeedsATabWithBuildables) {
    // There are tabs 0 to 3, so 4 is the first number outside.
    for (int tab : {4, -1, 1 << 30}) EXPECT_FALSE(Act(114, tab)) << tab;
    Map.Column[1].CameoCount = 0;
    EXPECT_FALSE(Act(114, 1));
    // A tab with a cameo is shown.
    Map.Column[2].Insert_Buildable(RTTI_INFANTRYTYPE, 0);
    // Another tab is brought up first, so that tab 2 being shown is due to the action.
    Map.Activate(1);
    EXPECT_TRUE(Act(114, 2));
    EXPECT_EQ(Map.ActiveColumn, 2);
    EXPECT_TRUE(Map.Column[2].IsActive);
}

TEST_F(ActionEffects, FlashCameoOfAType) {
    BuildingTypeClass* power = new BuildingTypeClass("GAPOWR");
    // The strip knows a buildable by kind and heap number, so the cameo is entered in that form;
    // the action under test has to find it from a name or a type index.
    Map.Column[0].Insert_Buildable(RTTI_BUILDINGTYPE, power->Fetch_Heap_ID());
    int const now = Frame;
#if TV2_EDITION_QM
    EXPECT_FALSE(Act(115, 30, nullptr, nullptr, 0, 0, "NOSUCH"));
    EXPECT_FALSE(Act(115, 30, nullptr, nullptr, 0, 0, "gapowr"));
    EXPECT_TRUE(Act(115, 30, nullptr, nullptr, 0, 0, "GAPOWR"));
#else
    EXPECT_FALSE(Act(115, TechnoTypes.Count(), nullptr, nullptr, 30));
    EXPECT_FALSE(Act(115, -1, nullptr, nullptr, 30));
    // The length of the flash is the second value here, while the expansion takes it from the
    // first, where the name has a field of its own.
    EXPECT_TRUE(Act(115, TechnoTypes.ID(power), nullptr, nullptr, 30));
#endif
    EXPECT_EQ(Map.Column[0].Cameos[0].FlashUntil, now + 30);
    // The redraw runs one frame past the end of the flash: with now at 0 the flash ends at 30 and
    // the redraw at 31.
    EXPECT_EQ(Map.RedrawUntilFrame, now + 31);
    Map.Column[0].Init_Clear();
}

// ---- Seeded scenarios ----

// Scenarios of timed triggers in persistent tags whose actions are drawn from the rows above,
// with any values, waypoints, names, trigger and tag types.
struct SeededScenario {
    explicit SeededScenario(unsigned seed) : random(seed) {}

    // Both ends are included, so the bounds passed for a table have to be 0 and its last index.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    std::string Number(int low, int high) { return std::to_string(Pick(low, high)); }
    std::string House() {
        // Good house numbers, numbers with no house, the special values tested further up, and one
        // far out of range.
        static int const numbers[] = {-1, 0, 1, 2, 3, 8997, 4475, 4476, 4482, 1 << 30};
        return std::to_string(numbers[Pick(0, 9)]);
    }
    std::string Waypoint() {
        // One in six has no waypoint. Many of the others name one that Run has not set, which the
        // actions must bear as well.
        if (Pick(0, 5) == 0) return "-1";
        return Waypoint_To_Name(Pick(0, ScenarioClass::WAYPOINT_COUNT - 1));
    }
    std::string Name() {
        // One name that exists in the test, the same in the wrong case, one unknown and one for
        // nothing.
        static char const* const names[] = {"HTNK", "htnk", "NOSUCH", "<none>"};
        return names[Pick(0, 3)];
    }

    std::string Action(int number) {
        // An action is eight fields: its number, how to read the value, the value, four numbers
        // that stay 0 here, and the waypoint. Forcing type 5 at waypoint A reads
        // 22,2,TRIG5,0,0,0,0,A.
        std::string const head = std::to_string(number) + ",";
        std::string const bounds = ",0,0,0,0,";
        switch (number) {
        case 12:
        case 22:
        case 53:
        case 54:
            // The type drawn can be the very one that holds the action, so triggers may force,
            // destroy or disable themselves and each other.
            return head + "2,TRIG" + Number(0, TYPES - 1) + bounds + Waypoint();
        case 70:
            return head + "3,KTAG" + Number(0, TYPES - 1) + bounds + Waypoint();
        case 11:
        case 103:
            return head + "4," + (Pick(0, 3) == 0 ? std::string("-1") : "TXT_" + Number(0, 9)) + bounds +
                   Waypoint();
#if TV2_EDITION_QM
        case 106:
        case 115:
        case 131:
            // For these actions the last field holds a number and not a waypoint name.
            return head + "9," + Name() + bounds + Number(-5, 50);
        case 125:
            return head + "10," + Name() + bounds + Waypoint();
        case 129:
        case 132:
        case 133:
        case 134:
            return head + "11," + Number(-2, 3) + bounds + Number(-5, 120);
#else
        case 106:
        case 115:
            return head + "9," + Number(-2, 4) + bounds + Number(-5, 50);
#endif
        default:
            break;
        }
        // Actions whose value names a house draw it from the house table, not from the plain range
        // at the end. A new row of that kind has to be entered here too.
        static constexpr int naming_a_house[] = {3,   6,   9,   13,  37,  38,  74,  75, 113,
                                                 119, 120, 121, 122, 123, 124, 126, 130};
        if (std::find(std::begin(naming_a_house), std::end(naming_a_house), number) !=
            std::end(naming_a_house))
            return head + "0," + House() + bounds + Waypoint();
        // The timer actions get negative seconds as well, so time is added by taking away and the
        // other way round.
        if (number >= 23 && number <= 27) return head + "0," + Number(-100, 100) + bounds + Waypoint();
        return head + "0," + Number(-3, 120) + bounds + Waypoint();
    }

    std::string Text() {
        std::string triggers = "[Triggers]\n", events = "[Events]\n", actions = "[Actions]\n",
                    tags = "[Tags]\n";
        for (int t = 0; t < TYPES; t++) {
            std::string const key = "TRIG" + std::to_string(t);
            // The language leaves open which draw within one such expression is made first, so
            // another compiler may give other text for a seed. The test only compares two runs of
            // the same program.
            triggers += key + "=" + COUNTRIES[Pick(0, 2)] + ",<none>," + key + ",0," + Number(0, 1) + "," +
                        Number(0, 1) + "," + Number(0, 1) + ",0\n";
            // Each trigger waits on event 13 with a small number, so that the scenarios act by
            // themselves with no object or script to spring them.
            events += key + "=1,13,0," + Number(0, 4) + "\n";
            int const count = Pick(1, 4);
            actions += key + "=" + std::to_string(count);
            for (int i = 0; i < count; i++) actions += "," + Action(ROWS[Pick(0, int(std::size(ROWS)) - 1)]);
            actions += "\n";
            // The tag takes the number of its trigger type, so KTAG3 holds TRIG3, and all three
            // kinds of persistence are drawn.
            tags += "KTAG" + std::to_string(t) + "=" + Number(0, 2) + ",Tag," + key + "\n";
        }
        return triggers + events + actions + tags;
    }

    // Trigger types and tag types share this count, so any number below it is good for both TRIG
    // and KTAG.
    static constexpr int TYPES = 8;
    // Every row of these families but the movies, whose player is not here yet.
    static constexpr int ROWS[] = {
        1,   2,   3,   6,   9,   11,  12,  13,  19,  20,  21,  22,  23,  24,  25,  26,  27,
        28,  29,  30,  33,  34,  35,  37,  38,  46,  47,  53,  54,  55,  56,  57,  67,  68,
        69,  70,  74,  75,  76,  77,  78,  79,  98,  99,  103, 106, 110, 113, 114, 115, 116,
#if TV2_EDITION_QM
        119, 120, 121, 122, 123, 124, 125, 126, 128, 129, 130, 131, 132, 133, 134, 135, 136,
        137, 138, 139, 140, 141,
#endif
    };
    char const* const COUNTRIES[3] = {"DemoHouse", "DemoRival", "DemoThird"};
    std::mt19937 random;
};

struct SeededActions : ActionEffects {
    // The scenario's state as one line: the houses' switches, cells, alliances and weapons, the
    // variables, the timer and the triggers and tags left.
    static std::string State() {
        CRCEngine crc;
        for (int i = 0; i < Houses.Count(); i++) {
            HouseClass const* house = Houses[i];
            // Six switches are packed into one number, a bit each: production started and base
            // building alone give 1 + 8 = 9.
            crc(int(house->ProductionStarted) | int(house->AutocreateAllowed) << 1 |
                int(house->AITriggersActive) << 2 | int(house->IsBaseBuilding) << 3 |
                int(house->IsToWin) << 4 | int(house->IsToLose) << 5);
            crc(house->MoneyState);
            crc(int(house->Allies));
            crc(house->RatioAITriggerTeam);
            crc(house->SuperWeaponMode);
#if TV2_EDITION_QM
            crc(house->PreferredTargetCell.X);
            crc(house->ScriptedBaseCenter.Y);
            crc(house->DefenseCell.X);
#endif
            for (int w = 0; w < house->Supers.Count(); w++) {
                crc(int(house->Supers[w]->IsGranted));
                crc(house->Supers[w]->ChargeTimer.Delay);
            }
        }
        for (int g = 0; g < ScenarioClass::GLOBAL_COUNT; g++) crc(int(Scen->GlobalFlags[g].Value));
        crc(Scen->MissionTimer.StartedAt);
        crc(Scen->MissionTimer.Delay);
        crc(Triggers.Count());
        crc(Tags.Count());
        // Only the number of sounds and messages goes in; they pile up over the whole run, as Run
        // does not empty the records in between.
        crc(int(ActionSounds.size()));
        crc(int(AddedMessages.size()));
        char line[32];
        std::snprintf(line, sizeof line, "%08x", unsigned(crc.Value()));
        return line;
    }

    // One run of the scenario over 1,000 frames in a fresh world; the state line every 100.
    std::vector<std::string> Run(unsigned seed) {
        // Nothing may remain from the run before, or the second run of a seed would start from
        // another state than the first.
        Fresh_World();
        SeededScenario scenario(seed);
        // Only every seventh waypoint is set, so most of the waypoints drawn by the scenario are
        // unset.
        for (int w = 0; w < ScenarioClass::WAYPOINT_COUNT; w += 7)
            Scen->Set_Waypoint(w, Cell(short(5 + w % 90), short(5 + w / 90)));
        // The engine's own draws follow the seed as well, so the second run repeats them.
        Scen->RandomNumber = Random2Class(seed);
        for (HouseClass* house : {Houses[0], Houses[1], Houses[2]})
            for (int w = 0; w < 2; w++) Weapon(house);
        // Seed 1 plays house 1, seed 2 house 2 and seed 3 nobody, and so on in turn. This way a
        // third of the scenarios meets the actions without a player.
        PlayerPtr = seed % 3 == 0 ? nullptr : Houses[seed % 3];
        Load(scenario.Text());
        TagClass::Enter_Lists();
        std::vector<std::string> lines;
        Frame = 0;
        testing::internal::CaptureStderr();
        Run_To(999, [&](int frame) {
            if (frame % 100 == 0) lines.push_back(State());
        });
        // What the engine writes is gathered over all runs and searched once at the end of the
        // test.
        played += testing::internal::GetCapturedStderr();
        lines.push_back(State());
        return lines;
    }

    // Houses, scenario, tags and triggers as a new scenario finds them.
    void Fresh_World() {
        Frame = 0;
        // A scenario may have ended with the input locked by one of its actions.
        Unlock_Scenario_Input();
        TagClass::Init_All();
        LogicTags.Clear();
        MapTags.Clear();
        while (TagTypes.Count() > 0) delete TagTypes[TagTypes.Count() - 1];
        TriggerTypeClass::Delete_All();
        Process_Deferred_Deletion();
        for (HouseClass* house : {Houses[0], Houses[1], Houses[2]}) {
            // The weapons go before their houses, while the lists that hold them still exist.
            for (int i = 0; i < house->Supers.Count(); i++) delete house->Supers[i];
            house->Supers.Clear();
        }
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        PlayerPtr = nullptr;
        delete Scen;
        // A new scenario object brings fresh variables, waypoints and timer, so they need no
        // clearing one by one.
        Scen = new ScenarioClass;
        Scen->Difficulty = 1;
        // Made in the order of their types, so that house i is again of type i, as the tests and
        // the generated values expect.
        for (int i = 0; i < HouseTypes.Count(); i++) new HouseClass(HouseTypes[i]);
        // Only the weapons the run gives.
        for (HouseClass* house : {Houses[0], Houses[1], Houses[2]}) {
            for (int i = 0; i < house->Supers.Count(); i++) delete house->Supers[i];
            house->Supers.Clear();
        }
        ActionSounds.clear();
        AddedMessages.clear();
        SchemeIndexes.clear();
    }
    void TearDown() override {
        // The base teardown reaches for the first three houses and their lists, so a full set has
        // to stand before it runs.
        Fresh_World();
        ActionEffects::TearDown();
    }
    // What the runs wrote.
    std::string played;
};

TEST_F(SeededActions, GeneratedScenariosRunAlikeTwice) {
    // Made once for all runs, as Fresh_World does not remove unit types. It gives the generated
    // name HTNK something to find.
    new UnitTypeClass("HTNK");
    for (unsigned seed = 1; seed <= 200; seed++) {
        std::vector<std::string> const first = Run(seed);
        std::vector<std::string> const second = Run(seed);
        // Stops at the first seed that differs and names it, so that seed can be run alone.
        ASSERT_EQ(first, second) << "seed " << seed;
    }
    // The text is looked for in everything written to the error stream, so one such message in any
    // of the 400 runs fails the test.
    EXPECT_EQ(played.find("not carried"), std::string::npos) << played;
}

} // namespace
