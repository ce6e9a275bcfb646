// Tile objects: a tile type laid into the cells it covers, or lifted off them.
#include "map/isotile.h"

#include "display/mouse.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "map/overtype.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// No table gives this class's identifier: a project GUID, so saves that hold tile objects load
// only in this program.
GUID CLSID_IsometricTileClass = {
    0x5B7D2E61, 0x3C4A, 0x4F18, {0x9A, 0x0E, 0x72, 0x41, 0xD3, 0x6C, 0x18, 0xB5}};

// A tile enters this list in its constructor unless it was laid there, and leaves it when Mark
// lays it or when it is destroyed.
DynamicVectorClass<IsometricTileClass*> IsometricTiles;

namespace {

using Tiles = IsometricTileTypeClass;

// Bit 17 of a cell's flag word: the cell shows an overlay's cell animation.
unsigned const CELL_ANIM_FLAG = 1u << 17;

// The slope pieces that stand for a ramp tile's first piece.
void Replace_Slope_Pieces(CellClass& cell) {
    // A set the theater lacks is -1; without the first test, -1 + 5 would match tile 4.
    auto is = [&cell](int set, int offset) { return set >= 0 && cell.IsoTileTypeIndex == set + offset; };
    int const sub = cell.SubTileIndex;
    bool const corner = sub == 0 || sub == 3 || sub == 6 || sub == 9;
    // The ramp set is tested too, because an absent one would turn the cell into tile -1 + 1,
    // which is tile 0.
    if (is(Tiles::SlopeSetPieces, 5) && corner && Tiles::RampStart >= 0) {
        cell.IsoTileTypeIndex = Tiles::RampStart + 1;
        cell.SubTileIndex = 0;
    }
    if (is(Tiles::SlopeSetPieces2, 5) && corner && Tiles::MMRampBase >= 0) {
        cell.IsoTileTypeIndex = Tiles::MMRampBase + 1;
        cell.SubTileIndex = 0;
    }
    if (is(Tiles::SlopeSetPieces, 8) && cell.SubTileIndex <= 3 && Tiles::RampStart >= 0) {
        cell.IsoTileTypeIndex = Tiles::RampStart;
        cell.SubTileIndex = 0;
    }
    if (is(Tiles::SlopeSetPieces2, 8) && cell.SubTileIndex <= 3 && Tiles::MMRampBase >= 0) {
        cell.IsoTileTypeIndex = Tiles::MMRampBase;
        cell.SubTileIndex = 0;
    }
}

// The overlay's cell animation of this cell, found by where the overlay put it.
void Remove_Cell_Anim(CellClass& cell) {
    int const overlay = cell.OverlayTypeIndex;
    if (overlay < 0 || overlay >= OverlayTypes.Count()) return;
    AnimTypeClass const* type = OverlayTypes[overlay]->CellAnim;
    // The 384 offsets are one and a half cells of 256, so the animation is looked for away from
    // the cell's own centre.
    Coord const at = cell.Center_Coord() + Coord(384, 384, 0);
    for (int i = 0; i < Anims.Count(); i++) {
        if (Anims[i]->Type == type && Anims[i]->Location == at) {
            delete Anims[i];
            return;
        }
    }
}

// The order matters: the ramp type is read for the tile's own piece before Replace_Slope_Pieces
// changes the cell's numbers, the overlay's animation is removed while the cell still names the
// overlay, and the attributes are worked out last, from the finished cell.
void Lay_Piece(IsometricTileTypeClass const& type, CellClass& cell, int piece, int height) {
    if (type.ArrayIndex == Tiles::ClearTile) {
        cell.IsoTileTypeIndex = 0xFFFF;
        cell.SubTileIndex = 0;
    } else {
        cell.IsoTileTypeIndex = type.ArrayIndex;
        cell.SubTileIndex = static_cast<unsigned char>(piece);
        cell.SlopeIndex = static_cast<unsigned char>(type.Ramp_Type(piece));
        Replace_Slope_Pieces(cell);
    }
    cell.SmudgeTypeIndex = -1;
    cell.SmudgeData = 0;
    if (cell.OverlayTypeIndex >= 27 && cell.OverlayTypeIndex <= 37) {
        cell.Flags = cell.Flags & ~CELL_ANIM_FLAG;
        Remove_Cell_Anim(cell);
    }
    cell.OverlayTypeIndex = -1;
    cell.OverlayData = 0;
    // The piece's height is added to the ground; Mark takes the same amount off again when it
    // lifts the tile.
    cell.Level = static_cast<signed char>(cell.Level + height);
    cell.Fixup_LAT();
    static FacingType const around[4] = {FACING_N, FACING_E, FACING_S, FACING_W};
    for (FacingType facing : around) {
        CellClass& next = cell.Adjacent_Cell(facing);
        // A neighbour's look may depend on this cell, so the four sides are fixed up too. Past the
        // map's edge the lookup gives the shared Invalid_Cell, which is skipped.
        if (&next != &MapClass::Invalid_Cell()) next.Fixup_LAT();
    }
    cell.Recalc_Attributes(-1);
}

} // namespace

