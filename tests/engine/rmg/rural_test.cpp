// The hamlets' dirt roads: the pieces' exits, the pieces by facing, the piece search's draws and
// the road tree on open ground, where every exit ends in a piece of road.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/terrain.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"
#include "rmg/rural.h"
#include "tests/engine/rmg/demo_game.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/theater_files.h"

namespace {

#include "tests/engine/rmg/rural_roads.inc"

// Two streams at the same place give the same next draws.
bool Rural_Same_Place(Random2Class a, Random2Class b) {
    for (int i = 0; i < 4; i++)
        if (a() != b()) return false;
    return true;
}

TEST(RuralRoadTable, EveryPieceHasTheExitsOfTheWrittenList) {
    for (int i = 0; i < DIRT_ROAD_TILE_COUNT; i++) {
        RuralModelEntry const& want = RuralModelExits[i];
        DirtRoadTile const& have = DirtRoadTiles[i];
        ASSERT_EQ(have.LinkCount, want.count) << "entry " << i;
        for (int l = 0; l < want.count; l++) {
            EXPECT_EQ(int(have.Links[l].Facing), want.links[l][0]) << "entry " << i << " link " << l;
            EXPECT_EQ(have.Links[l].Offset.X, want.links[l][1]) << "entry " << i << " link " << l;
            EXPECT_EQ(have.Links[l].Offset.Y, want.links[l][2]) << "entry " << i << " link " << l;
        }
    }
    // The empty pieces and the default link.
    for (int i : {50, 67, 83, 100}) EXPECT_EQ(DirtRoadTiles[i].LinkCount, 0) << i;
    DirtRoadLink const link;
    EXPECT_EQ(int(link.Facing), -1);
    EXPECT_EQ(link.Offset, Cell(0, 0));
}

TEST(RuralRoadTable, TheLibraryListsThePiecesByFacingAndExitCount) {
    for (int f = 0; f < 8; f++) {
        for (int c = 1; c <= 4; c++) {
            std::vector<int> const& want = RuralModelLibrary[f][c - 1];
            ASSERT_EQ(RoadTileCounts[f][c - 1], int(want.size())) << "facing " << f << ", " << c << " exits";
            for (size_t k = 0; k < want.size(); k++) {
                int const entry = RoadTileLibrary[f][c - 1][k];
                EXPECT_EQ(entry, want[k]) << "facing " << f << ", " << c << " exits, item " << k;
                // Each listed piece has that many exits, one of them that way.
                DirtRoadTile const& piece = DirtRoadTiles[entry];
                EXPECT_EQ(piece.LinkCount, c) << entry;
                bool faces = false;
                for (int l = 0; l < piece.LinkCount; l++) faces = faces || piece.Links[l].Facing == f;
                EXPECT_TRUE(faces) << entry << " faces " << f;
            }
        }
    }
    // The straights and jogs follow the seven bends in every two-exit list.
    for (int f = 0; f < 8; f++) EXPECT_GT(RoadTileCounts[f][1], 7) << f;
}

// Moves the three road sets for a case and back.
struct RuralSets {
    RuralSets(int curve, int junction, int slopes)
        : curve(IsometricTileTypeClass::DirtRoadCurve), junction(IsometricTileTypeClass::DirtRoadJunction),
          slopes(IsometricTileTypeClass::DirtRoadSlopes) {
        IsometricTileTypeClass::DirtRoadCurve = curve;
        IsometricTileTypeClass::DirtRoadJunction = junction;
        IsometricTileTypeClass::DirtRoadSlopes = slopes;
    }
    ~RuralSets() {
        IsometricTileTypeClass::DirtRoadCurve = curve;
        IsometricTileTypeClass::DirtRoadJunction = junction;
        IsometricTileTypeClass::DirtRoadSlopes = slopes;
    }
    int curve, junction, slopes;
};

TEST(RuralRoadTable, TheIndexOfATileAndTheTypesTheTableTakes) {
    RuralSets const sets(200, 224, 400);
    struct Case {
        int tile, index;
    } const cases[] = {{200, 0},   {224, 24},  {300, 100}, {301, 0}, {199, 0},   {400, 101},
                       {403, 104}, {407, 108}, {408, 0},   {-1, 0},  {0xFFFF, 0}};
    for (Case const& k : cases) EXPECT_EQ(Dirt_Road_Tile_Index(k.tile), k.index) << k.tile;
    Init_Dirt_Roads();
    EXPECT_EQ(DirtRoadTiles[0].Tile, 200);
    EXPECT_EQ(DirtRoadTiles[100].Tile, 300);
    EXPECT_EQ(DirtRoadTiles[101].Tile, 400);
    EXPECT_EQ(DirtRoadTiles[108].Tile, 407);
}

// The piece search over tile types without tile data, which fit anywhere: only its draws decide.
class RuralSearch : public testing::Test {
protected:
    void SetUp() override {
        saved = RMGRandom;
        gaussian = RMGGaussian;
        Init_Dirt_Roads();
    }
    void TearDown() override {
        RMGRandom = saved;
        RMGGaussian = gaussian;
    }
    // A far range of types: none has data.
    RuralSets sets{90000, 90024, 90101};
    Random2Class saved;
    NormalDistribution gaussian;
};

TEST_F(RuralSearch, OneExitTakesOnePickAndNoNormalDraw) {
    RMGGaussian.HasSpare = true;
    RMGGaussian.Spare = 0.0;
    Random2Class const before = RMGRandom;
    unsigned const s = Pick_Random_UInt(0, 2);
    Random2Class const after = RMGRandom;
    RMGRandom = before;
    Cell const beyond(50, 60);
    for (int f = 0; f < 8; f++) {
        RMGRandom = before;
        IsometricTileType tile = 0;
        Cell origin;
        int exit = 7;
        ASSERT_TRUE(MapGeneratorClass::Find_Dirt_Road_Tile(FacingType(f), beyond, 1, tile, origin, exit));
        int const entry = RoadTileLibrary[f][0][s];
        EXPECT_EQ(tile, 90000 + entry) << f;
        EXPECT_EQ(exit, 0) << f;
        Cell const offset = DirtRoadTiles[entry].Links[0].Offset;
        EXPECT_EQ(origin, Cell(short(beyond.X - offset.X), short(beyond.Y - offset.Y))) << f;
        EXPECT_TRUE(Rural_Same_Place(RMGRandom, after)) << "one pick only";
        EXPECT_TRUE(RMGGaussian.HasSpare) << "no normal draw";
    }
}

TEST_F(RuralSearch, TwoExitsStartAmongTheStraightsBelowSevenTenths) {
    // A spare of 0 gives 2 exits; 2.5 gives 3.25, three exits, started anywhere in the list.
    for (int round = 0; round < 40; round++) {
        for (double spare : {0.0, 2.5}) {
            Random2Class const before = RMGRandom;
            int const f = round % 8;
            int const c = spare == 0.0 ? 2 : 3;
            int const m = RoadTileCounts[f][c - 1];
            bool straight = false;
            unsigned s;
            if (c == 2 && Random_Fraction() < 0.7) {
                straight = true;
                s = Pick_Random_UInt(7, unsigned(m - 1));
            } else {
                s = Pick_Random_UInt(0, unsigned(m - 1));
            }
            Random2Class const after = RMGRandom;
            RMGRandom = before;
            RMGGaussian.HasSpare = true;
            RMGGaussian.Spare = spare;
            IsometricTileType tile;
            Cell origin;
            int exit;
            ASSERT_TRUE(
                MapGeneratorClass::Find_Dirt_Road_Tile(FacingType(f), Cell(40, 40), 4, tile, origin, exit));
            int const entry = RoadTileLibrary[f][c - 1][s];
            EXPECT_EQ(tile, 90000 + entry) << round << " " << spare;
            if (straight) {
                EXPECT_GE(int(s), 7);
            }
            EXPECT_EQ(int(DirtRoadTiles[entry].Links[exit].Facing), f) << "the exit is the first that way";
            for (int l = 0; l < exit; l++) EXPECT_NE(int(DirtRoadTiles[entry].Links[l].Facing), f);
            EXPECT_TRUE(Rural_Same_Place(RMGRandom, after));
            EXPECT_FALSE(RMGGaussian.HasSpare);
        }
    }
}

TEST_F(RuralSearch, ANormalValueOutsideTheRangeIsDrawnAgain) {
    // -1 gives 1.5 and 5 gives 4.5, both outside 2..4 for a most of 4: the pair after decides.
    RMGGaussian.HasSpare = true;
    RMGGaussian.Spare = 5.0;
    IsometricTileType tile;
    Cell origin;
    int exit;
    ASSERT_TRUE(MapGeneratorClass::Find_Dirt_Road_Tile(FACING_E, Cell(40, 40), 4, tile, origin, exit));
    int const count = DirtRoadTiles[Dirt_Road_Tile_Index(tile)].LinkCount;
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 4);
}

