// The players' start points and their protected ground, the neutral buildings, the resource
// fields and the ground's dressing, on the demo data's generated maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/drawcount.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "rmg/fills.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/starts.h"
#include "rules/rules.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/rmg/stream_draws.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

// Named: the suite's files share one unity source.
namespace starts_cases {

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;

Cell const CENTRE{79, 78};

CellClass& At(int x, int y) {
    return Map[Cell{short(x), short(y)}];
}

double Distance(Cell const& a, Cell const& b) {
    int const dx = a.X - b.X;
    int const dy = a.Y - b.Y;
    return fastmath::sqrt(double(dx * dx + dy * dy));
}

// The demo data's game after its start-up and one two-player inland map of flat ground.
class Starts : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        tree.data_file(RMG_INI_FILE, "[General]\n");
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        screen = std::make_unique<DemoScreen>(QM ? 800 : 640, QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        testing::internal::CaptureStderr();
        int const result = Init_Game(0, nullptr);
        FoundationFiles = &GameFiles;
        bool const texts = StringTable::LoadFile(STRING_TABLE_FILE);
        std::string const output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(texts) << output;
        ASSERT_EQ(result, 0) << output;
        ASSERT_NE(Scen, nullptr);
        RMGCallback = nullptr;
        Generate(3, 2, 0);
        // Objects are put on the map only in a running game, as a generation's are; the first map
        // is made before, while its cells still hold the last start-up's drawers.
        GameActive = true;
    }
    void TearDown() override {
        RMGCallback = MapGen_Call_Back;
        CountedGenerator = nullptr;
        MapRegionClass::Delete_All_Regions();
        MapRegionClass::Free_Cell_Data();
        if (Scen != nullptr) Scen->IsReading = false;
        ScenarioActive = TacticalActive = false;
        // The end of the program runs outside a game, as the launcher's does.
        GameActive = false;
        screen.reset();
        Prog_End();
        GameInFocus = false;
        AudioAllowed = 1;
    }
    void Generate(int type, int players, int seed, int theater = 0) {
        MapSeedClass& s = RandomMapGen.Settings;
        s.NumPlayers = players;
        s.Width = 0;
        s.Height = 0;
        s.Seed = seed;
        s.Theater = theater;
        s.Time = 0;
        s.MapType = type;
        s.WaterAmount = 0;
        Scen->IsReading = true;
        if (!getenv("NOCAP")) testing::internal::CaptureStderr();
        RandomMapGen.Generate_Random_Map(false, nullptr);
        Scen->IsReading = false;
        if (!getenv("NOCAP")) testing::internal::GetCapturedStderr();
    }
    // Bare flat clear ground with no objects, waypoints or overlays, fresh records in no region.
    void Bare_Map() {
        for (int i = Terrains.Count() - 1; i >= 0; i--) delete Terrains[i];
        for (int i = Buildings.Count() - 1; i >= 0; i--) delete Buildings[i];
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            cell->IsoTileTypeIndex = 0;
            cell->SubTileIndex = 0;
            cell->Level = 4;
            cell->SlopeIndex = 0;
            cell->OverlayTypeIndex = -1;
            cell->OverlayData = 0;
            cell->Flags &= ~unsigned(CellClass::FLAG_WAYPOINT);
        }
        for (int n = 0; n < 8; n++) Scen->Clear_Waypoint(n);
        Recalc();
        MapRegionClass::Delete_All_Regions();
        MapRegionClass::Free_Cell_Data();
        MapRegionClass::Alloc_Cell_Data();
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            RMGCellData[i].Region = -1;
            RMGCellData[i].Spread = -1;
        }
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            MapRegionClass::Get_Cell_Data(cell->CellID)->Position = cell->CellID;
    }
    static void Recalc() {
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) cell->Recalc_Attributes(-1);
    }
    static int Inviolate_Count() {
        int count = 0;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            if (MapRegionClass::Get_Cell_Data(cell->CellID)->IsInviolate) count++;
        return count;
    }
    // A region over the given cells, as the zone flood would list them.
    static MapRegionClass* Region_Of(std::vector<Cell> const& cells, int start_points) {
        auto* region = new MapRegionClass(cells.front());
        for (Cell const& cell : cells) {
            region->Cells.Add(cell);
            MapRegionClass::Get_Cell_Data(cell)->Region = region->ID;
        }
        region->CellCount = int(cells.size());
        region->StartPoints = start_points;
        return region;
    }
    static std::vector<Cell> Block(int x, int y, int w, int h) {
        std::vector<Cell> cells;
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++) cells.push_back(Cell{short(i), short(j)});
        return cells;
    }

    tv2test::FakeClock clock;
    tv2test::GameTree tree{false, true};
    std::unique_ptr<DemoScreen> screen;
};

} // namespace

