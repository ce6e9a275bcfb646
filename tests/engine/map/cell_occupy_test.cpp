// Objects in cells on a small map: the occupier chains, the infantry positions, the entry and
// building tests, footprints with the tall-building cover, gates and the firestorm path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

// A building whose footprint the test chooses.
class ShapedBuilding : public BuildingClass {
public:
    using BuildingClass::BuildingClass;
    Cell const* Occupy_List(bool) const override { return Footprint; }
    Cell const* Footprint = Single;
    static Cell const Single[2];
};
Cell const ShapedBuilding::Single[2] = {Cell(0, 0), CELL_LIST_END};

class Flyer : public InfantryClass {
public:
    using InfantryClass::InfantryClass;
    LayerType In_Which_Layer() const override { return LAYER_AIR; }
};

// A vehicle that counts the warnings it gets and the blows it takes, and refuses a cell.
class WarnedUnit : public UnitClass {
public:
    using UnitClass::UnitClass;
    void Scatter(Coord const&, bool, bool nokidding) override { Warnings += nokidding ? 10 : 1; }
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool,
                           HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int, WarheadTypeClass const*, TechnoClass*, bool, bool) override {
#endif
        Blows += damage;
        return RESULT_NONE;
    }
    MoveType Can_Enter_Cell(CellClass const*, FacingType, int, CellClass const*, bool) const override {
        return Answer;
    }
    int Warnings = 0;
    int Blows = 0;
    MoveType Answer = MOVE_OK;
};

struct CellsWithObjects : ::testing::Test {
    void SetUp() override {
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 38, 38));
        GameActive = true;
        ScenarioInit = 0;
        Debug_Map = false;
        Session.Type = GAME_NORMAL;
        tv2test::Clear_Land();
        Tank = UnitTypeClass::Find_Or_Make("TANKO");
        Rifle = InfantryTypeClass::Find_Or_Make("RIFLO");
        Hut = BuildingTypeClass::Find_Or_Make("HUTTO");
        Own = new HouseClass(nullptr);
        Own->ID = 0;
        Enemy = new HouseClass(nullptr);
        Enemy->ID = 1;
        PlayerPtr = Own;
    }
    void TearDown() override {
        delete Own;
        delete Enemy;
        PlayerPtr = nullptr;
        delete Scen;
        Scen = nullptr;
        Clear_Rules_World();
        Map.Free_Cells();
    }

    // A cell of the map's diamond, well inside it.
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    static CellClass* Slot(int x, int y) {
        if (x < 0 || y < 0) return nullptr;
        return Map.Cells.Vector[x + y * MapClass::MAP_CELL_W];
    }
    static std::string Chain(CellClass const& cell, bool alt = false) {
        std::string names;
        for (ObjectClass* at = alt ? cell.AltOccupierPtr : cell.OccupierPtr; at != nullptr;
             at = at->NextObject) {
            names += at->Fetch_RTTI() == RTTI_BUILDING ? 'B' : at->Fetch_RTTI() == RTTI_UNIT ? 'U' : 'I';
        }
        return names;
    }

    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Rifle = nullptr;
    BuildingTypeClass* Hut = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
};

// ---- Chains ----

// What stands on a cell closes it: the first tree by its occupation spots in the theater, a
// running firestorm wall, a lit laser fence section; other buildings leave the ground's class.
TEST_F(CellsWithObjects, TreesAndLitBarriersGiveTheirCellsTheirClass) {
    TerrainTypeClass* whole = TerrainTypeClass::Find_Or_Make("TREWO");
    whole->TemperateOccupationBits = 7;
    whole->SnowOccupationBits = 3;
    TerrainTypeClass* part = TerrainTypeClass::Find_Or_Make("TREPO");
    part->TemperateOccupationBits = 1;
    part->SnowOccupationBits = 7;
    BuildingTypeClass* wall = BuildingTypeClass::Find_Or_Make("FIRWO");
    wall->FirestormWall = true;
    BuildingTypeClass* fence = BuildingTypeClass::Find_Or_Make("FENCO");
    fence->LaserFence = true;
    TerrainClass* big = new TerrainClass(whole, CELL_NONE);
    TerrainClass* small = new TerrainClass(part, CELL_NONE);
    BuildingClass hut(Hut, Own), firewall(wall, Own), section(fence, Own);
    struct Case {
        char const* what;
        std::vector<ObjectClass*> chain;
        int theater;
        bool firestorm;
        int frame;
        int expected;
    } const cases[] = {
        {"nothing", {}, 0, false, 0, 0},
        {"a tree filling the cell", {big}, 0, false, 0, 2},
        {"a tree filling part of it", {small}, 0, false, 0, 5},
        {"in the snow the other spots", {big}, 1, false, 0, 5},
        {"in the snow the other spots, filled", {small}, 1, false, 0, 2},
        {"the first tree decides", {&hut, small, big}, 0, false, 0, 5},
        {"a building alone", {&hut}, 0, false, 0, 0},
        {"a firestorm wall at rest", {&firewall}, 0, false, 0, 0},
        {"a running firestorm wall", {&firewall, big}, 0, true, 0, 6},
        {"a lit fence section", {&section}, 0, false, 4, 6},
        {"a dark fence section", {&section, small}, 0, false, 8, 5},
        {"the other dark frame", {&section}, 0, false, 12, 0},
    };
    CellClass& cell = At(40, 41);
    ASSERT_TRUE(Map.In_Local_Radar(&cell, true));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < c.chain.size(); ++i)
            c.chain[i]->NextObject = i + 1 < c.chain.size() ? c.chain[i + 1] : nullptr;
        cell.OccupierPtr = c.chain.empty() ? nullptr : c.chain[0];
        Scen->Theater = TheaterType(c.theater);
        Own->IsFirestormActive = c.firestorm;
        section.LaserFenceFrame = c.frame;
        cell.Recalc_Passability();
        EXPECT_EQ(cell.Passability, c.expected);
        for (ObjectClass* o : c.chain) o->NextObject = nullptr;
    }
    cell.OccupierPtr = nullptr;
    Scen->Theater = TheaterType(0);
    Own->IsFirestormActive = false;
    delete big;
    delete small;
}

