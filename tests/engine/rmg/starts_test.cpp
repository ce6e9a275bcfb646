// The players' start points and their protected ground, the neutral buildings, the resource
// fields and the ground's dressing, on the demo data's generated maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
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
#include "tests/engine/rmg/demo_game.h"
#include "tests/engine/rmg/stream_draws.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

// Named: the suite's files share one unity source.
namespace starts_cases {

namespace {

constexpr bool QM = TV2_EDITION_QM != 0;

Cell const CENTRE{79, 78};

double Distance(Cell const& a, Cell const& b) {
    int const dx = a.X - b.X;
    int const dy = a.Y - b.Y;
    return fastmath::sqrt(double(dx * dx + dy * dy));
}

} // namespace

// The demo data's rules with what the generator names beside them: its 25 trees and the resource's
// 3, like the demo tree, and one neutral tech building. The demo's own game stays as it is.
void Add_Generator_Types(std::string const& folder) {
    std::string const path = folder + (QM ? "/RULESMD.INI" : "/RULES.INI");
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << path;
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    std::string entries;
    std::string sections;
    auto tree = [&](std::string const& id) {
        entries += "G" + id + "=" + id + "\r\n";
        sections += "[" + id + "]\r\nName=Demo Tree\r\nTemperateOccupationBits=7\r\n";
    };
    char name[16];
    for (int k = 1; k <= 25; k++) {
        std::snprintf(name, sizeof name, "TREE%d%d", k / 10, k % 10);
        tree(name);
    }
    for (int k = 1; k <= 3; k++) {
        std::snprintf(name, sizeof name, "VRDTRE0%d", k);
        tree(name);
    }
    std::string const list = "[TerrainTypes]\r\n";
    size_t const at = text.find(list);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + list.size(), entries);
    std::string const ai = "[AI]\r\n";
    size_t const ai_at = text.find(ai);
    if (ai_at != std::string::npos) {
        text.insert(ai_at + ai.size(), "NeutralTechBuildings=DEMOTOWR\r\n");
    } else {
        sections += "[AI]\r\nNeutralTechBuildings=DEMOTOWR\r\n";
    }
    text += "\r\n" + sections;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// The demo data's game after its start-up and one two-player inland map of flat ground.
class Starts : public rmgtest::DemoGame {
protected:
    void Add_Data() override { ASSERT_NO_FATAL_FAILURE(Add_Generator_Types(tree.data())); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start_Game());
        Generate(3, 2, 0);
        // Objects are put on the map only in a running game, as a generation's are; the first map
        // is made before, while its cells still hold the last start-up's drawers.
        GameActive = true;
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
        rmgtest::Generate_Quietly();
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
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            cell->Recalc_Attributes(-1);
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
};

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
        for (int i = 0; i < c.candidates; i++)
            candidates.Add(Cell{short(60 + i % 40), short(60 + i / 40 * 7)});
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
        EXPECT_TRUE(
            RandomMapGen.Can_Place_Paved_Road(TRect<int>{start.X - 3, start.Y - 3, 6, 6}, false, false));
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
        if (d < farthest) {
            EXPECT_TRUE(inviolate) << cell->CellID.X << "," << cell->CellID.Y;
        }
        if (d > farthest) {
            EXPECT_FALSE(inviolate) << cell->CellID.X << "," << cell->CellID.Y;
        }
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
    // A sea map's amphibious zone joins the land across the water; each land mass is a region.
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
        if (MapRegionClass::Is_On_Map(cell->CellID) && !Map.In_Local_Radar(cell->CellID, true))
            outside = cell->CellID;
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

TEST_F(Starts, AnArchipelagosEmptyIslandGetsABuildingEveryOtherTime) {
    ASSERT_NE(Tower(), nullptr);
    ASSERT_NE(Neutral(), nullptr);
    int placed = 0;
    int skipped = 0;
    for (unsigned seed = 1; seed <= 16; seed++) {
        Bare_Map();
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            cell->IsoTileTypeIndex = IsometricTileTypeClass::WaterSet;
        // Three islands of 441 cells; two players share them, the last in order gets nobody.
        for (Cell const& cell : Block(50, 58, 21, 21)) Map[cell].IsoTileTypeIndex = 0;
        for (Cell const& cell : Block(80, 58, 21, 21)) Map[cell].IsoTileTypeIndex = 0;
        for (Cell const& cell : Block(65, 85, 21, 21)) Map[cell].IsoTileTypeIndex = 0;
        Recalc();
        MapSeedClass& s = RandomMapGen.Settings;
        s.MapType = 0;
        s.NumPlayers = 2;
        s.VerditeLayout = 0;
        RMGRandom = Random2Class(seed);
        int const before = Live_Buildings();
        Generate_Starting_Points();
        ASSERT_EQ(MapRegionClass::MapRegions.Count(), 3) << seed;
        int const made = Live_Buildings() - before;
        ASSERT_LE(made, 1) << seed;
        (made == 1 ? placed : skipped)++;
        for (int i = before; i < Live_Buildings(); i++) {
            int const id = MapRegionClass::Get_Cell_Data(Buildings[i]->Get_Cell())->Region;
            MapRegionClass const* island = MapRegionClass::From_ID(id);
            ASSERT_NE(island, nullptr);
            EXPECT_EQ(island->StartPoints, 0) << "only the empty island, seed " << seed;
        }
    }
    EXPECT_GT(placed, 0);
    EXPECT_GT(skipped, 0);
}

namespace {

// The resource's placements within `radius` of a cell: one for the overlay and one per stage.
struct Field {
    int placements = 0;
    int cells = 0;
    int first_kind = 0;
    int second_kind = 0;
    int highest = 0;
};

Field Field_Around(Cell const& centre, double radius) {
    Field field;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (Distance(cell->CellID, centre) > radius) continue;
        int const overlay = cell->OverlayTypeIndex;
        bool const first = overlay >= 102 && overlay <= 113;
        bool const second = overlay >= 27 && overlay <= 38;
        if (!first && !second) continue;
        field.cells++;
        field.placements += 1 + cell->OverlayData;
        field.highest = std::max(field.highest, int(cell->OverlayData));
        (first ? field.first_kind : field.second_kind)++;
    }
    return field;
}

int Terrains_At(Cell const& cell, char const* prefix) {
    int count = 0;
    for (int i = 0; i < Terrains.Count(); i++) {
        TerrainClass const* terrain = Terrains[i];
        if (terrain == nullptr || terrain->IsInLimbo || terrain->Get_Cell() != cell) continue;
        if (std::string(terrain->Class_Of()->ID_Name()).rfind(prefix, 0) == 0) count++;
    }
    return count;
}

// The demo data's rules name no trees of the generator's names: the cases make them, read as the
// rules' own types are, so that each stands on its one cell.
void Make_Tree_Types() {
    char name[16];
    auto make = [](char const* id) {
        TerrainTypeClass* type = TerrainTypeClass::Find_Or_Make(id);
        if (type == nullptr || RuleINI == nullptr) return;
        RuleINI->Put_String(id, "Name", id);
        type->Read_INI(*RuleINI);
    };
    for (int k = 1; k <= 25; k++) {
        std::snprintf(name, sizeof name, "TREE%d%d", k / 10, k % 10);
        make(name);
    }
    for (int k = 1; k <= 3; k++) {
        std::snprintf(name, sizeof name, "VRDTRE0%d", k);
        make(name);
    }
}

// The stream's next draws as the resource pass makes them, taken on copies.
struct Peek {
    Random2Class random = RMGRandom;
    NormalDistribution gaussian = RMGGaussian;
    void Restore() const {
        RMGRandom = random;
        RMGGaussian = gaussian;
    }
};

} // namespace

