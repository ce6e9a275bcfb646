// A harvester's gathering step on the demo's resource, and what its hold is worth.
#include <gtest/gtest.h>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/units/units_test_support.h"

namespace unit_harvest_test {

struct HarvestStep : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        Read_Demo_Rules(ini);
        tv2test::Make_Map(20, 20);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 18, 18));
        game.Start();
        Rule->HarvesterLoadRate = 7;
        Type = new UnitTypeClass("HHARV");
        Type->Harvester = true;
        Type->Storage = 10;
        Type->Strength = 100;
        Type->Owner = -1;
        Owner = new HouseClass(new HouseTypeClass("Harvland"));
        Frame = 50;
    }
    void TearDown() override {
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        delete Owner;
        VerditeClass::Deinit_Verdite_Growth_System();
        VerditeClass::Deinit_Verdite_Spread_System();
        Map.Free_Cells();
        game.Stop();
        Frame = 0;
        UnitsWorld::TearDown();
    }
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // A resource cell of the demo's first kind at the given stage.
    void Lay(int x, int y, int stage) {
        At(x, y).OverlayTypeIndex = OVERLAY_VERDITE_FIRST + 2;
        At(x, y).OverlayData = static_cast<unsigned char>(stage);
        At(x, y).Land = LAND_VERDITE;
    }
    UnitClass* Harvester_At(int x, int y) {
        UnitClass* unit = new UnitClass(Type, Owner);
        unit->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        unit->IsInLimbo = false;
        return unit;
    }

    HXINIClass ini;
    tv2test::ScenarioInPlay game;
    UnitTypeClass* Type = nullptr;
    HouseClass* Owner = nullptr;
};

TEST_F(HarvestStep, AStepTakesOneUnitOrTheWholeRemainderOfTheRoom) {
    struct Case {
        float held;
        int stage;
        bool result;
        float held_after;
        int stage_after;
        int rate;
    };
    Case const cases[] = {
        {0.0f, 5, true, 1.0f, 4, 7},
        // Exactly one unit of room: one is taken.
        {9.0f, 5, true, 10.0f, 4, 7},
        // Half a unit of room truncates to nothing: the cell keeps its stage, the step gives
        // up and leaves even the stage timer (99 frames here) as it was.
        {9.5f, 5, false, 9.5f, 5, 99},
        // A full hold gathers nothing.
        {10.0f, 5, false, 10.0f, 5, 0},
    };
    for (Case const& c : cases) {
        Lay(5, 5, c.stage);
        UnitClass* unit = Harvester_At(5, 5);
        int const kind = At(5, 5).Verdite_Type_Here();
        ASSERT_GE(kind, 0);
        ASSERT_LT(kind, 4);
        unit->VerditeStorage.Amounts[kind] = c.held;
        unit->Stage.Set_Rate(99);
        EXPECT_EQ(unit->Harvesting(), c.result) << c.held;
        EXPECT_FLOAT_EQ(unit->VerditeStorage.Amounts[kind], c.held_after) << c.held;
        EXPECT_EQ(int(At(5, 5).OverlayData), c.stage_after) << c.held;
        EXPECT_EQ(unit->Stage.Fetch_Rate(), c.rate) << c.held;
        EXPECT_EQ(unit->Stage.Fetch_Stage(), 0);
        delete unit;
    }
}

TEST_F(HarvestStep, NothingIsGatheredOffTheResourceOrByAnotherKindOfVehicle) {
    UnitClass* unit = Harvester_At(8, 8);
    EXPECT_FALSE(unit->Harvesting());
    EXPECT_EQ(unit->VerditeStorage.Get_Total_Amount(), 0.0f);
    Lay(9, 9, 4);
    UnitTypeClass* tank = new UnitTypeClass("HTANK");
    tank->Storage = 10;
    tank->Owner = -1;
    UnitClass* other = new UnitClass(tank, Owner);
    other->Location = Coord(9 * 256 + 128, 9 * 256 + 128, 0);
    EXPECT_FALSE(other->Harvesting());
    EXPECT_EQ(int(At(9, 9).OverlayData), 4);
    // Still on its way, a harvester is not stopped.
    unit->Destination = &At(9, 9);
    EXPECT_TRUE(unit->Harvesting());
    unit->Destination = nullptr;
}

// The demo's one resource kind is worth 75 a unit.
TEST_F(HarvestStep, TheLoadIsWorthItsKindsValue) {
    UnitClass* unit = Harvester_At(3, 3);
    ASSERT_GE(Verdites.Count(), 1);
    struct Case {
        float held;
        int credits;
        double load;
    };
    // 3.5 units are worth 262.5, paid as 262; the fill counts whole units only.
    Case const cases[] = {{0.0f, 0, 0.0}, {3.0f, 225, 0.3}, {3.5f, 262, 0.3}, {10.0f, 750, 1.0}};
    for (Case const& c : cases) {
        unit->VerditeStorage.Amounts[0] = c.held;
        EXPECT_EQ(unit->Credit_Load(), c.credits) << c.held;
        EXPECT_DOUBLE_EQ(unit->Verdite_Load(), c.load) << c.held;
    }
    // A load given to the house is paid out at once, each delivery's sum cut to whole credits.
    int const before = Owner->Balance;
    Owner->Give_Verdite(3.0f, 0);
    EXPECT_EQ(Owner->Balance - before, 225);
    Owner->Give_Verdite(0.5f, 0);
    EXPECT_EQ(Owner->Balance - before, 262);
}

} // namespace unit_harvest_test
