// The hamlets' dirt roads: where every dirt-road tile's road leaves it, and the pieces by facing.
#pragma once

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "rmg/mapgen.h"

// One exit of a tile: the road leaves the exit cell toward its neighbour in the facing.
struct DirtRoadLink {
    DirtRoadLink();
    DirtRoadLink(Cell const& offset, int facing);

    Cell Offset;
    FacingType Facing;
};

struct DirtRoadTile {
    DirtRoadTile();
    explicit DirtRoadTile(DirtRoadLink const& a);
    DirtRoadTile(DirtRoadLink const& a, DirtRoadLink const& b);
    DirtRoadTile(DirtRoadLink const& a, DirtRoadLink const& b, DirtRoadLink const& c);
    DirtRoadTile(DirtRoadLink const& a, DirtRoadLink const& b, DirtRoadLink const& c, DirtRoadLink const& d);

    int LinkCount;
    DirtRoadLink Links[4];
    IsometricTileType Tile;
};

constexpr int DIRT_ROAD_TILE_COUNT = 109;
// The links are made at start-up; the tile types follow the theater and are written by each pass.
extern DirtRoadTile DirtRoadTiles[DIRT_ROAD_TILE_COUNT];

// By facing, then by exit count less one: the entries with that many exits, one of them that way.
extern int const* const RoadTileLibrary[8][4];
extern int const RoadTileCounts[8][4];

// A piece waiting in the road builder's ring.
struct DirtRoadNode {
    DirtRoadNode();

    IsometricTileType Tile;
    Cell Origin;
    IsometricTileType EndTile;
    Cell EndOrigin;
    int EntryLink;
};

constexpr int DIRT_ROAD_RING_SIZE = 1024;
constexpr IsometricTileType DIRT_ROAD_NO_TILE = 0xFFFF;

// 0, the first curve, for a tile of neither set.
int Dirt_Road_Tile_Index(IsometricTileType tile);
void Init_Dirt_Roads();
