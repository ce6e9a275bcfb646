// The selection keys on a small flat map with the player's eight tanks, four soldiers and a yard:
// teams and their double press, combatant and type select, the health and veterancy walks, the
// walk by cost, centring on the base, and the type-select key held over clicks and bands.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/helpers.h"
#include "game/mainloop.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/planning.h"
#include "input/uicmnds.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "triggers/taction.h"
#include "tests/engine/input/command_world.h"
#include "tests/engine/input/message_lines.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/fake_clock.h"

namespace uicmnds_test {

using message_lines::Line;

// A tank that notes when it answers its selection.
std::vector<TechnoClass const*> Answered;
// The override replaces the unit's own answer with an entry in Answered, so a test can read which
// tanks answered and in what order. Soldiers are plain InfantryClass objects and leave no entry.
class AnsweringTank : public UnitClass {
public:
    using UnitClass::UnitClass;
    void Response_Select() override { Answered.push_back(this); }
};

// Narrows the UTF-16 texts so they can be compared with plain string literals. A character of 128
// or above becomes '?' instead of being cut to its low byte, so it cannot pass for an ASCII
// letter.
std::vector<std::string> Names(std::vector<Line> const& lines) {
    std::vector<std::string> texts;
    for (Line const& line : lines) {
        std::string text;
        for (char16_t c : line.Text) text += c < 128 ? char(c) : '?';
        texts.push_back(text);
    }
    return texts;
}

// The player's tanks 0 to 7 stand on row 130 from column 125 on, soldiers 0 to 3 on row 134; the
// screen record holds tanks 0 to 3 and soldiers 0 and 1 (and what a case adds).
class Selection : public tv2test::CommandTest {
protected:
    // The order matters here: rules and map come before the types and houses, those before the
    // units, and the view before anything is recorded in it. A failed ASSERT leaves SetUp at once,
    // so the pointers below keep their null defaults.
    void SetUp() override {
        CommandTest::SetUp();
        tv2test::RunOperations = true;
        ASSERT_NO_FATAL_FAILURE(Strings({
            {"MSG:SelAcrossScreen", {{u"screen"}}},
            {"MSG:SelAcrossMap", {{u"map"}}},
            {"MSG:NothingSelected", {{u"nothing"}}},
            {"MSG:UnitsWorth", {{u"%d %s worth %d"}}},
            {"MSG:NoUnitsSel", {{u"no %s"}}},
            {"MSG:NavEmpty", {{u"empty"}}},
            {"MSG:Mixed", {{u"mixed"}}},
            {"MSG:Critical", {{u"critical"}}},
            {"MSG:HeavilyDamaged", {{u"heavily damaged"}}},
            {"MSG:Healthy", {{u"healthy"}}},
            {"MSG:Elite", {{u"elite"}}},
            {"MSG:Veteran", {{u"veteran"}}},
            {"MSG:LittleExperience", {{u"green"}}},
        }));
        Clear_Rules_World();
        Rule = new RulesClass;
        // With a tank strength of 400, these ratios put the class borders at 100 and 200. The
        // health tests use values well inside a class, such as 80, 150 and 300, and do not pin
        // down what happens exactly on a border.
        Rule->ConditionRed = 0.25;
        Rule->ConditionYellow = 0.5;
        // The team-select test reads this 33 back as the delay of each member's radar flash, so
        // the two numbers must change together.
        Rule->RadarCombatFlashTime = 33;
        tv2test::Make_Map(200, 200);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 200, 200));
        tv2test::Clear_Land();
        scenario.Start();
        Frame = 1000;
        Session.Type = GAME_NORMAL;
        // The tank type names the drive locomotor by its class ID, so the class has to be
        // registered before a tank is made. The cookies are kept for TearDown to revoke.
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        ASSERT_TRUE(stage.loaded);

        Tank = new UnitTypeClass("DTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 400;
        Tank->Speed = 6;
        Tank->Cost = 700;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        // The combatant tests rest on this flag being set for the tank and clear for the soldier.
        // That is why their results list tanks and leave out soldiers standing on the same screen.
        Tank->IsSelectableCombatant = true;
        Gi = new InfantryTypeClass("DGI");
        Gi->Strength = 100;
        Gi->Cost = 200;
        Gi->IsSelectableCombatant = false;
        Yard = new BuildingTypeClass("DYARD");
        Yard->Strength = 1000;
        Yard->ConstructionYard = true;
        Depot = new BuildingTypeClass("DDEPOT");
        Depot->Strength = 500;

        Human = new HouseClass(new HouseTypeClass("Selland"));
        Human->IsHuman = true;
        Human->PlayerControl = true;
        // Read back as the colour scheme of the message line in the first combatant test.
        Human->ColorScheme = 5;
        PlayerPtr = Human;
        Rival = new HouseClass(new HouseTypeClass("Rivalry"));

        // The rectangle is a global shared with other tests, so its old value is put back in
        // TearDown.
        saved_tactical = TacticalRect;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        view = new Tactical;
        TacticalMap = view;
        view->Set_Tactical_Position(Coord(130 * 256, 130 * 256, 0));
        Reset_Group_Select();

        // The tests compare ordered lists, so the order of placing and recording is part of what
        // they rely on. Tanks 4 to 7 and soldiers 2 and 3 belong to the player but are not
        // recorded, which is how a map-wide result is told from an on-screen one.
        for (int i = 0; i < 8; i++) tanks.push_back(Place_Tank(Human, 125 + i, 130));
        for (int i = 0; i < 4; i++) soldiers.push_back(Place_Soldier(Human, 125 + i, 134));
        for (int i = 0; i < 4; i++) Record(tanks[i]);
        for (int i = 0; i < 2; i++) Record(soldiers[i]);
        // Answered is a global and outlives each test, so entries from earlier cases are dropped
        // here, along with messages raised during the set-up.
        Answered.clear();
        message_lines::Stage::Clear();
    }
    // Puts back the globals the cases change, then takes things down from the users to the used:
    // the walk's list and the selection before the objects they point at, the units and buildings
    // before their houses.
    void TearDown() override {
        TypeSelectKeyHeld = false;
        TypeSelectMode = 0;
        SelectAcrossMap = false;
        MuteSWLaunches = 0;
        AllowVoice = true;
        Map.PendingObjectType = nullptr;
        Map.Set_To_Follow(nullptr);
        Free_Type_Select_List();
        Unselect_All();
        // The global is cleared before the view is deleted, so that nothing run by the deletions
        // below reaches a freed view through it.
        TacticalMap = nullptr;
        delete view;
        TacticalRect = saved_tactical;
        // The loops below delete units and soldiers outright, so a leftover entry in this queue
        // would point at a freed object. Those loops end because a deleted object leaves its
        // global list, which also covers units a case made and never placed.
        ObjectsToDelete.Clear();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        for (BuildingClass* building : built) {
            // Place_Building cleared this flag by hand instead of going through Unlimbo, so it is
            // set again by hand before the destructor runs.
            building->IsInLimbo = true;
            delete building;
        }
        PlayerPtr = nullptr;
        delete Human;
        delete Rival;
        CoRevokeClassObject(DriveCookie);
        // The cookie starts at 0, which stands for nothing registered, and is then not revoked.
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Clear_Rules_World();
        tv2test::RunOperations = false;
        CommandTest::TearDown();
    }

