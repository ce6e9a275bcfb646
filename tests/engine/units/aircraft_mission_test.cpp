// An aircraft's missions: the attack run's statuses with the fire answers scripted (bursts, the
// owed round, strafing passes and their wait, re-aiming or circling), the firing position on the
// rings round a target, the facing test of its permission to fire, moves without a place to go,
// the carryall's refused contact, its lift and drop, and passengers let out. Values are worked by
// hand from the rules each routine follows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "locomotion/fly.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "save/register.h"
#include "units/unittype.h"
#include "winport/original/original_save.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "triggers/script.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/tevent.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/unit.h"
#include "winport/user32/input.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace aircraft_mission_test {

constexpr int ORIGIN = 15;

Cell C(int x, int y) {
    return Cell(short(x + ORIGIN), short(y + ORIGIN));
}

Coord Centre(int x, int y) {
    return Coord((x + ORIGIN) * 256 + 128, (y + ORIGIN) * 256 + 128, 0);
}

// An aircraft whose fire answers, closeness, kind and shots are the test's: each shot is counted
// and makes no projectile.
class RunFlyer : public AircraftClass {
public:
    RunFlyer(AircraftTypeClass* type, HouseClass* house) : AircraftClass(type, house) {}
    bool Is_LZ_Clear(AbstractClass*) const override { return true; }
    FireErrorType Can_Fire(AbstractClass* target, int weapon, bool check_range) const override {
        if (Scripted) return Answer;
        return AircraftClass::Can_Fire(target, weapon, check_range);
    }
    BulletClass* Fire_At(AbstractClass* target, int weapon) override {
        if (!CountShots) return AircraftClass::Fire_At(target, weapon);
        ++Shots;
        return nullptr;
    }
    bool IsCloseEnoughToAttack(AbstractClass*) const override { return Close; }
    bool STDMETHODCALLTYPE Is_Strafe() override { return Strafer; }
    bool STDMETHODCALLTYPE Is_Fighter() override { return Fighter; }
    bool Scripted = true;
    bool CountShots = true;
    FireErrorType Answer = FIRE_OK;
    bool Close = true;
    bool Strafer = false;
    bool Fighter = false;
    int Shots = 0;
};

// A vehicle whose answers to the carryall's call and whose way onto the ground are the test's:
// asked to make way for a lift it agrees, as a vehicle that is not busy does.
class TestVehicle : public UnitClass {
public:
    TestVehicle(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message == RADIO_HELLO && Shy) return RADIO_REFUSED;
        if (message == 19) return RADIO_ROGER;
        return UnitClass::Receive_Message(from, message, parameter);
    }
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType facing = FACING_NONE, int level = -1,
                            CellClass const* from = nullptr, bool check = true) const override {
        if (Blocked) return MOVE_NO;
        return UnitClass::Can_Enter_Cell(cell, facing, level, from, check);
    }
    bool Shy = false;
    bool Blocked = false;
};

// A dock whose radio answers come from a table (the rearming pads' own answers are the buildings'):
// unlisted messages are refused.
class TablePad : public BuildingClass {
public:
    TablePad(BuildingTypeClass* type, HouseClass* house) : BuildingClass(type, house) {}
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        Heard.push_back(message);
        for (auto const& row : Answers) {
            if (row.first == message) {
                if (message == RADIO_HELLO && row.second == RADIO_ROGER)
                    BuildingClass::Receive_Message(from, message, parameter);
                return row.second;
            }
        }
        return RADIO_REFUSED;
    }
    std::vector<std::pair<int, int>> Answers;
    std::vector<int> Heard;
};

struct AircraftMissions : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        Map_All(true);
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Heli = new AircraftTypeClass("DHELI");
        Heli->Strength = 300;
        Heli->Landable = true;
        Heli->Selectable = true;
        Heli->FlightLevel = 600;
        Heli->Ammo = 3;
        Heli->InitialAmmo = -1;
        Heli->Speed = 20;
        Heli->Locomotor = LocomotionClass::CLSIDs::Fly;
        Gun = WeaponTypeClass::Find_Or_Make("DMISSILE");
        Gun->Range = 1024;
        Gun->ROF = 30;
        Gun->Burst = 1;
        Heli->GetWeapon(0).WeaponType = Gun;
        Tank = new UnitTypeClass("DTANK");
        Tank->Strength = 400;
        Tank->Passengers = 2;
        ASSERT_EQ(FlyLocomotionClass::Register(&Cookie), S_OK);
        Country = new HouseTypeClass("Ownland");
        EnemyCountry = new HouseTypeClass("Otherland");
        Own = new HouseClass(Country);
        Own->IsHuman = true;
        Enemy = new HouseClass(EnemyCountry);
        PlayerPtr = Own;
        Rule->ZindleShuffle = false;
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        Remove_Pads();
        PlayerPtr = nullptr;
        delete Own;
        delete Enemy;
        scenario.Stop();
        CoRevokeClassObject(Cookie);
        Rule->ZindleShuffle = false;
        UnitsWorld::TearDown();
    }
    static void Map_All(bool mapped) {
        for (int i = 0; i < Map.Cells.Length(); ++i) {
            if (Map.Cells[i] == nullptr) continue;
            if (mapped) {
                Map.Cells[i]->VisFlags |= CellClass::VIS_MAPPED;
            } else {
                Map.Cells[i]->VisFlags &= ~CellClass::VIS_MAPPED;
            }
        }
    }
    RunFlyer* Place(int x, int y, int height = 0) {
        RunFlyer* plane = new RunFlyer(Heli, Own);
        EXPECT_TRUE(plane->Unlimbo(Centre(x, y), DirType{0, 0}));
        if (height != 0) plane->Set_Height_AGL(height);
        plane->Ammo = Heli->Ammo;
        return plane;
    }
    TestVehicle* Vehicle(int x, int y, HouseClass* house = nullptr) {
        TestVehicle* vehicle = new TestVehicle(Tank, house != nullptr ? house : Own);
        EXPECT_TRUE(vehicle->Unlimbo(Centre(x, y), DirType{0, 0}));
        return vehicle;
    }
    // An attack in progress at `status` on the ground four cells south, nothing queued after it.
    RunFlyer* Attacking(int status) {
        RunFlyer* plane = Place(10, 10, 600);
        plane->Mission = MISSION_ATTACK;
        plane->MissionQueue = MISSION_NONE;
        plane->MissionStep = status;
        plane->Target = &Map[C(10, 14)];
        return plane;
    }

    // A pad of a dock type of the aircraft, set down by hand (the buildings place their own).
    TablePad* Pad(int x, int y, std::vector<std::pair<int, int>> answers) {
        if (PadType == nullptr) {
            PadType = new BuildingTypeClass("DPAD");
            PadType->Helipad = true;
            PadType->UnitReload = true;
            Heli->Dock.Add(PadType);
        }
        TablePad* pad = new TablePad(PadType, Own);
        pad->Location = Centre(x, y);
        pad->IsInLimbo = false;
        pad->Answers = std::move(answers);
        return pad;
    }
    void Remove_Pads() {
        while (Buildings.Count() > 0) {
            Buildings[Buildings.Count() - 1]->IsInLimbo = true;
            delete Buildings[Buildings.Count() - 1];
        }
        Heli->Dock.Clear();
        PadType = nullptr;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD Cookie = 0;
    AircraftTypeClass* Heli = nullptr;
    BuildingTypeClass* PadType = nullptr;
    WeaponTypeClass* Gun = nullptr;
    UnitTypeClass* Tank = nullptr;
    HouseTypeClass* Country = nullptr;
    HouseTypeClass* EnemyCountry = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
};

// ---- the attack run ----

// A burst fired in status 4 owes one round, whatever its length; the round is paid when the run
// next takes stock in status 1, 3 or 10.
TEST_F(AircraftMissions, AFullBurstIsChargedOneRoundAtTheNextStocktaking) {
    Gun->Burst = 3;
#if TV2_EDITION_QM
    int const shots = 3;
#else
    // The base edition fires one shot per pass.
    int const shots = 1;
#endif
    for (int next : {1, 3, 10}) {
        SCOPED_TRACE(next);
        RunFlyer* plane = Attacking(4);
        EXPECT_EQ(plane->Do_MISSION_ATTACK(), 1);
        EXPECT_EQ(plane->Shots, shots);
        EXPECT_EQ(plane->MissionStep, 5);
        EXPECT_TRUE(plane->IsAmmoOwed);
        EXPECT_EQ(plane->Ammo, 3);
        plane->MissionStep = next;
        plane->Do_MISSION_ATTACK();
        EXPECT_FALSE(plane->IsAmmoOwed);
        EXPECT_EQ(plane->Ammo, 2);
        // Paid once only.
        plane->MissionStep = next;
        plane->Do_MISSION_ATTACK();
        EXPECT_GE(plane->Ammo, 2);
        delete plane;
    }
}