TEST_F(CellsWithObjects, BuildingsJoinAtTheEndOthersAtTheHead) {
    CellClass& cell = At(30, 30);
    InfantryClass soldier(Rifle, Own);
    BuildingClass hut(Hut, Own);
    UnitClass tank(Tank, Own);
    cell.Occupy_Down(&soldier);
    cell.Occupy_Down(&hut);
    EXPECT_EQ(Chain(cell), "IB");
    cell.Occupy_Down(&tank);
    EXPECT_EQ(Chain(cell), "UIB");
    // Already second: left where it is.
    cell.Occupy_Down(&soldier);
    EXPECT_EQ(Chain(cell), "UIB");
    // The head again, or further down than second, would close a loop: refused.
    testing::internal::CaptureStderr();
    cell.Occupy_Down(&tank);
    cell.Occupy_Down(&hut);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Chain(cell), "UIB");
    EXPECT_NE(said.find("already in the chain of cell 30,30"), std::string::npos) << said;

    cell.Occupy_Up(&soldier);
    EXPECT_EQ(Chain(cell), "UB");
    EXPECT_EQ(soldier.NextObject, nullptr);
    cell.Occupy_Up(&soldier);
    cell.Occupy_Up(&hut);
    cell.Occupy_Up(&tank);
    EXPECT_EQ(cell.OccupierPtr, nullptr);
    cell.Occupy_Down(nullptr);
    cell.Occupy_Up(nullptr);
}

TEST_F(CellsWithObjects, FindersNeedAnActiveGame) {
    CellClass& cell = At(30, 30);
    InfantryClass soldier(Rifle, Own);
    BuildingClass hut(Hut, Own);
    cell.Occupy_Down(&soldier);
    cell.Occupy_Down(&hut);
    EXPECT_EQ(cell.Cell_Building(), &hut);
    EXPECT_EQ(cell.Cell_Infantry(), &soldier);
    EXPECT_EQ(cell.Cell_Unit(), nullptr);
    EXPECT_EQ(cell.Cell_Infantry(true), nullptr);
    GameActive = false;
    EXPECT_EQ(cell.Cell_Building(), nullptr);
    GameActive = true;
    cell.Occupy_Up(&soldier);
    cell.Occupy_Up(&hut);
}

// A crowded chain's building and tree are looked up, not walked to: whatever the order of
// arrivals and departures, both chains of a cell answer what a walk from the head finds, as the
// crowd grows past the walked length, shrinks under it and grows again.
TEST_F(CellsWithObjects, ACrowdedCellAnswersItsBuildingAndTreeAsItsChainDoes) {
    TerrainTypeClass* tree = TerrainTypeClass::Find_Or_Make("TRECO");
    std::vector<std::unique_ptr<ObjectClass>> objects;
    for (int i = 0; i < 120; ++i) {
        switch (i % 6) {
        case 0:
            objects.emplace_back(new BuildingClass(Hut, Own));
            break;
        case 1:
            objects.emplace_back(new TerrainClass(tree, CELL_NONE));
            break;
        case 2:
            objects.emplace_back(new InfantryClass(Rifle, Own));
            break;
        default:
            objects.emplace_back(new UnitClass(Tank, Own));
            break;
        }
    }
    auto const walk = [](CellClass const& cell, bool alt, RTTIType kind) -> ObjectClass* {
        for (ObjectClass* at = alt ? cell.AltOccupierPtr : cell.OccupierPtr; at != nullptr;
             at = at->NextObject)
            if (at->Fetch_RTTI() == kind) return at;
        return nullptr;
    };
    CellClass& cell = At(30, 30);
    std::vector<int> where(objects.size(), -1); // -1 off the cell, else the chain (0 or 1)
    std::mt19937 random(4660);
    int mismatches = 0;
    for (int step = 0; step < 6000; ++step) {
        // Mostly arrivals for the first third, mostly departures for the second, then mixed.
        int const phase = step / 2000;
        size_t const i = random() % objects.size();
        bool const arrive = where[i] < 0 && (phase != 1 || random() % 4 == 0);
        if (arrive) {
            bool const alt = random() % 3 == 0;
            cell.Occupy_Down(objects[i].get(), alt);
            where[i] = alt ? 1 : 0;
        } else if (where[i] >= 0 && (phase != 0 || random() % 4 == 0)) {
            cell.Occupy_Up(objects[i].get(), where[i] == 1);
            where[i] = -1;
        }
        if (step == 4000) CellClass::Forget_Crowded_Chains();
        for (bool const alt : {false, true}) {
            mismatches += cell.Cell_Find_Object(RTTI_BUILDING, alt) != walk(cell, alt, RTTI_BUILDING);
            mismatches += cell.Cell_Find_Object(RTTI_TERRAIN, alt) != walk(cell, alt, RTTI_TERRAIN);
            mismatches += cell.Cell_Find_Object(RTTI_UNIT, alt) != walk(cell, alt, RTTI_UNIT);
        }
        ASSERT_EQ(mismatches, 0) << "at step " << step;
    }
    for (size_t i = 0; i < objects.size(); ++i)
        if (where[i] >= 0) cell.Occupy_Up(objects[i].get(), where[i] == 1);
    EXPECT_EQ(cell.OccupierPtr, nullptr);
    EXPECT_EQ(cell.AltOccupierPtr, nullptr);
    EXPECT_EQ(cell.Cell_Building(), nullptr);
}