    // A null type means the fixture's DTANK. The placing is checked with EXPECT because
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value; a failure
    // therefore shows the cell, and the test goes on.
    UnitClass* Place_Tank(HouseClass* house, int x, int y, UnitTypeClass* type = nullptr) {
        UnitClass* unit = new AnsweringTank(type != nullptr ? type : Tank, house);
        EXPECT_TRUE(unit->Unlimbo(Cell_Centre(x, y), DirType{0, 0})) << x << "," << y;
        return unit;
    }
    InfantryClass* Place_Soldier(HouseClass* house, int x, int y) {
        auto* soldier = new InfantryClass(Gi, house);
        // Soldiers stand on one of the stopping points inside the cell and not on its centre, so
        // Cell_Centre does not give a soldier's position.
        Coord const at(x * 256 + StoppingCoordAbs[2].X, y * 256 + StoppingCoordAbs[2].Y, 0);
        EXPECT_TRUE(soldier->Unlimbo(at, DirType{0, 0})) << x << "," << y;
        return soldier;
    }
    // A building standing with its centre on the cell's centre, in its owner's list.
    BuildingClass* Place_Building(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        // The building skips Unlimbo, so what the tests need is kept in step by hand: its
        // location, the limbo flag, and the house's list together with its count. The entry in
        // built is what gets it deleted in TearDown.
        auto* building = new BuildingClass(type, house);
        building->Location = Cell_Centre(x, y);
        building->IsInLimbo = false;
        house->Buildings.Add(building);
        house->BuildingCount++;
        built.push_back(building);
        return building;
    }
    // A cell is 256 units wide and its middle lies 128 in. Cell (126, 130) gives X = 126 * 256 +
    // 128 = 32384 and Y = 130 * 256 + 128 = 33408, the numbers written out in the centring tests.
    static Coord Cell_Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }
    // Recorded at a view pixel of its own, in recording order along the top row.
    void Record(ObjectClass* object) {
        // The count before adding picks the slot, twenty to a row and 30 pixels apart. Tank 1 is
        // the second recorded, so n is 1 and it lands on (50, 20); a band from (45, 15) to (55,
        // 25) then holds it and none of its neighbours. Recording something ahead of the tanks
        // would shift these places.
        int const n = view->Selectable_Count();
        ASSERT_TRUE(view->Add_To_Selectables(object, Point2D{20 + 30 * (n % 20), 20 + 30 * (n / 20)}));
    }
    static Point2D Pixel_Of(Coord const& coord) { return Tactical::Coord_To_Pixel_Absolute(coord); }
    // Moves the view well off the units, so that a later position shows whether a command centred
    // or left the view alone.
    void Look_Away() { view->Set_Tactical_Position(Coord(140 * 256, 142 * 256, 0)); }

    // Copies the selection in its own order, and the tests compare that order as well as the
    // members.
    static std::vector<ObjectClass*> Selected() {
        std::vector<ObjectClass*> list;
        for (int i = 0; i < CurrentObject.Count(); i++) list.push_back(CurrentObject[i]);
        return list;
    }
    template <class T>
    static std::vector<ObjectClass*> Of(std::vector<T*> const& all, std::vector<int> indexes) {
        // The result holds base pointers, so lists of tanks and of soldiers compare directly with
        // Selected(). The indexes are not range-checked.
        std::vector<ObjectClass*> list;
        for (int i : indexes) list.push_back(all[i]);
        return list;
    }
    // Selects exactly these, in this order.
    template <class T> static void Select_Only(std::vector<T*> const& list) {
        // Clearing and selecting also end any walk or type-select mode in progress, so this helper
        // does more than set the members: the next selection key starts from its first step again.
        // A failed ASSERT leaves the helper, not the test that called it.
        Unselect_All();
        for (T* object : list) ASSERT_TRUE(object->Select());
    }
    static std::vector<std::string> Messages() { return Names(message_lines::Stage::Lines()); }

    message_lines::Stage stage;
    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Gi = nullptr;
    BuildingTypeClass* Yard = nullptr;
    BuildingTypeClass* Depot = nullptr;
    HouseClass* Human = nullptr;
    HouseClass* Rival = nullptr;
    Tactical* view = nullptr;
    TRect<int> saved_tactical;
    std::vector<UnitClass*> tanks;
    std::vector<InfantryClass*> soldiers;
    std::vector<BuildingClass*> built;
};

// ---- Teams ----

TEST_F(Selection, TeamTwoBecomesExactlyTheSelectionAndTheSelectionStays) {
    // GroupNumber counts from 0 while the team functions take the key's number, so team 2 is
    // stored as 1 and team 5 as 4; -1 means no team. Tank 3 starts in team 2 unselected, and tank
    // 4 in team 5 selected.
    tanks[3]->GroupNumber = 1;
    tanks[4]->GroupNumber = 4;
    Select_Only(Of(tanks, {0, 1, 4}));
    Group_Assign(2);
    std::vector<int> groups;
    for (UnitClass* tank : tanks) groups.push_back(tank->GroupNumber);
    // The selected tank of team 5 leaves it; the unselected one of team 2 leaves team 2.
    EXPECT_EQ(groups, (std::vector<int>{1, 1, -1, -1, 1, -1, -1, -1}));
    EXPECT_EQ(Selected(), Of(tanks, {0, 1, 4}));
    EXPECT_EQ(Group_Count(2), 3);
    EXPECT_TRUE(Group_Is_All_Selected(2));
    EXPECT_TRUE(Group_Is_Selection(2));
    Group_Clear(2);
    EXPECT_EQ(Group_Count(2), 0);
    EXPECT_EQ(tanks[0]->GroupNumber, -1);
}

