// Team script steps: what each step number makes a team in action do and when it ends, the picks
// of a building by threat or distance, and the talk bubble.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/fastmath.h"
#include "foundation/random.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/map.h"
#include "session/session.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "tests/engine/triggers/trigger_world.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/game_sound.h"
#include "triggers/script.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace teamstep_test {

// A vehicle whose threat scan finds what the test says.
struct Hunter : UnitClass {
    using UnitClass::UnitClass;
    // The three arguments are ignored, so a threat step sees the same answer whatever category,
    // centre or flag it passes. With Found null the scan reports nothing, which is the default for
    // a fresh vehicle.
    AbstractClass* Greatest_Threat(ThreatType, Coord const&, bool) const override { return Found; }
    // A plain pointer that nothing resets when its object goes. A test that deletes the prey and
    // keeps ticking has to clear it first, or the next scan would hand out a dangling pointer.
    AbstractClass* Found = nullptr;
};

// The fixture the other fixtures here build on. Type makes a team type from a list of steps,
// Acting makes a team of it and brings it into action, and Tick then runs it one step at a time.
// Units and buildings are mostly written field by field and not run themselves, so what changes
// between ticks is the team's doing or the test's.
struct Steps : TriggerWorld {
    void SetUp() override {
        TriggerWorld::SetUp();
        // The base fixture's scenario goes first and the pointer is cleared, because map.Start()
        // brings up the scenario used here. TearDown mirrors this in reverse: it stops the map,
        // then puts a new ScenarioClass in place so that the base teardown has one again.
        delete Scen;
        Scen = nullptr;
        map.Start();
        Session.Type = GAME_NORMAL;
        ScenarioInit = 0;
        // Frame is a global that Tick moves on, so it has to go back to zero here or a test would
        // start at the frame where the previous one stopped.
        Frame = 0;
        Tank = new UnitTypeClass("DTANK");
        Own = Houses[0];
        Rival = Houses[1];
        // Enemy holds a house number, here that of Rival, which is Houses[1]. The tests write -1
        // for a house without an enemy.
        Own->Enemy = 1;
        PlayerPtr = Own;
    }
    void TearDown() override {
        // ScenarioInit is a counter, raised while objects are deleted and lowered again
        // afterwards. The tests that delete units or buildings themselves use the same bracket,
        // and each raise needs its matching lower or the next test code runs with the counter
        // still up.
        ++ScenarioInit;
        while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
        // Deleting a building takes it out of the list, so the loop runs from the end: counting
        // upwards would skip the entry that moves into the freed place.
        for (int i = Buildings.Count() - 1; i >= 0; --i) delete Buildings[i];
        --ScenarioInit;
        while (Scripts.Count() > 0) delete Scripts[Scripts.Count() - 1];
        PlayerPtr = nullptr;
        map.Stop();
        Scen = new ScenarioClass;
        TriggerWorld::TearDown();
    }

    // A type of `tanks` vehicles running the steps.
    TeamTypeClass* Type(char const* id, int tanks, std::vector<TeamMissionClass> const& steps) {
        // Find_Or_Make hands back the existing type when the id was used before, so a second call
        // with the same id rewrites the type that an earlier team may still be using. Tests that
        // keep one team while making another therefore mostly pass a second id.
        TeamTypeClass* type = TeamTypeClass::Find_Or_Make(id);
        std::string const name = std::string("TF") + id;
        TaskForceClass* force = TaskForceClass::Find_Or_Make(name.c_str());
        // The force may come back with the lines of an earlier call. Without this reset, and the
        // one of MissionCount below, a test that loops over cases would append to the previous
        // case's members and steps.
        force->Count = 0;
        // With tanks at 0 the force stays without a line. Crew relies on that and fills in the
        // lines itself, one for each kind of member.
        if (tanks > 0) force->Members[force->Count++] = EnlistedMemberClass(tanks, Tank);
        type->TaskForce = force;
        type->Script = ScriptTypeClass::Find_Or_Make((std::string("SC") + id).c_str());
        type->Script->MissionCount = 0;
        for (TeamMissionClass const& step : steps) type->Script->Add_Mission(step.Mission, step.Argument);
        return type;
    }
    // Puts a unit into a usable state by writing its fields. Location is set without entering the
    // unit in any cell's object list, so code that looks into a cell does not find it. Tests that
    // need it found set IsInLimbo back to true and call Unlimbo.
    template <class T> static T* Ready(T* foot, Coord const& at) {
        foot->Strength = 100;
        foot->IsInLimbo = false;
        foot->RecruitableA = true;
        foot->RecruitableB = true;
        foot->Mission = MISSION_NONE;
        foot->Location = at;
        return foot;
    }
    // A cell of the 20 x 20 map, which holds (20, 20) and the cells around it.
    static Cell Spot(int x, int y) {
        Cell const cell{short(x), short(y)};
        // The check is not fatal: a bad coordinate is reported and the cell is still returned, so
        // the caller goes on and may fail again further down.
        EXPECT_TRUE(Map.Is_Valid(cell)) << x << "," << y;
        return cell;
    }
    static Coord At(int x, int y) { return Cell_Centre(Spot(x, y)); }
    // With no house given the vehicle belongs to Own. The default place is the middle of the small
    // map, so several cars made without arguments share one spot, which works because they are not
    // entered in the cell's list.
    Hunter* Car(Coord const& at = At(20, 20), HouseClass* house = nullptr) {
        return Ready(new Hunter(Tank, house != nullptr ? house : Own), at);
    }
    // A team of the members, brought into action: the next tick begins its first step.
    TeamClass* Acting(std::vector<TeamMissionClass> const& steps, std::vector<FootClass*> const& members,
                      char const* id = "TTSTEP") {
        // The task force gets as many tanks as there are members, so the team is at full strength
        // from the start and does not hold back for recruits.
        TeamClass* team = new TeamClass(Type(id, int(members.size()), steps), Own, nullptr);
        for (FootClass* member : members) EXPECT_TRUE(team->AddMember(member, false));
        // Set by hand after the members are added, since no unit runs here that could report
        // having joined. With it set, the single AI call below is enough to bring the team into
        // action.
        for (FootClass* member : members) member->TeamJoined = true;
        team->AI();
        EXPECT_TRUE(team->IsInAction);
        EXPECT_EQ(team->Script->CurrentMission, -1);
        return team;
    }
    // One tick of the team, a frame later.
    static void Tick(TeamClass* team) {
        // The team acts at the current frame and the frame moves on afterwards. The AI call inside
        // Acting does not move it, so in a fresh test the first step runs at frame 0.
        team->AI();
        ++Frame;
    }
    // Looks the pointer up in the list without following it, so it can be asked about a team that
    // has already been deleted. A new team at the same address would also count as alive, and the
    // seeded runs compare the serial number as well for that reason.
    static bool Alive(TeamClass const* team) { return ::Teams.ID(const_cast<TeamClass*>(team)) >= 0; }
    static int Step_Of(TeamClass const* team) { return team->Script->CurrentMission; }

    void Waypoint(int number, Cell const& cell) { Scen->Set_Waypoint(number, cell); }

    tv2test::ClearMapInPlay map;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Rival = nullptr;
};

// Pairs of a step number and the kind of argument that step takes. Several steps share a kind,
// such as 0 and 57 with 15, or 46 and 58 with 36. Numbers below or above the table give 0, the
// same answer as step 2, and INT_MIN checks that a negative number is not used as an index.
TEST(TeamMissionNeeds, KindsOfTheTable) {
    struct Case {
        int step, kind;
    } const cases[] = {{0, 15},  {1, 9},   {2, 0},   {4, 19},  {6, 10},  {8, 37}, {11, 18}, {17, 20},
                       {18, 12}, {20, 13}, {24, 4},  {25, 3},  {26, 2},  {27, 1}, {34, 32}, {39, 29},
                       {46, 36}, {51, 41}, {52, 42}, {57, 15}, {58, 36}, {-1, 0}, {65, 0},  {INT_MIN, 0}};
    for (Case const& c : cases) EXPECT_EQ(TeamMission_Needs(c.step), c.kind) << c.step;
#if TV2_EDITION_QM
    EXPECT_EQ(TeamMission_Needs(59), 9);
#else
    EXPECT_EQ(TeamMission_Needs(59), 0) << "the base edition's table ends at 58";
#endif
    // Holds in both editions: 60 is past the last entry of either table, although the expansion
    // does run a step of that number, as a later test shows.
    EXPECT_EQ(TeamMission_Needs(60), 0);
}

TEST_F(Steps, AMoveAndAJumpBackRepeatForEver) {
    Waypoint(5, Spot(22, 20));
    // The car already stands on the waypoint, so the move step is over on the tick it begins. That
    // gives the strict alternation below with no travel time in it.
    Hunter* car = Car(At(22, 20));
    TeamClass* team = Acting({{3, 5}, {6, 1}}, {car});
    std::vector<int> seen;
    for (int i = 0; i < 8; i++) {
        Tick(team);
        ASSERT_TRUE(Alive(team));
        seen.push_back(Step_Of(team));
        if (Step_Of(team) == 0) {
            EXPECT_EQ(team->Target, &Map[Spot(22, 20)]) << "waypoint 5's cell";
        }
    }
    // The jump sets the line at once; the next advance lands on the first step.
    EXPECT_EQ(seen, (std::vector<int>{0, -1, 0, -1, 0, -1, 0, -1}));
}

// Argument 0 is stored as 0 - 2 = -2. The next advance reaches -1, which is no line, so nothing
// runs and nothing asks for a further advance. Step 49 stands on the second line as a marker: had
// it been reached, IsSuccess would be set.
TEST_F(Steps, AJumpToLineZeroLeavesNoCurrentStep) {
    TeamClass* team = Acting({{6, 0}, {49, 0}}, {Car()});
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    for (int i = 0; i < 20; i++) Tick(team);
    ASSERT_TRUE(Alive(team));
    EXPECT_EQ(Step_Of(team), -1);
    EXPECT_FALSE(team->IsSuccess) << "no step ran after the jump";
    EXPECT_FALSE(team->IsNextMission);
}

TEST_F(Steps, JumpsFromOutsideNeverWrap) {
    // The position after two ticks, one for the jump and one for the advance. Argument 2 stores 0
    // and advances to 1. Argument 3 stores 1 and advances to 2, past the two lines, so the team
    // goes. INT_MIN and -5 end at -1 just as 0 does, so the subtraction is held at -2 and does not
    // overflow into a large positive line.
    struct Case {
        int argument;
        bool alive;
        int step;
    } const cases[] = {{INT_MIN, true, -1}, {-5, true, -1}, {2, true, 1}, {3, false, 0}, {INT_MAX, false, 0}};
    for (Case const& c : cases) {
        TeamClass* team = Acting({{6, c.argument}, {2, 0}}, {Car()});
        Tick(team);
        Tick(team);
        EXPECT_EQ(Alive(team), c.alive) << c.argument << ": past the last step ends the script";
        // Only a team that is still alive may be read or deleted; where the script ran out, the
        // team has already deleted itself.
        if (Alive(team)) {
            EXPECT_EQ(Step_Of(team), c.step) << c.argument;
            delete team;
        }
    }
}

// The wait is argument times 15, checked from the second tick on, with negative values counting as
// zero. Argument 2 gives 1 + 2 x 15 = 31 ticks, while 0 and -3 end on the first.
TEST_F(Steps, GuardHoldsArgumentTimesFifteenTicks) {
    struct Case {
        int argument, ticks;
    } const cases[] = {{0, 1}, {2, 31}, {-3, 1}};
    for (Case const& c : cases) {
        TeamClass* team = Acting({{5, c.argument}, {2, 0}}, {Car()});
        int ticks = 0;
        do {
            Tick(team);
            ticks++;
        } while (!team->IsNextMission && ticks < 100);
        EXPECT_EQ(ticks, c.ticks) << c.argument << ": the first tick, then 15 per unit";
        delete team;
    }
}

TEST_F(Steps, MoveToAPackedCell) {
    // The small map of the fixture does not reach the cell wanted here, so a 100 x 100 map takes
    // its place and the scenario is started again on it.
    map.Stop();
    tv2test::Make_Map(100, 100);
    map.scenario.Start();
    ASSERT_TRUE(Map.Is_Valid(Cell(104, 7)));
    // The argument packs a cell as y x 128 + x. 1000 = 7 x 128 + 104, so it stands for column 104
    // in row 7.
    TeamClass* team = Acting({{4, 1000}}, {Car(Cell_Centre(Cell(60, 60)))});
    Tick(team);
    EXPECT_EQ(team->Target, &Map[Cell(104, 7)]);
    EXPECT_EQ(team->ArchiveTarget, &Map[Cell(104, 7)]);
    delete team;
    // 127 + 128 x 5000 unpacks to column 127 in row 5000, a well-formed pair far below the map.
    // The negative values and INT_MAX check that the unpacking itself copes with any number before
    // the map is asked.
    for (int argument : {INT_MIN, -1, 127 + 128 * 5000, INT_MAX}) {
        TeamClass* far = Acting({{4, argument}}, {Car(Cell_Centre(Cell(60, 60)))});
        Tick(far);
        EXPECT_EQ(far->Target, nullptr) << argument << ": a cell outside the map gives no target";
        delete far;
    }
}

TEST_F(Steps, NumbersBeyondTheTableAndStepTwoNeverEnd) {
    // Step 2 is used as the closing line of most scripts in these tests for the reason shown here:
    // it holds the team on its line, so the team is still alive to be looked at after the step
    // under test has ended. The 49 that follows would set IsSuccess if the script ever got past
    // the first line.
    for (int step : {70, 2, -7, TEAM_MISSION_LAST + 1}) {
        TeamClass* team = Acting({{step, 0}, {49, 0}}, {Car()});
        for (int i = 0; i < 50; i++) Tick(team);
        ASSERT_TRUE(Alive(team)) << step;
        EXPECT_EQ(Step_Of(team), 0) << step;
        EXPECT_FALSE(team->IsSuccess) << step;
        delete team;
    }
}

// The argument is the flash count, given to the whole member list within one tick. Two members are
// used so that a step stopping after the leader would be noticed.
TEST_F(Steps, FlashEveryMemberAndEndAtOnce) {
    Hunter* one = Car();
    Hunter* two = Car();
    TeamClass* team = Acting({{50, 3}, {2, 0}}, {one, two});
    Tick(team);
    EXPECT_EQ(one->Flasher.FlashCount, 3);
    EXPECT_EQ(two->Flasher.FlashCount, 3);
    EXPECT_TRUE(team->IsNextMission);
}

TEST_F(Steps, AttackByCategoryLastsWhileThreatsAreFound) {
    // -1 on the type stands for unlimited ammunition. It rules out the other way for this step to
    // end, so the forty ticks below depend on the threat scan alone.
    Tank->Ammo = -1;
    Hunter* car = Car();
    Hunter* prey = Car(At(24, 24), Rival);
    car->Found = prey;
    TeamClass* team = Acting({{0, 2}, {2, 0}}, {car});
    for (int i = 0; i < 40; i++) {
        Tick(team);
        ASSERT_EQ(Step_Of(team), 0);
        ASSERT_FALSE(team->IsNextMission) << "unlimited ammunition, a threat found";
    }
    EXPECT_EQ(team->Target, prey);
    EXPECT_EQ(car->Target, prey) << "the attack hands the target on";
    EXPECT_EQ(car->MissionQueue, MISSION_ATTACK);

    // Cleared before the prey is deleted. The deletion clears the team's Target, as checked below,
    // but not this pointer, which the next scan would otherwise return.
    car->Found = nullptr;
    ++ScenarioInit;
    delete prey;
    --ScenarioInit;
    EXPECT_EQ(team->Target, nullptr) << "the target's going clears it";
    Tick(team);
    EXPECT_TRUE(team->IsNextMission) << "nothing more to find";
}

