// The path finder on grids drawn into a map: the cell search's known paths, costs and expansion
// counts, the capacity of the caller's buffer, the corner cutting and straightening, the
// avoidance marks, and the small walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "houses/house.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "tests/engine/locomotion/grid_foot.h"
#include "tests/engine/map/test_maps.h"
#include "units/unittype.h"

namespace astar_test {

using tv2test::Grid;
using tv2test::GridFoot;

std::vector<int> Facings_Of(PathStruct const* path) {
    std::vector<int> out;
    if (path == nullptr) return out;
    for (int i = 0; i < path->Length - 1; ++i) out.push_back(path->Facings[i]);
    return out;
}

struct PathFinder : ::testing::Test {
    void SetUp() override { tv2test::Fresh_Grid_Map(); }
    void TearDown() override { Map.Free_Cells(); }

    PathStruct* Regular(GridFoot& foot, int x0, int y0, int x1, int y1, int max_steps = -1,
                        int capacity = 4000) {
        Buffer.assign(size_t(capacity) + 8, FacingType(77));
        Search.Clear();
        Search.Avoidance = AVOID_NONE;
        return Search.Find_Path_Regular(foot.At(x0, y0), foot.At(x1, y1), &foot, Buffer.data(), capacity,
                                        max_steps, false);
    }
    std::vector<FacingType> Buffer;
};

enum { N = 0, NE, E, SE, S, SW, W, NW };

TEST_F(PathFinder, OpenGroundGivesTheKnownStaircases) {
    GridFoot foot(Grid(8, 8));
    struct Case {
        int X0, Y0, X1, Y1;
        std::vector<int> Facings;
        int Cost;
        int Expansions;
    } const cases[] = {
        {1, 1, 6, 3, {SE, SE, E, E, E}, 5, 5},
        {0, 0, 7, 7, {SE, SE, SE, SE, SE, SE, SE}, 7, 7},
        {7, 0, 0, 0, {W, W, W, W, W, W, W}, 7, 7},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.X0) + "," + std::to_string(c.Y0) + " to " + std::to_string(c.X1) + "," +
                     std::to_string(c.Y1));
        PathStruct* path = Regular(foot, c.X0, c.Y0, c.X1, c.Y1);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(Facings_Of(path), c.Facings);
        EXPECT_EQ(path->Length, int(c.Facings.size()) + 1);
        EXPECT_EQ(path->Facings[path->Length - 1], FACING_NONE);
        EXPECT_EQ(path->Cost, c.Cost);
        EXPECT_EQ(Search.Expansions, c.Expansions);
        EXPECT_EQ(path->Start, foot.At(c.X0, c.Y0));
    }
}

TEST_F(PathFinder, NothingToDoAndNoStepsFail) {
    GridFoot foot(Grid(8, 8));
    EXPECT_EQ(Regular(foot, 3, 3, 3, 3), nullptr);
    EXPECT_EQ(Search.LastFail, AStarClass::FAIL_SAME_CELL);
    for (FacingType f : Buffer) ASSERT_EQ(int(f), 77) << "the buffer stays untouched";
    EXPECT_EQ(Regular(foot, 1, 1, 6, 3, 0), nullptr);
    EXPECT_EQ(Search.LastFail, AStarClass::FAIL_STEP_LIMIT);
    EXPECT_EQ(Search.Expansions, 0);
    // The goal comes up after five expansions, and the limit is tested before the goal.
    EXPECT_EQ(Regular(foot, 1, 1, 6, 3, 5), nullptr);
    EXPECT_NE(Regular(foot, 1, 1, 6, 3, 6), nullptr);
}

TEST_F(PathFinder, AWallIsWalkedRoundAndAGoalOnItEndsBesideIt) {
    Grid grid(10, 10);
    for (int y = 2; y <= 6; ++y) grid.Block(4, y);
    GridFoot foot(grid);
    PathStruct* path = Regular(foot, 1, 4, 8, 4);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Facings_Of(path), (std::vector<int>{NE, NE, NE, SE, SE, SE, E}));
    EXPECT_EQ(path->Length, 8);
    EXPECT_EQ(path->Cost, 7);
    EXPECT_EQ(Search.Expansions, 13);

    path = Regular(foot, 1, 4, 4, 4);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Facings_Of(path), (std::vector<int>{E, E}));
    EXPECT_EQ(Follow_Path(path->Start, path->Length - 1, path->Facings), foot.At(3, 4));
    EXPECT_EQ(path->Cost, 3);
    EXPECT_EQ(Search.Expansions, 2);
}

TEST_F(PathFinder, AnEnclosedGoalEmptiesTheQueue) {
    Grid grid(10, 10);
    for (int x = 5; x <= 7; ++x) {
        grid.Block(x, 5);
        grid.Block(x, 7);
    }
    grid.Block(5, 6);
    grid.Block(7, 6);
    grid.Block(6, 6, MOVE_OK);
    GridFoot foot(grid);
    // The goal's neighbours are all walls, so the finish beside a blocked goal never comes.
    EXPECT_EQ(Regular(foot, 1, 1, 6, 6), nullptr);
    EXPECT_EQ(Search.LastFail, AStarClass::FAIL_QUEUE_EMPTY);
}

// Walls on the odd columns, each with its gap at the other end from the one before.
Grid Serpentine() {
    Grid grid(72, 72);
    for (int x = 1; x < 72; x += 2) {
        int const gap = ((x - 1) / 2) % 2 == 0 ? 71 : 0;
        for (int y = 0; y < 72; ++y) {
            if (y != gap) grid.Block(x, y);
        }
    }
    return grid;
}

