// Smudge types: their rules keys and theater images, where a smudge fits and how it covers its
// cells, how each covered cell draws it, and the random burn marks and craters explosions leave.
#include "map/smudtype.h"

#include <cstdio>

#include "display/tactical.h"
#include "display/mouse.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/lightconvert.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "map/cell.h"
#include "map/ground_art.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/smudge.h"

// Decides where smudge types fit, writes them into cells and draws them from there. A type's place
// in SmudgeTypes becomes the index a covered cell stores, next to a piece number that leads back
// to the origin cell. Explosions gather the types that fit, narrow them by size, pick one at
// random and create a SmudgeClass, whose Mark calls back into Can_Place_Here and Place. Theater
// images are loaded apart from the rules, by Init.
GUID CLSID_SmudgeTypeClass = {0x5AF2CE78, 0x0634, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(SmudgeTypeClass, SmudgeTypes)

SmudgeTypeClass::SmudgeTypeClass(char const* name)
    : ObjectTypeClass(name), HeapID(-1), Width(1), Height(1), IsCrater(false), IsBurn(false) {
    RadarInvisible = true;
    Selectable = false;
    LegalTarget = false;
    Insignificant = true;
    Immune = true;
    EntersCellContent = false;
    Enter_Type_List(this, SmudgeTypes);
    // The index exists only once the type has entered the list, so this must follow
    // Enter_Type_List. Place copies it into cells, so reordering the list would change what stored
    // marks mean.
    HeapID = Entered_Index(this, SmudgeTypes);
}

SmudgeTypeClass::SmudgeTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

SmudgeTypeClass::~SmudgeTypeClass() {
    Leave_Type_List(this, SmudgeTypes, SmudgeTypeClass_Names);
}

HRESULT SmudgeTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_SmudgeTypeClass);
}

RTTIType SmudgeTypeClass::Fetch_RTTI() const {
    return RTTI_SMUDGETYPE;
}

int SmudgeTypeClass::Fetch_Object_Size() const {
    return int(sizeof(SmudgeTypeClass));
}

int SmudgeTypeClass::Fetch_Heap_ID() const {
    return HeapID;
}

HRESULT SmudgeTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    return ObjectTypeClass::Save(stream, clear_dirty);
}

// The theater images come back when the loaded game starts its theater.
HRESULT SmudgeTypeClass::Load(IStream* stream) {
    // Raised before the base load, so the count moves on even when that load fails.
    ++TypeNamesGeneration;
    HRESULT const result = ObjectTypeClass::Load(stream);
    if (FAILED(result)) return result;
    if (Voxel) Fetch_Voxel_Image();
    Fetch_Normal_Image();
    return S_OK;
}

void SmudgeTypeClass::Compute_CRC(CRCEngine& crc) const {
    // Starts from AbstractTypeClass, not ObjectTypeClass, so only the fields named here are added
    // to that base sum. Their order affects the result.
    AbstractTypeClass::Compute_CRC(crc);
    crc(HeapID);
    crc(IsCrater);
    crc(IsBurn);
    crc(Width);
    crc(Height);
}

bool SmudgeTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    if (!ObjectTypeClass::Read_INI(ini)) return false;
    char const* section = IDName;
    // Each current value serves as the default, so a key absent from this file keeps what an
    // earlier reading set.
    IsCrater = ini.Get_Bool(section, "Crater", IsCrater);
    IsBurn = ini.Get_Bool(section, "Burn", IsBurn);
    Width = ini.Get_Int(section, "Width", Width);
    Height = ini.Get_Int(section, "Height", Height);

    // One the object type's reading found is kept; whatever its extension, the file is drawn as
    // a shape, so the cache checks it as one.
    if (Voxel || ImageData != nullptr) return true;
    char name[GROUND_ART_NAME_SIZE];
    if (Theater) {
        Theater_Art_Name(name, ImageName, Scen != nullptr ? Scen->Theater : THEATER_NONE);
    } else {
        std::snprintf(name, sizeof name, "%s.SHP", ImageName);
    }
    Replace_Image(ImageData, ImageAllocated, Cached_Shape(name, true), false);
    return true;
}

void SmudgeTypeClass::Init(TheaterType theater) {
    static TheaterType last = THEATER_NONE;
    // The static remembers the theater across calls, so asking again for the same one reloads
    // nothing.
    if (Theater_Unchanged(last, theater)) return;
    for (int i = 0; i < SmudgeTypes.Count(); ++i) {
        if (SmudgeTypes[i] != nullptr) Load_Theater_Image(*SmudgeTypes[i], theater);
    }
}

// Tests the whole Width by Height rectangle, with the given cell as its lowest X and Y, and stops
// at the first cell that refuses. A type with no height or width covers nothing, so it passes, and
// Place then writes nothing.
bool SmudgeTypeClass::Can_Place_Here(Cell const& cell, bool ignore_buildings) const {
    if (Height <= 0) return true;
    for (int i = 0; i < Height; ++i) {
        for (int j = 0; j < Width; ++j) {
            Cell const at(short(cell.X + j), short(cell.Y + i));
            if (!Map.In_Radar(at)) return false;
            CellClass const& covered = Map[at];
            if (covered.SlopeIndex != 0) return false;
            // Existing smudges and overlays both block, whatever ignore_buildings says; that flag
            // lifts the building test alone.
            if (covered.SmudgeTypeIndex != -1 || covered.OverlayTypeIndex != -1) return false;
            // Only a cell with occupants can hold a building.
            if (!ignore_buildings && covered.OccupierPtr != nullptr && covered.Cell_Building() != nullptr)
                return false;
            // A cell without a valid tile type is judged as tile 0, which must itself exist and be
            // morphable.
            int const tile = Is_Valid_Tile_Type(covered.IsoTileTypeIndex) ? covered.IsoTileTypeIndex : 0;
            if (tile >= IsometricTileTypes.Count() || IsometricTileTypes[tile] == nullptr ||
                !IsometricTileTypes[tile]->IsMorphable) {
                return false;
            }
        }
    }
    return true;
}

