// Zone connections across bridges, the ends a unit on a bridge is sent to, and the bridge cells'
// states, on a river crossed by a span of the generated bridge theater.
#include <gtest/gtest.h>

#include <vector>

#include "display/mouse.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/tube.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/map/theater_world.h"

namespace {

using Tiles = IsometricTileTypeClass;

// A 40 x 40 map whose river of water on x 28-31 parts the land; an east-west span on row 30 runs
// from its start tile at (27, 30) over four deck cells to its end tile at (32, 30).
class Bridge : public testing::Test {
protected:
    void SetUp() override {
        world.Read();
        tv2test::Make_Map(40, 40);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
        ASSERT_EQ(Tiles::BridgeSet, 53);
        ASSERT_EQ(Tiles::TrainBridgeSet, 69);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Record(cell->CellID);
            bool const river = cell->CellID.X >= 28 && cell->CellID.X <= 31;
            record.Level = 0;
            int const passability = !Map.In_Local_Radar(cell, true) ? PASSABILITY_OUTSIDE
                                    : river                         ? PASSABILITY_WATER
                                                                    : PASSABILITY_CLEAR;
            record.Passability = static_cast<unsigned char>(passability);
        }
        Lay(Tiles::BridgeSet);
    }
    void TearDown() override {
        while (Tubes.Count() > 0) delete Tubes[0];
        Map.Free_Cells();
        tv2test::Free_Theater();
    }

    static CellZoneStruct& Record(Cell const& cell) { return Map.CellZones[Map.Get_Cell_Zone_Index(cell)]; }
    static CellClass& At(int x, int y) {
        CellClass& cell = Map[Cell(short(x), short(y))];
        EXPECT_NE(&cell, &MapClass::Invalid_Cell()) << x << "," << y;
        return cell;
    }

    // The end tiles of a set, and deck pieces on the three lanes of the span.
    void Lay(int set) {
        At(27, 30).IsoTileTypeIndex = set + 0;
        At(27, 30).SubTileIndex = 7;
        At(32, 30).IsoTileTypeIndex = set + 2;
        At(32, 30).SubTileIndex = 4;
        for (int x = 28; x <= 31; ++x) {
            for (int y = 29; y <= 31; ++y)
                At(x, y).Flags |= CellClass::FLAG_BRIDGE_HERE | CellClass::FLAG_EAST_WEST_BRIDGE;
        }
    }
    int Normal(int x, int y, bool through = false) {
        Cell const c{short(x), short(y)};
        return Map.Get_Cell_Zone(&c, MZONE_NORMAL, through);
    }
    static short Subzone(Cell const& cell, int layer) {
        return Map.CellSubzones[Map.Get_Cell_Zone_Index(cell)].Subzone[layer];
    }
    static int Links(Cell const& a, Cell const& b, int layer) {
        auto const& links = Map.SubzoneTracking[layer][Subzone(a, layer)].Connections;
        int count = 0;
        for (int i = 0; i < links.Count(); ++i) count += int(links[i].Subzone) == Subzone(b, layer);
        return count;
    }
    static void Build() {
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }

    tv2test::TheaterWorld world{fixtures::bridge_theater(tv2test::EXPANSION)};
};