TEST_F(PathFinder, TheSerpentineIsLongerThanAnyBufferTheObjectsUse) {
    GridFoot foot(Serpentine());
    PathStruct* path = Regular(foot, 0, 0, 70, 0, -1, 3000);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->Length, 2557);
    EXPECT_EQ(Search.Expansions, 2625);
    EXPECT_EQ(Follow_Path(path->Start, path->Length - 1, path->Facings), foot.At(70, 0));

    // A buffer of 2,000 keeps 1,999 facings and the end; nothing is written past it.
    path = Regular(foot, 0, 0, 70, 0, -1, 2000);
    ASSERT_NE(path, nullptr);
    EXPECT_LE(path->Length, 2000);
    EXPECT_EQ(path->Facings[path->Length - 1], FACING_NONE);
    for (size_t i = 2000; i < Buffer.size(); ++i) ASSERT_EQ(int(Buffer[i]), 77) << i;
}

// A search that would finish on exactly its 10,000th expansion fails; one before or after does
// not. A serpentine of one-cell corridors on a 142 x 142 grid is long enough.
TEST_F(PathFinder, TheTenThousandthExpansionFails) {
    tv2test::Make_Map(200, 200);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 200, 200));
    Grid grid(142, 142);
    for (int x = 1; x < 142; x += 2) {
        int const gap = ((x - 1) / 2) % 2 == 0 ? 141 : 0;
        for (int y = 0; y < 142; ++y) {
            if (y != gap) grid.Block(x, y);
        }
    }
    // The grid's corner at (110, 110), where a 200 x 200 map has all of it.
    struct FarFoot : tv2test::TestFoot {
        explicit FarFoot(Grid const& cells) : Cells(cells) {}
        MoveType Can_Enter_Cell(CellClass const* cell, FacingType, int, CellClass const*,
                                bool) const override {
            return cell == nullptr ? MOVE_NO : Cells.Answer(cell->CellID.X - 110, cell->CellID.Y - 110);
        }
        Grid const& Cells;
    } foot(grid);
    Buffer.assign(12000, FACING_NONE);
    auto run = [&](Cell const& from, Cell const& to) {
        Search.Clear();
        return Search.Find_Path_Regular(from, to, &foot, Buffer.data(), int(Buffer.size()), -1, false);
    };
    auto at = [](int x, int y) { return Cell(short(110 + x), short(110 + y)); };
    int failed = 0, below = 0, above = 0;
    for (int column = 136; column <= 140; column += 2) {
        for (int y = 0; y < 142; ++y) {
            PathStruct* path = run(at(0, 0), at(column, y));
            if (path == nullptr) {
                EXPECT_EQ(Search.LastFail, AStarClass::FAIL_TEN_THOUSAND) << column << "," << y;
                EXPECT_EQ(Search.Expansions, 10000);
                failed++;
            } else {
                EXPECT_NE(Search.Expansions, 10000);
                if (Search.Expansions == 9999) below++;
                if (Search.Expansions == 10001) above++;
            }
        }
    }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(below + above, 2) << "the goals on either side of it are found";
}

TEST_F(PathFinder, ClearStartsEpochsAtOne) {
    AStarClass fresh;
    fresh.Update_Map_Dimensions(TRect<int>(0, 0, 4, 4));
    fresh.Clear();
    EXPECT_EQ(fresh.Epoch, 1);
    fresh.Clear();
    EXPECT_EQ(fresh.Epoch, 2);
    EXPECT_EQ(MapCellStride, 9);
    // The global finder is sized for the map again.
    Search.Update_Map_Dimensions(Map.MapSize);
}

// ---- The subzone corridor ----

struct Corridors : PathFinder {
    // Zones and subzones of the grid: its open cells clear ground, the rest rock.
    void Build(Grid const& grid) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            int const x = cell->CellID.X - tv2test::GRID_X, y = cell->CellID.Y - tv2test::GRID_Y;
            record.Level = 0;
            record.Passability =
                (unsigned char)(grid.Answer(x, y) == MOVE_NO ? PASSABILITY_ROCK : PASSABILITY_CLEAR);
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }
    PathStruct* Through(GridFoot& foot, int x0, int y0, int x1, int y1, int max_steps = -1) {
        Buffer.assign(400, FACING_NONE);
        Cell const start = foot.At(x0, y0);
        foot.Location = Coord(start.X * 256 + 128, start.Y * 256 + 128, 0);
        return Search.Find_Path(start, foot.At(x1, y1), &foot, Buffer.data(), 400, max_steps);
    }
};

TEST_F(Corridors, TheCorridorNarrowsTheSearch) {
    Grid grid(8, 8);
    Build(grid);
    GridFoot foot(grid);
    // The level-0 subzones are 2 x 2 blocks; the corridor runs east along the top two rows and
    // then to the block (6, 2)-(7, 3), so the cell search goes E, E, E, E, SE, S, and the
    // straightening (which knows no corridor) makes it E, E, E, SE, SE.
    PathStruct* path = Through(foot, 1, 1, 6, 3);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(Search.CorridorCount[0], 4);
    EXPECT_EQ(Facings_Of(path), (std::vector<int>{E, E, E, SE, SE}));
    EXPECT_EQ(Search.RegularSearches, 1);
    // Six cells to the goal, and (2, 0) comes off the queue on the way (f 6.005 against 6.244 for
    // (5, 1)).
    EXPECT_EQ(Search.Expansions, 7);
}

