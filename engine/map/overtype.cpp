// Overlay types: their rules and art keys, their images per theater, radar colours, draw offsets
// and the resource type a stage belongs to.
#include "map/overtype.h"

#include <cstdio>
#include <cstring>

#include "effects/animtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "map/ground_art.h"
#include "map/overlay.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "save/savemap.h"

// Keeps the list of overlay types and the picture each one uses. A constructed type enters
// OverlayTypes and takes its place there as its number, and reading the rules then fills in its
// settings. Types whose art depends on the theater get their picture from Init, except
// demand-loaded ones, which wait until Get_Image_Data is first asked. Drawing and radar colour
// both go through that getter, so either can trigger a load. The lookups by overlay number check
// range and null first, since a number may name no type.
GUID CLSID_OverlayTypeClass = {0x5AF2CE79, 0x0634, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(OverlayTypeClass, OverlayTypes)

namespace {

TheaterType Current_Theater() {
    return Scen != nullptr ? Scen->Theater : THEATER_NONE;
}

// IMAGE.<theater extension> for theater art, else IMAGE.SHP with the theater letter put in
// when `fix` holds.
void Image_Name(char (&name)[GROUND_ART_NAME_SIZE], char const* image, bool theater_art, bool fix,
                TheaterType theater) {
    if (theater_art) {
        Theater_Art_Name(name, image, theater);
        return;
    }
    // An overlong image name is cut to fit the buffer and still ends in a null, so it loses its
    // tail instead of running past the array.
    std::snprintf(name, sizeof name, "%s.SHP", image);
    if (fix) Theater_Name_Fixup(name, theater);
}

} // namespace

// These defaults matter beyond construction: Read_INI hands each member's present value to the
// reader as the fallback for its key.
OverlayTypeClass::OverlayTypeClass(char const* name)
    : ObjectTypeClass(name), HeapID(-1), Land(LAND_CLEAR), CellAnim(nullptr), DamageLevels(1), Strength(1),
      IsWall(false), IsVerdite(false), IsCrate(false), IsCrateTrigger(false), NoUseTileLandType(true),
      IsVeinholeMonster(false), IsVeins(false), DemandLoad(false), Explodes(false), ChainReaction(false),
      Overrides(false), DrawFlat(true), IsRubble(false), IsARock(false), RadarColor(0, 0, 0) {
    RadarInvisible = true;
    Selectable = false;
    Insignificant = true;
    EntersCellContent = false;
    Enter_Type_List(this, OverlayTypes);
    // The index exists only once the type is in the list, so this must follow the entry.
    HeapID = Entered_Index(this, OverlayTypes);
}

OverlayTypeClass::OverlayTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

OverlayTypeClass::~OverlayTypeClass() {
    Leave_Type_List(this, OverlayTypes, OverlayTypeClass_Names);
}

HRESULT OverlayTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_OverlayTypeClass);
}

RTTIType OverlayTypeClass::Fetch_RTTI() const {
    return RTTI_OVERLAYTYPE;
}

int OverlayTypeClass::Fetch_Object_Size() const {
    return int(sizeof(OverlayTypeClass));
}

int OverlayTypeClass::Fetch_Heap_ID() const {
    return HeapID;
}

// An overlay belongs to no house: the house given is not used.
bool OverlayTypeClass::Create_And_Place(Cell const& cell, HouseClass*) const {
    // The pointer is not kept, because the constructor itself does the placing. True means only
    // that the object was made; it does not report what happened on the cell.
    new OverlayClass(const_cast<OverlayTypeClass*>(this), cell, HOUSE_NONE);
    return true;
}

ObjectClass* OverlayTypeClass::Create_One_Of(HouseClass*) const {
    return new OverlayClass(const_cast<OverlayTypeClass*>(this), CELL_NONE, HOUSE_NONE);
}

Coord OverlayTypeClass::Coord_Fixup(Coord const& coord) const {
    return coord;
}

Cell const* OverlayTypeClass::Occupy_List(bool) const {
    // The first entry is an offset of zero, the overlay's own cell; the second is the end mark
    // that stops a walk of the list. The array is static so that the returned pointer outlives the
    // call.
    static Cell const list[] = {Cell(0, 0), Cell(0x7FFF, 0x7FFF)};
    return list;
}

// The sum depends on which fields are fed in and in what order, so adding or moving a line changes
// the result for an unchanged type. Flags such as IsVeins and DrawFlat take no part.
void OverlayTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(HeapID);
    crc(int(Land));
    crc(DamageLevels);
    crc(Strength);
    crc(IsWall);
    crc(IsVerdite);
    crc(IsCrate);
    crc(IsCrateTrigger);
    crc(Explodes);
}