TEST_F(Steps, AttackByCategoryEndsOutOfAmmunitionKeepingTheTarget) {
    // The type holds 2 and the car has 0 left, so the car is really empty. With a type value of
    // -1, as in the test above, the car's own count would not matter.
    Tank->Ammo = 2;
    Hunter* car = Car();
    car->Ammo = 0;
    Hunter* prey = Car(At(24, 24), Rival);
    car->Found = prey;
    TeamClass* team = Acting({{0, 2}, {2, 0}}, {car});
    Tick(team);
    // The scan still finds the prey on this tick, so the target is set and the step ends at once.
    // The target stays until the next tick's advance clears it, so code running between the two
    // still sees it.
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(team->Target, prey) << "the advance clears it, not the step";
}

TEST_F(Steps, AttackTheObjectAtAWaypoint) {
    Tank->Ammo = 2;
    Waypoint(7, Spot(23, 21));
    Hunter* prey = Car(At(23, 21), Rival);
    // Ready wrote the unit as out of limbo without entering it in a cell. Putting it back into
    // limbo lets Unlimbo do the real placing, after which the step can find it as the object in
    // the waypoint's cell.
    prey->IsInLimbo = true;
    ASSERT_TRUE(prey->Unlimbo(At(23, 21), DirType{0, 0}));
    Hunter* car = Car();
    car->Ammo = 2;
    TeamClass* team = Acting({{1, 7}, {2, 0}}, {car});
    Tick(team);
    ASSERT_EQ(team->Target, prey) << "the object in the waypoint's cell";
    EXPECT_EQ(car->Target, prey);
    EXPECT_FALSE(team->IsNextMission);
    // The second tick shows that the step holds while target and ammunition are both there, so the
    // ending below is due to the ammunition alone.
    Tick(team);
    EXPECT_FALSE(team->IsNextMission);

    // Unlike the attack by category, this step lets go of its target on the tick it ends: the
    // team's target and the member's are cleared and the member is queued to guard.
    car->Ammo = 0;
    Tick(team);
    EXPECT_TRUE(team->IsNextMission) << "out of ammunition";
    EXPECT_EQ(team->Target, nullptr) << "released";
    EXPECT_EQ(car->Target, nullptr);
    EXPECT_EQ(car->MissionQueue, MISSION_GUARD);
    ++ScenarioInit;
    // Taken off the map before it is deleted, because Unlimbo entered it in the cell's list. A
    // deleted object left there would be met by the next look into that cell.
    prey->Limbo();
    delete prey;
    --ScenarioInit;
}

// The counterpart of the test above with unlimited ammunition, so the step can end only because
// its object is gone. Target and ArchiveTarget must both be empty then; a remembered target would
// point at a deleted unit.
TEST_F(Steps, AttackAWaypointWhoseObjectGoes) {
    Tank->Ammo = -1;
    Waypoint(7, Spot(23, 21));
    Hunter* prey = Car(At(23, 21), Rival);
    prey->IsInLimbo = true;
    ASSERT_TRUE(prey->Unlimbo(At(23, 21), DirType{0, 0}));
    TeamClass* team = Acting({{1, 7}, {2, 0}}, {Car()});
    Tick(team);
    ASSERT_EQ(team->Target, prey);
    ++ScenarioInit;
    prey->Limbo();
    delete prey;
    --ScenarioInit;
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(team->Target, nullptr);
    EXPECT_EQ(team->ArchiveTarget, nullptr);
}

TEST_F(Steps, WaypointsOutsideTheTableGiveNoTarget) {
    // Numbers on either side of the waypoint table, from -1 and the first number past it to the
    // smallest integer. None may be used as an index. For the attack step the end is checked as
    // well as the missing target, for the move step the target alone.
    for (int waypoint : {-1, int(ScenarioClass::WAYPOINT_COUNT), 701, 702, INT_MIN}) {
        TeamClass* attack = Acting({{1, waypoint}, {2, 0}}, {Car()});
        Tick(attack);
        EXPECT_TRUE(attack->IsNextMission) << waypoint << ": an attack step ends";
        EXPECT_EQ(attack->Target, nullptr);
        delete attack;
        TeamClass* move = Acting({{3, waypoint}, {2, 0}}, {Car()});
        Tick(move);
        EXPECT_EQ(move->Target, nullptr) << waypoint << ": a move step releases it";
        delete move;
    }
}

// With no object in the waypoint's cell the step takes the cell itself as its target. Nothing then
// happens to that target that could end the step, so it stays current for the whole thirty ticks.
TEST_F(Steps, SpyOnAnEmptyCellNeverEnds) {
    Waypoint(3, Spot(21, 22));
    TeamClass* team = Acting({{15, 3}, {2, 0}}, {Car()});
    for (int i = 0; i < 30; i++) Tick(team);
    EXPECT_FALSE(team->IsNextMission);
    EXPECT_EQ(team->Target, &Map[Spot(21, 22)]);
}

TEST_F(Steps, ForceFacing) {
    DWORD cookies[2] = {};
    // The drive locomotor is a COM object, so its class factory has to be registered before a
    // vehicle that names it is made. The type's Locomotor is set before the cars for the same
    // reason: the constructor is what creates it. The two cookies are needed again at the end to
    // take the registration back.
    ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&cookies[0], &cookies[1])));
    Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
    Hunter* one = Car();
    Hunter* two = Car();
    ASSERT_TRUE(one->Locomotor) << "the test vehicles have a locomotor";
    // Eight facings share the 65536 values of a direction, 8192 apart. Argument 10 wraps to facing
    // 2, and 2 x 8192 = 16384.
    TeamClass* team = Acting({{42, 10}, {2, 0}}, {one, two});
    Tick(team);
    EXPECT_EQ(one->PrimaryFacing.Desired().Raw, 16384) << "(10 mod 8) x 8192";
    EXPECT_EQ(two->PrimaryFacing.Desired().Raw, 16384);
    EXPECT_TRUE(team->IsNextMission) << "nobody moves";

    // A team to which nobody is added. It never comes into action, so its step is called directly
    // with the first line of its script. Having nobody to turn, it has to report its end at once
    // instead of waiting for a turn to finish.
    TeamClass* empty = new TeamClass(Type("TTFACE", 1, {{42, 3}}), Own, nullptr);
    empty->TMission_FORCE_FACING(&empty->Class->Script->MissionList[0]);
    EXPECT_TRUE(empty->IsNextMission) << "without members at once";
    ++ScenarioInit;
    delete team;
    delete empty;
    // The units hold locomotors made by the registered classes, so they go first and the class
    // objects are revoked after them.
    for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
    --ScenarioInit;
    for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
}

// With Stray at 512 a member is called back when it is more than twice that away: 1025 is sent,
// 1024 is not. Under the area guard mission the distance does not matter and the member gets the
// mission itself.
TEST_F(Steps, DoMissionPullsStraysBackUnlessAreaGuard) {
    ::Rule->Stray = 512;
    struct Case {
        int mission, offset;
        bool sent;
    } const cases[] = {
        {MISSION_GUARD, 1025, true}, {MISSION_GUARD, 1024, false}, {MISSION_GUARD_AREA, 1025, false}};
    for (Case const& c : cases) {
        Hunter* centre = Car(At(20, 20));
        Hunter* stray = Car(At(20, 20) + Coord(c.offset, 0, 0));
        TeamClass* team = Acting({{11, c.mission}}, {centre, stray});
        Tick(team);
        // The tick above already gave orders and may have chosen its own centre. Here the centre
        // is fixed to the first car and the stray's destination and missions are wiped, so what is
        // read afterwards comes from the direct call alone.
        team->Zone = centre;
        stray->Assign_Destination(nullptr, true);
        stray->MissionQueue = MISSION_NONE;
        stray->Mission = MISSION_NONE;
        // The step is called directly and not through AI, so that nothing the team does before a
        // step can replace the centre or the cleared orders.
        team->TMission_DO(&team->Class->Script->MissionList[0]);
        if (c.sent) {
            EXPECT_EQ(stray->MissionQueue, MISSION_MOVE) << c.offset;
            EXPECT_EQ(stray->Destination, &Map[Cell_Of(centre->Center_Coord())]);
        } else {
            EXPECT_EQ(stray->MissionQueue, MissionType(c.mission)) << c.offset << " " << c.mission;
            EXPECT_EQ(stray->Destination, nullptr);
        }
        EXPECT_FALSE(team->IsNextMission) << "never ends";
        delete team;
    }
}

TEST_F(Steps, ChangeScript) {
    ScriptTypeClass* other = ScriptTypeClass::Find_Or_Make("SCOTHER");
    other->MissionCount = 0;
    other->Add_Mission(49, 0);
    // The step's argument is the position in the list of script types, so the index has to be
    // asked for once the type exists.
    int const index = ScriptTypes.ID(other);
    TeamClass* team = Acting({{17, index}, {2, 0}}, {Car()});
    Tick(team);
    ASSERT_NE(team->Script, nullptr);
    EXPECT_EQ(team->Script->Type, other);
    // The new script begins before its first line, and no advance is requested. The team therefore
    // stands still for the five ticks below although its next line is a valid one.
    EXPECT_EQ(Step_Of(team), -1);
    EXPECT_FALSE(team->IsNextMission);
    for (int i = 0; i < 5; i++) Tick(team);
    EXPECT_FALSE(team->IsSuccess) << "no step until the team is next brought into action";
    team->Flag_Into_Action();
    Tick(team);
    EXPECT_TRUE(team->IsSuccess) << "the new script's first step";

    // An index that names no script type leaves the script as it is and counts as a finished step,
    // so the team goes on to its next line and does not stop for good.
    for (int bad : {-1, ScriptTypes.Count() + 5, INT_MIN}) {
        TeamClass* kept = Acting({{17, bad}, {2, 0}}, {Car()}, "TTKEEP");
        ScriptTypeClass* const was = kept->Script->Type;
        Tick(kept);
        EXPECT_TRUE(kept->IsNextMission) << bad;
        EXPECT_EQ(kept->Script->Type, was);
        delete kept;
    }
}

TEST_F(Steps, ChangeTeam) {
    // The new type has room for both members. They move over within the tick, and the old team is
    // gone by the time AI returns, so team may be used below only as a pointer to look up.
    TeamTypeClass* next = Type("TTNEXT", 2, {{2, 0}});
    int const index = TeamTypes.ID(next);
    Hunter* one = Car();
    Hunter* two = Car();
    TeamClass* team = Acting({{18, index}}, {one, two});
    Tick(team);
    EXPECT_FALSE(Alive(team)) << "the old team is deleted";
    ASSERT_NE(one->Team, nullptr);
    EXPECT_EQ(one->Team->Class, next);
    EXPECT_EQ(two->Team, one->Team);
    // Both are counted in the same new team, so the step makes one team for the group and not one
    // per member.
    EXPECT_EQ(one->Team->Total, 2);

    Hunter* three = Car();
    // Another id, as the members above now belong to a team of TTNEXT and this team needs a type
    // with a task force of one. An index past the list keeps the team and its members and merely
    // ends the step.
    TeamClass* kept = Acting({{18, TeamTypes.Count() + 3}, {2, 0}}, {three}, "TTSTAY");
    Tick(kept);
    EXPECT_TRUE(Alive(kept));
    EXPECT_TRUE(kept->IsNextMission);
    EXPECT_EQ(three->Team, kept) << "members kept";
}

TEST_F(Steps, SelfDestructHitsEveryLiveMemberOnce) {
    // The step deals its damage with the rules' C4 warhead, so one has to be set. It is taken out
    // again at the end, since the rules object is shared with whatever runs next.
    WarheadTypeClass* c4 = new WarheadTypeClass("DC4");
    ::Rule->C4Warhead = c4;
    std::vector<Hunter*> cars;
    for (int i = 0; i < 3; i++) {
        Hunter* car = Car();
        car->IsInLimbo = true;
        ASSERT_TRUE(car->Unlimbo(At(20 + i, 22), DirType{0, 0}));
        cars.push_back(car);
    }
    // One member is weaker than the others, so the damage cannot be a fixed amount that happens to
    // fit: each has to lose exactly what it had.
    cars[1]->Strength = 40;
    TeamClass* team = Acting({{31, 0}, {2, 0}}, {cars[0], cars[1], cars[2]});
    // A destroyed unit may still be listed with no strength or may already be gone. Both are
    // counted: with one lying at zero and two removed the sum is 1 + (3 - 1) = 3.
    int const before = Units.Count();
    Tick(team);
    EXPECT_TRUE(!Alive(team) || team->IsNextMission);
    int dead = 0;
    for (int i = 0; i < Units.Count(); i++)
        if (Units[i]->Strength <= 0) dead++;
    EXPECT_EQ(dead + (before - Units.Count()), 3) << "each member took its whole strength";
    ::Rule->C4Warhead = nullptr;
}

// Steps 7 and 23 flag the team's own house. The flags are cleared in between so that each check
// stands alone. For steps 29 and 30 the editions differ in which house is meant, so the team
// belongs to Own while its type names Rival, and the two answers can be told apart.
TEST_F(Steps, WinLoseAndTheHouseFlags) {
    TeamClass* win = Acting({{7, 0}, {2, 0}}, {Car()});
    Tick(win);
    EXPECT_TRUE(Own->IsToWin);
    EXPECT_TRUE(win->IsNextMission);
    Own->IsToWin = false;
    TeamClass* lose = Acting({{23, 0}, {2, 0}}, {Car()}, "TTLOSE");
    Tick(lose);
    EXPECT_TRUE(Own->IsToLose);
    Own->IsToLose = false;

    // The base edition flags the house the team's type names.
    TeamTypeClass* type = Type("TTMAKE", 1, {{29, 0}, {30, 0}, {2, 0}});
    type->House = Rival;
    TeamClass* team = new TeamClass(type, Own, nullptr);
    ASSERT_TRUE(team->AddMember(Car(), false));
    team->AI();
    // Two ticks, one for each of the two steps: both end at once. The third line then holds the
    // team.
    Tick(team);
    Tick(team);
#if TV2_EDITION_QM
    EXPECT_TRUE(Own->ProductionStarted);
    EXPECT_FALSE(Rival->ProductionStarted);
    EXPECT_EQ(Own->MoneyState, 4);
#else
    EXPECT_TRUE(Rival->ProductionStarted);
    EXPECT_FALSE(Own->ProductionStarted);
    EXPECT_EQ(Rival->MoneyState, 4);
#endif
}