TEST(StartArithmetic, MinimumSizesSharesAndOrder) {
    EXPECT_EQ(Minimum_Zone_Region_Size(70, 70), 400) << "147 is raised";
    EXPECT_EQ(Minimum_Zone_Region_Size(120, 120), 432);
    EXPECT_EQ(Minimum_Zone_Region_Size(115, 116), 400) << "400.2 truncates to 400";
    EXPECT_EQ(Minimum_Zone_Region_Size(116, 116), 403);

    struct Case {
        std::vector<int> cells;
        int players;
        std::vector<int> shares;
    } const cases[] = {
        // truncate(0.6 x 4 + 0.5) = 2, truncate(0.8 x 4 + 0.5 - 2) = 1, the rest 1.
        {{3000, 1000, 1000}, 4, {2, 1, 1}},
        // truncate(0.5 x 3 + 0.5) = 2, the rest 1.
        {{1000, 1000}, 3, {2, 1}},
        // A small second region may get nobody: truncate(0.9 x 2 + 0.5) = 2, the rest 0.
        {{9000, 1000}, 2, {2, 0}},
        {{5000}, 8, {8}},
        // truncate(0.25 x 8 + 0.5) = 2, truncate(0.5 x 8 + 0.5 - 2) = 2, truncate(0.75 x 8 + 0.5 - 4) = 2.
        {{1000, 1000, 1000, 1000}, 8, {2, 2, 2, 2}},
    };
    for (Case const& c : cases) {
        std::vector<int> shares(c.cells.size(), -1);
        Share_Start_Points(c.cells.data(), shares.data(), int(c.cells.size()), c.players);
        EXPECT_EQ(shares, c.shares) << c.cells.size() << " regions, " << c.players << " players";
    }

    // Larger first; equal sizes by ascending number; thousands of regions keep the order.
    EXPECT_LT(Start_Order_Key(5, 3000, 6), Start_Order_Key(0, 1000, 6));
    EXPECT_LT(Start_Order_Key(1, 1000, 6), Start_Order_Key(2, 1000, 6));
    EXPECT_EQ(Start_Order_Key(2, 1000, 6), 2 + 499000LL * 6);
    EXPECT_LT(Start_Order_Key(4999, 401, 5000), Start_Order_Key(0, 400, 5000));
    EXPECT_LT(Start_Order_Key(0, 400, 5000), Start_Order_Key(1, 400, 5000));

    EXPECT_EQ(Forest_Budget(0, 50, 500), 175);
    EXPECT_EQ(Forest_Budget(3, 100, 200), 200);
    EXPECT_EQ(Forest_Budget(2, 0, 500), 0);
    EXPECT_EQ(Forest_Budget(1, 70, 0), 0);
}

