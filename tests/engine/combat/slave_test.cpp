// The expansion's slave miner: the records made with the miner, a lost slave's regeneration delay,
// the state changes that only an idle miner takes, the return cells, the wake-up test and what
// the miner's death does to slaves inside and outside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "combat/slavemanager.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "map/cell.h"
#include "map/map.h"
#include "locomotion/loco.h"
#include "locomotion/walk.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/demo40_ground.h"
#include "tests/fixtures/model_answer.h"
#include "techno/techno.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

#if TV2_EDITION_QM
namespace slave_test {

constexpr int REGEN = 120;
constexpr int RELOAD = 40;

Coord Centre(int x, int y) {
    return Coord(x * 256 + 128, y * 256 + 128, 0);
}

struct SlaveWorld : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Frame = 0;
        Slave = new InfantryTypeClass("SSLAVE");
        Slave->Strength = 50;
        Miner = new UnitTypeClass("SMINER");
        Miner->Strength = 400;
        Own = new HouseClass(new HouseTypeClass("Sownland"));
        Enemy = new HouseClass(new HouseTypeClass("Senemyland"));
        PlayerPtr = Own;
        Kill = new WarheadTypeClass("SKILL");
        for (int i = 0; i < ARMOR_COUNT; ++i) Kill->Verses[i] = 1.0;
        Rule->C4Warhead = Kill;
    }
    void TearDown() override {
        // A manager's end leaves its owner's reference alone: the cases' owners forget theirs first.
        for (int i = 0; i < Technos.Count(); i++) Technos[i]->SlaveManager = nullptr;
        while (SlaveManagers.Count() > 0) delete SlaveManagers[SlaveManagers.Count() - 1];
        // The list's storage too: the globals' case expects every list unallocated at its start.
        SlaveManagers.Clear();
        Process_Deferred_Deletion();
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        Process_Deferred_Deletion();
        Rule->C4Warhead = nullptr;
        PlayerPtr = nullptr;
        delete Own;
        delete Enemy;
        scenario.Stop();
        UnitsWorld::TearDown();
    }
    UnitClass* Vehicle(int x, int y, HouseClass* house) {
        UnitClass* miner = new UnitClass(Miner, house);
        EXPECT_TRUE(miner->Unlimbo(Centre(x, y), DirType{0, 0}));
        return miner;
    }
    SlaveManagerClass* Manager(UnitClass* miner, int count) {
        SlaveManagerClass* manager = new SlaveManagerClass(miner, Slave, count, REGEN, RELOAD);
        miner->SlaveManager = manager;
        return manager;
    }
    static std::vector<int> States(SlaveManagerClass const* manager) {
        std::vector<int> out;
        for (int i = 0; i < manager->SlaveNodes.Count(); i++)
            out.push_back(int(manager->SlaveNodes[i]->State));
        return out;
    }
    // A slave let out beside its miner.
    static InfantryClass* Let_Out(SlaveManagerClass* manager, int index, int x, int y) {
        InfantryClass* slave = manager->SlaveNodes[index]->Slave;
        EXPECT_TRUE(slave->Unlimbo(Centre(x, y), DirType{0, 0}));
        manager->SlaveNodes[index]->State = SLAVE_SCANNING;
        return slave;
    }

    tv2test::ScenarioInPlay scenario;
    InfantryTypeClass* Slave = nullptr;
    UnitTypeClass* Miner = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
    WarheadTypeClass* Kill = nullptr;
};

TEST_F(SlaveWorld, TheMinerMakesItsSlavesInsideReadyAndFirstActsTenFramesOn) {
    Frame = 7;
    UnitClass* miner = Vehicle(5, 5, Own);
    SlaveManagerClass* manager = Manager(miner, 3);
    EXPECT_EQ(manager->Fetch_RTTI(), RTTIType(72));
    EXPECT_EQ(States(manager), (std::vector<int>{0, 0, 0}));
    for (int i = 0; i < 3; i++) {
        InfantryClass* slave = manager->SlaveNodes[i]->Slave;
        ASSERT_NE(slave, nullptr);
        EXPECT_TRUE(slave->IsInLimbo);
        EXPECT_EQ(slave->SlaveOwner, miner);
        EXPECT_EQ(slave->House, Own);
    }
    EXPECT_EQ(manager->UpdateTimer.Value(), 10);
    EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
    EXPECT_EQ(manager->IdleSinceFrame, 0);
    // No slaves asked for: no records, the rest the same.
    SlaveManagerClass* empty = Manager(Vehicle(9, 9, Own), 0);
    EXPECT_EQ(empty->SlaveNodes.Count(), 0);
    EXPECT_EQ(empty->State, SLAVEMGR_IDLE);
}

TEST_F(SlaveWorld, ALostSlaveLeavesItsPlaceDeadForTheRegenerationDelay) {
    Frame = 100;
    UnitClass* miner = Vehicle(5, 5, Own);
    SlaveManagerClass* manager = Manager(miner, 2);
    InfantryClass* slave = Let_Out(manager, 1, 7, 7);
    manager->LostSlave(slave);
    EXPECT_EQ(States(manager), (std::vector<int>{0, 6}));
    EXPECT_EQ(manager->SlaveNodes[1]->Slave, nullptr);
    EXPECT_EQ(manager->SlaveNodes[1]->Timer.Value(), REGEN);
    EXPECT_EQ(slave->SlaveOwner, nullptr);
    Frame = 100 + REGEN - 1;
    EXPECT_EQ(manager->SlaveNodes[1]->Timer.Value(), 1);
    // Someone else's infantry changes nothing.
    manager->LostSlave(nullptr);
    EXPECT_EQ(States(manager), (std::vector<int>{0, 6}));
}