TEST_F(Selection, AnEmptyTeamsKeyEmptiesTheSelection) {
    Select_Only(Of(soldiers, {0, 1}));
    Group_Select(7);
    EXPECT_TRUE(Selected().empty());
    // The key is remembered even though the team has no members, and as the number pressed, 7, not
    // as the stored 6.
    EXPECT_EQ(GroupSelectGroup, 7);
}

TEST_F(Selection, TeamSelectSelectsTheTeamWithOneAnswerAndARadarFlash) {
    // Tanks 5 and 6 are not in the screen record, so the result also shows that a team is selected
    // wherever its members stand.
    for (int i : {2, 5, 6}) tanks[i]->GroupNumber = 1;
    Select_Only(Of(soldiers, {0}));
    // A frame other than the fixture's 1000 proves that the flash timers were started by this
    // press.
    Frame = 1234;
    Group_Select(2);
    EXPECT_EQ(Selected(), Of(tanks, {2, 5, 6}));
    // Three tanks are selected but one entry is expected, that of the first member. AllowVoice has
    // to read true again afterwards, or later selections would stay silent.
    EXPECT_EQ(Answered, (std::vector<TechnoClass const*>{tanks[2]}));
    EXPECT_TRUE(AllowVoice);
    for (int i : {2, 5, 6}) {
        EXPECT_EQ(tanks[i]->RadarFlashTimer.StartedAt, 1234) << i;
        EXPECT_EQ(tanks[i]->RadarFlashTimer.Delay, 33) << i;
    }
    EXPECT_EQ(tanks[0]->RadarFlashTimer.Delay, 0);
    // Adding the team's members answers with the first of them too, and moves nothing.
    Answered.clear();
    Select_Only(Of(soldiers, {1}));
    Answered.clear();
    Point2D const before = view->Position;
    Group_Select_Members(2);
    EXPECT_EQ(Selected(), (std::vector<ObjectClass*>{soldiers[1], tanks[2], tanks[5], tanks[6]}));
    EXPECT_EQ(Answered, (std::vector<TechnoClass const*>{tanks[2]}));
    EXPECT_EQ(view->Position, before);
}

// Tanks 0 to 2 on cells (125, 130) to (127, 130): the selection's centre leaves out the first of the
// two farthest from the mean, so the view goes to the middle of (126, 130) and (127, 130).
TEST_F(Selection, ASecondPressInTimeWithTheTeamStillSelectedCentresOnIt) {
    // The X values 32128, 32384 and 32640 have the mean 32384, so tanks 0 and 2 are both 256 away
    // from it. Tank 0 is the first of the two and drops out, and the other two average to 32512.
    Coord const middle((32384 + 32640) / 2, 33408, 0);
    tv2test::FakeClock clock;
    struct Case {
        int wait;
        bool centres;
    };
#if TV2_EDITION_QM
    // Here the wait is in milliseconds and the limit of 800 is exclusive: 799 still counts as a
    // second press, 800 no longer does.
    Case const cases[] = {{0, true}, {799, true}, {800, false}, {5000, false}};
#else
    // Here the wait is in game frames, with an exclusive limit of 25.
    Case const cases[] = {{0, true}, {24, true}, {25, false}, {200, false}};
#endif
    for (int i : {0, 1, 2}) tanks[i]->GroupNumber = 1;
    for (Case const& c : cases) {
        // The previous pass left a press of the same team behind. Resetting it and dropping the
        // selection makes the first press of each case a fresh one.
        Reset_Group_Select();
        Unselect_All();
        Group_Select(2);
        // The view is moved between the two presses, because only then does centring differ from
        // staying put.
        Look_Away();
        Point2D const away = view->Position;
#if TV2_EDITION_QM
        clock.advance_ms(c.wait);
#else
        Frame += c.wait;
#endif
        Group_Select(2);
        EXPECT_EQ(Selected(), Of(tanks, {0, 1, 2})) << c.wait;
        EXPECT_EQ(view->Position, c.centres ? Pixel_Of(middle) : away) << c.wait;
    }
}

TEST_F(Selection, AChangedSelectionSelectsTheTeamAgainAndRestartsTheTiming) {
    tv2test::FakeClock clock;
    for (int i : {0, 1, 2}) tanks[i]->GroupNumber = 1;
    Group_Select(2);
    // One member is missing, so the second press comes in time but finds the team no longer fully
    // selected. It has to select the team again and leave the view where it is.
    tanks[1]->Unselect();
    Look_Away();
    Point2D const away = view->Position;
#if TV2_EDITION_QM
    clock.advance_ms(500);
    // GroupSelectFrame holds a tick count in milliseconds in this edition and a game frame in the
    // other, so the expected value is taken from the matching clock.
    int const second = int(GetTickCount());
#else
    Frame += 20;
    int const second = Frame;
#endif
    Group_Select(2);
    EXPECT_EQ(Selected(), Of(tanks, {0, 1, 2}));
    EXPECT_EQ(view->Position, away);
    EXPECT_EQ(GroupSelectFrame, second);
    // Within the time of the second press, not of the first.
#if TV2_EDITION_QM
    clock.advance_ms(700);
#else
    // The third press comes 20 frames after the second but 40 after the first. Measured against
    // the limit of 25, it centres only if the second press restarted the timing. The other edition
    // does the same with 700 and 1200 milliseconds against 800.
    Frame += 20;
#endif
    Group_Select(2);
    EXPECT_EQ(view->Position, Pixel_Of(Coord((32384 + 32640) / 2, 33408, 0)));
}

// A team's tank inside a transport is in limbo: the expansion takes it out of the team when the
// team is made again, the base game leaves it.
TEST_F(Selection, ReassigningATeamAndAPassenger) {
    tanks[7]->GroupNumber = 1;
    // Limbo stands in for boarding a transport: the tank keeps its team number but is no longer on
    // the map.
    ASSERT_TRUE(tanks[7]->Limbo());
    Select_Only(Of(tanks, {0}));
    Group_Assign(2);
#if TV2_EDITION_QM
    EXPECT_EQ(tanks[7]->GroupNumber, -1);
#else
    EXPECT_EQ(tanks[7]->GroupNumber, 1);
#endif
    // A passenger is no member: the team counts one, and is the selection.
    EXPECT_EQ(Group_Count(2), 1);
    EXPECT_TRUE(Group_Is_Selection(2));
}