TEST_F(Starts, SpreadCellsAreFarthestPoints) {
    Bare_Map();
    MapSeedClass& s = RandomMapGen.Settings;
    struct Case {
        int layout, players, start_points;
        std::vector<Cell> candidates;
        std::vector<Cell> picks;
    } const cases[] = {
        // H = (0 + 2) x 2 = 4. The farthest pair is 1-2; then the farthest from what is picked.
        {0,
         2,
         2,
         {{75, 70}, {70, 70}, {90, 70}, {80, 70}, {71, 70}},
         {{70, 70}, {90, 70}, {80, 70}, {75, 70}}},
        // Both diagonals of the square are as long: the first pair found, 0-2, keeps it.
        {0, 2, 2, {{70, 70}, {80, 70}, {80, 80}, {70, 80}}, {{70, 70}, {80, 80}, {80, 70}, {70, 80}}},
        // One candidate is the pick; the wanted count does not matter.
        {100, 8, 8, {{77, 77}}, {{77, 77}}},
        // H = (1.5 + 2) x 2 = 7 but three candidates: three picks.
        {50, 4, 2, {{70, 70}, {72, 70}, {90, 90}}, {{70, 70}, {90, 90}, {72, 70}}},
        // A candidate listed twice: once both cells are picked every value is 0, the lowest wins.
        {0, 2, 2, {{70, 70}, {71, 70}, {70, 70}}, {{70, 70}, {71, 70}, {70, 70}}},
        // No players: every candidate, farthest first.
        {0, 2, 0, {{70, 70}, {71, 70}, {80, 70}}, {{70, 70}, {80, 70}, {71, 70}}},
    };
    for (Case const& c : cases) {
        s.VerditeLayout = c.layout;
        s.NumPlayers = c.players;
        MapRegionClass* region = Region_Of({CENTRE}, c.start_points);
        DynamicVectorClass<Cell> candidates;
        for (Cell const& cell : c.candidates) candidates.Add(cell);
        std::unique_ptr<DynamicVectorClass<Cell>> picks(region->Pick_Spread_Cells(candidates));
        ASSERT_NE(picks, nullptr);
        std::vector<Cell> got;
        for (int i = 0; i < picks->Count(); i++) got.push_back((*picks)[i]);
        EXPECT_EQ(got, c.picks) << c.layout << " " << c.players << " " << c.start_points;
        delete region;
    }

    // The wanted counts: 28 for eight players in one region, 7 for two of four at 50.
    struct Count {
        int layout, players, start_points, candidates, picks;
    } const counts[] = {{100, 8, 8, 122, 28}, {100, 8, 8, 20, 20}, {50, 4, 2, 30, 7}, {0, 2, 2, 30, 4}};
    for (Count const& c : counts) {
        s.VerditeLayout = c.layout;
        s.NumPlayers = c.players;
        MapRegionClass* region = Region_Of({CENTRE}, c.start_points);
        DynamicVectorClass<Cell> candidates;
        for (int i = 0; i < c.candidates; i++) candidates.Add(Cell{short(60 + i % 40), short(60 + i / 40 * 7)});
        std::unique_ptr<DynamicVectorClass<Cell>> picks(region->Pick_Spread_Cells(candidates));
        ASSERT_NE(picks, nullptr);
        EXPECT_EQ(picks->Count(), c.picks) << c.layout << " " << c.players << " " << c.candidates;
        delete region;
    }

    // Nothing to pick from: an empty list for a region with players, none without.
    MapRegionClass* region = Region_Of({CENTRE}, 2);
    DynamicVectorClass<Cell> none;
    std::unique_ptr<DynamicVectorClass<Cell>> empty(region->Pick_Spread_Cells(none));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Count(), 0);
    region->StartPoints = 0;
    EXPECT_EQ(region->Pick_Spread_Cells(none), nullptr);
    delete region;
}

namespace {

void Pick_Starts(MapRegionClass* region, int first) {
#if TV2_EDITION_QM
    region->Pick_Start_Points(first);
#else
    region->Place_Start_Points(first);
#endif
}

} // namespace

TEST_F(Starts, StartsStandOnRoadGroundInsideTheVisibleArea) {
    Bare_Map();
    RandomMapGen.Settings.VerditeLayout = 0;
    RandomMapGen.Settings.NumPlayers = 2;
    MapRegionClass* region = Region_Of(Block(70, 69, 20, 20), 2);
#if TV2_EDITION_QM
    for (Cell& cell : Scen->RandomStartCells) cell = Cell{5, 5};
#endif
    // Every cell of the block passes, so every attempt is a candidate: 1 + target draws.
    Random2Class const before = RMGRandom;
    unsigned const target = Pick_Random_UInt(0, 2) + 15 * 2;
    RMGRandom = before;
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    Pick_Starts(region, 3);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 1 + target);
    TRect<int> const local = Map.LocalSize;
    TRect<int> const allowed{local.X + 4, local.Y + 4, local.Width - 8, local.Height - 8};
    for (int n = 3; n < 5; n++) {
        ASSERT_TRUE(Scen->Is_Valid_Waypoint(n)) << n;
        Cell const start = Scen->Get_Waypoint_Cell(n);
        EXPECT_NE(Map[start].Flags & CellClass::FLAG_WAYPOINT, 0u) << n;
        EXPECT_TRUE(Map.In_Area_Radar(allowed, start, true)) << n;
        EXPECT_TRUE(RandomMapGen.Can_Place_Paved_Road(TRect<int>{start.X - 3, start.Y - 3, 6, 6}, false, false));
    }
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(2));
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(5));
    // Four picks, the two starts among them: two spread cells stay.
    ASSERT_NE(region->SpreadCells, nullptr);
    EXPECT_EQ(region->SpreadCells->Count(), 2);