// Flat pieces whose blocks cover their exits; kept for the run, as the tile types point into them.
std::vector<fixtures::TheaterBytes>& Rural_Piece_Files() {
    static std::vector<fixtures::TheaterBytes> files;
    if (files.empty()) {
        for (int i = 0; i < DIRT_ROAD_TILE_COUNT; i++) {
            DirtRoadTile const& piece = DirtRoadTiles[i];
            fixtures::TilePlan plan;
            for (int l = 0; l < piece.LinkCount; l++) {
                plan.width = std::max(plan.width, piece.Links[l].Offset.X + 1);
                plan.height = std::max(plan.height, piece.Links[l].Offset.Y + 1);
            }
            plan.slots.assign(size_t(plan.width * plan.height), fixtures::TileCellPlan{});
            files.push_back(fixtures::tile_file(plan));
        }
    }
    return files;
}

// The demo's game with the smallest generated map, and flat road pieces whose blocks cover their
// exits, laid over the first tile types.
class RuralRoads : public rmgtest::DemoGame {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start_Game());
        RMGCallback = MapGen_Call_Back;
        MapSeedClass& s = RandomMapGen.Settings;
        // The record's defaults for what the case does not set (other suites leave their own),
        // and no forest: tree types other suites made may still be listed.
        rmgtest::Reset_Generator_Settings();
        s.RegionSize = 0;
        s.Accessibility = 0;
        RandomMapGen.MaxTrees = 0;
        s.NumPlayers = 2;
        s.Width = 0;
        s.Height = 0;
        s.Seed = 0;
        s.Theater = 0;
        s.MapType = 3;
        s.WaterAmount = 0;
        Scen->IsReading = true;
        testing::internal::CaptureStderr();
        RandomMapGen.Generate_Random_Map(false, nullptr);
        testing::internal::GetCapturedStderr();
        Scen->IsReading = false;
        ASSERT_GT(IsometricTileTypes.Count(), DIRT_ROAD_TILE_COUNT) << "room for the road pieces";
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            cell->IsoTileTypeIndex = 0xFFFF;
            cell->SubTileIndex = 0;
            cell->Level = 4;
            cell->SlopeIndex = 0;
            // Nor the dressing's rocks, which block the way.
            cell->OverlayTypeIndex = -1;
            cell->OverlayData = 0;
        }
        // Nor the neutral buildings and the resource's trees.
        for (int i = Buildings.Count() - 1; i >= 0; i--) delete Buildings[i];
        for (int i = Terrains.Count() - 1; i >= 0; i--) delete Terrains[i];
        MapRegionClass::Alloc_Cell_Data();
        // The records know their cells, as a generation's set-up leaves them: the picks need it.
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
            MapRegionClass::Get_Cell_Data(cell->CellID)->Position = cell->CellID;
        // No ramp among the pieces' types: a ramp cell counts as free ground.
        ramps[0] = IsometricTileTypeClass::RampStart;
        ramps[1] = IsometricTileTypeClass::RampSmooth;
        IsometricTileTypeClass::RampStart = IsometricTileTypeClass::RampSmooth = -1;
        std::vector<fixtures::TheaterBytes>& files = Rural_Piece_Files();
        // From type 1: type 0 counts as clear ground.
        for (int i = 0; i < DIRT_ROAD_TILE_COUNT; i++)
            ASSERT_TRUE(
                IsometricTileTypes[1 + i]->Attach_Tile_Data(files[i].data(), int(files[i].size()), false));
        sets.emplace(1, 25, 102);
    }
    void TearDown() override {
        RandomMapGen.MaxTrees = 500;
        IsometricTileTypeClass::RampStart = ramps[0];
        IsometricTileTypeClass::RampSmooth = ramps[1];
        End_Game();
    }
    // The origins of the laid pieces, by their type.
    std::map<std::pair<int, int>, int> Laid() const {
        std::map<std::pair<int, int>, int> laid;
        Map.Reset_Iterator();
        for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
            int const tile = cell->IsoTileTypeIndex;
            if (tile >= 1 && tile <= DIRT_ROAD_TILE_COUNT && cell->SubTileIndex == 0)
                laid[{cell->CellID.X, cell->CellID.Y}] = tile - 1;
        }
        return laid;
    }
    static bool Is_Road(Cell const& cell) {
        int const tile = Map[cell].IsoTileTypeIndex;
        return tile >= 1 && tile <= DIRT_ROAD_TILE_COUNT;
    }

    // Set after the theater is read, which names the sets.
    std::optional<RuralSets> sets;
    int ramps[2] = {IsometricTileTypeClass::RampStart, IsometricTileTypeClass::RampSmooth};
};

