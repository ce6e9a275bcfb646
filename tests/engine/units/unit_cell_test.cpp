// The vehicle's answer to whether it may enter a cell, as a table of cases: head-on allies by the
// distance between them, crates by the session, crushers over soldiers, the restricted rail
// vehicle, the question asked with no direction, and the kinds of building that let a vehicle in
// or stop it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/parasite.h"
#include "combat/weapon.h"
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

TEST_F(CellEntry, AVehicleMayJoinTheVictimItsParasiteClingsTo) {
    UnitClass* victim = Place(16, 15, Tank, Enemy);
    UnitClass* unit = Place(15, 15, Tank, Own);
    At(16, 15).OccupationFlags = 0;
    MoveType const without = unit->Can_Enter_Cell(&At(16, 15), FACING_E);
    EXPECT_NE(without, MOVE_OK);
    ParasiteClass parasite(unit);
    parasite.Victim = victim;
    unit->Parasite = &parasite;
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), MOVE_OK);
    // A parasite without a victim changes nothing.
    parasite.Victim = nullptr;
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), without);
    unit->Parasite = nullptr;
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
        Own->PlayerControl = c.Human;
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

// A building stands in the cells it is put down in; its own cell is the first.
struct BuildingEntry : CellEntry {
    void TearDown() override {
        TearDown_Buildings();
        CellEntry::TearDown();
    }
    void TearDown_Buildings() {
        for (auto const& [building, cells] : standing) {
            for (Cell const& cell : cells) Map[cell].Occupy_Up(building);
            delete building;
        }
        standing.clear();
    }
    BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, std::vector<Cell> const& cells) {
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = Coord(cells[0].X * 256 + 128, cells[0].Y * 256 + 128, 0);
        for (Cell const& cell : cells) Map[cell].Occupy_Down(building);
        standing.emplace_back(building, cells);
        return building;
    }
    std::vector<std::pair<BuildingClass*, std::vector<Cell>>> standing;
};

enum class Owner { OWN, ENEMY };

struct BuildingCase {
    char const* What;
    Owner Whose;
    void (*Setup)(BuildingTypeClass&);
    int FenceFrame;
    bool Firestorm;
    bool SpreadsEast; // the building also stands in the cell east of the asked one
    MoveType Expected;
};

// Our armed tank at (15, 15) asks for (16, 15), heading east, where the building stands.
TEST_F(BuildingEntry, BuildingKindsLetAVehicleInOrStopIt) {
    Tank->GetWeapon(0).WeaponType = WeaponTypeClass::Find_Or_Make("CGUN");
    auto none = [](BuildingTypeClass&) {};
    auto invisible = [](BuildingTypeClass& t) { t.InvisibleInGame = true; };
    auto fence = [](BuildingTypeClass& t) { t.LaserFence = true; };
    auto firestorm = [](BuildingTypeClass& t) { t.FirestormWall = true; };
    auto bib = [](BuildingTypeClass& t) { t.Bib = true; };
    auto hut = [](BuildingTypeClass& t) { t.BridgeRepairHut = true; };
    BuildingCase const cases[] = {
        {"an enemy building is fought through", Owner::ENEMY, none, 0, false, false, MOVE_CRUSH},
        {"an allied building blocks", Owner::OWN, none, 0, false, false, MOVE_NO},
        {"invisible in the game", Owner::OWN, invisible, 0, false, false, MOVE_OK},
        {"a dark fence, east-west", Owner::ENEMY, fence, 8, false, false, MOVE_OK},
        {"a dark fence, north-south", Owner::ENEMY, fence, 12, false, false, MOVE_OK},
        {"a lit fence", Owner::ENEMY, fence, 3, false, false, MOVE_CRUSH},
        {"a wall of fire that is down", Owner::ENEMY, firestorm, 0, false, false, MOVE_OK},
        {"a wall of fire that is up", Owner::OWN, firestorm, 0, true, false, MOVE_NO},
        {"a bib alone", Owner::OWN, bib, 0, false, false, MOVE_OK},
        {"a bib whose building goes on east", Owner::ENEMY, bib, 0, false, true, MOVE_CRUSH},
        {"a bridge repair hut", Owner::ENEMY, hut, 0, false, false, MOVE_NO},
    };
    UnitClass* unit = Place(15, 15, Tank, Own);
    for (BuildingCase const& c : cases) {
        SCOPED_TRACE(c.What);
        std::string const id = "CB" + std::to_string(&c - cases);
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id.c_str());
        c.Setup(*type);
        HouseClass* house = c.Whose == Owner::OWN ? Own : Enemy;
        house->IsFirestormActive = c.Firestorm;
        std::vector<Cell> cells = {Cell(16, 15)};
        if (c.SpreadsEast) cells.push_back(Cell(17, 15));
        BuildingClass* building = Stand(type, house, cells);
        building->LaserFenceFrame = c.FenceFrame;
        EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), c.Expected);
        house->IsFirestormActive = false;
        TearDown_Buildings();
    }
}