TEST_F(Bridge, AWholeSpanJoinsTheBanksUntilItIsDestroyed) {
    Build();
    ASSERT_EQ(Map.ZoneConnections.Count(), 1);
    ZoneConnectionClass const& span = Map.ZoneConnections[0];
    EXPECT_EQ(span.From, Cell(27, 30));
    EXPECT_EQ(span.To, Cell(32, 30));
    EXPECT_TRUE(span.Active);
    EXPECT_EQ(span.IsTunnel, 0);
    EXPECT_EQ(Normal(27, 30), Normal(32, 30));
    EXPECT_EQ(Normal(20, 30), Normal(36, 25));
    EXPECT_EQ(Normal(29, 30), 1) << "the water under the deck";
    EXPECT_EQ(Normal(29, 30, true), Normal(27, 30)) << "on the deck: its start";
    // The three lanes link the banks' subzones in every layer.
    for (int layer = 0; layer < 3; ++layer) {
        for (int dy : {-1, 0, 1})
            EXPECT_GE(Links(Cell(27, short(30 + dy)), Cell(32, short(30 + dy)), layer), 1)
                << layer << "," << dy;
    }

    // Damage switches the span off: the banks part once the zones are rebuilt.
    EXPECT_TRUE(Map.Unregister_Subzone_Connections(Cell(29, 30)));
    EXPECT_FALSE(span.Active);
    Map.Zone_Reset();
    EXPECT_NE(Normal(27, 30), Normal(32, 30));
    for (int dy : {-1, 0, 1})
        EXPECT_EQ(Links(Cell(27, short(30 + dy)), Cell(32, short(30 + dy)), 0), 0) << dy;
    EXPECT_FALSE(Map.Unregister_Subzone_Connections(Cell(29, 30))) << "already off";
    // Repair switches it on again, joining two Normal zones.
    EXPECT_TRUE(Map.Register_Subzone_Connections(Cell(29, 30)));
    Map.Zone_Reset();
    EXPECT_EQ(Normal(27, 30), Normal(32, 30));
    // Each lane adds its links without looking for others: the three lanes share their blocks of 4.
    EXPECT_EQ(Links(Cell(27, 30), Cell(32, 30), 1), 3);
    // Switching on a span whose ends share a zone already reports no change.
    Map.Unregister_Subzone_Connections(Cell(29, 30));
    EXPECT_FALSE(Map.Register_Subzone_Connections(Cell(29, 30)));

    // A cell of the bridge leads to the span's ends, on its own lane.
    CellClass& deck = At(29, 31);
    EXPECT_EQ(Map.Zone_Connection_Index(Cell(29, 31), 2, 0), 0);
    EXPECT_EQ(Map.Zone_Connection_Index(Cell(29, 33), 2, 0), -1);
    EXPECT_EQ(Map.Zone_Connection_Index(Cell(29, 31), 2, 1), -1);
    EXPECT_EQ(Map.Get_Bridge_Zone_Connection_Cell(&deck, true), Cell(27, 31));
    EXPECT_EQ(Map.Get_Bridge_Zone_Connection_Cell(&At(31, 31), true), Cell(32, 31));
    EXPECT_EQ(Map.Get_Bridge_Zone_Connection_Cell(&deck, false), Cell(29, 31));
    EXPECT_EQ(Map.Get_Zone_Connection_Destination(Cell(29, 30), Cell(39, 30)), Cell(32, 30));
    EXPECT_EQ(Map.Get_Zone_Connection_Destination(Cell(29, 30), Cell(20, 30)), Cell(27, 30));
    EXPECT_EQ(Map.Get_Zone_Connection_Destination(Cell(20, 20), Cell(39, 30)), Cell(20, 20));
    EXPECT_EQ(Map.Find_Bridge_Span_End_Cell(Cell(29, 30), Cell(39, 30)), Cell(32, 30));
    EXPECT_EQ(Map.Find_Bridge_Span_End_Cell(Cell(29, 30), Cell(10, 30)), Cell(27, 30));
    EXPECT_EQ(Map.Find_Bridge_Span_End_Cell(Cell(20, 20), Cell(10, 30)), Cell(20, 20));
    EXPECT_EQ(Map.Find_Bridge_End_Cell_For_Subzone(Cell(29, 30), 0, Subzone(Cell(32, 29), 0)), Cell(32, 29));
    EXPECT_EQ(Map.Find_Bridge_End_Cell_For_Subzone(Cell(29, 30), 0, Subzone(Cell(20, 20), 0)), CELL_NONE);

    // A whole span leaves no remains.
    Map.Set_WasUnderBridge_Flags();
    EXPECT_EQ(At(30, 28).Flags & CellClass::FLAG_BRIDGE_REMAINS, 0u);
}

TEST_F(Bridge, ADeckWithAGapKeepsTheBanksApart) {
    // The wood bridge's tiles, and a deck piece missing at (30, 30).
    Lay(Tiles::TrainBridgeSet);
    At(30, 30).Flags &= ~unsigned(CellClass::FLAG_BRIDGE_HERE);
    Build();
    ASSERT_EQ(Map.ZoneConnections.Count(), 1);
    EXPECT_FALSE(Map.ZoneConnections[0].Active);
    EXPECT_NE(Normal(27, 30), Normal(32, 30));
    EXPECT_EQ(Links(Cell(27, 30), Cell(32, 30), 0), 0);
    // West of the gap the deck leads back to the start.
    EXPECT_EQ(Normal(29, 30, true), Normal(27, 30));
    // The remains beside the gap: the cells a deck piece covers.
    Map.Set_WasUnderBridge_Flags();
    for (int y = 28; y <= 31; ++y) {
        EXPECT_EQ(At(30, y).Flags & (CellClass::FLAG_BRIDGE_REMAINS | CellClass::FLAG_EAST_WEST_BRIDGE),
                  unsigned(CellClass::FLAG_BRIDGE_REMAINS | CellClass::FLAG_EAST_WEST_BRIDGE))
            << y;
    }
    EXPECT_EQ(At(29, 28).Flags & CellClass::FLAG_BRIDGE_REMAINS, 0u);
    EXPECT_EQ(At(30, 32).Flags & CellClass::FLAG_BRIDGE_REMAINS, 0u);
}