// Statuses 4, 6, 7, 8 and 9 each fire once; 4 to 8 answer the weapon's rate of fire and 9 the
// time to fly on, (1024 + 1024) / 20 = 102 frames, before the next approach.
TEST_F(AircraftMissions, AStrafingPassFiresFiveTimesThenFliesOnForRangePlus1024OverSpeed) {
    RunFlyer* plane = Attacking(4);
    plane->Strafer = true;
    struct StepCase {
        int Before;
        int After;
        int Returned;
    };
    for (StepCase const& c : {StepCase{4, 6, 30}, StepCase{6, 7, 30}, StepCase{7, 8, 30}, StepCase{8, 9, 30},
                              StepCase{9, 3, 102}}) {
        SCOPED_TRACE(c.Before);
        ASSERT_EQ(plane->MissionStep, c.Before);
        EXPECT_EQ(plane->Do_MISSION_ATTACK(), c.Returned);
        EXPECT_EQ(plane->MissionStep, c.After);
    }
    EXPECT_EQ(plane->Shots, 5);
    // One round for the pass, paid at the approach.
    EXPECT_TRUE(plane->IsAmmoOwed);
    EXPECT_EQ(plane->Ammo, 3);
    EXPECT_TRUE(plane->IsLocked);
}

TEST_F(AircraftMissions, ATypeOfSpeedZeroWaitsNoFramesAfterItsLastStrafingShot) {
    Heli->Speed = 0;
    RunFlyer* plane = Attacking(9);
    plane->Strafer = true;
    EXPECT_EQ(plane->Do_MISSION_ATTACK(), 0);
    EXPECT_EQ(plane->MissionStep, 3);
}

// A strafing pass goes on through every answer that lets it aim on the way; other answers hold
// it while it has rounds.
TEST_F(AircraftMissions, AStrafingShotFiresOnFacingRangeAndCloakAnswersOnly) {
    struct AnswerCase {
        FireErrorType Answer;
        int Shots;
        int After;
    };
    for (AnswerCase const& c : {AnswerCase{FIRE_OK, 1, 7}, AnswerCase{FIRE_NOT_FACING, 1, 7},
                                AnswerCase{FIRE_OUT_OF_RANGE, 1, 7}, AnswerCase{FIRE_MUST_DECLOAK, 1, 7},
                                AnswerCase{FIRE_REARMING, 0, 6}, AnswerCase{FIRE_UNABLE, 0, 6}}) {
        SCOPED_TRACE(int(c.Answer));
        RunFlyer* plane = Attacking(6);
        plane->Strafer = true;
        plane->Answer = c.Answer;
        plane->Do_MISSION_ATTACK();
        EXPECT_EQ(plane->Shots, c.Shots);
        EXPECT_EQ(plane->MissionStep, c.After);
        delete plane;
    }
}

// Status 4 told to face the target first: a strafer or one not close enough picks a new position;
// a fighter turns in place; another aircraft follows the shuffle switch as its edition does.
TEST_F(AircraftMissions, FacingTheTargetFirstPicksAPositionOrReaimsByKindAndShuffle) {
    struct FaceCase {
        bool Strafer;
        bool Fighter;
        bool Close;
        bool Shuffle;
        int After;
        int Returned;
    };
#if TV2_EDITION_QM
    int const shuffled = 1;
#else
    int const shuffled = 5;
#endif
    for (FaceCase const& c :
         {FaceCase{false, false, true, true, shuffled, 1}, FaceCase{false, false, true, false, 4, 1},
          FaceCase{false, true, true, true, 4, 1}, FaceCase{false, false, false, false, 1, 1},
          FaceCase{true, false, true, false, 1, 45}}) {
        SCOPED_TRACE(testing::Message() << c.Strafer << c.Fighter << c.Close << c.Shuffle);
        Rule->ZindleShuffle = c.Shuffle;
        RunFlyer* plane = Attacking(4);
        plane->Strafer = c.Strafer;
        plane->Fighter = c.Fighter;
        plane->Close = c.Close;
        plane->Answer = FIRE_NOT_FACING;
        EXPECT_EQ(plane->Do_MISSION_ATTACK(), c.Returned);
        EXPECT_EQ(plane->MissionStep, c.After);
        EXPECT_EQ(plane->Shots, 0);
        delete plane;
    }
}

// After its first shot a bomber hovers in status 5; its shots there owe no round. Without the
// shuffle it re-aims (4); with it, the expansion picks a new position and the base circles on.
TEST_F(AircraftMissions, ShotsWhileHoveringOweNoRoundAndTheShuffleDecidesTheNextStatus) {
#if TV2_EDITION_QM
    int const shuffled = 1;
#else
    int const shuffled = 5;
#endif
    for (bool shuffle : {false, true}) {
        SCOPED_TRACE(shuffle);
        Rule->ZindleShuffle = shuffle;
        RunFlyer* plane = Attacking(5);
        plane->Do_MISSION_ATTACK();
        EXPECT_EQ(plane->Shots, 1);
        EXPECT_FALSE(plane->IsAmmoOwed);
        EXPECT_EQ(plane->MissionStep, shuffle ? shuffled : 4);
        delete plane;
    }
}

TEST_F(AircraftMissions, AFighterFiresLockedAndPicksItsNextPositionAtOnce) {
    RunFlyer* plane = Attacking(4);
    plane->Fighter = true;
    EXPECT_EQ(plane->Do_MISSION_ATTACK(), 30);
    EXPECT_EQ(plane->MissionStep, 1);
    EXPECT_TRUE(plane->IsLocked);
    EXPECT_EQ(plane->Shots, 1);
    // A fighter does not wait for its locomotor: the approach goes straight to firing.
    plane->MissionStep = 3;
    EXPECT_EQ(plane->Do_MISSION_ATTACK(), 1);
    EXPECT_EQ(plane->MissionStep, 4);
    EXPECT_EQ(plane->Ammo, 2);
    EXPECT_FALSE(plane->IsLocked);
}

// A strafer heads for the target itself until it is within its weapon's range.
TEST_F(AircraftMissions, AStrafersApproachFliesAtTheTargetUntilWithinRange) {
    RunFlyer* plane = Attacking(3);
    plane->Strafer = true;
    // The soldier is 4 cells (1024 leptons) off: not below the range of 1024.
    plane->Do_MISSION_ATTACK();
    EXPECT_EQ(plane->Destination, plane->Target);
    Gun->Range = 1025;
    plane->MissionStep = 3;
    plane->Do_MISSION_ATTACK();
    EXPECT_EQ(plane->MissionStep, 4);
}

TEST_F(AircraftMissions, AnAttackWithoutTargetOrRoundsEndsInStatusTen) {
    RunFlyer* plane = Attacking(0);
    plane->Target = nullptr;
    EXPECT_EQ(plane->Do_MISSION_ATTACK(), 1);
    EXPECT_EQ(plane->MissionStep, 10);
    for (int status : {3, 4, 5, 6, 9}) {
        SCOPED_TRACE(status);
        RunFlyer* empty = Attacking(status);
        empty->Ammo = 0;
        empty->Target = status == 5 || status == 6 || status == 9 ? nullptr : empty->Target;
        EXPECT_EQ(empty->Do_MISSION_ATTACK(), 1);
        EXPECT_EQ(empty->Shots, 0);
        // Ten has run or is next.
        EXPECT_TRUE(empty->MissionStep == 10 || empty->Mission != MISSION_ATTACK);
        delete empty;
    }
}

// Out of rounds at the end of the run: a human's aircraft forgets its target, a computer's keeps
// it to come back to after rearming.
TEST_F(AircraftMissions, OutOfRoundsAComputersAircraftKeepsItsTargetAndAHumansForgetsIt) {
    for (bool human : {true, false}) {
        SCOPED_TRACE(human);
        Own->IsHuman = human;
        RunFlyer* plane = Attacking(10);
        AbstractClass* const target = plane->Target;
        plane->Ammo = 0;
        plane->IsReadyForNextMission = false;
        EXPECT_EQ(plane->Do_MISSION_ATTACK(), 1);
        EXPECT_EQ(plane->Target, human ? nullptr : target);
        EXPECT_FALSE(plane->IsLocked);
        EXPECT_TRUE(plane->CanAdvancePlan);
        delete plane;
    }
    Own->IsHuman = true;
}