TEST_F(Selection, ReselectKeepsALeadingMemberAndCentres) {
    for (int i : {0, 1}) tanks[i]->GroupNumber = 2;
    // Tank 1 belongs to team 3 and tank 5 does not. As tank 1 leads, the selection is kept,
    // outsider included, and the missing member, tank 0, is added at the end.
    Select_Only(Of(tanks, {1, 5}));
    Look_Away();
    Group_Reselect(3);
    EXPECT_EQ(Selected(), Of(tanks, {1, 5, 0}));
    // Led by a non-member the selection is replaced: two tanks centre on their mean.
    Select_Only(Of(soldiers, {0}));
    Group_Reselect(3);
    EXPECT_EQ(Selected(), Of(tanks, {0, 1}));
    // With two tanks none is left out of the mean: 32128 and 32384 give 32256, the border between
    // their cells.
    EXPECT_EQ(view->Position, Pixel_Of(Coord((32128 + 32384) / 2, 33408, 0)));
}

// ---- Combatant select ----

TEST_F(Selection, CombatantsOnScreenThenAcrossTheMap) {
    // The rival's tank is of the same selectable type and is recorded on screen, so its absence
    // from the result shows that the owner is checked.
    Record(Place_Tank(Rival, 150, 150));
    Select_All_Combatants(true);
    EXPECT_EQ(Selected(), Of(tanks, {0, 1, 2, 3}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"screen"});
    // The mode tells which key is in use, and each test checks its own: 1 for combatants, 2 for
    // type select, 3 for the health walk, 4 for veterancy and 5 for the walk by cost, with 0 for
    // none.
    EXPECT_EQ(TypeSelectMode, 1);
    std::vector<Line> const lines = message_lines::Stage::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Scheme, 5);
    EXPECT_EQ(lines[0].Style, 0x4046u);
    EXPECT_EQ(lines[0].Timeout, 240);

    // Every tank on screen is selected: the same press goes map-wide, and stays there.
    message_lines::Stage::Clear();
    Select_All_Combatants(true);
    EXPECT_EQ(Selected(), Of(tanks, {0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"map"});
    Select_All_Combatants(true);
    EXPECT_TRUE(SelectAcrossMap);
    EXPECT_EQ(Selected().size(), 8u);
}

TEST_F(Selection, CombatantsAlreadySelectedOnScreenGoMapWideAtOnce) {
    // The first press would add nobody on screen, so it goes map-wide without an on-screen step
    // before it.
    Select_Only(Of(tanks, {0, 1, 2, 3}));
    Select_All_Combatants(true);
    EXPECT_EQ(Selected().size(), 8u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"map"});
    // Anything else selecting in between starts on screen again.
    Select_Only(Of(tanks, {5}));
    message_lines::Stage::Clear();
    Select_All_Combatants(true);
    EXPECT_EQ(Selected(), Of(tanks, {0, 1, 2, 3}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"screen"});
}

TEST_F(Selection, CombatantSelectWithNothingToTakeAndWhileWatching) {
    // The soldier type already has the flag clear, so clearing it for the tank leaves no combatant
    // anywhere, and the message says so.
    Tank->IsSelectableCombatant = false;
    Select_All_Combatants(true);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"nothing"});

    Tank->IsSelectableCombatant = true;
    message_lines::Stage::Clear();
    // While this is set, all four selection keys tried here must do nothing and print nothing. A
    // soldier is selected first so that a cleared or changed selection would show.
    MuteSWLaunches = 1;
    Select_Only(Of(soldiers, {0}));
    Select_All_Combatants(true);
    Command_Type_Select();
    Select_By_Health(true);
    Select_By_Rank(true);
    EXPECT_EQ(Selected(), Of(soldiers, {0}));
    EXPECT_TRUE(Messages().empty());
}

// ---- Type select ----

TEST_F(Selection, ATapOfHalfASecondRunsTypeSelect) {
    tv2test::FakeClock clock;
    struct Case {
        int held;
        bool runs;
    } const cases[] = {{0, true}, {500, true}, {501, false}, {3000, false}};
    for (Case const& c : cases) {
        // Selecting afresh also ends the type-select mode. Without it the second tap would count
        // as a repeat and take the soldiers of the whole map instead of the two on screen.
        Select_Only(Of(soldiers, {0}));
        Type_Select_Key_Down();
        EXPECT_TRUE(Is_Type_Select_Key_Held());
        clock.advance_ms(c.held);
        // A second key-down while the key is held, as key repeat sends, must not restart the
        // timing. If it did, the 501 millisecond case would measure 0 and run. The limit itself is
        // inclusive: 500 runs.
        Type_Select_Key_Down();
        Type_Select_Key_Up();
        EXPECT_FALSE(Is_Type_Select_Key_Held());
        EXPECT_EQ(Selected(), c.runs ? Of(soldiers, {0, 1}) : Of(soldiers, {0})) << c.held;
    }
}

TEST_F(Selection, TypeSelectAddsTheSelectedTypesOnScreenThenAcrossTheMap) {
    // This soldier shares the type of the player's and is on screen too, so leaving it out depends
    // on the owner alone.
    InfantryClass* const rival = Place_Soldier(Rival, 150, 150);
    Record(rival);
    Select_Only(Of(tanks, {0}));
    ASSERT_TRUE(soldiers[0]->Select());
    Command_Type_Select();
    // What was selected stays in front in its old order, and the additions follow in the order of
    // the screen record.
    EXPECT_EQ(Selected(),
              (std::vector<ObjectClass*>{tanks[0], soldiers[0], tanks[1], tanks[2], tanks[3], soldiers[1]}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"screen"});
    EXPECT_EQ(TypeSelectMode, 2);
    message_lines::Stage::Clear();
    Command_Type_Select();
    EXPECT_EQ(Selected().size(), 12u) << "every owned tank and soldier; not the rival's soldier";
    EXPECT_FALSE(rival->IsSelected);
    EXPECT_EQ(Messages(), std::vector<std::string>{"map"});
}

TEST_F(Selection, TypeSelectWithNothingSelected) {
    Command_Type_Select();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"nothing"});
}