// A missing key keeps the member's value, so a later reading of the same type changes just what it
// names. If the object type's reading fails, none of the overlay's own settings are touched.
bool OverlayTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    if (!ObjectTypeClass::Read_INI(ini)) return false;
    char const* section = IDName;

    // A land name that names none would index the land table with -1: the land stays.
    LandType const land = ini.Get_LandType(section, "Land", Land);
    if (land >= 0 && land < LAND_COUNT) {
        Land = land;
    } else {
        std::fprintf(stderr, "map: overlay %s: Land names no land type; %s is kept\n", IDName,
                     Name_From_Land(Land));
    }
    Strength = ini.Get_Int(section, "Strength", Strength);
    IsWall = ini.Get_Bool(section, "Wall", IsWall);
    IsVerdite = ini.Get_Bool(section, "Verdite", IsVerdite);
    IsCrate = ini.Get_Bool(section, "Crate", IsCrate);
    IsCrateTrigger = ini.Get_Bool(section, "CrateTrigger", IsCrateTrigger);
    Explodes = ini.Get_Bool(section, "Explodes", Explodes);
    Overrides = ini.Get_Bool(section, "Overrides", Overrides);
    char anim[128];
    // Only a result above zero replaces the animation; otherwise the one already set stays.
    if (ini.Get_String(section, "CellAnim", "", anim, sizeof anim) > 0)
        CellAnim = AnimTypeClass::Find_Or_Make(anim);
    // This key comes from the art file under the image's name, not the type's own section, so
    // types sharing an image share the entry.
    DamageLevels = ArtINI.Get_Int(ImageName, "DamageLevels", DamageLevels);
#if !TV2_EDITION_QM
    DemandLoad = ini.Get_Bool(section, "DemandLoad", DemandLoad);
#endif
    // Must follow the reading of Land and the Verdite flag. Clear land becomes resource land
    // whether it was the default or written out, while any other land is kept; the armor is
    // replaced regardless.
    if (IsVerdite) {
        Armor = ARMOR_WOOD;
        if (Land == LAND_CLEAR) Land = LAND_VERDITE;
    }
    // The object type's reading has loaded the image of a type without theater art.
#if TV2_EDITION_QM
    RadarColor = ini.Get_RGBClass(section, "RadarColor", RadarColor);
#endif
    NoUseTileLandType = ini.Get_Bool(section, "NoUseTileLandType", NoUseTileLandType);
    IsVeinholeMonster = ini.Get_Bool(section, "IsVeinholeMonster", IsVeinholeMonster);
    IsVeins = ini.Get_Bool(section, "IsVeins", IsVeins);
    ChainReaction = ini.Get_Bool(section, "ChainReaction", ChainReaction);
    DrawFlat = ini.Get_Bool(section, "DrawFlat", DrawFlat);
    IsARock = ini.Get_Bool(section, "IsARock", IsARock);
    IsRubble = ini.Get_Bool(section, "IsRubble", IsRubble);
    return true;
}

void OverlayTypeClass::Init(TheaterType theater) {
    for (int i = 0; i < OverlayTypes.Count(); ++i) {
        OverlayTypeClass* type = OverlayTypes[i];
        if (type == nullptr) continue;
        if (type->DemandLoad) {
            // Dropping the owned picture makes the next Get_Image_Data load the one for the
            // theater then current. A picture that does not vary by theater is kept.
            if ((type->Theater || type->NewTheater) && type->ImageAllocated)
                Replace_Image(type->ImageData, type->ImageAllocated, nullptr, false);
            continue;
        }
        if (!type->Theater && !type->NewTheater) continue;
        char name[GROUND_ART_NAME_SIZE];
        Image_Name(name, type->ImageName, type->Theater, true, theater);
        ShapeSet const* image = Cached_Shape(name, true);
        // The generic name is tried only when the theater's own file gives nothing. If both fail,
        // null still replaces the old picture, so art of the previous theater does not linger.
        if (image == nullptr) image = Cached_Shape(Generic_Theater_Name(name), true);
        Replace_Image(type->ImageData, type->ImageAllocated, image, false);
    }
}

ShapeSet const* OverlayTypeClass::Get_Image_Data() const {
    if (ImageData == nullptr && DemandLoad) {
        OverlayTypeClass* self = const_cast<OverlayTypeClass*>(this);
        char name[GROUND_ART_NAME_SIZE];
        // The fix depends on NewTheater here, because demand-loaded types with plain art also come
        // this way; Init has already skipped such types and can pass true.
        Image_Name(name, ImageName, Theater, NewTheater, Current_Theater());
        Debug_Line("Demand loading image for %s\n", IDName);
        Replace_Image(self->ImageData, self->ImageAllocated, Owned_Shape(name), true);
    }
    return ImageData;
}

