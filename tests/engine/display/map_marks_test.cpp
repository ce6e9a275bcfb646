// The markers over the map: the runs a fence post closes toward the player's other posts, which
// any other building or a tree stops, and the buildings' entries in the record of what was drawn.
#include <gtest/gtest.h>

#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "tests/engine/map/test_maps.h"

namespace display_map_marks_test {

struct FenceRuns : ::testing::Test {
    void SetUp() override {
        tv2test::Make_Map(40, 40);
        // A cell reports its objects only in a game.
        GameActive = true;
        own = new HouseClass(nullptr);
        own->ID = 0;
        other = new HouseClass(nullptr);
        other->ID = 1;
        PlayerPtr = own;
        post = new BuildingTypeClass("MARKPOST");
        post->LaserFencePost = true;
        post->GuardRange = 8 * 256;
        hut = new BuildingTypeClass("MARKHUT");
        tree_type = TerrainTypeClass::Find_Or_Make("MARKTREE");
        for (int x = 10; x < 30; ++x)
            for (int y = 30; y < 50; ++y) Map[Cell(short(x), short(y))].Passability = 0;
    }
    void TearDown() override {
        for (Cell const& cell : occupied) Map[cell].OccupierPtr = nullptr;
        for (BuildingClass* building : buildings) delete building;
        delete tree;
        delete post;
        delete hut;
        delete tree_type;
        PlayerPtr = nullptr;
        delete own;
        delete other;
        Map.Free_Cells();
        GameActive = false;
    }
    void Put(Cell const& cell, BuildingTypeClass* type, HouseClass* house) {
        buildings.push_back(new BuildingClass(type, house));
        Map[cell].OccupierPtr = buildings.back();
        occupied.push_back(cell);
    }
    std::vector<Cell> Run(Cell const& from, int direction) {
        Cell out[64];
        int const count = view.Placement_Run(Tactical::RUN_FENCE, post, from, direction, out, 64);
        return std::vector<Cell>(out, out + count);
    }
    Tactical view;
    HouseClass* own = nullptr;
    HouseClass* other = nullptr;
    BuildingTypeClass* post = nullptr;
    BuildingTypeClass* hut = nullptr;
    TerrainTypeClass* tree_type = nullptr;
    TerrainClass* tree = nullptr;
    std::vector<BuildingClass*> buildings;
    std::vector<Cell> occupied;
};

// A post five cells east of the new one: the four between are filled.
TEST_F(FenceRuns, APostFiveCellsAwayFillsTheFourBetween) {
    Put(Cell(20, 40), post, own);
    std::vector<Cell> const expected{Cell(16, 40), Cell(17, 40), Cell(18, 40), Cell(19, 40)};
    EXPECT_EQ(Run(Cell(15, 40), FACING_E), expected);
    // Nothing the other ways, where no post stands.
    EXPECT_TRUE(Run(Cell(15, 40), FACING_W).empty());
    EXPECT_TRUE(Run(Cell(15, 40), FACING_N).empty());
}

TEST_F(FenceRuns, ATreeOrAnotherBuildingBetweenStopsTheRun) {
    Put(Cell(20, 40), post, own);
    tree = new TerrainClass(tree_type, CELL_NONE);
    Map[Cell(17, 40)].OccupierPtr = tree;
    occupied.push_back(Cell(17, 40));
    EXPECT_TRUE(Run(Cell(15, 40), FACING_E).empty());
    Map[Cell(17, 40)].OccupierPtr = nullptr;
    Put(Cell(18, 40), hut, own);
    EXPECT_TRUE(Run(Cell(15, 40), FACING_E).empty());
}

TEST_F(FenceRuns, OnlyThePlayersOwnPostWithinReachEndsARun) {
    Put(Cell(20, 40), post, other);
    EXPECT_TRUE(Run(Cell(15, 40), FACING_E).empty()) << "another player's post";
    // A post right beside fills nothing; one past the reach of 8 cells is not met.
    Put(Cell(15, 39), post, own);
    EXPECT_TRUE(Run(Cell(15, 40), FACING_N).empty());
    Put(Cell(15, 49), post, own);
    EXPECT_TRUE(Run(Cell(15, 40), FACING_S).empty());
    Put(Cell(15, 48), post, own);
    EXPECT_EQ(Run(Cell(15, 40), FACING_S).size(), 7u);
    // A reach below one cell walks nowhere.
    post->GuardRange = 255;
    EXPECT_TRUE(Run(Cell(15, 40), FACING_S).empty());
}

} // namespace display_map_marks_test