// A building that is told of its end while it stands in a crowded chain is unlinked by the
// object before it, not by Occupy_Up: the index drops it too, so that the cell answers no
// building (it answered the unlinked one, and after its deletion a freed one), before and after
// the building leaves the cell.
TEST_F(CellsWithObjects, ABuildingUnlinkedByTheNewsOfItsEndLeavesTheCrowdedIndex) {
    std::vector<std::unique_ptr<UnitClass>> tanks;
    CellClass& cell = At(30, 30);
    auto building = std::make_unique<BuildingClass>(Hut, Own);
    cell.Occupy_Down(building.get());
    for (int i = 0; i < 20; ++i) {
        tanks.emplace_back(new UnitClass(Tank, Enemy));
        cell.Occupy_Down(tanks.back().get());
    }
    ASSERT_EQ(Chain(cell), std::string(20, 'U') + "B");
    ASSERT_EQ(cell.Cell_Building(), building.get());
    Detach_This_From_All(building.get(), true);
    EXPECT_EQ(Chain(cell), std::string(20, 'U'));
    EXPECT_EQ(cell.Cell_Building(), nullptr);
    cell.Occupy_Up(building.get());
    EXPECT_EQ(cell.Cell_Building(), nullptr);
    // Back in the chain, it is found again.
    cell.Occupy_Down(building.get());
    EXPECT_EQ(cell.Cell_Building(), building.get());
    cell.Occupy_Up(building.get());
    for (auto& tank : tanks) cell.Occupy_Up(tank.get());
    EXPECT_EQ(cell.OccupierPtr, nullptr);
}

TEST_F(CellsWithObjects, SpotIndexByPositionInTheCell) {
    struct Case {
        int X, Y, Spot;
    };
    for (Case c : {Case{70, 70, 0}, Case{200, 70, 2}, Case{60, 200, 3}, Case{200, 200, 4}, Case{140, 140, 0},
                   Case{128 + 60, 128, 2}, Case{128 + 59, 128, 0}}) {
        EXPECT_EQ(CellClass::Spot_Index(Coord(5 * 256 + c.X, 7 * 256 + c.Y, 0)), c.Spot) << c.X << "," << c.Y;
    }
}

TEST_F(CellsWithObjects, FreeSpots) {
    CellClass& cell = At(30, 30);
    Coord const centre(30 * 256 + 128, 30 * 256 + 128, 0);
    EXPECT_FALSE(cell.Is_Spot_Free(0));
    EXPECT_FALSE(cell.Is_Spot_Free(1));
    EXPECT_TRUE(cell.Is_Spot_Free(2));
    // A free position of the coordinate itself is taken.
    EXPECT_EQ(cell.Closest_Free_Spot(Coord(30 * 256 + 200, 30 * 256 + 200, 0)),
              Coord(30 * 256 + 192, 30 * 256 + 192, 0));
    // From position 4 taken, its row (0 2 3 1) gives 2.
    cell.OccupationFlags = 0x10;
    EXPECT_EQ(cell.Closest_Free_Spot(Coord(30 * 256 + 200, 30 * 256 + 200, 0)),
              Coord(30 * 256 + 192, 30 * 256 + 64, 0));
    cell.OccupationFlags = 0x1C;
    EXPECT_EQ(cell.Closest_Free_Spot(centre), COORD_NONE);
    EXPECT_EQ(cell.Closest_Free_Spot(centre, true), centre);
    cell.OccupationFlags = 0x20;
    EXPECT_EQ(cell.Closest_Free_Spot(centre), COORD_NONE);
    cell.OccupationFlags = 0x40;
    EXPECT_EQ(cell.Closest_Free_Spot(centre), COORD_NONE);
    cell.OccupationFlags = 0;
    // The bridge level stands a deck above the ground.
    Coord const up = cell.Closest_Free_Spot(Coord(30 * 256 + 200, 30 * 256 + 60, 0), false, true);
    EXPECT_EQ(up, Coord(30 * 256 + 192, 30 * 256 + 64, 416));
}

