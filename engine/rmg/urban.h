// The town pass's shared pieces: the bounding rectangle of a cell list, the town size draw and the
// civilian names the towns are filled with.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"

// Smallest X and Y from 999, largest from 0: an empty list gives (999, 999, -998, -998).
TRect<int> Urban_Bounding_Rect(DynamicVectorClass<Cell> const& list);
// One draw of a town's size about a fifteenth of twice the map's cells, within 100 to 2,000.
int Urban_Town_Size();

constexpr int URBAN_BUILDING_NAME_COUNT = 18;
constexpr int URBAN_UNIT_NAME_COUNT = 7;
// The first three units are infantry, the rest vehicles. The expansion's come from its executable.
extern char const* UrbanBuildingNames[URBAN_BUILDING_NAME_COUNT];
extern char const* UrbanUnitNames[URBAN_UNIT_NAME_COUNT];
constexpr int URBAN_INFANTRY_NAMES = 3;