TEST_F(SlaveWorld, OnlyAnIdleMinerStartsScanningOrDeploysAndIdleTimeIsKept) {
    UnitClass* miner = Vehicle(5, 5, Own);
    SlaveManagerClass* manager = Manager(miner, 1);
    Frame = 50;
    manager->StartScanning();
    EXPECT_EQ(manager->State, SLAVEMGR_SCANNING);
    EXPECT_EQ(manager->IdleSinceFrame, 2147483647);
    manager->Deploy2();
    EXPECT_EQ(manager->State, SLAVEMGR_SCANNING);
    Frame = 60;
    manager->AllGuard();
    EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
    EXPECT_EQ(manager->IdleSinceFrame, 60);
    manager->Deploy2();
    EXPECT_EQ(manager->State, SLAVEMGR_DEPLOYING);
    manager->StartScanning();
    EXPECT_EQ(manager->State, SLAVEMGR_DEPLOYING);
}

TEST_F(SlaveWorld, TheReturnCellIsTheMinersOwnAndOnlyForItsSlaves) {
    UnitClass* miner = Vehicle(5, 5, Own);
    SlaveManagerClass* manager = Manager(miner, 1);
    InfantryClass* slave = manager->SlaveNodes[0]->Slave;
    InfantryClass* stranger = static_cast<InfantryClass*>(Slave->Create_One_Of(Own));
    EXPECT_TRUE(manager->IsReturnCell(slave, &Map[Cell(5, 5)]));
    EXPECT_FALSE(manager->IsReturnCell(slave, &Map[Cell(6, 5)]));
    EXPECT_FALSE(manager->IsReturnCell(stranger, &Map[Cell(5, 5)]));
    EXPECT_FALSE(manager->IsReturnCell(nullptr, &Map[Cell(5, 5)]));
    EXPECT_TRUE(manager->IsSlave(slave));
    EXPECT_FALSE(manager->IsSlave(stranger));
}

TEST_F(SlaveWorld, AComputerMinerWakesAtOnceAndAPlayersWaitsForItsDelay) {
    UnitClass* miner = Vehicle(5, 5, Own);
    SlaveManagerClass* manager = Manager(miner, 0);
    Own->PlayerControl = false;
    EXPECT_TRUE(manager->ShouldWakeUpNow());
    Own->PlayerControl = true;
    Rule->SlaveMinerKickFrameDelay = 100;
    Frame = 20;
    manager->AllGuard();
    Frame = 120;
    // No resource anywhere: the delay alone does not wake it.
    EXPECT_FALSE(manager->ShouldWakeUpNow());
    manager->StartScanning();
    EXPECT_FALSE(manager->ShouldWakeUpNow());
    Rule->SlaveMinerKickFrameDelay = 2147483647;
}

TEST_F(SlaveWorld, TheMinersDeathKillsTheSlavesInsideAndHandsThoseOutsideToTheKillersHouse) {
    UnitClass* miner = Vehicle(5, 5, Own);
    UnitClass* killer = Vehicle(12, 12, Enemy);
    SlaveManagerClass* manager = Manager(miner, 2);
    InfantryClass* inside = manager->SlaveNodes[0]->Slave;
    InfantryClass* outside = Let_Out(manager, 1, 7, 7);
    manager->Killed(killer, nullptr);
    EXPECT_EQ(manager->Owner, nullptr);
    EXPECT_EQ(outside->House, Enemy);
    EXPECT_EQ(outside->SlaveOwner, nullptr);
    EXPECT_EQ(inside->SlaveOwner, nullptr);
    EXPECT_GT(outside->Strength, 0);
    // A second report of the same death finds no owner and does nothing.
    manager->Killed(nullptr, nullptr);
    EXPECT_EQ(outside->House, Enemy);
}

TEST_F(SlaveWorld, WithNoKillerNoHouseAndNoCiviliansTheFreedSlavesAreKilled) {
    UnitClass* miner = Vehicle(5, 5, Own);
    SlaveManagerClass* manager = Manager(miner, 1);
    InfantryClass* outside = Let_Out(manager, 0, 7, 7);
    manager->Killed(nullptr, nullptr);
    EXPECT_EQ(outside->Strength, 0);
}

TEST_F(SlaveWorld, WithNoKillerTheGivenHouseTakesTheFreedSlaves) {
    UnitClass* miner = Vehicle(5, 5, Own);
    SlaveManagerClass* manager = Manager(miner, 1);
    InfantryClass* outside = Let_Out(manager, 0, 7, 7);
    manager->Killed(nullptr, Enemy);
    EXPECT_EQ(outside->House, Enemy);
}

// ---- the miner at work ----