TEST_F(AircraftMissions, AnAirfieldBoundAircraftOutOfRoundsWithNoDockLeftCrashes) {
    Heli->AirportBound = true;
    RunFlyer* plane = Attacking(10);
    plane->Ammo = 0;
    plane->Do_MISSION_ATTACK();
    EXPECT_TRUE(plane->IsCrashing);
    Heli->AirportBound = false;
}

// ---- the firing position ----

// The cells of the 16 points of a ring round a centre.
std::vector<Cell> Ring_Cells(Coord const& centre, int radius) {
    std::vector<Cell> cells;
    for (int step = 0; step < 16; ++step) {
        double const angle = (double(short(step * 0x1000)) - 16383.0) * -9.587672516830327e-05;
        int const x = centre.X + int(radius * std::cos(angle));
        int const y = centre.Y - int(radius * std::sin(angle));
        cells.push_back(Cell(short(x / 256), short(y / 256)));
    }
    return cells;
}

// Only the cells of one ring are mapped; the answer lies on the ring searched, or there is none.
TEST_F(AircraftMissions, TheFiringPositionSearchesRingsFromRangeLess256DownTo512) {
    struct RingCase {
        int Range;
        int MappedRing;
        bool Found;
    };
    CellClass* target = &Map[C(10, 10)];
    Coord const centre = target->Center_Coord();
    RunFlyer* plane = Place(10, 18, 600);
    for (RingCase const& c : {RingCase{768, 512, true}, RingCase{768, 256, false}, RingCase{1024, 768, true},
                              RingCase{1024, 512, true}, RingCase{1024, 256, false},
                              RingCase{512, 256, false}, RingCase{400, 256, false}}) {
        SCOPED_TRACE(testing::Message() << c.Range << " " << c.MappedRing);
        Gun->Range = c.Range;
        Map_All(false);
        // The ring's cells that no other ring's points fall in.
        for (Cell const& cell : Ring_Cells(centre, c.MappedRing)) {
            bool shared = false;
            for (int other : {256, 512, 768}) {
                if (other == c.MappedRing) continue;
                for (Cell const& next : Ring_Cells(centre, other)) shared = shared || next == cell;
            }
            if (!shared) Map[cell].VisFlags |= CellClass::VIS_MAPPED;
        }
        AbstractClass* const found = plane->Good_Fire_Location(target);
        if (!c.Found) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->Fetch_RTTI(), RTTI_CELL);
        Coord const at = found->Center_Coord();
        double const distance = std::hypot(double(at.X - centre.X), double(at.Y - centre.Y));
        // A point's cell centre lies within half a cell's diagonal of it.
        EXPECT_NEAR(distance, c.MappedRing, 182.0);
        // One of the two cells nearest the aircraft, south of the target.
        EXPECT_GT(at.Y, centre.Y);
    }
    Map_All(true);
    // Without a weapon of reach, the run ends at once.
    Gun->Range = 512;
    plane->Mission = MISSION_ATTACK;
    plane->Target = target;
    plane->MissionStep = 1;
    plane->Do_MISSION_ATTACK();
    EXPECT_EQ(plane->MissionStep, 10);
}

TEST_F(AircraftMissions, AStrafersFiringPositionIsTheTargetItself) {
    RunFlyer* plane = Place(10, 18, 600);
    CellClass* target = &Map[C(10, 10)];
    EXPECT_EQ(plane->Good_Fire_Location(nullptr), nullptr);
    plane->Strafer = true;
    EXPECT_EQ(plane->Good_Fire_Location(target), target);
}

// ---- the run against its model ----

// An aircraft flown by its own frame whose every call of the attack routine is written down with
// what it saw: the fire answer and closeness are drawn from the run's seed, the rest is the
// aircraft's and its locomotor's state at the call.
class RecordedFlyer : public RunFlyer {
public:
    RecordedFlyer(AircraftTypeClass* type, HouseClass* house, unsigned seed)
        : RunFlyer(type, house), Draw(seed) {}
    int Do_MISSION_ATTACK() override {
        static FireErrorType const answers[] = {FIRE_OK,           FIRE_OK,       FIRE_NO_AMMO,
                                                FIRE_NOT_FACING,   FIRE_REARMING, FIRE_OUT_OF_RANGE,
                                                FIRE_MUST_DECLOAK, FIRE_UNABLE};
        Answer = answers[Draw() % 8];
        Close = Draw() % 3 != 0;
        WeaponTypeClass const* const gun = Get_Class_Weapon_Data(0)->WeaponType;
        AircraftTypeClass const* const type = Loaded_Of_Kind(Class, RTTI_AIRCRAFTTYPE);
        std::ostringstream line;
        line << "call " << MissionStep << ' ' << (Target != nullptr) << ' ' << Ammo << ' ' << IsAmmoOwed
             << ' ' << Strafer << ' ' << Fighter << ' ' << int(Answer) << ' ' << Close << ' '
             << (Locomotor && Locomotor->Is_Moving_Now()) << ' ' << (Destination != nullptr) << ' '
             << (Destination != nullptr ? Planar(Center_Coord(), Destination->Center_Coord()) : 0) << ' '
             << (Target != nullptr ? Planar(Center_Coord(), Target->Center_Coord()) : 0) << ' ' << gun->Range
             << ' ' << (gun->Burst > 0 ? gun->Burst : 1) << ' ' << gun->ROF << ' ' << type->Speed << ' '
             << Rule->ZindleShuffle << ' ' << 1;
        int const shots = Shots;
        int const idles = Idles;
        int const base = Current_Mission_Control()->Normal_Delay();
        InCall = true;
        int const returned = RunFlyer::Do_MISSION_ATTACK();
        InCall = false;
        line << ' ' << (Destination != nullptr) << '\n';
        Calls += line.str();
        bool const ended = Idles != idles;
        Results.push_back({ended ? 10 : MissionStep, returned, ended, base, Shots - shots, Ammo, IsAmmoOwed});
        return returned;
    }
    bool Enter_Idle_Mode(bool initial, bool resume_path) override {
        if (InCall) ++Idles;
        return RunFlyer::Enter_Idle_Mode(initial, resume_path);
    }
    static int Planar(Coord const& a, Coord const& b) {
        double const dx = double(a.X - b.X);
        double const dy = double(a.Y - b.Y);
        return int(std::sqrt(dx * dx + dy * dy));
    }
    struct Result {
        int Status;
        int Returned;
        bool Ended;
        int DelayBase;
        int Shots;
        int Ammo;
        bool Owed;
    };
    std::mt19937 Draw;
    std::string Calls;
    std::vector<Result> Results;
    // Idle decisions taken inside the attack routine: the frame takes its own elsewhere.
    int Idles = 0;
    bool InCall = false;
};

// 300 runs, a quarter each of fighters, bombers that shuffle, strafers and helicopters that do
// not, against targets standing or driving; each call's status, return, shots and rounds are
// those the model of the status table gives for what the aircraft saw.
TEST_F(AircraftMissions, AttackRunsFollowTheStatusTableModelCallByCall) {
    // A human's aircraft forgets its target at the end: the model's runs end at status 10.
    std::string input = std::string("edition ") + (::Expansion_Edition() ? "qm" : "tv2") + "\n";
    std::vector<RecordedFlyer::Result> results;
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 setup(seed);
        int const kind = int(seed % 4);
        bool const driving = (seed / 4) % 2 == 1;
        Rule->ZindleShuffle = kind == 1;
        Gun->Range = 768 + int(setup() % 4) * 256;
        Gun->Burst = 1 + int(setup() % 3);
        Heli->Ammo = 1 + int(setup() % 4);
        TestVehicle* target = Vehicle(10, 10, Enemy);
        RecordedFlyer* plane = new RecordedFlyer(Heli, Own, seed);
        ASSERT_TRUE(plane->Unlimbo(Centre(10, 18), DirType{0, 0}));
        plane->Set_Height_AGL(600);
        plane->Ammo = Heli->Ammo;
        plane->Fighter = kind == 0;
        plane->Strafer = kind == 2;
        plane->Mission = MISSION_ATTACK;
        plane->MissionQueue = MISSION_NONE;
        plane->MissionStep = 0;
        plane->Target = target;
        for (int frame = 0;
             frame < 600 && plane->IsAlive && plane->Mission == MISSION_ATTACK && plane->Idles == 0;
             ++frame) {
            ++Frame;
            if (driving && frame % 4 == 0) {
                target->Mark(MARK_UP);
                Coord at = target->Location;
                at.X += 16;
                target->Set_Coord(at);
                target->Mark(MARK_DOWN);
            }
            plane->AI();
        }
        input += plane->Calls;
        results.insert(results.end(), plane->Results.begin(), plane->Results.end());
        delete plane;
        delete target;
        Process_Deferred_Deletion();
    }
    ASSERT_GT(results.size(), 300u);
    tv2test::TempDir dir;
    std::string const file = dir.write("calls.txt", input);
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", AIRMISSION_MODEL, file});
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream out(run.output);
    size_t index = 0;
    for (std::string line; std::getline(out, line); ++index) {
        ASSERT_LT(index, results.size());
        std::istringstream fields(line);
        int status = 0;
        std::string returned;
        int shots = 0;
        int ammo = 0;
        int owed = 0;
        fields >> status >> returned >> shots >> ammo >> owed;
        RecordedFlyer::Result const& r = results[index];
        SCOPED_TRACE(testing::Message() << "call " << index << ": " << line);
        EXPECT_EQ(r.Status, status);
        if (returned == "E") {
            EXPECT_TRUE(r.Ended);
        } else if (returned == "D") {
            EXPECT_FALSE(r.Ended);
            EXPECT_GE(r.Returned, r.DelayBase);
            EXPECT_LE(r.Returned, r.DelayBase + 2);
        } else {
            EXPECT_FALSE(r.Ended);
            EXPECT_EQ(r.Returned, std::stoi(returned));
        }
        EXPECT_EQ(r.Shots, shots);
        EXPECT_EQ(r.Ammo, ammo);
        EXPECT_EQ(r.Owed, owed != 0);
        if (HasFailure()) break;
    }
    EXPECT_EQ(index, results.size());
}

