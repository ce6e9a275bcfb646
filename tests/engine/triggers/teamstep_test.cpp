// Team script steps: what each step number makes a team in action do and when it ends, the picks
// of a building by threat or distance, and the talk bubble.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/random.h"
#include "foundation/timer.h"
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
    AbstractClass* Greatest_Threat(ThreatType, Coord const&, bool) const override { return Found; }
    AbstractClass* Found = nullptr;
};

struct Steps : TriggerWorld {
    void SetUp() override {
        TriggerWorld::SetUp();
        delete Scen;
        Scen = nullptr;
        map.Start();
        Session.Type = GAME_NORMAL;
        ScenarioInit = 0;
        Frame = 0;
        Tank = new UnitTypeClass("DTANK");
        Own = Houses[0];
        Rival = Houses[1];
        Own->Enemy = 1;
        PlayerPtr = Own;
    }
    void TearDown() override {
        ++ScenarioInit;
        while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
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
        TeamTypeClass* type = TeamTypeClass::Find_Or_Make(id);
        std::string const name = std::string("TF") + id;
        TaskForceClass* force = TaskForceClass::Find_Or_Make(name.c_str());
        force->Count = 0;
        if (tanks > 0) force->Members[force->Count++] = EnlistedMemberClass(tanks, Tank);
        type->TaskForce = force;
        type->Script = ScriptTypeClass::Find_Or_Make((std::string("SC") + id).c_str());
        type->Script->MissionCount = 0;
        for (TeamMissionClass const& step : steps) type->Script->Add_Mission(step.Mission, step.Argument);
        return type;
    }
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
        EXPECT_TRUE(Map.Is_Valid(cell)) << x << "," << y;
        return cell;
    }
    static Coord At(int x, int y) { return Cell_Centre(Spot(x, y)); }
    Hunter* Car(Coord const& at = At(20, 20), HouseClass* house = nullptr) {
        return Ready(new Hunter(Tank, house != nullptr ? house : Own), at);
    }
    // A team of the members, brought into action: the next tick begins its first step.
    TeamClass* Acting(std::vector<TeamMissionClass> const& steps, std::vector<FootClass*> const& members,
                      char const* id = "TTSTEP") {
        TeamClass* team = new TeamClass(Type(id, int(members.size()), steps), Own, nullptr);
        for (FootClass* member : members) EXPECT_TRUE(team->AddMember(member, false));
        for (FootClass* member : members) member->TeamJoined = true;
        team->AI();
        EXPECT_TRUE(team->IsInAction);
        EXPECT_EQ(team->Script->CurrentMission, -1);
        return team;
    }
    // One tick of the team, a frame later.
    static void Tick(TeamClass* team) {
        team->AI();
        ++Frame;
    }
    static bool Alive(TeamClass const* team) { return ::Teams.ID(const_cast<TeamClass*>(team)) >= 0; }
    static int Step_Of(TeamClass const* team) { return team->Script->CurrentMission; }

    void Waypoint(int number, Cell const& cell) { Scen->Set_Waypoint(number, cell); }

    tv2test::ClearMapInPlay map;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Rival = nullptr;
};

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
    EXPECT_EQ(TeamMission_Needs(60), 0);
}

TEST_F(Steps, AMoveAndAJumpBackRepeatForEver) {
    Waypoint(5, Spot(22, 20));
    Hunter* car = Car(At(22, 20));
    TeamClass* team = Acting({{3, 5}, {6, 1}}, {car});
    std::vector<int> seen;
    for (int i = 0; i < 8; i++) {
        Tick(team);
        ASSERT_TRUE(Alive(team));
        seen.push_back(Step_Of(team));
        if (Step_Of(team) == 0) EXPECT_EQ(team->Target, &Map[Spot(22, 20)]) << "waypoint 5's cell";
    }
    // The jump sets the line at once; the next advance lands on the first step.
    EXPECT_EQ(seen, (std::vector<int>{0, -1, 0, -1, 0, -1, 0, -1}));
}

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
        if (Alive(team)) {
            EXPECT_EQ(Step_Of(team), c.step) << c.argument;
            delete team;
        }
    }
}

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
    map.Stop();
    tv2test::Make_Map(100, 100);
    map.scenario.Start();
    ASSERT_TRUE(Map.Is_Valid(Cell(104, 7)));
    TeamClass* team = Acting({{4, 1000}}, {Car(Cell_Centre(Cell(60, 60)))});
    Tick(team);
    EXPECT_EQ(team->Target, &Map[Cell(104, 7)]);
    EXPECT_EQ(team->ArchiveTarget, &Map[Cell(104, 7)]);
    delete team;
    for (int argument : {INT_MIN, -1, 127 + 128 * 5000, INT_MAX}) {
        TeamClass* far = Acting({{4, argument}}, {Car(Cell_Centre(Cell(60, 60)))});
        Tick(far);
        EXPECT_EQ(far->Target, nullptr) << argument << ": a cell outside the map gives no target";
        delete far;
    }
}