#if TV2_EDITION_QM
    EXPECT_EQ(Scen->RandomStartCells[0], Scen->Get_Waypoint_Cell(3));
    EXPECT_EQ(Scen->RandomStartCells[1], Scen->Get_Waypoint_Cell(4));
    for (int i = 2; i < 8; i++) EXPECT_EQ(Scen->RandomStartCells[i], CELL_NONE) << i;
#endif
    delete region;

    // A region whose cells all lie near the edge: 300 attempts, no start, no spread cell.
    Scen->Clear_Waypoint(3);
    Scen->Clear_Waypoint(4);
    std::vector<Cell> edge;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (MapRegionClass::Is_On_Map(cell->CellID) && !Map.In_Area_Radar(allowed, cell->CellID, true))
            edge.push_back(cell->CellID);
    region = Region_Of(edge, 1);
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    Pick_Starts(region, 0);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 301u);
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(0));
    ASSERT_NE(region->SpreadCells, nullptr);
    EXPECT_EQ(region->SpreadCells->Count(), 0);
    // Without players nothing is picked and the region keeps no list.
    region->StartPoints = 0;
    delete region->SpreadCells;
    region->SpreadCells = nullptr;
    Pick_Starts(region, 0);
    EXPECT_EQ(region->SpreadCells, nullptr);
    delete region;
}

TEST_F(Starts, TheFourHundredNearestClearCellsAreProtected) {
    Bare_Map();
    RandomMapGen.Settings.NumPlayers = 1;
    Scen->Set_Waypoint(0, CENTRE);
    EXPECT_TRUE(RandomMapGen.Init_Start_Points());
    EXPECT_EQ(Inviolate_Count(), 400);
    // The nearest: every cell nearer than the farthest protected one is protected too.
    double farthest = 0.0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (MapRegionClass::Get_Cell_Data(cell->CellID)->IsInviolate)
            farthest = std::max(farthest, Distance(cell->CellID, CENTRE));
    EXPECT_GT(farthest, 10.0);
    EXPECT_LT(farthest, 12.0) << "400 cells make a disc of radius about 11.3";
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        bool const inviolate = MapRegionClass::Get_Cell_Data(cell->CellID)->IsInviolate;
        double const d = Distance(cell->CellID, CENTRE);
        if (d < farthest) EXPECT_TRUE(inviolate) << cell->CellID.X << "," << cell->CellID.Y;
        if (d > farthest) EXPECT_FALSE(inviolate) << cell->CellID.X << "," << cell->CellID.Y;
    }

    // A start walled in by rough ground protects only itself.
    Bare_Map();
    for (int facing = 0; facing < 8; facing++)
        Map[::Adjacent_Cell(CENTRE, FacingType(facing))].IsoTileTypeIndex = IsometricTileTypeClass::RoughTile;
    Scen->Set_Waypoint(0, CENTRE);
    RandomMapGen.Init_Start_Points();
    EXPECT_EQ(Inviolate_Count(), 1);
    EXPECT_TRUE(MapRegionClass::Get_Cell_Data(CENTRE)->IsInviolate);

    // A pocket of 5 x 6 clear cells in rough ground: all 30, and nothing past the rough.
    Bare_Map();
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        cell->IsoTileTypeIndex = IsometricTileTypeClass::RoughTile;
    for (Cell const& cell : Block(77, 76, 5, 6)) Map[cell].IsoTileTypeIndex = 0;
    Scen->Set_Waypoint(0, CENTRE);
    RandomMapGen.Init_Start_Points();
    EXPECT_EQ(Inviolate_Count(), 30);

    // Two players far apart: the second's fill is not stopped by the first's marks.
    Bare_Map();
    RandomMapGen.Settings.NumPlayers = 2;
    Scen->Set_Waypoint(0, Cell{60, 60});
    Scen->Set_Waypoint(1, Cell{100, 100});
    RandomMapGen.Init_Start_Points();
    EXPECT_EQ(Inviolate_Count(), 800);
    // A player without a start has nothing protected.
    Bare_Map();
    Scen->Set_Waypoint(1, Cell{100, 100});
    RandomMapGen.Init_Start_Points();
    EXPECT_EQ(Inviolate_Count(), 400);
}