// ---- permission to fire ----

// The techno's answer first; then a non-fighter must face the target to within 0x800 either way.
TEST_F(AircraftMissions, ANonFighterMayFireWithin0x800OfItsTargetsDirection) {
    Gun->Range = 4096;
    Gun->Projectile = BulletTypeClass::Find_Or_Make("DROCKET");
    Gun->Warhead = WarheadTypeClass::Find_Or_Make("DHE");
    RunFlyer* plane = Place(10, 10, 600);
    plane->Scripted = false;
    CellClass* target = &Map[C(10, 6)];
    unsigned const toward = plane->GetTargetDirection(target).Raw;
    FireErrorType const base = plane->FootClass::Can_Fire(target, 0, true);
    ASSERT_EQ(base, FIRE_OK) << int(base);
    struct FaceCase {
        int Offset;
        bool Fighter;
        FireErrorType Answer;
    };
    for (FaceCase const& c :
         {FaceCase{0, false, FIRE_OK}, FaceCase{0x800, false, FIRE_OK}, FaceCase{-0x800, false, FIRE_OK},
          FaceCase{0x801, false, FIRE_NOT_FACING}, FaceCase{-0x801, false, FIRE_NOT_FACING},
          FaceCase{0x8000, false, FIRE_NOT_FACING}, FaceCase{0x8000, true, FIRE_OK}}) {
        SCOPED_TRACE(c.Offset);
        plane->Fighter = c.Fighter;
        plane->SecondaryFacing.Set(
            DirType{static_cast<unsigned short>((toward + unsigned(c.Offset)) & 0xFFFF), 0});
        EXPECT_EQ(plane->Can_Fire(target, 0, true), c.Answer);
    }
    // A cargo flight that has delivered everything has nothing to fire.
    plane->Fighter = false;
    plane->SecondaryFacing.Set(DirType{static_cast<unsigned short>(toward), 0});
    plane->IsCargoFlight = true;
    EXPECT_EQ(plane->Can_Fire(target, 0, true), FIRE_NO_AMMO);
}

// A projectile that turns by one step is aimed straight at the target's centre and flies at the
// weapon's speed.
TEST_F(AircraftMissions, AnAimedProjectileHeadsStraightForTheTargetAtTheWeaponsSpeed) {
    Gun->Range = 4096;
    Gun->Speed = 40;
    Gun->Damage = 10;
    BulletTypeClass* rocket = BulletTypeClass::Find_Or_Make("DAIMED");
    rocket->ROT = 1;
    Gun->Projectile = rocket;
    Gun->Warhead = WarheadTypeClass::Find_Or_Make("DHE");
    DWORD bullets = 0;
    ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &bullets), S_OK);
    RunFlyer* plane = Place(10, 10, 600);
    plane->CountShots = false;
    CellClass* target = &Map[C(13, 14)];
    BulletClass* bullet = plane->Fire_At(target, 0);
    CoRevokeClassObject(bullets);
    ASSERT_NE(bullet, nullptr);
    Coord const from = plane->Center_Coord();
    Coord const to = target->Center_Coord();
    double const dx = double(to.X - from.X);
    double const dy = double(to.Y - from.Y);
    double const dz = double(to.Z - from.Z);
    double const length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The engine's sine and cosine come from its tables: the heading and speed agree to within
    // two degrees and three percent.
    TVelocity3D<double> const& v = bullet->Velocity;
    double const speed = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    EXPECT_NEAR(speed, 40.0, 1.2);
    double const cosine = (v.X * dx + v.Y * dy + v.Z * dz) / (speed * length);
    EXPECT_GT(cosine, std::cos(2.0 * 3.141592653589793 / 180.0));
    // Carrying passengers, it fires nothing.
    plane->Cargo.Attach(Vehicle(2, 2));
    plane->Cargo.Attached_Object()->Limbo();
    EXPECT_EQ(plane->Fire_At(target, 0), nullptr);
    plane->Cargo.Detach_Object();
    while (Bullets.Count() > 0) delete Bullets[0];
}

// ---- moves ----

TEST_F(AircraftMissions, AMoveWithoutADestinationIdlesAtOnce) {
    for (int status : {0, 1}) {
        SCOPED_TRACE(status);
        RunFlyer* plane = Place(5, 5);
        plane->Mission = MISSION_MOVE;
        plane->MissionQueue = MISSION_NONE;
        plane->MissionStep = status;
        plane->Do_MISSION_MOVE();
        EXPECT_NE(plane->Mission, MISSION_MOVE);
        EXPECT_EQ(plane->Get_Mission(), MISSION_GUARD);
        delete plane;
    }
}

// With a free place to go the move settles the landing place and sets off. Under way, the check
// of the place counts the aircraft's own heading for it, so the place is settled again (and kept).
TEST_F(AircraftMissions, AMoveWithADestinationTakesItsLandingPlaceAndSetsOff) {
    RunFlyer* plane = Place(5, 5);
    plane->Mission = MISSION_MOVE;
    plane->MissionQueue = MISSION_NONE;
    plane->MissionStep = 0;
    plane->Destination = &Map[C(12, 5)];
    plane->Do_MISSION_MOVE();
    EXPECT_EQ(plane->MissionStep, 1);
    EXPECT_EQ(plane->Destination, &Map[C(12, 5)]);
    EXPECT_EQ(plane->Do_MISSION_MOVE(), 1);
    EXPECT_EQ(plane->MissionStep, 2);
    EXPECT_TRUE(plane->Locomotor->Is_Moving());
    EXPECT_EQ(plane->Do_MISSION_MOVE(), 1);
    EXPECT_EQ(plane->MissionStep, 0);
    plane->Do_MISSION_MOVE();
    EXPECT_EQ(plane->MissionStep, 1);
    EXPECT_EQ(plane->Destination, &Map[C(12, 5)]);
}

TEST_F(AircraftMissions, ACarryallRefusedByTheVehicleClearsItsDestinationAndIdles) {
    Heli->Carryall = true;
    TestVehicle* vehicle = Vehicle(8, 5);
    vehicle->Shy = true;
    RunFlyer* plane = Place(5, 5);
    plane->Mission = MISSION_MOVE;
    plane->MissionQueue = MISSION_NONE;
    plane->MissionStep = 0;
    plane->Destination = vehicle;
    plane->Do_MISSION_MOVE();
    EXPECT_EQ(plane->Destination, nullptr);
    EXPECT_NE(plane->Mission, MISSION_MOVE);
    EXPECT_EQ(plane->Cargo.How_Many(), 0);
    Heli->Carryall = false;
}