TEST_F(Corridors, AWalkIsEstimatedFromTheCorridor) {
    Grid grid(8, 8);
    Build(grid);
    GridFoot foot(grid);
    // Four level-0 subzones on the corridor: 2 x 4 - 2 = 6 beats the straight 5.
    EXPECT_EQ(Search.Test_Cell_Walk(foot.At(1, 1), foot.At(6, 3), &foot, false, false, MZONE_NONE), 6);
    // Along the top row the straight 7 beats the four subzones' 6.
    EXPECT_EQ(Search.Test_Cell_Walk(foot.At(0, 0), foot.At(7, 0), &foot, false, false, MZONE_NONE), 7);
    Grid split(10, 10);
    for (int y = 0; y < 10; ++y) split.Block(4, y);
    Build(split);
    GridFoot apart(split);
    EXPECT_EQ(Search.Test_Cell_Walk(apart.At(1, 1), apart.At(8, 1), &apart, false, false, MZONE_NONE),
              INT_MAX);
}

TEST_F(Corridors, ZonesApartGiveNullWithoutACellSearch) {
    Grid grid(10, 10);
    for (int y = 0; y < 10; ++y) grid.Block(4, y);
    Build(grid);
    GridFoot foot(grid);
    EXPECT_EQ(Through(foot, 1, 4, 8, 4), nullptr);
    EXPECT_EQ(Search.LastFail, AStarClass::FAIL_ZONES_APART);
    EXPECT_EQ(Search.RegularSearches, 0);

    Grid wall(10, 10);
    for (int y = 2; y <= 6; ++y) wall.Block(4, y);
    Build(wall);
    GridFoot walled(wall);
    EXPECT_EQ(Through(walled, 1, 4, 4, 4), nullptr) << "a goal on the wall is in no zone of the object";
    EXPECT_EQ(Search.RegularSearches, 0);
    PathStruct* path = Through(walled, 1, 4, 8, 4);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Follow_Path(path->Start, path->Length - 1, path->Facings), walled.At(8, 4));
}

TEST_F(Corridors, AnObjectOutsideThePlayableAreaGetsThePlainSearch) {
    Grid grid(8, 8);
    Build(grid);
    GridFoot foot(grid);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 10, 10));
    PathStruct* path = Through(foot, 1, 1, 6, 3);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Facings_Of(path), (std::vector<int>{SE, SE, E, E, E}));
    EXPECT_EQ(Search.RegularSearches, 1);
}

TEST_F(Corridors, BansNeverLoseAGoalInTheObjectsZone) {
    // The subzones are built for clear ground, but the object cannot enter a wall of cells with a
    // gap, so the first corridors run into it.
    Grid open(24, 24);
    Build(open);
    Grid grid(24, 24);
    for (int x = 0; x < 24; ++x) {
        if (x != 22) grid.Block(x, 12);
    }
    GridFoot foot(grid);
    PathStruct* path = Through(foot, 2, 2, 2, 20);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Follow_Path(path->Start, path->Length - 1, path->Facings), foot.At(2, 20));
    EXPECT_GE(Search.RegularSearches, 2);
    // With a step limit there is one round only.
    EXPECT_EQ(Through(foot, 2, 2, 2, 20, 60000), nullptr);
    EXPECT_EQ(Search.RegularSearches, 1);
}

// A blocked corridor step bans its edge and the detours round it: every edge from the first
// subzone to a neighbour that the next subzone also touches; other edges stay open. A subzone
// off the corridor gives up the hierarchy instead.
TEST_F(Corridors, ABlockedCorridorStepBansItsEdgeAndItsDetours) {
    Grid grid(8, 8);
    Build(grid);
    GridFoot foot(grid);
    ASSERT_NE(Through(foot, 1, 1, 6, 3), nullptr);
    ASSERT_EQ(Search.CorridorCount[0], 4);
    auto const& records = Map.SubzoneTracking[0];
    auto neighbours = [&](unsigned z) {
        std::vector<unsigned> out;
        auto const& links = records[int(z)].Connections;
        for (int j = 0; j < links.Count(); ++j) out.push_back(links[j].Subzone);
        return out;
    };
    auto touches = [&](unsigned a, unsigned b) {
        std::vector<unsigned> const n = neighbours(a);
        return std::find(n.begin(), n.end(), b) != n.end();
    };
    for (int at : {1, 3}) {
        SCOPED_TRACE(at);
        for (auto& list : Search.BannedEdges) list.Clear();
        Search.UseHierarchy = true;
        // The last entry bans the step into it.
        unsigned const x = Search.Corridor[0][at == 3 ? 2 : at], y = Search.Corridor[0][at == 3 ? 3 : at + 1];
        Search.Ban_Neighborhood_Subzone_Edges(Search.Corridor[0][at], 0);
        EXPECT_TRUE(Search.UseHierarchy);
        EXPECT_TRUE(Search.Subzone_Edge_Banned(x, y, 0));
        int detours = 0, open = 0;
        for (unsigned h : neighbours(x)) {
            if (h == y) continue;
            bool const detour = touches(y, h);
            EXPECT_EQ(Search.Subzone_Edge_Banned(h, x, 0), detour) << h;
            (detour ? detours : open) += 1;
        }
        // On the 2 x 2 blocks of open ground both kinds are there.
        EXPECT_GT(detours, 0);
        EXPECT_GT(open, 0);
    }
    Search.Ban_Neighborhood_Subzone_Edges(unsigned(records.Count() + 5), 0);
    EXPECT_FALSE(Search.UseHierarchy);
    Search.UseHierarchy = true;
}