TEST_F(Bridge, ASpanWithoutAnEndAddsNothing) {
    // An end tile that is no end, and a start on a span that runs off the map eastwards.
    At(32, 30).SubTileIndex = 0;
    At(36, 10).IsoTileTypeIndex = Tiles::BridgeSet + 6;
    At(36, 10).SubTileIndex = 4;
    Build();
    EXPECT_EQ(Map.ZoneConnections.Count(), 0);
    EXPECT_NE(Normal(27, 30), Normal(32, 30));
    // Without a connection the deck knows no end zone.
    EXPECT_EQ(Normal(29, 30, true), -1);
}

// Two rows of tube entrances, one on each bank, at x 25 and x 34, rows 24-26: each entrance's tube
// runs nine steps under the river to the entrance across.
TEST_F(Bridge, ATunnelIsListedOnceAndJoinsItsEndsOnThreeLanes) {
    auto entrance = [](int x, int y, FacingType facing) {
        At(x, y).Land = LAND_TUNNEL;
        TubeClass* tube = new TubeClass(Cell(short(x), short(y)), facing);
        for (int i = 0; i < 9; ++i) tube->Add_Direction(facing);
        return tube;
    };
    for (int y = 24; y <= 26; ++y) {
        entrance(25, y, FACING_E);
        entrance(34, y, FACING_W);
    }
    ASSERT_EQ(Tubes[2]->ExitCell, Cell(34, 25));
    // The west middle has the smaller index, so the tunnel is listed from it alone.
    ASSERT_LT(Map_Cell_Index(Cell(25, 25)), Map_Cell_Index(Cell(34, 25)));
    Build();
    ASSERT_EQ(Map.ZoneConnections.Count(), 2);
    ZoneConnectionClass const& tunnel = Map.ZoneConnections[0];
    EXPECT_EQ(tunnel.From, Cell(25, 25));
    EXPECT_EQ(tunnel.To, Cell(34, 25));
    EXPECT_EQ(tunnel.IsTunnel, 1);
    EXPECT_TRUE(tunnel.Active);
    EXPECT_EQ(Map.ZoneConnections[1].IsTunnel, 0) << "the span on row 30";
    // The three lanes: the centre and the tubes of the two side cells.
    for (int layer = 0; layer < 3; ++layer) {
        for (int y = 24; y <= 26; ++y)
            EXPECT_GE(Links(Cell(25, short(y)), Cell(34, short(y)), layer), 1) << layer;
    }
    // With the span off the tunnel still joins the banks; tunnels are no span for a deck cell.
    Map.Unregister_Subzone_Connections(Cell(29, 30));
    Map.Zone_Reset();
    EXPECT_EQ(Normal(25, 25), Normal(34, 25));
    EXPECT_EQ(Normal(20, 30), Normal(36, 25));
    EXPECT_EQ(Map.Zone_Connection_Index(Cell(28, 25), 2, 0), -1);

    // Start again with no tubes and their cells as they were.
    int const land = At(20, 25).Land;
    while (Tubes.Count() > 0) delete Tubes[0];
    for (int y = 24; y <= 26; ++y) {
        for (int x : {25, 34}) {
            At(x, y).TubeIndex = -1;
            At(x, y).Land = land;
        }
    }
    // A row of entrances whose tubes leave along the row: the side cells have no tube, so the
    // tunnel links no lane, its centre neither; the zones keep the join.
    for (int x = 24; x <= 26; ++x) entrance(x, 25, FACING_E);
    Build();
    ASSERT_EQ(Map.ZoneConnections.Count(), 2);
    EXPECT_EQ(Map.ZoneConnections[0].From, Cell(25, 25));
    EXPECT_EQ(Map.ZoneConnections[0].To, Cell(34, 25));
    EXPECT_EQ(Links(Cell(25, 25), Cell(34, 25), 0), 0);
    Map.Unregister_Subzone_Connections(Cell(29, 30));
    Map.Zone_Reset();
    EXPECT_EQ(Normal(25, 25), Normal(34, 25));

    // A lone entrance, whose neighbours are no entrances, joins nothing.
    entrance(25, 20, FACING_E);
    Build();
    EXPECT_EQ(Map.ZoneConnections.Count(), 2);
}

