// A vehicle's own steps of the frame, its missions and its moves, each driven through the member
// that makes it: the door and mission readiness tests, Move on a deployed vehicle, the guarding
// harvester and construction vehicle, destinations given twice, the walk test by zones,
// the spinning turret, the firing visceroid, the simple deployer and a tube's steps; entering,
// locomotor swaps, arrivals in consuming buildings, and seeded runs of 200 vehicles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "locomotion/teleport.h"
#include "locomotion/tunnel.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "objects/mission.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/unit.h"
#include "sound/audio.h"
#include "units/unittype.h"
#include "tests/engine/units/span_world.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/game_sound.h"

namespace {

// Takes the object off the cell's chain of occupiers.
void Unchain(ObjectClass*& head, ObjectClass const* object) {
    ObjectClass* before = nullptr;
    for (ObjectClass* at = head; at != nullptr; before = at, at = at->NextObject) {
        if (at != object) continue;
        if (before != nullptr)
            before->NextObject = object->NextObject;
        else
            head = object->NextObject;
        return;
    }
}

} // namespace

using tv2test::Announcer;
namespace {
auto* const unit_orders_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace unit_orders_test {

// A vehicle the player's controls would let deploy now.
class ReadyDeployer : public UnitClass {
public:
    ReadyDeployer(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    bool Can_Deploy_Now() const override { return true; }
};

// A vehicle whose crushing of a cell's occupants is only noted: the cells it finished, in order.
class NotingDriver : public UnitClass {
public:
    NotingDriver(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    void Overrun_Square(Cell const& cell, bool) override { Finished.push_back(cell); }
    std::vector<Cell> Finished;
};

// A vehicle whose kill bookkeeping is only noted.
class NotedLoss : public UnitClass {
public:
    NotedLoss(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
#if TV2_EDITION_QM
    void RegisterDestruction(TechnoClass* source) override {
#else
    void Record_The_Kill(TechnoClass* source) override {
#endif
        Recorded++;
        Killer = source;
    }
    int Recorded = 0;
    TechnoClass* Killer = reinterpret_cast<TechnoClass*>(1);
};

// A war factory that lets the vehicle it held go, and tells it to leave, when the vehicle says it
// is done.
class ScrammingFactory : public BuildingClass {
public:
    ScrammingFactory(BuildingTypeClass* type, HouseClass* house) : BuildingClass(type, house) {}
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        Heard.push_back(message);
        if (message == 8) {
            // Done with the vehicle: the factory lets it go and tells it to leave.
            auto* unit = static_cast<UnitClass*>(from);
            for (int i = 0; i < unit->Links.Length(); ++i)
                if (unit->Links[i] == this) unit->Links[i] = nullptr;
            return 23;
        }
        return BuildingClass::Receive_Message(from, message, parameter);
    }
    std::vector<int> Heard;
};

// A vehicle that finds repair bays as the test says: a free one never, a busy one when `Busy`
// names it; it notes each time it goes idle.
class BaySeeker : public UnitClass {
public:
    BaySeeker(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    BuildingClass* TryNearestDockBuilding(TypeList<BuildingTypeClass*>*, unsigned,
                                          unsigned any) const override {
        return any != 0 ? Busy : nullptr;
    }
    bool Enter_Idle_Mode(bool, bool) override {
        Idles++;
        return false;
    }
    BuildingClass* Busy = nullptr;
    int Idles = 0;
};

struct UnitOrders : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Tank = new UnitTypeClass("OTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 300;
        Tank->Speed = 6;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Human = new HouseClass(new HouseTypeClass("Humanland"));
        Human->IsHuman = true;
        Computer = new HouseClass(new HouseTypeClass("Computerland"));
        Frame = 1000;
    }
    void TearDown() override {
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        delete Human;
        delete Computer;
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Session.Type = GAME_NORMAL;
        UnitsWorld::TearDown();
    }
    UnitClass* Place(int x, int y, UnitTypeClass* type, HouseClass* house) {
        UnitClass* unit = new UnitClass(type, house);
        EXPECT_TRUE(unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0})) << x << "," << y;
        return unit;
    }
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // Every cell clear on the ground but those of column `rock_x`.
    void Set_Zones(int rock_x = -1) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = 0;
            record.Passability =
                (unsigned char)(cell->CellID.X == rock_x ? PASSABILITY_ROCK : PASSABILITY_CLEAR);
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Human = nullptr;
    HouseClass* Computer = nullptr;
};

// The door is shut and still only when no count runs and it has not been opened to the end.
TEST_F(UnitOrders, TheDoorLetsTheVehicleMoveOnlyWhenShutAndStill) {
    UnitClass* unit = Place(15, 15, Tank, Human);
    struct Case {
        char const* Name;
        void (*Set)(DelayTimerClass&);
        bool Moves;
    };
    Case const cases[] = {
        {"new", [](DelayTimerClass&) {}, true},
        {"opening", [](DelayTimerClass& t) { t.Count_Up(1.0); }, false},
        {"closing",
         [](DelayTimerClass& t) {
             t.Count_Up(1.0);
             t.End_Count_Up();
             t.Count_Down(1.0);
         },
         false},
        {"open",
         [](DelayTimerClass& t) {
             t.Count_Up(1.0);
             t.End_Count_Up();
         },
         false},
        {"shut again",
         [](DelayTimerClass& t) {
             t.Count_Up(1.0);
             t.End_Count_Up();
             t.Count_Down(1.0);
             t.End_Count_Down();
         },
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        unit->UnloadTimer = DelayTimerClass();
        c.Set(unit->UnloadTimer);
        EXPECT_EQ(unit->Is_Ready_To_Move(), c.Moves);
        // No queued mission starts before the door has closed.
        for (MissionType queued : {MISSION_MOVE, MISSION_ENTER, MISSION_GUARD}) {
            unit->MissionQueue = queued;
            EXPECT_EQ(unit->Ready_To_Next_Mission(), unit->UnloadTimer.Is_Count_Down_Complete()) << queued;
        }
    }
}

TEST_F(UnitOrders, NoQueuedMissionStartsWhileStuckOrRescuingOrDumping) {
    UnitClass* unit = Place(15, 15, Tank, Human);
    unit->MissionQueue = MISSION_MOVE;
    EXPECT_TRUE(unit->Ready_To_Next_Mission());
    unit->Mission = MISSION_STICKY;
    EXPECT_FALSE(unit->Ready_To_Next_Mission());
    unit->Mission = MISSION_RESCUE;
    EXPECT_FALSE(unit->Ready_To_Next_Mission());
    unit->Mission = MISSION_GUARD;
    unit->IsDumping = true;
    EXPECT_FALSE(unit->Ready_To_Next_Mission());
    unit->IsDumping = false;
#if TV2_EDITION_QM
    unit->IsDeploying = true;
    EXPECT_FALSE(unit->Ready_To_Next_Mission());
    unit->IsDeploying = false;
    unit->IsUndeploying = true;
    EXPECT_FALSE(unit->Ready_To_Next_Mission());
    unit->IsUndeploying = false;
#endif
    EXPECT_TRUE(unit->Ready_To_Next_Mission());
}

// Move never moves a vehicle that stands planted: it goes to Guard at once.
TEST_F(UnitOrders, MoveOnADeployedVehicleQueuesGuardWithoutMoving) {
    UnitClass* unit = Place(15, 15, Tank, Human);
    unit->Mission = MISSION_MOVE;
    unit->IsHarvesting = true;
    unit->IsDeployed = true;
    EXPECT_EQ(unit->Do_MISSION_MOVE(), 1);
    EXPECT_EQ(unit->MissionQueue, MISSION_GUARD);
    EXPECT_FALSE(unit->IsHarvesting);
    EXPECT_EQ(unit->Destination, nullptr);
    EXPECT_EQ(unit->Location, Coord(15 * 256 + 128, 15 * 256 + 128, 0));
#if TV2_EDITION_QM
    unit->IsDeployed = false;
    unit->MissionQueue = MISSION_NONE;
    unit->IsDeploying = true;
    EXPECT_EQ(unit->Do_MISSION_MOVE(), 1);
    EXPECT_EQ(unit->MissionQueue, MISSION_GUARD);
#endif
}

// A computer's harvester goes gathering at once when its house owns a building it docks at.
TEST_F(UnitOrders, AComputerHarvesterInGuardWithARefineryHarvestsAtOnce) {
    BuildingTypeClass* refinery_type = new BuildingTypeClass("OREF");
    refinery_type->Refinery = true;
    UnitTypeClass* harvester = new UnitTypeClass("OHARV");
    harvester->Harvester = true;
    harvester->Dock.Add(refinery_type);
    UnitClass* unit = Place(15, 15, harvester, Computer);
    unit->Mission = MISSION_GUARD;
    BuildingClass* refinery = new BuildingClass(refinery_type, Computer);
    Computer->Buildings.Add(refinery);
    EXPECT_EQ(unit->Do_MISSION_GUARD(), 1);
    EXPECT_EQ(unit->MissionQueue, MISSION_HARVEST);
    Computer->Buildings.Delete(refinery);
}

// The computer's construction vehicle deploys from Guard once its house has begun producing; the
// delay is the mission's rate plus 0 to 2 frames (a rate of 0 gives 0 to 2).
TEST_F(UnitOrders, AComputerConstructionVehicleQueuesUnloadOnceProductionStarted) {
    BuildingTypeClass* yard = new BuildingTypeClass("OYARD");
    Rule->BuildConst.Add(yard);
    UnitTypeClass* mcv = new UnitTypeClass("OMCV");
    mcv->DeploysInto = yard;
    UnitClass* unit = Place(15, 15, mcv, Computer);
    unit->Mission = MISSION_GUARD;
    EXPECT_TRUE(unit->Is_Construction_Vehicle());
    Computer->ProductionStarted = true;
    int const delay = unit->Do_MISSION_GUARD();
    EXPECT_EQ(unit->MissionQueue, MISSION_UNLOAD);
    int const rate = unit->Current_Mission_Control()->Normal_Delay();
    EXPECT_GE(delay, rate);
    EXPECT_LE(delay, rate + 2);
    Rule->BuildConst.Delete(yard);
}

// The same destination again changes nothing unless forced (the planned route it would empty
// stays); forced, it is taken afresh and the flag is spent.
TEST_F(UnitOrders, TheSameDestinationAgainCountsOnlyWhenForced) {
    UnitClass* unit = Place(15, 15, Tank, Human);
    ASSERT_TRUE(unit->Has_Locomotor());
    CellClass* goal = &At(19, 15);
    CellClass* stop = &At(17, 15);
    unit->Assign_Destination(goal, true);
    ASSERT_EQ(unit->Destination, goal);
    unit->PlannedRoute.Add(stop);
    unit->Assign_Destination(goal, true);
    EXPECT_EQ(unit->PlannedRoute.Count(), 1);
    // As if the locomotor had been stopped without the destination being dropped.
    unit->Locomotor->Stop_Moving();
    ASSERT_FALSE(unit->Locomotor->Is_Moving());
    unit->Assign_Destination(goal, true);
    EXPECT_FALSE(unit->Locomotor->Is_Moving());
    unit->IsForcedDestination = true;
    unit->Assign_Destination(goal, true);
    EXPECT_FALSE(unit->IsForcedDestination);
    EXPECT_EQ(unit->Destination, goal);
    EXPECT_EQ(unit->PlannedRoute.Count(), 0);
    EXPECT_TRUE(unit->Locomotor->Is_Moving()) << "sent to the locomotor again";
    // Spent: the next call with the same target is ignored again.
    unit->PlannedRoute.Add(stop);
    unit->Assign_Destination(goal, true);
    EXPECT_EQ(unit->PlannedRoute.Count(), 1);
    unit->PlannedRoute.Clear();
}

TEST_F(UnitOrders, ADeployedOrDeployingVehicleDropsAnyDestination) {
    UnitClass* unit = Place(15, 15, Tank, Human);
    unit->IsDeployed = true;
    unit->Assign_Destination(&At(19, 15), true);
    EXPECT_EQ(unit->Destination, nullptr);
#if TV2_EDITION_QM
    unit->IsDeployed = false;
    unit->IsDeploying = true;
    unit->Assign_Destination(&At(19, 15), true);
    EXPECT_EQ(unit->Destination, nullptr);
#endif
}

// A wall of rock down x = 10 parts the zones: the zone test comes before the neighbour test,
// and beyond 11 cells a route is always planned.
TEST_F(UnitOrders, TheWalkTestAsksForARouteAcrossZonesAndFarAway) {
    UnitClass* unit = Place(15, 15, Tank, Human);
    Set_Zones(16);
    auto C = [](int x, int y) { return Cell(short(x), short(y)); };
    EXPECT_TRUE(unit->AStarAttempt(C(15, 15), C(16, 15))) << "neighbours of different zones";
    EXPECT_FALSE(unit->AStarAttempt(C(14, 15), C(15, 15))) << "neighbours of one zone";
    EXPECT_FALSE(unit->AStarAttempt(C(14, 15), C(14, 15))) << "the same cell";
    EXPECT_TRUE(unit->AStarAttempt(C(14, 9), C(14, 21))) << "12 cells apart";
}

// A vehicle unloading at a refinery never scatters from a threat; the same vehicle not unloading
// steps to a neighbour of its cell.
TEST_F(UnitOrders, AVehicleThatIsDumpingNeverScattersFromAThreat) {
    UnitClass* unit = Place(18, 18, Tank, Human);
    Coord const threat(17 * 256 + 128, 18 * 256 + 128, 0);
    unit->Mission = MISSION_GUARD;
    unit->IsDumping = true;
    unit->Scatter(threat, true, false);
    EXPECT_EQ(unit->Destination, nullptr);
    unit->IsDumping = false;
    unit->Scatter(threat, true, false);
    ASSERT_NE(unit->Destination, nullptr);
    ASSERT_EQ(unit->Destination->Fetch_RTTI(), RTTI_CELL);
    Cell const to = static_cast<CellClass*>(unit->Destination)->CellID;
    EXPECT_LE(std::abs(to.X - 18), 1);
    EXPECT_LE(std::abs(to.Y - 18), 1);
    EXPECT_NE(to, Cell(18, 18));
    // Away from a threat to the west: the first neighbour tried lies east of north.
    EXPECT_GE(to.X, 18);
    EXPECT_EQ(unit->MissionQueue == MISSION_MOVE || unit->Mission == MISSION_MOVE, true);
}

// A spinning turret keeps turning a sixteenth of a turn past its facing, rounded down to whole
// 256ths, even with a target.
TEST_F(UnitOrders, ASpinningTurretKeepsTurningWithATarget) {
    UnitTypeClass* spinner = new UnitTypeClass("OSPIN");
    spinner->Turret = true;
    spinner->TurretSpins = true;
    UnitClass* unit = Place(15, 15, spinner, Human);
    UnitClass* enemy = Place(19, 15, Tank, Computer);
    unit->Target = enemy;
    for (unsigned facing : {0u, 0x1234u, 0xFF80u, 0xFFFFu}) {
        SCOPED_TRACE(facing);
        unit->SecondaryFacing.Set(DirType{static_cast<unsigned short>(facing), 0});
        unit->Rotation_AI();
        unsigned const expected = ((((facing + 128) & ~255u) + 2048) & 0xFFFF);
        EXPECT_EQ(unit->SecondaryFacing.Desired().Raw, expected);
    }
    unit->Target = nullptr;
}

// While firing (stages 90 to 129) a visceroid keeps its stage until the run's last stage, one
// ending in 4 or 9, and never wanders.
TEST_F(UnitOrders, AFiringVisceroidKeepsStillUntilItsRunEnds) {
    UnitTypeClass* blob = new UnitTypeClass("OBLOB");
    blob->SmallVisceroid = true;
    UnitClass* unit = Place(15, 15, blob, Human);
    for (int stage = 90; stage < 130; ++stage) {
        SCOPED_TRACE(stage);
        unit->Stage.Set_Stage(stage);
        unit->Visceroid_AI();
        EXPECT_EQ(unit->Destination, nullptr);
        if (stage % 5 == 4) {
            int const now = unit->Stage.Fetch_Stage();
            EXPECT_TRUE(now == 0 || now == 30 || now == 60) << now;
            EXPECT_EQ(unit->Stage.Fetch_Rate(), 1);
        } else {
            EXPECT_EQ(unit->Stage.Fetch_Stage(), stage);
        }
    }
}

#if TV2_EDITION_QM
// A deploy animation from 0 lasting 10 stages: planted at stage 9, packed up at stage 8.
TEST_F(UnitOrders, ASimpleDeployerPlantsAtStageNineAndPacksUpAtStageEight) {
    AnimTypeClass* anim = new AnimTypeClass("ODEPLOY");
    anim->Start = 0;
    anim->End = 10;
    anim->Rate = 2;
    UnitTypeClass* siege = new UnitTypeClass("OSIEGE");
    siege->IsSimpleDeployer = true;
    siege->DeployingAnim = anim;
    UnitClass* unit = Place(15, 15, siege, Human);

    unit->Deploy();
    EXPECT_TRUE(unit->IsDeploying);
    EXPECT_FALSE(unit->IsDeployed);
    ASSERT_NE(unit->DeployAnim, nullptr);
    EXPECT_EQ(unit->Stage.Fetch_Stage(), 0);
    EXPECT_EQ(unit->Stage.Fetch_Rate(), 2);
    unit->Stage.Set_Stage(8);
    unit->Deploy();
    EXPECT_FALSE(unit->IsDeployed);
    unit->Stage.Set_Stage(9);
    unit->Deploy();
    EXPECT_TRUE(unit->IsDeployed);
    EXPECT_FALSE(unit->IsDeploying);

    unit->Undeploy();
    EXPECT_TRUE(unit->IsUndeploying);
    unit->Stage.Set_Stage(7);
    unit->Undeploy();
    EXPECT_TRUE(unit->IsDeployed);
    unit->Stage.Set_Stage(8);
    unit->Undeploy();
    EXPECT_FALSE(unit->IsDeployed);
    EXPECT_FALSE(unit->IsUndeploying);
    delete unit->DeployAnim;
    unit->DeployAnim = nullptr;
}
#endif

// Each straight step of a tube climbs the height between its ends over the step count, in
// whole leptons: three steps over three levels (312 leptons) climb 104 each.
TEST_F(UnitOrders, ATubeStepChangesTheHeightByItsShareOfTheClimb) {
    UnitTypeClass* mole = new UnitTypeClass("OMOLE");
    mole->Speed = 100; // 150 leptons a frame
    UnitClass* unit = Place(15, 15, mole, Human);
    At(19, 15).Level = 3;
    TubeClass* tube = new TubeClass(Cell(15, 15), FACING_E);
    for (FacingType f : {FACING_E, FACING_E, FACING_E}) tube->Add_Direction(f);
    tube->ExitCell = Cell(19, 15);
    ASSERT_EQ(tube->PathLength, 3);
    ASSERT_EQ(Map.Get_Height_GL(Coord(19 * 256 + 128, 15 * 256 + 128, 0)), 312);
    ASSERT_EQ(Map.Get_Height_GL(Coord(15 * 256 + 128, 15 * 256 + 128, 0)), 0);
    unit->TubeIndex = (signed char)Tubes.ID(tube);
    unit->TubeStep = 0;
    unit->Location = Coord(15 * 256 + 128, 15 * 256 + 128, 0);
    unit->TubeCoord = Coord(16 * 256 + 128, 15 * 256 + 128, 104);
    unit->Tunnel_AI();
    // 150 of the 256 leptons of the step: 150 / 256 of 104.
    EXPECT_EQ(unit->Location.X, 15 * 256 + 128 + 150);
    EXPECT_EQ(unit->Location.Y, 15 * 256 + 128);
    EXPECT_EQ(unit->Location.Z, 150 * 104 / 256);
    EXPECT_EQ(unit->TubeStep, 0);
    int const z_before = unit->Location.Z;
    unit->Tunnel_AI();
    // Onto the first step's end (114 leptons away), then the 36 left into the second step.
    EXPECT_EQ(unit->TubeStep, 1);
    EXPECT_EQ(unit->TubeCoord, Coord(17 * 256 + 128, 15 * 256 + 128, 208));
    EXPECT_EQ(unit->Location.X, 16 * 256 + 128 + 36);
    EXPECT_EQ(unit->Location.Z, 104 + 36 * 104 / 256);
    EXPECT_GT(unit->Location.Z, z_before);
    unit->TubeIndex = -1;
    At(19, 15).Level = 0;
    delete tube;
}

// A computer's harvester parked on its refinery's cell (+3, +1) for more than 300 frames drives
// off to a free cell nearby; a human player's stays.
TEST_F(UnitOrders, AComputerHarvesterBlockingItsRefineryDrivesOff) {
    BuildingTypeClass* refinery_type = BuildingTypeClass::Find_Or_Make("OREFB");
    Load_Rules_Text(ArtINI, "[OREFB]\r\nFoundation=4x3\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[OREFB]\r\nStrength=100\r\nRefinery=yes\r\n");
    ASSERT_TRUE(refinery_type->Read_INI(ini));
    ASSERT_EQ(refinery_type->Foundation, BSIZE_43);
    refinery_type->Refinery = true;
    UnitTypeClass* harvester = new UnitTypeClass("OHARV");
    harvester->Harvester = true;
    harvester->Locomotor = LocomotionClass::CLSIDs::Drive;
    harvester->SpeedType = SPEED_TRACK;
    Set_Zones();
    for (HouseClass* owner : {Computer, Human}) {
        SCOPED_TRACE(owner == Computer ? "computer" : "human");
        // The refinery's cell is (18, 18); it stands over (21, 19) as a docked harvester sees it.
        BuildingClass* refinery = new BuildingClass(refinery_type, owner);
        refinery->Location = Coord(18 * 256 + 128, 18 * 256 + 128, 0);
        UnitClass* unit = Place(21, 19, harvester, owner);
        CellClass& dock = At(21, 19);
        refinery->NextObject = dock.OccupierPtr;
        dock.OccupierPtr = refinery;
        ASSERT_EQ(Map[unit->Center_Coord()].Cell_Building(), refinery);
        unit->Mission = MISSION_HARVEST;
        unit->MissionStartFrame = Frame - 300;
        unit->Refinery_Blocker_AI();
        EXPECT_EQ(unit->Destination, nullptr) << "300 frames are not yet too long";
        unit->MissionStartFrame = Frame - 301;
        unit->Refinery_Blocker_AI();
        if (owner == Computer) {
            // The refinery stands nowhere for the search, so its own cell is the nearest free one.
            EXPECT_EQ(unit->Destination, &At(18, 18));
            EXPECT_TRUE(unit->Mission == MISSION_MOVE || unit->MissionQueue == MISSION_MOVE);
        } else {
            EXPECT_EQ(unit->Destination, nullptr);
            EXPECT_EQ(unit->Mission, MISSION_HARVEST);
        }
        dock.OccupierPtr = refinery->NextObject;
        refinery->NextObject = nullptr;
        delete unit;
        delete refinery;
    }
}

struct DeployCase {
    char const* Foundation;
    BSizeType Size;
    bool Deploys; // with the cell west of the vehicle taken
};

// A building wider or taller than two cells stands one cell north-west of the vehicle, so a
// vehicle west of it spoils the place of a 3 x 3 but not of a 2 x 2 (expansion). The base edition
// moves every building that is not a mobile deployer. Where the building fits, a vehicle facing
// the wrong way first turns and waits; where it does not, it goes back to Guard.
TEST_F(UnitOrders, TheDeployCellDependsOnTheBuildingsSize) {
#if TV2_EDITION_QM
    DeployCase const cases[] = {{"3x3", BSIZE_33, false}, { "2x2", BSIZE_22, true }};
#else
    DeployCase const cases[] = {{"3x3", BSIZE_33, false}, {"2x2", BSIZE_22, false}};
#endif
    Set_Zones();
    UnitClass* blocker = Place(19, 20, Tank, Computer);
    for (DeployCase const& c : cases) {
        SCOPED_TRACE(c.Foundation);
        std::string const id = std::string("OYD") + c.Foundation;
        BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make(id.c_str());
        Load_Rules_Text(ArtINI, "[" + id + "]\r\nFoundation=" + c.Foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + id + "]\r\nStrength=100\r\n");
        ASSERT_TRUE(yard->Read_INI(ini));
        ASSERT_EQ(yard->Foundation, c.Size);
        UnitTypeClass* mcv = new UnitTypeClass((id + "V").c_str());
        mcv->DeploysInto = yard;
        mcv->Locomotor = LocomotionClass::CLSIDs::Drive;
        mcv->SpeedType = SPEED_TRACK;
        ReadyDeployer* unit = new ReadyDeployer(mcv, Human);
        ASSERT_TRUE(unit->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
        // Facing north; the yard wants facing 128 (south).
        unit->PrimaryFacing.Set(DirType{0, 0});
        unit->Mission = MISSION_UNLOAD;
        bool const result = unit->Try_To_Deploy();
        EXPECT_EQ(result, c.Deploys);
        EXPECT_EQ(unit->Deploying, c.Deploys);
        if (c.Deploys) {
            EXPECT_EQ(unit->PrimaryFacing.Desired().Raw, 0x8000) << "turning to the deploy facing";
            EXPECT_NE(unit->MissionQueue, MISSION_GUARD);
        } else {
            EXPECT_EQ(unit->MissionQueue, MISSION_GUARD);
        }
        // The vehicle stands on its cell again either way.
        EXPECT_EQ(Map[unit->Center_Coord()].Cell_Unit(), unit);
        delete unit;
    }
    delete blocker;
}

struct SmokeStopCase {
    MissionType Mission;
    MissionType Queued;
    bool Stops; // in the base edition
};

// A harvester unloading at the refinery west of it that is sent elsewhere stops both of the
// refinery's smoke systems in the base edition, where the smoke has no lifetime of its own; the
// expansion's smoke runs out by itself and is left alone. Other smoke of the refinery, and the
// smoke when the harvester is not unloading, are left alone in both.
TEST_F(UnitOrders, AHarvesterLeavingItsRefineryStopsTheRefinerysSmokeInTheBaseEdition) {
    Set_Zones();
    BuildingTypeClass* refinery_type = BuildingTypeClass::Find_Or_Make("OREFSMK");
    UnitTypeClass* harvester = new UnitTypeClass("OHARVSMK");
    harvester->Harvester = true;
    harvester->SpeedType = SPEED_TRACK;
    harvester->Locomotor = LocomotionClass::CLSIDs::Drive;
    BuildingClass* refinery = new BuildingClass(refinery_type, Computer);
    refinery->Location = Coord(19 * 256 + 128, 20 * 256 + 128, 0);
    CellClass& dock = At(19, 20);
    refinery->NextObject = dock.OccupierPtr;
    dock.OccupierPtr = refinery;
    ParticleSystemTypeClass* kind = ParticleSystemTypeClass::Find_Or_Make("OREFSMOKE");
    auto smoke = [&]() {
#if TV2_EDITION_QM
        return new ParticleSystemClass(kind, refinery->Location, nullptr, refinery, COORD_NONE, nullptr);
#else
        return new ParticleSystemClass(kind, refinery->Location, nullptr, refinery, COORD_NONE);
#endif
    };
    SmokeStopCase const cases[] = {
        {MISSION_UNLOAD, MISSION_NONE, true},
        {MISSION_GUARD, MISSION_UNLOAD, true},
        {MISSION_GUARD, MISSION_NONE, false},
    };
    for (SmokeStopCase const& c : cases) {
        SCOPED_TRACE(int(c.Mission) * 100 + int(c.Queued));
        UnitClass* unit = Place(20, 20, harvester, Computer);
        ParticleSystemClass* a = smoke();
        ParticleSystemClass* b = smoke();
        ParticleSystemClass* other = smoke();
        refinery->RefinerySmokeParticleSystemA = a;
        refinery->RefinerySmokeParticleSystemB = b;
        refinery->DamageParticleSystem = other;
        unit->Mission = c.Mission;
        unit->MissionQueue = c.Queued;
        unit->Assign_Destination(&At(25, 20), true);
#if TV2_EDITION_QM
        bool const stops = false;
#else
        bool const stops = c.Stops;
#endif
        EXPECT_EQ(a->ToDelete, stops);
        EXPECT_EQ(b->ToDelete, stops);
        EXPECT_FALSE(other->ToDelete);
        // A stopped system stays the refinery's until it is gone.
        EXPECT_EQ(refinery->RefinerySmokeParticleSystemA, a);
        EXPECT_EQ(refinery->RefinerySmokeParticleSystemB, b);
        delete a;
        delete b;
        delete other;
        EXPECT_EQ(refinery->RefinerySmokeParticleSystemA, nullptr);
        EXPECT_EQ(refinery->RefinerySmokeParticleSystemB, nullptr);
        delete unit;
    }
    dock.OccupierPtr = refinery->NextObject;
    delete refinery;
}

struct BasePlanCase {
    char const* Name;
    bool Human;
    GameType Game;
    bool Yard;
    int NodesBefore; // the house's plan before the deploy
    bool Plans;
};

// A computer player's construction vehicle that deploys into a yard in a multiplayer game starts
// its house's base plans at the yard's cell: the start cell (the base edition: that cell's centre
// as the base centre), a plan made from the rules when there is none, the plan's first entry at
// the yard, the plan's centre, the three flags, and its vehicles sent to the free 4 x 4 area by
// the yard. A player's yard, a yard in the campaign and any other building leave the house alone.
TEST_F(UnitOrders, AComputersYardInAMultiplayerGameStartsItsBasePlansThere) {
    Set_Zones();
    BasePlanCase const cases[] = {
        {"computer yard in a network game, no plan", false, GAME_INTERNET, true, 0, true},
        {"computer yard in a skirmish, no plan", false, GAME_SKIRMISH, true, 0, true},
        {"computer yard, a plan of four", false, GAME_INTERNET, true, 4, true},
        {"computer yard in the campaign", false, GAME_NORMAL, true, 0, false},
        {"player's yard", true, GAME_INTERNET, true, 0, false},
        {"computer's other building", false, GAME_INTERNET, false, 0, false},
    };
#if TV2_EDITION_QM
    Cell const site(20, 20); // a 2 x 2 building stands on the vehicle's own cell
#else
    Cell const site(19, 19); // every building that is not a mobile deployer moves north-west
#endif
    // The first cell of the nearest ring whose 4 x 4 area is clear of the 2 x 2 yard is two
    // cells west and two south of it; a frame that all the ring's counts divide takes that one.
    Frame = 1008;
    Cell const gathering(short(site.X - 2 + 1), short(site.Y + 2 + 1));
    BuildingTypeClass* power = BuildingTypeClass::Find_Or_Make("OYDBPP");
    for (BasePlanCase const& c : cases) {
        SCOPED_TRACE(c.Name);
        Session.Type = c.Game;
        std::string const id = std::string("OYDBP") + (c.Yard ? "Y" : "N");
        BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make(id.c_str());
        Load_Rules_Text(ArtINI, "[" + id + "]\r\nFoundation=2x2\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + id + "]\r\nStrength=1000\r\nConstructionYard=" + (c.Yard ? "yes" : "no") +
                                 "\r\n");
        ASSERT_TRUE(yard->Read_INI(ini));
        HouseClass* house = c.Human ? Human : Computer;
        // The rules give the house a yard and a power plant to plan with.
        for (BuildingTypeClass* type : {yard, power}) {
            type->Owner = 1 << int(house->Class->CountryIndex);
            type->AIBuildThis = true;
            type->TechLevel = 1;
            type->AIBasePlanningSide = -1;
        }
        house->Static.TechLevel = 1;
        Rule->BuildConst.Clear();
        Rule->BuildConst.Add(yard);
        Rule->BuildPower.Clear();
        Rule->BuildPower.Add(power);
        UnitTypeClass* mcv = new UnitTypeClass((id + "V").c_str());
        mcv->DeploysInto = yard;
        mcv->Locomotor = LocomotionClass::CLSIDs::Drive;
        mcv->SpeedType = SPEED_TRACK;
        for (int n = 0; n < c.NodesBefore; ++n)
            house->Base.Nodes.Add(BaseNodeClass(n, Cell(short(30 + n), 30)));
        UnitClass* own_tank = Place(3, 3, Tank, house);
        UnitClass* other_tank = Place(5, 3, Tank, c.Human ? Computer : Human);
        ReadyDeployer* unit = new ReadyDeployer(mcv, house);
        ASSERT_TRUE(unit->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
        unit->PrimaryFacing.Set(DirType{0x8000, 0}); // the yard's deploy facing
        unit->Mission = MISSION_UNLOAD;
        ASSERT_TRUE(unit->Try_To_Deploy());
        Process_Deferred_Deletion();
        ASSERT_EQ(Buildings.Count(), 1);
        EXPECT_EQ(Buildings[0]->Get_Cell(), site);

        EXPECT_EQ(house->Base.Center, c.Plans ? site : CELL_NONE);
        if (c.NodesBefore > 0) {
            // A plan there was keeps its entries, the first moved to the yard.
            ASSERT_EQ(house->Base.Nodes.Count(), c.NodesBefore);
            for (int n = 0; n < c.NodesBefore; ++n) {
                EXPECT_EQ(house->Base.Nodes[n].Type, n) << n;
                EXPECT_EQ(house->Base.Nodes[n].Cell, n == 0 ? site : Cell(short(30 + n), 30)) << n;
            }
        } else if (c.Plans) {
            // The yard, the first power plant, and the power plant again as the one candidate left.
            int const yard_index = BuildingTypes.ID(yard);
            int const power_index = BuildingTypes.ID(power);
            ASSERT_EQ(house->Base.Nodes.Count(), 3);
            EXPECT_EQ(house->Base.Nodes[0], BaseNodeClass(yard_index, site));
            EXPECT_EQ(house->Base.Nodes[1], BaseNodeClass(power_index, CELL_NONE));
            EXPECT_EQ(house->Base.Nodes[2], BaseNodeClass(power_index, CELL_NONE));
        } else {
            EXPECT_EQ(house->Base.Nodes.Count(), 0);
        }
#if TV2_EDITION_QM
        EXPECT_EQ(house->BaseCenter, c.Plans ? site : CELL_NONE);
#else
        EXPECT_EQ(house->BaseCenter, c.Plans ? Coord(19 * 256 + 128, 19 * 256 + 128, 0) : Coord());
#endif
        EXPECT_EQ(house->ProductionStarted, c.Plans);
        EXPECT_EQ(house->AITriggersActive, c.Plans);
        EXPECT_EQ(house->IsAIActive, c.Plans);
        // Only the planning house's own vehicle is sent, with a move queued.
        EXPECT_EQ(own_tank->Destination, c.Plans ? &Map[gathering] : nullptr);
        EXPECT_EQ(own_tank->MissionQueue, c.Plans ? MISSION_MOVE : MISSION_NONE);
        EXPECT_EQ(other_tank->Destination, nullptr);

        delete own_tank;
        delete other_tank;
        delete Buildings[0];
        house->Base.Nodes.Clear();
        house->Base.Center = CELL_NONE;
#if TV2_EDITION_QM
        house->BaseCenter = CELL_NONE;
#else
        house->BaseCenter = Coord();
#endif
        house->ProductionStarted = house->AITriggersActive = house->IsAIActive = false;
    }
}

// Where its building cannot stand, the player's construction vehicle says so; the player's
// resource gatherer says nothing in the expansion and speaks like any other in the base edition.
TEST_F(UnitOrders, OnlyTheConstructionVehicleAnnouncesItCannotDeploy) {
    Set_Zones();
    PlayerPtr = Human;
    BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make("OYDANN");
    Load_Rules_Text(ArtINI, "[OYDANN]\r\nFoundation=3x3\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[OYDANN]\r\nStrength=100\r\n");
    ASSERT_TRUE(yard->Read_INI(ini));
    UnitClass* blocker = Place(19, 20, Tank, Computer);
    for (bool gatherer : {false, true}) {
        SCOPED_TRACE(gatherer ? "gatherer" : "construction vehicle");
        UnitTypeClass* mcv = new UnitTypeClass(gatherer ? "OYDANNG" : "OYDANNV");
        mcv->DeploysInto = yard;
#if TV2_EDITION_QM
        mcv->ResourceGatherer = gatherer;
#else
        mcv->Harvester = gatherer;
#endif
        mcv->SpeedType = SPEED_TRACK;
        ReadyDeployer* unit = new ReadyDeployer(mcv, Human);
        ASSERT_TRUE(unit->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
        Announcer().Clear();
        EXPECT_FALSE(unit->Try_To_Deploy());
#if TV2_EDITION_QM
        bool const speaks = !gatherer;
#else
        bool const speaks = true;
#endif
        ASSERT_EQ(Announcer().Count(), speaks ? 1 : 0);
        if (speaks) {
            EXPECT_EQ(Announcer()[0], "EVA_CannotDeployHere");
        }
        delete unit;
    }
    Announcer().Clear();
    PlayerPtr = nullptr;
    delete blocker;
}

// The drive locomotor and the vehicle frame by frame: the vehicle waits while its door is open,
// then drives four cells east, reporting every cell it finishes, and stops on the centre of the
// last one.
TEST_F(UnitOrders, ARealVehicleDrivesCellByCellOnceItsDoorIsShut) {
    Set_Zones();
    Tank->Speed = 20;
    NotingDriver* unit = new NotingDriver(Tank, Human);
    ASSERT_TRUE(unit->Unlimbo(Coord(18 * 256 + 128, 20 * 256 + 128, 0), DirType{0x4000, 0}));
    ASSERT_TRUE(unit->Has_Locomotor());
    unit->Mission = MISSION_MOVE;
    unit->UnloadTimer.Count_Up(1.0);
    unit->Assign_Destination(&At(22, 20), true);
    ASSERT_EQ(unit->Destination, &At(22, 20));
    Coord const start = unit->Location;
    for (int f = 0; f < 30; ++f) {
        Frame++;
        unit->Locomotor->Process();
    }
    EXPECT_EQ(unit->Location, start) << "the open door holds the vehicle";
    unit->UnloadTimer = DelayTimerClass();
    ASSERT_TRUE(unit->Is_Ready_To_Move());
    int frames = 0;
    for (; frames < 400 && unit->Get_Cell() != Cell(22, 20); ++frames) {
        Frame++;
        unit->Locomotor->Process();
        Cell const at = unit->Get_Cell();
        EXPECT_EQ(at.Y, 20) << "frame " << frames;
        EXPECT_GE(at.X, 18);
        EXPECT_LE(at.X, 22);
    }
    for (int f = 0; f < 40; ++f) {
        Frame++;
        unit->Locomotor->Process();
    }
    EXPECT_LT(frames, 400);
    EXPECT_EQ(unit->Location, Coord(22 * 256 + 128, 20 * 256 + 128, 0));
    EXPECT_FALSE(unit->Locomotor->Is_Moving_Now());
    // Each cell on the way was finished once, in order.
    std::vector<Cell> expected;
    for (int x = 19; x <= 22; ++x) expected.push_back(Cell(short(x), 20));
    std::vector<Cell> finished;
    for (Cell const& c : unit->Finished)
        if (finished.empty() || finished.back() != c) finished.push_back(c);
    EXPECT_EQ(finished, expected);
    delete unit;
}

// An idle harvester of a human player gathers only where it stands on resource land, unless it
// is just made; the computer's harvests anywhere.
TEST_F(UnitOrders, AnIdleHumanHarvesterOutsideResourceLandGuards) {
    UnitTypeClass* harvester = new UnitTypeClass("OIDLE");
    harvester->Harvester = true;
    struct Case {
        HouseClass* Owner;
        bool Initial;
        MissionType Expected;
    };
    for (Case const& c : {Case{Human, false, MISSION_GUARD}, Case{Human, true, MISSION_HARVEST},
                          Case{Computer, false, MISSION_HARVEST}}) {
        SCOPED_TRACE(c.Initial ? "initial" : "later");
        UnitClass* unit = Place(15, 15, harvester, c.Owner);
        unit->Mission = MISSION_NONE;
        unit->MissionQueue = MISSION_NONE;
        ASSERT_NE(LandType(At(15, 15).Land), LAND_VERDITE);
        unit->Choose_Idle_Mission(c.Initial);
        EXPECT_EQ(unit->MissionQueue, c.Expected);
        delete unit;
    }
    // On resource land the human's harvester gathers too.
    int const land = At(15, 15).Land;
    At(15, 15).Land = LAND_VERDITE;
    UnitClass* unit = Place(15, 15, harvester, Human);
    unit->Mission = MISSION_NONE;
    unit->MissionQueue = MISSION_NONE;
    unit->Choose_Idle_Mission(false);
    EXPECT_EQ(unit->MissionQueue, MISSION_HARVEST);
    At(15, 15).Land = land;
    delete unit;
}

// A sinking vehicle goes down 5 leptons a frame; once more than 400 below the ground it is
// recorded as lost to no killer and deleted in the same frame.
TEST_F(UnitOrders, ASinkingVehicleAt398BelowGoesTo403AndIsDeleted) {
    NotedLoss* unit = new NotedLoss(Tank, Human);
    ASSERT_TRUE(unit->Unlimbo(Coord(15 * 256 + 128, 15 * 256 + 128, 0), DirType{0, 0}));
    unit->IsSinking = true;
    unit->Location.Z = -398;
    ASSERT_EQ(unit->Get_Height_AGL(), -398);
    unit->Active_AI();
    EXPECT_EQ(unit->Location.Z, -403);
    EXPECT_EQ(unit->Recorded, 1);
    EXPECT_EQ(unit->Killer, nullptr);
    EXPECT_FALSE(unit->IsAlive);
    Process_Deferred_Deletion();
}

// A dying vehicle's counter rises once a frame; the frame that finds it already at its type's
// MaxDeathCounter explodes it, lifts it off its cell and deletes it. A living one counts nothing.
TEST_F(UnitOrders, ADyingVehicleExplodesOnTheFrameItsCounterHasReachedItsMaximum) {
    AnimTypeClass* boom = new AnimTypeClass("OBOOMD");
    struct Case {
        int Max;
        int Counter;
        int AliveFrames; // frames it lives through before the one that explodes it; -1 never
    };
    Case const cases[] = {{0, 0, 0}, {3, 0, 3}, {3, 2, 1}, {2, 5, 0}, {0, -1, -1}};
    UnitTypeClass* type = new UnitTypeClass("ODYING");
    type->Strength = 300;
    type->SpeedType = SPEED_TRACK;
    type->Locomotor = LocomotionClass::CLSIDs::Drive;
    type->Explosion.Add(boom);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.Max << " counter " << c.Counter);
        type->MaxDeathCounter = c.Max;
        UnitClass* unit = Place(15, 15, type, Human);
        unit->DeathCounter = c.Counter;
        int const frames = c.AliveFrames < 0 ? 4 : c.AliveFrames;
        for (int frame = 0; frame < frames; ++frame) {
            unit->Upkeep_AI();
            ASSERT_TRUE(unit->IsAlive) << "frame " << frame;
            EXPECT_EQ(unit->DeathCounter, c.Counter < 0 ? -1 : c.Counter + frame + 1);
        }
        if (c.AliveFrames >= 0) {
            int const anims = Anims.Count();
            EXPECT_FALSE(unit->Upkeep_AI());
            EXPECT_FALSE(unit->IsAlive);
            EXPECT_EQ(Anims.Count(), anims + 1) << "one explosion";
            EXPECT_EQ(At(15, 15).Cell_Unit(), nullptr) << "lifted off its cell";
            Process_Deferred_Deletion();
            EXPECT_EQ(Units.ID(unit), -1);
        } else {
            delete unit;
        }
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    }
}

// Out of its war factory, a computer's tank drives to the house's gathering cell near its base
// (the one its Where_To_Go draws) and then guards the area; a human player's goes to its archived
// target, or without one scatters.
TEST_F(UnitOrders, ATankLeavingItsWarFactoryGoesWhereItsOwnerSends) {
    Set_Zones();
    BuildingTypeClass* factory_type = new BuildingTypeClass("OWARF");
    factory_type->WeaponsFactory = true;
    // The computer's base: one plant standing at (24, 20).
    BuildingTypeClass* plant_type = new BuildingTypeClass("OPLANT");
    plant_type->Strength = 500;
    plant_type->Cost = 500;
    BuildingClass* plant = new BuildingClass(plant_type, Computer);
    plant->Location = Coord(24 * 256 + 128, 20 * 256 + 128, 0);
    plant->IsInLimbo = false;
    Computer->Buildings.Add(plant);
    Computer->BuildingCount = 1;
    Computer->Recalc_Center();
    ASSERT_EQ(Computer->Base_Center(), Cell(24, 20));
    struct Case {
        HouseClass* Owner;
        bool Archived;
    };
    for (Case const& c : {Case{Computer, false}, Case{Human, true}, Case{Human, false}}) {
        SCOPED_TRACE(c.Owner == Computer ? "computer" : c.Archived ? "human, archived" : "human");
        ScrammingFactory* factory = new ScrammingFactory(factory_type, c.Owner);
        UnitClass* unit = Place(20, 20, Tank, c.Owner);
        unit->SetLinkCount(1);
        unit->Links[0] = factory;
        unit->IsTethered = true;
        unit->Mission = MISSION_GUARD;
        if (c.Archived) unit->Assign_Archive_Target(&At(23, 21));
        Random2Class const before = Scen->RandomNumber;
        unit->Release_From_Building();
        EXPECT_EQ(factory->Heard, std::vector<int>{8});
        if (c.Owner == Computer) {
            Random2Class const after = Scen->RandomNumber;
            Scen->RandomNumber = before;
            Cell const gather = Computer->Where_To_Go(unit);
            EXPECT_EQ(Scen->RandomNumber.Position, after.Position) << "the house's draws alone";
            EXPECT_LE(std::abs(gather.X - 24) + std::abs(gather.Y - 20), 8) << "near the base";
            EXPECT_EQ(unit->Destination, &At(gather.X, gather.Y));
            EXPECT_EQ(unit->ArchiveTarget, &At(gather.X, gather.Y));
            EXPECT_EQ(unit->Mission, MISSION_MOVE);
            EXPECT_EQ(unit->MissionQueue, MISSION_GUARD_AREA);
        } else if (c.Archived) {
            EXPECT_EQ(unit->Destination, &At(23, 21));
        } else {
            // Scattered to a free cell near the one it heads for: its own, free once it lifts.
            ASSERT_NE(unit->Destination, nullptr);
            EXPECT_NE(unit->Destination, &At(24, 20));
        }
        unit->Links[0] = nullptr;
        delete unit;
        delete factory;
    }
}

// With every repair bay busy the vehicle gives up and goes idle. With no repair bay at all the
// expansion keeps asking every mission rate (no random part); the base edition goes idle.
TEST_F(UnitOrders, RepairWithEveryBayBusyGoesIdleAndWithNoneByEdition) {
    BuildingTypeClass* bay_type = new BuildingTypeClass("OBAY");
    bay_type->UnitRepair = true;
#if TV2_EDITION_QM
    Rule->RepairBay.Add(bay_type);
#else
    BuildingTypeClass* const old_bay = Rule->RepairBay;
    Rule->RepairBay = bay_type;
#endif
    BaySeeker* unit = new BaySeeker(Tank, Computer);
    ASSERT_TRUE(unit->Unlimbo(Coord(15 * 256 + 128, 15 * 256 + 128, 0), DirType{0, 0}));
    unit->Mission = MISSION_REPAIR;
    int const rate = unit->Current_Mission_Control()->Normal_Delay();

    unit->Idles = 0;
    EXPECT_EQ(unit->Do_MISSION_REPAIR(), rate);
#if TV2_EDITION_QM
    EXPECT_EQ(unit->Idles, 0) << "no bay at all: try again later";
#else
    EXPECT_EQ(unit->Idles, 1) << "no bay at all: idle";
#endif

    BuildingClass* busy = new BuildingClass(bay_type, Computer);
    Computer->Buildings.Add(busy);
    unit->Busy = busy;
    unit->Idles = 0;
    unit->IsHarvesting = true;
    EXPECT_EQ(unit->Do_MISSION_REPAIR(), rate);
#if TV2_EDITION_QM
    EXPECT_EQ(unit->Idles, 1) << "every bay busy";
#else
    EXPECT_EQ(unit->Idles, 0) << "the house owns a bay: wait for it";
#endif
    EXPECT_FALSE(unit->IsHarvesting);
    Computer->Buildings.Delete(busy);
    delete busy;
    delete unit;
#if TV2_EDITION_QM
    Rule->RepairBay.Delete(bay_type);
#else
    Rule->RepairBay = old_bay;
#endif
}

// A construction vehicle whose building cannot stand one cell north-west of it heads for the first
// cell of the search table whose north-west neighbour takes the building.
TEST_F(UnitOrders, AConstructionVehicleSeeksTheFirstClearSpotOfItsTable) {
    Set_Zones();
    BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make("OYDSPOT");
    Load_Rules_Text(ArtINI, "[OYDSPOT]\r\nFoundation=3x3\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[OYDSPOT]\r\nStrength=100\r\n");
    ASSERT_TRUE(yard->Read_INI(ini));
    UnitTypeClass* mcv = new UnitTypeClass("OYDSPOTV");
    mcv->DeploysInto = yard;
    mcv->SpeedType = SPEED_TRACK;
    UnitClass* unit = Place(20, 20, mcv, Human);
    // Taken: the cells just north and just south of it.
    UnitClass* north = Place(20, 19, Tank, Computer);
    UnitClass* south = Place(20, 21, Tank, Computer);
    EXPECT_FALSE(unit->Goto_Clear_Spot());
    ASSERT_NE(unit->Destination, nullptr);
    ASSERT_EQ(unit->Destination->Fetch_RTTI(), RTTI_CELL);
    Cell const spot = static_cast<CellClass*>(unit->Destination)->CellID;
    // Independent check: walk the table in order with the same placement test.
    static int const table[36][2] = {
        {0, -1}, {0, -2}, {1, -2},  {-1, -2}, {0, -3},  {1, -3}, {-1, -3}, {2, -3}, {-2, -3},
        {0, -4}, {1, -4}, {-1, -4}, {2, -4},  {-2, -4}, {0, 1},  {0, 2},   {1, 2},  {-1, 2},
        {0, 3},  {1, 3},  {-1, 3},  {2, 3},   {-2, 3},  {0, 4},  {1, 4},   {-1, 4}, {2, 4},
        {-2, 4}, {-1, 0}, {-2, 0},  {-3, 0},  {-4, 0},  {1, 0},  {2, 0},   {3, 0},  {4, 0}};
    unit->Mark(MARK_UP);
    Cell first = CELL_NONE;
    for (auto const& o : table) {
        Cell const at(short(20 + o[0]), short(20 + o[1]));
        // A 3 x 3 from the north-west neighbour covers at.X - 1 .. at.X + 1, at.Y - 1 .. at.Y + 1.
        bool blocked = false;
        for (Cell const taken : {Cell(20, 19), Cell(20, 21)})
            blocked = blocked || (std::abs(taken.X - at.X) <= 1 && std::abs(taken.Y - at.Y) <= 1);
        if (!blocked) {
            first = at;
            break;
        }
    }
    unit->Mark(MARK_DOWN);
    EXPECT_EQ(spot, first);
    // By hand: (0, -1), (0, -2), (1, -2) and (-1, -2) put (20, 19) inside the footprint; (0, -3)
    // is the first that does not.
    EXPECT_EQ(spot, Cell(20, 17));
    delete north;
    delete south;
}

// A building whose answers to a vehicle's greeting and docking request are set by the test; it
// notes every message it hears.
class AnsweringBuilding : public BuildingClass {
public:
    AnsweringBuilding(BuildingTypeClass* type, HouseClass* house) : BuildingClass(type, house) {
        Location = Coord(20 * 256 + 128, 20 * 256 + 128, 0);
    }
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        Heard.push_back(message);
        if (message == RADIO_HELLO) return Hello;
        if (message == 14) return Dock;
        return BuildingClass::Receive_Message(from, message, parameter);
    }
    int Hello = RADIO_ROGER;
    int Dock = RADIO_ROGER;
    // Where a docking vehicle is sent while the request is answered; none when null.
    AbstractClass* SendTo = nullptr;
    std::vector<int> Heard;
};

// The docking answer of a building that sends the vehicle on while it answers.
class RedirectingBuilding : public AnsweringBuilding {
public:
    using AnsweringBuilding::AnsweringBuilding;
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message == 14 && SendTo != nullptr) static_cast<FootClass*>(from)->Destination = SendTo;
        return AnsweringBuilding::Receive_Message(from, message, parameter);
    }
};

// A repair bay (and in the expansion a tank bunker) as destination is greeted and asked to dock
// first: docked, the vehicle heads for it; refused the dock, it lets go and stops; a bay that
// serves another vehicle is only remembered; a greeting refused changes nothing.
TEST_F(UnitOrders, AServiceBuildingAsDestinationIsAskedToDockFirst) {
    Set_Zones();
    BuildingTypeClass* bay_type = new BuildingTypeClass("OBAYD");
    bay_type->UnitRepair = true;
    struct Case {
        char const* Name;
        BuildingTypeClass* Type;
        bool OtherLinked;
        int Hello;
        int Dock;
        std::vector<int> Heard;
        bool Heads;
        bool Archived;
        bool Linked;
    };
    std::vector<Case> cases = {
        {"docks", bay_type, false, RADIO_ROGER, RADIO_ROGER, {2, 14}, true, false, true},
        {"dock refused", bay_type, false, RADIO_ROGER, RADIO_REFUSED, {2, 14, 3}, false, false, false},
        {"greeting refused", bay_type, false, RADIO_REFUSED, RADIO_ROGER, {2}, true, false, false},
        {"serving another", bay_type, true, RADIO_ROGER, RADIO_ROGER, {}, true, true, false},
    };
#if TV2_EDITION_QM
    BuildingTypeClass* bunker_type = new BuildingTypeClass("OBUNK");
    bunker_type->Bunker = true;
    cases.push_back(
        {"bunker docks", bunker_type, false, RADIO_ROGER, RADIO_ROGER, {2, 14}, true, false, true});
    cases.push_back(
        {"bunker refuses", bunker_type, false, RADIO_ROGER, RADIO_REFUSED, {2, 14, 3}, false, false, false});
    // A bunker that holds another vehicle is no service of this one: it is driven to.
    cases.push_back({"bunker taken", bunker_type, true, RADIO_ROGER, RADIO_ROGER, {}, true, false, false});
#endif
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        AnsweringBuilding* bay = new AnsweringBuilding(c.Type, Human);
        bay->Hello = c.Hello;
        bay->Dock = c.Dock;
        UnitClass* other = Place(10, 10, Tank, Human);
        if (c.OtherLinked) bay->Links[0] = other;
        UnitClass* unit = Place(15, 15, Tank, Human);
        unit->Assign_Destination(bay, true);
        EXPECT_EQ(bay->Heard, c.Heard);
        EXPECT_EQ(unit->Destination, c.Heads ? bay : nullptr);
        EXPECT_EQ(unit->ArchiveTarget, c.Archived ? bay : nullptr);
        EXPECT_EQ(unit->ContainsLink(bay), c.Linked);
        bay->Links[0] = nullptr;
        unit->Links[0] = nullptr;
        delete unit;
        delete other;
        delete bay;
    }
}

