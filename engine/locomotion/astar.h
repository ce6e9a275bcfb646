// The path finder, as far as the map layer sizes and resets it, and the map's diamond-packed
// cell numbering that per-cell arrays of other subsystems use.
#pragma once

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/point.h"

class AStarClass {
public:
    // Sizes the search tables to the map rectangle and sets MapCellStride to W + H + 1.
    void Update_Map_Dimensions(TRect<int> const& map_rect);
    void Reset();
};

extern AStarClass Search;

// What the stand-in's resets sized the per-subzone storage for, for the tests of their callers:
// each layer's SubzoneCount at the last reset, and the number of resets.
extern unsigned SearchResetSizes[3];
extern int SearchResetCount;

// Slots of per-cell arrays in the diamond-packed numbering: 2 x W x (H + 4).
int Map_Cell_Count();
// A map cell's index in that numbering: W x (x + y - W - 1) + ((x - y + W - 1) >> 1).
int Map_Cell_Index(Cell const& cell);
// The cell reached from `start` by `count` steps in the given facings; a facing of 8 jumps to the
// exit of the tube at the cell reached ((0, 0) when none starts there).
Cell Follow_Path(Cell const& start, int count, FacingType const* facings);