TEST_F(Steps, NumbersBeyondTheTableAndStepTwoNeverEnd) {
    for (int step : {70, 2, -7, TEAM_MISSION_LAST + 1}) {
        TeamClass* team = Acting({{step, 0}, {49, 0}}, {Car()});
        for (int i = 0; i < 50; i++) Tick(team);
        ASSERT_TRUE(Alive(team)) << step;
        EXPECT_EQ(Step_Of(team), 0) << step;
        EXPECT_FALSE(team->IsSuccess) << step;
        delete team;
    }
}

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

    car->Found = nullptr;
    ++ScenarioInit;
    delete prey;
    --ScenarioInit;
    EXPECT_EQ(team->Target, nullptr) << "the target's going clears it";
    Tick(team);
    EXPECT_TRUE(team->IsNextMission) << "nothing more to find";
}

TEST_F(Steps, AttackByCategoryEndsOutOfAmmunitionKeepingTheTarget) {
    Tank->Ammo = 2;
    Hunter* car = Car();
    car->Ammo = 0;
    Hunter* prey = Car(At(24, 24), Rival);
    car->Found = prey;
    TeamClass* team = Acting({{0, 2}, {2, 0}}, {car});
    Tick(team);
    EXPECT_TRUE(team->IsNextMission);
    EXPECT_EQ(team->Target, prey) << "the advance clears it, not the step";
}

TEST_F(Steps, AttackTheObjectAtAWaypoint) {
    Tank->Ammo = 2;
    Waypoint(7, Spot(23, 21));
    Hunter* prey = Car(At(23, 21), Rival);
    prey->IsInLimbo = true;
    ASSERT_TRUE(prey->Unlimbo(At(23, 21), DirType{0, 0}));
    Hunter* car = Car();
    car->Ammo = 2;
    TeamClass* team = Acting({{1, 7}, {2, 0}}, {car});
    Tick(team);
    ASSERT_EQ(team->Target, prey) << "the object in the waypoint's cell";
    EXPECT_EQ(car->Target, prey);
    EXPECT_FALSE(team->IsNextMission);
    Tick(team);
    EXPECT_FALSE(team->IsNextMission);

    car->Ammo = 0;
    Tick(team);
    EXPECT_TRUE(team->IsNextMission) << "out of ammunition";
    EXPECT_EQ(team->Target, nullptr) << "released";
    EXPECT_EQ(car->Target, nullptr);
    EXPECT_EQ(car->MissionQueue, MISSION_GUARD);
    ++ScenarioInit;
    prey->Limbo();
    delete prey;
    --ScenarioInit;
}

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

TEST_F(Steps, SpyOnAnEmptyCellNeverEnds) {
    Waypoint(3, Spot(21, 22));
    TeamClass* team = Acting({{15, 3}, {2, 0}}, {Car()});
    for (int i = 0; i < 30; i++) Tick(team);
    EXPECT_FALSE(team->IsNextMission);
    EXPECT_EQ(team->Target, &Map[Spot(21, 22)]);
}