HRESULT OverlayTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    return ObjectTypeClass::Save(stream, clear_dirty);
}

HRESULT OverlayTypeClass::Load(IStream* stream) {
    ++TypeNamesGeneration;
    HRESULT const result = ObjectTypeClass::Load(stream);
    if (FAILED(result)) return result;
    if (Voxel) Fetch_Voxel_Image();
    Fetch_Normal_Image();
    // The field still holds the pointer as it was saved, which means nothing in this run until it
    // is remapped.
    Swizzle_Saved(this, CellAnim);
    if (DemandLoad) return S_OK;
    char name[GROUND_ART_NAME_SIZE];
    Image_Name(name, ImageName, Theater, true, Current_Theater());
#if TV2_EDITION_QM
    // This edition fills in only a missing picture; the other replaces whatever the steps above
    // fetched.
    if (ImageData == nullptr) ImageData = Cached_Shape(name, true);
#else
    Replace_Image(ImageData, ImageAllocated, Cached_Shape(name, true), false);
#endif
    return S_OK;
}

RGBClass OverlayTypeClass::Get_Radar_Color(int frame) const {
    ShapeSet const* image = Get_Image_Data();
    if (image == nullptr && CellAnim != nullptr) image = CellAnim->Get_Image_Data();
    if (image == nullptr) return RGBClass(0, 0, 0);
    int const colour = Frame_Colour(image, frame);
    auto const red = static_cast<unsigned char>(colour);
    auto const green = static_cast<unsigned char>(colour >> 8);
    auto const blue = static_cast<unsigned char>(colour >> 16);
    // The colour is unpacked low byte first: 0x336699 gives red 0x99, green 0x66, blue 0x33. For
    // the twelve types from OVERLAY_VERDITE_THIRD and the twelve from OVERLAY_VERDITE_FOURTH,
    // green and blue change places, giving 0x99, 0x33, 0x66.
    if ((HeapID >= 127 && HeapID <= 138) || (HeapID >= 147 && HeapID <= 158))
        return RGBClass(red, blue, green);
    return RGBClass(red, green, blue);
}

void OverlayTypeClass::Draw_It(Point2D const& point, TRect<int> const& clip, int frame) const {
    ShapeSet const* image = Get_Image_Data();
    if (image == nullptr || LogicalSurface == nullptr || TerrainDrawer == nullptr) return;
    // The point is relative to the tactical view, so the view's corner is added to reach the
    // surface: with the view at (0, 16), point (0, 0) is drawn at (30, 31).
    Point2D const at{point.X + TacticalRect.X + 30, point.Y + TacticalRect.Y + 15};
    Draw_Shape(*LogicalSurface, *TerrainDrawer, image, frame, at, clip, ShapeFlags_Type(0x600), nullptr, 0,
               ZGRADIENT_0, 1000);
}

Point2D Overlay_Draw_Offset(OverlayType overlay) {
    if (overlay < 0 || overlay >= OverlayTypes.Count() || OverlayTypes[overlay] == nullptr) return {0, 0};
    OverlayTypeClass const& type = *OverlayTypes[overlay];
    int y = 0;
    // The adjustments add up: a crate gets -12, veins -13, and plain railroad land -1.
    if (type.IsWall || type.IsVerdite || type.IsCrate || overlay == OVERLAY_VEINS) y = -12;
    if (overlay == OVERLAY_VEINS) --y;
    if (type.Land == LAND_RAILROAD) --y;
    return {0, y};
}

int Which_Verdite_Type(OverlayType overlay) {
    if (overlay < 0 || overlay >= OverlayTypes.Count() || OverlayTypes[overlay] == nullptr) return -1;
    OverlayTypeClass const& type = *OverlayTypes[overlay];
    if (!type.IsVerdite) return -1;
    for (int i = 0; i < Verdites.Count(); ++i) {
        VerditeClass const* verdite = Verdites[i];
        if (verdite == nullptr || verdite->Image == nullptr) continue;
        long long const first = verdite->Image->HeapID;
        // A resource owns a run of numbers, its flat images followed by its slopes: starting at 27
        // with 12 images and 8 slopes, it covers 27 to 46. The first resource whose run fits wins.
        if (overlay >= first && overlay < first + verdite->NumImages + verdite->NumSlopes)
            return verdite->HeapID;
    }
    // A type flagged as resource but outside every run yields 0, not -1, so callers that index
    // Verdites get the first entry.
    Debug_Line("Overlay %s not really verdite\n", type.IDName);
    return 0;
}