// A miner whose deploy test the case answers, standing on a 60 x 60 map with resource where the
// case lays it; cells count from (O, OY), well inside the map's diamond.
struct TestMiner : UnitClass {
    TestMiner(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    bool Can_Deploy_Now() const override { return CanDeploy; }
    bool CanDeploy = false;
};

struct SlaveField : SlaveWorld {
    static inline int O = 30, OY = 30;
    void SetUp() override {
        SlaveWorld::SetUp();
        O = OY = 30;
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        Open_Zones();
        Rule->SlaveMinerShortScan = 5 * 256;
        Rule->SlaveMinerSlaveScan = 16 * 256;
        Rule->SlaveMinerLongScan = 20 * 256;
        Rule->SlaveMinerScanCorrection = 3 * 256;
        Rule->ApproachTargetResetMultiplier = 1;
        Slave->Storage = 4;
        Slave->HarvestRate = 5;
        Plant = BuildingTypeClass::Find_Or_Make("SMINEB");
        Plant->Strength = 800;
        Plant->Foundation = BSIZE_33;
        Miner->DeploysInto = Plant;
        // Soldiers leave their spots through their locomotor.
        ASSERT_EQ(WalkLocomotionClass::Register(&WalkCookie), S_OK);
        Slave->Locomotor = LocomotionClass::CLSIDs::Walk;
        Ore = new OverlayTypeClass("SORE");
        Ore->Land = LAND_VERDITE;
        Ore->IsVerdite = true;
        // The shroud of the player's own scans is no part of these cases.
        PlayerPtr = Enemy;
    }
    void TearDown() override {
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        Miner->DeploysInto = nullptr;
        for (int i = 0; i < Technos.Count(); i++) Technos[i]->SlaveManager = nullptr;
        while (SlaveManagers.Count() > 0) delete SlaveManagers[SlaveManagers.Count() - 1];
        SlaveManagers.Clear();
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        CoRevokeClassObject(WalkCookie);
        Rule->SlaveMinerShortScan = 1280;
        Rule->SlaveMinerSlaveScan = 4096;
        Rule->SlaveMinerLongScan = 20480;
        Rule->SlaveMinerScanCorrection = 768;
        SlaveWorld::TearDown();
    }
    // Every cell open ground of one zone at its own level.
    static void Open_Zones() {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = cell->Level;
            record.Passability = (unsigned char)PASSABILITY_CLEAR;
            // Open ground for the deploy sites' area test.
            cell->Passability = 0;
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }
    void Miners_Against_The_Model();
    static Cell At(int x, int y) { return Cell(short(x + O), short(y + OY)); }
    static Coord Mid(int x, int y) { return Centre(x + O, y + OY); }
    // Resource is an overlay: a cell keeps its land through the objects entering it.
    void Lay(int x, int y) {
        Map[At(x, y)].OverlayTypeIndex = OverlayTypes.ID(Ore);
        Map[At(x, y)].Land = LAND_VERDITE;
    }
    static void Clear(int x, int y) {
        Map[At(x, y)].OverlayTypeIndex = -1;
        Map[At(x, y)].Land = LAND_CLEAR;
    }
    TestMiner* Truck(int x, int y, int count) {
        TestMiner* miner = new TestMiner(Miner, Own);
        EXPECT_TRUE(miner->Unlimbo(Mid(x, y), DirType{0, 0}));
        miner->Mission = MISSION_GUARD;
        miner->MissionQueue = MISSION_NONE;
        Manager(miner, count);
        return miner;
    }
    // The miner's building form with its north-west cell at (x, y).
    BuildingClass* Plant_At(int x, int y) {
        BuildingClass* building = new BuildingClass(Plant, Own);
        building->Location = Mid(x, y);
        building->IsInLimbo = false;
        building->Mission = MISSION_GUARD;
        return building;
    }
    SlaveManagerClass* Deployed(BuildingClass* building, int count) {
        SlaveManagerClass* manager = new SlaveManagerClass(building, Slave, count, REGEN, RELOAD);
        building->SlaveManager = manager;
        return manager;
    }
    // Frames one by one, the manager asked on each as its owner's frame asks it.
    static void Run(SlaveManagerClass* manager, int frames) {
        for (int i = 0; i < frames; i++) {
            ++Frame;
            manager->AI();
        }
    }
    // The walk is over: the slave stands where it was heading.
    static void Arrive(InfantryClass* slave) {
        ASSERT_NE(slave->Destination, nullptr);
        Coord const to = slave->Destination->Center_Coord();
        slave->Destination = nullptr;
        slave->Limbo();
        ASSERT_TRUE(
            slave->Unlimbo(Coord((to.X / 256) * 256 + 128, (to.Y / 256) * 256 + 128, 0), DirType{0, 0}));
    }
    BuildingTypeClass* Plant = nullptr;
    OverlayTypeClass* Ore = nullptr;
    DWORD WalkCookie = 0;
};

// One slave's whole round from a deployed miner: let out, to the field, harvesting, home with a
// full load, handed over inside, healed and let out again, each step on the update that sees it.
TEST_F(SlaveField, ASlaveGoesOutHarvestsComesHomeAndReloads) {
    BuildingClass* plant = Plant_At(10, 10);
    SlaveManagerClass* manager = Deployed(plant, 1);
    Lay(14, 11);
    InfantryClass* slave = manager->SlaveNodes[0]->Slave;
    ASSERT_NE(slave, nullptr);
    EXPECT_EQ(manager->Return_Cell(), At(12, 11));
    Run(manager, 10);
    EXPECT_EQ(manager->State, SLAVEMGR_DEPLOYED);
    EXPECT_EQ(States(manager), (std::vector<int>{SLAVE_READY}));
    Run(manager, 10);
    EXPECT_EQ(States(manager), (std::vector<int>{SLAVE_SCANNING}));
    EXPECT_FALSE(slave->IsInLimbo);
    EXPECT_EQ(slave->Get_Cell(), At(12, 11));
    Run(manager, 10);
    EXPECT_EQ(States(manager), (std::vector<int>{SLAVE_MOVING}));
    EXPECT_EQ(slave->Destination, &Map[At(14, 11)]);
    EXPECT_EQ(slave->MissionQueue, MISSION_MOVE);
    ASSERT_NO_FATAL_FAILURE(Arrive(slave));
    Run(manager, 10);
    EXPECT_EQ(States(manager), (std::vector<int>{SLAVE_HARVESTING}));
    EXPECT_EQ(slave->MissionQueue, MISSION_HARVEST);
    slave->Mission = MISSION_HARVEST;
    slave->MissionQueue = MISSION_NONE;
    Run(manager, 10);
    EXPECT_EQ(States(manager), (std::vector<int>{SLAVE_HARVESTING}));
    slave->VerditeStorage.Amounts[0] = 4.0f;
    slave->Strength = 10;
    Run(manager, 10);
    EXPECT_EQ(States(manager), (std::vector<int>{SLAVE_RETURNING}));
    EXPECT_EQ(slave->ArchiveTarget, &Map[At(14, 11)]);
    EXPECT_EQ(slave->Destination, &Map[At(12, 11)]);
    ASSERT_NO_FATAL_FAILURE(Arrive(slave));
    int const handed = Frame + 10;
    Run(manager, 10);
    EXPECT_EQ(States(manager), (std::vector<int>{SLAVE_RELOADING}));
    EXPECT_TRUE(slave->IsInLimbo);
    EXPECT_EQ(slave->VerditeStorage.Amounts[0], 0.0f);
    EXPECT_EQ(manager->SlaveNodes[0]->Timer.Value(), RELOAD);
    // Reloading for RELOAD frames; the update that sees it over heals and lets the slave out.
    Run(manager, handed + RELOAD - 10 - Frame);
    EXPECT_EQ(States(manager), (std::vector<int>{SLAVE_RELOADING}));
    Run(manager, 10);
    EXPECT_EQ(States(manager), (std::vector<int>{SLAVE_SCANNING}));
    EXPECT_EQ(slave->Strength, 50);
    EXPECT_EQ(slave->PredictedStrength, 50);
    EXPECT_FALSE(slave->IsInLimbo);
}

// The branches of a slave's record that the round above does not take.
TEST_F(SlaveField, ASlaveRecordTakesEachOtherBranchAsTheTableSays) {
    BuildingClass* plant = Plant_At(10, 10);
    SlaveManagerClass* manager = Deployed(plant, 1);
    manager->State = SLAVEMGR_UNDEPLOYING; // the miner itself stays put
    InfantryClass* slave = manager->SlaveNodes[0]->Slave;
    SlaveManagerClass::SlaveControl* node = manager->SlaveNodes[0];
    Frame = 100;
    manager->UpdateTimer = 0;
    ASSERT_TRUE(slave->Unlimbo(Mid(20, 20), DirType{0, 0}));
    // Nothing to harvest in reach: it walks home with nothing and no archive target.
    node->State = SLAVE_SCANNING;
    slave->Assign_Archive_Target(&Map[At(20, 20)]);
    manager->Update_Slaves();
    EXPECT_EQ(node->State, SLAVE_RETURNING);
    EXPECT_EQ(slave->ArchiveTarget, nullptr);
    EXPECT_EQ(slave->Destination, &Map[At(12, 11)]);
    // On its way home and aimed within the reset distance: left alone.
    slave->Destination = &Map[At(13, 11)];
    manager->Update_Slaves();
    EXPECT_EQ(slave->Destination, &Map[At(13, 11)]);
    // Aimed two cells off: re-aimed at the return cell.
    slave->Destination = &Map[At(14, 11)];
    manager->Update_Slaves();
    EXPECT_EQ(slave->Destination, &Map[At(12, 11)]);
    // Stopped short of home: sent on again.
    slave->Destination = nullptr;
    manager->Update_Slaves();
    EXPECT_EQ(slave->Destination, &Map[At(12, 11)]);
    EXPECT_EQ(node->State, SLAVE_RETURNING);
    // Walking to a field and stopped off it: scans again.
    node->State = SLAVE_MOVING;
    slave->Destination = nullptr;
    manager->Update_Slaves();
    EXPECT_EQ(node->State, SLAVE_SCANNING);
    // Harvesting off the field: told to guard, scans again.
    node->State = SLAVE_HARVESTING;
    slave->Mission = MISSION_MOVE;
    slave->MissionQueue = MISSION_NONE;
    manager->Update_Slaves();
    EXPECT_EQ(node->State, SLAVE_SCANNING);
    EXPECT_EQ(slave->MissionQueue, MISSION_GUARD);
    // On the field but no longer on the Harvest mission: scans again.
    Lay(20, 20);
    node->State = SLAVE_HARVESTING;
    slave->Mission = MISSION_GUARD;
    manager->Update_Slaves();
    EXPECT_EQ(node->State, SLAVE_SCANNING);
    // Scanning on the field finds the cell it stands on.
    manager->Update_Slaves();
    EXPECT_EQ(node->State, SLAVE_MOVING);
    EXPECT_EQ(slave->Destination, &Map[At(20, 20)]);
    // A record whose slave is gone is dead from the next update on.
    node->Slave = nullptr;
    manager->Update_Slaves();
    EXPECT_EQ(node->State, SLAVE_DEAD);
    EXPECT_EQ(node->Timer.Value(), REGEN);
    slave->SlaveOwner = nullptr;
}

// A slave killed outside is made again inside after the regeneration delay and waits there
// until a deployed miner's next update lets it out.
TEST_F(SlaveField, AKilledSlaveIsRebuiltInsideAndWaitsForTheNextRelease) {
    BuildingClass* plant = Plant_At(10, 10);
    SlaveManagerClass* manager = Deployed(plant, 2);
    Lay(14, 11);
    Run(manager, 20);
    ASSERT_EQ(States(manager), (std::vector<int>{SLAVE_SCANNING, SLAVE_SCANNING}));
    InfantryClass* victim = manager->SlaveNodes[1]->Slave;
    int damage = victim->Strength;
    victim->Take_Damage(damage, 0, Kill, nullptr, true, false, nullptr);
    int const died = Frame;
    EXPECT_EQ(States(manager)[1], SLAVE_DEAD);
    EXPECT_EQ(manager->SlaveNodes[1]->Slave, nullptr);
    // The update just before the delay is over still finds the place empty.
    Run(manager, REGEN - 10);
    EXPECT_EQ(Frame, died + REGEN - 10);
    EXPECT_EQ(States(manager)[1], SLAVE_DEAD);
    Run(manager, 10);
    // Made on this update, let out by the same update's release.
    InfantryClass* fresh = manager->SlaveNodes[1]->Slave;
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, victim);
    EXPECT_EQ(fresh->SlaveOwner, plant);
    EXPECT_EQ(States(manager)[1], SLAVE_SCANNING);
    EXPECT_FALSE(fresh->IsInLimbo);
}

