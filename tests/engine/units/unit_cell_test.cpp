// The vehicle's answer to whether it may enter a cell, as a table of cases: head-on allies by the
// distance between them, crates by the session, crushers over soldiers, the restricted rail
// vehicle, and the question asked with no direction.
#include <gtest/gtest.h>

#include <string>

#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/tube.h"
#include "session/session.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"

namespace {

struct CellEntry : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        Tank = new UnitTypeClass("CTANK");
        Tank->Strength = 300;
        Crusher = new UnitTypeClass("CCRUSH");
        Crusher->Strength = 300;
        Crusher->Crusher = true;
        Soldier = new InfantryTypeClass("CSOLDIER");
        Soldier->Strength = 100;
        Own = new HouseClass(new HouseTypeClass("Ownland"));
        Enemy = new HouseClass(new HouseTypeClass("Enemyland"));
    }
    void TearDown() override {
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        delete Own;
        delete Enemy;
        scenario.Stop();
        Session.Type = GAME_NORMAL;
        UnitsWorld::TearDown();
    }
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    UnitClass* Place(int x, int y, UnitTypeClass* type, HouseClass* house,
                     Coord offset = Coord(128, 128, 0)) {
        UnitClass* unit = new UnitClass(type, house);
        Coord const at(x * 256 + offset.X, y * 256 + offset.Y, 0);
        EXPECT_TRUE(unit->Unlimbo(at, DirType{0, 0})) << x << "," << y;
        return unit;
    }

    tv2test::ScenarioInPlay scenario;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Crusher = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
};

TEST_F(CellEntry, AnEmptyClearCellMayBeEnteredAndNoDirectionIsRefused) {
    UnitClass* unit = Place(15, 15, Tank, Own);
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), MOVE_OK);
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_NONE), MOVE_OK);
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_COUNT), MOVE_NO);
    EXPECT_EQ(unit->Can_Enter_Cell(nullptr, FACING_E), MOVE_NO);
}

// Facing 8 passes only into a tunnel that has an exit cell.
TEST_F(CellEntry, WithNoDirectionOnlyATunnelWithAnExitIsClear) {
    UnitClass* unit = Place(15, 15, Tank, Own);
    TubeClass* tube = new TubeClass(Cell(17, 15), FACING_E);
    At(17, 15).TubeIndex = short(Tubes.ID(tube));
    tube->ExitCell = Cell(0, 0);
    EXPECT_EQ(unit->Can_Enter_Cell(&At(17, 15), FACING_COUNT), MOVE_NO);
    tube->ExitCell = Cell(20, 15);
    EXPECT_EQ(unit->Can_Enter_Cell(&At(17, 15), FACING_COUNT), MOVE_OK);
    At(17, 15).TubeIndex = -1;
    delete tube;
}

struct HeadOnCase {
    int Apart;      // leptons between the centres
    bool Rotating;  // the other turns, so it counts as moving
    bool InTransit; // the other is between cells
    MoveType Expected;
};

// Our tank faces east (0x4000); the other, east of it, faces west. Within 511 leptons they meet
// head-on; from 512 on, the other blocks only while in transit between cells.
TEST_F(CellEntry, AlliesMeetingHeadOnByTheirDistance) {
    Tank->ROT = 5;
    for (HeadOnCase const& c :
         {HeadOnCase{511, true, true, MOVE_NO}, HeadOnCase{512, true, true, MOVE_MOVING_BLOCK},
          HeadOnCase{512, true, false, MOVE_OK}, HeadOnCase{300, true, false, MOVE_NO},
          HeadOnCase{300, false, false, MOVE_TEMP}}) {
        SCOPED_TRACE(c.Apart);
        // The other stands at the centre of cell (16, 15); ours `Apart` leptons west of it.
        UnitClass* other = Place(16, 15, Tank, Own);
        UnitClass* unit = new UnitClass(Tank, Own);
        ASSERT_TRUE(unit->Unlimbo(Coord(16 * 256 + 128 - c.Apart, 15 * 256 + 128, 0), DirType{0, 0}));
        unit->PrimaryFacing.Set(DirType{0x4000, 0});
        other->PrimaryFacing.Set(DirType{0xC000, 0});
        if (c.Rotating) other->PrimaryFacing.Set_Desired(DirType{0x0000, 0});
        other->OccupiesCells = c.InTransit;
        // The other's own bit would say a vehicle moves in; only its list entry is asked here.
        At(16, 15).OccupationFlags = 0;
        EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), c.Expected);
        delete other;
        delete unit;
    }
}

struct CrateCase {
    GameType Session;
    bool Human;
    MoveType Expected;
};

TEST_F(CellEntry, AComputerVehicleKeepsOffCratesOnlyInACampaign) {
    OverlayTypeClass* crate = new OverlayTypeClass("CCRATE");
    crate->IsCrate = true;
    At(16, 15).OverlayTypeIndex = OverlayTypes.ID(crate);
    UnitClass* unit = Place(15, 15, Tank, Own);
    for (CrateCase const& c :
         {CrateCase{GAME_NORMAL, false, MOVE_NO}, CrateCase{GAME_NORMAL, true, MOVE_OK},
          CrateCase{GAME_SKIRMISH, false, MOVE_OK}, CrateCase{GAME_INTERNET, false, MOVE_OK}}) {
        SCOPED_TRACE(int(c.Session));
        Session.Type = c.Session;
        Own->IsHuman = c.Human;
        Own->IsPlayerControl = c.Human;
        EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), c.Expected);
    }
    At(16, 15).OverlayTypeIndex = -1;
}