TEST_F(Steps, ForceFacing) {
    DWORD cookies[2] = {};
    ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&cookies[0], &cookies[1])));
    Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
    Hunter* one = Car();
    Hunter* two = Car();
    ASSERT_TRUE(one->Locomotor) << "the test vehicles have a locomotor";
    TeamClass* team = Acting({{42, 10}, {2, 0}}, {one, two});
    Tick(team);
    EXPECT_EQ(one->PrimaryFacing.Desired().Raw, 16384) << "(10 mod 8) x 8192";
    EXPECT_EQ(two->PrimaryFacing.Desired().Raw, 16384);
    EXPECT_TRUE(team->IsNextMission) << "nobody moves";

    TeamClass* empty = new TeamClass(Type("TTFACE", 1, {{42, 3}}), Own, nullptr);
    empty->TMission_FORCE_FACING(&empty->Class->Script->MissionList[0]);
    EXPECT_TRUE(empty->IsNextMission) << "without members at once";
    ++ScenarioInit;
    delete team;
    delete empty;
    for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
    --ScenarioInit;
    for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
}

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
        team->Zone = centre;
        stray->Assign_Destination(nullptr, true);
        stray->MissionQueue = MISSION_NONE;
        stray->Mission = MISSION_NONE;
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
    int const index = ScriptTypes.ID(other);
    TeamClass* team = Acting({{17, index}, {2, 0}}, {Car()});
    Tick(team);
    ASSERT_NE(team->Script, nullptr);
    EXPECT_EQ(team->Script->Type, other);
    EXPECT_EQ(Step_Of(team), -1);
    EXPECT_FALSE(team->IsNextMission);
    for (int i = 0; i < 5; i++) Tick(team);
    EXPECT_FALSE(team->IsSuccess) << "no step until the team is next brought into action";
    team->Flag_Into_Action();
    Tick(team);
    EXPECT_TRUE(team->IsSuccess) << "the new script's first step";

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
    EXPECT_EQ(one->Team->Total, 2);

    Hunter* three = Car();
    TeamClass* kept = Acting({{18, TeamTypes.Count() + 3}, {2, 0}}, {three}, "TTSTAY");
    Tick(kept);
    EXPECT_TRUE(Alive(kept));
    EXPECT_TRUE(kept->IsNextMission);
    EXPECT_EQ(three->Team, kept) << "members kept";
}

TEST_F(Steps, SelfDestructHitsEveryLiveMemberOnce) {
    WarheadTypeClass* c4 = new WarheadTypeClass("DC4");
    ::Rule->C4Warhead = c4;
    std::vector<Hunter*> cars;
    for (int i = 0; i < 3; i++) {
        Hunter* car = Car();
        car->IsInLimbo = true;
        ASSERT_TRUE(car->Unlimbo(At(20 + i, 22), DirType{0, 0}));
        cars.push_back(car);
    }
    cars[1]->Strength = 40;
    TeamClass* team = Acting({{31, 0}, {2, 0}}, {cars[0], cars[1], cars[2]});
    int const before = Units.Count();
    Tick(team);
    EXPECT_TRUE(!Alive(team) || team->IsNextMission);
    int dead = 0;
    for (int i = 0; i < Units.Count(); i++)
        if (Units[i]->Strength <= 0) dead++;
    EXPECT_EQ(dead + (before - Units.Count()), 3) << "each member took its whole strength";
    ::Rule->C4Warhead = nullptr;
}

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

TEST_F(Steps, VariablesSoundAndSuccess) {
    TeamClass* team = Acting({{12, 3}, {39, 4}, {38, 3}, {25, 17}, {24, 5}, {49, 0}, {2, 0}}, {Car()});
    VocGlobalPlays.Clear();
    Tick(team);
    EXPECT_TRUE(Scen->GlobalFlags[3].Value);
    Tick(team);
    EXPECT_TRUE(Scen->LocalFlags[4].Value);
    Tick(team);
    EXPECT_FALSE(Scen->GlobalFlags[3].Value);
    Tick(team);
    ASSERT_EQ(VocGlobalPlays.Count(), 1);
    EXPECT_EQ(VocGlobalPlays[0].Sound, 17);
    EXPECT_EQ(VocGlobalPlays[0].Flags, 8192);
    Tick(team);
    EXPECT_EQ(VocGlobalPlays.Count(), 1) << "speech plays nothing";
    Tick(team);
    EXPECT_TRUE(team->IsSuccess);
    Tick(team);
    EXPECT_EQ(Step_Of(team), 6);
}

