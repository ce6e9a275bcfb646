// The theater's isometric tile types, as far as the map's cells need them: the first tile of
// each named set, and the conversion of tile numbers stored by maps made before sets grew.
#pragma once

#include "foundation/vector.h"

// The number of a tile type; 0xFFFF is no tile.
typedef int IsometricTileType;
constexpr IsometricTileType ISOTILE_NONE = 0xFFFF;

class IsometricTileTypeClass {
public:
    // One set that gained tiles since older maps were made.
    struct TileInsertType {
        int Position;
        int Count;
    };

    // 0xFFFF stays; any other number moves past the tiles inserted before it.
    static IsometricTileType Fixup_Tile_Type(IsometricTileType tile);

    static DynamicVectorClass<TileInsertType*> TileInsertTypes;

    // The first tile of each set, -1 when the theater has none (DestroyableCliffs: -2).
    static int CliffSet;
    static int WaterSet;
    static int ShorePieces;
    static int WaterfallEast;
    static int WaterfallWest;
    static int WaterfallSouth;
    static int WaterfallNorth;
    static int CliffRamps;
    static int DestroyableCliffs;
    static int SlopeSetPieces;
    static int BridgeSet;
    static int TrainBridgeSet;
};

// The main tile types of the theater, by tile number.
extern DynamicVectorClass<IsometricTileTypeClass*> IsometricTileTypes;

// The one test every user of a cell's stored tile number makes: a number read from a map is kept
// as read, whatever it names.
inline bool Is_Valid_Tile_Type(int tile) {
    return tile >= 0 && tile < IsometricTileTypes.Count();
}