TEST_F(CellsWithObjects, AnOpenGateLetsInfantryStand) {
    CellClass& cell = At(30, 30);
    Hut->Gate = true;
    BuildingClass gate(Hut, Own);
    cell.Occupy_Down(&gate);
    cell.OccupationFlags = 0x40;
    Coord const spot(30 * 256 + 200, 30 * 256 + 200, 0);
    EXPECT_EQ(cell.Closest_Free_Spot(spot), COORD_NONE);
    // Open: in the Open mission with its door counted up.
    gate.Mission = MISSION_OPEN;
    gate.UnloadTimer.End_Count_Up();
    EXPECT_EQ(cell.Closest_Free_Spot(spot), Coord(30 * 256 + 192, 30 * 256 + 192, 0));
    cell.Occupy_Up(&gate);
    Hut->Gate = false;
}

TEST_F(CellsWithObjects, MaskHeightAndBounce) {
    CellClass& cell = At(30, 30);
    EXPECT_EQ(cell.Occupation_Mask(HousesType(0)), 0xFFFFFFFFu);
    cell.BaseAreaHouses = 1;
    At(30, 29).BaseAreaHouses = 1; // north
    At(31, 31).BaseAreaHouses = 3; // south-east
    EXPECT_EQ(cell.Occupation_Mask(HousesType(0)), 0x09u);
    EXPECT_EQ(cell.Occupation_Mask(HousesType(-1)), 0xFFFFFFFFu);

    EXPECT_EQ(cell.Occupier_Height(), 0);
    InfantryClass soldier(Rifle, Own);
    cell.Occupy_Down(&soldier);
    EXPECT_EQ(cell.Occupier_Height(), 85);
    cell.Occupy_Up(&soldier);

    Coord const here(30 * 256 + 128, 30 * 256 + 128, 0);
    EXPECT_EQ(cell.Bounce_Direction(here), FACING_NONE);
    // Hit from the cell to the north: the bounce points south.
    EXPECT_EQ(cell.Bounce_Direction(Coord(30 * 256 + 128, 29 * 256 + 128, 0)), FacingType(4));
    EXPECT_EQ(cell.Bounce_Direction(Coord(31 * 256 + 128, 30 * 256 + 128, 0)), FacingType(6));
}

TEST_F(CellsWithObjects, JumpjetReservation) {
    CellClass& cell = At(30, 30);
    InfantryClass first(Rifle, Own);
    InfantryClass second(Rifle, Own);
    EXPECT_TRUE(cell.TryAssignJumpjet(&first));
    EXPECT_FALSE(cell.TryAssignJumpjet(&second));
    EXPECT_EQ(cell.Jumpjet, &first);
    EXPECT_TRUE(cell.TryAssignJumpjet(nullptr));
    EXPECT_TRUE(cell.TryAssignJumpjet(nullptr));
    EXPECT_EQ(cell.Jumpjet, nullptr);
#if TV2_EDITION_QM
    EXPECT_EQ(first.JumpjetCell, CELL_NONE);
#endif
}

TEST_F(CellsWithObjects, IncomingWarnsTheChain) {
    CellClass& cell = At(30, 30);
    WarnedUnit a(Tank, Own);
    WarnedUnit b(Tank, Enemy);
    cell.Occupy_Down(&a);
    cell.Occupy_Down(&b);
    Rule->PlayerScatter = false;
    Rule->Scatter = 100;
    // Nobody is told without a reason.
    cell.Incoming(COORD_NONE, false, false);
    EXPECT_EQ(a.Warnings + b.Warnings, 0);
    // No kidding: everyone.
    cell.Incoming(COORD_NONE, false, true);
    EXPECT_EQ(a.Warnings, 10);
    EXPECT_EQ(b.Warnings, 10);
    // A clever enough owner.
    Enemy->Static.IQ = 100;
    cell.Incoming(COORD_NONE, false, false);
    EXPECT_EQ(a.Warnings, 10);
    EXPECT_EQ(b.Warnings, 11);
    Rule->PlayerScatter = true;
    cell.Incoming(COORD_NONE, false, false);
    EXPECT_EQ(a.Warnings, 11);
    cell.Occupy_Up(&a);
    cell.Occupy_Up(&b);
}

TEST_F(CellsWithObjects, IllegalOccupiersAreDestroyed) {
    CellClass& cell = At(30, 30);
    WarnedUnit stays(Tank, Own);
    WarnedUnit refused(Tank, Own);
    stays.Strength = 40;
    refused.Strength = 70;
    refused.Answer = MOVE_NO;
    cell.Occupy_Down(&stays);
    cell.Occupy_Down(&refused);
    cell.Kill_Illegal_Occupiers(false);
    EXPECT_EQ(refused.Blows, 70);
    EXPECT_EQ(stays.Blows, 0);
    cell.Occupy_Up(&stays);
    cell.Occupy_Up(&refused);
}