// The region threat enters a corridor step's cost times the object's avoidance weight, cut to an
// integer: a band of threatened regions across the straight corridor is walked round at weight 1,
// and crossed at weight 0 or where the weighted threat is cut to 0.
TEST_F(Corridors, ThreatenedRegionsAreWalkedRoundByTheirWeightedThreat) {
    Grid grid(32, 32);
    Build(grid);
    auto house = std::make_unique<HouseClass>(nullptr);
    for (int y = 8; y < 24; ++y) {
        for (int x = 12; x < 20; ++x) {
            int const region = Map.Cell_Region(GridFoot::At(x, y));
            house->RegionThreat[region / 130][region % 130] = 1000;
        }
    }
    struct Row {
        double weight;
        bool round;
    };
    // 1000 x 0.0005 is cut to 0 though the weight counts (it is above 0.00001).
    for (Row const& row : {Row{1.0, true}, Row{0.0, false}, Row{0.0005, false}}) {
        SCOPED_TRACE(row.weight);
        GridFoot foot(grid, house.get());
        foot.ThreatAvoidance = row.weight;
        EXPECT_EQ(Search.Test_Cell_Walk(foot.At(1, 14), foot.At(30, 14), &foot, false, false, MZONE_NONE),
                  30);
        // The level-1 subzones of open ground are the 4 x 4 threat regions; the straight
        // corridor is the eight of row 3 (regions 2617 to 2624), the band covers columns 3 and 4.
        ASSERT_EQ(Search.CorridorCount[1], 8);
        int threatened = 0;
        std::vector<int> regions;
        for (int i = 0; i < Search.CorridorCount[1]; ++i) {
            int const region = Map.SubzoneTracking[1][int(Search.Corridor[1][i])].Region;
            regions.push_back(region);
            threatened += house->Region_Threat_Value(region) != 0;
        }
        if (row.round) {
            EXPECT_EQ(threatened, 0);
        } else {
            EXPECT_EQ(regions, (std::vector<int>{2617, 2618, 2619, 2620, 2621, 2622, 2623, 2624}));
        }
    }
}

// ---- Smoothing ----

struct Smoothing : PathFinder {
    // Runs the corner cutting on `facings` from (x, y) of an open 12 x 12 grid.
    std::vector<int> Cut(GridFoot& foot, int x, int y, std::vector<int> const& facings) {
        Buffer.assign(facings.size() + 1, FACING_NONE);
        Heights.assign(facings.size() + 1, 0);
        for (size_t i = 0; i < facings.size(); ++i) Buffer[i] = FacingType(facings[i]);
        PathStruct path{};
        path.Start = foot.At(x, y);
        path.Length = int(facings.size()) + 1;
        path.Facings = Buffer.data();
        path.Heights = Heights.data();
        Search.Cut_Corners(&path, &foot);
        Last = path;
        return Facings_Of(&path);
    }
    std::vector<int> Heights;
    PathStruct Last{};
};

TEST_F(Smoothing, CornersBetweenDiagonalsBecomeStraightRuns) {
    GridFoot foot(Grid(12, 12));
    EXPECT_EQ(Cut(foot, 2, 5, {NE, NE, SE, SE}), (std::vector<int>{E, E, E, E}));
    EXPECT_EQ(Cut(foot, 2, 5, {NE, NE, NE, SE}), (std::vector<int>{NE, NE, E, E}));
    EXPECT_EQ(Cut(foot, 5, 2, {SE, SW}), (std::vector<int>{S, S}));
    EXPECT_EQ(Cut(foot, 5, 5, {NW, NE}), (std::vector<int>{N, N}));
    EXPECT_EQ(Cut(foot, 2, 5, {E, E, S}), (std::vector<int>{E, E, S})) << "straight facings are no corner";
}

TEST_F(Smoothing, AStraightRunLeftByAShortcutStartsNoCorner) {
    GridFoot foot(Grid(12, 12));
    std::vector<int> const cut = Cut(foot, 2, 5, {NE, SE, S, S});
    EXPECT_EQ(cut, (std::vector<int>{E, E, S, S}));
    FacingType facings[4];
    for (int i = 0; i < 4; ++i) facings[i] = FacingType(cut[size_t(i)]);
    EXPECT_EQ(Follow_Path(foot.At(2, 5), 4, facings), foot.At(4, 7));
}

TEST_F(Smoothing, ABlockedShortcutShrinksStepByStep) {
    Grid grid(12, 12);
    // NE, NE, SE, SE from (2, 5): the straight run (3, 5)...(6, 5) crosses (4, 5).
    grid.Block(4, 5);
    GridFoot foot(grid);
    // t = 2 is blocked at (4, 5); t = 1 starts at (3, 4) and goes E, E through (4, 4), (5, 4).
    EXPECT_EQ(Cut(foot, 2, 5, {NE, NE, SE, SE}), (std::vector<int>{NE, E, E, SE}));
    grid.Block(4, 4);
    GridFoot boxed(grid);
    EXPECT_EQ(Cut(boxed, 2, 5, {NE, NE, SE, SE}), (std::vector<int>{NE, NE, SE, SE}));
}

TEST_F(Smoothing, MarkedCellsBlockAShortcut) {
    GridFoot foot(Grid(12, 12));
    CellClass& cell = Map[foot.At(4, 5)];
    cell.Flags = cell.Flags | CellClass::FLAG_PATH_AVOIDANCE;
    EXPECT_EQ(Cut(foot, 2, 5, {NE, NE, SE, SE}), (std::vector<int>{NE, E, E, SE}));
    cell.Flags = cell.Flags & ~CellClass::FLAG_PATH_AVOIDANCE;
}

