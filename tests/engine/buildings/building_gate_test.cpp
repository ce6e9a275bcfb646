// Gates: asked to open they run their door open, stay open while anything stands in them and
// close once their wait has run out.
#include <gtest/gtest.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/game_sound.h"

namespace building_gate_test {

struct BuildingGate : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(60, 60);
        tv2test::Clear_Land();
        scenario.Start();
        Own = new HouseClass(new HouseTypeClass("Gateland"));
        Rule->GateDown = 5;
        Rule->GateUp = 6;
        Kind = BuildingTypeClass::Find_Or_Make("GTGATE");
        Kind->Strength = 500;
        Kind->Owner = -1;
        Kind->Foundation = BSIZE_11;
        Kind->Gate = true;
        // 9 frames to open or close, 18 frames of wait, 9 stages.
        Kind->DeployTime = 0.01;
        Kind->GateCloseDelay = 0.02;
        Kind->GateStages = 9;
        Frame = 1000;
        tv2test::HeardSounds.Clear();
    }
    void TearDown() override {
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        Process_Deferred_Deletion();
        delete Own;
        tv2test::HeardSounds.Clear();
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }
    BuildingClass* Stand() {
        BuildingClass* gate = new BuildingClass(Kind, Own);
        gate->Location = Coord(40 * 256 + 128, 40 * 256 + 128, 0);
        gate->IsInLimbo = false;
        gate->Mission = MISSION_GUARD;
        Own->Buildings.Add(gate);
        return gate;
    }
    // One frame: the techno's frame ends a finished door count, then the gate's mission runs.
    static void Tick(BuildingClass& gate) {
        Frame++;
        if (gate.UnloadTimer.Has_Ended()) gate.UnloadTimer.End_Count();
        if (gate.Mission == MISSION_OPEN) gate.Do_MISSION_OPEN();
    }

    tv2test::ScenarioInPlay scenario;
    HouseClass* Own = nullptr;
    BuildingTypeClass* Kind = nullptr;
};

TEST_F(BuildingGate, ABuildingThatIsNoGateIsAlwaysOpen) {
    Kind->Gate = false;
    BuildingClass* b = Stand();
    EXPECT_TRUE(b->Is_Gate_Open());
    EXPECT_TRUE(b->Open_Gate());
    EXPECT_EQ(b->Mission, MISSION_GUARD);
    b->Mission = MISSION_OPEN;
    b->MissionStep = 0;
    EXPECT_EQ(b->Do_MISSION_OPEN(), 1);
    EXPECT_EQ(b->MissionQueue, MISSION_GUARD);
}

TEST_F(BuildingGate, AGateOpensStaysOpenForItsWaitAndCloses) {
    BuildingClass* gate = Stand();
    EXPECT_FALSE(gate->Is_Gate_Open());
    EXPECT_FALSE(gate->Open_Gate());
    EXPECT_EQ(gate->Mission, MISSION_OPEN);
    // The mission's first turn starts the door and its sound.
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    // Asked again while opening: not yet, until the door has counted up its 9 frames; the
    // tenth frame's techno step ends the count.
    int frames = 0;
    while (!gate->Is_Gate_Open() && frames < 50) {
        EXPECT_FALSE(gate->Open_Gate());
        Tick(*gate);
        frames++;
    }
    EXPECT_EQ(frames, 10);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 5);
    EXPECT_TRUE(gate->Open_Gate());
    EXPECT_EQ(gate->GateStage, 9);
    // The 18-frame wait started with the opening, on the first frame: it runs out on frame 19,
    // and frame 20 starts the door closing.
    int open_frames = 0;
    while (tv2test::HeardSounds.Count() < 2 && open_frames < 100) {
        Tick(*gate);
        open_frames++;
    }
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 6);
    EXPECT_EQ(open_frames, 10);
    EXPECT_FALSE(gate->Is_Gate_Open());
    int closing = 0;
    while (gate->MissionStep != 5 && closing < 50) {
        Tick(*gate);
        closing++;
    }
    // Shut, it goes back to its idle mission.
    EXPECT_TRUE(gate->Mission != MISSION_OPEN || gate->MissionQueue != MISSION_NONE);
    EXPECT_EQ(closing, 9);
    EXPECT_TRUE(gate->UnloadTimer.Is_Count_Down_Complete());
}

TEST_F(BuildingGate, SomeoneStandingInTheGateKeepsItOpen) {
    BuildingClass* gate = Stand();
    gate->Open_Gate();
    for (int i = 0; i < 12; i++) Tick(*gate);
    ASSERT_TRUE(gate->Is_Gate_Open());
    InfantryTypeClass* kind = new InfantryTypeClass("GTGI");
    kind->Strength = 100;
    kind->Owner = -1;
    InfantryClass* man = new InfantryClass(kind, Own);
    man->Location = Coord(40 * 256 + 128, 40 * 256 + 128, 0);
    man->IsInLimbo = false;
    CellClass& cell = Map[Cell(40, 40)];
    cell.Occupy_Down(man);
    for (int i = 0; i < 200; i++) Tick(*gate);
    EXPECT_TRUE(gate->Is_Gate_Open());
    // Restarted on every check.
    EXPECT_EQ(gate->GateCloseWait.Value(), 18);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1);
    cell.Occupy_Up(man);
    for (int i = 0; i < 25; i++) Tick(*gate);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 2);
    EXPECT_EQ(tv2test::HeardSounds[1].Sound, 6);
    EXPECT_FALSE(gate->Is_Gate_Open());
}

} // namespace building_gate_test
