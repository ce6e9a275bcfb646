// The tactical view, as far as the detaching of dying things and the map's redraws need it.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"

class AbstractClass;

class Tactical {
public:
    void Detach(AbstractClass const* thing, bool all);
    // Queues a cell for redrawing.
    void Flag_Cell(Cell const& cell);
    // Adds a screen rectangle (relative to TacticalRect) to the next frame's redraw.
    void Register_Dirty_Area(TRect<int> area, bool flag);
};

// The one tactical view, null until a game makes it.
extern Tactical* TacticalMap;

// What the stand-ins of the view were asked, for whoever looks until the view is built.
extern DynamicVectorClass<Cell> TacticalFlaggedCells;
extern DynamicVectorClass<TRect<int>> TacticalDirtyAreas;