// Each of the first six steps ends on its tick, so one Tick corresponds to one line. 12 sets a
// global variable and 38 clears it, 39 sets a local one, 25 plays a sound, 24 plays speech and 49
// marks success. After seven ticks the script stands on index 6, the closing line.
TEST_F(Steps, VariablesSoundAndSuccess) {
    TeamClass* team = Acting({{12, 3}, {39, 4}, {38, 3}, {25, 17}, {24, 5}, {49, 0}, {2, 0}}, {Car()});
    // The list of heard sounds outlives a test. Emptied here, it makes the counts below those of
    // this script only.
    tv2test::HeardSounds.Clear();
    Tick(team);
    EXPECT_TRUE(Scen->GlobalFlags[3].Value);
    Tick(team);
    EXPECT_TRUE(Scen->LocalFlags[4].Value);
    Tick(team);
    EXPECT_FALSE(Scen->GlobalFlags[3].Value);
    // The fourth line, sound 17. Speech follows on the next line and must leave the count at one.
    Tick(team);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 17);
    EXPECT_EQ(tv2test::HeardSounds[0].Pan, 8192);
    Tick(team);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1) << "speech plays nothing";
    Tick(team);
    EXPECT_TRUE(team->IsSuccess);
    Tick(team);
    EXPECT_EQ(Step_Of(team), 6);
}

#if TV2_EDITION_QM
// The waypoint's cell does hold an object, placed properly with Unlimbo. So the step has something
// to find and has to reject it by kind; an empty cell would prove less.
TEST_F(Steps, AttackTheBuildingAtAWaypointWithoutOne) {
    Waypoint(9, Spot(22, 23));
    Hunter* stand = Car(At(22, 23), Rival);
    stand->IsInLimbo = true;
    ASSERT_TRUE(stand->Unlimbo(At(22, 23), DirType{0, 0}));
    TeamClass* team = Acting({{59, 9}, {2, 0}}, {Car()});
    Tick(team);
    EXPECT_EQ(team->Target, nullptr) << "a vehicle is no building";
    EXPECT_TRUE(team->IsNextMission);
    ++ScenarioInit;
    stand->Limbo();
    delete stand;
    --ScenarioInit;
}
#endif

// ---- Seeded scripts ----

// The steps a seeded script draws from: every step of the table but the transport, scouting and
// super-weapon ones, and numbers outside the table.
constexpr int Drawn_Steps[] = {0,  1,  2,  3,  4,  5,  6,  7,  10, 11, 12,      13,     15, 16,
                               17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,      28,     29, 30,
                               31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,      42,     46, 47,
                               49, 50, 51, 52, 58, 59, 65, 70, -1, -9, INT_MIN, INT_MAX};
// The steps that end on the tick they run.
bool Ends_At_Once(int step) {
    // These steps are done on the tick they run whatever their argument is, and the seeded run
    // asserts it. False makes no promise: a guard with argument 0 also ends at once, but a guard
    // with argument 2 does not, so 5 is absent. A step belongs here only if no argument and no
    // state of the team can delay it.
    switch (step) {
    case 7:
    case 12:
    case 13:
    case 19:
    case 20:
    case 21:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 49:
    case 50:
    case 51:
    case 52:
        return true;
    default:
        return false;
    }
}

struct Seeded : Steps {
    // One run of the seeded scripts; a line per tick of what the teams did.
    void Run(int scripts, int ticks, std::vector<unsigned>& lines) {
        // Made on the first run and used again on the second, so both runs work with the same
        // warhead and the list of types does not grow between them.
        WarheadTypeClass* c4 = C4 != nullptr ? C4 : (C4 = new WarheadTypeClass("DSEEDC4"));
        ::Rule->C4Warhead = c4;
        ::Rule->PatrolScan = 0.016;
        // Twelve waypoints in rows of five from (18, 18): number 4 is (22, 18), number 5 is (18,
        // 19) and number 11 is (19, 20). Arguments from 0 to 11 thus name real places and larger
        // ones do not.
        for (int w = 0; w < 12; w++) Waypoint(w, Spot(18 + w % 5, 18 + w / 5));
        for (int seed = 0; seed < scripts; seed++) {
            // Every seed has a generator of its own. A failure reported for one seed can then be
            // looked at alone, since its script does not depend on how much the earlier ones drew.
            Random2Class draw(unsigned(seed) * 7919u + 17u);
            // Timers are measured in frames, so a script must begin at the same frame in both runs
            // for the lines to agree.
            Frame = 0;
            testing::internal::CaptureStderr();
            std::vector<TeamMissionClass> steps;
            int const count = draw(1, 10);
            for (int i = 0; i < count; i++) {
                int const step = Drawn_Steps[draw(0, int(sizeof Drawn_Steps / sizeof Drawn_Steps[0]) - 1)];
                int argument = 0;
                // The argument is drawn without regard to the step, so steps also meet arguments
                // meant for others. The six ways cover waypoints and small indices, values around
                // zero, a building type in the low 16 bits with a property above it, both ends of
                // the integer range, and plain large numbers.
                switch (draw(0, 5)) {
                case 0:
                    argument = draw(0, 11);
                    break;
                case 1:
                    argument = draw(-3, 3);
                    break;
                case 2:
                    argument = draw(0, 0x7FFF) | (draw(0, 5) << 16);
                    break;
                case 3:
                    argument = INT_MIN;
                    break;
                case 4:
                    argument = INT_MAX;
                    break;
                default:
                    argument = draw(0, 100000);
                    break;
                }
                steps.push_back({step, argument});
            }
            int const size = draw(1, 4);
            // Either unlimited or a limit of 3. The cars get 0 to 3 rounds below, so scripts with
            // empty members and with members that cannot run out both occur.
            Tank->Ammo = draw(0, 1) == 0 ? -1 : 3;
            std::vector<FootClass*> members;
            Hunter* prey = Car(At(24, 24), Rival);
            for (int i = 0; i < size; i++) {
                Hunter* car = Car(At(20 + i, 20));
                car->Ammo = draw(0, 3);
                if (draw(0, 1) == 1) car->Found = prey;
                members.push_back(car);
            }
            TeamClass* team = Acting(steps, members, "TTSEED");
            // A change of team deletes this team and makes another, which may land at the same
            // address. The serial tells the two apart; the pointer alone would let the run go on
            // with a team it did not make.
            int const team_id = team->Fetch_Serial();
            for (int tick = 0; tick < ticks && Alive(team) && team->Fetch_Serial() == team_id; tick++) {
                // Noted before AI, because a team that is regrouping, under strength or without
                // members does not run its step on that tick.
                bool const turn = team->IsInAction && !team->IsRegrouping && !team->IsUnderStrength &&
                                  team->Member != nullptr;
                team->AI();
                ++Frame;
                if (!Alive(team) || team->Fetch_Serial() != team_id) break;
                int const at = team->Script->CurrentMission;
                // Read after AI, so this is the step that just ran or the line a jump has moved
                // to, not the one that was current before the tick.
                TeamMissionClass const step = team->Script->Get_Current_Mission();
                // The lower bound is where a jump rests, the upper one is one past the last line,
                // where a script that has run out can stand for a moment.
                ASSERT_GE(at, -2) << "a jump to line 0 or below rests at -2";
                ASSERT_LE(at, team->Script->Type->MissionCount);
                // The same conditions are asked again after the tick. Running the step may itself
                // have taken the members or put the team out of action, and then the rule about
                // ending at once does not apply.
                if (turn && team->IsInAction && !team->IsRegrouping && !team->IsUnderStrength &&
                    team->Member != nullptr && Ends_At_Once(step.Mission)) {
                    ASSERT_TRUE(team->IsNextMission) << "seed " << seed << " step " << step.Mission;
                }
                // Folds the team's state into one number for comparing two runs. The value has no
                // meaning of its own. 2 is added to the line number so that the resting place at
                // -2 becomes 0.
                unsigned line = unsigned(seed) * 2654435761u;
                line ^= unsigned(at + 2) * 40503u ^ unsigned(team->IsNextMission) << 30 ^
                        unsigned(team->Total) << 24;
                line ^= unsigned(team->Target != nullptr) << 29 ^ unsigned(step.Mission) * 97u;
                // The members are mixed in one after another with a multiplication, so a different
                // order in the list changes the number as well as a different strength or queued
                // mission.
                for (FootClass* m = team->Member; m != nullptr; m = m->TeamNext)
                    line = line * 31u + unsigned(m->Strength) + unsigned(m->MissionQueue + 1) * 7u;
                lines.push_back(line);
            }
            testing::internal::GetCapturedStderr();
            ++ScenarioInit;
            while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
            // The units go after the teams that refer to them. Clearing up after every script
            // keeps the lists from growing over three hundred scripts and gives both runs the same
            // start.
            for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
            --ScenarioInit;
            if (HasFatalFailure()) return;
        }
        ::Rule->C4Warhead = nullptr;
    }
    WarheadTypeClass* C4 = nullptr;
};

TEST_F(Seeded, ThreeHundredScriptsRunCleanlyAndAlike) {
    std::vector<unsigned> first, second;
    Run(300, 2000, first);
    // A fatal assertion inside Run only leaves Run, so the caller has to ask for it. Otherwise the
    // second run would start on what a failed first one left behind.
    ASSERT_FALSE(HasFatalFailure());
    Run(300, 2000, second);
    ASSERT_FALSE(HasFatalFailure());
    // Two empty results would be equal too. This makes sure that the scripts really ran for a fair
    // number of ticks.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == second) << "two runs differ";
}

// ---- Building picks ----

struct Picks : Steps {
    void SetUp() override {
        Steps::SetUp();
        Post = new BuildingTypeClass("DPOST");
        Other = new BuildingTypeClass("DOTHER");
    }
    // Like Ready, this writes the fields without occupying any cell, so buildings may overlap or
    // lie outside the map.
    BuildingClass* Building(BuildingTypeClass* type, HouseClass* house, Coord const& at) {
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = at;
        building->IsInLimbo = false;
        building->Strength = 100;
        // The house's own list is what the search among own buildings goes through. The check
        // avoids a second entry should the building already be listed.
        if (house->Buildings.ID(building) < 0) house->Buildings.Add(building);
        return building;
    }
    // The form the building steps take their argument in: the property above bit 16, the type's
    // index below. Property 2 with index 1 gives 2 x 65536 + 1 = 131073.
    static int Packed(BuildingTypeClass const* type, int property) {
        return (property << 16) | BuildingTypes.ID(const_cast<BuildingTypeClass*>(type));
    }
    BuildingTypeClass* Post = nullptr;
    BuildingTypeClass* Other = nullptr;
};

// Two buildings of the type stand exactly 1,000 leptons away on different axes, and the earlier
// one wins for nearest as well as for farthest. So a later candidate must be strictly better to
// take over. The third building is only 10 leptons away but of another type, and must not be
// picked.
TEST_F(Picks, EqualDistancesKeepTheEarlierBuilding) {
    Hunter* car = Car(Coord(2560, 2560, 0));
    BuildingClass* first = Building(Post, Rival, Coord(2560 + 1000, 2560, 0));
    BuildingClass* second = Building(Post, Rival, Coord(2560, 2560 + 1000, 0));
    Building(Other, Rival, Coord(2560 + 10, 2560, 0));
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, false), first);
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_FARTHEST, false), first);
    // One lepton closer is enough to change the nearest pick, while the farthest now goes to the
    // first on merit and no longer by order.
    second->Location = Coord(2560, 2560 + 999, 0);
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, false), second);
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_FARTHEST, false), first);
    // Flipping the bits turns the smallest distance into the largest value, so one search for a
    // maximum serves both properties. 2147483647 - 1000 = 2147482647, and a distance of 999 gives
    // one more and wins.
    EXPECT_EQ(1000 ^ 0x7FFFFFFF, 2147482647) << "what NEAREST compares at 1,000 leptons";
    for (int property : {4, 5, -1, 0x7FFF})
        EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, TargetPropertyType(property), false), nullptr)
            << property;
    EXPECT_EQ(Pick_Building_With_Property(nullptr, Rival, car, PROPERTY_NEAREST, false), nullptr);
}

TEST_F(Picks, ThreatPicksByTheReferenceOwnersMap) {
    Hunter* car = Car(Coord(2560, 2560, 0));
    BuildingClass* calm = Building(Post, Rival, Coord(4 * 256, 4 * 256, 0));
    BuildingClass* hot = Building(Post, Rival, Coord(12 * 256, 12 * 256, 0));
    // Threat is kept for blocks of 4 x 4 cells in rows of 130, and 131 skips a border of one row
    // and one column. Cell (12, 12) gives 3 x 130 + 3 + 131 = 524, which is row 4, column 4. Cell
    // (4, 4) gives 262, row 2, column 2, so the two buildings lie in different blocks.
    auto region = [](int x, int y) { return (y / 4) * 130 + x / 4 + 131; };
    int const hot_region = region(12, 12);
    // The value goes into the map of the reference unit's owner and not into that of the house
    // owning the buildings. Were the other house's map read, both would show zero and the earlier
    // building would win either way.
    Own->RegionThreat[hot_region / 130][hot_region % 130] = 50;
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_MOST_THREAT, false), hot);
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_LEAST_THREAT, false), calm);
    Rival->RegionThreat[hot_region / 130][hot_region % 130] = 0;
    Own->RegionThreat[hot_region / 130][hot_region % 130] = 0;
}

// Own counts the friendly house as an ally, and the friendly building is the nearer of the two
// throughout. Which of them is picked therefore tells whether the ally was let in: not by default,
// but when it is the enemy house passed, or when its type is passive. The last flag narrows the
// search to the passed house alone.
TEST_F(Picks, AlliesArePassiveOrTheEnemyOnly) {
    Hunter* car = Car(Coord(2560, 2560, 0));
    HouseClass* friendly = Houses[2];
    // One bit for each house, at the position of its ID. It is set on one side only, so it is the
    // reference owner's view that decides.
    Own->Allies |= 1u << friendly->ID;
    BuildingClass* theirs = Building(Post, friendly, Coord(2560 + 256, 2560, 0));
    BuildingClass* enemy = Building(Post, Rival, Coord(2560 + 2560, 2560, 0));
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, false), enemy)
        << "an ally's is no candidate";
    EXPECT_EQ(Pick_Building_With_Property(Post, friendly, car, PROPERTY_NEAREST, false), theirs)
        << "the enemy house passed is";
    // The house points to its type as const, hence the cast. The type is changed in place, so the
    // flag and the alliance bit are both put back at the end of the test.
    const_cast<HouseTypeClass*>(friendly->Class)->MultiplayPassive = true;
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, false), theirs)
        << "a passive house is";
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, true), enemy)
        << "only the house's own";
    // Only the enemy's buildings count but there is no enemy, so no candidate is left and the
    // result is null, with no fall back to the others.
    EXPECT_EQ(Pick_Building_With_Property(Post, nullptr, car, PROPERTY_NEAREST, true), nullptr);
    const_cast<HouseTypeClass*>(friendly->Class)->MultiplayPassive = false;
    Own->Allies &= ~(1u << friendly->ID);
}

// The passed house and the last flag have no influence here: Rival with true and null with false
// both search Own's buildings. They stand two and twenty cells away in a line, so nearest and
// farthest have one answer each.
TEST_F(Picks, OwnBuildingsOnly) {
    Hunter* car = Car(Coord(2560, 2560, 0));
    Building(Post, Rival, At(24, 24));
    BuildingClass* near = Building(Post, Own, Coord(2560 + 512, 2560, 0));
    BuildingClass* far = Building(Post, Own, Coord(2560 + 5120, 2560, 0));
    EXPECT_EQ(Pick_Own_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, true), near);
    EXPECT_EQ(Pick_Own_Building_With_Property(Post, nullptr, car, PROPERTY_FARTHEST, false), far);
    EXPECT_EQ(Pick_Own_Building_With_Property(Post, nullptr, car, TargetPropertyType(4), false), nullptr);
}