// The vehicle's way to a field: scanning sends it to the deploy site, arriving tries to deploy,
// a failure waits 30 frames and a second failure scans again; with or without slaves.
TEST_F(SlaveField, AVehicleMinerDrivesToTheSiteAndRetriesADeployOnce) {
    for (int const count : {0, 2}) {
        SCOPED_TRACE(count);
        Frame = 1000;
        TestMiner* truck = Truck(10, 10, count);
        SlaveManagerClass* manager = truck->SlaveManager;
        Lay(25, 10);
        manager->StartScanning();
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_MOVING);
        // The 3 x 3 building keeps off the resource: the nearest free block is the one below the
        // field (its north-west cell (25, 11)), its middle one cell south-east of that.
        EXPECT_EQ(manager->Find_Deploy_Site(At(25, 10)), At(26, 12));
        EXPECT_EQ(truck->Destination, &Map[At(26, 12)]);
        EXPECT_EQ(truck->MissionQueue, MISSION_MOVE);
        // Still driving: nothing.
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_MOVING);
        truck->Destination = nullptr;
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_DEPLOY_RETRY);
        EXPECT_EQ(manager->UpdateTimer.Value(), 30);
        Run(manager, 29);
        EXPECT_EQ(manager->State, SLAVEMGR_DEPLOY_RETRY);
        Run(manager, 1);
        EXPECT_EQ(manager->State, SLAVEMGR_SCANNING);
        EXPECT_EQ(manager->UpdateTimer.Value(), 10);
        // Scanning with a navigation target of its own only follows it.
        truck->Destination = &Map[At(12, 12)];
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_MOVING);
        EXPECT_EQ(truck->Destination, &Map[At(12, 12)]);
        Clear(25, 10);
        delete truck;
        Process_Deferred_Deletion();
        EXPECT_EQ(Infantry.Count(), 0);
    }
}