// The carryall over its vehicle lifts it; flown 20 cells on, it sets it down on a free cell with
// its strength, veterancy and passengers as they were.
TEST_F(AircraftMissions, ACarryallLiftsAVehicleAndSetsItDownTwentyCellsOnUnchanged) {
    Heli->Carryall = true;
    ASSERT_TRUE(Map.In_Local_Radar(C(0, 10), true));
    ASSERT_TRUE(Map.In_Local_Radar(C(20, 10), true));
    TestVehicle* vehicle = Vehicle(0, 10);
    vehicle->Strength = 123;
    vehicle->Veterancy.Veterancy = VeterancyClass::LevelType(1.5);
    UnitClass* rider = new UnitClass(Tank, Own);
    vehicle->Cargo.Attach(rider);
    // Set down over the vehicle by hand: the carryall's own landing is the flight's.
    RunFlyer* plane = Place(0, 12);
    plane->Mark(MARK_UP);
    plane->Set_Coord(Centre(0, 10));
    plane->Mark(MARK_DOWN);
    plane->Mission = MISSION_MOVE;
    plane->MissionQueue = MISSION_NONE;
    ASSERT_EQ(plane->Transmit_Message(RADIO_HELLO, vehicle), RADIO_ROGER);
    plane->MissionStep = 3;
    plane->Do_MISSION_MOVE_Carryall();
    ASSERT_EQ(plane->Cargo.How_Many(), 1) << "the vehicle was not lifted";
    EXPECT_EQ(plane->Cargo.Attached_Object(), vehicle);
    EXPECT_TRUE(vehicle->IsInLimbo);
    EXPECT_TRUE(vehicle->IsOnCarryall);

    // Flown 20 cells east.
    plane->Mark(MARK_UP);
    plane->Set_Coord(Centre(20, 10));
    plane->Mark(MARK_DOWN);
    // Landed with its load: it lifts its own marks while it sets the vehicle down.
    plane->MissionStep = 3;
    EXPECT_EQ(plane->Do_MISSION_MOVE_Carryall(), 1);
    EXPECT_EQ(plane->MissionStep, 0);
    EXPECT_EQ(plane->Cargo.How_Many(), 0);
    EXPECT_FALSE(vehicle->IsInLimbo);
    EXPECT_FALSE(vehicle->IsOnCarryall);
    EXPECT_EQ(vehicle->Get_Cell(), C(20, 10));
    EXPECT_EQ(vehicle->Strength, 123);
    EXPECT_EQ(vehicle->Veterancy.Veterancy, VeterancyClass::LevelType(1.5));
    EXPECT_EQ(vehicle->Cargo.How_Many(), 1);
    EXPECT_EQ(vehicle->Cargo.Attached_Object(), rider);
    // The carryall moves off to a free cell.
    ASSERT_NE(plane->Destination, nullptr);
    vehicle->Cargo.Detach_Object();
    delete rider;
    Heli->Carryall = false;
}

// ---- passengers ----

TEST_F(AircraftMissions, APassengerGetsOutFacingSouthToAFreeSouthCell) {
    RunFlyer* plane = Place(10, 10);
    UnitClass* rider = new UnitClass(Tank, Own);
    // The transport lifts itself off its cell while a passenger gets out, as unloading does.
    Map.Pick_Up(plane->Get_Cell(), plane);
#if TV2_EDITION_QM
    EXPECT_EQ(plane->Exit_Object(rider, CELL_NONE), 1);
#else
    EXPECT_EQ(plane->Exit_Object(rider), 1);
#endif
    Map.Place_Down(plane->Get_Cell(), plane);
    EXPECT_FALSE(rider->IsInLimbo);
    EXPECT_EQ(rider->PrimaryFacing.Current().Raw, 128 * 256);
    ASSERT_NE(rider->Destination, nullptr);
    EXPECT_EQ(Map[rider->Destination->Center_Coord()].CellID, C(10, 11));
    EXPECT_EQ(rider->MissionQueue, MISSION_MOVE);
}

// A passenger that may enter no cell, not even the aircraft's, stays aboard.
TEST_F(AircraftMissions, APassengerThatCannotBePlacedStaysAboard) {
    RunFlyer* plane = Place(10, 10);
    TestVehicle* rider = new TestVehicle(Tank, Own);
    plane->Cargo.Attach(rider);
    rider->IsOnCarryall = true;
    rider->Blocked = true;
    plane->Mission = MISSION_UNLOAD;
    plane->MissionQueue = MISSION_NONE;
    plane->MissionStep = 3;
    plane->Do_MISSION_UNLOAD();
    EXPECT_EQ(plane->Cargo.How_Many(), 1);
    EXPECT_EQ(plane->Cargo.Attached_Object(), rider);
    EXPECT_TRUE(rider->IsInLimbo);
    rider->Blocked = false;
    // With the ground open again it steps out and the transport, empty, goes idle.
    plane->Mission = MISSION_UNLOAD;
    plane->MissionStep = 3;
    plane->Do_MISSION_UNLOAD();
    EXPECT_EQ(plane->Cargo.How_Many(), 0);
    EXPECT_FALSE(rider->IsInLimbo);
    EXPECT_FALSE(rider->IsOnCarryall);
}

// ---- clicks ----

// A player's empty carryall offers to lift a vehicle of its own side; loaded, or not a carryall,
// it does not.
TEST_F(AircraftMissions, AnEmptyCarryallOffersToLiftItsOwnSidesVehicle) {
    TestVehicle* vehicle = Vehicle(6, 6);
    RunFlyer* plane = Place(10, 10);
    ActionType const plain = plane->What_Action(vehicle, false);
    EXPECT_NE(plain, ACTION_TOTE);
    Heli->Carryall = true;
    EXPECT_EQ(plane->What_Action(vehicle, false), ACTION_TOTE);
    TestVehicle* load = Vehicle(2, 2);
    load->Limbo();
    plane->Cargo.Attach(load);
    EXPECT_NE(plane->What_Action(vehicle, false), ACTION_TOTE);
    plane->Cargo.Detach_Object();
    // Another house's vehicle is not lifted.
    TestVehicle* foreign = Vehicle(8, 12, Enemy);
    EXPECT_NE(plane->What_Action(foreign, false), ACTION_TOTE);
    Heli->Carryall = false;
}

// A repair bay of one of the aircraft's dock types offers Enter when it has room and agrees to take
// the aircraft, else NoEnter; the Enter click sends the aircraft into it, a NoEnter gives nothing.
TEST_F(AircraftMissions, ARepairBayOfItsDockTypeOffersEnterOrNoEnterAndTheClickEntersIt) {
    OutList.Clear();
    TablePad* bay = Pad(14, 10, {});
    PadType->UnitRepair = true;
    PadType->Selectable = true;
    RunFlyer* plane = Place(10, 10);
    struct Case {
        char const* what;
        int answer;
        bool docks_there, occupied;
        ActionType action;
    };
    for (Case const c : {Case{"agrees, room", RADIO_ROGER, true, false, ACTION_ENTER},
                         Case{"refuses", RADIO_REFUSED, true, false, ACTION_NO_ENTER},
                         Case{"not a dock of the type", RADIO_ROGER, false, false, ACTION_NO_ENTER},
                         Case{"someone inside", RADIO_ROGER, true, true, ACTION_NO_ENTER}}) {
        SCOPED_TRACE(c.what);
        bay->Answers = {{15, c.answer}};
        Heli->Dock.Clear();
        if (c.docks_there) Heli->Dock.Add(PadType);
        TestVehicle* inside = nullptr;
        if (c.occupied) {
            inside = new TestVehicle(Tank, Own);
            bay->Cargo.Attach(inside);
        }
        EXPECT_EQ(plane->What_Action(bay, false), c.action);
        OutList.Clear();
        EXPECT_TRUE(plane->Active_Click_With(c.action, bay, false));
        if (c.action == ACTION_ENTER) {
            ASSERT_EQ(OutList.Count, 1);
            EXPECT_EQ(OutList[0].EventData.MegaMission.Mission, MISSION_ENTER);
            EXPECT_EQ(OutList[0].EventData.MegaMission.Dest.As_Target().As_Abstract(), bay);
        } else {
            EXPECT_EQ(OutList.Count, 0);
        }
        if (inside != nullptr) {
            bay->Cargo.Detach_Object();
            delete inside;
        }
    }
    OutList.Clear();
}