void SmudgeTypeClass::Place(Cell const& cell) const {
    for (int i = 0; i < Height; ++i) {
        for (int j = 0; j < Width; ++j) {
            CellClass& covered = Map[Cell(short(cell.X + j), short(cell.Y + i))];
            // The dummy cell stands for every position off the map: it takes no smudge.
            if (&covered == &MapClass::Invalid_Cell()) continue;
            covered.SmudgeTypeIndex = HeapID;
            // Pieces count along each row: with Width 3, column 2 of row 1 is piece 5. Piece 0 is
            // the origin, the one Write_INI saves. The number is kept in one byte, so it stays
            // unique for up to 256 cells.
            covered.SmudgeData = static_cast<unsigned char>(j + i * Width);
            covered.Register_For_Redraw();
        }
    }
}

bool SmudgeTypeClass::Create_And_Place(Cell const& cell, HouseClass*) const {
    new SmudgeClass(this, Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), HOUSE_NONE);
    // True means only that the object was created; its Mark may still have refused the ground.
    return true;
}

ObjectClass* SmudgeTypeClass::Create_One_Of(HouseClass*) const {
    return new SmudgeClass(this, COORD_NONE, HOUSE_NONE);
}

void SmudgeTypeClass::Draw_It(Point2D const& point, TRect<int> const& clip, int piece, int height,
                              Cell const& cell) const {
    ShapeSet const* image = Get_Image_Data();
    if (image == nullptr || LogicalSurface == nullptr) return;
    Point2D at = point;
    // Each covered cell draws the same whole image, so the point is moved back to the origin cell.
    // A column step goes 30 right and 15 down on screen, a row step 30 left and 15 down. For piece
    // 5 at Width 3 (column 2, row 1) the point moves 30 left and 45 up.
    if (piece != 0 && Width > 0) {
        int const column = piece % Width;
        int const row = piece / Width;
        at.X += 30 * (row - column);
        at.Y -= 15 * (row + column);
    }
    CellClass& covered = Map[cell];
    // The cell's drawer is made on first need, and checked again because that call may leave none.
    if (covered.Drawer == nullptr) covered.Init_Drawer(nullptr, 0x10000, 0, 1000, 1000, 1000);
    if (covered.Drawer == nullptr) return;
    Draw_Shape(*LogicalSurface, *covered.Drawer, image, 0, at, clip, ShapeFlags_Type(0xE00), nullptr,
               -(1 + Tactical::Z_Lepton_To_Pixel(height)), ZGRADIENT_0, covered.TintedIntensity);
}

namespace {

// The burn marks or craters that fit the coordinate's cell, one of them drawn at random.
void Mark_The_Ground(Coord const& coord, int width, int height, bool large_only,
                     bool SmudgeTypeClass::*kind) {
    Cell const cell(short(coord.X / 256), short(coord.Y / 256));
    if (cell == CELL_NONE) return;
    DynamicVectorClass<SmudgeTypeClass*> fitting;
    DynamicVectorClass<SmudgeTypeClass*> sized;
    fitting.Set_Growth_Step(10);
    sized.Set_Growth_Step(10);
    for (int i = 0; i < SmudgeTypes.Count(); ++i) {
        SmudgeTypeClass* type = SmudgeTypes[i];
        // The member pointer selects IsBurn or IsCrater, so one routine serves both kinds. Here
        // large_only doubles as ignore_buildings; SmudgeClass::Mark later tests the chosen type
        // with buildings counted, outside scenario setup and Debug_Map.
        if (type != nullptr && type->*kind && type->Can_Place_Here(cell, large_only)) fitting.Add(type);
    }
    // Both limits are strict: a 61 by 51 blast is big, a 60 by 50 one is not.
    bool const big_blast = width > 60 && height > 50;
    for (int i = 0; i < fitting.Count(); ++i) {
        SmudgeTypeClass* type = fitting[i];
        bool const single = type->Width == 1 && type->Height == 1;
        // With large_only both sides must be at least 2, so a 1 by 3 type fails. Otherwise small
        // blasts keep 1 by 1 types, and big ones keep every fitting type.
        if (large_only ? (type->Width >= 2 && type->Height >= 2) : (single || big_blast)) sized.Add(type);
    }
    // Size is a preference: when no type of the wanted size fits, any fitting one may be drawn.
    DynamicVectorClass<SmudgeTypeClass*> const& from = sized.Count() > 0 ? sized : fitting;
    // Leaving here when nothing fits keeps the upper bound below from becoming -1 and uses up no
    // random number.
    if (from.Count() == 0 || Scen == nullptr) return;
    SmudgeTypeClass const* chosen = from[Scen->RandomNumber(0, from.Count() - 1)];
    new SmudgeClass(chosen, coord, HOUSE_NONE);
}

} // namespace

void SmudgeTypeClass::Scorch_The_Ground(Coord const& coord, int width, int height, bool large_only) {
    Mark_The_Ground(coord, width, height, large_only, &SmudgeTypeClass::IsBurn);
}

void SmudgeTypeClass::Crater_The_Ground(Coord const& coord, int width, int height, bool large_only) {
    Mark_The_Ground(coord, width, height, large_only, &SmudgeTypeClass::IsCrater);
}