TEST_F(Starts, ResourceAmountsFollowTheSettings) {
    struct Case {
        int verdite, minimum, maximum;
        int amount; // truncate(0.5 x V) for a region without players
    } const cases[] = {{20, 2500, 5500, 1550},
                       {100, 2500, 5500, 2750},
                       {0, 0, 5500, 0},
                       {50, 1, 1, 0},
                       // The bounds' difference passes an int: the amount is still worked in double.
                       {50, -2147483647 - 1, 2147483647, 0}};
    for (Case const& c : cases) {
        Bare_Map();
        MapSeedClass& s = RandomMapGen.Settings;
        s.MapType = 3;
        s.Resources = 0;
        s.Verdite = c.verdite;
        RandomMapGen.RMGMinimumVerdite = c.minimum;
        RandomMapGen.RMGMaximumVerdite = c.maximum;
        std::vector<Cell> const cells = Block(60, 60, 40, 40);
        MapRegionClass* region = Region_Of(cells, 0);
        region->SpreadCells = new DynamicVectorClass<Cell>;
        region->SpreadCells->Add(CENTRE);
        // The nearest-field rule draws a reference cell; then the field's deviation.
        Peek const peek;
        Pick_Random_UInt(0, unsigned(cells.size() - 1));
        double const deviation = Sample_Truncated_Normal(0.0, 50.0, -100.0, 100.0);
        peek.Restore();
        RandomMapGen.Create_Verdite();
        Field const field = Field_Around(CENTRE, 40.0);
        if (c.amount == 0) {
            EXPECT_EQ(field.cells, 0) << c.verdite << " " << c.minimum;
        } else {
            EXPECT_EQ(field.placements, int(deviation + c.amount)) << c.verdite;
            // The only spread cell is the nearest: the field is of the second kind.
            EXPECT_EQ(field.first_kind, 0);
            EXPECT_EQ(field.highest, 11) << "the middle is full, and never fuller";
        }
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Starts, HomeFieldsGrowWithTheDistanceToTheOtherFields) {
    Make_Tree_Types();
    Cell const a{60, 60};
    Cell const b{100, 100};
    Cell const near_field{60, 95};
    Cell const far_field{95, 60};
    double const mean_a = (Distance(a, near_field) + Distance(a, far_field)) / 2;
    double const mean_b = (Distance(b, near_field) + Distance(b, far_field)) / 2;
    ASSERT_LT(mean_a, mean_b);
    int const home_b = int((mean_b - mean_a) * 15) + 500;
    EXPECT_EQ(home_b, 579) << "35.0 and 40.31: 5.31 cells of extra mean distance";

    // Inland with moderate resources: the nearest field is of the second kind, the rest and the
    // homes of the first. A continent with extreme resources: the homes of the second kind.
    struct Case {
        int type, resources;
        bool nearest_second, homes_second;
    } const cases[] = {{3, 0, true, false}, {1, 3, false, true}, {2, 3, true, false}, {0, 0, false, false}};
    for (Case const& c : cases) {
        Bare_Map();
        MapSeedClass& s = RandomMapGen.Settings;
        s.MapType = c.type;
        s.Resources = c.resources;
        s.Verdite = 0;
        RandomMapGen.RMGMinimumVerdite = 100;
        RandomMapGen.RMGMaximumVerdite = 100;
        MapRegionClass* region = Region_Of(Block(50, 50, 60, 60), 2);
        region->SpreadCells = new DynamicVectorClass<Cell>;
        region->SpreadCells->Add(near_field);
        region->SpreadCells->Add(far_field);
        Scen->Set_Waypoint(0, a);
        Scen->Set_Waypoint(1, b);
        RandomMapGen.Create_Verdite();
        // A first-kind field of the demo data is one placement per cell: about 14 cells across.
        Field const home_a_field = Field_Around(a, 22.0);
        Field const home_b_field = Field_Around(b, 22.0);
        EXPECT_EQ(home_a_field.placements, 500) << c.type << " " << c.resources;
        EXPECT_EQ(home_b_field.placements, home_b) << c.type << " " << c.resources;
        EXPECT_EQ(home_a_field.second_kind > 0, c.homes_second) << c.type;
        EXPECT_EQ(home_a_field.first_kind > 0, !c.homes_second) << c.type;
        EXPECT_EQ(Terrains_At(a, "VRDTRE"), c.homes_second ? 0 : 1) << "a tree at a first-kind centre";
        Field const nearest = Field_Around(near_field, 12.0);
        Field const other = Field_Around(far_field, 12.0);
        EXPECT_EQ(nearest.second_kind > 0, c.nearest_second) << c.type << " " << c.resources;
        EXPECT_EQ(other.second_kind, 0) << c.type;
        EXPECT_LE(nearest.placements, 200);
        EXPECT_LE(home_b_field.highest, 11);
        MapRegionClass::Delete_All_Regions();
    }
}

TEST_F(Starts, AFieldWalksThroughProtectedGroundAndRepeatsWhenBoxedIn) {
    Make_Tree_Types();
    // Boxed in by rough ground: ten waves, each thickening the start only; one tree.
    Bare_Map();
    for (int facing = 0; facing < 8; facing++)
        Map[::Adjacent_Cell(CENTRE, FacingType(facing))].IsoTileTypeIndex = IsometricTileTypeClass::RoughTile;
    RandomMapGen.Create_Verdite_Patch(CENTRE, 500, 1, false);
    EXPECT_EQ(Map[CENTRE].OverlayData, 9);
    EXPECT_GE(Map[CENTRE].OverlayTypeIndex, 102);
    EXPECT_LE(Map[CENTRE].OverlayTypeIndex, 113);
    EXPECT_EQ(Field_Around(CENTRE, 5.0).placements, 10);
    EXPECT_EQ(Terrains_At(CENTRE, "VRDTRE"), 1) << "the later waves find the tree standing";

    // A start inside protected ground: nothing protected changes, the field lies just outside.
    Bare_Map();
    RandomMapGen.Settings.NumPlayers = 1;
    Scen->Set_Waypoint(0, CENTRE);
    RandomMapGen.Init_Start_Points();
    RandomMapGen.Create_Verdite_Patch(CENTRE, 300, 1, true);
    Field const field = Field_Around(CENTRE, 30.0);
    EXPECT_EQ(field.placements, 300);
    EXPECT_EQ(field.first_kind, 0);
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (MapRegionClass::Get_Cell_Data(cell->CellID)->IsInviolate) {
            EXPECT_EQ(cell->OverlayTypeIndex, -1);
        }
    // A size below one makes nothing and draws nothing.
    CountedGenerator = &RMGRandom;
    CountedDraws = 0;
    RandomMapGen.Create_Verdite_Patch(Cell{60, 60}, 0, 1, false);
    CountedGenerator = nullptr;
    EXPECT_EQ(CountedDraws, 0u);
}

TEST_F(Starts, ShoresGetTheirOwnPatchChances) {
    Bare_Map();
    RandomMapGen.Settings.Vegetation = 50;
    ASSERT_GE(IsometricTileTypeClass::ShorePieces, 0);
    Map[CENTRE].IsoTileTypeIndex = IsometricTileTypeClass::ShorePieces;
    // A shore cell at the diamond's edge: its window's off-map cells get nothing.
    Cell edge{0, 0};
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr && edge == CELL_NONE; cell = Map.Iterate()) {
        Cell const c = cell->CellID;
        if (MapRegionClass::Is_On_Map(c) &&
            !MapRegionClass::Is_On_Map(Cell{short(c.X - 1), short(c.Y - 1)}) &&
            MapRegionClass::Find_Cell_Data(Cell{short(c.X - 1), short(c.Y - 1)}) != nullptr)
            edge = c;
    }
    ASSERT_NE(edge, CELL_NONE);
    Map[edge].IsoTileTypeIndex = IsometricTileTypeClass::ShorePieces;
    RandomMapGen.Seed_Vegetation();
    auto chances = [](int x, int y) {
        MapRegionClass::CellData const* r = MapRegionClass::Get_Cell_Data(Cell{short(x), short(y)});
        return std::make_tuple(r->RoughChance, r->GreenChance, r->SandChance);
    };
    double const a = 50 * 0.01 * 0.02;
    EXPECT_EQ(chances(CENTRE.X + 2, CENTRE.Y - 2), std::make_tuple(10 * a, 0.0, 0.005));
    EXPECT_EQ(chances(CENTRE.X, CENTRE.Y), std::make_tuple(10 * a, 0.0, 0.005));
    EXPECT_EQ(chances(CENTRE.X + 3, CENTRE.Y), std::make_tuple(a, 0.005, 0.005));
    EXPECT_EQ(chances(CENTRE.X - 5, CENTRE.Y + 7), std::make_tuple(0.01, 0.005, 0.005));
    EXPECT_EQ(chances(edge.X + 1, edge.Y + 1), std::make_tuple(10 * a, 0.0, 0.005));
    EXPECT_EQ(chances(edge.X - 1, edge.Y - 1), std::make_tuple(0.0, 0.0, 0.0)) << "off the map";
}