TEST_F(Smoothing, AStraightLineIsPlottedDiagonalFirst) {
    GridFoot foot(Grid(12, 12));
    FacingType facings[6] = {FACING_E, FACING_E, FACING_E, FACING_SE, FACING_SE, FACING_NONE};
    EXPECT_TRUE(Search.Plot_Straight_Line(facings, 5, foot.At(1, 1), Cell(5, 2), &foot, 0, false));
    EXPECT_EQ((std::vector<int>(facings, facings + 6)), (std::vector<int>{SE, SE, E, E, E, FACING_NONE}));
    FacingType longer[6] = {FACING_E, FACING_E, FACING_E, FACING_E, FACING_SE, FACING_SE};
    EXPECT_TRUE(Search.Plot_Straight_Line(longer, 6, foot.At(1, 1), Cell(4, 2), &foot, 0, false));
    EXPECT_EQ((std::vector<int>(longer, longer + 6)), (std::vector<int>{SE, SE, E, E, -2, -2}));
    EXPECT_FALSE(Search.Plot_Straight_Line(longer, 6, foot.At(1, 1), Cell(0, 0), &foot, 0, false));
}

TEST_F(Smoothing, AStraightLineTriesTheStraightRunFirstWhenTheDiagonalIsBlocked) {
    Grid grid(12, 12);
    grid.Block(2, 2);
    GridFoot foot(grid);
    FacingType facings[4] = {FACING_SE, FACING_E, FACING_E, FACING_NONE};
    EXPECT_TRUE(Search.Plot_Straight_Line(facings, 3, foot.At(1, 1), Cell(3, 1), &foot, 0, false));
    EXPECT_EQ((std::vector<int>(facings, facings + 3)), (std::vector<int>{E, E, SE}));
    grid.Block(3, 1);
    GridFoot boxed(grid);
    FacingType kept[3] = {FACING_SE, FACING_E, FACING_E};
    EXPECT_FALSE(Search.Plot_Straight_Line(kept, 3, boxed.At(1, 1), Cell(3, 1), &boxed, 0, false));
    EXPECT_EQ((std::vector<int>(kept, kept + 3)), (std::vector<int>{SE, E, E}))
        << "a failed plot changes nothing";
}

TEST_F(Smoothing, OptimizeLeavesAStraightPathAndDropsDeletedSteps) {
    GridFoot foot(Grid(12, 12));
    Buffer.assign(8, FACING_NONE);
    Heights.assign(8, 0);
    int const steps[] = {E, -2, E, -2, SE};
    for (int i = 0; i < 5; ++i) Buffer[size_t(i)] = FacingType(steps[i]);
    PathStruct path{};
    path.Start = foot.At(1, 1);
    path.Length = 6;
    path.Facings = Buffer.data();
    path.Heights = Heights.data();
    Search.Optimize_Moves(&path, &foot);
    EXPECT_EQ(Facings_Of(&path), (std::vector<int>{E, E, SE}));
    EXPECT_EQ(path.Length, 4);
    EXPECT_EQ(Buffer[3], FACING_NONE);
}

TEST_F(Smoothing, FacingBetweenNeighbours) {
    Cell const b(10, 10);
    int const expected[3][3] = {{NW, N, NE}, {W, -1, E}, {SW, S, SE}};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(Facing_Between(Cell(short(10 + dx), short(10 + dy)), b), expected[dy + 1][dx + 1]);
    }
    EXPECT_EQ(Facing_Between(Cell(12, 10), b), 8);
    EXPECT_EQ(Facing_Between(Cell(10, 8), b), 8);
}

TEST_F(Smoothing, FollowPathStopsAtTheEndAndAtNonsense) {
    FacingType const path[] = {FACING_E, FACING_E, FACING_S, FACING_NONE, FACING_E};
    EXPECT_EQ(Follow_Path(Cell(5, 5), 5, path), Cell(7, 6));
    FacingType const bad[] = {FACING_E, FacingType(42), FACING_E};
    EXPECT_EQ(Follow_Path(Cell(5, 5), 3, bad), Cell(6, 5));
    // A tube step where no tube starts goes to (0, 0).
    FacingType const tube[] = {FACING_TUBE};
    EXPECT_EQ(Follow_Path(Cell(5, 5), 1, tube), Cell(0, 0));
}

// ---- Avoidance ----

TEST_F(PathFinder, AvoidanceMarksAreGoneAfterEverySearch) {
    Grid grid(16, 16);
    for (int y = 3; y <= 12; ++y) grid.Block(8, y);
    GridFoot foot(grid);
    Map[foot.At(3, 3)].OccupationFlags = 0x20;
    Map[foot.At(4, 2)].OccupationFlags = 0x40;
    foot.Location = Coord(foot.At(3, 4).X * 256 + 128, foot.At(3, 4).Y * 256 + 128, 0);
    auto marks = [&] {
        std::string out;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                out += (Map[foot.At(x, y)].Flags & CellClass::FLAG_PATH_AVOIDANCE) ? '#' : '.';
        }
        return out;
    };
    std::string const before = marks();
    for (int avoidance = 0; avoidance <= 2; ++avoidance) {
        for (int goal = 0; goal < 6; ++goal) {
            Buffer.assign(400, FACING_NONE);
            Search.Clear();
            Search.Avoidance = ObstacleAvoidanceType(avoidance);
            Search.Find_Path_Regular(foot.At(3, 4), foot.At(12 + goal % 3, 2 + 3 * goal), &foot,
                                     Buffer.data(), 400, -1, false);
            EXPECT_EQ(marks(), before) << "avoidance " << avoidance << " goal " << goal;
        }
    }
    Search.Avoidance = AVOID_NONE;
}