#if TV2_EDITION_QM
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
        WarheadTypeClass* c4 = C4 != nullptr ? C4 : (C4 = new WarheadTypeClass("DSEEDC4"));
        ::Rule->C4Warhead = c4;
        ::Rule->PatrolScan = 0.016;
        for (int w = 0; w < 12; w++) Waypoint(w, Spot(18 + w % 5, 18 + w / 5));
        for (int seed = 0; seed < scripts; seed++) {
            Random2Class draw(unsigned(seed) * 7919u + 17u);
            Frame = 0;
            testing::internal::CaptureStderr();
            std::vector<TeamMissionClass> steps;
            int const count = draw(1, 10);
            for (int i = 0; i < count; i++) {
                int const step = Drawn_Steps[draw(0, int(sizeof Drawn_Steps / sizeof Drawn_Steps[0]) - 1)];
                int argument = 0;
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
            int const team_id = team->Fetch_Serial();
            for (int tick = 0; tick < ticks && Alive(team) && team->Fetch_Serial() == team_id; tick++) {
                bool const turn = team->IsInAction && !team->IsRegrouping && !team->IsUnderStrength &&
                                  team->Member != nullptr;
                team->AI();
                ++Frame;
                if (!Alive(team) || team->Fetch_Serial() != team_id) break;
                int const at = team->Script->CurrentMission;
                TeamMissionClass const step = team->Script->Get_Current_Mission();
                ASSERT_GE(at, -2) << "a jump to line 0 or below rests at -2";
                ASSERT_LE(at, team->Script->Type->MissionCount);
                if (turn && team->IsInAction && !team->IsRegrouping && !team->IsUnderStrength &&
                    team->Member != nullptr && Ends_At_Once(step.Mission))
                    ASSERT_TRUE(team->IsNextMission) << "seed " << seed << " step " << step.Mission;
                unsigned line = unsigned(seed) * 2654435761u;
                line ^= unsigned(at + 2) * 40503u ^ unsigned(team->IsNextMission) << 30 ^
                        unsigned(team->Total) << 24;
                line ^= unsigned(team->Target != nullptr) << 29 ^ unsigned(step.Mission) * 97u;
                for (FootClass* m = team->Member; m != nullptr; m = m->TeamNext)
                    line = line * 31u + unsigned(m->Strength) + unsigned(m->MissionQueue + 1) * 7u;
                lines.push_back(line);
            }
            testing::internal::GetCapturedStderr();
            ++ScenarioInit;
            while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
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
    ASSERT_FALSE(HasFatalFailure());
    Run(300, 2000, second);
    ASSERT_FALSE(HasFatalFailure());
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
    BuildingClass* Building(BuildingTypeClass* type, HouseClass* house, Coord const& at) {
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = at;
        building->IsInLimbo = false;
        building->Strength = 100;
        if (house->Buildings.ID(building) < 0) house->Buildings.Add(building);
        return building;
    }
    static int Packed(BuildingTypeClass const* type, int property) {
        return (property << 16) | BuildingTypes.ID(const_cast<BuildingTypeClass*>(type));
    }
    BuildingTypeClass* Post = nullptr;
    BuildingTypeClass* Other = nullptr;
};

TEST_F(Picks, EqualDistancesKeepTheEarlierBuilding) {
    Hunter* car = Car(Coord(2560, 2560, 0));
    BuildingClass* first = Building(Post, Rival, Coord(2560 + 1000, 2560, 0));
    BuildingClass* second = Building(Post, Rival, Coord(2560, 2560 + 1000, 0));
    Building(Other, Rival, Coord(2560 + 10, 2560, 0));
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, false), first);
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_FARTHEST, false), first);
    second->Location = Coord(2560, 2560 + 999, 0);
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, false), second);
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_FARTHEST, false), first);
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
    auto region = [](int x, int y) { return (y / 4) * 130 + x / 4 + 131; };
    int const hot_region = region(12, 12);
    Own->RegionThreat[hot_region / 130][hot_region % 130] = 50;
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_MOST_THREAT, false), hot);
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_LEAST_THREAT, false), calm);
    Rival->RegionThreat[hot_region / 130][hot_region % 130] = 0;
    Own->RegionThreat[hot_region / 130][hot_region % 130] = 0;
}