TEST_F(CellsWithObjects, ScatteredAndAdjacentCoordinates) {
    // Any direction 10,000 cells away leaves the range: the point stays, snapped when locked.
    EXPECT_EQ(Coord_Scatter(Coord(1000, 2000, 7), 10000 * 256, false), Coord(1000, 2000, 7));
    EXPECT_EQ(Coord_Scatter(Coord(1000, 2000, 7), 10000 * 256, true), Coord(896, 1920, 7));
    // Within the range the distance is kept to a lepton.
    Coord const scattered = Coord_Scatter(Coord(30 * 256, 30 * 256, 0), 300, false);
    double const moved = std::hypot(scattered.X - 30 * 256, scattered.Y - 30 * 256);
    EXPECT_NEAR(moved, 300.0, 1.5);
    // One cell on toward the east, the height above the ground kept.
    At(31, 30).Level = 2;
    EXPECT_EQ(Adjacent_Coord_With_Height(Coord(30 * 256 + 128, 30 * 256 + 128, 50), FacingType(2)),
              Coord(31 * 256 + 128, 30 * 256 + 128, 50 + 2 * LEVEL_LEPTON_H));
}

// ---- Entry and building tests ----

TEST_F(CellsWithObjects, ClearToMove) {
    CellClass& cell = At(30, 30);
    OverlayTypeClass* wall = OverlayTypeClass::Find_Or_Make("WALLO");
    wall->IsWall = true;
    cell.OverlayTypeIndex = OverlayTypes.ID(wall);
    cell.OccupationFlags = 0x80;
    EXPECT_TRUE(cell.Is_Clear_To_Move(SPEED_WINGED, false, false, -1, MZONE_NORMAL, 0, false));
    EXPECT_FALSE(cell.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZONE_DESTROYER, 0, false));
    cell.OccupationFlags = 0;
    struct Case {
        MZoneType Zone;
        bool Crushable;
        bool Clear;
    };
    for (Case c : {Case{MZONE_NORMAL, true, false}, Case{MZONE_CRUSHER, true, true},
                   Case{MZONE_AMPHIBIOUS_CRUSHER, true, true}, Case{MZONE_CRUSHER, false, false},
                   Case{MZONE_DESTROYER, false, true}, Case{MZONE_INFANTRY_DESTROYER, false, true},
                   Case{MZONE_INFANTRY, true, false}}) {
        wall->Crushable = c.Crushable;
        EXPECT_EQ(cell.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, c.Zone, -1, false), c.Clear)
            << int(c.Zone) << " crushable " << c.Crushable;
    }
    cell.OverlayTypeIndex = OVERLAY_NONE;

    // Infantry block vehicles unless ignored, and the other way round.
    cell.OccupationFlags = 0x04;
    EXPECT_FALSE(cell.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZONE_NORMAL, 0, false));
    EXPECT_TRUE(cell.Is_Clear_To_Move(SPEED_TRACK, true, false, -1, MZONE_NORMAL, 0, false));
    cell.OccupationFlags = 0x20;
    EXPECT_FALSE(cell.Is_Clear_To_Move(SPEED_FOOT, true, false, -1, MZONE_NORMAL, 0, false));
    EXPECT_TRUE(cell.Is_Clear_To_Move(SPEED_FOOT, false, true, -1, MZONE_NORMAL, 0, false));
    cell.OccupationFlags = 0;

    // A level that is neither the ground nor a deck; the land's speed factor.
    EXPECT_FALSE(cell.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZONE_NORMAL, 2, false));
    Ground[cell.Land].Cost[SPEED_TRACK] = 0.0f;
    EXPECT_FALSE(cell.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZONE_NORMAL, 0, false));
    // A deck ignores the land, and the ground under it needs the bridge flag.
    cell.Flags |= CellClass::FLAG_BRIDGE_HERE;
    EXPECT_TRUE(cell.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZONE_NORMAL, -1, false));
    EXPECT_TRUE(cell.Is_Clear_To_Move(SPEED_TRACK, false, false, -1, MZONE_NORMAL, 4, false));
    EXPECT_FALSE(cell.Is_Clear_To_Move(SPEED_WHEEL, false, false, -1, MZONE_NORMAL, 0, false));
    EXPECT_TRUE(cell.Is_Clear_To_Move(SPEED_WHEEL, false, false, -1, MZONE_NORMAL, 0, true));
    cell.Flags &= ~CellClass::FLAG_BRIDGE_HERE;
}

TEST_F(CellsWithObjects, ClearToBuild) {
    CellClass& cell = At(30, 30);
    EXPECT_TRUE(cell.Is_Clear_To_Build(SPEED_NONE, Hut, Own));
    cell.SlopeIndex = 3;
    EXPECT_FALSE(cell.Is_Clear_To_Build(SPEED_NONE, Hut, Own));
    EXPECT_FALSE(cell.Can_Build_Here());
    // While a scenario loads everything may be built.
    ScenarioInit = 1;
    EXPECT_TRUE(cell.Is_Clear_To_Build(SPEED_NONE, Hut, Own));
    ScenarioInit = 0;
    // With a speed the land's factor decides, not the slope.
    EXPECT_TRUE(cell.Is_Clear_To_Build(SPEED_TRACK, Hut, Own));
    cell.SlopeIndex = 0;

    cell.OccupationFlags = 0x02;
    EXPECT_FALSE(cell.Is_Clear_To_Build(SPEED_NONE, Hut, Own));
    EXPECT_TRUE(cell.Is_Clear_To_Build(SPEED_NONE, nullptr, Own));
    cell.OccupationFlags = 0;

    // Outside the visible rectangle.
    EXPECT_FALSE(At(1, 1).Is_Clear_To_Build(SPEED_NONE, Hut, Own));

    // An own finished wall may become the wall tower; an enemy's may not.
    OverlayTypeClass* wall = OverlayTypeClass::Find_Or_Make("WALLO");
    BuildingTypeClass* tower = BuildingTypeClass::Find_Or_Make("TOWRO");
    Rule->WallTower = tower;
    cell.OverlayTypeIndex = 2;
    cell.OverlayData = 16;
    cell.WallOwner = Own->ID;
    EXPECT_TRUE(cell.Is_Clear_To_Build(SPEED_NONE, tower, Own));
    EXPECT_FALSE(cell.Is_Clear_To_Build(SPEED_NONE, tower, Enemy));
    EXPECT_FALSE(cell.Is_Clear_To_Build(SPEED_NONE, Hut, Own));
    (void)wall;
    cell.OverlayTypeIndex = OVERLAY_NONE;
    Rule->WallTower = nullptr;
}