// Two slower vehicles ahead whose planned paths cross: each path's cells are marked once, the
// crossing twice (so not at all), and the second application takes every mark back.
TEST_F(PathFinder, CrossingPlannedPathsLeaveTheirCrossingUnmarked) {
    struct Typed : GridFoot {
        Typed(Grid const& grid, UnitTypeClass* type) : GridFoot(grid), Type(type) {}
        ObjectTypeClass const* Class_Of() const override { return Type; }
        UnitTypeClass* Type;
    };
    // The types outlive the objects of them.
    std::unique_ptr<UnitTypeClass> const fast(new UnitTypeClass("AVOIDFAST"));
    std::unique_ptr<UnitTypeClass> const slow(new UnitTypeClass("AVOIDSLOW"));
    fast->Speed = 10;
    slow->Speed = 5;
    Grid const grid(10, 10);
    Typed mover(grid, fast.get()), a(grid, slow.get()), b(grid, slow.get());
    auto centre = [](Cell const& c) { return Coord(c.X * 256 + 128, c.Y * 256 + 128, 0); };
    mover.Location = centre(GridFoot::At(3, 6));
    a.Location = b.Location = centre(GridFoot::At(3, 5));
    for (FacingType& f : a.Path) f = FACING_NONE;
    for (FacingType& f : b.Path) f = FACING_NONE;
    a.PathStartCell = GridFoot::At(1, 1);
    for (int i = 0; i < 4; ++i) a.Path[i] = FACING_E;
    b.PathStartCell = GridFoot::At(4, 0);
    for (int i = 0; i < 3; ++i) b.Path[i] = FACING_S;
    CellClass& ahead = Map[GridFoot::At(3, 5)];
    ahead.OccupierPtr = &a;
    a.NextObject = &b;
    b.NextObject = nullptr;
    auto marked = [&] {
        std::string out;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x)
                out += (Map[GridFoot::At(x, y)].Flags & CellClass::FLAG_PATH_AVOIDANCE) ? '#' : '.';
            out += '/';
        }
        return out;
    };
    Search.Avoidance = AVOID_SOME;
    Search.Apply_Path_Collision_Avoidance(&mover);
    EXPECT_EQ(marked(), ".........."
                        "/..##.#...."
                        "/....#....."
                        "/....#....."
                        "/.........."
                        "/...#......"
                        "/.........."
                        "/.........."
                        "/.........."
                        "/.........."
                        "/");
    EXPECT_EQ(Search.Avoidance, AVOID_SOME);
    Search.Apply_Path_Collision_Avoidance(&mover);
    EXPECT_EQ(marked().find('#'), std::string::npos);
    // A vehicle of the mover's own type is no reason to mark anything.
    a.Type = b.Type = fast.get();
    Search.Apply_Path_Collision_Avoidance(&mover);
    EXPECT_EQ(Search.Avoidance, AVOID_NONE);
    EXPECT_EQ(marked().find('#'), std::string::npos);
    ahead.OccupierPtr = nullptr;
    a.NextObject = nullptr;
}

// ---- Step costs ----

int Slot(Cell const& cell) {
    return cell.X + cell.Y * MapClass::MAP_CELL_W;
}

// A marked cell costs four times its step; a moving blocker costs one step when the chain of
// movers in front of it leads on to a free cell, four when ten movers follow each other or the
// chain ends at something that cannot move, and the avoidance modes price it outright.
TEST_F(PathFinder, MarkedCellsAndChainsOfMoversCostTheirMultiples) {
    Grid const grid(16, 4);
    Cell const first = GridFoot::At(1, 1);
    CellClass& cell = Map[first];
    Search.Avoidance = AVOID_NONE;
    EXPECT_EQ(Search.Get_Movement_Cost(0, Slot(first), false, MOVE_OK), 1.0);
    cell.Flags |= CellClass::FLAG_PATH_AVOIDANCE;
    EXPECT_EQ(Search.Get_Movement_Cost(0, Slot(first), false, MOVE_OK), 4.0);
    EXPECT_EQ(Search.Get_Movement_Cost(0, Slot(first), false, MOVE_TEMP), 32.0);
    cell.Flags &= ~CellClass::FLAG_PATH_AVOIDANCE;

    // Movers one behind the other, each driving east into the next one's cell.
    std::vector<std::unique_ptr<GridFoot>> movers;
    auto chain = [&](int length) {
        for (int x = 1; x <= 14; ++x) Map[GridFoot::At(x, 1)].OccupierPtr = nullptr;
        movers.clear();
        for (int i = 0; i < length; ++i) {
            auto foot = std::make_unique<GridFoot>(grid);
            Cell const at = GridFoot::At(1 + i, 1);
            foot->Location = Coord(at.X * 256 + 128, at.Y * 256 + 128, 0);
            foot->Speed = 1.0;
            foot->PrimaryFacing.Set(DirType{0x4000, 0});
            foot->NextObject = nullptr;
            Map[at].OccupierPtr = foot.get();
            movers.push_back(std::move(foot));
        }
    };
    struct Case {
        int Length;
        double Cost;
    } const cases[] = {{1, 1.0}, {9, 1.0}, {10, 4.0}, {11, 4.0}, {13, 4.0}};
    for (Case const& c : cases) {
        chain(c.Length);
        EXPECT_EQ(Search.Get_Movement_Cost(0, Slot(first), false, MOVE_MOVING_BLOCK), c.Cost) << c.Length;
    }
    // A chain that ends at a standing object that is not a foot object: blocked.
    chain(3);
    struct Post : tv2test::TestFoot {
        RTTIType Fetch_RTTI() const override { return RTTI_TERRAIN; }
    } post;
    Map[GridFoot::At(4, 1)].OccupierPtr = &post;
    EXPECT_EQ(Search.Get_Movement_Cost(0, Slot(first), false, MOVE_MOVING_BLOCK), 4.0);
    Search.Avoidance = AVOID_SOME;
    EXPECT_EQ(Search.Get_Movement_Cost(0, Slot(first), false, MOVE_MOVING_BLOCK), 4.0);
    Search.Avoidance = AVOID_ALL;
    EXPECT_EQ(Search.Get_Movement_Cost(0, Slot(first), false, MOVE_MOVING_BLOCK), 1000.0);
    Search.Avoidance = AVOID_NONE;
    for (int x = 1; x <= 14; ++x) Map[GridFoot::At(x, 1)].OccupierPtr = nullptr;
}