TEST_F(Picks, BuildingStepsEndAtOnceWithNothingToPick) {
    // Unlimited ammunition, so an attack step cannot end for want of it. A building of the type
    // exists for either house, so the cases fail through the property 4 or through an index
    // outside the list and not for lack of a building.
    Tank->Ammo = -1;
    Building(Post, Rival, Coord(5120, 5120, 0));
    Building(Post, Own, Coord(5120, 5120, 0));
    struct Case {
        int step, argument;
    } const cases[] = {{46, Packed(Post, 4)}, {47, Packed(Post, 4)},
                       {58, Packed(Post, 4)}, {46, BuildingTypes.Count()},
                       {47, 0xFFFF},          {58, BuildingTypes.Count()},
                       {46, INT_MIN},         {58, -1}};
    for (Case const& c : cases) {
        // Cases such as BuildingTypes.Count() carry property 0 and the first index past the list,
        // while 0xFFFF carries the largest index the low half can hold. Both have to be checked
        // against the list's length before use.
        TeamClass* team = Acting({{c.step, c.argument}, {2, 0}}, {Car()});
        Tick(team);
        EXPECT_TRUE(team->IsNextMission) << c.step << " " << c.argument;
        EXPECT_EQ(team->Target, nullptr);
        delete team;
    }
}

TEST_F(Picks, MoveNextToABuildingWithoutAFreeCellEndsOnThatTick) {
    // Far outside the map no cell near the building is free.
    Building(Post, Rival, Coord(-40 * 256, -40 * 256, 0));
    TeamClass* lost = Acting({{47, Packed(Post, 2)}, {2, 0}}, {Car(At(20, 20))});
    Tick(lost);
    EXPECT_EQ(lost->Target, nullptr);
    EXPECT_TRUE(lost->IsNextMission);
    EXPECT_TRUE(Alive(lost));
}

TEST_F(Picks, AttackByPropertyNeedsAnEnemyWhenOnlyTheEnemyCounts) {
    Tank->Ammo = -1;
    BuildingClass* post = Building(Post, Rival, Coord(5120, 5120, 0));
    // No enemy together with the type's flag for the enemy only leaves the step without a single
    // candidate, even though a building of the wanted type stands there.
    Own->Enemy = -1;
    TeamTypeClass* type = Type("TTONLY", 1, {{46, Packed(Post, 2)}, {2, 0}});
    type->OnlyTargetHouseEnemy = true;
    TeamClass* team = new TeamClass(type, Own, nullptr);
    ASSERT_TRUE(team->AddMember(Car(), false));
    team->AI();
    Tick(team);
    EXPECT_TRUE(team->IsNextMission) << "no enemy, nothing owned by it";
    delete team;

    // The flag is changed on the type after the first team is gone. The second team is made from
    // the same type, and everything else is equal, so the different outcome comes from the flag.
    type->OnlyTargetHouseEnemy = false;
    TeamClass* open = new TeamClass(type, Own, nullptr);
    ASSERT_TRUE(open->AddMember(Car(), false));
    open->AI();
    Tick(open);
    EXPECT_EQ(open->Target, post) << "without the flag the rival's building counts";
    EXPECT_FALSE(open->IsNextMission);
}

// Writes random layouts as text, asks the engine for both picks, then lets a separate Python model
// answer the same questions and compares line by line. The text has to hold everything the picks
// depend on: alliances, passive houses, the reference unit, the buildings and the threats.
TEST_F(Picks, BothPicksEqualAModelOnSeededLayouts) {
    enum { LAYOUTS = 500, HOUSES = 3 };
    BuildingTypeClass* const kinds[] = {Post, Other};
    std::ostringstream text;
    std::vector<std::string> engine;
    for (int seed = 0; seed < LAYOUTS; seed++) {
        Random2Class draw(unsigned(seed) * 2246822519u + 3u);
        text << "layout " << seed << "\n";
        for (int h = 0; h < HOUSES; h++) {
            // Three random bits with the house's own one taken out. A draw of 7 for house 1 gives
            // 7 & ~2 = 5, allied with houses 0 and 2. The masks are drawn separately, so an
            // alliance may hold in one direction only.
            Houses[h]->Allies = unsigned(draw(0, 7)) & ~(1u << h);
            const_cast<HouseTypeClass*>(Houses[h]->Class)->MultiplayPassive = draw(0, 3) == 0;
            text << "house " << Houses[h]->ID << " " << Houses[h]->Allies << " "
                 << int(Houses[h]->Class->MultiplayPassive) << "\n";
        }
        int const owner = draw(0, HOUSES - 1);
        Coord const ref_at(draw(0, 60000), draw(0, 60000), draw(0, 2000));
        Hunter* const ref = Car(ref_at, Houses[owner]);
        text << "ref " << Houses[owner]->ID << " " << ref_at.X << " " << ref_at.Y << " " << ref_at.Z << "\n";
        HouseClass* const threatened = Houses[owner];
        std::vector<int> regions;
        int const count = draw(0, 12);
        for (int b = 0; b < count; b++) {
            // Some buildings share a spot, so equal values meet.
            int const spot = draw(0, 5);
            Coord const at = spot == 0   ? Coord(ref_at.X + 1000, ref_at.Y, ref_at.Z)
                             : spot == 1 ? Coord(ref_at.X, ref_at.Y + 1000, ref_at.Z)
                                         : Coord(draw(0, 60000), draw(0, 60000), draw(0, 2000));
            int const kind = draw(0, 1);
            HouseClass* const holder = Houses[draw(0, HOUSES - 1)];
            BuildingClass* const building = Building(kinds[kind], holder, at);
            // Threat is looked up by the cell of the building's centre, not by the location it was
            // made with, so the model is given this cell and does not have to know the building's
            // size.
            Cell const centre = Cell_Of(building->Center_Coord());
            int const region = (centre.Y / 4) * 130 + centre.X / 4 + 131;
            // The block's index is checked before it is used. About a third of the buildings get
            // no threat value of their own, and of the rest a quarter share the value 7, so that
            // equal threats meet as well as equal distances.
            if (region >= 0 && region < 130 * 130 && draw(0, 2) != 0) {
                int const threat = draw(0, 3) == 0 ? 7 : draw(0, 1000000);
                threatened->RegionThreat[region / 130][region % 130] = threat;
                regions.push_back(region);
            }
            text << "building " << kind << " " << holder->ID << " " << at.X << " " << at.Y << " " << at.Z
                 << " " << centre.X << " " << centre.Y << "\n";
        }
        // Written after the last building is placed, because two buildings in one block share an
        // entry and the later one overwrites it. A block noted twice is written twice with the
        // same final value.
        for (int region : regions)
            text << "threat " << region << " " << threatened->RegionThreat[region / 130][region % 130]
                 << "\n";
        // The draws go past the valid ends on purpose: kind 2 passes no type, -1 passes no house,
        // and the properties 4 and 5 are beyond the four that pick something.
        int const kind = draw(0, 2);
        int const passed = draw(-1, HOUSES - 1);
        int const property = draw(0, 5);
        bool const only = draw(0, 1) == 1;
        HouseClass* const house = passed >= 0 ? Houses[passed] : nullptr;
        BuildingTypeClass const* const type = kind < 2 ? kinds[kind] : nullptr;
        text << "query " << kind << " " << (house != nullptr ? house->ID : -1) << " " << property << " "
             << int(only) << "\nend\n";
        BuildingClass* const overall =
            Pick_Building_With_Property(type, house, ref, TargetPropertyType(property), only);
        BuildingClass* const mine =
            Pick_Own_Building_With_Property(type, house, ref, TargetPropertyType(property), only);
        // The answer is an index in the list of buildings, with -1 for none. Since a layout's
        // buildings are deleted at its end, the index is also the order in which the model reads
        // them.
        engine.push_back(std::to_string(overall != nullptr ? Buildings.ID(overall) : -1) + " " +
                         std::to_string(mine != nullptr ? Buildings.ID(mine) : -1));
        // The threat maps belong to the houses, which stay for the next layout. Clearing just the
        // noted entries is enough, as no others were written in this loop.
        for (int region : regions) threatened->RegionThreat[region / 130][region % 130] = 0;
        // The helper entered the buildings in these lists. They are emptied before the buildings
        // are deleted, so a later layout does not walk over old pointers.
        for (int h = 0; h < HOUSES; h++) Houses[h]->Buildings.Clear();
        ++ScenarioInit;
        for (int i = Buildings.Count() - 1; i >= 0; --i) delete Buildings[i];
        for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
        --ScenarioInit;
    }
    for (int h = 0; h < HOUSES; h++) {
        Houses[h]->Allies = 0;
        const_cast<HouseTypeClass*>(Houses[h]->Class)->MultiplayPassive = false;
    }
    tv2test::TempDir dir;
    // The edition is part of the file names, so that what one edition's build writes can be told
    // from the other's.
    std::string const in = dir.write("picks_" TV2_EDITION_WORD ".txt", text.str());
    std::string const out = dir.path() + "/model_" TV2_EDITION_WORD ".txt";
    tv2test::ChildResult const result = tv2test::run_child({"/usr/bin/python3", PICK_MODEL, in, out});
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream model(out);
    std::vector<std::string> expected;
    // One line for each layout, in the order of the text.
    for (std::string line; std::getline(model, line);) expected.push_back(line);
    // Fatal, because the loop below indexes expected by engine's size. A model that stopped early
    // would otherwise be read past its end.
    ASSERT_EQ(expected.size(), engine.size());
    // Two answers of none agree without proving much. The count of layouts with at least one pick
    // has to exceed 500 / 4 = 125.
    int found = 0;
    for (size_t i = 0; i < engine.size(); i++) {
        EXPECT_EQ(engine[i], expected[i]) << "layout " << i;
        if (engine[i] != "-1 -1") found++;
    }
    EXPECT_GT(found, LAYOUTS / 4) << "the layouts pick something often enough to tell";
}

// ---- The talk bubble ----

TEST_F(Steps, TalkBubble) {
    ::Rule->TalkBubbleTime = 120;
    Hunter* car = Car();
    TechnoClass::Set_Talker(car, 3);
    EXPECT_EQ(TechnoClass::TalkBubbleType, 3);
    EXPECT_EQ(TechnoClass::TalkBubbleOwner, car);
    // The timer follows the system clock, so a little of the 120 may have passed by the time it is
    // read. The lower bound leaves room for that.
    EXPECT_GT(TechnoClass::TalkBubbleTimer.Value(), 100) << "the rules' time, on the system clock";
    EXPECT_LE(TechnoClass::TalkBubbleTimer.Value(), 120);
    TechnoClass::Set_Talker(car, 0);
    EXPECT_EQ(TechnoClass::TalkBubbleType, 0);
    EXPECT_EQ(TechnoClass::TalkBubbleOwner, nullptr);
    EXPECT_EQ(TechnoClass::TalkBubbleTimer.Value(), 0);
    // A bubble is set first so that the next call has something to take away. Its type 2 would be
    // valid on its own, so it is the missing techno that clears the bubble.
    TechnoClass::Set_Talker(car, 2);
    TechnoClass::Set_Talker(nullptr, 2);
    EXPECT_EQ(TechnoClass::TalkBubbleType, 0) << "no techno takes it away";
    EXPECT_EQ(TechnoClass::TalkBubbleOwner, nullptr);

    TeamClass* team = Acting({{52, 4}, {2, 0}}, {car});
    Tick(team);
    EXPECT_EQ(TechnoClass::TalkBubbleOwner, car);
    EXPECT_EQ(TechnoClass::TalkBubbleType, 4);
    EXPECT_TRUE(team->IsNextMission);
    // The owner is static and would outlive the car, so it is taken away before the fixture ends.
    TechnoClass::Set_Talker(nullptr, 0);
}

// ---- Transports, deploying, trucks and the buildings members go into ----

struct Carry : Steps {
    void SetUp() override {
        Steps::SetUp();
        // The free-cell search looks only inside the visible part of the map.
        Map.LocalSize = Map.MapSize;
        Tank->SpeedType = SPEED_TRACK;
        Apc = new UnitTypeClass("DAPC");
        Apc->Passengers = 3;
    }
    // A team of the members, a task-force line for each of their types, brought into action.
    TeamClass* Crew(std::vector<TeamMissionClass> const& steps, std::vector<FootClass*> const& members,
                    bool returns = false, char const* id = "TTCREW") {
        // Zero tanks makes Type leave the task force empty, so the lines below describe the
        // members exactly. Steps::Acting cannot be used for mixed teams, since it asks for tanks
        // alone.
        TeamTypeClass* type = Type(id, 0, steps);
        TaskForceClass* force = type->TaskForce;
        for (FootClass* member : members) {
            TechnoTypeClass const* kind = member->Techno_Type_Class();
            // Looks for a line of the member's type and opens one with quantity 0 if there is
            // none; the increment then counts the member. A transport and two tanks give two
            // lines, one transport and two tanks.
            int line = 0;
            while (line < force->Count && force->Members[line].Type != kind) line++;
            if (line == force->Count) force->Members[force->Count++] = EnlistedMemberClass(0, kind);
            force->Members[line].Quantity++;
        }
        type->TransportsReturnOnUnload = returns;
        TeamClass* team = new TeamClass(type, Own, nullptr);
        for (FootClass* member : members) EXPECT_TRUE(team->AddMember(member, false));
        for (FootClass* member : members) member->TeamJoined = true;
        team->AI();
        EXPECT_TRUE(team->IsInAction);
        return team;
    }
    Hunter* Carrier(Coord const& at = At(20, 20)) { return Ready(new Hunter(Apc, Own), at); }
    Hunter* Of(UnitTypeClass* type, Coord const& at = At(20, 20)) { return Ready(new Hunter(type, Own), at); }
    UnitTypeClass* Apc = nullptr;
};

TEST_F(Carry, ALoneTransportEndsLoadingAtOnceRecordingWhereItLoaded) {
    // With nobody to board, loading ends on the first tick. The transport's place is noted in its
    // ArchiveTarget only when the type asks transports to return, and the unloading step uses it
    // later as the way home.
    for (bool returns : {false, true}) {
        Hunter* apc = Carrier(At(21, 20));
        TeamClass* team = Crew({{14, 0}, {2, 0}}, {apc}, returns, returns ? "TTBACK" : "TTSTAY");
        Tick(team);
        EXPECT_TRUE(team->IsNextMission) << returns;
        EXPECT_EQ(apc->ArchiveTarget, returns ? &Map[Spot(21, 20)] : nullptr) << returns;
        delete team;
    }
    Hunter* apc = Carrier();
    // Only the counter is written, no passenger is attached. It makes the transport look full with
    // its three seats, and it goes back to 0 at the end so that no cargo is believed to be there
    // when the unit is destroyed.
    apc->Cargo.PassengerCount = 3;
    Hunter* car = Car();
    TeamClass* full = Crew({{14, 0}, {2, 0}}, {apc, car}, false, "TTFULL");
    Tick(full);
    EXPECT_TRUE(full->IsNextMission) << "no transport with room";
    EXPECT_NE(car->MissionQueue, MISSION_ENTER);
    apc->Cargo.PassengerCount = 0;
}

