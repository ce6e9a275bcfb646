// The start-point pass's arithmetic, apart so that its known answers can be checked alone.
#pragma once

class MapRegionClass;

// The smallest zone region that may hold players: 3 % of the map, at least 400 cells.
int Minimum_Zone_Region_Size(int width, int height);
// Larger regions first, equal sizes by ascending number, among `regions` regions.
long long Start_Order_Key(int id, int cells, int regions);
// Each region but the last its rounded share of the players by cell count; the last the rest.
void Share_Start_Points(int const* cells, int* shares, int count, int players);
// The waypoint number the pass gave the region's first player.
int Region_First_Start(MapRegionClass const* region);