TEST_F(CellsWithObjects, Burrowing) {
    // Outside the visible area nothing else is asked.
    CellClass& outside = At(1, 1);
    outside.SlopeIndex = 2;
    EXPECT_TRUE(outside.Can_Burrow_Here());
    CellClass& cell = At(30, 30);
    EXPECT_TRUE(cell.Can_Burrow_Here());
    cell.SlopeIndex = 2;
    EXPECT_FALSE(cell.Can_Burrow_Here());
    cell.SlopeIndex = 0;
    BuildingClass hut(Hut, Own);
    cell.Occupy_Down(&hut);
    EXPECT_FALSE(cell.Can_Burrow_Here());
    cell.Occupy_Up(&hut);
}

// ---- Footprints ----

TEST_F(CellsWithObjects, PlacedObjectsEnterTheirFootprint) {
    InfantryClass soldier(Rifle, Own);
    soldier.Location = Coord(30 * 256 + 128, 30 * 256 + 128, 0);
    Map.Place_Down(Cell(30, 30), &soldier);
    EXPECT_EQ(At(30, 30).OccupierPtr, &soldier);
    Map.Pick_Up(Cell(30, 30), &soldier);
    EXPECT_EQ(At(30, 30).OccupierPtr, nullptr);
    // Objects in the air are never entered.
    Flyer flyer(Rifle, Own);
    Map.Place_Down(Cell(30, 30), &flyer);
    EXPECT_EQ(At(30, 30).OccupierPtr, nullptr);
}

#if TV2_EDITION_QM
TEST_F(CellsWithObjects, OffTheMapIsRefusedFiveTimesAloud) {
    InfantryClass soldier(Rifle, Own);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 6; i++) Map.Place_Down(Cell(512, 10), &soldier);
    std::string const said = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (char c : said) lines += c == '\n';
    EXPECT_EQ(lines, 5u) << said;
    EXPECT_NE(said.find("place-down: RIFLO at cell 512,10 (coord "), std::string::npos) << said;
    testing::internal::CaptureStderr();
    Map.Place_Down(Cell(-1, 10), &soldier);
    Map.Pick_Up(Cell(-1, 10), &soldier);
    std::string const later = testing::internal::GetCapturedStderr();
    EXPECT_EQ(later.find("place-down"), std::string::npos);
    EXPECT_NE(later.find("pick-up: RIFLO at cell -1,10"), std::string::npos) << later;
}
#endif

void Add(ShapedBuilding& building, Cell const& cell) {
#if TV2_EDITION_QM
    Map.AddContentAt(&cell, &building);
#else
    Map.Place_Down(cell, &building);
#endif
}

void Remove(ShapedBuilding& building, Cell const& cell) {
#if TV2_EDITION_QM
    Map.RemoveContentAt(&cell, &building);
#else
    Map.Pick_Up(cell, &building);
#endif
}

TEST_F(CellsWithObjects, TallBuildingsCoverTheCellsBehind) {
    // A map whose diamond holds (8, 8) to (10, 10).
    tv2test::Make_Map(10, 20);
    Hut->CanHideThings = true;
    Hut->OccupyHeight = 4;
    ShapedBuilding tower(Hut, Own);
    Cell const at(10, 10);
    Add(tower, at);
    EXPECT_EQ(At(10, 10).OccupierPtr, &tower);
    for (int d : {0, 1, 2}) EXPECT_EQ(At(10 - d, 10 - d).CoverCount, 1) << d;
    EXPECT_EQ(At(7, 7).CoverCount, 0);
    EXPECT_EQ(At(11, 10).CoverCount, 0);
    Remove(tower, at);
    for (int d : {0, 1, 2}) EXPECT_EQ(At(10 - d, 10 - d).CoverCount, 0) << d;
    EXPECT_EQ(At(10, 10).OccupierPtr, nullptr);

    // A 2 x 2 footprint: the walks of (0, 0) and (1, 1) meet on (10, 10), counted once.
    static Cell const square[] = {Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1), CELL_LIST_END};
    tower.Footprint = square;
    Add(tower, at);
    EXPECT_EQ(At(10, 10).CoverCount, 1);
    EXPECT_EQ(At(9, 9).CoverCount, 1);
    EXPECT_EQ(At(11, 11).CoverCount, 1);
    EXPECT_EQ(At(10, 9).CoverCount, 1);
    Remove(tower, at);
    EXPECT_EQ(At(10, 10).CoverCount, 0);
    tower.Footprint = ShapedBuilding::Single;

    // The named cells: one added, one taken away (never below 0), and lifting leaves the taken one.
    Hut->AddOccupy[0] = Point2D{2, 0};
    Hut->RemoveOccupy[0] = Point2D{0, 2};
    At(10, 12).CoverCount = 1;
    Add(tower, at);
    EXPECT_EQ(At(12, 10).CoverCount, 1);
    EXPECT_EQ(At(10, 12).CoverCount, 0);
    Add(tower, Cell(11, 20));
    EXPECT_EQ(At(11, 22).CoverCount, 0);
    Remove(tower, Cell(11, 20));
    Remove(tower, at);
    EXPECT_EQ(At(12, 10).CoverCount, 0);
    EXPECT_EQ(At(10, 12).CoverCount, 0);
    Hut->AddOccupy[0] = Point2D{65535, 65535};
    Hut->RemoveOccupy[0] = Point2D{65535, 65535};
    Hut->CanHideThings = false;
}