TEST_F(Starts, PatchesAndForestsStopWhereTheGroundDoes) {
    Make_Tree_Types();
    int const rough = IsometricTileTypeClass::RoughTile;
    auto tiles = [](int tile) {
        int count = 0;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            if (cell->IsoTileTypeIndex == tile) count++;
        return count;
    };
    Bare_Map();
    RandomMapGen.Place_Tile_Patch(&Map[CENTRE], rough, 30, 7, false);
    EXPECT_EQ(tiles(rough), 30);
    RandomMapGen.Place_Tile_Patch(&Map[Cell{60, 60}], rough, 0, 8, false);
    EXPECT_EQ(tiles(rough), 30);
    // A pocket of ten clear cells among overlays: ten.
    Bare_Map();
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) cell->OverlayTypeIndex = 5;
    for (Cell const& cell : Block(78, 78, 5, 2)) Map[cell].OverlayTypeIndex = -1;
    RandomMapGen.Place_Tile_Patch(&Map[Cell{78, 78}], rough, 30, 7, false);
    EXPECT_EQ(tiles(rough), 10);

    // Forests: at most N trees and 25 N nodes; a second one on the same start at most one tree.
    Bare_Map();
    int const trees = Terrains.Count();
    EXPECT_EQ(RandomMapGen.Place_Forest(&Map[CENTRE], 10, 1.0), 10) << "open ground, every cell taken";
    int visited = 0;
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
        if (RMGCellData[i].IsForestVisited) visited++;
    EXPECT_LE(visited, 250);
    EXPECT_GT(visited, 10);
    EXPECT_EQ(Terrains.Count(), trees + 10);
    EXPECT_LE(RandomMapGen.Place_Forest(&Map[CENTRE], 35, 1.0), 1);
    EXPECT_EQ(RandomMapGen.Place_Forest(&Map[Cell{0, 0}], 10, 1.0), 0) << "no start: nothing off the map";
    EXPECT_EQ(RandomMapGen.Place_Forest(nullptr, 10, 1.0), 0);
    // Protected ground is never walked; a density of 0 plants nothing.
    Bare_Map();
    RandomMapGen.Settings.NumPlayers = 1;
    Scen->Set_Waypoint(0, Cell{70, 70});
    RandomMapGen.Init_Start_Points();
    EXPECT_EQ(RandomMapGen.Place_Forest(&Map[CENTRE], 35, 0.0), 0);
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
        if (RMGCellData[i].IsInviolate) {
            EXPECT_FALSE(RMGCellData[i].IsForestVisited);
        }
}