// Follows the loading step through its phases: a transport busy on the radio gives no order, then
// one passenger is ordered per tick, then the step waits while they board, and it ends once they
// are inside.
TEST_F(Carry, LoadingOrdersOnePassengerPerTick) {
    Hunter* apc = Carrier();
    Hunter* a = Car();
    Hunter* b = Car();
    // Members are walked newest first: b, a, then the transport.
    TeamClass* team = Crew({{14, 0}, {2, 0}}, {apc, a, b});
    // One radio link, taken up by a contact with a. The transport then cannot answer another
    // passenger, and b has to wait until the link is cleared.
    apc->SetLinkCount(1);
    apc->Links[0] = a;
    Tick(team);
    EXPECT_NE(b->MissionQueue, MISSION_ENTER) << "the transport is busy on the radio";
    EXPECT_FALSE(team->IsNextMission);
    apc->Links[0] = nullptr;

    Tick(team);
    EXPECT_EQ(b->MissionQueue, MISSION_ENTER);
    EXPECT_EQ(b->EnterTarget, apc) << "a vehicle waits to be picked up";
    EXPECT_NE(a->MissionQueue, MISSION_ENTER) << "one order per tick";
    EXPECT_EQ(a->EnterTarget, nullptr);
    // The units do not run here, so the queued order is made the current mission by hand. The team
    // then sees b as boarding and turns to a on the next tick.
    b->Mission = MISSION_ENTER;
    Tick(team);
    EXPECT_EQ(a->MissionQueue, MISSION_ENTER);
    EXPECT_EQ(a->EnterTarget, apc);
    EXPECT_FALSE(team->IsNextMission);
    a->Mission = MISSION_ENTER;
    for (int i = 0; i < 5; i++) {
        Tick(team);
        EXPECT_FALSE(team->IsNextMission) << "still boarding";
    }
    // Both aboard: the hold keeps room for one more, but nobody is left to board.
    for (Hunter* passenger : {a, b}) passenger->IsInLimbo = true;
    apc->Cargo.PassengerCount = 2;
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(apc->ArchiveTarget, nullptr) << "the type does not ask for the way back";
    // Limbo flags and count were set without real cargo, so they are put back before the fixture
    // clears up.
    for (Hunter* passenger : {a, b}) passenger->IsInLimbo = false;
    apc->Cargo.PassengerCount = 0;
}

// Modes 1 to 3 work like two bits: 1 releases the passengers, 2 the transports and 3 both. Other
// values, 7 and -1 among them, release nobody, the same as 0, so they are not taken apart into
// bits.
TEST_F(Carry, UnloadModesReleaseTransportsPassengersOrBoth) {
    struct Case {
        int mode;
        bool transport_stays, passenger_stays;
    } const cases[] = {{0, true, true},   {1, true, false}, {2, false, true},
                       {3, false, false}, {7, true, true},  {-1, true, true}};
    for (Case const& c : cases) {
        Hunter* apc = Carrier();
        Hunter* car = Car();
        Hunter* prey = Car(At(24, 24), Rival);
        // One passenger by count alone. The transport gets its unload order on the first tick, and
        // the step must not end before the count is back at 0.
        apc->Cargo.PassengerCount = 1;
        TeamClass* team = Crew({{8, c.mode}, {2, 0}}, {apc, car});
        Tick(team);
        EXPECT_EQ(apc->MissionQueue, MISSION_UNLOAD) << c.mode;
        EXPECT_FALSE(team->IsNextMission) << c.mode << ": passengers aboard";
        apc->Cargo.PassengerCount = 0;
        // Both get a target and a destination first. Members that leave must lose them, and
        // without this the checks for null below would pass on their own.
        for (Hunter* member : {apc, car}) {
            member->Assign_Target(prey);
            member->Assign_Destination(prey, true);
        }
        Tick(team);
        EXPECT_TRUE(team->IsNextMission) << c.mode;
        EXPECT_EQ(apc->Team == team, c.transport_stays) << c.mode;
        EXPECT_EQ(car->Team == team, c.passenger_stays) << c.mode;
        for (Hunter* member : {apc, car}) {
            if (member->Team == team) continue;
            EXPECT_EQ(member->Team, nullptr) << c.mode;
            EXPECT_FALSE(team->Is_A_Member(member)) << c.mode;
            EXPECT_EQ(member->Target, nullptr) << c.mode;
            EXPECT_EQ(member->Destination, nullptr) << c.mode;
        }
        delete team;
    }
}

// A return place recorded while loading overrides the mode for the transport: it leaves the team
// in modes 0 and 1 too and is sent back. The passenger still follows the mode and stays with 0 and
// 2.
TEST_F(Carry, TransportsReturnToWhereTheyLoadedWhateverTheMode) {
    for (int mode : {0, 1, 2, 3}) {
        Hunter* apc = Carrier(At(21, 20));
        Hunter* car = Car(At(20, 20));
        TeamClass* team = Crew({{14, 0}, {8, mode}, {2, 0}}, {apc, car}, true, "TTHOME");
        Tick(team);
        ASSERT_EQ(car->MissionQueue, MISSION_ENTER) << mode;
        // Plays the boarding between two ticks: the mission is begun, the car goes into limbo and
        // the hold counts one. The next tick finds nobody left outside and ends the loading.
        car->Mission = MISSION_ENTER;
        car->IsInLimbo = true;
        apc->Cargo.PassengerCount = 1;
        Tick(team);
        ASSERT_TRUE(team->IsNextMission) << mode;
        ASSERT_EQ(apc->ArchiveTarget, &Map[Spot(21, 20)]) << mode;
        // Moved away from (21, 20), so the way home is not the place where the transport stands,
        // and the recorded cell can be told from the current one.
        apc->Location = At(23, 22);
        Tick(team);
        EXPECT_EQ(apc->ArchiveTarget, &Map[Spot(21, 20)]) << mode << ": kept past the step's change";
        EXPECT_EQ(apc->MissionQueue, MISSION_UNLOAD) << mode;
        apc->Cargo.PassengerCount = 0;
        car->IsInLimbo = false;
        car->Mission = MISSION_GUARD;
        Tick(team);
        EXPECT_TRUE(team->IsNextMission) << mode;
        EXPECT_EQ(apc->Team, nullptr) << mode << ": the transport goes home";
        EXPECT_EQ(apc->Destination, &Map[Spot(21, 20)]) << mode;
        EXPECT_TRUE(apc->Mission == MISSION_MOVE || apc->MissionQueue == MISSION_MOVE) << mode;
        EXPECT_EQ(apc->ArchiveTarget, nullptr) << mode;
        EXPECT_EQ(car->Team == team, mode == 0 || mode == 2) << mode;
        delete team;
    }
}

TEST_F(Carry, ATransportOverABuildingHoldsTheUnloading) {
    BuildingTypeClass* pad = new BuildingTypeClass("DPAD");
    BuildingClass* building = new BuildingClass(pad, Rival);
    building->Location = At(20, 20);
    building->IsInLimbo = false;
    // Enters the building in the cell's list by hand, because only that makes the cell report a
    // building. It is taken out again with Occupy_Up before the test ends.
    Map[Spot(20, 20)].Occupy_Down(building);
    ASSERT_EQ(Map[Spot(20, 20)].Cell_Building(), building);
    Hunter* apc = Carrier(At(20, 20));
    apc->Cargo.PassengerCount = 2;
    TeamClass* team = Crew({{8, 3}, {2, 0}}, {apc});
    for (int i = 0; i < 6; i++) {
        Tick(team);
        EXPECT_FALSE(team->IsNextMission) << "held over the building";
        EXPECT_NE(apc->MissionQueue, MISSION_UNLOAD) << "nobody can get out over a building";
    }
    // Moving the transport to a cell without a building is the only change, so the order that
    // follows shows that the step asked again on this tick and was not stuck for good.
    apc->Location = At(22, 20);
    Tick(team);
    EXPECT_EQ(apc->MissionQueue, MISSION_UNLOAD);
    apc->Cargo.PassengerCount = 0;
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(apc->Team, nullptr) << "mode 3 lets the transport go";
    Map[Spot(20, 20)].Occupy_Up(building);
}

// The step compares each member's load with its seats. The transport has three, so 0, 1 and 2
// aboard keep the step waiting. The plain vehicle has no seats to fill and does not hold it up.
TEST_F(Carry, FullyLoadedWaitsForEveryHold) {
    Hunter* apc = Carrier();
    Hunter* car = Car();
    TeamClass* team = Crew({{43, 0}, {2, 0}}, {apc, car});
    for (int count = 0; count < 3; count++) {
        apc->Cargo.PassengerCount = count;
        Tick(team);
        EXPECT_FALSE(team->IsNextMission) << count << " of 3 aboard";
    }
    apc->Cargo.PassengerCount = 3;
    Tick(team);
    EXPECT_TRUE(team->IsNextMission) << "full; a vehicle carrying nobody holds nothing";
    apc->Cargo.PassengerCount = 0;
}

TEST_F(Carry, DeployingWaitsForAFreePlaceForEver) {
    BuildingTypeClass* yard = new BuildingTypeClass("DYARD");
    UnitTypeClass* van = new UnitTypeClass("DVAN");
    // What makes a vehicle a deployer for the step is the building type it turns into. That type
    // is also the one asked whether it may be placed at the vehicle's cell.
    van->DeploysInto = yard;
    Hunter* deployer = Of(van, At(22, 20));
    Hunter* car = Car();
    BuildingClass* blocker = new BuildingClass(new BuildingTypeClass("DBLOCK"), Rival);
    blocker->Location = At(22, 20);
    blocker->IsInLimbo = false;
    Map[Spot(22, 20)].Occupy_Down(blocker);
    // Checked beforehand, so the forty ticks of waiting are due to the blocker and the order after
    // its removal to the place having become free.
    ASSERT_FALSE(yard->Legal_Placement(Spot(22, 20), Own)) << "the test's place is taken";
    TeamClass* team = Crew({{9, 0}, {2, 0}}, {deployer, car});
    for (int i = 0; i < 40; i++) {
        Tick(team);
        ASSERT_FALSE(team->IsNextMission) << "tick " << i << ": the place is never free";
        ASSERT_NE(deployer->MissionQueue, MISSION_UNLOAD);
    }
    EXPECT_FALSE(deployer->IsOnMap) << "off the cells' lists it was, off them it stays";
    Map[Spot(22, 20)].Occupy_Up(blocker);
    EXPECT_TRUE(yard->Legal_Placement(Spot(22, 20), Own));
    Tick(team);
    EXPECT_EQ(deployer->MissionQueue, MISSION_UNLOAD) << "free now: the vehicle's unload deploys it";
    EXPECT_FALSE(team->IsNextMission);
    // The order is taken up by hand and nothing carries it out, so the vehicle stays a vehicle.
    // The step keeps waiting for a change that does not come.
    deployer->Mission = MISSION_UNLOAD;
    for (int i = 0; i < 5; i++) {
        Tick(team);
        EXPECT_FALSE(team->IsNextMission) << "until it has become the building";
    }
}

// A simple deployer gets its unload order and the step ends on the same tick, unlike a vehicle
// that becomes a building, which the step waits for. The ordinary car beside it must not be given
// the order.
TEST_F(Carry, SimpleDeployersAreToldOnceAndHoldNothing) {
    UnitTypeClass* simple = new UnitTypeClass("DSIMPLE");
    simple->IsSimpleDeployer = true;
    Hunter* one = Of(simple);
    Hunter* car = Car();
    TeamClass* team = Crew({{9, 0}, {2, 0}}, {one, car});
    Tick(team);
    EXPECT_EQ(one->MissionQueue, MISSION_UNLOAD);
    EXPECT_NE(car->MissionQueue, MISSION_UNLOAD);
    EXPECT_TRUE(team->IsNextMission);

    // Nobody is added to this team, so its step is called directly. With nobody to deploy there is
    // nothing to wait for.
    TeamClass* empty = new TeamClass(Type("TTNONE", 1, {{9, 0}}), Own, nullptr);
    empty->TMission_DEPLOY(&empty->Class->Script->MissionList[0]);
    EXPECT_TRUE(empty->IsNextMission) << "without members at once";
}

TEST_F(Carry, TrucksSwapTheirLoad) {
    // The two steps find the types by these names, so the names in the test are part of what it
    // checks. 44 turns the loaded truck into the empty type and 45 does the reverse.
    UnitTypeClass* empty_truck = new UnitTypeClass("TRUCKA");
    UnitTypeClass* full_truck = new UnitTypeClass("TRUCKB");
    Hunter* full = Of(full_truck);
    Hunter* empty = Of(empty_truck);
    Hunter* car = Car();
    TeamClass* team = Crew({{44, 0}, {45, 0}, {2, 0}}, {full, empty, car});
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(full->Class, empty_truck) << "unloaded";
    EXPECT_EQ(empty->Class, empty_truck);
    EXPECT_EQ(car->Class, Tank);
    // The first of these ticks runs step 45, the second the closing line. 45 loads every truck of
    // the empty type, so the one that began empty ends up loaded as well, while the car keeps its
    // type.
    Tick(team);
    Tick(team);
    EXPECT_EQ(full->Class, full_truck) << "loaded again";
    EXPECT_EQ(empty->Class, full_truck);
    EXPECT_EQ(car->Class, Tank);
}

TEST_F(Carry, TrucksStayWhenTheOtherTypeIsUnknown) {
    // Only one of the pair exists. Looking up the other finds nothing, and the truck must keep its
    // type instead of getting none. The step still ends, so the script goes on.
    UnitTypeClass* full_truck = new UnitTypeClass("TRUCKB");
    Hunter* full = Of(full_truck);
    TeamClass* team = Crew({{44, 0}, {45, 0}, {2, 0}}, {full});
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(full->Class, full_truck) << "no TRUCKA to become";
    Tick(team);
    Tick(team);
    EXPECT_EQ(full->Class, full_truck);
}

#if TV2_EDITION_QM
// A vehicle that says whether it went into a building of each kind, and which it was asked.
struct Goer : Hunter {
    using Hunter::Hunter;
    // kind is the number of the step that should lead to this call. It is noted even when the
    // vehicle refuses, so the test can tell a member that was asked and stayed from one that was
    // never asked.
    bool Go(int kind) {
        Asked = kind;
        if (!Goes) return false;
        // Stands for the real entering order. The mission queued here is what must survive the
        // member's leaving the team.
        QueueMission(MISSION_ENTER, false);
        return true;
    }
    bool EnterGrinder() override { return Go(60); }
    bool EnterTankBunker() override { return Go(61); }
    bool EnterBioReactor() override { return Go(62); }
    bool EnterBattleBunker() override { return Go(63); }
    bool GarrisonStructure() override { return Go(64); }
    bool Goes = false;
    int Asked = 0;
};

TEST_F(Carry, MembersThatGoInLeaveKeepingTheirMission) {
    for (int step = 60; step <= 64; step++) {
        Goer* going = Ready(new Goer(Tank, Own), At(20, 20));
        Goer* staying = Ready(new Goer(Tank, Own), At(20, 20));
        going->Goes = true;
        // Both members are asked, but only the one that goes in leaves. Normally a leaving member
        // would be given something idle to do, which would replace the order to enter, so the
        // queued mission is checked after the release.
        TeamClass* team = Crew({{step, 0}, {2, 0}}, {going, staying});
        Tick(team);
        EXPECT_TRUE(team->IsNextMission) << step;
        EXPECT_EQ(going->Asked, step);
        EXPECT_EQ(staying->Asked, step);
        EXPECT_EQ(going->Team, nullptr) << step;
        EXPECT_EQ(going->MissionQueue, MISSION_ENTER) << step << ": not sent to idle";
        EXPECT_EQ(staying->Team, team) << step;
        delete team;
    }
}
#endif

