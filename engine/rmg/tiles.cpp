// Laying, testing, marking and taking back isometric tiles for the generator's passes, and the two
// paved-road area tests. They touch only the cells' tile fields and the generator's records.
#include <cstddef>
#include <cstring>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "rmg/mapgen.h"

namespace {

// Create_Urban_Area writes the same value as a literal when it takes a town back, so the two must
// change together.
unsigned const NO_TILE = 0xFFFF;

// A view into the type's own tile data, which it does not own. A null Type means there is no
// block, and the other fields must then not be used.
struct Block {
    IsometricTileTypeClass const* Type = nullptr;
    unsigned char const* Data = nullptr;
    int Width = 0;
    int Height = 0;
};

// The tile's block from its file; no block without one.
Block Block_Of(IsometricTileType tile) {
    Block block;
    IsometricTileTypeClass const* type = Is_Valid_Tile_Type(tile) ? IsometricTileTypes[tile] : nullptr;
    if (type == nullptr || type->Tile_Data() == nullptr) return block;
    IsometricTileTypeClass::TileFileHeader header;
    // Copied rather than cast, since the raw file bytes promise no alignment for the header.
    std::memcpy(&header, type->Tile_Data(), sizeof header);
    if (header.Width <= 0 || header.Height <= 0) return block;
    block.Type = type;
    block.Data = type->Tile_Data();
    block.Width = header.Width;
    block.Height = header.Height;
    return block;
}

// The two fields of a cell's record the passes read; the whole record is not copied for them.
struct Cell_Shape {
    uint8_t HeightLevel;
    int8_t RampType;
};

// The generator's records inline: a tile's every cell asks for one.
MapRegionClass::CellData* Record_Of(Cell const& cell) {
    // Tests neither the array nor the cell: the caller must know that RMGCellData exists and that
    // the cell is on the map. With a stride of 100, cell (5, 2) is record 205.
    return &RMGCellData[cell.X + cell.Y * MapCellStride];
}

// Visits the covered cells row by row; the visitor answers false to stop the walk. Off-map cells
// go to `off_map`, which answers the same way.
template <class Visit, class OffMap>
bool Walk(Block const& block, Cell const& at, Visit visit, OffMap off_map) {
    using Header = IsometricTileTypeClass::TileCellHeader;
    unsigned char const* const entries = block.Data + sizeof(IsometricTileTypeClass::TileFileHeader);
    for (int i = 0; i < block.Height; i++) {
        for (int j = 0; j < block.Width; j++) {
            Cell const cell{short(at.X + j), short(at.Y + i)};
            if (!MapRegionClass::Inside_Diamond(cell)) {
                // Off-map cells are settled before the slot is read, so `off_map` is asked even
                // for slots that hold no tile.
                if (!off_map()) return false;
                continue;
            }
            // Numbered by place in the full block, so skipped cells leave gaps and the others keep
            // their number: in a block 3 wide, row 1, column 2 is always 5.
            int const subtile = i * block.Width + j;
            // The slot's entry as the type's own look-up reads it, without asking for the data
            // again for every cell: a set top bit holds the record's offset from the entry.
            unsigned char const* const entry = entries + 4 * subtile;
            uint32_t offset;
            std::memcpy(&offset, entry, sizeof offset);
            // A clear top bit means an empty slot. The cell below it is left alone, which lets a
            // tile cover a shape that is not a rectangle.
            if ((offset & 0x80000000u) == 0) continue;
            // The offset counts from this slot's entry, not from the start of the table:
            // 0x80000040 puts the record 64 bytes past the entry.
            unsigned char const* const record = entry + (offset & 0x7FFFFFFFu);
            Cell_Shape shape;
            std::memcpy(&shape.HeightLevel, record + offsetof(Header, HeightLevel), 1);
            std::memcpy(&shape.RampType, record + offsetof(Header, RampType), 1);
            // Stopping does not undo anything: cells visited earlier keep what the visitor did to
            // them.
            if (!visit(Map[cell], subtile, shape)) return false;
        }
    }
    return true;
}

// The off-map answer for laying, removing and marking: the part of a tile that hangs over the edge
// is passed over and the rest is still handled.
bool Skip() {
    return true;
}

// Width and height must be at least 1, as the far corners are inclusive: X 4 with width 3 ends at
// 6.
bool On_Map_Corners(TRect<int> const& rect) {
    int const right = rect.X + rect.Width - 1;
    int const bottom = rect.Y + rect.Height - 1;
    return MapRegionClass::Is_On_Map(Cell{short(rect.X), short(rect.Y)}) &&
           MapRegionClass::Is_On_Map(Cell{short(right), short(rect.Y)}) &&
           MapRegionClass::Is_On_Map(Cell{short(rect.X), short(bottom)}) &&
           MapRegionClass::Is_On_Map(Cell{short(right), short(bottom)});
}

bool Is_Plain_Pavement(CellClass const& cell) {
    return cell.Is_Tile_Clear() || cell.Is_Tile_Misc_Pavement() || cell.Is_Tile_Pavement();
}

} // namespace