TEST_F(Starts, TheDressingByTheaterAndVegetation) {
    Make_Tree_Types();
    auto count = [](auto test) {
        int n = 0;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            if (test(*cell)) n++;
        return n;
    };
    auto rocks = [](CellClass const& c) { return c.OverlayTypeIndex >= 168 && c.OverlayTypeIndex <= 177; };
    auto trees = [](CellClass const& c) {
        for (ObjectClass const* at = c.OccupierPtr; at != nullptr; at = at->NextObject)
            if (at->Fetch_RTTI() == RTTI_TERRAIN) return true;
        return false;
    };
    int const green = IsometricTileTypeClass::GreenTile;
    int const rough = IsometricTileTypeClass::RoughTile;
    auto greens = [green](CellClass const& c) {
        return c.IsoTileTypeIndex == green || c.Is_Tile_Clear_To_Green_LAT();
    };
    auto roughs = [rough](CellClass const& c) { return c.IsoTileTypeIndex == rough; };
    EXPECT_EQ(Map_Cell_Count() / 200, 63) << "the two-player map's rock limit";

    // Temperate with vegetation 0: no rough and no forest, but green patches and rocks.
    Bare_Map();
    RandomMapGen.Settings.Vegetation = 0;
    RandomMapGen.Settings.Width = 0;
    RandomMapGen.MaxTrees = 500;
    RandomMapGen.Seed_Vegetation();
    RMGRandom = Random2Class(11);
    RandomMapGen.Generate_Vegetation();
    EXPECT_EQ(count(roughs), 0);
    EXPECT_EQ(count(trees), 0);
    EXPECT_GT(count(greens), 0);
    EXPECT_LE(count(rocks), 63);
    // Rocks lie only where the ground was clear or green (173 on), or on sand's edges (168 to 172).
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
        if (rocks(*cell)) {
            EXPECT_EQ(cell->OverlayTypeIndex >= 173, !cell->Is_Tile_Clear_To_Sand_LAT())
                << cell->OverlayTypeIndex;
        }

    // Vegetation 50: forests up to the budget of 175 trees, rough patches too.
    Bare_Map();
    RandomMapGen.Settings.Vegetation = 50;
    RandomMapGen.Seed_Vegetation();
    RandomMapGen.Generate_Vegetation();
    EXPECT_GT(count(trees), 0);
    EXPECT_LE(count(trees), 175 + 34) << "the last forest may pass the budget by less than its size";
    EXPECT_GT(count(roughs), 0);

    // Snow: rough patches and forests only.
    Bare_Map();
    RandomMapGen.Seed_Arctic_Vegetation();
    RandomMapGen.Generate_Arctic_Vegetation();
    EXPECT_EQ(count(rocks), 0);
    EXPECT_EQ(count(greens), 0);
    EXPECT_GT(count(trees), 0);
    EXPECT_GT(count(roughs), 0);
}

