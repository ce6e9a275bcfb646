// The generator's cliff shaping: inside corners the cliff builder has no piece for are filled or
// cut first, and after the cliffs are laid long runs of one piece are broken up.
#include <cstring>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

namespace cliff_fixups {

using Tiles = IsometricTileTypeClass;

int Cliff_Offset(int tile) {
    if (Tiles::CliffSet < 0 || tile < Tiles::CliffSet || tile >= Tiles::CliffSet + 40) return -1;
    return tile - Tiles::CliffSet;
}

CellClass* Neighbour(CellClass* cell, int facing) {
    CellClass* next = &cell->Adjacent_Cell(FacingType(facing));
    return next == &MapClass::Invalid_Cell() ? nullptr : next;
}

bool Is_Clear(CellClass const* cell) {
    return cell != nullptr && cell->Is_Tile_Clear();
}

int Mask(CellClass* cell) {
    return cell == nullptr ? 0 : Map.Get_High_Ground_Mask(cell);
}

// The cell drops one cliff and joins the side it now lies with.
void Step_Down(CellClass* cell, CellClass const* from) {
    cell->Level = static_cast<signed char>(cell->Level - 4);
    if (RMGCellData != nullptr)
        MapRegionClass::CellData::Set_Region(cell->CellID,
                                             MapRegionClass::CellData::Get_Region(from->CellID));
}

// The width the tile's file gives, which a type learns only once its image is loaded.
int Tile_Width(int tile) {
    if (!Is_Valid_Tile_Type(tile)) return 0;
    IsometricTileTypeClass const* type = IsometricTileTypes[tile];
    if (type->Width > 0) return type->Width;
    if (type->Tile_Data() == nullptr) return 0;
    IsometricTileTypeClass::TileFileHeader header;
    std::memcpy(&header, type->Tile_Data(), sizeof header);
    return header.Width;
}

} // namespace cliff_fixups

void MapGeneratorClass::Fixup_Cliff_Corners() {
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        int const mask = Map.Get_High_Ground_Mask(cell);
        if (mask == 56) {
            CellClass* west = cliff_fixups::Neighbour(cell, 6);
            if (cliff_fixups::Mask(cliff_fixups::Neighbour(cell, 3)) == 56 && cliff_fixups::Is_Clear(west) &&
                Pick_Random_UInt(0, 1) == 0)
                cliff_fixups::Step_Down(west, cell);
        } else if (mask == 224) {
            if (cliff_fixups::Mask(cliff_fixups::Neighbour(cell, 5)) == 224 &&
                cliff_fixups::Mask(cliff_fixups::Neighbour(cell, 1)) == 224 && cell->Is_Tile_Clear()) {
                cell->Level = static_cast<signed char>(cell->Level + 4);
                CellClass const* west = cliff_fixups::Neighbour(cell, 6);
                if (RMGCellData != nullptr && west != nullptr)
                    MapRegionClass::CellData::Set_Region(cell->CellID,
                                                         MapRegionClass::CellData::Get_Region(west->CellID));
            }
        } else if (mask == 131) {
            CellClass* east = cliff_fixups::Neighbour(cell, 2);
            if (cliff_fixups::Mask(cliff_fixups::Neighbour(cell, 3)) == 131 && cliff_fixups::Is_Clear(east) &&
                Pick_Random_UInt(0, 1) == 0)
                cliff_fixups::Step_Down(east, cell);
        }
    }
}

IsometricTileType MapGeneratorClass::Pick_Alternate_Cliff(IsometricTileType tile) {
    int const offset = cliff_fixups::Cliff_Offset(int(tile));
    if (offset < 0) return tile;
    static int const firsts[] = {4, 8, 11, 14, 22, 34};
    for (int first : firsts) {
        if (offset == first) return IsometricTileTypeClass::CliffSet + offset + int(Pick_Random_UInt(1, 2));
        if (offset == first + 1)
            return IsometricTileTypeClass::CliffSet + first + 2 * int(Pick_Random_UInt(0, 1));
        if (offset == first + 2)
            return IsometricTileTypeClass::CliffSet + first + int(Pick_Random_UInt(0, 1));
    }
    if (offset == 28) return IsometricTileTypeClass::CliffSet + 29;
    if (offset == 29) return IsometricTileTypeClass::CliffSet + 28;
    return tile;
}

#if TV2_EDITION_QM
void MapGeneratorClass::Fixup_Cliff_Edges() {
#else
void MapGeneratorClass::Vary_Cliff_Runs() {
#endif
    // The second of two touching instances of one piece takes a variant laid over its origin.
    auto vary = [this](CellClass* cell, CellClass* next) {
        if (next == nullptr || next->IsoTileTypeIndex != cell->IsoTileTypeIndex ||
            next->SubTileIndex >= cell->SubTileIndex)
            return;
        int const tile = cell->IsoTileTypeIndex;
        int const other = Pick_Alternate_Cliff(tile);
        if (other == tile) return;
        int const width = cliff_fixups::Tile_Width(tile);
        if (width <= 0) return;
        Cell const origin{short(next->CellID.X - next->SubTileIndex % width),
                          short(next->CellID.Y - next->SubTileIndex / width)};
        Place_Tile(other, origin, MapRegionClass::CellData::Get_Region(origin), -1);
    };
    Map.Reset_Iterator();
    for (CellClass* cell = Map.Iterate(); cell != nullptr; cell = Map.Iterate()) {
        if (cliff_fixups::Cliff_Offset(cell->IsoTileTypeIndex) < 0) continue;
        vary(cell, cliff_fixups::Neighbour(cell, 4));
        if (cliff_fixups::Cliff_Offset(cell->IsoTileTypeIndex) < 0) continue;
        vary(cell, cliff_fixups::Neighbour(cell, 2));
    }
}