// Scanning that finds no field goes idle and keeps the frame; a vehicle told to deploy that is
// not turning and guards tries again by moving; a deployed vehicle form is idle.
TEST_F(SlaveField, AVehicleWithNoFieldIdlesAndAStalledDeployMovesAgain) {
    Frame = 500;
    TestMiner* truck = Truck(10, 10, 1);
    SlaveManagerClass* manager = truck->SlaveManager;
    manager->StartScanning();
    Run(manager, 10);
    EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
    EXPECT_EQ(manager->IdleSinceFrame, 510);
    EXPECT_EQ(truck->Destination, nullptr);
    manager->Deploy2();
    EXPECT_EQ(manager->State, SLAVEMGR_DEPLOYING);
    truck->Deploying = true;
    Run(manager, 10);
    EXPECT_EQ(manager->State, SLAVEMGR_DEPLOYING);
    truck->Deploying = false;
    truck->Mission = MISSION_MOVE;
    Run(manager, 10);
    EXPECT_EQ(manager->State, SLAVEMGR_DEPLOYING);
    truck->Mission = MISSION_GUARD;
    Run(manager, 10);
    EXPECT_EQ(manager->State, SLAVEMGR_MOVING);
    manager->State = SLAVEMGR_DEPLOYED;
    Run(manager, 10);
    EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
    // A vehicle waits idle; it is woken, not moved, by the manager.
    Run(manager, 30);
    EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
}

// The building form: idle becomes deployed unless it is being built or sold; deploying ends with
// the build-up; a building never drives, and its pack-up ends when it is a vehicle again.
TEST_F(SlaveField, TheBuildingFormDeploysPacksUpAndHandsOverToItsVehicle) {
    for (int const count : {0, 2}) {
        SCOPED_TRACE(count);
        BuildingClass* plant = Plant_At(10, 10);
        SlaveManagerClass* manager = Deployed(plant, count);
        plant->Mission = MISSION_CONSTRUCTION;
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
        plant->Mission = MISSION_SELLING;
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
        plant->Mission = MISSION_GUARD;
        manager->Set_State(SLAVEMGR_DEPLOYING);
        plant->BState = BSTATE_CONSTRUCTION;
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_DEPLOYING);
        plant->BState = BSTATE_IDLE;
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_DEPLOYED);
        // Nothing in reach anywhere: measured to cell (0, 0), the building packs up.
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_UNDEPLOYING);
        EXPECT_TRUE(plant->SuppressDeployVoice);
        EXPECT_EQ(plant->ArchiveTarget, &Map[At(10, 10)]);
        EXPECT_EQ(plant->MissionQueue, MISSION_SELLING);
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_UNDEPLOYING);
        for (int i = 0; i < manager->SlaveNodes.Count(); i++)
            EXPECT_EQ(manager->SlaveNodes[i]->Slave->SlaveOwner, plant);
        // The building became its vehicle: the manager and the slaves follow it and it scans.
        TestMiner* truck = new TestMiner(Miner, Own);
        ASSERT_TRUE(truck->Unlimbo(Mid(11, 11), DirType{0, 0}));
        manager->SetOwner(truck);
        EXPECT_EQ(plant->SlaveManager, nullptr);
        EXPECT_EQ(truck->SlaveManager, manager);
        for (int i = 0; i < manager->SlaveNodes.Count(); i++)
            EXPECT_EQ(manager->SlaveNodes[i]->Slave->SlaveOwner, truck);
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_SCANNING);
        // A moving or retrying manager whose owner is a building goes idle.
        manager->SetOwner(plant);
        manager->Set_State(SLAVEMGR_MOVING);
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
        manager->Set_State(SLAVEMGR_DEPLOY_RETRY);
        Run(manager, 10);
        EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
        delete plant;
        delete truck;
        Process_Deferred_Deletion();
        EXPECT_EQ(Infantry.Count(), 0);
    }
}