// A building that packs up into a tank: the expansion takes the tanks with it, the base game only
// its own kind.
TEST_F(Selection, ADeployedTypeAndTheTypeItUndeploysInto) {
    BuildingTypeClass* const pod = new BuildingTypeClass("DPOD");
    pod->Strength = 300;
    pod->UndeploysInto = Tank;
    BuildingClass* const first = Place_Building(pod, Human, 135, 132);
    BuildingClass* const second = Place_Building(pod, Human, 137, 132);
    // Both pods are recorded after the tanks, so where the tanks are taken too, the second pod
    // comes last in the expected list.
    Record(first);
    Record(second);
    Select_Only(std::vector<BuildingClass*>{first});
    Command_Type_Select();
#if TV2_EDITION_QM
    EXPECT_EQ(Selected(), (std::vector<ObjectClass*>{first, tanks[0], tanks[1], tanks[2], tanks[3], second}));
#else
    EXPECT_EQ(Selected(), (std::vector<ObjectClass*>{first, second}));
#endif
}

// ---- Health and veterancy walks ----

struct WalkCase {
    bool replace;
    std::vector<int> selected;
    char const* message;
};

// Strengths 50, 80 (critical), 150 (heavily damaged), 300, 350, 400 (healthy) of 400; each tank
// is worth 700.
TEST_F(Selection, TheHealthWalkStepsThroughItsClasses) {
    int const strengths[] = {50, 80, 150, 300, 350, 400};
    std::vector<WalkCase> const replacing = {
        {true, {0, 1}, "2 CRITICAL worth 1400"},
        {true, {2}, "1 HEAVILY DAMAGED worth 700"},
        {true, {3, 4, 5}, "3 HEALTHY worth 2100"},
        {true, {0, 1}, "2 CRITICAL worth 1400"},
    };
    // When a class is added, the message describes the whole selection and not the class just
    // added. Adding tank 2 to tanks 0 and 1 gives 3 tanks of more than one class, hence MIXED,
    // worth 3 * 700 = 2100.
    std::vector<WalkCase> const adding = {
        {true, {0, 1}, "2 CRITICAL worth 1400"},
        {false, {0, 1, 2}, "3 MIXED worth 2100"},
        {false, {0, 1, 2, 3, 4, 5}, "6 MIXED worth 4200"},
    };
    for (std::vector<WalkCase> const* table : {&replacing, &adding}) {
        for (int i = 0; i < 6; i++) tanks[i]->Strength = strengths[i];
        // The tanks selected before the first press become the list the walk steps through. Later
        // presses choose from that list and not from what the last step left selected, which is
        // how the walk can come round to the first class.
        Select_Only(Of(tanks, {0, 1, 2, 3, 4, 5}));
        for (int row = 0; row < int(table->size()); row++) {
            WalkCase const& c = (*table)[row];
            message_lines::Stage::Clear();
            Select_By_Health(c.replace);
            EXPECT_EQ(Selected(), Of(tanks, c.selected)) << row;
            EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << row;
            EXPECT_EQ(TypeSelectMode, 3);
            // Kinds 0, 1 and 2 are critical, heavily damaged and healthy. The fourth row gives 3 %
            // 3 = 0, the step back to the start.
            EXPECT_EQ(LastHealthKind, row % 3);
        }
        Set_Type_Select_Mode(0);
    }
}

TEST_F(Selection, TheVeterancyWalkStepsThroughItsClasses) {
    // A level of 2.0 already counts as elite and 1.0 as veteran, and anything below 1.0, such as
    // 0.5, as green. The third case adds the three green tanks to the one veteran, which makes 4
    // worth 2800.
    double const levels[] = {2.0, 2.5, 1.0, 0.0, 0.5, 0.0};
    WalkCase const cases[] = {
        {true, {0, 1}, "2 ELITE worth 1400"},
        {true, {2}, "1 VETERAN worth 700"},
        {false, {2, 3, 4, 5}, "4 MIXED worth 2800"},
        {true, {0, 1}, "2 ELITE worth 1400"},
    };
    for (int i = 0; i < 6; i++) tanks[i]->Veterancy.Veterancy = VeterancyClass::LevelType(levels[i]);
    Select_Only(Of(tanks, {0, 1, 2, 3, 4, 5}));
    for (WalkCase const& c : cases) {
        message_lines::Stage::Clear();
        Select_By_Rank(c.replace);
        EXPECT_EQ(Selected(), Of(tanks, c.selected)) << c.message;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(TypeSelectMode, 4);
    }
}

// With nothing selected the walk takes the player's units on screen; with none there it is empty.
TEST_F(Selection, TheWalksListAndItsEmptyCases) {
    // 60 of 400 is a ratio of 0.15, below the critical limit of 0.25. Tank 1 is thus the single
    // match, although the list gathered holds six units.
    tanks[1]->Strength = 60;
    Select_By_Health(true);
    EXPECT_EQ(Selected(), Of(tanks, {1}));
    ASSERT_NE(TypeSelectList, nullptr);
    EXPECT_EQ(TypeSelectList->Count(), 6) << "tanks 0 to 3 and soldiers 0 and 1";

    // Nobody of the class: the label alone.
    message_lines::Stage::Clear();
    // The second press moves on to the next class and finds nobody in it. The selection is emptied
    // all the same.
    Select_By_Health(true);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"no HEAVILY DAMAGED"});

    // Setting the count to 0 empties the screen record without touching the units. The mode is
    // reset as well, so that the next press gathers a new list instead of stepping on through the
    // six units found before.
    view->SelectableCount = 0;
    Set_Type_Select_Mode(0);
    message_lines::Stage::Clear();
    Select_By_Health(true);
    ASSERT_NE(TypeSelectList, nullptr);
    EXPECT_EQ(TypeSelectList->Count(), 0);
    // With nothing to walk through, no walk begins: the list exists but is empty, and the mode
    // stays at 0.
    EXPECT_EQ(TypeSelectMode, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"empty"});
}