// A crusher rolls over enemy soldiers; another vehicle moving into the cell that it cannot crush
// makes it wait.
TEST_F(CellEntry, ACrusherOverEnemySoldiersAndAnUncrushableVehicleMovingIn) {
    UnitClass* unit = Place(15, 15, Crusher, Own);
    InfantryClass* soldier = new InfantryClass(Soldier, Enemy);
    ASSERT_TRUE(soldier->Unlimbo(Coord(16 * 256 + 128, 15 * 256 + 128, 0), DirType{0, 0}));
    At(16, 15).OccupationFlags = 0x01;
    At(16, 15).InfantryOwner = Houses.ID(Enemy);
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), MOVE_OK);

    // A plain tank, armed with nothing, may not.
    UnitClass* plain = Place(15, 17, Tank, Own);
    EXPECT_EQ(plain->Can_Enter_Cell(&At(16, 15), FACING_E), MOVE_NO);

    // An enemy vehicle on its way into the cell, not crushable: wait for it.
    At(16, 15).OccupationFlags = 0x21;
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), MOVE_MOVING_BLOCK);
}

struct RailCase {
    LandType Land;
    int Overlay;
    int Level; // asked at; the cell's ground is 0
    MoveType Expected;
};

TEST_F(CellEntry, ARailVehicleStaysOnItsRails) {
    UnitTypeClass* train = new UnitTypeClass("CTRAIN");
    train->Strength = 500;
    train->MovementRestrictedTo = LAND_RAILROAD;
    UnitClass* unit = new UnitClass(train, Own);
    for (RailCase const& c : {RailCase{LAND_RAILROAD, -1, -1, MOVE_OK}, RailCase{LAND_CLEAR, -1, -1, MOVE_NO},
                              RailCase{LAND_CLEAR, 237, 2, MOVE_OK}, RailCase{LAND_CLEAR, 238, 2, MOVE_OK},
                              RailCase{LAND_CLEAR, 237, 0, MOVE_NO}, RailCase{LAND_CLEAR, 239, 2, MOVE_NO},
                              RailCase{LAND_ROAD, -1, 0, MOVE_NO}}) {
        SCOPED_TRACE(std::to_string(int(c.Land)) + " " + std::to_string(c.Overlay));
        CellClass& cell = At(16, 15);
        cell.Land = c.Land;
        // No overlay type is listed at those numbers: only the number is asked.
        cell.OverlayTypeIndex = c.Overlay;
        EXPECT_EQ(unit->Can_Enter_Cell(&cell, FACING_E, c.Level), c.Expected);
        cell.OverlayTypeIndex = -1;
        cell.Land = LAND_CLEAR;
    }
}

TEST_F(CellEntry, LandItsMovementTypeCannotCrossIsRefused) {
    UnitClass* unit = Place(15, 15, Tank, Own);
    Tank->SpeedType = SPEED_TRACK;
    At(16, 15).Land = LAND_WATER;
    Ground[LAND_WATER].Cost[SPEED_TRACK] = 0.0f;
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), MOVE_NO);
    At(16, 15).Land = LAND_CLEAR;
}

} // namespace

namespace {

// The vehicle bit goes to the deck's byte at deck height over a bridge, to the ground's otherwise;
// clearing at deck height takes it from the deck whatever stands there now, and from the ground
// where no bridge is, so that a vehicle high over plain ground leaves no bit behind.
TEST_F(CellEntry, TheVehicleBitGoesToTheDeckOnlyAtDeckHeightOverABridge) {
    UnitClass* unit = new UnitClass(Tank, Own);
    CellClass& cell = At(16, 15);
    Coord const ground(16 * 256 + 128, 15 * 256 + 128, 0);
    Coord const deck(ground.X, ground.Y, BRIDGE_LEPTON_HEIGHT);
    cell.OccupationFlags = 0x01;
    cell.AltOccupationFlags = 0;
    unit->Set_Occupy_Bit(deck);
    EXPECT_EQ(cell.OccupationFlags, 0x21u) << "no bridge: the ground's byte";
    unit->Clear_Occupy_Bit(deck);
    EXPECT_EQ(cell.OccupationFlags, 0x01u);
    unit->Set_Occupy_Bit(ground);
    unit->Clear_Occupy_Bit(ground);
    EXPECT_EQ(cell.OccupationFlags, 0x01u);
    cell.Flags = cell.Flags | CellClass::FLAG_BRIDGE_HERE;
    unit->Set_Occupy_Bit(deck);
    EXPECT_EQ(cell.AltOccupationFlags, 0x20u);
    EXPECT_EQ(cell.OccupationFlags, 0x01u);
    cell.OccupationFlags = 0x21;
    unit->Clear_Occupy_Bit(deck);
    EXPECT_EQ(cell.AltOccupationFlags, 0u);
    EXPECT_EQ(cell.OccupationFlags, 0x21u) << "the vehicle below the bridge keeps its bit";
    unit->Set_Occupy_Bit(deck);
    cell.Flags = cell.Flags & ~unsigned(CellClass::FLAG_BRIDGE_HERE);
    unit->Clear_Occupy_Bit(deck);
    EXPECT_EQ(cell.AltOccupationFlags, 0u) << "the deck's bit goes though the deck has fallen";
}

} // namespace