// A deployed miner without resource within its short scan stays when the best far field's site
// would not bring it more than the correction closer. With the field k cells east of the
// building's north-west cell, the site keeps off the resource: the block below the field, moved
// to its middle, two cells south and one east of the field (a = 2), and b = k; it stays while
// k <= 2 + correction.
TEST_F(SlaveField, TheScanCorrectionDecidesWhetherADeployedMinerMovesOn) {
    Rule->SlaveMinerShortScan = 256; // no ring: only the miner's own cell
    struct Case {
        int k;
        int correction;
        bool stays;
    } const cases[] = {
        {2, 3 * 256, true}, {5, 3 * 256, true}, {6, 3 * 256, false},      {8, 3 * 256, false},
        {2, 0, true},       {3, 0, false},      {6, 4 * 256 + 255, true}, {7, 4 * 256 + 255, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.k);
        SCOPED_TRACE(c.correction);
        Rule->SlaveMinerScanCorrection = c.correction;
        BuildingClass* plant = Plant_At(10, 10);
        SlaveManagerClass* manager = Deployed(plant, 0);
        Lay(10 + c.k, 10);
        EXPECT_EQ(manager->Find_Deploy_Site(At(10 + c.k, 10)), At(11 + c.k, 12));
        manager->Set_State(SLAVEMGR_DEPLOYED);
        manager->Update_State();
        EXPECT_EQ(manager->State, c.stays ? SLAVEMGR_DEPLOYED : SLAVEMGR_UNDEPLOYING);
        Clear(10 + c.k, 10);
        delete plant;
    }
}

// The player's choice of field: a driving vehicle is sent to the site of its target, a building
// keeps the site as the place its vehicle drives to, anything else guards.
TEST_F(SlaveField, MoveToNewFieldSendsTheMinerWhereThePlayerPointed) {
    TestMiner* truck = Truck(10, 10, 1);
    SlaveManagerClass* manager = truck->SlaveManager;
    InfantryClass* slave = manager->SlaveNodes[0]->Slave;
    ASSERT_TRUE(slave->Unlimbo(Mid(12, 12), DirType{0, 0}));
    manager->SlaveNodes[0]->State = SLAVE_MOVING;
    slave->Destination = &Map[At(15, 15)];
    truck->Destination = &Map[At(20, 14)];
    manager->MoveToNewField();
    EXPECT_EQ(manager->State, SLAVEMGR_MOVING);
    EXPECT_EQ(truck->Destination, &Map[At(21, 15)]);
    EXPECT_EQ(truck->MissionQueue, MISSION_MOVE);
    // The slaves stop where they stand; their records carry on.
    EXPECT_EQ(slave->Destination, nullptr);
    EXPECT_EQ(manager->SlaveNodes[0]->State, SLAVE_MOVING);
    // No target: it guards and idles.
    truck->Destination = nullptr;
    truck->Mission = MISSION_HARVEST;
    truck->MissionQueue = MISSION_NONE;
    manager->MoveToNewField();
    EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
    EXPECT_EQ(truck->MissionQueue, MISSION_GUARD);
    // A building with an archive target packs up for the site near it.
    BuildingClass* plant = Plant_At(0, 20);
    manager->SetOwner(plant);
    plant->Assign_Archive_Target(&Map[At(5, 5)]);
    manager->MoveToNewField();
    EXPECT_EQ(manager->State, SLAVEMGR_UNDEPLOYING);
    EXPECT_EQ(plant->ArchiveTarget, &Map[At(6, 6)]);
    // A building without one guards.
    plant->Assign_Archive_Target(nullptr);
    plant->Mission = MISSION_ATTACK;
    plant->MissionQueue = MISSION_NONE;
    manager->MoveToNewField();
    EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
    EXPECT_EQ(plant->MissionQueue, MISSION_GUARD);
    // Without an owner only the state changes.
    manager->Killed(nullptr, Own);
    manager->Set_State(SLAVEMGR_MOVING);
    manager->MoveToNewField();
    EXPECT_EQ(manager->State, SLAVEMGR_IDLE);
    delete manager;
    plant->SlaveManager = nullptr;
}