namespace {

// Everything a generation leaves that the game reads, and the generation's draws.
std::string Map_Digest(unsigned draws) {
    std::string out = "draws " + std::to_string(draws) + "\n";
    for (int n = 0; n < 8; n++) {
        Cell const c = Scen->Get_Waypoint_Cell(n);
        out += "w" + std::to_string(n) + " " + std::to_string(c.X) + "," + std::to_string(c.Y) + "\n";
    }
    for (int i = 0; i < Terrains.Count(); i++) {
        TerrainClass const* t = Terrains[i];
        if (t == nullptr || t->IsInLimbo) continue;
        Cell const c = t->Get_Cell();
        out += std::string("t ") + t->Class_Of()->ID_Name() + " " + std::to_string(c.X) + "," +
               std::to_string(c.Y) + "\n";
    }
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* b = Buildings[i];
        if (b == nullptr || b->IsInLimbo) continue;
        Cell const c = b->Get_Cell();
        out += std::string("b ") + b->Class->ID_Name() + " " + std::to_string(c.X) + "," +
               std::to_string(c.Y) + " " +
               std::to_string(b->House != nullptr ? int(b->House->Class->CountryIndex) : -1) + " " +
               std::to_string(b->Strength) + "\n";
    }
    unsigned h = 0;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        for (int v : {cell->IsoTileTypeIndex, int(cell->SubTileIndex), int(cell->Level),
                      cell->OverlayTypeIndex, int(cell->OverlayData)})
            h = h * 1000003u + unsigned(v);
    }
    return out + "cells " + std::to_string(h) + "\n";
}

} // namespace