// A harvester sent to a dock of its own kind asks to be called in: greeted back, it queues Enter
// and waits; while harvesting or entering, refused, or when the dock is busy it drives to a free
// cell beside the dock; a dock it already talks to stays its destination.
TEST_F(UnitOrders, AHarvesterSentToItsDockAsksToBeCalledIn) {
    Set_Zones();
    BuildingTypeClass* refinery_type = new BuildingTypeClass("OREFD");
    refinery_type->Refinery = true;
    UnitTypeClass* harvester = new UnitTypeClass("OHARVD");
    harvester->Harvester = true;
    harvester->Dock.Add(refinery_type);
    harvester->Locomotor = LocomotionClass::CLSIDs::Drive;
    harvester->SpeedType = SPEED_TRACK;
    enum Outcome { CALLED_IN, BESIDE, DOCK };
    struct Case {
        char const* Name;
        MissionType Mission;
        int Hello;
        bool Contact;
        bool OtherLinked;
        Outcome Expect;
    };
    Case const cases[] = {
        {"called in", MISSION_GUARD, RADIO_ROGER, false, false, CALLED_IN},
        {"harvesting", MISSION_HARVEST, RADIO_ROGER, false, false, BESIDE},
        {"entering", MISSION_ENTER, RADIO_ROGER, false, false, BESIDE},
        {"refused", MISSION_GUARD, RADIO_REFUSED, false, false, BESIDE},
        {"busy", MISSION_GUARD, RADIO_ROGER, false, true, BESIDE},
        {"already in contact", MISSION_GUARD, RADIO_ROGER, true, false, DOCK},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        AnsweringBuilding* refinery = new AnsweringBuilding(refinery_type, Computer);
        refinery->Hello = c.Hello;
        UnitClass* other = Place(10, 10, Tank, Computer);
        if (c.OtherLinked) refinery->Links[0] = other;
        UnitClass* unit = Place(15, 15, harvester, Computer);
        if (c.Contact) unit->Links[0] = refinery;
        unit->Mission = c.Mission;
        unit->MissionQueue = MISSION_NONE;
        unit->Assign_Destination(refinery, true);
        switch (c.Expect) {
        case CALLED_IN:
            EXPECT_EQ(unit->Destination, nullptr);
            EXPECT_EQ(unit->MissionQueue, MISSION_ENTER);
            break;
        case BESIDE: {
            ASSERT_NE(unit->Destination, nullptr);
            ASSERT_EQ(unit->Destination->Fetch_RTTI(), RTTI_CELL);
            Cell const at = static_cast<CellClass*>(unit->Destination)->CellID;
            // The nearest free cell of the dock's own cell: the dock stands nowhere for the search.
            EXPECT_LE(std::max(std::abs(at.X - 20), std::abs(at.Y - 20)), 1) << at.X << "," << at.Y;
            EXPECT_NE(unit->MissionQueue, MISSION_ENTER);
            break;
        }
        case DOCK:
            EXPECT_EQ(unit->Destination, refinery);
            break;
        }
        refinery->Links[0] = nullptr;
        unit->Links[0] = nullptr;
        delete unit;
        delete other;
        delete refinery;
    }
}