// Sold into its vehicle, the miner's building asks its manager to move on only when the cell the
// player chose is resource other than its own cell: the target becomes the deploy site near that
// cell, and the vehicle that appears takes the manager and drives to the site.
TEST_F(SlaveField, ASoldMinerBuildingMovesToTheChosenFieldOnly) {
    Plant->UndeploysInto = Miner;
    BuildingClass* plant = new BuildingClass(Plant, Own);
    ScenarioInit = 1;
    ASSERT_TRUE(plant->Unlimbo(Mid(0, 20), DirType{0, 0}));
    ScenarioInit = 0;
    ASSERT_EQ(plant->Get_Cell(), At(0, 20));
    SlaveManagerClass* manager = Deployed(plant, 1);
    struct Case {
        char const* name;
        int x, y;
        bool ore;
    } const stays[] = {
        {"clear ground", 5, 5, false},
        {"resource under the building", 0, 20, true},
    };
    for (Case const& c : stays) {
        if (c.ore) Lay(c.x, c.y);
        plant->MissionStep = 0;
        manager->Set_State(SLAVEMGR_DEPLOYED);
        plant->Assign_Archive_Target(&Map[At(c.x, c.y)]);
        plant->Do_MISSION_DECONSTRUCTION();
        EXPECT_EQ(manager->State, SLAVEMGR_DEPLOYED) << c.name;
        EXPECT_EQ(plant->ArchiveTarget, &Map[At(c.x, c.y)]) << c.name;
        EXPECT_EQ(plant->MissionStep, 1) << c.name;
        if (c.ore) Clear(c.x, c.y);
    }
    // Resource elsewhere: the target becomes the deploy site the manager finds near it (a 3 x 3
    // form's site lies one cell south-east of the free spot found, so within two cells).
    Lay(5, 5);
    Cell const site = manager->Find_Deploy_Site(At(5, 5));
    ASSERT_NE(site, CELL_NONE);
    EXPECT_LE(std::abs(site.X - At(5, 5).X), 2);
    EXPECT_LE(std::abs(site.Y - At(5, 5).Y), 2);
    plant->MissionStep = 0;
    manager->Set_State(SLAVEMGR_DEPLOYED);
    plant->Assign_Archive_Target(&Map[At(5, 5)]);
    plant->Do_MISSION_DECONSTRUCTION();
    EXPECT_EQ(manager->State, SLAVEMGR_UNDEPLOYING);
    EXPECT_EQ(plant->ArchiveTarget, &Map[site]);
    int const units = Units.Count();
    for (int step = 0; step < 4 && !plant->IsInLimbo; ++step) {
        plant->IsReadyToCommence = true;
        plant->Do_MISSION_DECONSTRUCTION();
    }
    ASSERT_TRUE(plant->IsInLimbo);
    ASSERT_EQ(Units.Count(), units + 1);
    UnitClass* truck = Units[Units.Count() - 1];
    EXPECT_EQ(truck->Class, Miner);
    EXPECT_EQ(truck->SlaveManager, manager);
    EXPECT_EQ(plant->SlaveManager, nullptr);
    EXPECT_EQ(manager->SlaveNodes[0]->Slave->SlaveOwner, truck);
    EXPECT_EQ(truck->Destination, &Map[site]);
    EXPECT_EQ(truck->MissionQueue, MISSION_MOVE);
    Clear(5, 5);
    Plant->UndeploysInto = nullptr;
}

// The return cell of a building is the middle of its east side, and the cell north of it when
// the building covers it; only its own slaves count.
TEST_F(SlaveField, ABuildingsReturnCellsAreOnItsEastSide) {
    BuildingClass* plant = Plant_At(10, 10);
    SlaveManagerClass* manager = Deployed(plant, 1);
    InfantryClass* slave = manager->SlaveNodes[0]->Slave;
    EXPECT_EQ(manager->Return_Cell(), At(12, 11));
    EXPECT_EQ(manager->Second_Return_Cell(), CELL_NONE);
    CellClass& north = Map[At(12, 10)];
    plant->NextObject = north.OccupierPtr;
    north.OccupierPtr = plant;
    EXPECT_EQ(manager->Second_Return_Cell(), At(12, 10));
    struct Case {
        int x, y;
        bool answer;
    } const cases[] = {{12, 11, true}, {12, 10, true}, {10, 10, false}, {11, 11, false}, {12, 12, false}};
    for (Case const& c : cases)
        EXPECT_EQ(manager->IsReturnCell(slave, &Map[At(c.x, c.y)]), c.answer) << c.x << "," << c.y;
    InfantryClass* stranger = static_cast<InfantryClass*>(Slave->Create_One_Of(Own));
    EXPECT_FALSE(manager->IsReturnCell(stranger, &Map[At(12, 11)]));
    north.OccupierPtr = plant->NextObject;
    plant->NextObject = nullptr;
}

// The techno makes the manager of an enslaving type with its keys, and its end kills the slaves
// inside and frees those outside.
TEST_F(SlaveField, TheMinerMakesItsManagerAndItsEndFreesTheSlaves) {
    Miner->Enslaves = Slave;
    Miner->SlavesNumber = 3;
    Miner->SlaveRegenRate = 77;
    Miner->SlaveReloadRate = 33;
    Frame = 40;
    TestMiner* truck = new TestMiner(Miner, Own);
    Miner->Enslaves = nullptr;
    SlaveManagerClass* manager = truck->SlaveManager;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Owner, truck);
    EXPECT_EQ(manager->SlaveType, Slave);
    EXPECT_EQ(manager->SlaveCount, 3);
    EXPECT_EQ(manager->RegenRate, 77);
    EXPECT_EQ(manager->ReloadRate, 33);
    EXPECT_EQ(States(manager), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(SlaveManagers.Count(), 1);
    ASSERT_TRUE(truck->Unlimbo(Mid(10, 10), DirType{0, 0}));
    InfantryClass* inside = manager->SlaveNodes[0]->Slave;
    InfantryClass* outside = manager->SlaveNodes[2]->Slave;
    ASSERT_TRUE(outside->Unlimbo(Mid(14, 14), DirType{0, 0}));
    manager->SlaveNodes[2]->State = SLAVE_SCANNING;
    delete truck;
    EXPECT_EQ(SlaveManagers.Count(), 0);
    // Nobody to take it, no civilians: the freed slave dies; the ones inside are deleted.
    EXPECT_EQ(outside->Strength, 0);
    EXPECT_EQ(outside->SlaveOwner, nullptr);
    EXPECT_EQ(inside->SlaveOwner, nullptr);
    Process_Deferred_Deletion();
    EXPECT_EQ(Infantry.ID(inside), -1);
}

