// The whole-map tile passes over water and shores: the placeholder water becomes a mix of large
// and single water tiles, and shores get or lose their land-side strip.
#include <cstdio>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace {

// Matches on tile index and sub-tile both, so a cell that Vary_Water_Tiles has already given
// another tile index no longer counts as free. With WaterSet at -1 it would match cells whose
// index is -1, which is why the caller tests for that first.
bool Is_Water_Placeholder(CellClass const& cell) {
    return cell.IsoTileTypeIndex == IsometricTileTypeClass::WaterSet && cell.SubTileIndex == 0;
}

} // namespace

void MapGeneratorClass::Vary_Water_Tiles() {
    int const water = IsometricTileTypeClass::WaterSet;
    if (water == -1) return;
    // The walk's position is kept outside this function, so it must be rewound before the first
    // Iterate, and a second walk started inside the loop would disturb this one.
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!Is_Water_Placeholder(*cell)) continue;
        // The cell is the top-left of a 2 x 2 block with its east, south and south-east neighbours.
        if (Is_Water_Placeholder(cell->Adjacent_Cell(FACING_E)) &&
            Is_Water_Placeholder(cell->Adjacent_Cell(FACING_S)) &&
            Is_Water_Placeholder(cell->Adjacent_Cell(FACING_SE)) && Pick_Random_UInt(1, 10) != 1) {
            // The ten-sided draw above happens only when all four cells are free. Here 0 to 239
            // split evenly over six tiles, 40 values each, and the last two values pick a rare
            // tile each: g = 95 gives water + 2, 240 gives water + 7 and 241 gives water + 6.
            unsigned const g = Pick_Random_UInt(0, 241);
            int const tile = g < 240 ? water + int(g / 40) : (g == 240 ? water + 7 : water + 6);
            Place_Tile(tile, cell->CellID, Get_Cell_Data_Region(cell->CellID), -1);
            continue;
        }
        // 200 is the single value that reaches the sixth tile: s = 199 gives water + 12, s = 200
        // gives water + 13. The sub-tile stays 0, as the placeholder test required.
        unsigned const s = Pick_Random_UInt(0, 200);
        cell->IsoTileTypeIndex = water + 8 + int(s / 40);
    }
}

void MapGeneratorClass::Green_Shores() {
    int const green = IsometricTileTypeClass::GreenTile;
    if (green == -1) {
        // The flag outlives the call, so the message appears once per run however many maps are
        // generated.
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr, "rmg: the theater has no green tile, so shores stay without their strip\n");
        }
        return;
    }
    // Diagonal neighbours are left out, so the strip has no cell that touches a shore by its
    // corner alone.
    static FacingType const SIDES[] = {FACING_N, FACING_E, FACING_S, FACING_W};
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (!cell->Is_Tile_Shore()) continue;
        for (FacingType facing : SIDES) {
            // Taken by reference, because the write below must reach the map's own cell and not a
            // copy.
            CellClass& side = cell->Adjacent_Cell(facing);
            if (side.Is_Tile_Clear()) side.IsoTileTypeIndex = green;
        }
    }
}

// Turns the 42 consecutive tiles from the first shore piece back to tile 0: with shore at 300,
// indices 300 to 341 match. Without shore pieces in the theater the -1 test keeps indices 0 to 40
// from passing as shore.
void MapGeneratorClass::Clear_Shore_Tiles() {
    int const shore = IsometricTileTypeClass::ShorePieces;
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (shore != -1 && cell->IsoTileTypeIndex >= shore && cell->IsoTileTypeIndex <= shore + 41) {
            cell->IsoTileTypeIndex = 0;
            cell->SubTileIndex = 0;
        }
    }
}