TEST_F(Selection, ATankDestroyedBetweenTwoPressesLeavesTheList) {
    int const strengths[] = {50, 150, 150};
    for (int i = 0; i < 3; i++) tanks[i]->Strength = strengths[i];
    Select_Only(Of(tanks, {0, 1, 2}));
    Select_By_Health(true);
    ASSERT_EQ(TypeSelectList->Count(), 3);
    // The tank has to leave the list as it is destroyed and not at the next press, or the list
    // would keep a pointer to a dead object. ID gives -1 for a pointer that is not in the list.
    tanks[1]->Delete_Me();
    EXPECT_EQ(TypeSelectList->Count(), 2);
    EXPECT_EQ(TypeSelectList->ID(tanks[1]), -1);
    message_lines::Stage::Clear();
    Select_By_Health(true);
    EXPECT_EQ(Selected(), Of(tanks, {2}));
    EXPECT_EQ(Messages(), std::vector<std::string>{"1 HEAVILY DAMAGED worth 700"});
}

// The list keeps its order and loses the last copy of a pointer; freeing it leaves none.
TEST_F(Selection, DetachingFromTheListAndFreeingIt) {
    // No list exists yet, and the call must cope with that null pointer.
    Detach_From_Command_List(tanks[0]);
    TypeSelectList = new DynamicVectorClass<TechnoClass*>;
    // Tank 0 is entered twice. Taking out the last copy gives 0, 1, 2, while taking out the first
    // would give 1, 0, 2, so the order checked below tells the two apart.
    for (int i : {0, 1, 0, 2}) TypeSelectList->Add(tanks[i]);
    Detach_From_Command_List(tanks[0]);
    ASSERT_EQ(TypeSelectList->Count(), 3);
    EXPECT_EQ((*TypeSelectList)[0], tanks[0]);
    EXPECT_EQ((*TypeSelectList)[1], tanks[1]);
    EXPECT_EQ((*TypeSelectList)[2], tanks[2]);
    // A pointer that is not in the list leaves it unchanged.
    Detach_From_Command_List(soldiers[0]);
    EXPECT_EQ(TypeSelectList->Count(), 3);
    Free_Type_Select_List();
    EXPECT_EQ(TypeSelectList, nullptr);
}

// ---- The walk by cost ----

TEST_F(Selection, PickingTypesByCost) {
    UnitTypeClass* const a = new UnitTypeClass("DA");
    UnitTypeClass* const b = new UnitTypeClass("DB");
    UnitTypeClass* const c = new UnitTypeClass("DC");
    UnitTypeClass* const z = new UnitTypeClass("DZ");
    a->Cost = 100;
    b->Cost = 300;
    c->Cost = 200;
    z->Cost = 0;
    // The units are made but never placed, since picking by cost needs just their types and costs.
    // They stay in the global unit list, and TearDown deletes them from there.
    auto list_of = [&](std::vector<UnitTypeClass*> const& types) {
        DynamicVectorClass<TechnoClass*> list;
        for (UnitTypeClass* type : types) list.Add(new UnitClass(type, Human));
        return list;
    };
    // A 300, B 300, C 200.
    DynamicVectorClass<TechnoClass*> const mixed = list_of({a, b, a, c, a});
    // One unit of cost 100 and one of cost 0, for the case where the rest of the list has no
    // value.
    DynamicVectorClass<TechnoClass*> const cheap = list_of({a, z});
    DynamicVectorClass<TechnoClass*> const none;
    // previous and limit are the type name and total of the last step, and name and total are what
    // the next step should give. A total must be strictly below the limit to be picked: after DA
    // at 300, DB's equal 300 is passed over and DC at 200 is next. An empty list gives back the
    // previous name with a total of 0, or an empty name if there was none.
    struct Case {
        DynamicVectorClass<TechnoClass*> const* list;
        char const* previous;
        int limit;
        char const* name;
        int total;
    } const cases[] = {
        {&mixed, nullptr, INT_MAX, "DA", 300}, // a tie goes to the first seen
        {&mixed, "DA", 300, "DC", 200},        // B's 300 is not below the limit
        {&mixed, "DC", 200, "DA", 300},        // nothing below: from the top again
        {&mixed, "DB", 301, "DA", 300},
        {&cheap, "DA", 100, "DA", 100}, // Z's total of 0 counts as none
        {&none, "DQ", 50, "DQ", 0},
        {&none, nullptr, INT_MAX, "", 0},
    };
    for (Case const& k : cases) {
        // Starting from -1 shows that the total is written in every case, including those where it
        // should be 0.
        int total = -1;
        char* const name = Pick_Type_By_Cost(k.list, k.previous, k.limit, total);
        EXPECT_STREQ(name, k.name) << (k.previous != nullptr ? k.previous : "none") << " " << k.limit;
        EXPECT_EQ(total, k.total) << k.name;
        // The name comes back as a new array that the caller owns, also when it is empty.
        delete[] name;
    }
}

TEST_F(Selection, TheTypeWalkGoesFromTheMostValuableTypeDown) {
    // The ranking goes by the total for a type: two tanks make 1400, two soldiers 400.
    Select_Only(std::vector<ObjectClass*>{tanks[0], soldiers[0], soldiers[1], tanks[1]});
    Select_By_Type(true);
    EXPECT_EQ(Selected(), Of(tanks, {0, 1}));
    EXPECT_STREQ(LastTypeName, "DTANK");
    EXPECT_EQ(LastTypeCost, 1400);
    EXPECT_EQ(TypeSelectMode, 5);
    Select_By_Type(true);
    EXPECT_EQ(Selected(), Of(soldiers, {0, 1}));
    EXPECT_STREQ(LastTypeName, "DGI");
    EXPECT_EQ(LastTypeCost, 400);
    // Nothing is below 400, so the walk starts again with the tanks. As this press adds, the
    // soldiers stay in front.
    Select_By_Type(false);
    EXPECT_EQ(Selected(), (std::vector<ObjectClass*>{soldiers[0], soldiers[1], tanks[0], tanks[1]}));
}

// ---- Texts ----