TEST_F(CellsWithObjects, TheCoverWalkStopsAtTheTableEdge) {
    Hut->CanHideThings = true;
    Hut->OccupyHeight = 6;
    ShapedBuilding tower(Hut, Own);
    // Cell (1, 2): the walk reaches (0, 1) and stops at x = -1 without touching anything more.
    Add(tower, Cell(1, 2));
    if (CellClass* a = Slot(1, 2)) {
        EXPECT_EQ(a->CoverCount, 1);
    }
    if (CellClass* b = Slot(0, 1)) {
        EXPECT_EQ(b->CoverCount, 1);
    }
    EXPECT_EQ(MapClass::Invalid_Cell().CoverCount, 0);
    Remove(tower, Cell(1, 2));
    Hut->CanHideThings = false;
}

// ---- Gates and the firestorm ----

// ---- The placement cursor ----

// What each footprint cell asks, for the pending placement and for the one last sent: shroud and
// a tile to turn into, the proximity check, the building it would upgrade, and the build test.
TEST_F(CellsWithObjects, PlacementCursorCellsAskWhatTheirCaseNeeds) {
    IsometricTileTypeClass tile(IsometricTileType(0), 0, 0, "TOTILO", true);
    BuildingTypeClass* paving = BuildingTypeClass::Find_Or_Make("PAVEO");
    paving->ToTile = &tile;
    BuildingTypeClass* upgrade = BuildingTypeClass::Find_Or_Make("UPGRO");
    std::strcpy(upgrade->PowersUpBuilding, "HUTTO");
    BuildingClass host(Hut, Own);
    At(34, 34).Occupy_Down(&host);

    enum What { NOTHING, HOST_YES, HOST_NO, BLOCKED };
    struct Case {
        char const* name;
        unsigned marks;
        ObjectTypeClass* pending;
        ObjectTypeClass* copied;
        bool mapped, proximity;
        LandType land;
        int cell; // 30: empty, 32: a vehicle's bit, 34: the host building
        bool host_accepts;
        bool result;
    };
    Case const cases[] = {
        {"no marks", 0, Hut, Hut, true, true, LAND_CLEAR, 30, false, false},
        {"clear", CellClass::VIS_PLACEMENT, Hut, nullptr, true, true, LAND_CLEAR, 30, false, true},
        {"not near the base", CellClass::VIS_PLACEMENT, Hut, nullptr, true, false, LAND_CLEAR, 30, false,
         false},
        {"occupied", CellClass::VIS_PLACEMENT, Hut, nullptr, true, true, LAND_CLEAR, 32, false, false},
        {"shrouded", CellClass::VIS_PLACEMENT, Hut, nullptr, false, true, LAND_CLEAR, 30, false, false},
        {"shrouded paving", CellClass::VIS_PLACEMENT, paving, nullptr, false, true, LAND_CLEAR, 30, false,
         true},
        {"shrouded paving far", CellClass::VIS_PLACEMENT, paving, nullptr, false, false, LAND_CLEAR, 30,
         false, false},
        {"shrouded paving on a road", CellClass::VIS_PLACEMENT, paving, nullptr, false, true, LAND_ROAD, 30,
         false, true},
        {"paving", CellClass::VIS_PLACEMENT, paving, nullptr, true, true, LAND_CLEAR, 30, false, true},
        {"paving on a road", CellClass::VIS_PLACEMENT, paving, nullptr, true, true, LAND_ROAD, 30, false,
         false},
        {"upgrade taken", CellClass::VIS_PLACEMENT, upgrade, nullptr, true, false, LAND_CLEAR, 34, true,
         true},
        {"upgrade refused", CellClass::VIS_PLACEMENT, upgrade, nullptr, true, true, LAND_CLEAR, 34, false,
         false},
        {"upgrade on nothing", CellClass::VIS_PLACEMENT, upgrade, nullptr, true, true, LAND_CLEAR, 30, true,
         false},
        {"shrouded upgrade", CellClass::VIS_PLACEMENT, upgrade, nullptr, false, true, LAND_CLEAR, 34, true,
         false},
        {"a vehicle type", CellClass::VIS_PLACEMENT, Tank, nullptr, true, true, LAND_CLEAR, 30, false, false},
        {"copy only", CellClass::VIS_COPY, nullptr, Hut, true, true, LAND_CLEAR, 30, false, false},
        {"copy and clear", CellClass::VIS_COPY | CellClass::VIS_PLACEMENT, Hut, Tank, true, true, LAND_CLEAR,
         30, false, true},
    };
    for (Case const& c : cases) {
        CellClass& cell = At(c.cell, c.cell);
        cell.VisFlags = c.marks | (c.mapped ? CellClass::VIS_MAPPED : 0u);
        cell.Land = c.land;
        cell.OccupationFlags = c.cell == 32 ? 0x20 : 0;
        Map.PendingObjectType = c.pending;
        Map.LastPlacedType = c.copied;
        Map.ProximityCheck = c.proximity;
        // A host that carries an upgrade already refuses a second of a type that allows none.
        host.UpgradeCount = c.host_accepts ? 0 : 1;
        EXPECT_EQ(cell.Draw_Placement_Cursor(Point2D{100, 100}, TRect<int>(0, 0, 640, 400), true), c.result)
            << c.name;
    }
    Map.PendingObjectType = nullptr;
    Map.LastPlacedType = nullptr;
    Map.ProximityCheck = false;
    At(34, 34).Occupy_Up(&host);
}