// A vehicle on its way in with no contact yet: a vehicle (or, in the expansion, an absorbing
// building) is waited for; a busy building is remembered and, a busy repair bay while the vehicle
// is hurt, waited for; a free building is asked to dock, and an unloading dock may send it on
// elsewhere while it answers. Outside that errand the dock slot starts again.
TEST_F(UnitOrders, AnEnteringVehicleWaitsForOrAsksWhatItMeansToGetInto) {
    Set_Zones();
    BuildingTypeClass* plain_type = new BuildingTypeClass("OPLAIN");
    BuildingTypeClass* bay_type = new BuildingTypeClass("OBAYE");
    bay_type->UnitRepair = true;
    BuildingTypeClass* unloader_type = new BuildingTypeClass("OUNLD");
    unloader_type->DockUnload = true;
    UnitTypeClass* carrier = new UnitTypeClass("OCARRE");
    carrier->Passengers = 2;
    carrier->Locomotor = LocomotionClass::CLSIDs::Drive;
    carrier->SpeedType = SPEED_TRACK;
    enum TargetKind { TRANSPORT, BUILDING, CELL };
    enum Outcome { HEADS, STOPS, SENT_ON };
    struct Case {
        char const* Name;
        MissionType Mission;
        MissionType Queued;
        bool OwnLink;
        TargetKind Kind;
        BuildingTypeClass* Type;
        bool Busy;
        int Strength;
        int Dock;
        std::vector<int> Heard;
        Outcome Expect;
        bool Enters;   // EnterTarget names the target
        bool Archived; // ArchiveTarget names the target (else null)
        int Slot;      // DockSlot afterwards, from 5
    };
    std::vector<Case> cases = {
        {"transport", MISSION_ENTER, MISSION_NONE, false, TRANSPORT, nullptr, false, 300, RADIO_ROGER, {},
         STOPS, true, false, 5},
        {"transport queued", MISSION_GUARD, MISSION_ENTER, false, TRANSPORT, nullptr, false, 300, RADIO_ROGER,
         {}, STOPS, true, false, 5},
        {"busy bay, hurt", MISSION_ENTER, MISSION_NONE, false, BUILDING, bay_type, true, 150, RADIO_ROGER, {},
         STOPS, true, true, 5},
        {"busy bay, whole", MISSION_ENTER, MISSION_NONE, false, BUILDING, bay_type, true, 300, RADIO_ROGER,
         {3}, STOPS, false, true, 5},
        {"busy building", MISSION_ENTER, MISSION_NONE, false, BUILDING, plain_type, true, 150, RADIO_ROGER,
         {3}, STOPS, false, true, 5},
        {"free building docks", MISSION_ENTER, MISSION_NONE, false, BUILDING, plain_type, false, 300,
         RADIO_ROGER, {14}, HEADS, false, false, 5},
        // Refused, the building is let go; step 10's greeting of a bay then follows and fails too.
        {"free bay refuses", MISSION_ENTER, MISSION_NONE, false, BUILDING, bay_type, false, 300, RADIO_REFUSED,
         {14, 3, 2, 14, 3}, STOPS, false, true, 5},
        {"free building refuses", MISSION_ENTER, MISSION_NONE, false, BUILDING, plain_type, false, 300,
         RADIO_REFUSED, {14, 3}, HEADS, false, false, 5},
        {"unloader sends on", MISSION_ENTER, MISSION_NONE, false, BUILDING, unloader_type, false, 300,
         RADIO_ROGER, {14}, SENT_ON, false, false, 5},
        {"a cell", MISSION_ENTER, MISSION_NONE, false, CELL, nullptr, false, 300, RADIO_ROGER, {}, HEADS, false,
         false, 5},
        {"not entering", MISSION_GUARD, MISSION_NONE, false, BUILDING, plain_type, false, 300, RADIO_ROGER, {},
         HEADS, false, false, -1},
        {"already in contact", MISSION_ENTER, MISSION_NONE, true, BUILDING, plain_type, false, 300,
         RADIO_ROGER, {}, HEADS, false, false, -1},
    };
#if TV2_EDITION_QM
    BuildingTypeClass* absorber_type = new BuildingTypeClass("OABSB");
    absorber_type->UnitAbsorb = true;
    BuildingTypeClass* bunker_type = new BuildingTypeClass("OBUNKE");
    bunker_type->Bunker = true;
    cases.push_back({"absorber", MISSION_ENTER, MISSION_NONE, false, BUILDING, absorber_type, false, 300,
                     RADIO_ROGER, {}, STOPS, true, false, 5});
    cases.push_back({"busy bunker", MISSION_ENTER, MISSION_NONE, false, BUILDING, bunker_type, true, 150,
                     RADIO_ROGER, {3}, STOPS, false, false, 5});
#endif
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        RedirectingBuilding* building = new RedirectingBuilding(c.Type != nullptr ? c.Type : plain_type, Human);
        building->Dock = c.Dock;
        building->SendTo = &At(3, 4);
        UnitClass* other = Place(10, 10, Tank, Human);
        if (c.Busy) building->Links[0] = other;
        UnitClass* transport = Place(22, 15, carrier, Human);
        UnitClass* unit = Place(15, 15, Tank, Human);
        unit->Strength = c.Strength;
        unit->Mission = c.Mission;
        unit->MissionQueue = c.Queued;
        unit->DockSlot = 5;
        unit->Assign_Archive_Target(&At(1, 1));
        if (c.OwnLink) unit->Links[0] = other;
        AbstractClass* const target = c.Kind == TRANSPORT ? static_cast<AbstractClass*>(transport)
                                      : c.Kind == CELL    ? static_cast<AbstractClass*>(&At(18, 18))
                                                          : static_cast<AbstractClass*>(building);
        unit->Assign_Destination(target, true);
        EXPECT_EQ(building->Heard, c.Heard);
        switch (c.Expect) {
        case STOPS:
            EXPECT_EQ(unit->Destination, nullptr);
            break;
        case HEADS:
            EXPECT_EQ(unit->Destination, target);
            break;
        case SENT_ON:
            EXPECT_EQ(unit->Destination, &At(3, 4));
            break;
        }
        EXPECT_EQ(unit->EnterTarget, c.Enters ? target : nullptr);
        if (c.Archived)
            EXPECT_EQ(unit->ArchiveTarget, target);
        else if (c.Enters)
            EXPECT_EQ(unit->ArchiveTarget, nullptr);
        else
            EXPECT_EQ(unit->ArchiveTarget, &At(1, 1));
        EXPECT_EQ(unit->DockSlot, c.Slot);
        building->Links[0] = nullptr;
        unit->Links[0] = nullptr;
        delete unit;
        delete transport;
        delete other;
        delete building;
    }
}