// A repair bay or (expansion) a bunker lets vehicles onto the cells past its impassable columns,
// counted from the building's own cell; -1 columns close it all. The base edition opens only a
// repair bay, and only to a vehicle that knows its heading.
TEST_F(BuildingEntry, BaysOpenTheCellsPastTheirImpassableColumns) {
    struct Case {
        bool Repair, Bunker;
        int Columns;
        FacingType Facing;
        MoveType Expected;
    } const cases[] = {
        {true, false, 0, FACING_E, MOVE_OK},
        {true, false, 1, FACING_E, MOVE_OK},
        {true, false, 2, FACING_E, MOVE_NO},
        {true, false, -1, FACING_E, MOVE_NO},
#if TV2_EDITION_QM
        {true, false, 0, FACING_NONE, MOVE_OK},
        {false, true, 1, FACING_E, MOVE_OK},
#else
        {true, false, 0, FACING_NONE, MOVE_NO},
#endif
    };
    UnitClass* unit = Place(14, 15, Tank, Own);
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.Repair) + std::to_string(c.Bunker) + " " + std::to_string(c.Columns) +
                     " " + std::to_string(int(c.Facing)));
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("CBAY");
        type->UnitRepair = c.Repair;
#if TV2_EDITION_QM
        type->Bunker = c.Bunker;
#endif
        type->NumberImpassableRows = c.Columns;
        BuildingClass* bay = Stand(type, Own, {Cell(15, 15), Cell(16, 15)});
        EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), c.Facing), c.Expected);
        EXPECT_EQ(bay->Is_Impassable_Cell(Cell(15, 15)), c.Columns != 0);
        EXPECT_FALSE(bay->Is_Impassable_Cell(Cell(18, 15))) << "not the bay's cell";
        TearDown_Buildings();
    }
}

TEST_F(BuildingEntry, ALinkedBuildingLetsItsPartnerOntoItsPassableCells) {
    BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("CDOCK");
    type->NumberImpassableRows = 1;
    UnitClass* unit = Place(14, 15, Tank, Own);
    BuildingClass* dock = Stand(type, Own, {Cell(15, 15), Cell(16, 15)});
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), MOVE_NO) << "not linked";
    unit->SetLinkCount(1);
    unit->Links[0] = dock;
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), MOVE_OK);
    EXPECT_EQ(unit->Can_Enter_Cell(&At(15, 15), FACING_E), MOVE_NO) << "the impassable column";
    unit->Links[0] = nullptr;
}

#if TV2_EDITION_QM
// A building that takes vehicles in lets in the one headed for it on the matching mission, unless
// it is being warped out; a grinder also lets out the vehicle standing in it.
TEST_F(BuildingEntry, AbsorbersAndGrindersTakeInTheirVehicle) {
    Tank->GetWeapon(0).WeaponType = WeaponTypeClass::Find_Or_Make("CGUN");
    BuildingTypeClass* absorber = BuildingTypeClass::Find_Or_Make("CABSORB");
    absorber->UnitAbsorb = true;
    BuildingTypeClass* grinder = BuildingTypeClass::Find_Or_Make("CGRIND");
    grinder->Grinding = true;
    UnitClass* unit = Place(15, 15, Tank, Own);
    struct Case {
        BuildingTypeClass* Type;
        MissionType Mission;
        bool Headed;
        bool WarpedOut;
        MoveType Expected;
    } const cases[] = {
        {absorber, MISSION_ENTER, true, false, MOVE_OK},
        {absorber, MISSION_ENTER, true, true, MOVE_CRUSH},
        {absorber, MISSION_EATEN, true, false, MOVE_CRUSH},
        {absorber, MISSION_ENTER, false, false, MOVE_CRUSH},
        {grinder, MISSION_EATEN, true, false, MOVE_OK},
        {grinder, MISSION_ENTER, true, false, MOVE_CRUSH},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.Type->IDName) + " " + std::to_string(int(c.Mission)) + " " +
                     std::to_string(c.Headed) + std::to_string(c.WarpedOut));
        BuildingClass* building = Stand(c.Type, Enemy, {Cell(16, 15)});
        building->BeingWarpedOut = c.WarpedOut;
        unit->Mission = c.Mission;
        unit->Destination = c.Headed ? building : nullptr;
        EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), c.Expected);
        unit->Destination = nullptr;
        TearDown_Buildings();
    }
    unit->Mission = MISSION_GUARD;
    BuildingClass* under = Stand(grinder, Enemy, {Cell(15, 15), Cell(16, 15)});
    EXPECT_EQ(unit->Can_Enter_Cell(&At(16, 15), FACING_E), MOVE_OK) << "the grinder it stands in";
    (void)under;
}
#endif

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