TEST_F(Selection, TheInfoTextStaysInsideItsBuffers) {
    Select_Only(Of(tanks, {0}));
    // The list is handed to the global, so TearDown frees it with the rest.
    TypeSelectList = Collect_Selected();
    std::u16string const long_label(150, u'a');
    WCHAR text[256];
    Get_Selection_Info_Text(text, 256, long_label.c_str());
    // The label is put into capitals and cut to 99 characters, while the count and the worth
    // around it are kept.
    EXPECT_EQ(std::u16string(text), u"1 " + std::u16string(99, u'A') + u" worth 700");

    // A format longer than the buffer is cut at 255 characters and ended.
    std::u16string const wide = std::u16string(300, u'x') + u"%d";
    // The table loaded in SetUp has to go before new texts are loaded under the same names.
    StringTable::Unload();
    tv2port::paths_testing::forget_listings();
    ASSERT_NO_FATAL_FAILURE(Strings({{"MSG:UnitsWorth", {{wide}}}, {"MSG:NavEmpty", {{u"%s%s%n"}}}}));
    Get_Selection_Info_Text(text, 256, u"label");
    // 255 characters and the terminator fill the buffer of 256 exactly.
    EXPECT_EQ(std::u16string(text), std::u16string(255, u'x'));
    // Conversions the values do not fit print as they stand.
    Get_Selection_Info_Text(text, 256, nullptr);
    EXPECT_EQ(std::u16string(text), u"%s%s%n");
    WCHAR small[4];
    // Room for three characters and the terminator, so the text ends in the middle of its second
    // conversion. A null label selects the MSG:NavEmpty text here as well.
    Get_Selection_Info_Text(small, 4, nullptr);
    EXPECT_EQ(std::u16string(small), u"%s%");
}

// ---- Centring ----

TEST_F(Selection, CentreOnThePrimaryYard) {
    BuildingClass* const depot = Place_Building(Depot, Human, 120, 124);
    BuildingClass* const yard = Place_Building(Yard, Human, 140, 136);
    // The depot comes first in the lists, so a walk from the front would stop there. The primary
    // yard has to go before it.
    yard->IsPrimaryFactory = true;
    (void)depot;
    Command_Center_Base();
    EXPECT_EQ(view->Position, Pixel_Of(yard->Center_Coord()));
#if TV2_EDITION_QM
    // A trigger's centre-on-base action takes the view to the same place.
    view->Set_Tactical_Position(Cell_Centre(100, 100));
    TActionClass* const action = new TActionClass;
    action->Action = TActionType(145);
    EXPECT_TRUE((*action)(Human, nullptr, nullptr, CELL_NONE));
    EXPECT_EQ(view->Position, Pixel_Of(yard->Center_Coord()));
    delete action;
#endif
}

// Depot A in the lists before depot B: the base game walks the global list from the first, the
// expansion the house's list from the last, and there a base centre wins.
TEST_F(Selection, CentreOnTheFirstBuildingOfTheWalk) {
    // The rival's depot is placed first of all, so a walk that ignored the owner would stop at it.
    BuildingClass* const rival = Place_Building(Depot, Rival, 132, 127);
    BuildingClass* const a = Place_Building(Depot, Human, 120, 124);
    BuildingClass* const b = Place_Building(Depot, Human, 140, 136);
    (void)rival;
    Command_Center_Base();
#if TV2_EDITION_QM
    EXPECT_EQ(view->Position, Pixel_Of(b->Center_Coord()));
    // Once a base centre is set it goes before any building, and the view moves to that cell
    // although nothing stands there.
    Human->Set_Base_Center(Cell(118, 138));
    Command_Center_Base();
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(118, 138)));
    (void)a;
#else
    EXPECT_EQ(view->Position, Pixel_Of(a->Center_Coord()));
    (void)b;
#endif
}

TEST_F(Selection, CentreOnABaseUnitOrStayAndStopFollowing) {
    UnitTypeClass* const mcv = new UnitTypeClass("DMCV");
    mcv->Owner = -1;
    mcv->SpeedType = SPEED_TRACK;
    mcv->Locomotor = LocomotionClass::CLSIDs::Drive;
    mcv->Strength = 300;
    // No building is placed in this test, so the command has to look among the units. The eight
    // tanks come before the truck in the list but are not base units.
    Rule->BaseUnit.Add(mcv);
    UnitClass* const truck = Place_Tank(Human, 138, 124, mcv);
    Human->UnitCount = 9;
    Command_Center_Base();
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(138, 124)));

    // Without a base unit the view stays, following ends and the screen is to be redrawn.
    Rule->BaseUnit.Clear();
    Look_Away();
    Point2D const away = view->Position;
    Map.Set_To_Follow(truck);
    // Cleared by hand, so that the 1 read below must come from the command.
    Map.IsToRedraw = 0;
    Command_Center_Base();
    EXPECT_EQ(view->Position, away);
    EXPECT_EQ(Map.Object_To_Follow(), nullptr);
    EXPECT_EQ(Map.IsToRedraw, 1);
    // A building being placed aims at the cell now under the pointer.
    Map.PendingObjectType = Depot;
    // A real cell is put in first, so that reading CELL_NONE afterwards shows the command threw
    // away the old aim.
    Map.ZoneCell = Cell(3, 4);
    Command_Center_Base();
    EXPECT_EQ(Map.ZoneCell, CELL_NONE);
}

TEST_F(Selection, NextObjectAndCentreView) {
    for (UnitClass* tank : tanks) tank->IsDiscoveredByPlayer = tank->IsInsideMap = true;
    Select_Only(Of(tanks, {2}));
    Look_Away();
    Command_Center_View();
    EXPECT_EQ(view->Position, Pixel_Of(Cell_Centre(127, 130)));
    // The expected object is asked for before the command runs, because the answer depends on the
    // object given and the command changes the selection. Going back from it must lead to tank 2
    // again.
    ObjectClass* const next = Map.Next_Object(tanks[2]);
    ASSERT_NE(next, nullptr);
    Command_Next_Object();
    EXPECT_EQ(Selected(), std::vector<ObjectClass*>{next});
    EXPECT_EQ(view->Position, Pixel_Of(next->Center_Coord()));
    Command_Prev_Object();
    EXPECT_EQ(Selected(), Of(tanks, {2}));
    // With nothing selected centring does nothing.
    Unselect_All();
    Look_Away();
    Point2D const away = view->Position;
    Command_Center_View();
    EXPECT_EQ(view->Position, away);
}

// ---- State ----

TEST_F(Selection, EverySelectionChangeEndsTheWalkAndAttackMove) {
    // Three ways to change the state: selecting an object, clearing the selection, and setting the
    // mode. Step 1 has something to clear because step 0 left tank 6 selected.
    for (int step = 0; step < 3; step++) {
        // Written straight into the global, since Set_Type_Select_Mode is itself one of the three
        // calls tested.
        TypeSelectMode = 3;
        AttackMoveMode = true;
        if (step == 0) tanks[6]->Select();
        if (step == 1) Unselect_All();
        if (step == 2) Set_Type_Select_Mode(4);
        // The first two ways end at mode 0, while the setter must leave the mode it was given.
        // Attack-move ends in all three.
        EXPECT_EQ(TypeSelectMode, step == 2 ? 4 : 0) << step;
        EXPECT_FALSE(AttackMoveMode) << step;
    }
}