class WholePass : public Starts, public testing::WithParamInterface<int> {};

TEST_P(WholePass, SameMapsTwiceAndAStartForEveryPlayer) {
    int const type = GetParam();
    int trees = 0;
    int buildings = 0;
    for (int players : {2, 4, 8}) {
        for (int seed = 1; seed <= 5; seed++) {
            std::string digests[2];
            for (std::string& digest : digests) {
                MapSeedClass& s = RandomMapGen.Settings;
                s.Vegetation = 50;
                s.Verdite = 50;
                s.VerditeLayout = 50;
                s.Resources = 1;
                CountedGenerator = &RMGRandom;
                CountedDraws = 0;
                Generate(type, players, seed);
                CountedGenerator = nullptr;
                digest = Map_Digest(CountedDraws);
            }
            EXPECT_EQ(digests[0], digests[1])
                << "type " << type << ", " << players << " players, seed " << seed;
            for (size_t at = digests[0].find("\nt TREE"); at != std::string::npos;
                 at = digests[0].find("\nt TREE", at + 1))
                trees++;
            for (size_t at = digests[0].find("\nb "); at != std::string::npos;
                 at = digests[0].find("\nb ", at + 1))
                buildings++;
            if (players > 4) continue;
            for (int n = 0; n < players; n++)
                EXPECT_TRUE(Scen->Is_Valid_Waypoint(n))
                    << "type " << type << ", " << players << " players, seed " << seed << ": player " << n;
        }
    }
    EXPECT_GT(trees, 0) << "forests grow on every map type";
    // Fifteen maps of up to four neutral buildings each, or half the empty islands of an archipelago.
    EXPECT_GT(buildings, 0) << "type " << type;
}

INSTANTIATE_TEST_SUITE_P(MapTypes, WholePass, testing::Values(0, 1, 2, 3, 4));

} // namespace starts_cases