TEST_F(Bridge, AnEndTileTakesItsDamageAcrossItsCells) {
    // Three cells of the end tile on a sub-tile under the deck, which has a second picture, and
    // one of another tile.
    for (int x = 32; x <= 34; ++x) {
        At(x, 20).IsoTileTypeIndex = Tiles::BridgeSet + 2;
        At(x, 20).SubTileIndex = 4;
    }
    At(35, 20).IsoTileTypeIndex = Tiles::BridgeSet + 3;
    Map.Set_Bridge_End_State(Cell(33, 20), true, false);
    for (int x = 32; x <= 34; ++x) EXPECT_NE(At(x, 20).Flags & CellClass::FLAG_BRIDGE_END_DAMAGED, 0u) << x;
    EXPECT_EQ(At(35, 20).Flags & CellClass::FLAG_BRIDGE_END_DAMAGED, 0u);
    Map.Set_Bridge_End_State(Cell(32, 20), false, false);
    for (int x = 32; x <= 34; ++x) EXPECT_EQ(At(x, 20).Flags & CellClass::FLAG_BRIDGE_END_DAMAGED, 0u) << x;
    // A sub-tile without a second picture changes nothing, even on its neighbours.
    At(36, 20).IsoTileTypeIndex = Tiles::BridgeSet + 3;
    Map.Set_Bridge_End_State(Cell(35, 20), true, false);
    EXPECT_EQ(At(36, 20).Flags & CellClass::FLAG_BRIDGE_END_DAMAGED, 0u);
    // Positions off the map are passed over, and the dummy cell never changes.
    Map.Set_Bridge_End_State(Cell(-5, 600), true, false);
    EXPECT_EQ(MapClass::Invalid_Cell().Flags & CellClass::FLAG_BRIDGE_END_DAMAGED, 0u);
}

TEST_F(Bridge, AMiddleTileChangesAcrossItsConnectedCells) {
    int const high = Tiles::BridgeSet;
    // Two touching middles of one tile, ten and two cells at level 4, and another tile below them.
    auto lay = [](int x, int y, int tile) {
        At(x, y).IsoTileTypeIndex = tile;
        At(x, y).SubTileIndex = 0;
        At(x, y).Level = 4;
    };
    std::vector<Cell> middle;
    for (int y = 32; y <= 36; ++y) {
        for (int x = 20; x <= 21; ++x) middle.push_back(Cell(short(x), short(y)));
    }
    middle.push_back(Cell(22, 36));
    middle.push_back(Cell(23, 37));
    for (Cell const& c : middle) lay(c.X, c.Y, high + 6);
    lay(20, 37, high + 7);
    lay(24, 33, high + 6); // apart from the others

    Map.Set_Bridge_Middle_State(Cell(20, 34), IsometricTileType(high + 10), IsometricTileType(-1), 0, false);
    for (Cell const& c : middle) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        EXPECT_EQ(At(c.X, c.Y).IsoTileTypeIndex, high + 10);
        EXPECT_EQ(At(c.X, c.Y).Level, 0);
        EXPECT_EQ(Record(c).Level, 0) << "the zone record follows the recalculated cell";
    }
    EXPECT_EQ(At(20, 37).IsoTileTypeIndex, high + 7);
    EXPECT_EQ(At(20, 37).Level, 4);
    EXPECT_EQ(At(24, 33).IsoTileTypeIndex, high + 6);

    // The same tile again changes nothing; -1 keeps each cell's level.
    At(21, 33).Level = 2;
    Map.Set_Bridge_Middle_State(Cell(20, 34), IsometricTileType(high + 10), IsometricTileType(-1), 0, false);
    EXPECT_EQ(At(21, 33).Level, 2);
    Map.Set_Bridge_Middle_State(Cell(21, 33), IsometricTileType(high + 8), IsometricTileType(-1), -1, false);
    EXPECT_EQ(At(21, 33).IsoTileTypeIndex, high + 8);
    EXPECT_EQ(At(21, 33).Level, 2);
    EXPECT_EQ(At(20, 32).Level, 0);
    // A position without a cell is passed over.
    Map.Set_Bridge_Middle_State(Cell(-5, 600), IsometricTileType(high + 8), IsometricTileType(-1), 3, false);
    EXPECT_NE(MapClass::Invalid_Cell().IsoTileTypeIndex, high + 8);
}