TEST_F(Starts, PlayersAreSharedOverTheZoneRegionsBySize) {
    // Flat ground: one region holds both players.
    Bare_Map();
    RandomMapGen.Settings.NumPlayers = 2;
    RandomMapGen.Settings.MapType = 3;
    RandomMapGen.Settings.VerditeLayout = 0;
    EXPECT_TRUE(Generate_Starting_Points());
    ASSERT_EQ(MapRegionClass::MapRegions.Count(), 1);
    EXPECT_EQ(MapRegionClass::MapRegions[0]->StartPoints, 2);
    ASSERT_TRUE(Scen->Is_Valid_Waypoint(0));
    ASSERT_TRUE(Scen->Is_Valid_Waypoint(1));
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(2));
    // Farthest-point sampling puts them well apart on a 70-cell map.
    EXPECT_GT(Distance(Scen->Get_Waypoint_Cell(0), Scen->Get_Waypoint_Cell(1)), 30.0);

    // Water across the map: a large region, a smaller one and a speck below the minimum.
    Bare_Map();
    RandomMapGen.Settings.NumPlayers = 3;
    // A sea map's amphibious zone joins the land across the water; each piece is a region.
    RandomMapGen.Settings.MapType = 1;
    int const water = IsometricTileTypeClass::WaterSet;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        int const x = cell->CellID.X;
        int const y = cell->CellID.Y;
        // Bands across the diamond on the diagonal x - y; a small square island inside the second.
        if ((x - y >= 24 && x - y <= 28)) cell->IsoTileTypeIndex = water;
        if (x - y > 28) cell->IsoTileTypeIndex = water;
        if (x - y > 34 && x - y < 46 && x + y > 150 && x + y < 162) cell->IsoTileTypeIndex = 0;
    }
    Recalc();
    EXPECT_TRUE(Generate_Starting_Points());
    ASSERT_EQ(MapRegionClass::MapRegions.Count(), 1) << "the island is below the minimum";
    Bare_Map();
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        int const d = cell->CellID.X - cell->CellID.Y;
        if (d >= 20 && d <= 22) cell->IsoTileTypeIndex = water;
        if (d > 60) cell->IsoTileTypeIndex = water;
    }
    Recalc();
    EXPECT_TRUE(Generate_Starting_Points());
    ASSERT_EQ(MapRegionClass::MapRegions.Count(), 2);
    MapRegionClass* large = MapRegionClass::MapRegions[0];
    MapRegionClass* small = MapRegionClass::MapRegions[1];
    if (small->CellCount > large->CellCount) std::swap(large, small);
    // The counts, and the shares worked from them as the pass does.
    int counted[2] = {0, 0};
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        int const region = MapRegionClass::Get_Cell_Data(cell->CellID)->Region;
        if (region == large->ID) counted[0]++;
        if (region == small->ID) counted[1]++;
    }
    EXPECT_EQ(large->CellCount, counted[0]);
    EXPECT_EQ(small->CellCount, counted[1]);
    EXPECT_EQ(large->Cells.Count(), counted[0]);
    double const part = double(counted[0]) / double(counted[0] + counted[1]);
    ASSERT_GT(part, 0.5);
    ASSERT_LT(part, 5.0 / 6.0) << "the band leaves the smaller one a share";
    EXPECT_EQ(large->StartPoints, int(part * 3 + 0.5));
    EXPECT_EQ(small->StartPoints, 3 - large->StartPoints);
    // The larger region's players come first.
    for (int n = 0; n < 3; n++) {
        ASSERT_TRUE(Scen->Is_Valid_Waypoint(n)) << n;
        int const region = MapRegionClass::Get_Cell_Data(Scen->Get_Waypoint_Cell(n))->Region;
        EXPECT_EQ(region, n < large->StartPoints ? large->ID : small->ID) << n;
    }
    EXPECT_EQ(Region_First_Start(large), 0);
    EXPECT_EQ(Region_First_Start(small), large->StartPoints);

    // All water but specks: no region, no start.
    Bare_Map();
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        cell->IsoTileTypeIndex = water;
    for (Cell const& cell : Block(70, 70, 10, 10)) Map[cell].IsoTileTypeIndex = 0;
    Recalc();