// The class of the vehicle's locomotor and of the one it carries (null CLSID for none).
std::pair<CLSID, CLSID> Locomotor_Classes(FootClass& foot) {
    auto class_of = [](IUnknown* thing) {
        CLSID id{};
        IPersistStream* persist = nullptr;
        if (thing != nullptr &&
            SUCCEEDED(thing->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) && persist) {
            persist->GetClassID(&id);
            persist->Release();
        }
        return id;
    };
    ILocomotion* const current = foot.Locomotor.Get();
    CLSID carried{};
    IPiggyback* piggy = nullptr;
    if (current != nullptr && SUCCEEDED(current->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) &&
        piggy != nullptr) {
        if (piggy->Is_Piggybacking()) piggy->Piggyback_CLSID(&carried);
        piggy->Release();
    }
    return {class_of(current), carried};
}

// A teleporting harvester drives (its teleport locomotor carried) anywhere but to a free cell for
// the unloading dock it talks to; there the teleport locomotor comes back, and a harvester that
// cannot get it back stops, queues Enter and takes the cell next without its locomotor told.
TEST_F(UnitOrders, ATeleportingHarvesterDrivesExceptForTheJumpToItsDock) {
    DWORD teleport_cookie = 0;
    ASSERT_EQ(TeleportLocomotionClass::Register(&teleport_cookie), S_OK);
    Set_Zones();
    CLSID const drive = LocomotionClass::CLSIDs::Drive;
    CLSID const teleport = LocomotionClass::CLSIDs::Teleport;
    UnitTypeClass* jumper = new UnitTypeClass("OCHRH");
    jumper->Harvester = true;
    jumper->Teleporter = true;
    jumper->SpeedType = SPEED_TRACK;
    jumper->Locomotor = teleport;
    BuildingTypeClass* dock_type = new BuildingTypeClass("ODOCKU");
    dock_type->DockUnload = true;
    AnsweringBuilding* dock = new AnsweringBuilding(dock_type, Computer);

    UnitClass* unit = Place(15, 15, jumper, Computer);
    ASSERT_EQ(Locomotor_Classes(*unit).first, teleport);
    unit->Assign_Destination(&At(18, 15), true);
    EXPECT_EQ(Locomotor_Classes(*unit), std::make_pair(drive, teleport)) << "drives to an ordinary cell";
    unit->Assign_Destination(&At(19, 15), true);
    EXPECT_EQ(Locomotor_Classes(*unit), std::make_pair(drive, teleport)) << "still one drive, no second";
    unit->Locomotor->Stop_Moving();
    unit->Links[0] = dock;
    unit->Assign_Destination(&At(20, 18), true);
    EXPECT_EQ(Locomotor_Classes(*unit), std::make_pair(teleport, CLSID{})) << "jumps to the dock's cell";
    EXPECT_EQ(unit->Destination, &At(20, 18));
    unit->Links[0] = nullptr;
    delete unit;

    // A teleporter that only has a drive locomotor cannot jump: it stops and waits to be called in.
    UnitTypeClass* driver = new UnitTypeClass("OCHRD");
    driver->Harvester = true;
    driver->Teleporter = true;
    driver->SpeedType = SPEED_TRACK;
    driver->Locomotor = drive;
    unit = Place(15, 15, driver, Computer);
    unit->Mission = MISSION_HARVEST;
    unit->Links[0] = dock;
    unit->Assign_Destination(&At(20, 18), true);
    EXPECT_EQ(Locomotor_Classes(*unit).first, drive);
    EXPECT_EQ(unit->Mission, MISSION_NONE);
    EXPECT_EQ(unit->MissionQueue, MISSION_ENTER);
    EXPECT_TRUE(unit->IsForcedDestination);
    EXPECT_FALSE(unit->SkipLocomotorMove) << "the foot object's destination took the skip";
    EXPECT_EQ(unit->Destination, &At(20, 18));
    EXPECT_FALSE(unit->Locomotor->Is_Moving()) << "its locomotor was not told to move";
    unit->Links[0] = nullptr;
    delete unit;
    delete dock;
    CoRevokeClassObject(teleport_cookie);
}