// The cells marked around the cell ahead of the mover are the occupied ones of the 5 x 5 square,
// but never the mover's own cell, which it occupies itself.
TEST_F(PathFinder, TheMoversOwnCellIsNeverMarked) {
    struct Typed : GridFoot {
        Typed(Grid const& grid, UnitTypeClass* type) : GridFoot(grid), Type(type) {}
        ObjectTypeClass const* Class_Of() const override { return Type; }
        UnitTypeClass* Type;
    };
    std::unique_ptr<UnitTypeClass> const fast(new UnitTypeClass("AVOIDOWNFAST"));
    std::unique_ptr<UnitTypeClass> const slow(new UnitTypeClass("AVOIDOWNSLOW"));
    fast->Speed = 10;
    slow->Speed = 5;
    Grid const grid(10, 10);
    Typed mover(grid, fast.get()), ahead_of(grid, slow.get());
    Cell const own = GridFoot::At(3, 6), ahead = GridFoot::At(3, 5), beside = GridFoot::At(5, 6);
    mover.Location = Coord(own.X * 256 + 128, own.Y * 256 + 128, 0);
    ahead_of.Location = Coord(ahead.X * 256 + 128, ahead.Y * 256 + 128, 0);
    // Its planned path runs far off, down the column x = 8.
    for (FacingType& f : ahead_of.Path) f = FACING_NONE;
    ahead_of.PathStartCell = GridFoot::At(8, 0);
    ahead_of.Path[0] = ahead_of.Path[1] = FACING_S;
    Map[ahead].OccupierPtr = &ahead_of;
    Map[own].OccupationFlags = 0x20;
    Map[beside].OccupationFlags = 0x20;
    Search.Avoidance = AVOID_SOME;
    Search.Apply_Path_Collision_Avoidance(&mover);
    EXPECT_EQ(Map[own].Flags & CellClass::FLAG_PATH_AVOIDANCE, 0u) << "the mover's own cell";
    EXPECT_NE(Map[beside].Flags & CellClass::FLAG_PATH_AVOIDANCE, 0u);
    EXPECT_NE(Map[ahead].Flags & CellClass::FLAG_PATH_AVOIDANCE, 0u);
    // The second application takes the marks back.
    Search.Apply_Path_Collision_Avoidance(&mover);
    EXPECT_EQ(Map[beside].Flags & CellClass::FLAG_PATH_AVOIDANCE, 0u);
    Search.Avoidance = AVOID_NONE;
    Map[ahead].OccupierPtr = nullptr;
    Map[own].OccupationFlags = 0;
    Map[beside].OccupationFlags = 0;
}

} // namespace astar_test

namespace astar_test {

// A grid foot with a type, a kind and a say on leaving the map.
class KindFoot : public GridFoot {
public:
    KindFoot(Grid const& grid, UnitTypeClass* type, RTTIType kind = RTTI_UNIT)
        : GridFoot(grid), Type(type), Kind(kind) {}
    ObjectTypeClass const* Class_Of() const override { return Type; }
    RTTIType Fetch_RTTI() const override { return Kind; }
    bool Is_Allowed_To_Leave_Map() const override { return LeavesMap; }
    UnitTypeClass* Type;
    RTTIType Kind;
    bool LeavesMap = false;
};

TEST_F(Corridors, JumpjetInfantryTakeTheInfantryCorridor) {
    // Trees at x = 4 save a gap at the far row: vehicles go round, infantry pass. The object
    // itself may enter every cell of the grid, so only the corridor tells the two apart.
    Grid open(10, 10);
    Build(open);
    for (int y = 0; y < 9; ++y) {
        Map.CellZones[Map.Get_Cell_Zone_Index(GridFoot::At(4, y))].Passability =
            (unsigned char)PASSABILITY_TERRAIN_OBJECT;
    }
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    auto on_corridor = [](Cell const& cell) {
        unsigned const subzone = unsigned(Map.CellSubzones[Map.Get_Cell_Zone_Index(cell)].Subzone[0]);
        for (int i = 0; i < Search.CorridorCount[0]; ++i) {
            if (Search.Corridor[0][i] == subzone) return true;
        }
        return false;
    };
    std::unique_ptr<UnitTypeClass> owned(new UnitTypeClass("CORRIDORHOPPER"));
    UnitTypeClass* type = owned.get();
    type->MovementZone = MZONE_NORMAL;
    type->JumpJet = true;

    KindFoot vehicle(open, type, RTTI_UNIT);
    ASSERT_NE(Through(vehicle, 1, 4, 8, 4), nullptr);
    EXPECT_EQ(Search.RegularSearches, 1);
    EXPECT_FALSE(on_corridor(GridFoot::At(4, 4)));
    EXPECT_TRUE(on_corridor(GridFoot::At(4, 9))) << "round through the gap";

    KindFoot hopper(open, type, RTTI_INFANTRY);
    PathStruct* path = Through(hopper, 1, 4, 8, 4);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Search.RegularSearches, 1);
    EXPECT_EQ(Facings_Of(path), std::vector<int>(7, E)) << "straight over the trees";
    EXPECT_TRUE(on_corridor(GridFoot::At(4, 4)));