// The aircraft's own clicks: a NoMove onto an object is refused, its own click unloads, a carryall
// totes a vehicle; anything else is the foot object's order.
TEST_F(AircraftMissions, TheAircraftsClicksUnloadToteOrFallToTheFootObjectsOrders) {
    OutList.Clear();
    Heli->Carryall = true;
    RunFlyer* plane = Place(10, 10);
    TestVehicle* vehicle = Vehicle(6, 6);
    TestVehicle* foe = Vehicle(14, 14, Enemy);
    CurrentObject.Clear();
    CurrentObject.Add(plane);
    ASSERT_EQ(plane->What_Action(vehicle, false), ACTION_TOTE);
    EXPECT_TRUE(plane->Active_Click_With(ACTION_TOTE, vehicle, false));
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].EventData.MegaMission.Mission, MISSION_MOVE);
    EXPECT_EQ(OutList[0].EventData.MegaMission.Dest.As_Target().As_Abstract(), vehicle);
    // With a load aboard a click on itself lets it out.
    TestVehicle* load = Vehicle(2, 2);
    load->Limbo();
    plane->Cargo.Attach(load);
    OutList.Clear();
    ASSERT_EQ(plane->What_Action(plane, false), ACTION_SELF);
    EXPECT_TRUE(plane->Active_Click_With(ACTION_SELF, plane, false));
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].EventData.MegaMission.Mission, MISSION_UNLOAD);
    plane->Cargo.Detach_Object();
    // The attack on an enemy is the foot object's: an attack order on it.
    OutList.Clear();
    ASSERT_EQ(plane->What_Action(foe, false), ACTION_ATTACK);
    EXPECT_TRUE(plane->Active_Click_With(ACTION_ATTACK, foe, false));
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].EventData.MegaMission.Mission, MISSION_ATTACK);
    EXPECT_EQ(OutList[0].EventData.MegaMission.Target.As_Target().As_Abstract(), foe);
    // A move to a cell goes where Move_Order says: the cell itself for a flyer.
    OutList.Clear();
    EXPECT_TRUE(plane->Active_Click_With(ACTION_MOVE, C(16, 10), C(16, 10), false));
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].EventData.MegaMission.Mission, MISSION_MOVE);
    EXPECT_EQ(OutList[0].EventData.MegaMission.Dest.As_Target().As_Abstract(), &Map[C(16, 10)]);
    CurrentObject.Clear();
    OutList.Clear();
    Heli->Carryall = false;
}

// Force attack and force move held over a friend: a vehicle would guard the area round it, an
// aircraft is never offered that.
TEST_F(AircraftMissions, TheGuardKeysOverAFriendOfferNoAreaGuardToAnAircraft) {
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    tv2port::set_key_state(0x11, true);
    tv2port::set_key_state(0x12, true);
    RunFlyer* plane = Place(10, 10);
    TestVehicle* friend_vehicle = Vehicle(12, 10);
    TestVehicle* guard = Vehicle(8, 10);
    CurrentObject.Clear();
    CurrentObject.Add(plane);
    EXPECT_EQ(guard->TechnoClass::What_Action(friend_vehicle, false), ACTION_GUARD_AREA);
    EXPECT_NE(plane->TechnoClass::What_Action(friend_vehicle, false), ACTION_GUARD_AREA);
    CurrentObject.Clear();
    tv2port::set_key_state(0x11, false);
    tv2port::set_key_state(0x12, false);
    Keyboard = nullptr;
}

// ---- patrol, guard, hunt, retreat, docking ----

// An airfield-bound aircraft keeps asking the pad it last used; out of rounds on patrol or short of
// them on guard, it turns to that pad.
TEST_F(AircraftMissions, OutOfRoundsOnPatrolOrShortOnGuardAnAircraftMakesForItsPad) {
    Heli->AirportBound = true;
    TablePad* pad = Pad(2, 2, {{15, RADIO_ROGER}, {14, RADIO_ROGER}, {RADIO_HELLO, RADIO_ROGER}});
    RunFlyer* patrol = Place(10, 10, 300);
    patrol->PreferredDock = pad;
    patrol->Ammo = 0;
    patrol->Mission = MISSION_PATROL;
    patrol->MissionQueue = MISSION_NONE;
    patrol->MissionStep = 2;
    EXPECT_EQ(patrol->Do_MISSION_PATROL(), 1);
    EXPECT_TRUE(patrol->IsPatrolling);
    EXPECT_EQ(patrol->Mission, MISSION_ENTER);
    EXPECT_EQ(patrol->MissionStep, 0);

    // One round short, below the flight level, out of contact: it queues the trip to the pad.
    RunFlyer* guard = Place(12, 12, 300);
    guard->PreferredDock = pad;
    guard->Ammo = 2;
    guard->Target = &Map[C(14, 14)];
    guard->Mission = MISSION_GUARD;
    guard->MissionQueue = MISSION_NONE;
    EXPECT_EQ(guard->Do_MISSION_GUARD(), 1);
    EXPECT_EQ(guard->MissionQueue, MISSION_ENTER);
    EXPECT_EQ(guard->Destination, pad);
    EXPECT_EQ(guard->Target, nullptr);
    Heli->AirportBound = false;
}

TEST_F(AircraftMissions, AtItsFlightLevelAnArmedGuardIdlesAndAnUnarmedOneHoldsItsCell) {
    RunFlyer* armed = Place(10, 10, 600);
    armed->Mission = MISSION_GUARD;
    armed->MissionQueue = MISSION_NONE;
    armed->IsReadyForNextMission = false;
    EXPECT_EQ(armed->Do_MISSION_GUARD(), 1);
    EXPECT_TRUE(armed->IsReadyForNextMission);
    Heli->GetWeapon(0).WeaponType = nullptr;
    RunFlyer* unarmed = Place(12, 12, 600);
    unarmed->Mission = MISSION_GUARD;
    unarmed->MissionQueue = MISSION_NONE;
    EXPECT_EQ(unarmed->Do_MISSION_GUARD(), 1);
    EXPECT_EQ(unarmed->MissionQueue, MISSION_MOVE);
    ASSERT_NE(unarmed->Destination, nullptr);
    EXPECT_EQ(Map[unarmed->Destination->Center_Coord()].CellID, C(12, 12));
}

// A computer player's aircraft on guard without a target takes the vehicle its house finds for it
// (an enemy's on the bridge level, away from its base) and attacks; a human player's asks nothing.
TEST_F(AircraftMissions, AComputersGuardAttacksTheTargetItsHouseFinds) {
    Own->IsHuman = false;
    RunFlyer* guard = Place(10, 10, 300);
    guard->Mission = MISSION_GUARD;
    guard->MissionQueue = MISSION_NONE;
    UnitClass* prey = new UnitClass(Tank, Enemy);
    prey->Location = Centre(12, 10);
    prey->IsInLimbo = false;
    CellClass& upper = Map[C(12, 10)];
    upper.AltOccupierPtr = prey;
    ASSERT_EQ(Own->Find_Juicy_Target(guard->Center_Coord()), prey);
    guard->Do_MISSION_GUARD();
    EXPECT_EQ(guard->Target, prey);
    EXPECT_EQ(guard->MissionQueue, MISSION_ATTACK);

    Own->IsHuman = true;
    RunFlyer* human = Place(12, 12, 300);
    human->Mission = MISSION_GUARD;
    human->MissionQueue = MISSION_NONE;
    human->Do_MISSION_GUARD();
    EXPECT_EQ(human->Target, nullptr);
    EXPECT_NE(human->MissionQueue, MISSION_ATTACK);
    guard->Assign_Target(nullptr);
    upper.AltOccupierPtr = nullptr;
    prey->IsInLimbo = true;
}

TEST_F(AircraftMissions, AGuardWithATargetAttacksAndAHunterWithoutRoundsLeavesItsTeam) {
    RunFlyer* guard = Place(10, 10, 300);
    guard->Ammo = 3;
    guard->Target = &Map[C(14, 14)];
    guard->Mission = MISSION_GUARD;
    guard->MissionQueue = MISSION_NONE;
    EXPECT_EQ(guard->Do_MISSION_GUARD(), 1);
    EXPECT_EQ(guard->MissionQueue, MISSION_ATTACK);

    TeamClass team;
    RunFlyer* hunter = Place(12, 12, 300);
    hunter->Team = &team;
    team.Member = hunter;
    team.Total = 1;
    hunter->LeftTeam = false;
    hunter->Ammo = 0;
    hunter->Mission = MISSION_HUNT;
    hunter->MissionQueue = MISSION_NONE;
    hunter->Do_MISSION_HUNT();
    EXPECT_EQ(hunter->Team, nullptr) << "out of its team";
    EXPECT_TRUE(hunter->LeftTeam);
    EXPECT_EQ(team.Member, nullptr);
    hunter->Team = nullptr;
    // With rounds and a target it attacks.
    RunFlyer* armed = Place(8, 8, 300);
    armed->Target = &Map[C(14, 14)];
    armed->Mission = MISSION_HUNT;
    armed->MissionQueue = MISSION_NONE;
    EXPECT_EQ(armed->Do_MISSION_HUNT(), 1);
    EXPECT_EQ(armed->MissionQueue, MISSION_ATTACK);
}

TEST_F(AircraftMissions, APatrolStartingOutGivesItsTeamTheLandingZoneAsTheMissionTarget) {
    TeamClass team;
    RunFlyer* plane = Place(10, 10, 300);
    plane->Team = &team;
    team.Member = plane;
    team.Total = 1;
    plane->Mission = MISSION_PATROL;
    plane->MissionQueue = MISSION_NONE;
    plane->MissionStep = 0;
    plane->Destination = &Map[C(14, 14)];
    plane->Do_MISSION_PATROL();
    EXPECT_EQ(plane->MissionStep, 1);
    ASSERT_NE(plane->Destination, nullptr);
    EXPECT_EQ(team.Target, plane->Destination);
    EXPECT_EQ(team.ArchiveTarget, plane->Destination);
    plane->Team = nullptr;
    team.Member = nullptr;
}