TEST_F(Picks, AlliesArePassiveOrTheEnemyOnly) {
    Hunter* car = Car(Coord(2560, 2560, 0));
    HouseClass* friendly = Houses[2];
    Own->Allies |= 1u << friendly->ID;
    BuildingClass* theirs = Building(Post, friendly, Coord(2560 + 256, 2560, 0));
    BuildingClass* enemy = Building(Post, Rival, Coord(2560 + 2560, 2560, 0));
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, false), enemy)
        << "an ally's is no candidate";
    EXPECT_EQ(Pick_Building_With_Property(Post, friendly, car, PROPERTY_NEAREST, false), theirs)
        << "the enemy house passed is";
    const_cast<HouseTypeClass*>(friendly->Class)->MultiplayPassive = true;
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, false), theirs)
        << "a passive house is";
    EXPECT_EQ(Pick_Building_With_Property(Post, Rival, car, PROPERTY_NEAREST, true), enemy)
        << "only the house's own";
    EXPECT_EQ(Pick_Building_With_Property(Post, nullptr, car, PROPERTY_NEAREST, true), nullptr);
    const_cast<HouseTypeClass*>(friendly->Class)->MultiplayPassive = false;
    Own->Allies &= ~(1u << friendly->ID);
}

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
    Own->Enemy = -1;
    TeamTypeClass* type = Type("TTONLY", 1, {{46, Packed(Post, 2)}, {2, 0}});
    type->OnlyTargetHouseEnemy = true;
    TeamClass* team = new TeamClass(type, Own, nullptr);
    ASSERT_TRUE(team->AddMember(Car(), false));
    team->AI();
    Tick(team);
    EXPECT_TRUE(team->IsNextMission) << "no enemy, nothing owned by it";
    delete team;

    type->OnlyTargetHouseEnemy = false;
    TeamClass* open = new TeamClass(type, Own, nullptr);
    ASSERT_TRUE(open->AddMember(Car(), false));
    open->AI();
    Tick(open);
    EXPECT_EQ(open->Target, post) << "without the flag the rival's building counts";
    EXPECT_FALSE(open->IsNextMission);
}

TEST_F(Picks, BothPicksEqualAModelOnSeededLayouts) {
    enum { LAYOUTS = 500, HOUSES = 3 };
    BuildingTypeClass* const kinds[] = {Post, Other};
    std::ostringstream text;
    std::vector<std::string> engine;
    for (int seed = 0; seed < LAYOUTS; seed++) {
        Random2Class draw(unsigned(seed) * 2246822519u + 3u);
        text << "layout " << seed << "\n";
        for (int h = 0; h < HOUSES; h++) {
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
            Cell const centre = Cell_Of(building->Center_Coord());
            int const region = (centre.Y / 4) * 130 + centre.X / 4 + 131;
            if (region >= 0 && region < 130 * 130 && draw(0, 2) != 0) {
                int const threat = draw(0, 3) == 0 ? 7 : draw(0, 1000000);
                threatened->RegionThreat[region / 130][region % 130] = threat;
                regions.push_back(region);
            }
            text << "building " << kind << " " << holder->ID << " " << at.X << " " << at.Y << " " << at.Z
                 << " " << centre.X << " " << centre.Y << "\n";
        }
        for (int region : regions)
            text << "threat " << region << " " << threatened->RegionThreat[region / 130][region % 130]
                 << "\n";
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
        engine.push_back(std::to_string(overall != nullptr ? Buildings.ID(overall) : -1) + " " +
                         std::to_string(mine != nullptr ? Buildings.ID(mine) : -1));
        for (int region : regions) threatened->RegionThreat[region / 130][region % 130] = 0;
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
    std::string const in = dir.write("picks_" TV2_EDITION_WORD ".txt", text.str());
    std::string const out = dir.path() + "/model_" TV2_EDITION_WORD ".txt";
    tv2test::ChildResult const result = tv2test::run_child({"/usr/bin/python3", PICK_MODEL, in, out});
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream model(out);
    std::vector<std::string> expected;
    for (std::string line; std::getline(model, line);) expected.push_back(line);
    ASSERT_EQ(expected.size(), engine.size());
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
    EXPECT_GT(TechnoClass::TalkBubbleTimer.Value(), 100) << "the rules' time, on the system clock";
    EXPECT_LE(TechnoClass::TalkBubbleTimer.Value(), 120);
    TechnoClass::Set_Talker(car, 0);
    EXPECT_EQ(TechnoClass::TalkBubbleType, 0);
    EXPECT_EQ(TechnoClass::TalkBubbleOwner, nullptr);
    EXPECT_EQ(TechnoClass::TalkBubbleTimer.Value(), 0);
    TechnoClass::Set_Talker(car, 2);
    TechnoClass::Set_Talker(nullptr, 2);
    EXPECT_EQ(TechnoClass::TalkBubbleType, 0) << "no techno takes it away";
    EXPECT_EQ(TechnoClass::TalkBubbleOwner, nullptr);

    TeamClass* team = Acting({{52, 4}, {2, 0}}, {car});
    Tick(team);
    EXPECT_EQ(TechnoClass::TalkBubbleOwner, car);
    EXPECT_EQ(TechnoClass::TalkBubbleType, 4);
    EXPECT_TRUE(team->IsNextMission);
    TechnoClass::Set_Talker(nullptr, 0);
}

} // namespace teamstep_test