// ---- The house's super weapons ----

struct Blast {
    HouseClass* House;
    int Index;
    Cell At;
    bool operator==(Blast const& other) const {
        return House == other.House && Index == other.Index && At == other.At;
    }
};
// Filled by the wrapped launch function below and shared by all tests of the program, so the
// fixture empties it in SetUp.
std::vector<Blast> Blasts;

} // namespace teamstep_test

// The team steps' launches are noted, not carried out.
extern "C" bool __wrap__ZN10HouseClass19Place_Special_BlastEiRK4Cell(HouseClass* house, int index,
                                                                     Cell const& cell) {
    // With the linker's wrap option, calls to HouseClass::Place_Special_Blast arrive here. The
    // symbol spells out the mangled name, and the object comes as an ordinary first argument. If
    // the method's signature changes, the name has to change with it, or the calls go to the real
    // launch. Returning true tells the step that the launch worked.
    teamstep_test::Blasts.push_back({house, index, cell});
    return true;
}

namespace teamstep_test {

// Lets the test library print a launch in words when two lists differ. It stands in the namespace
// of Blast so that it is found by argument lookup.
std::ostream& operator<<(std::ostream& out, Blast const& blast) {
    return out << "(" << blast.Index << " at " << blast.At.X << "," << blast.At.Y << ")";
}

// A house at full power with no super weapons of its own yet. Weapon appends them in the order of
// the calls, so the index in a recorded launch is the position of that call.
struct Supers : Carry {
    void SetUp() override {
        Carry::SetUp();
        Blasts.clear();
        ::Rule->AIMinorSuperReadyPercent = 0.5f;
        // Output equal to drain counts as full power. The test for the underpowered house lowers
        // the output below this.
        Own->PowerOutput = Own->PowerDrain = 100;
    }
    static SuperWeaponTypeClass* Kind(char const* name, SuperWeaponType kind, int recharge = 1000) {
        SuperWeaponTypeClass* type = new SuperWeaponTypeClass(name);
        type->Type = kind;
        type->RechargeTime = recharge;
        return type;
    }
    // The house's weapon, its charge `left` frames from done.
    SuperClass* Weapon(SuperWeaponTypeClass* type, bool granted, bool ready, int left = 0) {
        SuperClass* weapon = new SuperClass(type, Own);
        weapon->IsGranted = granted;
        weapon->IsReady = ready;
        // The number of frames still to go, so the charged share is (recharge - left) / recharge,
        // as the tests for waiting use it.
        weapon->ChargeTimer = left;
        Own->Supers.Add(weapon);
        return weapon;
    }
};

TEST_F(Supers, NoCurtainEndsAtOnce) {
    Weapon(Kind("DSHIFT", SPECIAL_RAZEZO_ZAZEVO), true, true);
    TeamClass* team = Crew({{55, 0}, {2, 0}}, {Car()});
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_TRUE(Blasts.empty());
}

TEST_F(Supers, TheCurtainIsWaitedForCloseToItsCharge) {
    // The rules ask for half the charge. With 1000 frames, 500 left is exactly half and is waited
    // for, while 501 left falls just short and the step ends. A weapon that is not granted is not
    // waited for, even with no time left.
    struct Case {
        bool granted;
        int recharge, left;
        bool waits;
    } const cases[] = {
        {true, 1000, 300, true},
        {true, 1000, 600, false},
        {true, 1000, 500, true},
        {true, 1000, 501, false},
        {false, 1000, 0, false},
        {true, 1000, 0, true},
        // No recharge time: the charge counts as done, never a division by zero.
        {true, 0, 400, true},
        {false, 0, 400, false},
    };
    for (Case const& c : cases) {
        // The list grows with every call of Weapon and the step looks at the first curtain, so the
        // previous case's weapon has to go or it would answer for the new one.
        for (int i = 0; i < Own->Supers.Count(); i++) delete Own->Supers[i];
        Own->Supers.Clear();
        Weapon(Kind("DCURTAIN", SPECIAL_IRON_CURTAIN, c.recharge), c.granted, false, c.left);
        TeamClass* team = Crew({{55, 0}, {2, 0}}, {Car()});
        Tick(team);
        EXPECT_EQ(team->IsNextMission, !c.waits) << c.granted << " " << c.recharge << " " << c.left;
        EXPECT_TRUE(Blasts.empty());
        delete team;
    }
}

// The list holds the chronoshift at 0 and curtains at 1 and 2. The launch names index 1 and the
// cell of the team's vehicle.
TEST_F(Supers, AReadyCurtainFiresAtTheTeamsCellTheFirstOfItsKind) {
    Weapon(Kind("DSHIFT", SPECIAL_RAZEZO_ZAZEVO), true, true);
    SuperWeaponTypeClass* curtain = Kind("DCURTAIN", SPECIAL_IRON_CURTAIN);
    Weapon(curtain, true, true);
    Weapon(curtain, true, true);
    TeamClass* team = Crew({{55, 0}, {2, 0}}, {Car(At(21, 22))});
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(Blasts, (std::vector<Blast>{{Own, 1, Spot(21, 22)}}));

    // The first is the one asked: charging far from done, the step gives up on both.
    Blasts.clear();
    // The first curtain now has 900 of 1000 frames to go, a tenth charged, while the second is
    // still ready. The step ends without a launch, so it does not look further than the first of
    // the kind.
    Own->Supers[1]->IsReady = false;
    Own->Supers[1]->ChargeTimer = 900;
    TeamClass* later = Crew({{55, 0}, {2, 0}}, {Car(At(21, 22))}, false, "TTLATE");
    Tick(later);
    EXPECT_TRUE(later->IsNextMission);
    EXPECT_TRUE(Blasts.empty());
}

TEST_F(Supers, AnUnderpoweredHouseWaitsInTheExpansion) {
    Weapon(Kind("DCURTAIN", SPECIAL_IRON_CURTAIN), true, true);
    // Half of the drain. The weapon itself is ready, so the power is the only thing that can hold
    // the launch back. The base edition launches on the first tick regardless, and the checks
    // after the edition block then hold for both.
    Own->PowerOutput = 50;
    TeamClass* team = Crew({{55, 0}, {2, 0}}, {Car()});
    Tick(team);
#if TV2_EDITION_QM
    EXPECT_FALSE(team->IsNextMission) << "no charge left to wait for, but the power";
    EXPECT_TRUE(Blasts.empty());
    Tick(team);
    EXPECT_TRUE(Blasts.empty());
    Own->PowerOutput = 100;
    Tick(team);
#endif
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(Blasts, (std::vector<Blast>{{Own, 0, Spot(20, 20)}}));
}

TEST_F(Supers, ChronoshiftsNeedBothHalves) {
    // The chronoshift is granted and ready but the house has no warp to go with it. Both steps
    // have to give up, even with a target at hand for the one that looks for threats.
    Weapon(Kind("DSHIFT", SPECIAL_RAZEZO_ZAZEVO), true, true);
    for (int step : {56, 57}) {
        Hunter* car = Car();
        car->Found = Car(At(24, 24), Rival);
        TeamClass* team = Crew({{step, 0}, {2, 0}}, {car});
        Tick(team);
        EXPECT_TRUE(team->IsNextMission) << step << ": no ChronoWarp";
        EXPECT_TRUE(Blasts.empty());
        delete team;
    }
}

TEST_F(Supers, ChronoshiftToABuildingOfTheEnemy) {
    SuperWeaponTypeClass* shift = Kind("DSHIFT", SPECIAL_RAZEZO_ZAZEVO);
    SuperWeaponTypeClass* warp = Kind("DWARP", SPECIAL_CHRONO_WARP);
    // Indices 0 and 2 are chronoshifts, 1 and 3 warps. Where the curtain step takes the first of
    // its kind, this one takes the last, hence 2 and 3 in the expected launches. The warps are
    // granted but not ready, which does not stop the launch.
    Weapon(shift, true, true);
    Weapon(warp, true, false);
    Weapon(shift, true, true);
    Weapon(warp, true, false);
    BuildingTypeClass* post = new BuildingTypeClass("DPOST");
    BuildingTypeClass* other = new BuildingTypeClass("DOTHER");
    int const packed = (PROPERTY_NEAREST << 16) | BuildingTypes.ID(post);

    TeamClass* none = Crew({{56, packed}, {2, 0}}, {Car()}, false, "TTNONE");
    // A building of another type, so that the step has something to reject. It stays on the list
    // while the second team runs, where it must not be chosen either.
    BuildingClass* wrong = new BuildingClass(other, Rival);
    wrong->Location = At(23, 23);
    Tick(none);
    EXPECT_TRUE(none->IsNextMission) << "no building of the type";
    EXPECT_TRUE(Blasts.empty());
    delete none;

    // Added only after the first team has failed, so the difference between the two outcomes is
    // this building.
    BuildingClass* target = new BuildingClass(post, Rival);
    target->Location = At(24, 21);
    TeamClass* team = Crew({{56, packed}, {2, 0}}, {Car(At(21, 22))});
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(team->Target, target);
    EXPECT_EQ(Blasts, (std::vector<Blast>{{Own, 2, Spot(21, 22)}, {Own, 3, Cell_Of(target->Center_Coord())}}))
        << "the last of each kind: the team's cell first, then the building's";
}

TEST_F(Supers, ChronoshiftToTheGreatestThreat) {
    Weapon(Kind("DSHIFT", SPECIAL_RAZEZO_ZAZEVO), true, true);
    Weapon(Kind("DWARP", SPECIAL_CHRONO_WARP), true, false);
    Hunter* car = Car(At(20, 21));
    TeamClass* team = Crew({{57, 2}, {2, 0}}, {car});
    Tick(team);
    // No vehicle reports a threat, so there is nowhere to shift to. The step ends without using
    // either weapon, although both could be used.
    EXPECT_TRUE(team->IsNextMission) << "nothing threatens";
    EXPECT_TRUE(Blasts.empty());
    delete team;

    Hunter* prey = Car(At(23, 24), Rival);
    car = Car(At(20, 21));
    car->Found = prey;
    // Now the first launch goes to the team's cell and the second to the cell of the threat found,
    // the same order as for a building.
    team = Crew({{57, 2}, {2, 0}}, {car}, false, "TTTHREAT");
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(team->Target, prey);
    EXPECT_EQ(Blasts, (std::vector<Blast>{{Own, 0, Spot(20, 21)}, {Own, 1, Spot(23, 24)}}));
}

TEST_F(Supers, AChronoshiftChargingIsWaitedFor) {
    // 200 of 1000 frames left means 0.8 charged, above the half that the rules ask for, so the
    // step waits. At 700 left it is 0.3 and the step gives up. The warp is not granted here and
    // does not change either answer.
    Weapon(Kind("DSHIFT", SPECIAL_RAZEZO_ZAZEVO), true, false, 200);
    Weapon(Kind("DWARP", SPECIAL_CHRONO_WARP), false, false);
    Hunter* car = Car();
    car->Found = Car(At(24, 24), Rival);
    TeamClass* team = Crew({{57, 2}, {2, 0}}, {car});
    Tick(team);
    EXPECT_FALSE(team->IsNextMission) << "a fifth of the charge left";
    Own->Supers[0]->ChargeTimer = 700;
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_TRUE(Blasts.empty());
}

// ---- Gathering before a base ----

TEST(TeamGather, PointsAtTheSafeDistance) {
    // A direction has 65536 values for the full circle, 0 being north and 16384 east. The expected
    // ones differ by one from the quarter turns because they come out of the engine's tables. A
    // point is safe x 256 leptons along the line: from x = 5000 westwards by 2048 gives 2952,
    // which is column 11.
    struct Case {
        Coord from, towards;
        int safe;
        unsigned short direction;
        Cell cell;
    } const cases[] = {
        {{5000, 3000, 0}, {1000, 3000, 0}, 8, 49153, {11, 11}},
        {{3000, 1000, 0}, {3000, 5000, 0}, 8, 32767, {11, 11}},
        {{1000, 3000, 0}, {5000, 3000, 0}, 8, 16383, {11, 11}},
        {{5000, 3000, 0}, {1000, 3000, 0}, 0, 49153, {19, 11}},
        // The same line from the far side.
        {{1000, 3000, 0}, {5000, 3000, 0}, 3, 16383, {6, 11}},
    };
    for (Case const& c : cases) {
        unsigned short const direction = Team_Gather_Direction(c.from, c.towards);
        EXPECT_EQ(direction, c.direction) << c.from.X << "," << c.from.Y;
        EXPECT_EQ(Team_Gather_Cell(c.from, direction, c.safe), c.cell) << c.from.X << "," << c.from.Y;
    }
    // A drawn direction is a number from 0 to 255 times 256, so 64 is due east. For 192 the point
    // lies at x = 1000 - 2048 = -1048, and -1048 / 256 cut towards zero gives column -4, not -5.
    // The result may therefore be off the map and has to be brought back by the caller.
    struct Drawn {
        int draw;
        Cell cell;
    } const drawn[] = {{0, {3, 3}}, {64, {11, 11}}, {128, {3, 19}}, {192, {-4, 11}}};
    for (Drawn const& d : drawn)
        EXPECT_EQ(Team_Gather_Cell(Coord(1000, 3000, 0), static_cast<unsigned short>(d.draw * 256), 8),
                  d.cell)
            << d.draw;
}

// Replaces the small map by one of 100 x 100, since the bases and the distances between them need
// the room. The visible part has to be set once more, because it belongs to the map that was just
// replaced.
struct Gather : Carry {
    void SetUp() override {
        Carry::SetUp();
        map.Stop();
        tv2test::Make_Map(100, 100);
        Map.LocalSize = Map.MapSize;
        map.scenario.Start();
        ::Rule->AISafeDistance = 8;
        ::Rule->Stray = ::Rule->RelaxedStray = 512;
        Own->Enemy = 1;
    }
    // The base's centre is kept as a cell in one edition and as a coordinate in the other.
    // CELL_NONE means that the house has no base, and must become COORD_NONE and not the centre of
    // a cell.
    static void Base(HouseClass* house, Cell const& cell) {
#if TV2_EDITION_QM
        house->BaseCenter = cell;
#else
        house->BaseCenter = cell == CELL_NONE ? COORD_NONE : Cell_Centre(cell);
#endif
    }
    // The free cell the steps look for around a point.
    Cell Free_Around(Cell const& cell, int block) const {
        // The same search the steps are expected to make: the point is brought onto the map first,
        // then a free block of the given size is looked for around it. Tests compare against this,
        // so they do not depend on which cell happens to be free.
        return Map.Nearby_Location(Team_Nearest_Map_Cell(cell), Tank->SpeedType, -1, MZoneType(0), false,
                                   Point2D{block, block}, false, false, false, true, CELL_NONE, false, false);
    }
};

// The two bases lie in one row at columns 92 and 108, and the distance asked for is 8 cells. From
// the enemy's base towards the own this gives 108 - 8 = 100. The vehicle starts away from that
// cell, so the step has set off but not ended.
TEST_F(Gather, BeforeTheEnemysBaseOnTheSideOfTheOwn) {
    ASSERT_TRUE(Map.In_Local_Radar(Cell(100, 100), true));
    Base(Own, Cell(92, 100));
    Base(Rival, Cell(108, 100));
    Hunter* car = Car(Cell_Centre(Cell(90, 102)));
    TeamClass* team = Crew({{53, 0}, {2, 0}}, {car});
    Tick(team);
    EXPECT_EQ(team->Target, &Map[Cell(100, 100)]) << "eight cells from the enemy's base towards the own";
    EXPECT_FALSE(team->IsNextMission);
    EXPECT_EQ(car->Destination, &Map[Cell(100, 100)]) << "on its way";
    delete team;

    // No base of its own: the line runs to the leader.
    Base(Own, CELL_NONE);
    // The leader stands twenty rows above the enemy's base in the same column, so the line runs
    // straight up and the point is row 100 - 8 = 92.
    TeamClass* homeless = Crew({{53, 0}, {2, 0}}, {Car(Cell_Centre(Cell(108, 80)))}, false, "TTHOMELESS");
    Tick(homeless);
    EXPECT_EQ(homeless->Target, &Map[Cell(108, 92)]);
    delete homeless;

    ::Rule->AISafeDistance = 0;
    TeamClass* close = Crew({{53, 0}, {2, 0}}, {Car(Cell_Centre(Cell(90, 102)))}, false, "TTCLOSE");
    Tick(close);
    EXPECT_EQ(close->Target, &Map[Free_Around(Cell(108, 100), 3)]) << "the enemy's base cell itself";
    EXPECT_EQ(Free_Around(Cell(108, 100), 3), Cell(108, 100));
}

TEST_F(Gather, WithoutAnEnemyOrItsBaseTheApproachEndsAtOnce) {
    Base(Own, Cell(92, 100));
    Base(Rival, Cell(108, 100));
    // -1 is no enemy at all and 7 is a number without a house behind it. Both have to be caught
    // before the enemy's base is read.
    for (int enemy : {-1, 7}) {
        Own->Enemy = enemy;
        TeamClass* team = Crew({{53, 0}, {2, 0}}, {Car(Cell_Centre(Cell(90, 102)))});
        Tick(team);
        EXPECT_TRUE(team->IsNextMission) << enemy;
        EXPECT_EQ(team->Target, nullptr) << enemy;
        delete team;
    }
    Own->Enemy = 1;
    Base(Rival, CELL_NONE);
    TeamClass* team = Crew({{53, 0}, {2, 0}}, {Car(Cell_Centre(Cell(90, 102)))});
    Tick(team);
    EXPECT_TRUE(team->IsNextMission) << "the enemy has no base";
    EXPECT_EQ(team->Target, nullptr);
}

TEST_F(Gather, InFrontOfTheOwnBaseTowardsTheEnemy) {
    Base(Own, Cell(92, 100));
    Base(Rival, Cell(108, 100));
    // The same two bases seen from the other side: from the own base towards the enemy gives 92 +
    // 8 = 100, the same cell as for the approach.
    TeamClass* team = Crew({{54, 0}, {2, 0}}, {Car(Cell_Centre(Cell(90, 102)))});
    Tick(team);
    EXPECT_EQ(team->Target, &Map[Cell(100, 100)]);
    EXPECT_FALSE(team->IsNextMission);
}

TEST_F(Gather, WithoutAnEnemyTheFrontIsDrawn) {
    Base(Own, Cell(100, 100));
    Own->Enemy = -1;
    std::vector<Cell> runs[2];
    for (std::vector<Cell>& run : runs) {
        for (unsigned seed = 1; seed <= 12; seed++) {
            TeamClass* team = Crew({{54, 0}, {2, 0}}, {Car(Cell_Centre(Cell(100, 102)))});
            // Seeded after the team is made, so that nothing drawn while making it counts. The
            // copy with the same seed then tells which number the step will draw.
            Scen->RandomNumber = Random2Class(seed);
            Random2Class replay(seed);
            int const draw = replay(0, 255);
            // The direct call is there to count draws. Equal positions afterwards mean that the
            // step took exactly one number from the scenario's generator; a second draw would
            // shift all later random events of a game.
            team->TMission_MOVE_TO_BASE_FRONT(&team->Class->Script->MissionList[0], true);
            EXPECT_EQ(Scen->RandomNumber.Position, replay.Position) << "one draw";
            delete team;
            // A fresh team with the generator set back to the same seed, this time run through a
            // normal tick, so the target can be compared with the cell worked out from the draw.
            team = Crew({{54, 0}, {2, 0}}, {Car(Cell_Centre(Cell(100, 102)))});
            Scen->RandomNumber = Random2Class(seed);
            Tick(team);
            ASSERT_NE(team->Target, nullptr) << seed;
            Cell const expected = Free_Around(
                Team_Gather_Cell(Cell_Centre(Cell(100, 100)), static_cast<unsigned short>(draw * 256), 8), 3);
            EXPECT_EQ(team->Target, &Map[expected]) << seed << ": direction " << draw * 256;
            run.push_back(Cell_Of(team->Target->Center_Coord()));
            delete team;
        }
    }
    // The direction is random but repeats with the seed, so two rounds over the same twelve seeds
    // have to give the same cells.
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(Gather, APointOffTheMapIsBroughtOntoIt) {
    // A corner base: eight cells out most directions leave the map.
    Cell corner = CELL_NONE;
    for (int y = 0; y < 200 && corner == CELL_NONE; y++)
        for (int x = 0; x < 200 && corner == CELL_NONE; x++)
            if (Map.In_Local_Radar(Cell(short(x), short(y)), true)) corner = Cell(short(x), short(y));
    ASSERT_NE(corner, CELL_NONE);
    Base(Own, corner);
    Own->Enemy = -1;
    int outside = 0;
    // Thirty-two directions around the circle, eight draws apart. A point that is on the map must
    // come back unchanged; any other must come back as some cell of the map.
    for (int draw = 0; draw < 256; draw += 8) {
        Cell const raw = Team_Gather_Cell(Cell_Centre(corner), static_cast<unsigned short>(draw * 256), 8);
        if (!Map.Is_Valid(raw)) outside++;
        Cell const near = Team_Nearest_Map_Cell(raw);
        ASSERT_TRUE(Map.Is_Valid(near)) << draw;
        if (Map.Is_Valid(raw)) {
            EXPECT_EQ(near, raw);
        }
    }
    EXPECT_GT(outside, 0) << "the test reaches off the map";
    for (unsigned seed = 1; seed <= 20; seed++) {
        Scen->RandomNumber = Random2Class(seed);
        TeamClass* team = Crew({{54, 0}, {2, 0}}, {Car(Cell_Centre(corner))});
        Tick(team);
        // The target may be missing, since the search around the point can fail to find a free
        // cell. If there is one, it has to lie within the visible part of the map.
        if (team->Target != nullptr) {
            EXPECT_TRUE(Map.In_Local_Radar(Cell_Of(team->Target->Center_Coord()), true));
        }
        delete team;
    }
}

TEST_F(Gather, TheNearestMapCellIsTheClosestOfTheFirstRingHoldingOne) {
    // Brute force over the whole cell table: the smallest ring (the larger of the two distances),
    // then the smallest straight distance, the earlier in ring order on a tie.
    auto oracle = [](Cell const& from) {
        // The start is first pulled into the cell table, and rings are counted from there. The
        // straight distance below is measured from the point as given, outside the table or not.
        // For (-4, 11) the rings start at column 0 but the distances at column -4.
        int const x = std::clamp(int(from.X), 0, int(MapClass::MAP_CELL_W) - 1);
        int const y = std::clamp(int(from.Y), 0, int(MapClass::MAP_CELL_H) - 1);
        int best_ring = INT_MAX;
        long long best_distance = 0;
        for (int cy = 0; cy < MapClass::MAP_CELL_H; cy++)
            for (int cx = 0; cx < MapClass::MAP_CELL_W; cx++) {
                if (!Map.Is_Valid(Cell{short(cx), short(cy)})) continue;
                int const ring = std::max(std::abs(cx - x), std::abs(cy - y));
                // 64-bit numbers keep the squares from overflowing whatever cells are passed in.
                long long const ex = cx - from.X, ey = cy - from.Y;
                long long const distance = ex * ex + ey * ey;
                if (ring < best_ring || (ring == best_ring && distance < best_distance)) {
                    best_ring = ring;
                    best_distance = distance;
                }
            }
        // Ring and distance are returned rather than a cell, because several cells can be equally
        // good. The checks below accept any cell that reaches the same two values.
        return std::make_pair(best_ring, best_distance);
    };
    for (Cell const raw :
         {Cell(-4, 11), Cell(-300, -300), Cell(30, -9), Cell(600, 40), Cell(250, 250), Cell(0, 0)}) {
        Cell const near = Team_Nearest_Map_Cell(raw);
        ASSERT_TRUE(Map.Is_Valid(near)) << raw.X << "," << raw.Y;
        auto const expected = oracle(raw);
        int const x = std::clamp(int(raw.X), 0, int(MapClass::MAP_CELL_W) - 1);
        int const y = std::clamp(int(raw.Y), 0, int(MapClass::MAP_CELL_H) - 1);
        EXPECT_EQ(std::max(std::abs(near.X - x), std::abs(near.Y - y)), expected.first)
            << raw.X << "," << raw.Y;
        long long const ex = near.X - raw.X, ey = near.Y - raw.Y;
        EXPECT_EQ(ex * ex + ey * ey, expected.second) << raw.X << "," << raw.Y;
    }
    EXPECT_EQ(Team_Nearest_Map_Cell(Cell(100, 100)), Cell(100, 100)) << "a map cell is itself";
    // Asking Is_Valid alone would accept this column and return it as it is, because its index
    // falls on the slot of another cell. The function has to check the range before it asks the
    // map.
    ASSERT_TRUE(Map.Is_Valid(Cell(600, 40))) << "the test's cell aliases a slot of the table";
    EXPECT_NE(Team_Nearest_Map_Cell(Cell(600, 40)), Cell(600, 40));
}

// Lets a separate Python model work out directions and cells from the same inputs. The two kinds
// of lines match the two uses: towards another base, and a drawn direction when there is no enemy.
TEST_F(Gather, PointsEqualAModelOnSeededBases) {
    enum { CASES = 500 };
    std::ostringstream text;
    std::vector<std::string> engine;
    for (int seed = 0; seed < CASES; seed++) {
        Random2Class draw(unsigned(seed) * 2654435761u + 11u);
        Coord const a(draw(0, 60000), draw(0, 60000), 0);
        // Some bases share a row or a column, where the table's edges are.
        Coord b(draw(0, 60000), draw(0, 60000), 0);
        // Seed 0 meets both conditions, so its two points coincide and the direction is asked for
        // between equal coordinates.
        if (seed % 7 == 0) b.Y = a.Y;
        if (seed % 11 == 0) b.X = a.X;
        // About a quarter of the cases use distance 0, where the point is the base itself whatever
        // the direction.
        int const safe = draw(0, 3) == 0 ? 0 : draw(1, 30);
        unsigned short direction = 0;
        if (seed % 3 == 2) {
            int const drawn = draw(0, 255);
            text << "drawn " << a.X << " " << a.Y << " " << drawn << " " << safe << "\n";
            direction = static_cast<unsigned short>(drawn * 256);
        } else {
            text << "toward " << a.X << " " << a.Y << " " << b.X << " " << b.Y << " " << safe << "\n";
            direction = Team_Gather_Direction(a, b);
        }
        Cell const cell = Team_Gather_Cell(a, direction, safe);
        engine.push_back(std::to_string(direction) + " " + std::to_string(cell.X) + " " +
                         std::to_string(cell.Y));
    }
    tv2test::TempDir dir;
    std::vector<unsigned char> tables;
    // Copies the tables as raw bytes, one after another without separators. Order and element
    // sizes below are thus an agreement with the model, which has to read them in the same
    // sequence.
    auto append = [&](void const* data, size_t bytes) {
        unsigned char const* at = static_cast<unsigned char const*>(data);
        tables.insert(tables.end(), at, at + bytes);
    };
    append(sin_tab, sizeof sin_tab);
    append(asin_tab, sizeof asin_tab);
    append(tan_tab, sizeof tan_tab);
    append(atan_tab, sizeof atan_tab);
    append(sqrt_tab, sizeof sqrt_tab);
    std::string const tables_path = dir.write("gather_tables_" TV2_EDITION_WORD ".bin", tables);
    std::string const in = dir.write("gather_" TV2_EDITION_WORD ".txt", text.str());
    std::string const out = dir.path() + "/gather_model_" TV2_EDITION_WORD ".txt";
    tv2test::ChildResult const result =
        tv2test::run_child({"/usr/bin/python3", GATHER_MODEL, TV2_EDITION_WORD, tables_path, in, out});
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream model(out);
    std::vector<std::string> expected;
    for (std::string line; std::getline(model, line);) expected.push_back(line);
    // Fatal, so that the comparison below does not read past the end of a shorter answer.
    ASSERT_EQ(expected.size(), engine.size());
    for (size_t i = 0; i < engine.size(); i++) EXPECT_EQ(engine[i], expected[i]) << "case " << i;
}

// ---- Scouting ----

struct Scout : Carry {
    void SetUp() override {
        Carry::SetUp();
        Fourth = new HouseClass(new HouseTypeClass("DemoFourth"));
        // Each new house lists the others to scout; the tests give their own lists.
        Own->ScoutNodes.Clear();
    }
    // The building only gets a location and is not entered in any cell, so the cell stays free and
    // a team sent there can get that very cell as its target. The type is made on first use and
    // shared within the test.
    BuildingClass* Base_Building(HouseClass* house, Cell const& cell) {
        BuildingClass* building =
            new BuildingClass(Post != nullptr ? Post : (Post = new BuildingTypeClass("DHUT")), house);
        building->Location = Cell_Centre(cell);
        return building;
    }
    // Plays the arrival: the leader is on guard with nothing queued. The scouting step takes a
    // leader that has stopped moving as having reached the house.
    static void Stop(FootClass* leader) {
        leader->Mission = MISSION_GUARD;
        leader->MissionQueue = MISSION_NONE;
    }
    HouseClass* Fourth = nullptr;
    BuildingTypeClass* Post = nullptr;
};

TEST_F(Scout, AnEmptyListEndsOnTheFirstTick) {
    TeamClass* team = Crew({{48, 0}, {2, 0}}, {Car()});
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    // The list is not empty here but its only entry is already marked. The step has to look for
    // unmarked entries and not just at the length.
    Own->ScoutNodes.Add(ScoutStruct{Rival, true});
    TeamClass* seen = Crew({{48, 0}, {2, 0}}, {Car()}, false, "TTSEEN");
    Tick(seen);
    EXPECT_TRUE(seen->IsNextMission) << "every house scouted";
}

TEST_F(Scout, ThreeHousesInTheGeneratorsOrder) {
    // The step draws twice for each house: first among the houses not yet scouted, in list order,
    // then among the buildings of the one chosen. The copy of the generator repeats both draws,
    // and left plays the shrinking list.
    HouseClass* const list[] = {Rival, Houses[2], Fourth};
    std::vector<Cell> cells[3] = {
        {Cell(23, 20), Cell(24, 21)}, {Cell(17, 19)}, {Cell(21, 17), Cell(19, 22), Cell(22, 23)}};
    for (int h = 0; h < 3; h++) {
        Own->ScoutNodes.Add(ScoutStruct{list[h], false});
        for (Cell const& cell : cells[h]) Base_Building(list[h], cell);
    }
    Scen->RandomNumber = Random2Class(77);
    Random2Class replay(77);
    Hunter* car = Car();
    TeamClass* team = Crew({{48, 0}, {2, 0}}, {car});
    std::vector<int> left = {0, 1, 2};
    for (int round = 0; round < 3; round++) {
        int const n = replay(0, int(left.size()) - 1);
        int const house = left[n];
        left.erase(left.begin() + n);
        int const b = replay(0, int(cells[house].size()) - 1);
        Tick(team);
        EXPECT_EQ(team->ScoutedHouse, list[house]) << round;
        ASSERT_NE(team->Target, nullptr) << round;
        EXPECT_EQ(Cell_Of(team->Target->Center_Coord()), cells[house][b])
            << round << ": a free cell at the building";
        EXPECT_FALSE(team->IsNextMission);
        // The leader is put on the move by hand, as units do not run here. As long as it moves,
        // the house must not be marked.
        car->Mission = MISSION_MOVE;
        for (int i = 0; i < 3; i++) {
            Tick(team);
            EXPECT_FALSE(Own->ScoutNodes[house].IsScouted) << round << ": still moving";
        }
        Stop(car);
        Tick(team);
        EXPECT_TRUE(Own->ScoutNodes[house].IsScouted) << round;
        EXPECT_EQ(team->ScoutedHouse, nullptr);
        EXPECT_FALSE(team->IsNextMission) << round << ": arriving never ends it";
    }
    // Marking a house does not end the step, even for the last one. It takes one more tick on
    // which no unmarked house is found.
    Tick(team);
    EXPECT_TRUE(team->IsNextMission) << "the tick after the last is marked";
    EXPECT_EQ(Scen->RandomNumber.Position, replay.Position) << "no other draws";
}

// A house with no building gives no place to go, so it is marked without a trip. Finding it still
// uses up the tick, and the end comes on the next one.
TEST_F(Scout, AHouseWithoutBuildingsIsMarkedAtOnce) {
    Own->ScoutNodes.Add(ScoutStruct{Rival, false});
    Own->ScoutNodes.Add(ScoutStruct{Houses[2], true});
    TeamClass* team = Crew({{48, 0}, {2, 0}}, {Car()});
    Tick(team);
    EXPECT_TRUE(Own->ScoutNodes[0].IsScouted);
    EXPECT_EQ(team->ScoutedHouse, nullptr);
    EXPECT_EQ(team->Target, nullptr);
    EXPECT_FALSE(team->IsNextMission) << "a house was found this tick";
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
}

// ---- Seeded crews ----

// What the seeded crews' scripts draw from: the steps of the transports, deploying, trucks,
// gathering, scouting and super weapons, with a loop back and a wait.
constexpr int Crew_Steps[] = {14, 14, 8,  8,  43, 9, 44, 45, 53, 54, 48, 55, 56, 57, 6, 5,
#if TV2_EDITION_QM
                              60, 61, 62, 63, 64
#endif
};

// Runs random scripts of the crew steps while the test itself plays the rest of the game:
// movement, boarding and getting out. After every tick it checks that no unit is lost, doubled or
// listed in the wrong team.
struct Crews : Carry {
    void SetUp() override {
        Carry::SetUp();
        Map.LocalSize = Map.MapSize;
        ::Rule->AISafeDistance = 3;
        ::Rule->Stray = ::Rule->RelaxedStray = 1024;
        Van = new UnitTypeClass("DVAN");
        Van->DeploysInto = new BuildingTypeClass("DYARD");
        Van->SpeedType = SPEED_TRACK;
        Simple = new UnitTypeClass("DSIMPLE");
        Simple->IsSimpleDeployer = true;
        Simple->SpeedType = SPEED_TRACK;
        Apc->SpeedType = SPEED_TRACK;
        // The names matter, since the truck steps look the types up by them.
        Truck[0] = new UnitTypeClass("TRUCKA");
        Truck[1] = new UnitTypeClass("TRUCKB");
        for (UnitTypeClass* truck : Truck) truck->SpeedType = SPEED_TRACK;
    }

    // Where a unit is: on the map, or aboard transports (the count of holds holding it).
    static int Holds_Holding(FootClass const* unit, std::vector<Hunter*> const& all) {
        int holds = 0;
        for (Hunter* transport : all) {
            // Follows the chain of passengers and gives up after 100. A damaged chain that runs in
            // a circle would otherwise hang the test instead of failing the check on the count.
            int guard = 0;
            for (ObjectClass* at = transport->Cargo.Attached_Object(); at != nullptr && guard < 100;
                 at = at->NextObject, guard++)
                if (at == unit) holds++;
        }
        return holds;
    }

    // One run: a line per tick of what the crews did.
    void Run(int crews, int ticks, std::vector<unsigned>& lines) {
        Base_At(Own, Cell(17, 21));
        Base_At(Rival, Cell(23, 19));
        for (int seed = 0; seed < crews; seed++) {
            Random2Class draw(unsigned(seed) * 40503u + 7u);
            // The steps draw from the scenario's generator, so it is set for every crew as well as
            // the test's own. Without it the second run would go on where the first stopped and
            // could not match.
            Scen->RandomNumber = Random2Class(unsigned(seed) + 1u);
            Frame = 0;
            testing::internal::CaptureStderr();
            Own->Enemy = draw(0, 3) == 0 ? -1 : 1;
            std::vector<TeamMissionClass> steps;
            int const count = draw(1, 8);
            for (int i = 0; i < count; i++) {
                int const step = Crew_Steps[draw(0, int(sizeof Crew_Steps / sizeof Crew_Steps[0]) - 1)];
                // Unloading gets modes from -1 to 4, one past the valid ones at either end. A jump
                // stays within the drawn number of steps, so it leads back or forward to a real
                // line and the script can loop for the whole run.
                int argument = step == 8   ? draw(-1, 4)
                               : step == 6 ? draw(1, count)
                               : step == 5 ? draw(0, 2)
                                           : draw(0, 3);
                steps.push_back({step, argument});
                // Loading is often followed by unloading.
                if (step == 14 && draw(0, 1) == 1) steps.push_back({8, draw(0, 3)});
            }
            std::vector<Hunter*> all;
            // Places units in rows of three from (19, 19). At most 2 transports, 4 riders and 3
            // others make nine, and the ninth stands at (21, 21), so each has a cell of its own.
            auto place = [&](UnitTypeClass* type) {
                Hunter* unit = Ready(new Hunter(type, Own), At(20, 20));
                unit->IsInLimbo = true;
                int const n = int(all.size());
                EXPECT_TRUE(unit->Unlimbo(At(19 + n % 3, 19 + n / 3), DirType{0, 0}));
                all.push_back(unit);
                return unit;
            };
            int const transports = draw(1, 2);
            for (int i = 0; i < transports; i++) place(Apc);
            int const riders = draw(0, 4);
            for (int i = 0; i < riders; i++) place(Tank);
            if (draw(0, 1) == 1) place(Van);
            if (draw(0, 1) == 1) place(Simple);
            if (draw(0, 1) == 1) place(Truck[draw(0, 1)]);
            std::vector<FootClass*> members(all.begin(), all.end());
            TeamClass* team = Crew(steps, members, draw(0, 1) == 1, "TTCREWS");
            int const serial = team->Fetch_Serial();
            // Goes on for the full number of ticks even when the team is gone, because units that
            // left still have orders to finish. It also gives both runs the same number of lines.
            for (int tick = 0; tick < ticks; tick++) {
                bool const alive = Alive(team) && team->Fetch_Serial() == serial;
                if (alive) team->AI();
                if (alive) Acted++;
                ++Frame;
                // The world's side, in a few lines: missions begin, boarders board, unloaders let
                // one passenger out a tick.
                for (Hunter* unit : all) {
                    if (unit->MissionQueue != MISSION_NONE) {
                        unit->Mission = unit->MissionQueue;
                        unit->MissionQueue = MISSION_NONE;
                    }
                }
                // Movers arrive every fourth tick.
                for (Hunter* unit : all) {
                    // Movers act on ticks 3, 7, 11 and so on, which leaves the steps some ticks of
                    // waiting. Units aboard or without a destination are passed over.
                    if (tick % 4 != 3 || unit->IsInLimbo || unit->Destination == nullptr) continue;
                    // A unit on its way into a transport is left to the boarding loop below; moved
                    // here it would lose its destination before it could board.
                    if (unit->Mission == MISSION_ENTER) continue;
                    Cell const to = Cell_Of(unit->Destination->Center_Coord());
                    if (!Map.In_Local_Radar(to, true)) continue;
                    // Taken off its old cell before the location changes and entered in the new
                    // one after it. With another order the lists of the cells would no longer
                    // agree with where the unit is.
                    unit->Mark(MARK_UP);
                    unit->Location = Cell_Centre(to);
                    unit->Mark(MARK_DOWN);
                    unit->Assign_Destination(nullptr, true);
                    if (unit->Mission == MISSION_MOVE) unit->Mission = MISSION_GUARD;
                }
                for (Hunter* unit : all) {
                    if (unit->IsInLimbo || unit->Mission != MISSION_ENTER) continue;
                    // A waiting passenger has the transport in EnterTarget, others drive to it as
                    // their destination. Either way it has to be a unit of this crew, so a
                    // building as destination matches nothing below.
                    AbstractClass* const into =
                        unit->EnterTarget != nullptr ? unit->EnterTarget : unit->Destination;
                    for (Hunter* transport : all) {
                        if (transport != into || transport->IsInLimbo) continue;
                        // No seat left: the unit keeps its mission and may try again on a later
                        // tick.
                        if (transport->Cargo.How_Many() >= Apc->Passengers) break;
                        transport->Cargo.Attach(unit);
                        Boarded++;
                        unit->Mission = MISSION_SLEEP;
                        unit->EnterTarget = nullptr;
                        break;
                    }
                }
                for (Hunter* unit : all) {
                    if (unit->IsInLimbo || unit->Mission != MISSION_UNLOAD || unit->Class != Apc) continue;
                    // One passenger per tick, as in the game's own pace of the steps: the unload
                    // step has to wait while some are still inside. An empty hold ends the
                    // transport's mission.
                    FootClass* const out = unit->Cargo.Detach_Object();
                    if (out == nullptr) {
                        unit->Mission = MISSION_GUARD;
                        continue;
                    }
                    bool out_on_map = false;
                    // Tries the eight neighbouring cells in turn and stops at the first that takes
                    // the unit. If none does, the passenger goes back into the hold, so it is not
                    // left in neither place.
                    for (int facing = 0; facing < 8 && !out_on_map; facing++)
                        out_on_map = out->Unlimbo(
                            Cell_Centre(Adjacent_Cell(unit->Get_Cell(), FacingType(facing))), DirType{0, 0});
                    if (out_on_map) {
                        out->Mission = MISSION_GUARD;
                        Unloaded++;
                    } else {
                        unit->Cargo.Attach(out);
                    }
                }
                // Every unit on the map or in one hold; a unit outside the team is in no team's list.
                unsigned line = unsigned(seed) * 2654435761u ^ unsigned(tick);
                for (Hunter* unit : all) {
                    int const holds = Holds_Holding(unit, all);
                    bool const on_map = !unit->IsInLimbo && unit->IsOnMap;
                    // The rule of the whole run: a unit is either on the map or in exactly one
                    // hold. A sum of 0 means that it was lost, 2 that it was left on the map while
                    // aboard or sits in two holds.
                    ASSERT_EQ(int(on_map) + holds, 1) << "seed " << seed << " tick " << tick;
                    // Membership is stored twice, in the team's chain and in the unit's Team
                    // pointer, and the two have to agree for every team there is, including those
                    // made by the steps.
                    for (int t = 0; t < ::Teams.Count(); t++)
                        ASSERT_EQ(::Teams[t]->Is_A_Member(unit), unit->Team == ::Teams[t])
                            << "seed " << seed << " tick " << tick;
                    // As in the other seeded run, the state is folded into a number used only to
                    // compare two runs.
                    line = line * 31u + unsigned(holds) * 7u + unsigned(on_map) +
                           unsigned(unit->Mission + 2) * 131u + unsigned(unit->Team != nullptr) * 977u;
                    Cell const at = unit->Get_Cell();
                    line = line * 17u + unsigned(at.X) * 3u + unsigned(at.Y);
                }
                // The team may be gone or replaced by now, so its fields are mixed in only after
                // the same test of address and serial as above.
                if (Alive(team) && team->Fetch_Serial() == serial)
                    line ^= unsigned(team->Script->CurrentMission + 2) * 40503u ^
                            unsigned(team->IsNextMission) << 30 ^ unsigned(team->Target != nullptr) << 29;
                lines.push_back(line);
            }
            testing::internal::GetCapturedStderr();
            ++ScenarioInit;
            while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
            for (Hunter* unit : all)
                while (unit->Cargo.Detach_Object() != nullptr) {
                }
            // The holds are emptied first, so no transport refers to a passenger that has already
            // been deleted.
            for (Hunter* unit : all) delete unit;
            --ScenarioInit;
            // The lists of houses to scout belong to the houses, which stay for the next crew.
            // Without taking the marks back, scouting would have nothing left to do after the
            // first few crews and the second run would differ from the first.
            for (int h = 0; h < Houses.Count(); h++)
                for (int i = 0; i < Houses[h]->ScoutNodes.Count(); i++)
                    Houses[h]->ScoutNodes[i].IsScouted = false;
            if (HasFatalFailure()) return;
        }
    }
    // Like the helper of the gathering tests, but for real cells only: it does not turn CELL_NONE
    // into a missing base.
    static void Base_At(HouseClass* house, Cell const& cell) {
#if TV2_EDITION_QM
        house->BaseCenter = cell;
#else
        house->BaseCenter = Cell_Centre(cell);
#endif
    }
    // What the runs did, so that the test shows it reached the steps' work.
    int Acted = 0, Boarded = 0, Unloaded = 0;
    UnitTypeClass* Van = nullptr;
    UnitTypeClass* Simple = nullptr;
    UnitTypeClass* Truck[2] = {};
};

TEST_F(Crews, TwoHundredCrewsKeepEveryPassengerInOnePlace) {
    std::vector<unsigned> first, second;
    Run(200, 2000, first);
    ASSERT_FALSE(HasFatalFailure());
    Run(200, 2000, second);
    ASSERT_FALSE(HasFatalFailure());
    // One line for each tick of each crew, 400,000 in all, whether or not the team was still
    // there.
    EXPECT_EQ(first.size(), 200u * 2000u);
    EXPECT_TRUE(first == second) << "two runs differ";
    // 40,000 ticks over the two runs of 200 crews, which is an average of 100 out of 2,000 for
    // each crew. The counts below guard likewise against a run in which nothing happens and the
    // checks pass for want of work.
    EXPECT_GT(Acted, 2 * 200 * 100) << "the crews act for a good part of the run";
    EXPECT_GT(Boarded, 200) << "passengers board";
    EXPECT_GT(Unloaded, 100) << "and get out again";
}

} // namespace teamstep_test