// A tunneller standing on the ground keeps digging only when both ends can be dug and digging
// beats the walk (16 cells away); a neighbour or a sloped goal makes it drive, the tunnel
// locomotor carried.
TEST_F(UnitOrders, AStandingTunnellerDigsOnOnlyWhereTheWalkIsWorse) {
#if TV2_EDITION_QM
    DWORD tunnel_cookie = 0;
    ASSERT_EQ(TunnelLocomotionClass::Register(&tunnel_cookie), S_OK);
    Set_Zones();
    CLSID const drive = LocomotionClass::CLSIDs::Drive;
    CLSID const tunnel = LocomotionClass::CLSIDs::Tunnel;
    UnitTypeClass* mole = new UnitTypeClass("OMOLED");
    mole->SpeedType = SPEED_TRACK;
    mole->Locomotor = tunnel;
    struct Case {
        char const* Name;
        int X, Y;
        int GoalSlope;
        int StartSlope;
        bool Digs;
    };
    Case const cases[] = {
        {"far", 26, 10, 0, 0, true},
        {"neighbour", 11, 10, 0, 0, false},
        {"far, sloped goal", 26, 10, 1, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        At(c.X, c.Y).SlopeIndex = (unsigned char)c.GoalSlope;
        At(10, 10).SlopeIndex = (unsigned char)c.StartSlope;
        UnitClass* unit = Place(10, 10, mole, Human);
        ASSERT_EQ(unit->Get_Height_AGL(), 0);
        ASSERT_EQ(Locomotor_Classes(*unit).first, tunnel);
        unit->Assign_Destination(&At(c.X, c.Y), false);
        if (c.Digs)
            EXPECT_EQ(Locomotor_Classes(*unit), std::make_pair(tunnel, CLSID{}));
        else
            EXPECT_EQ(Locomotor_Classes(*unit), std::make_pair(drive, tunnel));
        EXPECT_EQ(unit->Destination, &At(c.X, c.Y));
        delete unit;
        At(c.X, c.Y).SlopeIndex = 0;
        At(10, 10).SlopeIndex = 0;
    }
    CoRevokeClassObject(tunnel_cookie);
#else
    GTEST_SKIP() << "the base edition's tunneller keeps its locomotor";
#endif
}

// A balloon told to stop keeps floating to a target it is over or, in the expansion, one within a
// quarter turn of its nose, and attacks it; a target further round, or anywhere for the base
// edition when it is not over it, lets it stop.
TEST_F(UnitOrders, ABalloonToldToStopKeepsToATargetItIsOver) {
    Set_Zones();
    UnitTypeClass* balloon = new UnitTypeClass("OBALL");
    balloon->BalloonHover = true;
    balloon->Locomotor = LocomotionClass::CLSIDs::Drive;
    balloon->SpeedType = SPEED_TRACK;
    UnitClass* enemy = Place(20, 14, Tank, Computer);
    ASSERT_EQ(At(20, 14).OccupierPtr, enemy);
    struct Case {
        char const* Name;
        bool OverCell;
        int Off; // the nose's turn away from the target
        bool Keeps;
    };
    Case const cases[] = {
        {"over the target's cell", true, 0x8000, true},
#if TV2_EDITION_QM
        {"target ahead", false, 0x3000, true},
        {"a quarter turn", false, 0x4000, true},
        {"target behind", false, 0x5000, false},
#else
        {"target ahead", false, 0x0000, false},
#endif
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        UnitClass* unit = Place(20, 18, balloon, Human);
        unit->Target = enemy;
        unit->Mission = MISSION_GUARD;
        CellClass* nav = c.OverCell ? &At(20, 14) : &At(23, 18);
        unit->Destination = nav;
        DirType facing = unit->GetTargetDirection(enemy);
        facing.Raw = (unsigned short)(facing.Raw + c.Off);
        unit->PrimaryFacing.Set(facing);
        unit->Assign_Destination(nullptr, true);
        EXPECT_EQ(unit->Destination, c.Keeps ? nav : nullptr);
#if TV2_EDITION_QM
        EXPECT_EQ(unit->Mission, c.Keeps ? MISSION_ATTACK : MISSION_GUARD);
#else
        EXPECT_EQ(unit->Mission, MISSION_GUARD) << "the base edition changes nothing";
#endif
        unit->Target = nullptr;
        delete unit;
    }
}

// A tunnelling vehicle on diggable land plans nothing: its target is its only stop. A slope can
// not be dug: far from a slope it cannot dig into it first drives near it and digs from there;
// standing on a slope far from its target it first drives off to a diggable cell near its start.
// Close by (the walk estimate within 15 cells) it heads straight there.
TEST_F(UnitOrders, ATunnellerPlansStopsOnlyWhereItCannotDig) {
    Set_Zones();
    UnitTypeClass* digger = new UnitTypeClass("ODIG");
    digger->MovementZone = MZONE_SUBTERRANEAN;
    digger->Locomotor = LocomotionClass::CLSIDs::Drive;
    digger->SpeedType = SPEED_TRACK;
    auto near = [](AbstractClass* stop, int x, int y) {
        if (stop == nullptr || stop->Fetch_RTTI() != RTTI_CELL) return false;
        Cell const at = static_cast<CellClass*>(stop)->CellID;
        return std::max(std::abs(at.X - x), std::abs(at.Y - y)) <= 1;
    };
    struct Case {
        char const* Name;
        int From, To;      // rows of column 22
        bool SlopedStart;  // the start cell cannot be dug
        bool SlopedTarget; // the target cell cannot be dug
        int StopNear;      // row the first stop lies by; -1 the target itself
    };
    Case const cases[] = {
        {"both ends diggable, far", 16, 28, false, false, -1},
        {"target a slope, close", 20, 24, false, true, -1},
        {"target a slope, far", 16, 28, false, true, 28},
        {"start a slope, far", 16, 28, true, false, 16},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cells outside the visible map count as diggable whatever their slope.
        ASSERT_TRUE(Map.In_Local_Radar(Cell(22, short(c.From)), true));
        ASSERT_TRUE(Map.In_Local_Radar(Cell(22, short(c.To)), true));
        UnitClass* unit = Place(22, c.From, digger, Human);
        At(22, c.From).SlopeIndex = c.SlopedStart ? 1 : 0;
        At(22, c.To).SlopeIndex = c.SlopedTarget ? 1 : 0;
        // On the surface of its slope: a vehicle under the ground could dig anywhere.
        unit->Location.Z = Map.Get_Height_GL(unit->Location);
        ASSERT_EQ(unit->Get_Height_AGL(), 0);
        ASSERT_EQ(At(22, c.From).Can_Burrow_Here(), !c.SlopedStart);
        CellClass* target = &At(22, c.To);
        AbstractClass* first = unit->Plan_Route(target);
        if (c.StopNear < 0) {
            EXPECT_EQ(first, target);
            EXPECT_EQ(unit->PlannedRoute.Count(), 0);
        } else {
            EXPECT_TRUE(near(first, 22, c.StopNear));
            ASSERT_EQ(unit->PlannedRoute.Count(), 1);
            EXPECT_EQ(unit->PlannedRoute[0], target) << "the target is the last stop";
        }
        unit->PlannedRoute.Clear();
        delete unit;
        At(22, c.From).SlopeIndex = 0;
        At(22, c.To).SlopeIndex = 0;
    }
    // Given as a destination, a route that needs no plan leaves no stops behind.
    UnitClass* unit = Place(22, 16, digger, Human);
    unit->PlannedRoute.Add(&At(22, 20));
    unit->Assign_Destination(&At(22, 28), true);
    EXPECT_EQ(unit->PlannedRoute.Count(), 0);
    EXPECT_EQ(unit->Destination, &At(22, 28));
    delete unit;
}

// A transport that answers the request to come aboard as the test says.
class AnsweringTransport : public UnitClass {
public:
    AnsweringTransport(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message == 15) return Answer;
        return UnitClass::Receive_Message(from, message, parameter);
    }
    int Answer = RADIO_ROGER;
};