// Lays the tile without asking whether it fits; callers that care ask Can_Place_Tile first. A tile
// without a block changes nothing.
void MapGeneratorClass::Place_Tile(IsometricTileType tile, Cell const& at, int region, int base) {
    Block const block = Block_Of(tile);
    if (block.Type == nullptr) return;
    Walk(
        block, at,
        [&](CellClass& cell, int subtile, Cell_Shape const& header) {
            cell.IsoTileTypeIndex = tile;
            cell.SubTileIndex = static_cast<unsigned char>(subtile);
            // A base of -1 keeps the ground's levels. Otherwise a base of 6 and a cell height of 1
            // give level 3.
            if (base != -1) cell.Level = static_cast<signed char>(base - 4 + header.HeightLevel);
            cell.SlopeIndex = static_cast<unsigned char>(header.RampType);
            // The region is written whatever its value, so passing -1 overwrites the region a cell
            // had.
            if (RMGCellData != nullptr) Record_Of(cell.CellID)->Region = region;
            return true;
        },
        Skip);
}

// With `marks`, cells claimed through Mark_Tile refuse the tile; with `whole`, so does any part
// off the map.
bool MapGeneratorClass::Can_Place_Tile(IsometricTileType tile, Cell const& at, bool marks, bool whole) {
    Block const block = Block_Of(tile);
    // Answers yes for a tile without a block, in line with Place_Tile, which then does nothing.
    if (block.Type == nullptr) return true;
    return Walk(
        block, at,
        [&](CellClass& cell, int, Cell_Shape const& header) {
            if (!cell.Is_Tile_Clear() && !cell.Is_Tile_Ramp()) return false;
            // The ground must already have the slope the tile would set, so a tile that passes
            // does not change the slope.
            if (cell.SlopeIndex != static_cast<unsigned char>(header.RampType)) return false;
            if (marks && RMGCellData != nullptr && MapRegionClass::Get_Cell_Data(cell.CellID)->IsTileMarked)
                return false;
            return true;
        },
        [whole]() { return !whole; });
}

// Finds the cells from the tile's shape again, so it needs the same tile and position as the
// laying. Level, slope and region stay as Place_Tile left them.
void MapGeneratorClass::Remove_Tile(IsometricTileType tile, Cell const& at) {
    Block const block = Block_Of(tile);
    if (block.Type == nullptr) return;
    Walk(
        block, at,
        [](CellClass& cell, int, Cell_Shape const&) {
            cell.IsoTileTypeIndex = int(NO_TILE);
            cell.SubTileIndex = 0;
            return true;
        },
        Skip);
}

// Sets or clears the claim that Can_Place_Tile reads; the map's own cells are not changed.
void MapGeneratorClass::Mark_Tile(IsometricTileType tile, Cell const& at, bool mark) {
    Block const block = Block_Of(tile);
    if (block.Type == nullptr || RMGCellData == nullptr) return;
    Walk(
        block, at,
        [mark](CellClass& cell, int, Cell_Shape const&) {
            MapRegionClass::Get_Cell_Data(cell.CellID)->IsTileMarked = mark;
            return true;
        },
        Skip);
}

// Roads and road ends each have their own switch; a cell of neither kind must be clear or
// pavement. Levels are not compared here, unlike in the test for ends.
bool MapGeneratorClass::Can_Place_Paved_Road(TRect<int> const& rect, bool roads, bool road_ends) {
    if (!On_Map_Corners(rect)) return false;
    for (int y = rect.Y; y < rect.Y + rect.Height; y++) {
        for (int x = rect.X; x < rect.X + rect.Width; x++) {
            CellClass const& cell = Map[Cell{short(x), short(y)}];
            if (cell.Is_Tile_Paved_Road()) {
                if (!roads) return false;
                continue;
            }
            if (cell.Is_Tile_Paved_Road_End()) {
                if (!road_ends) return false;
                continue;
            }
            if (!Is_Plain_Pavement(cell)) return false;
        }
    }
    return true;
}

bool MapGeneratorClass::Can_Place_Paved_Road_End(TRect<int> const& rect, bool roads) {
    if (!On_Map_Corners(rect)) return false;
    // The top-left cell sets the level for the whole rect, and it may be looked up because the
    // corners have passed.
    int const level = Map[Cell{short(rect.X), short(rect.Y)}].Level;
    for (int y = rect.Y; y < rect.Y + rect.Height; y++) {
        for (int x = rect.X; x < rect.X + rect.Width; x++) {
            CellClass const& cell = Map[Cell{short(x), short(y)}];
            // Tested ahead of the road tiles, so even an allowed road must lie at the same level.
            if (cell.Level != level) return false;
            if (cell.Is_Tile_Paved_Road() || cell.Is_Tile_Paved_Road_End()) {
                if (!roads) return false;
                continue;
            }
            if (!Is_Plain_Pavement(cell)) return false;
        }
    }
    return true;
}
