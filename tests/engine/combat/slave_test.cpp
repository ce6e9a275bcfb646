// The expansion's slave miner: the records made with the miner, a lost slave's regeneration delay,
// the state changes that only an idle miner takes, the return cells, the wake-up test and what
// the miner's death does to slaves inside and outside.
#include <gtest/gtest.h>

#include <vector>

#include "combat/slavemanager.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/units/units_test_support.h"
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
    manager->Guard();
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
    Own->IsPlayerControl = false;
    EXPECT_TRUE(manager->ShouldWakeUpNow());
    Own->IsPlayerControl = true;
    Rule->SlaveMinerKickFrameDelay = 100;
    Frame = 20;
    manager->Guard();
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

} // namespace slave_test
#endif