TEST_F(RuralRoads, ANetworkOnOpenGroundClosesEveryExit) {
    Init_Dirt_Roads();
    Cell const start(79, 78);
    // Draws of its own, not the generation's last: a network may end at its first junction.
    RMGRandom = Random2Class(4);
    ASSERT_TRUE(RandomMapGen.Generate_Rural_Roads(start));
    std::map<std::pair<int, int>, int> const laid = Laid();
    ASSERT_GT(laid.size(), 3u);
    EXPECT_TRUE(Is_Road(start));
    int open = 0;
    for (auto const& [at, tile] : laid) {
        DirtRoadTile const& piece = DirtRoadTiles[tile];
        for (int l = 0; l < piece.LinkCount; l++) {
            Cell const beyond(
                short(at.first + piece.Links[l].Offset.X + AdjacentCell[piece.Links[l].Facing].X),
                short(at.second + piece.Links[l].Offset.Y + AdjacentCell[piece.Links[l].Facing].Y));
            if (!Is_Road(beyond)) open++;
        }
    }
    EXPECT_EQ(open, 0) << "every exit meets a piece of road";
}

TEST_F(RuralRoads, NoJunctionFitsWhereTheGroundIsTaken) {
    Init_Dirt_Roads();
    Cell const start(79, 78);
    Map[start].IsoTileTypeIndex = 200;
    EXPECT_FALSE(RandomMapGen.Generate_Rural_Roads(start));
    EXPECT_TRUE(Laid().empty());
}

