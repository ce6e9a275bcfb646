// A span over a river on the units suites' 30 x 30 map: banks four levels up and a river on
// columns 21-24 at the ground, down to row `RiverEnd`, crossed on row `Row` by a span: its end
// tiles on the banks at 20 and 25 and a deck piece laid on each of the river's cells of that row,
// which marks the deck on rows `Row` - 2 to `Row` + 1 and the piece's owner on row `Row` only. The
// river widens by a cell at the deck's four corners, so that no move between bank and deck cuts a
// corner of the river, where a walker would drop to the river's bed.
#pragma once

#include <gtest/gtest.h>

#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "foundation/defines.h"
#include "tests/engine/map/theater_world.h"

namespace tv2test {

struct SpanWorld {
    explicit SpanWorld(short row = 22, int river_end = 1 << 15) : Row(row), RiverEnd(river_end) {}
    bool River(int x, int y) const { return x >= 21 && x <= 24 && y <= RiverEnd; }
    bool Corner(int x, int y) const { return (x == 20 || x == 25) && (y == Row - 3 || y == Row + 2); }
    bool Deck(int x, int y) const { return River(x, y) && y >= Row - 2 && y <= Row + 1; }
    // The span's end tiles on the banks.
    bool Span_End(int x, int y) const { return (x == 20 || x == 25) && y >= Row - 2 && y <= Row + 1; }
    // Water that neither feet nor tracks enter; everything else clear.
    void Lay() {
        Ground[LAND_WATER].Cost[SPEED_FOOT] = 0.0f;
        Ground[LAND_WATER].Cost[SPEED_TRACK] = 0.0f;
        if (!read) world.Read();
        read = true;
        ASSERT_EQ(IsometricTileTypeClass::BridgeSet, 53);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            bool const wet = River(cell->CellID.X, cell->CellID.Y) || Corner(cell->CellID.X, cell->CellID.Y);
            cell->Level = wet ? 0 : 4;
            if (wet) cell->Land = LAND_WATER;
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = cell->Level;
            record.Passability = (unsigned char)(!Map.In_Local_Radar(cell, true) ? PASSABILITY_OUTSIDE
                                                 : wet                           ? PASSABILITY_WATER
                                                                                 : PASSABILITY_CLEAR);
        }
        Map[Cell(20, Row)].IsoTileTypeIndex = IsometricTileTypeClass::BridgeSet + 0;
        Map[Cell(20, Row)].SubTileIndex = 7;
        Map[Cell(25, Row)].IsoTileTypeIndex = IsometricTileTypeClass::BridgeSet + 2;
        Map[Cell(25, Row)].SubTileIndex = 4;
        for (short x = 21; x <= 24; ++x) Map[Cell(x, Row)].Set_Under_Rail_Bridge(FACING_N, true);
        Map.Compute_Zone_Connections();
        ASSERT_EQ(Map.ZoneConnections.Count(), 1) << "the span joins the banks";
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }
    ~SpanWorld() {
        Ground[LAND_WATER].Cost[SPEED_FOOT] = foot_cost;
        Ground[LAND_WATER].Cost[SPEED_TRACK] = track_cost;
        Free_Theater();
    }
    short const Row;
    int const RiverEnd;
    bool read = false;
    float const foot_cost = Ground[LAND_WATER].Cost[SPEED_FOOT];
    float const track_cost = Ground[LAND_WATER].Cost[SPEED_TRACK];
    TheaterWorld world{fixtures::bridge_theater(EXPANSION)};
};

} // namespace tv2test
