// Tile type numbers: the set globals and the conversion of numbers from older maps.
#include "map/isotype.h"

DynamicVectorClass<IsometricTileTypeClass::TileInsertType*> IsometricTileTypeClass::TileInsertTypes;
DynamicVectorClass<IsometricTileTypeClass*> IsometricTileTypes;

int IsometricTileTypeClass::CliffSet = -1;
int IsometricTileTypeClass::WaterSet = -1;
int IsometricTileTypeClass::ShorePieces = -1;
int IsometricTileTypeClass::WaterfallEast = -1;
int IsometricTileTypeClass::WaterfallWest = -1;
int IsometricTileTypeClass::WaterfallSouth = -1;
int IsometricTileTypeClass::WaterfallNorth = -1;
int IsometricTileTypeClass::CliffRamps = -1;
int IsometricTileTypeClass::DestroyableCliffs = -2;
int IsometricTileTypeClass::SlopeSetPieces = -1;
int IsometricTileTypeClass::BridgeSet = -1;
int IsometricTileTypeClass::TrainBridgeSet = -1;

IsometricTileType IsometricTileTypeClass::Fixup_Tile_Type(IsometricTileType tile) {
    if (tile == ISOTILE_NONE) return tile;
    // Numbers come from map files: the sum wraps rather than overflows.
    unsigned result = unsigned(tile);
    for (int i = 0; i < TileInsertTypes.Count(); ++i) {
        TileInsertType const* insert = TileInsertTypes[i];
        if (insert == nullptr) continue;
        if (insert->Position > tile) break;
        result += unsigned(insert->Count);
    }
    return int(result);
}