    type->JumpJet = false;
    ASSERT_NE(Through(hopper, 1, 4, 8, 4), nullptr);
    EXPECT_FALSE(on_corridor(GridFoot::At(4, 4))) << "infantry without jump jets keep the type's zone";
}

TEST_F(Corridors, TrainsAndObjectsLeavingTheMapGetThePlainSearch) {
    Grid grid(8, 8);
    Build(grid);
    std::unique_ptr<UnitTypeClass> owned(new UnitTypeClass("CORRIDORTRAIN"));
    UnitTypeClass* type = owned.get();
    type->MovementZone = MZONE_NORMAL;
    KindFoot plain(grid, type);
    // Facing east, so that a train's first step may go south-east.
    plain.PrimaryFacing.Set(DirType{0x4000, 0});
    // With the corridor the path is E, E, E, SE, SE; without it the cell search's own staircase.
    PathStruct* path = Through(plain, 1, 1, 6, 3);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Facings_Of(path), (std::vector<int>{E, E, E, SE, SE}));

    type->IsTrain = true;
    path = Through(plain, 1, 1, 6, 3);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Facings_Of(path), (std::vector<int>{SE, SE, E, E, E}));
    EXPECT_EQ(Search.RegularSearches, 1);
    type->IsTrain = false;

    plain.LeavesMap = true;
    path = Through(plain, 1, 1, 6, 3);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Facings_Of(path), (std::vector<int>{SE, SE, E, E, E}));
    EXPECT_EQ(Search.RegularSearches, 1);

    // Zones apart are not asked: the cell search runs and finds nothing.
    Grid split(10, 10);
    for (int y = 0; y < 10; ++y) split.Block(4, y);
    Build(split);
    KindFoot train(split, type);
    train.PrimaryFacing.Set(DirType{0x4000, 0});
    type->IsTrain = true;
    EXPECT_EQ(Through(train, 1, 4, 8, 4), nullptr);
    EXPECT_NE(Search.LastFail, AStarClass::FAIL_ZONES_APART);
    EXPECT_EQ(Search.RegularSearches, 1);
}

// A corridor too long to keep: the search gives up on it once every chain it could still build
// has passed the 500 kept, the plain search finds the way, and the map says so once.
TEST_F(Corridors, ACorridorPastTheKeptLengthFallsToThePlainSearchAndIsToldOncePerMap) {
    Grid const grid = Serpentine();
    Build(grid);
    GridFoot foot(grid);
    std::vector<FacingType> plain_buffer(3000, FACING_NONE);
    Search.Clear();
    Search.Avoidance = AVOID_NONE;
    PathStruct* plain =
        Search.Find_Path_Regular(foot.At(0, 0), foot.At(70, 0), &foot, plain_buffer.data(), 3000, -1, false);
    ASSERT_NE(plain, nullptr);
    std::vector<int> const expected = Facings_Of(plain);

    auto const find = [&] {
        Buffer.assign(3000, FACING_NONE);
        foot.Location = Coord(foot.At(0, 0).X * 256 + 128, foot.At(0, 0).Y * 256 + 128, 0);
        return Search.Find_Path(foot.At(0, 0), foot.At(70, 0), &foot, Buffer.data(), 3000);
    };
    auto const told = [](std::string const& text) {
        int count = 0;
        for (size_t at = text.find("astar: a corridor of"); at != std::string::npos;
             at = text.find("astar: a corridor of", at + 1))
            count++;
        return count;
    };
    Search.Update_Map_Dimensions(Map.MapSize);
    testing::internal::CaptureStderr();
    PathStruct* first = find();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Facings_Of(first), expected);
    EXPECT_EQ(Search.RegularSearches, 1) << "no corridor, so only the plain search";
    PathStruct* second = find();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Facings_Of(second), expected);
    std::string const one_map = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told(one_map), 1) << one_map;
    // The search stopped at the first chain too long to keep: 501 subzones, not the serpentine's
    // whole length.
    EXPECT_NE(one_map.find("astar: a corridor of 501 subzones passes the 500 kept; the search fails"),
              std::string::npos)
        << one_map;

    // A map sized again is another map: it says so once more.
    Search.Update_Map_Dimensions(Map.MapSize);
    testing::internal::CaptureStderr();
    ASSERT_NE(find(), nullptr);
    ASSERT_NE(find(), nullptr);
    EXPECT_EQ(told(testing::internal::GetCapturedStderr()), 1);

    // Once a map has said so, a trip down the first lane still takes its short corridor: the same
    // path as on a map that never asked for a long one, through the one cell search.
    auto const short_trip = [&] {
        Buffer.assign(3000, FACING_NONE);
        foot.Location = Coord(foot.At(0, 0).X * 256 + 128, foot.At(0, 0).Y * 256 + 128, 0);
        return Search.Find_Path(foot.At(0, 0), foot.At(0, 60), &foot, Buffer.data(), 3000);
    };
    Search.Update_Map_Dimensions(Map.MapSize);
    PathStruct* fresh = short_trip();
    ASSERT_NE(fresh, nullptr);
    std::vector<int> const fresh_facings = Facings_Of(fresh);
    EXPECT_EQ(fresh_facings, std::vector<int>(60, S));
    EXPECT_GT(Search.CorridorCount[0], 1);
    testing::internal::CaptureStderr();
    ASSERT_NE(find(), nullptr);
    EXPECT_EQ(told(testing::internal::GetCapturedStderr()), 1);
    PathStruct* later = short_trip();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Facings_Of(later), fresh_facings);
    EXPECT_GT(Search.CorridorCount[0], 1);
    EXPECT_EQ(Search.RegularSearches, 1);
}

} // namespace astar_test