// Arriving on a transport's cell on the way in, a vehicle asks to come aboard: let in, it leaves
// the map for the hold; turned away, it goes back to Guard and moves off.
TEST_F(UnitOrders, AVehicleArrivingAtItsTransportBoardsOrIsTurnedAway) {
    Set_Zones();
    UnitTypeClass* carrier = new UnitTypeClass("OCARRY");
    carrier->Passengers = 2;
    carrier->Locomotor = LocomotionClass::CLSIDs::Drive;
    carrier->SpeedType = SPEED_TRACK;
    for (int answer : {int(RADIO_ROGER), int(RADIO_REFUSED)}) {
        SCOPED_TRACE(answer);
        UnitClass* rider = Place(16, 15, Tank, Human);
        AnsweringTransport* transport = new AnsweringTransport(carrier, Human);
        transport->Answer = answer;
        // The transport shares the rider's cell.
        transport->Location = rider->Location;
        transport->IsInLimbo = false;
        CellClass& cell = At(16, 15);
        transport->NextObject = cell.OccupierPtr;
        cell.OccupierPtr = transport;
        transport->Links[0] = rider;
        rider->Mission = MISSION_ENTER;
        rider->MissionQueue = MISSION_NONE;
        rider->Per_Cell_Process(PCP_END);
        if (answer == RADIO_ROGER) {
            EXPECT_TRUE(rider->IsInLimbo);
            EXPECT_EQ(transport->Cargo.Attached_Object(), rider);
#if TV2_EDITION_QM
            EXPECT_EQ(rider->Transporter, transport);
#endif
        } else {
            EXPECT_FALSE(rider->IsInLimbo);
            EXPECT_EQ(transport->Cargo.How_Many(), 0);
            EXPECT_EQ(rider->MissionQueue, MISSION_GUARD);
        }
        // Off the cell again before either is deleted.
        Unchain(cell.OccupierPtr, transport);
        transport->NextObject = nullptr;
        transport->IsInLimbo = true;
        transport->Links[0] = nullptr;
        if (transport->Cargo.How_Many() > 0) transport->Cargo.Detach_Object();
        delete rider;
        delete transport;
    }
}

// A building on the vehicle's cell that answers the request to come in as the test says.
class AbsorbingBuilding : public BuildingClass {
public:
    AbsorbingBuilding(BuildingTypeClass* type, HouseClass* house) : BuildingClass(type, house) {}
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message == 15) return Answer;
        return BuildingClass::Receive_Message(from, message, parameter);
    }
    int Answer = RADIO_ROGER;
};

struct Arrivals : UnitOrders {
    // The building stands in the cell's list as well as the vehicle.
    void Put_On(BuildingClass* building, int x, int y) {
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        building->IsInLimbo = false;
        CellClass& cell = At(x, y);
        building->NextObject = cell.OccupierPtr;
        cell.OccupierPtr = building;
    }
    void Take_Off(BuildingClass* building, int x, int y) {
        Unchain(At(x, y).OccupierPtr, building);
        building->NextObject = nullptr;
        building->IsInLimbo = true;
    }
    UnitTypeClass* Priced(char const* name, int worth) {
        UnitTypeClass* type = new UnitTypeClass(name);
        type->Strength = 300;
        type->SpeedType = SPEED_TRACK;
        type->Locomotor = LocomotionClass::CLSIDs::Drive;
        type->Soylent = worth;
        return type;
    }
};

// A powered unit arriving away from any building with no control centre of its house shuts down;
// an ordinary vehicle does not.
TEST_F(Arrivals, APoweredUnitWithoutItsControlCentreShutsDownOnArrival) {
#if TV2_EDITION_QM
    Set_Zones();
    UnitTypeClass* type = Priced("OPOWRD", 0);
    for (bool powered : {true, false}) {
        SCOPED_TRACE(powered);
        type->PoweredUnit = powered;
        UnitClass* unit = Place(15, 15, type, Human);
        unit->Per_Cell_Process(PCP_END);
        EXPECT_EQ(unit->Deactivated, powered);
        delete unit;
    }
#else
    GTEST_SKIP() << "the base edition has no powered units";
#endif
}