TEST_F(Bridge, PiecesAreReadFromTheTilesAndTheirCells) {
    struct Case {
        int set, number;
        BridgePieceType piece;
        int variant, centre;
        FacingType end;
    };
    int const high = Tiles::BridgeSet, wood = Tiles::TrainBridgeSet;
    Case const cases[] = {
        {high, 1, BRIDGE_PIECE_TOP_LEFT, 0, 8, FACING_W},
        {high, 2, BRIDGE_PIECE_TOP_LEFT, 0, 8, FACING_W},
        {high, 3, BRIDGE_PIECE_BOTTOM_RIGHT, 0, 4, FACING_E},
        {high, 5, BRIDGE_PIECE_TOP_RIGHT, 0, 12, FACING_N},
        {high, 6, BRIDGE_PIECE_BOTTOM_LEFT, 0, 2, FACING_S},
        {high, 7, BRIDGE_PIECE_MIDDLE_EW, 1, 4, FACING_NONE},
        {high, 11, BRIDGE_PIECE_MIDDLE_EW, 5, 4, FACING_NONE},
        {wood, 8, BRIDGE_PIECE_MIDDLE_EW, 2, 4, FACING_NONE},
        {wood, 16, BRIDGE_PIECE_MIDDLE_NS, 5, 2, FACING_NONE},
        {wood, 17, BRIDGE_PIECE_NONE, 0, -1, FACING_NONE},
    };
    for (Case const& c : cases) {
        CellClass& cell = At(24, 24);
        cell.IsoTileTypeIndex = c.set + c.number - 1;
        BridgePieceStruct const piece = MapClass::Bridge_Piece(cell);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(piece.Piece, c.piece);
        EXPECT_EQ(piece.Variant, c.variant);
        EXPECT_EQ(piece.CentreSubIndex, c.centre);
        EXPECT_EQ(piece.EndFacing, c.end);
        if (c.piece != BRIDGE_PIECE_NONE) {
            EXPECT_EQ(piece.IsTrain, c.set == wood);
        }
    }

    // An east-west middle of two columns and five rows at (20, 32), a north-south one of five
    // columns and two rows at (32, 20): their cells lead to the centre line.
    for (int r = 0; r < 5; ++r) {
        for (int col = 0; col < 2; ++col) {
            At(20 + col, 32 + r).IsoTileTypeIndex = high + 6;
            At(20 + col, 32 + r).SubTileIndex = static_cast<unsigned char>(2 * r + col);
            At(32 + r, 20 + col).IsoTileTypeIndex = high + 11;
            At(32 + r, 20 + col).SubTileIndex = static_cast<unsigned char>(5 * col + r);
        }
    }
    EXPECT_EQ(Map.Bridge_Middle_Centre(Cell(20, 32)), Cell(20, 34));
    EXPECT_EQ(Map.Bridge_Middle_Centre(Cell(20, 36)), Cell(20, 34));
    EXPECT_EQ(Map.Bridge_Middle_Centre(Cell(21, 32)), CELL_NONE) << "an odd sub-tile";
    EXPECT_EQ(Map.Bridge_Middle_Centre(Cell(32, 20)), Cell(34, 20));
    EXPECT_EQ(Map.Bridge_Middle_Centre(Cell(36, 20)), Cell(34, 20));
    EXPECT_EQ(Map.Bridge_Middle_Centre(Cell(32, 21)), CELL_NONE) << "the far row";
    // A template whose centre lies elsewhere is malformed: no centre.
    At(20, 33).IsoTileTypeIndex = high + 7;
    EXPECT_EQ(Map.Bridge_Middle_Centre(Cell(20, 32)), CELL_NONE);

    // A covered cell leads to the owner of its deck piece.
    CellClass& owner = At(29, 30);
    owner.Flags |= CellClass::FLAG_BRIDGE_OWNER;
    At(29, 29).BridgeOwnerCell = &owner;
    EXPECT_EQ(MapClass::Bridge_Owner_Cell(owner), &owner);
    EXPECT_EQ(MapClass::Bridge_Owner_Cell(At(29, 29)), &owner);
    EXPECT_EQ(MapClass::Bridge_Owner_Cell(At(25, 24)), nullptr);
}

} // namespace