#if TV2_EDITION_QM
    Scen->Set_Waypoint(0, CENTRE);
    Record_Random_Map_Start_Positions();
    Scen->Clear_Waypoint(0);
    ASSERT_EQ(Random_Map_Start_Position_Count(), 1);
#endif
    EXPECT_TRUE(Generate_Starting_Points());
    EXPECT_EQ(MapRegionClass::MapRegions.Count(), 0);
    EXPECT_FALSE(Scen->Is_Valid_Waypoint(0));
#if TV2_EDITION_QM
    EXPECT_EQ(Random_Map_Start_Position_Count(), 0) << "the record is rebuilt all the same";
#endif
}

namespace {

BuildingTypeClass* Tower() {
    int const index = BuildingTypeClass::From_Name("DEMOTOWR");
    return index >= 0 ? BuildingTypes[index] : nullptr;
}

HouseClass* Neutral() {
    int const country = HouseTypeClass::From_Name("Neutral");
    if (country < 0) return nullptr;
    if (HouseClass* house = House_From_HousesType(HousesType(country))) return house;
    return new HouseClass(HouseTypes[country]);
}

int Live_Buildings() {
    return Buildings.Count();
}

} // namespace

TEST_F(Starts, NeutralBuildingsNeedFlatClearFreeVisibleGround) {
    Bare_Map();
    BuildingTypeClass* tower = Tower();
    ASSERT_NE(tower, nullptr);
    HouseClass* neutral = Neutral();
    ASSERT_NE(neutral, nullptr);
    Rule->NeutralTechBuildings.Clear();
    Rule->NeutralTechBuildings.Add(tower);

    // One good cell: the building stands there, the Neutral house's.
    MapRegionClass* region = Region_Of({CENTRE}, 0);
    auto place = [&]() {
#if TV2_EDITION_QM
        region->Place_Neutral_Building();
#else
        region->Place_Neutral_Tech_Building();
#endif
    };
    int const before = Live_Buildings();
    place();
    ASSERT_EQ(Live_Buildings(), before + 1);
    BuildingClass* placed = Buildings[Buildings.Count() - 1];
    EXPECT_EQ(placed->Get_Cell(), CENTRE);
    EXPECT_EQ(placed->House, neutral);
    EXPECT_FALSE(placed->IsInLimbo);
    delete placed;
    Recalc();

    // Every refusal of a foundation cell of a 2 x 2 building: 1 type draw and 100 cell draws, and
    // the building is gone again.
    int const power = BuildingTypeClass::From_Name("DEMOPOWR");
    ASSERT_GE(power, 0);
    Rule->NeutralTechBuildings.Clear();
    Rule->NeutralTechBuildings.Add(BuildingTypes[power]);
    Cell const corner{short(CENTRE.X + 1), short(CENTRE.Y + 1)};
    struct Refusal {
        char const* why;
        void (*spoil)(Cell const&);
    } const refusals[] = {
        {"rough tile", [](Cell const& c) { Map[c].IsoTileTypeIndex = IsometricTileTypeClass::RoughTile; }},
        {"another level", [](Cell const& c) { Map[c].Level = 5; }},
        {"rock", [](Cell const& c) { Map[c].Land = LAND_ROCK; }},
        {"inviolate", [](Cell const& c) { MapRegionClass::Get_Cell_Data(c)->IsInviolate = true; }},
    };
    for (Refusal const& r : refusals) {
        Bare_Map();
        region = Region_Of({CENTRE}, 0);
        r.spoil(corner);
        CountedGenerator = &RMGRandom;
        CountedDraws = 0;
        place();
        CountedGenerator = nullptr;
        EXPECT_EQ(CountedDraws, 101u) << r.why;
        EXPECT_EQ(Live_Buildings(), before) << r.why;
    }
    // The same building on good ground stands.
    Bare_Map();
    region = Region_Of({CENTRE}, 0);
    place();
    EXPECT_EQ(Live_Buildings(), before + 1);
    // Occupied by a first building, and outside the visible rectangle.
    Rule->NeutralTechBuildings.Clear();
    Rule->NeutralTechBuildings.Add(tower);
    Bare_Map();
    region = Region_Of({CENTRE}, 0);
    place();
    ASSERT_EQ(Live_Buildings(), before + 1);
    place();
    EXPECT_EQ(Live_Buildings(), before + 1) << "the cell is taken";
    Bare_Map();
    Cell outside{0, 0};
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr && outside == CELL_NONE; cell = Map.Iterate())
        if (MapRegionClass::Is_On_Map(cell->CellID) && !Map.In_Local_Radar(cell->CellID, true)) outside = cell->CellID;
    ASSERT_NE(outside, CELL_NONE);
    region = Region_Of({outside}, 0);
    place();
    EXPECT_EQ(Live_Buildings(), before);

    // An empty list: no building and no draw.
    Bare_Map();
    region = Region_Of({CENTRE}, 0);
    Rule->NeutralTechBuildings.Clear();
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    place();
    EXPECT_EQ(CountedDraws, 0u);
    // The whole map still draws its count.
    RandomMapGen.Settings.MapType = 1;
    CountedDraws = 0;
    RandomMapGen.Generate_Neutral_Buildings();
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 1u);
    EXPECT_EQ(Live_Buildings(), before);
}