// ---- against the model ----

// Seeded deployed miners, each run 2,000 frames under random field changes, orders, build-ups,
// slaves leaving the game, arrivals, harvests and full loads, give the same record and manager states as the
// python model of the same script.
void SlaveField::Miners_Against_The_Model() {
    std::ostringstream script;
    std::vector<std::string> engine;
    constexpr int FRAMES = 2000;
    Cell const home = At(12, 11);
    Cell const field = At(14, 11);
    for (int seed = 1; seed <= 300; seed++) {
        std::mt19937 random(unsigned(seed) * 2246822519u);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        int const count = pick(1, 3);
        int const regen = pick(15, 120);
        int const reload = pick(5, 60);
        Frame = 0;
        Lay(14, 11);
        BuildingClass* plant = Plant_At(10, 10);
        SlaveManagerClass* manager = Deployed(plant, count);
        script << "miner " << count << " " << regen << " " << reload << "\n";
        manager->RegenRate = regen;
        manager->ReloadRate = reload;
        for (int frame = 1; frame <= FRAMES; frame++) {
            Frame = frame;
            std::ostringstream events;
            int const many = pick(0, 9) == 0 ? pick(1, 2) : 0;
            for (int e = 0; e < many; e++) {
                int const what = pick(0, 39);
                int const i = pick(0, count - 1);
                SlaveManagerClass::SlaveControl* node = manager->SlaveNodes[i];
                InfantryClass* slave = node->Slave;
                bool const out = slave != nullptr && !slave->IsInLimbo;
                if (what == 0) {
                    bool const there = pick(0, 2) != 0;
                    if (there)
                        Lay(14, 11);
                    else
                        Clear(14, 11);
                    events << "N " << (there ? 1 : 0) << ";";
                } else if (what == 1) {
                    manager->AllGuard();
                    events << "G;";
                } else if (what == 2) {
                    manager->Deploy2();
                    events << "D;";
                } else if (what == 3) {
                    manager->StartScanning();
                    events << "S;";
                } else if (what == 4) {
                    bool const up = pick(0, 1) == 1;
                    plant->BState = up ? BSTATE_CONSTRUCTION : BSTATE_IDLE;
                    events << "B " << (up ? 1 : 0) << ";";
                } else if (what == 5) {
                    int const m = pick(0, 3) == 0 ? pick(1, 2) : 0;
                    plant->Mission = m == 0 ? MISSION_GUARD : m == 1 ? MISSION_CONSTRUCTION : MISSION_SELLING;
                    events << "M " << m << ";";
                } else if (what == 6) {
                    plant->Assign_Archive_Target(&Map[At(20, 20)]);
                    manager->MoveToNewField();
                    events << "F;";
                } else if (what <= 9) {
                    // It leaves the game at once: no body keeps its spot.
                    if (out) delete slave;
                    events << "K " << i << ";";
                } else if (what <= 22) {
                    if (out && (node->State == SLAVE_MOVING || node->State == SLAVE_RETURNING) &&
                        (slave->Destination == &Map[home] || slave->Destination == &Map[field])) {
                        ASSERT_NO_FATAL_FAILURE(Arrive(slave));
                    }
                    events << "A " << i << ";";
                } else if (what <= 30) {
                    if (out && node->State == SLAVE_HARVESTING) slave->Mission = MISSION_HARVEST;
                    events << "H " << i << ";";
                } else if (what <= 33) {
                    if (out) slave->Mission = MISSION_GUARD;
                    events << "X " << i << ";";
                } else {
                    if (out) slave->VerditeStorage.Amounts[0] = float(Slave->Storage);
                    events << "L " << i << ";";
                }
            }
            if (!events.str().empty()) script << frame << " " << events.str() << "\n";
            manager->AI();
            std::ostringstream line;
            line << frame << " " << int(manager->State) << " " << manager->IdleSinceFrame;
            for (int i = 0; i < count; i++) {
                SlaveManagerClass::SlaveControl const* node = manager->SlaveNodes[i];
                line << " " << int(node->State) << "," << node->Timer.Value() << ","
                     << (node->Slave != nullptr ? 1 : 0) << ","
                     << (node->Slave != nullptr && node->Slave->IsInLimbo ? 1 : 0);
            }
            engine.push_back("seed " + std::to_string(seed) + ": " + line.str());
        }
        script << "run " << FRAMES << "\n";
        delete plant;
        Process_Deferred_Deletion();
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
    }

    tv2test::Expect_Model_Answer(SLAVE_MODEL, script.str(), engine);
}

TEST_F(SlaveField, SeededMinersFollowTheModelOfTheRecordsAndTheManager) {
    Miners_Against_The_Model();
}

// The same on the larger demo map, sized and grounded from its own file, the miner, its return
// cell and its field on the raised plateau (x 30 to 35, y 40 to 45), the other field below it.
TEST_F(SlaveField, SeededMinersOnTheLargerDemoMapFollowTheModel) {
    TRect<int> size;
    ASSERT_TRUE(tv2test::Load_Demo40_Map(size));
    Open_Zones();
    O = 20;
    OY = 30;
    for (Cell const& on : {At(10, 10), At(12, 12), At(12, 11), At(14, 11)}) ASSERT_EQ(Map[on].Level, 4);
    ASSERT_EQ(Map[At(20, 20)].Level, 0);
    ASSERT_TRUE(Map.Is_Valid(At(20, 20)));
    Miners_Against_The_Model();
}

} // namespace slave_test
#endif