TEST_F(RuralRoads, AJunctionWhoseExitTakesNoEndIsTakenAway) {
    Init_Dirt_Roads();
    Cell const start(79, 78);
    // Ground taken all around the junctions' blocks: no end piece fits beyond any exit.
    for (int dx = -6; dx <= 8; dx++)
        for (int dy = -6; dy <= 8; dy++)
            if (dx < 0 || dy < 0 || dx > 3 || dy > 3)
                Map[Cell(short(start.X + dx), short(start.Y + dy))].IsoTileTypeIndex = 200;
    EXPECT_FALSE(RandomMapGen.Generate_Rural_Roads(start));
    EXPECT_TRUE(Laid().empty());
}

TEST_F(RuralRoads, OneSeedMakesOneNetwork) {
    Init_Dirt_Roads();
    int made = 0;
    Random2Class const base = RMGRandom;
    for (unsigned seed = 0; seed < 12; seed++) {
        std::map<std::pair<int, int>, int> laid[2];
        bool result[2];
        Random2Class after[2];
        for (int run = 0; run < 2; run++) {
            Map.Reset_Iterator();
            for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate())
                cell->IsoTileTypeIndex = 0xFFFF;
            for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
                MapRegionClass::Get_Cell_Data(i)->IsTileMarked = false;
            // The stream after the generation, moved on by a draw for every case.
            RMGRandom = base;
            for (unsigned k = 0; k < seed; k++) RMGRandom();
            RMGGaussian.HasSpare = false;
            result[run] = RandomMapGen.Generate_Rural_Roads(Cell(79, 78));
            laid[run] = Laid();
            after[run] = RMGRandom;
        }
        EXPECT_EQ(result[0], result[1]) << seed;
        EXPECT_EQ(laid[0], laid[1]) << seed;
        EXPECT_TRUE(Rural_Same_Place(after[0], after[1])) << seed;
        // A network, or nothing left of a junction taken away.
        EXPECT_EQ(result[0], !laid[0].empty()) << seed;
        made += result[0] ? 1 : 0;
    }
    EXPECT_GT(made, 0);
}

