// A span over a river on the units suites' 30 x 30 map: banks four levels up and a river on
// columns 21-24 at the ground, crossed on row 22 by a span: its end tiles on the banks at 20 and
// 25 and a deck piece laid on each of the river's cells of row 22, which marks the deck on rows
// 20-23 and the piece's owner on row 22 only. The river widens by a cell at the deck's four
// corners, so that no move between bank and deck cuts a corner of the river, where a walker would
// drop to the river's bed.
#pragma once

#include <gtest/gtest.h>

#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "foundation/defines.h"
#include "tests/engine/map/theater_world.h"

namespace tv2test {

struct SpanWorld {
    static bool River(int x, int) { return x >= 21 && x <= 24; }
    static bool Corner(int x, int y) { return (x == 20 || x == 25) && (y == 19 || y == 24); }
    static bool Deck(int x, int y) { return River(x, y) && y >= 20 && y <= 23; }
    // Water that neither feet nor tracks enter; everything else clear.
    void Lay() {
        Ground[LAND_WATER].Cost[SPEED_FOOT] = 0.0f;
        Ground[LAND_WATER].Cost[SPEED_TRACK] = 0.0f;
        world.Read();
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
        Map[Cell(20, 22)].IsoTileTypeIndex = IsometricTileTypeClass::BridgeSet + 0;
        Map[Cell(20, 22)].SubTileIndex = 7;
        Map[Cell(25, 22)].IsoTileTypeIndex = IsometricTileTypeClass::BridgeSet + 2;
        Map[Cell(25, 22)].SubTileIndex = 4;
        for (short x = 21; x <= 24; ++x) Map[Cell(x, 22)].Set_Under_Rail_Bridge(FACING_N, true);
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
    float const foot_cost = Ground[LAND_WATER].Cost[SPEED_FOOT];
    float const track_cost = Ground[LAND_WATER].Cost[SPEED_TRACK];
    TheaterWorld world{fixtures::bridge_theater(EXPANSION)};
};

} // namespace tv2test