IsometricTileClass::IsometricTileClass(IsometricTileType type, Cell const& cell)
    : ObjectClass(), Class(Is_Valid_Tile_Type(int(type)) ? IsometricTileTypes[int(type)] : nullptr) {
    // A laid tile is spent before the creator sees it; it is freed with the frame, never here.
    if (cell != CELL_NONE) {
        // Mark works from the object's own place, so limbo ends and the coordinate is set before
        // it: cell 3 gives 3 * 256 + 128 = 896, the middle.
        IsInLimbo = false;
        Set_Coord(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0));
        if (Mark(MARK_DOWN)) return;
    }
    IsometricTiles.Add(this);
}

IsometricTileClass::IsometricTileClass(NoInitClass const& noinit) : ObjectClass(noinit) {}

// Limbo must run while Class is still set, as lifting the tile reads it. For a spent tile Limbo
// returns at once, because Mark left it in limbo, so freeing the object leaves the laid cells as
// they are.
IsometricTileClass::~IsometricTileClass() {
    // A record loaded and freed before the fix-up pass leaves no queued field behind in freed memory.
    Swizzler.Forget(nullptr, this, sizeof(IsometricTileClass));
    Detach_This_From_All(this, true);
    Limbo();
    Class = nullptr;
    Leave_List(IsometricTiles, this);
}

HRESULT IsometricTileClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_IsometricTileClass);
}

HRESULT IsometricTileClass::Load(IStream* stream) {
    HRESULT const result = ObjectClass::Load(stream);
    // The loaded pointer is still the address from the save; it must not be followed before the
    // fix-up pass.
    if (SUCCEEDED(result)) Swizzle_Saved(this, Class);
    return result;
}

HRESULT IsometricTileClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

bool IsometricTileClass::Limbo() {
    if (!GameActive || IsInLimbo) return false;
    Unselect();
    Detach_All(true);
    Mark(MARK_UP);
    IsInLimbo = true;
    return true;
}

bool IsometricTileClass::Unlimbo(Coord const& coord, DirType) {
    IsInLimbo = false;
    Set_Coord(coord);
    return Mark(MARK_DOWN);
}

void IsometricTileClass::Draw_It(Point2D const&, TRect<int> const&) {}

bool IsometricTileClass::Mark(MarkType mark) {
    // Get_Image_Data may read the tile file here, and that read sets Width and Height, so this
    // test comes before the loops that use them.
    if (Class == nullptr || Class->Get_Image_Data() == nullptr) return false;
    if (!ObjectClass::Mark(mark)) return false;
    Cell const origin = Get_Cell();
    bool const down = int(mark) == MARK_DOWN || int(mark) == 3;
    for (int y = 0; y < Class->Height; y++) {
        for (int x = 0; x < Class->Width; x++) {
            Cell const at(short(origin.X + x), short(origin.Y + y));
            // Pieces run row by row: in a tile 3 wide, x 1 and y 2 is piece 7.
            int const piece = x + y * Class->Width;
            IsometricTileTypeClass::TileCellHeader record;
            // A hole in the tile has no record, and its cell is left as it was.
            if (!Map.In_Radar(at) || Class->Cell_Record(piece, &record) == nullptr) continue;
            CellClass& cell = Map[at];
            if (&cell == &MapClass::Invalid_Cell()) continue;
            if (int(mark) == MARK_UP) {
                // A cell that shows another tile by now, a slope replacement included, keeps its
                // number and level.
                if (cell.IsoTileTypeIndex == Class->ArrayIndex && cell.SubTileIndex == piece) {
                    cell.IsoTileTypeIndex = 0xFFFF;
                    cell.SubTileIndex = 0;
                    cell.Level = static_cast<signed char>(cell.Level - record.HeightLevel);
                }
                cell.Recalc_Attributes(-1);
            } else if (down) {
                Lay_Piece(*Class, cell, piece, record.HeightLevel);
            } else {
                cell.Recalc_Attributes(-1);
            }
        }
    }
    if (down) {
        // Spent: off the list, back in limbo and freed with the frame, so no caller is left
        // holding a freed object.
        IsOnMap = false;
        IsInLimbo = true;
        IsAlive = false;
        IsometricTiles.Delete(this);
        Detach_This_From_All(this, true);
        ObjectsToDelete.Add(this);
    }
    return true;
}

// ---- The tile type's object makers. ----

ObjectClass* IsometricTileTypeClass::Create_One_Of(HouseClass*) const {
    return new IsometricTileClass(IsometricTileType(ArrayIndex), CELL_NONE);
}

bool IsometricTileTypeClass::Create_And_Place(Cell const& cell, HouseClass*) const {
    auto* tile = new IsometricTileClass(IsometricTileType(ArrayIndex), CELL_NONE);
    // Unlimbo ignores the facing. On success the tile is already queued for deletion, so the
    // pointer must not be kept.
    return tile->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0});
}

void IsometricTileClass::Post_Load_Game() {
    for (int i = 0; i < IsometricTiles.Count(); ++i) {
        IsometricTileClass* object = IsometricTiles[i];
        void const* const type = object->Class;
        // Asked through the common base, as the address may now belong to an object of another
        // class.
        if (type != nullptr && static_cast<AbstractClass const*>(type)->Fetch_RTTI() != RTTI_ISOTILETYPE)
            object->Class = nullptr;
        Keep_Loaded_Links(*object);
    }
}