// A patrolling aircraft whose target goes starts its patrol over, no longer locked to the attack.
TEST_F(AircraftMissions, APatrolThatLosesItsTargetStartsOverUnlocked) {
    CellClass* spot = &Map[C(14, 14)];
    for (MissionType mission : {MISSION_PATROL, MISSION_GUARD}) {
        RunFlyer* plane = Place(10, 10, 300);
        plane->Mission = mission;
        plane->MissionQueue = MISSION_NONE;
        plane->MissionStep = 3;
        plane->IsLocked = true;
        plane->Target = spot;
        plane->Detach(spot, false);
        EXPECT_EQ(plane->Target, nullptr);
        bool const patrol = mission == MISSION_PATROL;
        EXPECT_EQ(plane->MissionStep, patrol ? 0 : 3);
        EXPECT_EQ(plane->IsLocked, !patrol);
    }
}

// Asked to look for a new target, an aircraft keeps its own and its mission, and says nothing.
TEST_F(AircraftMissions, AnAircraftAskedToReacquireKeepsItsTarget) {
    RunFlyer* plane = Place(10, 10, 300);
    plane->Mission = MISSION_ATTACK;
    plane->Target = &Map[C(14, 14)];
    testing::internal::CaptureStderr();
    plane->Reacquire_Target();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(plane->Target, &Map[C(14, 14)]);
    EXPECT_EQ(plane->Mission, MISSION_ATTACK);
}

TEST_F(AircraftMissions, ARetreatThatHasReachedItsCellClearsItAndAlwaysAnswersThree) {
    RunFlyer* plane = Place(10, 10, 600);
    plane->Mission = MISSION_RETREAT;
    plane->Destination = &Map[C(10, 10)];
    EXPECT_EQ(plane->Do_MISSION_RETREAT(), 3);
    EXPECT_EQ(plane->Destination, nullptr);
    // Elsewhere, it keeps flying there.
    plane->Destination = &Map[C(3, 10)];
    EXPECT_EQ(plane->Do_MISSION_RETREAT(), 3);
    EXPECT_EQ(plane->Destination, &Map[C(3, 10)]);
}

// Without a course a retreat heads off by its owner's edge; in the expansion an owner without an
// edge of its own (outside 0 to 3) takes the one nearest its base.
TEST_F(AircraftMissions, ARetreatWithoutACourseHeadsForItsOwnersEdge) {
    struct Row {
        int Edge, Nearest, Expected;
    };
#if TV2_EDITION_QM
    Row const rows[] = {{2, 0, 2}, {-1, 1, 1}, {7, 3, 3}, {0, 3, 0}};
#else
    Row const rows[] = {{2, 0, 2}, {-1, 0, 0}, {7, 0, 0}};
#endif
    for (Row const& row : rows) {
        SCOPED_TRACE(std::to_string(row.Edge) + " " + std::to_string(row.Nearest));
        Own->Static.Edge = row.Edge;
#if TV2_EDITION_QM
        Own->NearestEdge = row.Nearest;
#endif
        RunFlyer* plane = Place(10, 10, 600);
        plane->Mission = MISSION_RETREAT;
        Random2Class const before = Scen->RandomNumber;
        Cell const expected = Map.Calculated_Cell(SourceType(row.Expected), CELL_NONE, plane->Get_Cell(),
                                                  SPEED_WINGED, true, MZONE_NORMAL);
        Scen->RandomNumber = before;
        ASSERT_NE(expected, CELL_NONE);
        EXPECT_EQ(plane->Do_MISSION_RETREAT(), 3);
        EXPECT_EQ(plane->Destination, &Map[expected]);
    }
}

// A team's last aircraft retreating beyond the visible map takes the last member of its
// passenger's team with it: both teams are then empty and marked as leaving, which is what the
// trigger event of a team of their type leaving the map asks. A team still on the map is not.
TEST_F(AircraftMissions, ATeamsLastAircraftRetreatingOffTheMapIsItsTeamLeavingTheMap) {
    ScriptTypeClass* script = new ScriptTypeClass("DFLEE");
    TeamTypeClass* flights = new TeamTypeClass("DFLIGHTS");
    TeamTypeClass* squads = new TeamTypeClass("DSQUADS");
    TeamTypeClass* stayers = new TeamTypeClass("DSTAYERS");
    for (TeamTypeClass* type : {flights, squads, stayers}) type->Script = script;
    TeamClass* flight = new TeamClass(flights, Own, nullptr);
    TeamClass* squad = new TeamClass(squads, Own, nullptr);
    TeamClass* stay = new TeamClass(stayers, Own, nullptr);
    auto const join = [](TeamClass* team, FootClass* member) {
        member->Team = team;
        member->TeamNext = nullptr;
        team->Member = member;
        team->Total = 1;
    };
    RunFlyer* plane = Place(10, 10, 600);
    join(flight, plane);
    TestVehicle* rider = new TestVehicle(Tank, Own);
    join(squad, rider);
    plane->Cargo.Attach(rider);
    join(stay, Vehicle(4, 4));
    auto const left = [&](TeamTypeClass* type) {
        TEventClass event;
        event.Event = TEVENT_TEAM_LEAVES_MAP;
        event.TeamType = type;
        CDTimerClass<FrameTimerClass> timer;
        bool occurred = false;
        return event(TEVENT_TEAM_LEAVES_MAP, Own, nullptr, timer, occurred, nullptr);
    };
    // The visible area shrinks to the corner: the aircraft is beyond it but not retreating.
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 8, 8));
    ASSERT_FALSE(Map.In_Local_Radar(plane->Location));
    plane->Mission = MISSION_MOVE;
    plane->MissionQueue = MISSION_NONE;
    plane->Locomotor->Process();
    EXPECT_TRUE(plane->IsAlive);
    EXPECT_EQ(flight->Member, plane);
    EXPECT_FALSE(flight->IsLeavingMap);
    EXPECT_FALSE(squad->IsLeavingMap);
    EXPECT_FALSE(left(flights));
    plane->Mission = MISSION_RETREAT;
    plane->Locomotor->Process();
    EXPECT_FALSE(plane->IsAlive);
    EXPECT_FALSE(rider->IsAlive);
    EXPECT_EQ(flight->Member, nullptr);
    EXPECT_EQ(squad->Member, nullptr);
    EXPECT_TRUE(flight->IsLeavingMap);
    EXPECT_TRUE(squad->IsLeavingMap);
    EXPECT_FALSE(stay->IsLeavingMap);
    EXPECT_TRUE(left(flights));
    EXPECT_TRUE(left(squads));
    EXPECT_FALSE(left(stayers));
    Process_Deferred_Deletion();
    while (Units.Count() > 0) delete Units[Units.Count() - 1];
    delete flight;
    delete squad;
    delete stay;
    for (TeamTypeClass* type : {flights, squads, stayers}) delete type;
    delete script;
}

// On the ground, an airfield-bound aircraft told to dock somewhere other than under it
// remembers the place and takes off first.
TEST_F(AircraftMissions, AGroundedAirfieldBoundAircraftRemembersItsDockAndTakesOff) {
    Heli->AirportBound = true;
    TablePad* pad = Pad(2, 2, {{15, RADIO_ROGER}});
    RunFlyer* plane = Place(10, 10);
    plane->Mission = MISSION_ENTER;
    plane->MissionQueue = MISSION_NONE;
    plane->Destination = pad;
    EXPECT_EQ(plane->Do_MISSION_ENTER(), 1);
    EXPECT_EQ(plane->PreferredDock, pad);
    EXPECT_EQ(plane->Mission, MISSION_MOVE);
    Heli->AirportBound = false;
}

// Sent to a full pad, an aircraft looks for another dock and, refused there too, makes for a
// landing place instead.
TEST_F(AircraftMissions, ToAFullPadAnAircraftTurnsToAnotherDockOrALandingPlace) {
    Heli->AirportBound = true;
    TablePad* full = Pad(2, 2, {});
    full->SetLinkCount(1);
    TablePad* other = Pad(6, 2, {{15, RADIO_ROGER}, {RADIO_HELLO, RADIO_ROGER}});
    other->SetLinkCount(1);
    RunFlyer* decoy = Place(4, 8);
    // Its one link is taken by another aircraft.
    full->Links[0] = decoy;
    RunFlyer* plane = Place(10, 10, 600);
    plane->PreferredDock = other;
    plane->Mission = MISSION_ENTER;
    plane->MissionQueue = MISSION_NONE;
    plane->Assign_Destination(full, true);
    EXPECT_EQ(plane->ArchiveTarget, full);
    EXPECT_EQ(plane->Destination, other);
    EXPECT_EQ(plane->Radio_Link(0), other);
    full->Links[0] = nullptr;
    Heli->AirportBound = false;
}