TEST_F(Starts, NeutralBuildingsByMapType) {
    BuildingTypeClass* tower = Tower();
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(Neutral(), nullptr);
    Rule->NeutralTechBuildings.Clear();
    Rule->NeutralTechBuildings.Add(tower);
    int const before = Live_Buildings();
    // A pick among n values from the word in the middle of value v.
    auto word = [](unsigned v, unsigned n) { return unsigned((double(v) + 0.5) / double(n) * 4294967295.0); };

    // Team continents: A = 0 makes nothing; A = 2 two rounds over the regions with players.
    for (unsigned rounds : {0u, 2u}) {
        Bare_Map();
        RandomMapGen.Settings.MapType = 2;
        MapRegionClass* players = Region_Of(Block(70, 70, 10, 10), 2);
        Region_Of(Block(90, 90, 5, 5), 0);
        (void)players;
        std::vector<unsigned> draws{word(rounds, 3)};
        // Each building: its type, then a cell of the region.
        for (unsigned i = 0; i < rounds; i++) {
            draws.push_back(word(0, 1));
            draws.push_back(word(unsigned(11 + 22 * i), 100));
        }
        tv2test::Load_Draws({});
        for (size_t i = 0; i < draws.size(); i++) RMGRandom.Table[i] = draws[i];
        RandomMapGen.Generate_Neutral_Buildings();
        ASSERT_EQ(Live_Buildings(), before + int(rounds)) << rounds;
        for (int i = before; i < Live_Buildings(); i++) {
            int const region = MapRegionClass::Get_Cell_Data(Buildings[i]->Get_Cell())->Region;
            EXPECT_EQ(region, players->ID) << "only regions with players get buildings";
        }
    }
    // Any other type: A = 4 buildings anywhere on clear ground, each with its own type draw.
    Bare_Map();
    RandomMapGen.Settings.MapType = 3;
    RMGRandom = Random2Class(7);
    Random2Class copy = RMGRandom;
    unsigned const count = unsigned(double(unsigned(copy())) / 4294967295.0 * 5.0);
    RandomMapGen.Generate_Neutral_Buildings();
    EXPECT_EQ(Live_Buildings(), before + int(count > 4 ? 4 : count));
    for (int i = before; i < Live_Buildings(); i++) {
        Cell const at = Buildings[i]->Get_Cell();
        EXPECT_TRUE(Map.In_Local_Radar(at, true));
        EXPECT_EQ(Buildings[i]->Class, tower);
    }
}

} // namespace starts_cases