// A vehicle sent to be eaten by the building in its cell is paid for to the building's owner,
// with its passengers and theirs (each gone), and is deleted; a grinder also starts its grinding
// animation. The same vehicle eaten elsewhere, or not sent to that building, carries on.
TEST_F(Arrivals, AGroundUpVehiclePaysForItselfAndItsPassengers) {
#if TV2_EDITION_QM
    Set_Zones();
    BuildingTypeClass* grinder_type = new BuildingTypeClass("OGRIND");
    grinder_type->Grinding = true;
    UnitTypeClass* rider_type = Priced("ORIDER", 150);
    UnitTypeClass* inner_type = Priced("OINNER", 50);
    UnitTypeClass* eaten_type = Priced("OEATEN", 400);
    struct Case {
        char const* Name;
        MissionType Mission;
        bool SentThere;
        bool Eaten;
    };
    Case const cases[] = {
        {"eaten", MISSION_EATEN, true, true},
        {"sent but moving", MISSION_MOVE, true, false},
        {"eaten but not sent there", MISSION_EATEN, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        UnitClass* unit = Place(15, 15, eaten_type, Human);
        UnitClass* rider = Place(5, 5, rider_type, Human);
        UnitClass* inner = Place(6, 6, inner_type, Human);
        inner->Limbo();
        rider->Cargo.Attach(inner);
        rider->Limbo();
        unit->Cargo.Attach(rider);
        BuildingClass* grinder = new BuildingClass(grinder_type, Computer);
        Put_On(grinder, 15, 15);
        unit->Mission = c.Mission;
        unit->Target = c.SentThere ? grinder : nullptr;
        int const before = Computer->Balance;
        int const units = Units.Count();
        unit->Arrive_At_Grinder_Or_Absorber();
        Take_Off(grinder, 15, 15);
        if (c.Eaten) {
            // 400 for the vehicle, 150 for its passenger, 50 for the passenger's own.
            EXPECT_EQ(Computer->Balance, before + 600);
            EXPECT_FALSE(unit->IsAlive);
            EXPECT_EQ(Units.Count(), units - 2) << "both passengers are gone";
            Process_Deferred_Deletion();
            EXPECT_EQ(Units.ID(unit), -1);
        } else {
            EXPECT_EQ(Computer->Balance, before);
            EXPECT_TRUE(unit->IsAlive);
            EXPECT_EQ(unit->Cargo.How_Many(), 1);
            unit->Target = nullptr;
            delete unit;
        }
        delete grinder;
    }
#else
    GTEST_SKIP() << "the base edition has no grinders for vehicles";
#endif
}

// A vehicle entering the absorbing building it was sent to asks to come in: let in, it leaves the
// map for the building's hold and the owner's power is worked out again when the building gives
// power for what it holds; turned away, it stops, guards and moves off.
TEST_F(Arrivals, AVehicleArrivingAtAnAbsorbingBuildingIsTakenInOrTurnedAway) {
#if TV2_EDITION_QM
    Set_Zones();
    BuildingTypeClass* absorber_type = new BuildingTypeClass("OABSRB");
    absorber_type->UnitAbsorb = true;
    absorber_type->ExtraPowerBonus = 100;
    for (int answer : {int(RADIO_ROGER), int(RADIO_REFUSED)}) {
        SCOPED_TRACE(answer);
        UnitClass* unit = Place(15, 15, Tank, Human);
        AbsorbingBuilding* absorber = new AbsorbingBuilding(absorber_type, Human);
        absorber->Answer = answer;
        Put_On(absorber, 15, 15);
        unit->Mission = MISSION_ENTER;
        unit->MissionQueue = MISSION_NONE;
        unit->Destination = absorber;
        unit->Assign_Archive_Target(&At(2, 2));
        Human->IsPowerRecalcNeeded = false;
        EXPECT_TRUE(unit->Arrive_At_Grinder_Or_Absorber());
        if (answer == RADIO_ROGER) {
            EXPECT_TRUE(unit->IsInLimbo);
            EXPECT_EQ(absorber->Cargo.Attached_Object(), unit);
            EXPECT_EQ(unit->ArchiveTarget, nullptr);
            EXPECT_TRUE(Human->IsPowerRecalcNeeded);
            absorber->Cargo.Detach_Object();
        } else {
            EXPECT_FALSE(unit->IsInLimbo);
            EXPECT_EQ(absorber->Cargo.How_Many(), 0);
            EXPECT_EQ(unit->MissionQueue, MISSION_GUARD);
            EXPECT_EQ(unit->ArchiveTarget, &At(2, 2));
        }
        Take_Off(absorber, 15, 15);
        unit->Destination = nullptr;
        delete unit;
        delete absorber;
    }
#else
    GTEST_SKIP() << "the base edition has no absorbing buildings";
#endif
}

// A construction vehicle facing its yard's way deploys at once: the yard stands for the same
// owner with the vehicle's health ratio of its own strength, veterancy and group, and whoever
// aimed at the vehicle aims at the yard. Undeployed again (an online game that lets the player
// move yards), the yard gives back a vehicle of the same owner, health ratio and veterancy.
TEST_F(UnitOrders, AConstructionVehicleDeploysIntoItsYardAndBack) {
    Set_Zones();
    PlayerPtr = Human;
    Session.Type = GAME_INTERNET;
    Session.Options.MCVRedeploys = true;
    BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make("OYDRT");
    Load_Rules_Text(ArtINI, "[OYDRT]\r\nFoundation=2x2\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[OYDRT]\r\nStrength=1000\r\nConstructionYard=yes\r\n");
    ASSERT_TRUE(yard->Read_INI(ini));
    UnitTypeClass* mcv = new UnitTypeClass("OMCVRT");
    mcv->DeploysInto = yard;
    mcv->Strength = 600;
    mcv->Locomotor = LocomotionClass::CLSIDs::Drive;
    mcv->SpeedType = SPEED_TRACK;
    yard->UndeploysInto = mcv;

    ReadyDeployer* unit = new ReadyDeployer(mcv, Human);
    ASSERT_TRUE(unit->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
    unit->PrimaryFacing.Set(DirType{0x8000, 0}); // the yard's deploy facing, south
    unit->Strength = 150;                        // a quarter of 600
    unit->Veterancy.Set_Veteran(true);
    unit->GroupNumber = 3;
    UnitClass* foe = Place(25, 25, Tank, Computer);
    foe->Assign_Target(unit);
    unit->Mission = MISSION_UNLOAD;
    ASSERT_TRUE(unit->Try_To_Deploy());
    EXPECT_FALSE(unit->IsAlive) << "the vehicle is gone";
    Process_Deferred_Deletion();
    ASSERT_EQ(Buildings.Count(), 1);
    BuildingClass* building = Buildings[0];
    EXPECT_EQ(building->Class, yard);
    EXPECT_EQ(building->House, Human);
    EXPECT_EQ(building->Strength, 250) << "a quarter of 1000";
    EXPECT_TRUE(building->Veterancy.Is_Veteran());
    EXPECT_EQ(building->GroupNumber, 3);
    EXPECT_EQ(foe->Target, building);
    EXPECT_TRUE(building->IsReadyToCommence);
    EXPECT_FALSE(building->IsInLimbo);
    EXPECT_FALSE(building->AIRebuild) << "the player's own yard";

    // Moving a yard is selling it with somewhere to go.
    building->Assign_Archive_Target(&At(24, 20));
    ASSERT_TRUE(building->Can_Be_Undeployed());
    building->Mission = MISSION_SELLING;
    building->MissionStep = 2;
    building->IsReadyToCommence = true;
    EXPECT_EQ(building->Do_MISSION_DECONSTRUCTION(), 1);
    Process_Deferred_Deletion();
    UnitClass* back = nullptr;
    for (int i = 0; i < Units.Count(); ++i)
        if (Units[i]->Class == mcv) back = Units[i];
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->House, Human);
    EXPECT_EQ(back->Strength, 150) << "a quarter of 600 again";
    EXPECT_TRUE(back->Veterancy.Is_Veteran());
    EXPECT_FALSE(back->IsInLimbo);
    EXPECT_EQ(back->Destination, &At(24, 20)) << "on its way to the new site";
    EXPECT_EQ(Buildings.Count(), 0);
    yard->UndeploysInto = nullptr;
    Session.Options.MCVRedeploys = false;
    PlayerPtr = nullptr;
}

// The player's pointer over a cell: a harvester over its resource and a weeder over weeds are
// sent to harvest, any other vehicle moves there; a vehicle the player does not control answers
// nothing, and in the expansion neither does one deployed or deploying.
TEST_F(UnitOrders, APointerOverResourceLandSendsAHarvesterToHarvest) {
    Set_Zones();
    PlayerPtr = Human;
    UnitTypeClass* harvester = new UnitTypeClass("OHARVA");
    harvester->Harvester = true;
    UnitTypeClass* weeder = new UnitTypeClass("OWEEDA");
    weeder->Weeder = true;
    for (UnitTypeClass* type : {harvester, weeder}) {
        type->Locomotor = LocomotionClass::CLSIDs::Drive;
        type->SpeedType = SPEED_TRACK;
    }
    Cell const spot(22, 20);
    struct Case {
        char const* Name;
        UnitTypeClass* Type;
        LandType Land;
        ActionType Expect;
    };
    Case const cases[] = {
        {"tank on clear land", Tank, LAND_CLEAR, ACTION_MOVE},
        {"tank on verdite", Tank, LAND_VERDITE, ACTION_MOVE},
        {"harvester on verdite", harvester, LAND_VERDITE, ACTION_HARVEST},
        {"harvester on weeds", harvester, LAND_WEEDS, ACTION_MOVE},
        {"weeder on weeds", weeder, LAND_WEEDS, ACTION_HARVEST},
        {"weeder on verdite", weeder, LAND_VERDITE, ACTION_MOVE},
        {"harvester on shrouded verdite", harvester, LAND_VERDITE, ACTION_MOVE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        bool const mapped = std::string(c.Name).find("shrouded") == std::string::npos;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                CellClass& near = At(spot.X + dx, spot.Y + dy);
                near.VisFlags = mapped ? (near.VisFlags | CellClass::VIS_MAPPED)
                                       : (near.VisFlags & ~CellClass::VIS_MAPPED);
            }
        At(spot.X, spot.Y).Land = c.Land;
        UnitClass* unit = Place(18, 20, c.Type, Human);
        EXPECT_EQ(unit->What_Action(spot, false, true), c.Expect);
        unit->House = Computer;
        EXPECT_EQ(unit->What_Action(spot, false, true), ACTION_NONE) << "not the player's";
        unit->House = Human;
#if TV2_EDITION_QM
        unit->IsDeploying = true;
        EXPECT_EQ(unit->What_Action(spot, false, true), c.Expect == ACTION_MOVE ? ACTION_NONE : c.Expect)
            << "deploying";
        unit->IsDeploying = false;
#endif
        delete unit;
    }
    At(spot.X, spot.Y).Land = LAND_CLEAR;
    PlayerPtr = nullptr;
}

} // namespace unit_orders_test

