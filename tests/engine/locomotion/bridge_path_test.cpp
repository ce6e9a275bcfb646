// The path finder over a river whose span joins the banks in the zones but is closed to the object:
// the first corridor runs over the span, the cell search fails there, the span's subzone edge is
// banned, and the second round goes round the river's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/mouse.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"
#include "tests/fixtures/test_feet.h"

namespace bridge_path_test {

using Tiles = IsometricTileTypeClass;

// The river's water on x 28-31 runs from the top edge to row 35; rows 36-39 are land round its end.
bool River(int x, int y) {
    return x >= 28 && x <= 31 && y <= 35;
}

// A vehicle that keeps off the water and off the span over it.
class Landlubber : public tv2test::TestFoot {
public:
    MoveType Can_Enter_Cell(CellClass const* cell, FacingType = FACING_NONE, int = -1,
                            CellClass const* = nullptr, bool = true) const override {
        if (cell == nullptr) return MOVE_NO;
        return River(cell->CellID.X, cell->CellID.Y) ? MOVE_NO : MOVE_OK;
    }
};

// A 40 x 40 map parted by the river; an east-west span on row 30 runs from its start tile at
// (27, 30) over four deck cells on three lanes to its end tile at (32, 30).
struct BlockedSpan : ::testing::Test {
    void SetUp() override {
        world.Read();
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        ASSERT_EQ(Tiles::BridgeSet, 53);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = 0;
            int const passability = !Map.In_Local_Radar(cell, true)         ? PASSABILITY_OUTSIDE
                                    : River(cell->CellID.X, cell->CellID.Y) ? PASSABILITY_WATER
                                                                            : PASSABILITY_CLEAR;
            record.Passability = static_cast<unsigned char>(passability);
        }
        At(27, 30).IsoTileTypeIndex = Tiles::BridgeSet + 0;
        At(27, 30).SubTileIndex = 7;
        At(32, 30).IsoTileTypeIndex = Tiles::BridgeSet + 2;
        At(32, 30).SubTileIndex = 4;
        for (int x = 28; x <= 31; ++x) {
            for (int y = 29; y <= 31; ++y)
                At(x, y).Flags |= CellClass::FLAG_BRIDGE_HERE | CellClass::FLAG_EAST_WEST_BRIDGE;
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }
    void TearDown() override {
        Map.Free_Cells();
        tv2test::Free_Theater();
    }
    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }

    tv2test::TheaterWorld world{fixtures::bridge_theater(tv2test::EXPANSION)};
};

TEST_F(BlockedSpan, TheSpanIsBannedAndTheSecondRoundGoesRound) {
    ASSERT_EQ(Map.ZoneConnections.Count(), 1) << "the span joins the banks";
    Landlubber foot;
    Cell const start(20, 30), goal(36, 30);
    foot.Location = Coord(start.X * 256 + 128, start.Y * 256 + 128, 0);
    std::vector<FacingType> buffer(400, FACING_NONE);
    PathStruct* path = Search.Find_Path(start, goal, &foot, buffer.data(), int(buffer.size()), -1);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(Search.RegularSearches, 2) << "one failed round over the span, then round the river";
    EXPECT_EQ(Follow_Path(path->Start, path->Length - 1, path->Facings), goal);
    // Every cell of the path keeps off the river, so it passes below its end.
    Cell at = path->Start;
    int deepest = at.Y;
    for (int i = 0; i < path->Length - 1; ++i) {
        at = Adjacent_Cell(at, path->Facings[i]);
        EXPECT_FALSE(River(at.X, at.Y)) << at.X << "," << at.Y;
        deepest = std::max<int>(deepest, at.Y);
    }
    EXPECT_GE(deepest, 36);
}

// A walk onto the deck is counted from the span end that the corridor's next-to-last subzone
// touches, the bank the walker comes from, not from the deck's own connection cell.
TEST_F(BlockedSpan, AWalkOntoTheSpanCountsFromTheEndItArrivesAt) {
    tv2test::TestFoot foot;
    struct Row {
        int from_x, to_x, corridor, expected;
    };
    // From the west bank to deck cell (30, 30): five subzones, 2 x 5 - 2 = 8, plus 3 along the
    // deck from (27, 30) makes 11 against the straight 10 (the far end (32, 30) would give 10).
    // From the east bank to (29, 30): four subzones give 6, plus 3 from (32, 30) makes 9 against
    // the straight 7 (the near end (27, 30), the deck's connection cell, would give 8).
    for (Row const& row : {Row{20, 30, 5, 11}, Row{36, 29, 4, 9}}) {
        SCOPED_TRACE(row.from_x);
        Cell const from(short(row.from_x), 30), to(short(row.to_x), 30);
        foot.Location = Coord(from.X * 256 + 128, from.Y * 256 + 128, 0);
        EXPECT_EQ(Search.Test_Cell_Walk(from, to, &foot, false, true, MZONE_NORMAL), row.expected);
        EXPECT_EQ(Search.CorridorCount[0], row.corridor);
    }
}

} // namespace bridge_path_test