// ---- saved in flight ----

TEST_F(AircraftMissions, ACarryallSavedInFlightReloadsWithItsVehicleInTheCargo) {
    Heli->Carryall = true;
    TestVehicle* vehicle = Vehicle(4, 4);
    vehicle->Limbo();
    vehicle->IsOnCarryall = true;
    AircraftClass* plane = new AircraftClass(Heli, Own);
    ASSERT_TRUE(plane->Unlimbo(Centre(10, 10), DirType{0, 0}));
    plane->Set_Height_AGL(600);
    plane->Cargo.Attach(vehicle);
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows);
        tv2test::Bytes const bytes =
            tv2test::Saved_In(windows, [&](IStream* s) { return plane->Save(s, FALSE); });
        AircraftClass* copy = new AircraftClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return copy->Load(s); }), S_OK);
        auto const old = [&](void const* pointer) {
            return windows ? LONGLONG(tv2port::pointer_id(pointer))
                           : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
        };
        Swizzler.Here_I_Am(old(plane), copy);
        Swizzler.Here_I_Am(old(Heli), Heli);
        Swizzler.Here_I_Am(old(Own), Own);
        Swizzler.Here_I_Am(old(vehicle), vehicle);
        Swizzler.Process_Tables();
        tv2test::Reset_Saving();
        EXPECT_EQ(copy->Cargo.How_Many(), 1);
        EXPECT_EQ(copy->Cargo.Attached_Object(), vehicle);
        EXPECT_EQ(copy->Get_Height_AGL(), 600);
        copy->Cargo.Detach_Object();
        copy->Limbo();
        delete copy;
    }
    plane->Cargo.Detach_Object();
    Heli->Carryall = false;
}

// The whole lift flown by the aircraft's own frames: the carryall flies to the vehicle and takes
// it aboard, flies 20 cells east with it, is saved and reloaded in flight with the vehicle in its
// cargo, and sets the vehicle down on a free cell with its strength, rank and passengers as they
// were.
TEST_F(AircraftMissions, ACarryallFliesAVehicleTwentyCellsAndASaveInFlightKeepsItAboard) {
    Heli->Carryall = true;
    TestVehicle* vehicle = Vehicle(0, 10);
    vehicle->Strength = 123;
    vehicle->Veterancy.Veterancy = VeterancyClass::LevelType(1.5);
    UnitClass* rider = new UnitClass(Tank, Own);
    vehicle->Cargo.Attach(rider);
    RunFlyer* plane = Place(0, 14);
    auto fly_until = [&](auto done, int most) {
        for (int frame = 0; frame < most && !done(); ++frame) {
            ++Frame;
            plane->AI();
        }
        return done();
    };
    plane->Mission = MISSION_MOVE;
    plane->MissionQueue = MISSION_NONE;
    plane->MissionStep = 0;
    plane->Assign_Destination(vehicle, true);
    ASSERT_TRUE(fly_until([&] { return plane->Cargo.How_Many() == 1; }, 2000))
        << "the vehicle was not lifted";
    EXPECT_EQ(plane->Cargo.Attached_Object(), vehicle);
    EXPECT_TRUE(vehicle->IsInLimbo);

    Cell const drop = C(20, 10);
    plane->Mission = MISSION_MOVE;
    plane->MissionQueue = MISSION_NONE;
    plane->MissionStep = 0;
    plane->Assign_Destination(&Map[drop], true);
    // Half way and in the air.
    ASSERT_TRUE(
        fly_until([&] { return plane->Get_Cell().X >= C(10, 10).X && plane->Get_Height_AGL() > 0; }, 2000));
    ASSERT_EQ(plane->Cargo.How_Many(), 1);
    // The game's own saves: the Windows layout has no record of a flight locomotor under way.
    for (bool windows : {false}) {
        SCOPED_TRACE(windows);
        tv2test::Bytes const bytes =
            tv2test::Saved_In(windows, [&](IStream* s) { return plane->Save(s, FALSE); });
        AircraftClass* copy = new AircraftClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return copy->Load(s); }), S_OK);
        auto const old = [&](void const* pointer) {
            return windows ? LONGLONG(tv2port::pointer_id(pointer))
                           : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
        };
        Swizzler.Here_I_Am(old(plane), copy);
        Swizzler.Here_I_Am(old(Heli), Heli);
        Swizzler.Here_I_Am(old(Own), Own);
        Swizzler.Here_I_Am(old(vehicle), vehicle);
        Swizzler.Process_Tables();
        tv2test::Reset_Saving();
        EXPECT_EQ(copy->Cargo.How_Many(), 1);
        EXPECT_EQ(copy->Cargo.Attached_Object(), vehicle);
        EXPECT_EQ(copy->Get_Height_AGL(), plane->Get_Height_AGL());
        EXPECT_EQ(copy->Location, plane->Location);
        copy->Cargo.Detach_Object();
        copy->Limbo();
        delete copy;
    }

    ASSERT_TRUE(fly_until([&] { return plane->Cargo.How_Many() == 0; }, 3000))
        << "the vehicle was not set down";
    EXPECT_FALSE(vehicle->IsInLimbo);
    EXPECT_FALSE(vehicle->IsOnCarryall);
    Cell const at = vehicle->Get_Cell();
    EXPECT_LE(std::abs(at.X - drop.X), 2) << at.X << "," << at.Y;
    EXPECT_LE(std::abs(at.Y - drop.Y), 2) << at.X << "," << at.Y;
    // Nothing else stands where it was set down.
    EXPECT_EQ(Map[at].Cell_Unit(false), vehicle);
    EXPECT_EQ(vehicle->Strength, 123);
    EXPECT_EQ(vehicle->Veterancy.Veterancy, VeterancyClass::LevelType(1.5));
    ASSERT_EQ(vehicle->Cargo.How_Many(), 1);
    EXPECT_EQ(vehicle->Cargo.Attached_Object(), rider);
    vehicle->Cargo.Detach_Object();
    delete rider;
    Heli->Carryall = false;
}

// ---- rearming on a helipad ----

// A helipad puts its landed aircraft to sleep and then rearms it a round per reload step (0.2
// minutes: 180 frames); full and whole, the aircraft is released to Guard and the pad, with no one
// left to serve, goes back to Guard after 3 frames. A computer's aircraft still holding a target
// and half its rounds takes no more and leaves as soon as its own logic says.
TEST_F(AircraftMissions, AHelipadRearmsItsAircraftARoundAStepAndReleasesItFull) {
    Rule->ReloadRate = 0.2;
    PadType = new BuildingTypeClass("DPAD2");
    PadType->Helipad = true;
    PadType->UnitReload = true;
    PadType->Strength = 500;
    BuildingClass* pad = new BuildingClass(PadType, Own);
    pad->Location = Centre(10, 10);
    pad->IsInLimbo = false;
    pad->SetLinkCount(1);
    pad->Mission = MISSION_REPAIR;
    RunFlyer* plane = Place(10, 10);
    plane->Ammo = 0;
    plane->Mission = MISSION_GUARD;
    pad->Links[0] = plane;
    EXPECT_EQ(pad->Do_MISSION_REPAIR(), 180);
    EXPECT_EQ(plane->MissionQueue, MISSION_SLEEP);
    EXPECT_EQ(plane->Ammo, 0);
    plane->Mission = MISSION_SLEEP;
    plane->MissionQueue = MISSION_NONE;
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(pad->Do_MISSION_REPAIR(), 180);
        EXPECT_EQ(plane->Ammo, round);
    }
    EXPECT_EQ(pad->Do_MISSION_REPAIR(), 3);
    EXPECT_EQ(plane->Mission, MISSION_GUARD);
    EXPECT_EQ(pad->MissionQueue, MISSION_GUARD);

    RunFlyer* raider = Place(12, 10);
    raider->House = Enemy;
    raider->Mission = MISSION_SLEEP;
    raider->Ammo = 1;
    raider->Target = &Map[C(20, 20)];
    pad->Links[0] = raider;
    pad->MissionQueue = MISSION_NONE;
    EXPECT_EQ(pad->Do_MISSION_REPAIR(), 180);
    EXPECT_EQ(raider->Ammo, 1);
    EXPECT_EQ(raider->Mission, MISSION_SLEEP);
    pad->Links[0] = nullptr;
}

} // namespace aircraft_mission_test