TEST_F(RuralRoads, TheCliffTestCoversSevenCellsBeforeAndSixAfter) {
    int const saved = IsometricTileTypeClass::BridgeSet;
    IsometricTileTypeClass::BridgeSet = 300;
    Cell const centre(79, 78);
    EXPECT_TRUE(MapGeneratorClass::Is_Area_Cliff_Free(centre));
    struct Case {
        int dx, dy;
        bool free;
    } const cases[] = {{-7, -7, false}, {6, 6, false}, {-7, 6, false}, {6, -7, false}, {0, 0, false},
                       {7, 0, true},    {0, 7, true},  {-8, 0, true},  {0, -8, true},  {7, 7, true}};
    for (Case const& k : cases) {
        Cell const at(short(centre.X + k.dx), short(centre.Y + k.dy));
        Map[at].IsoTileTypeIndex = 300;
        EXPECT_EQ(MapGeneratorClass::Is_Area_Cliff_Free(centre), k.free) << k.dx << ", " << k.dy;
        Map[at].IsoTileTypeIndex = 0xFFFF;
    }
    IsometricTileTypeClass::BridgeSet = saved;
}

} // namespace

namespace {

TEST_F(RuralRoads, TwentyPicksATryTenTriesAndNoneWithoutPresence) {
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++)
        MapRegionClass::Get_Cell_Data(i)->IsInviolate = true;
    Random2Class const base = RMGRandom;
    RandomMapGen.Settings.UrbanPresence = 0;
    RandomMapGen.Generate_Rural_Areas();
    EXPECT_TRUE(Rural_Same_Place(RMGRandom, base)) << "no hamlet wanted, no draw";
    // Every cell protected: each of the ten tries looks at nineteen cells and picks a twentieth.
    for (int presence : {1, 5}) {
        RMGRandom = base;
        for (int k = 0; k < 200; k++) MapRegionClass::Pick_Random_Clear_Map_Cell();
        Random2Class const after = RMGRandom;
        RMGRandom = base;
        RandomMapGen.Settings.UrbanPresence = presence;
        RandomMapGen.Generate_Rural_Areas();
        EXPECT_TRUE(Rural_Same_Place(RMGRandom, after)) << presence;
        EXPECT_FALSE(Rural_Same_Place(RMGRandom, base)) << presence << ": the picks drew";
        EXPECT_TRUE(Laid().empty()) << presence;
    }
}

} // namespace