namespace unit_orders_test {

// A tank on the west bank sent to the east bank has the span as its one way: over the river it is
// on the deck, at the banks' height (4 x 104 = 416) and in its cell's deck list; it arrives on the
// far bank's ground, off the bridge.
TEST_F(UnitOrders, ATankSentOverTheRiverDrivesAcrossTheSpan) {
    tv2test::SpanWorld span;
    ASSERT_NO_FATAL_FAILURE(span.Lay());
    UnitClass* tank = new UnitClass(Tank, Human);
    ASSERT_TRUE(tank->Unlimbo(Coord(17 * 256 + 128, 21 * 256 + 128, 4 * LEVEL_LEPTON_H), DirType{0, 0}));
    tank->QueueMission(MISSION_MOVE, false);
    tank->Assign_Destination(&At(28, 21), true);
    int over = 0;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 1500 && !(tank->Get_Cell() == Cell(28, 21) && tank->Destination == nullptr);
         ++frame) {
        ++Frame;
        tank->AI();
        Cell const at = tank->Get_Cell();
        if (!span.River(at.X, at.Y)) continue;
        ++over;
        ASSERT_TRUE(span.Deck(at.X, at.Y)) << "in the river at " << at.X << "," << at.Y;
        ASSERT_TRUE(tank->OnBridge) << "under the deck at " << at.X << "," << at.Y;
        ASSERT_EQ(tank->Location.Z, 4 * LEVEL_LEPTON_H);
        bool listed = false;
        for (ObjectClass* o = At(at.X, at.Y).AltOccupierPtr; o != nullptr; o = o->NextObject)
            listed = listed || o == tank;
        ASSERT_TRUE(listed) << "not in the deck list at " << at.X << "," << at.Y;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GT(over, 0);
    EXPECT_EQ(tank->Get_Cell(), Cell(28, 21));
    EXPECT_FALSE(tank->OnBridge);
    EXPECT_EQ(tank->Location.Z, 4 * LEVEL_LEPTON_H);
}

// The seeded runs' world, the span's, raised four levels with its river on columns 21-24 down to
// row 16 and its span on row 14: a wall down column 14 with gaps at rows 8 and 20, a walled pocket
// below the river's end that a pair of tubes reaches, a block of rock and scattered sloped cells
// off the span's ends; the bank east of the river is reached over the span only. 200 vehicles of
// two houses on free cells; three random move orders a frame.
struct SeededRun : UnitOrders {
    void SetUp() override {
        UnitOrders::SetUp();
        RockCost = Ground[LAND_ROCK].Cost[SPEED_TRACK];
        Ground[LAND_ROCK].Cost[SPEED_TRACK] = 0.0f;
        Wall = new OverlayTypeClass("OWALLR");
        Wall->IsWall = true;
        Tank->Speed = 12;
    }
    void TearDown() override {
        while (Tubes.Count() > 0) delete Tubes[0];
        Ground[LAND_ROCK].Cost[SPEED_TRACK] = RockCost;
        UnitOrders::TearDown();
    }
    void Build_World(std::mt19937& rng) {
        // Four levels up a cell shows two rows higher: the view moves with it and keeps the flat
        // map's cells.
        Map.LocalSize.Y -= 2;
        ASSERT_NO_FATAL_FAILURE(Span.Lay());
        int const wall_index = OverlayTypes.ID(Wall);
        Open.clear();
        for (short y = 1; y < 29; ++y) {
            for (short x = 1; x < 29; ++x) {
                CellClass& cell = At(x, y);
                // The diamond of a square map leaves corners that are no cells.
                if (&cell == &MapClass::Invalid_Cell() || !Map.In_Local_Radar(cell.Center_Coord())) continue;
                if (Span.River(x, y) || Span.Corner(x, y)) {
                    if (Span.Deck(x, y)) Open.push_back(Cell(x, y));
                    continue;
                }
                if (x == 14 && y != 8 && y != 20) {
                    cell.OverlayTypeIndex = wall_index;
                    cell.WallOwner = -1;
                    continue;
                }
                // A walled pocket that only the tubes reach.
                if ((x == 19 && y >= 17) || (y == 17 && x >= 19)) {
                    cell.OverlayTypeIndex = wall_index;
                    cell.WallOwner = -1;
                    continue;
                }
                if (x >= 16 && x <= 18 && y >= 12 && y <= 14) {
                    cell.Land = LAND_ROCK;
                    continue;
                }
                // One cell in eleven leans one of four ways; the span's ends and the cells
                // beside them lie flat.
                bool const flat = (x >= 19 && x <= 20) || (x >= 25 && x <= 26);
                if (rng() % 11 == 0 && !flat) cell.SlopeIndex = (unsigned char)(1 + rng() % 4);
                Open.push_back(Cell(x, y));
            }
        }
        // A pair of tubes under the pocket's wall, each ending where the other starts.
        while (Tubes.Count() > 0) delete Tubes[0];
        TubeClass* in = new TubeClass(Cell(16, 20), FACING_E);
        for (int step = 0; step < 5; ++step) in->Add_Direction(FACING_E);
        At(16, 20).TubeIndex = short(Tubes.ID(in));
        TubeClass* out = new TubeClass(Cell(21, 20), FACING_W);
        for (int step = 0; step < 5; ++step) out->Add_Direction(FACING_W);
        At(21, 20).TubeIndex = short(Tubes.ID(out));
        Fleet.clear();
        testing::internal::CaptureStderr();
        while (Fleet.size() < 200) {
            Cell const at = Open[rng() % Open.size()];
            if (At(at.X, at.Y).Cell_Unit() != nullptr || Span.Deck(at.X, at.Y)) continue;
            UnitClass* unit = new UnitClass(Tank, Fleet.size() % 2 == 0 ? Human : Computer);
            if (!unit->Unlimbo(At(at.X, at.Y).Center_Coord(), DirType{0, 0})) {
                delete unit;
                continue;
            }
            unit->Mission = MISSION_GUARD;
            Fleet.push_back(unit);
        }
        testing::internal::GetCapturedStderr();
    }
    // Frames `from` to `to`; with `check` the invariants are asserted after every frame.
    void Run(std::mt19937& rng, int from, int to, bool check) {
        testing::internal::CaptureStderr();
        for (int frame = from; frame <= to && !HasFatalFailure(); ++frame) {
            for (int order = 0; order < 3; ++order) {
                UnitClass* unit = Fleet[rng() % Fleet.size()];
                Cell const cell = Open[rng() % Open.size()];
                unit->QueueMission(MISSION_MOVE, false);
                unit->Assign_Destination(&At(cell.X, cell.Y), true);
            }
            ++Frame;
            for (UnitClass* unit : Fleet) unit->AI();
            Process_Deferred_Deletion();
            for (UnitClass* unit : Fleet) Count_Crossing(unit);
            if (check) Check(frame);
        }
        testing::internal::GetCapturedStderr();
    }
    void Check(int frame) {
        std::map<int, int> resting;
        for (UnitClass* unit : Fleet) {
            ASSERT_GE(Units.ID(unit), 0) << "frame " << frame;
            ASSERT_TRUE(unit->IsAlive && !unit->IsInLimbo) << "frame " << frame;
            ASSERT_TRUE(unit->Destination == nullptr || unit->Destination->Fetch_RTTI() == RTTI_CELL)
                << "frame " << frame;
            // In a tube or not, a vehicle never leaves the map.
            ASSERT_TRUE(Map.In_Radar(unit->Location))
                << "frame " << frame << " at " << unit->Location.X << "," << unit->Location.Y;
            if (unit->TubeIndex >= 0) ++InTube;
            ASSERT_NO_FATAL_FAILURE(Check_Deck(unit, frame));
            bool const transit = unit->TubeIndex >= 0 || (unit->Locomotor && unit->Locomotor->Is_Moving_Now());
            if (transit) continue;
            Cell const at = unit->Get_Cell();
            // A mover still on its way out of the cell may refuse it for now (head on); the
            // cell itself must be one the vehicle may hold.
            bool passer = false;
            for (ObjectClass* object = At(at.X, at.Y).OccupierPtr; object != nullptr; object = object->NextObject) {
                if (object == unit || object->Fetch_RTTI() != RTTI_UNIT) continue;
                auto const* other = static_cast<UnitClass const*>(object);
                if (other->Locomotor && other->Locomotor->Is_Moving_Now()) passer = true;
            }
            if (!passer) {
                ASSERT_NE(unit->Can_Enter_Cell(&At(at.X, at.Y), FACING_NONE, -1, nullptr, true), MOVE_NO)
                    << "frame " << frame << " cell " << at.X << "," << at.Y;
            }
            ASSERT_EQ(++resting[at.X * 256 + at.Y], 1) << "frame " << frame << " cell " << at.X << "," << at.Y;
        }
    }
    // Over the river a vehicle out of the tubes is on the deck, at the banks' height, and in its
    // cell's deck list; anywhere else it is off the bridge and in the ground list.
    void Check_Deck(UnitClass* unit, int frame) {
        if (unit->TubeIndex >= 0) return;
        Cell const at = unit->Get_Cell();
        CellClass& cell = At(at.X, at.Y);
        bool const over = Span.River(at.X, at.Y);
        if (over) {
            ASSERT_TRUE(Span.Deck(at.X, at.Y)) << "frame " << frame << " in the river at " << at.X << "," << at.Y;
            ASSERT_TRUE(unit->OnBridge) << "frame " << frame << " under the deck at " << at.X << "," << at.Y;
            ASSERT_EQ(unit->Location.Z, 4 * LEVEL_LEPTON_H) << "frame " << frame;
        } else {
            ASSERT_FALSE(unit->OnBridge) << "frame " << frame << " on a deck at " << at.X << "," << at.Y;
        }
        bool listed = false;
        for (ObjectClass* o = over ? cell.AltOccupierPtr : cell.OccupierPtr; o != nullptr; o = o->NextObject)
            listed = listed || o == unit;
        ASSERT_TRUE(listed) << "frame " << frame << " not in its cell's " << (over ? "deck" : "ground")
                            << " list at " << at.X << "," << at.Y;
        for (ObjectClass* o = over ? cell.OccupierPtr : cell.AltOccupierPtr; o != nullptr; o = o->NextObject)
            ASSERT_NE(o, unit) << "frame " << frame << " in both lists at " << at.X << "," << at.Y;
    }
    // Frames on the deck, and drives over the span from one bank to the other: by vehicle, whether
    // the bank it was last seen on is the west one and whether it has been on the deck since.
    void Count_Crossing(UnitClass const* unit) {
        if (unit->TubeIndex >= 0) return;
        Cell const at = unit->Get_Cell();
        if (Span.River(at.X, at.Y)) {
            ++OnDeck;
            Banks[unit].second = true;
            return;
        }
        bool const west = at.X < 21;
        auto const [bank, fresh] = Banks.emplace(unit, std::make_pair(west, false));
        if (fresh) return;
        if (bank->second.second && bank->second.first != west) ++Crossings;
        bank->second = {west, false};
    }
    // Every vehicle saved, deleted and loaded again in its place: the cells' lists, the links
    // between the vehicles and their destinations all name the loaded ones. The scenario's dice
    // are part of the save, so the draws of the objects made for the load do not count.
    void Save_And_Load_Fleet() {
        Random2Class const dice = Scen->RandomNumber;
        std::vector<tv2test::Bytes> images;
        std::vector<UnitClass*> const old = Fleet;
        // The addresses as the cells hold them, taken while the vehicles live.
        std::vector<ObjectClass*> held;
        for (UnitClass* unit : old) held.push_back(unit);
        for (UnitClass* unit : old)
            images.push_back(tv2test::Saved_In(false, [&](IStream* stream) { return unit->Save(stream, FALSE); }));
        for (UnitClass* unit : old) {
            // Out of the game without leaving its cell: the cell keeps the marks the loaded one needs.
            unit->IsInLimbo = true;
            unit->NextObject = nullptr;
            delete unit;
        }
        Fleet.clear();
        for (tv2test::Bytes const& image : images) {
            UnitClass* unit = new UnitClass();
            EXPECT_EQ(tv2test::Loaded_In(image, false, [&](IStream* stream) { return unit->Load(stream); }), S_OK);
            Fleet.push_back(unit);
        }
        auto here = [](void const* was, void* is) { Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(was)), is); };
        here(Tank, Tank);
        here(Human, Human);
        here(Computer, Computer);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) here(cell, cell);
        Swizzler.Process_Tables();
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            for (ObjectClass** head : {&cell->OccupierPtr, &cell->AltOccupierPtr}) {
                auto const found = std::find(held.begin(), held.end(), *head);
                if (*head != nullptr && found != held.end()) *head = Fleet[size_t(found - held.begin())];
            }
        }
        Scen->RandomNumber = dice;
    }
    std::vector<Coord> Places() const {
        std::vector<Coord> places;
        for (UnitClass const* unit : Fleet) places.push_back(unit->Location);
        return places;
    }

    tv2test::SpanWorld Span{14, 16};
    float RockCost = 0;
    // Vehicle frames spent in a tube, and on the span's deck; drives over the span.
    int InTube = 0;
    int OnDeck = 0;
    int Crossings = 0;
    std::map<UnitClass const*, std::pair<bool, bool>> Banks;
    OverlayTypeClass* Wall = nullptr;
    std::vector<Cell> Open;
    std::vector<UnitClass*> Fleet;
};

// Every frame of 2,000 each vehicle at rest stands in a cell its own cell test allows, no two at
// rest share a cell, every destination is a cell or none, no vehicle dies, and the tubes are used.
TEST_F(SeededRun, TwoHundredVehiclesOnRandomErrandsKeepToCellsTheyMayHold) {
    std::mt19937 rng(20261220);
    Build_World(rng);
    std::vector<Cell> first;
    for (UnitClass* unit : Fleet) first.push_back(unit->Get_Cell());
    Run(rng, 1, 2000, true);
    int moved = 0;
    for (size_t i = 0; i < Fleet.size(); ++i)
        if (Fleet[i]->Get_Cell() != first[i]) ++moved;
    // The run is a drive, not a standstill, and some of it goes through the tubes.
    EXPECT_GT(moved, 50);
    EXPECT_GT(InTube, 0);
    EXPECT_GT(OnDeck, 0);
    EXPECT_GT(Crossings, 0) << "some vehicles drive over the span";
}

// The same run saved and loaded at frame 1,000 puts every vehicle where the unbroken run has it
// at frame 2,000; the loaded vehicles keep to the cells they may hold, on the deck too.
TEST_F(SeededRun, ASaveAndLoadAtFrameOneThousandEndsWhereTheUnbrokenRunEnds) {
    int const start = Frame;
    Random2Class const dice = Scen->RandomNumber;
    int const ids = Scen->UniqueIDCounter;
    std::mt19937 rng(20261221);
    Build_World(rng);
    Run(rng, 1, 2000, false);
    std::vector<Coord> const unbroken = Places();

    while (Units.Count() > 0) delete Units[Units.Count() - 1];
    tv2test::Make_Map(30, 30);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
    Frame = start;
    Scen->RandomNumber = dice;
    Scen->UniqueIDCounter = ids;
    rng.seed(20261221);
    Build_World(rng);
    Run(rng, 1, 1000, false);
    Save_And_Load_Fleet();
    ASSERT_NO_FATAL_FAILURE(Check(1000));
    int const crossed = Crossings;
    Banks.clear();
    Crossings = 0;
    OnDeck = 0;
    Run(rng, 1001, 2000, true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(OnDeck, 0) << "loaded vehicles keep to the deck's layer";
    EXPECT_GT(crossed + Crossings, 0) << "some vehicles drive over the span";
    std::vector<Coord> const resumed = Places();
    ASSERT_EQ(resumed.size(), unbroken.size());
    for (size_t i = 0; i < resumed.size(); ++i)
        EXPECT_EQ(resumed[i], unbroken[i]) << "vehicle " << i;
}

} // namespace unit_orders_test