TEST_F(Selection, TheResetOfEachEdition) {
    tv2test::FakeClock clock;
    GroupSelectGroup = 4;
    // Neither edition resets to 77, so a field the reset skipped would still show it.
    GroupSelectFrame = RadarJumpFrame = CheerFrame = 77;
    Reset_Group_Select();
    EXPECT_EQ(GroupSelectGroup, -1);
#if TV2_EDITION_QM
    // The fake clock stands still between the reset and this line, so the tick counts can be
    // compared exactly. 1601 milliseconds back is well past the 800 allowed for a second press.
    int const long_ago = int(GetTickCount() - 1601);
    EXPECT_EQ(GroupSelectFrame, long_ago);
    EXPECT_EQ(RadarJumpFrame, long_ago);
    EXPECT_EQ(CheerFrame, -100);
#else
    // 100 frames before the start of a game is further back than the 25 frames of a second press,
    // so even a press at frame 0 counts as a first one.
    EXPECT_EQ(GroupSelectFrame, -100);
    EXPECT_EQ(RadarJumpFrame, -100);
    // Back to the start, so that a new game may cheer at once.
    EXPECT_EQ(CheerFrame, 0);
#endif
}

// ---- The type-select key over the mouse ----

TEST_F(Selection, WithTheKeyHeldABandTakesTheTypeAndAClickDropsIt) {
    tv2test::FakeClock clock;
    Type_Select_Key_Down();
    // A band over tank 1 only (recorded at (50, 20)).
    view->Start_Rubber_Band(Point2D{45, 15});
    view->Modify_Rubber_Band(Point2D{55, 25});
    // The band is started and stretched directly on the view, so the flag a mouse drag would leave
    // on the map is set by hand. The release then treats the event as the end of a band, which is
    // why it is given no clicked object.
    Map.IsRubberBand = true;
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(126, 130), nullptr, ACTION_SELECT, false);
    EXPECT_EQ(Selected(), Of(tanks, {0, 1, 2, 3}));
    // Widened, the same band takes the tanks of the whole map.
    SelectAcrossMap = true;
    view->Start_Rubber_Band(Point2D{45, 15});
    view->Modify_Rubber_Band(Point2D{55, 25});
    view->Select_Rubber_Band(nullptr);
    EXPECT_EQ(Selected().size(), 8u);
    std::vector<ObjectClass*> met;
    // The callback is a plain function without captures, so the list to fill travels through the
    // void pointer and is cast back inside.
    For_Each_Of_Type(
        "DTANK",
        [](TechnoClass* techno, void* list) {
            static_cast<std::vector<ObjectClass*>*>(list)->push_back(techno);
        },
        &met);
    EXPECT_EQ(met, Of(tanks, {0, 1, 2, 3, 4, 5, 6, 7}));
    Unselect_Type("DTANK");
    EXPECT_TRUE(Selected().empty());
    // The clicks below are meant to take the units on screen. Left on, the flag would widen them
    // to the whole map.
    SelectAcrossMap = false;

    Select_Only(std::vector<ObjectClass*>{tanks[0], soldiers[0], soldiers[1]});
    // The clicked soldier is selected, so its whole type is dropped and the tank stays. The next
    // click is on an unselected soldier and adds the type back, both soldiers on screen.
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(125, 134), soldiers[0], ACTION_TOGGLE_SELECT, false);
    EXPECT_EQ(Selected(), Of(tanks, {0}));
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(125, 134), soldiers[1], ACTION_TOGGLE_SELECT, false);
    EXPECT_EQ(Selected(), (std::vector<ObjectClass*>{tanks[0], soldiers[0], soldiers[1]}));
    // A plain click replaces the selection by the clicked one's kind.
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(126, 130), tanks[1], ACTION_SELECT, false);
    EXPECT_EQ(Selected(), Of(tanks, {0, 1, 2, 3}));

    // Key up after a hold: the band takes what lies in it and the click the one clicked.
    clock.advance_ms(600);
    // 600 milliseconds is more than the 500 of a tap, so letting go ends the hold without running
    // type select.
    Type_Select_Key_Up();
    Unselect_All();
    view->Start_Rubber_Band(Point2D{45, 15});
    view->Modify_Rubber_Band(Point2D{55, 25});
    Map.IsRubberBand = true;
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(126, 130), nullptr, ACTION_SELECT, false);
    EXPECT_EQ(Selected(), Of(tanks, {1}));
    Map.Mouse_Left_Release(Coord(0, 0, 0), Cell(125, 134), soldiers[0], ACTION_TOGGLE_SELECT, false);
    EXPECT_EQ(Selected(), (std::vector<ObjectClass*>{tanks[1], soldiers[0]}));
}

// ---- Through the keys ----

TEST_F(Selection, TheKeysReachTheTeamsAndTheCombatants) {
    // The numbers in the file must match the ones passed to Keyboard_Process below. Init_Commands
    // comes after the file is written, so that it finds these bindings.
    Key_File("[Hotkey]\nTeamCreate_1=561\nTeamSelect_1=49\nCombatantSelect=65\n");
    Init_Commands();
    Select_Only(Of(tanks, {4, 6}));
    int key = 561;
    Keyboard_Process(key);
    Unselect_All();
    key = 49;
    Keyboard_Process(key);
    // Neither tank is in the screen record, so the team key brings back units that are off the
    // screen.
    EXPECT_EQ(Selected(), Of(tanks, {4, 6}));

    Select_Only(Of(soldiers, {1}));
    // The file binds the key without shift, yet the shifted key reaches the same command and turns
    // replacing into adding: the soldier stays in front of the four tanks.
    key = 65 | KN_SHIFT_BIT;
    Keyboard_Process(key);
    EXPECT_EQ(Selected(), (std::vector<ObjectClass*>{soldiers[1], tanks[0], tanks[1], tanks[2], tanks[3]}));
    // The shifted press already selected the tanks on screen, so this one goes on to the whole map
    // and, without shift, replaces the selection.
    key = 65;
    Keyboard_Process(key);
    EXPECT_EQ(Selected().size(), 8u) << "all on screen selected: the map's tanks, the soldier dropped";
}

} // namespace uicmnds_test