TEST_F(CellsWithObjects, GatesOpenForFriends) {
    Hut->Gate = true;
    CellClass& cell = At(30, 30);
    BuildingClass enemy_gate(Hut, Enemy);
    BuildingClass own_gate(Hut, Own);
    cell.Occupy_Down(&enemy_gate);
    cell.Occupy_Down(&own_gate);
    InfantryClass mover(Rifle, Own);
    // The enemy's closed gate is passed, the own gate told to open: wait this time, and again
    // while it is opening.
    EXPECT_FALSE(Map.Try_Open_Gate(&mover, Cell(30, 30)));
    EXPECT_EQ(own_gate.Mission, MISSION_OPEN);
    EXPECT_FALSE(Map.Try_Open_Gate(&mover, Cell(30, 30)));
    own_gate.UnloadTimer.End_Count_Up();
    EXPECT_TRUE(Map.Try_Open_Gate(&mover, Cell(30, 30)));
    // An enemy's open gate first: through, and the own gate is not asked.
    enemy_gate.Mission = MISSION_OPEN;
    enemy_gate.UnloadTimer.End_Count_Up();
    own_gate.Mission = MISSION_GUARD;
    own_gate.UnloadTimer.End_Count_Down();
    EXPECT_TRUE(Map.Try_Open_Gate(&mover, Cell(30, 30)));
    EXPECT_EQ(own_gate.Mission, MISSION_GUARD);
    cell.Occupy_Up(&enemy_gate);
    cell.Occupy_Up(&own_gate);
    Hut->Gate = false;
}

TEST_F(CellsWithObjects, FirestormOnThePath) {
    Hut->FirestormWall = true;
    Enemy->IsFirestormActive = true;
    BuildingClass wall(Hut, Enemy);
    // (1000, 1000) to (1000, 3000) moved by (27, 22) cells into the diamond: the cells (30, 25) to
    // (30, 32) are tested, the end cell (30, 33) is not.
    Coord const from(1000 + 27 * 256, 1000 + 22 * 256, 0);
    Coord const to(1000 + 27 * 256, 3000 + 22 * 256, 0);
    struct Case {
        int Y;
        bool Stops;
    };
    for (Case c : {Case{24, false}, Case{25, true}, Case{29, true}, Case{32, true}, Case{33, false}}) {
        At(30, c.Y).Occupy_Down(&wall);
        EXPECT_EQ(Map.Firestorm_On_Path(from, to, Own),
                  c.Stops ? Coord(30 * 256 + 128, c.Y * 256 + 128, 0) : COORD_NONE)
            << c.Y;
        if (c.Y == 29) {
            EXPECT_EQ(Map.Firestorm_On_Path(from, to, Enemy), COORD_NONE);
        }
        At(30, c.Y).Occupy_Up(&wall);
    }
    // Backward along a row.
    At(28, 30).Occupy_Down(&wall);
    EXPECT_EQ(Map.Firestorm_On_Path(Coord(31 * 256, 30 * 256, 0), Coord(27 * 256, 30 * 256, 0), Own),
              Coord(28 * 256 + 128, 30 * 256 + 128, 0));
    At(28, 30).Occupy_Up(&wall);
    // Equal points test nothing.
    EXPECT_EQ(Map.Firestorm_On_Path(Coord(1000, 1000, 0), Coord(1000, 1000, 0), Own), COORD_NONE);
    // A diagonal walk returns the boundary point where it entered the wall's cell.
    At(31, 31).Occupy_Down(&wall);
    EXPECT_EQ(Map.Firestorm_On_Path(Coord(30 * 256 + 100, 30 * 256 + 100, 0),
                                    Coord(33 * 256 + 100, 33 * 256 + 150, 0), Own),
              Coord(31 * 256, 31 * 256, 0));
    At(31, 31).Occupy_Up(&wall);
    Hut->FirestormWall = false;
    Enemy->IsFirestormActive = false;
}

} // namespace
