// Remembered images of fogged things: how each kind is recorded, keyed, drawn, checked and saved.
#include "map/fog.h"

#include <cstring>
#include <new>

#include <originalsave.h>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "graphics/lightconvert.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/smudtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// The class ID that GetClassID hands back for these images.
GUID CLSID_FoggedObjectClass = {0x1C470B0E, 0x69D7, 0x11D2, {0xB8, 0xF2, 0x00, 0x60, 0x08, 0xC8, 0x09, 0xED}};
// Holds the images built by the default constructor, which the other recording constructors
// delegate to. Update_Fogged_Objects walks this list, while drawing walks FoggedObjectIndex.
DynamicVectorClass<FoggedObjectClass*> FoggedObjectClass::FoggyObjects;
// Images filed under Index_Key, which is computed from Kind and Location. Neither may change while
// an image is filed, or the Remove_Pair in the destructor or in Load would look under a different
// key.
IndexClass<int, FoggedObjectClass*> FoggedObjectClass::FoggedObjectIndex;
extern bool DrawShapeShadows;

namespace {

// Top left of the view in map pixels, or zero without a tactical map. Recorded Bounds have this
// added, so they stay put on the map as the view scrolls; drawing subtracts the current origin
// again.
Point2D View_Origin() {
    return TacticalMap != nullptr ? TacticalMap->TacticalPos : Point2D{0, 0};
}

// A cell is 256 leptons wide, so X 2688 falls in cell column 10.
CellClass& Cell_At(Coord const& coord) {
    return Map[Cell(short(coord.X / 256), short(coord.Y / 256))];
}

// The drawer is made on first use. It can still be null afterwards, so callers test the result.
ConvertClass* Cell_Drawer(CellClass& cell) {
    if (cell.Drawer == nullptr) cell.Init_Drawer(nullptr, 65536, 0, 1000, 1000, 1000);
    return cell.Drawer;
}

// Gives 0 when there is no image or its data is not available.
int Frame_Count(ShapeSet const* image) {
    ShapeSet const* data = image != nullptr ? image->GetData() : nullptr;
    return data != nullptr ? data->Frames : 0;
}

// A loaded record's type is any pointer the stream held, fixed up later: only an object type
// is one.
bool Is_Object_Type(ObjectTypeClass const* type) {
    if (type == nullptr) return false;
    // The pointer may not be an object type at all, so it is asked for its RTTI as a plain
    // AbstractClass before anyone uses it as more. The cast through void makes no pointer
    // adjustment and so relies on AbstractClass lying at the object's start.
    switch (static_cast<AbstractClass const*>(static_cast<void const*>(type))->Fetch_RTTI()) {
    case RTTI_ANIMTYPE:
    case RTTI_BUILDINGTYPE:
    case RTTI_TERRAINTYPE:
    case RTTI_OVERLAYTYPE:
    case RTTI_SMUDGETYPE:
    case RTTI_UNITTYPE:
    case RTTI_INFANTRYTYPE:
    case RTTI_AIRCRAFTTYPE:
        return true;
    default:
        return false;
    }
}

} // namespace

// Combines cell and kind into one number. The sum 513x + 511y equals 512(x + y) + (x - y), so the
// diagonal row weighs most and the place along it breaks ties: cell (10, 20) gives 15360 - 10 =
// 15350. The sum is subtracted, so before any wrapping a larger x + y gives a smaller key, and
// within one cell a larger kind does too.
int Fogged_Object_Key(Cell const& cell, RTTIType kind) {
    // Wrapping arithmetic: a loaded image may stand anywhere.
    unsigned const x = unsigned(int(short(cell.X)));
    unsigned const y = unsigned(int(short(cell.Y)));
    unsigned const key = 0x7FFFFFFFu - unsigned(FOGGED_KEY_FACTOR) * (513u * x + 511u * y) - unsigned(kind);
    return int(key);
}

void FoggedObjectClass::Defaults() {
    // -1 stands for no overlay, and likewise no smudge below, since 0 is a valid index.
    Overlay = -1;
    Owner = nullptr;
    OverlayData = 0;
    Kind = RTTIType(0);
    Location = Coord(0, 0, 0);
    Bounds = TRect<int>(0, 0, 0, 0);
    Level = 0;
    Smudge = -1;
    SmudgeFrame = 0;
    Visible = true;
}

// Joins FoggyObjects but not the index, because the key needs a Kind and Location that only the
// recording constructors know.
FoggedObjectClass::FoggedObjectClass() : AbstractClass(), DrawRecords() {
    Defaults();
    DrawRecords.Set_Growth_Step(10);
    FoggyObjects.Add(this);
}

// Sets no defaults and joins neither list; Load files the image in the index once its fields are
// in.
FoggedObjectClass::FoggedObjectClass(NoInitClass const& noinit) : AbstractClass(noinit), DrawRecords() {}

FoggedObjectClass::FoggedObjectClass(Coord const& coord, int overlay, int data) : FoggedObjectClass() {
    Overlay = overlay;
    OverlayData = data;
    Kind = RTTI_OVERLAY;
    Location = coord;
    CellClass const& cell = Cell_At(coord);
    Level = cell.Level;
    Point2D const origin = View_Origin();
    // The union covers the overlay and its shadow, so either one touching the clip gets the image
    // drawn.
    Bounds = Union(cell.Overlay_Render_Rect(), cell.Overlay_Shadow_Render_Rect());
    // These rectangles include the view's screen offset, so it is taken out as the origin goes in.
    // With origin 1000 and TacticalRect.X 160, a screen X of 200 is kept as 1040, and
    // Draw_Fogged_Objects turns it back into 1040 - 1000 + 160 = 200.
    Bounds.X += origin.X - TacticalRect.X;
    Bounds.Y += origin.Y - TacticalRect.Y;
    FoggedObjectIndex.Add_Index(Index_Key(), this);
}

FoggedObjectClass::FoggedObjectClass(Coord const& coord, SmudgeType smudge, int frame) : FoggedObjectClass() {
    Kind = RTTI_SMUDGE;
    Smudge = smudge;
    SmudgeFrame = frame;
    Level = Cell_At(coord).Level;
    // The height comes from the cell's level, not from the coordinate passed in.
    Location = Coord(coord.X, coord.Y, Level * LEVEL_LEPTON_H);
    Point2D pixel{0, 0};
    if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(Location, pixel);
    Point2D const origin = View_Origin();
    // A 60 by 30 box centred on the projected point. Draw adds 30 back to X to find the middle of
    // its top edge.
    Bounds = TRect<int>(pixel.X - 30 + origin.X, pixel.Y - 15 + origin.Y, 60, 30);
    FoggedObjectIndex.Add_Index(Index_Key(), this);
}

FoggedObjectClass::FoggedObjectClass(BuildingClass* building, bool visible) : FoggedObjectClass() {
    // A null building leaves a default image that is in FoggyObjects but not in the index, so it
    // is never drawn.
    if (building == nullptr) return;
    Owner = building->House;
    Kind = RTTI_BUILDING;
    Location = building->Location;
    Level = Cell_At(Location).Level;
    Visible = visible;
    Bounds = building->Get_Render_Rect();
    FoggedObjectIndex.Add_Index(Index_Key(), this);
    BuildingTypeClass* type = building->Class;
    // The building's present frame is copied, so the image keeps showing it however the real
    // building changes later. A firestorm wall is marked flat, which selects another depth
    // gradient in Draw.
    DrawRecord own{type, building->Shape_Number(), type != nullptr && type->FirestormWall, 0};
    // The dirty area is registered while Bounds is still relative to the view; the origin is added
    // only afterwards. The destructor subtracts the origin for the same reason.
    DrawRecords.Add(own);
    // A building's animations are recorded once buildings carry their animation slots.
    if (TacticalMap != nullptr) TacticalMap->Register_Dirty_Area(Bounds, false);
    Point2D const origin = View_Origin();
    Bounds.X += origin.X;
    Bounds.Y += origin.Y;
}

FoggedObjectClass::FoggedObjectClass(TerrainClass* terrain) : FoggedObjectClass() {
    if (terrain == nullptr) return;
    Kind = RTTI_TERRAIN;
    Location = terrain->Location;
    Level = Cell_At(Location).Level;
    Bounds = terrain->Get_Render_Rect();
    Point2D const origin = View_Origin();
    Bounds.X += origin.X;
    Bounds.Y += origin.Y;
    // Terrain is remembered with frame 0.
    DrawRecords.Add(DrawRecord{terrain->Class, 0, false, 0});
    FoggedObjectIndex.Add_Index(Index_Key(), this);
}

FoggedObjectClass::~FoggedObjectClass() {
    FoggyObjects.Delete(this);
    // The key is recomputed here, so it must still match the one the image was filed under.
    FoggedObjectIndex.Remove_Pair(Index_Key(), this);
    if (TacticalMap != nullptr) {
        Point2D const origin = View_Origin();
        TacticalMap->Register_Dirty_Area(
            TRect<int>(Bounds.X - origin.X, Bounds.Y - origin.Y, Bounds.Width, Bounds.Height), false);
    }
    DrawRecords.Clear();
}

HRESULT FoggedObjectClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_FoggedObjectClass);
}

Cell FoggedObjectClass::Get_Cell() const {
    return Cell(short(Location.X / 256), short(Location.Y / 256));
}

int FoggedObjectClass::Index_Key() const {
    return Fogged_Object_Key(Get_Cell(), Kind);
}

// Returns the first record's type, or null when there are no records or the pointer is not an
// object type. A non-null result therefore also proves that DrawRecords[0] exists.
ObjectTypeClass* FoggedObjectClass::Get_Head_Record_Object_Type() const {
    if (DrawRecords.Count() == 0 || !Is_Object_Type(DrawRecords[0].Type)) return nullptr;
    return DrawRecords[0].Type;
}

Cell const* FoggedObjectClass::Get_Head_Record_Occupy_List() const {
    // Only buildings cover a list of cells; for other kinds the null tells Update_Fogged_Objects
    // to mark just the image's own cell.
    if (Kind != RTTI_BUILDING) return nullptr;
    ObjectTypeClass const* type = Get_Head_Record_Object_Type();
    return type != nullptr ? type->Occupy_List(false) : nullptr;
}

void FoggedObjectClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    // Owner, Visible and the contents of the records stay out of the sum; of the records only
    // their number counts.
    int const values[] = {Overlay,    OverlayData, int(Kind),   Location.X,         Location.Y,
                          Location.Z, Bounds.X,    Bounds.Y,    Bounds.Width,       Bounds.Height,
                          Level,      Smudge,      SmudgeFrame, DrawRecords.Count()};
    for (int value : values) crc(value);
}

HRESULT FoggedObjectClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    // The count goes ahead of the records, and Load reads them back in the same order.
    int const count = DrawRecords.Count();
    result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    if (FAILED(result)) return result;
    for (int i = 0; i < count; ++i) {
        // A record of its own type, so that a save in the Windows layout converts it; the padding
        // is written as zeros.
        DrawRecord record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        record.Type = DrawRecords[i].Type;
        record.Frame = DrawRecords[i].Frame;
        record.IsFlat = DrawRecords[i].IsFlat;
        record.ZAdjust = DrawRecords[i].ZAdjust;
        result = tv2port::typed_write(stream, &record, sizeof record, nullptr);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

HRESULT FoggedObjectClass::Load(IStream* stream) {
    // Must come before the base class load, while Kind and Location still give the key the image
    // is filed under. It is filed again at the end under its loaded key.
    FoggedObjectIndex.Remove_Pair(Index_Key(), this);
    SwizzleLoadScope scope;
    HRESULT result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    DrawRecords.Clear();
    DrawRecords.Set_Growth_Step(10);
    Owner = nullptr;
    Swizzle_Saved(this, Owner);
    int count = 0;
    ULONG got = 0;
    result = tv2port::typed_read(stream, &count, sizeof count, &got);
    if (FAILED(result)) return result;
    // A stream can report success after reading fewer bytes than asked, so the size is compared as
    // well as the result. A negative count is refused.
    if (got != sizeof count || count < 0) return STG_E_READFAULT;
    // The count is only believed as far as the stream holds records.
    for (int i = 0; i < count; ++i) {
        DrawRecord record;
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        result = tv2port::typed_read(stream, &record, sizeof record, &got);
        if (FAILED(result)) return result;
        if (got != sizeof record) return STG_E_READFAULT;
        unsigned char flat = 0;
        // The flag is read as a raw byte and then normalised, since a bool holding anything but 0
        // or 1 is undefined to read. A stored 2 becomes true.
        std::memcpy(&flat, &record.IsFlat, 1);
        record.IsFlat = flat != 0;
        if (!DrawRecords.Add(record)) return E_OUTOFMEMORY;
        Swizzle_Saved(this, DrawRecords[DrawRecords.Count() - 1].Type);
    }
    FoggedObjectIndex.Add_Index(Index_Key(), this);
    return scope.Keep(S_OK);
}

void FoggedObjectClass::Draw(TRect<int> const& clip) const {
    if (LogicalSurface == nullptr) return;
    CellClass& cell = Cell_At(Location);
    switch (Kind) {
    case RTTI_OVERLAY: {
        int const overlay = cell.OverlayTypeIndex;
        unsigned char const data = cell.OverlayData;
        // The remembered overlay is put into the live cell for a moment because the cell's own
        // drawing routines read it from there. The real values are restored before the case ends,
        // so nothing between may return early.
        cell.OverlayTypeIndex = Overlay;
        cell.OverlayData = static_cast<unsigned char>(OverlayData);
        Point2D point = Tactical::Coord_To_Pixel_Absolute(Coord(cell.CellID.X * 256, cell.CellID.Y * 256, 0));
        Point2D const origin = View_Origin();
        point = Point2D{point.X - origin.X - 30, point.Y - origin.Y};
        cell.Draw_Overlay(point, clip);
        cell.Draw_Overlay_Shadow(point, clip);
        cell.OverlayTypeIndex = overlay;
        cell.OverlayData = data;
        break;
    }
    case RTTI_SMUDGE: {
        // The smudge index is checked against the present type list before use.
        if (Smudge < 0 || Smudge >= SmudgeTypes.Count() || SmudgeTypes[Smudge] == nullptr) return;
        ShapeSet const* image = SmudgeTypes[Smudge]->Get_Image_Data();
        ConvertClass* drawer = Cell_Drawer(cell);
        if (image == nullptr || drawer == nullptr) return;
        Point2D const origin = View_Origin();
        Point2D const at{Bounds.X - origin.X + TacticalRect.X - clip.X + 30,
                         Bounds.Y - origin.Y + TacticalRect.Y - clip.Y};
        Draw_Shape(*LogicalSurface, *drawer, image, SmudgeFrame, at, clip, ShapeFlags_Type(0xE00), nullptr,
                   -Tactical::Z_Lepton_To_Pixel(Location.Z), ZGradientType(2), cell.TintedIntensity);
        break;
    }
    case RTTI_TERRAIN:
    case RTTI_BUILDING: {
        ObjectTypeClass const* type = Get_Head_Record_Object_Type();
        ShapeSet const* image = type != nullptr ? type->Get_Image_Data() : nullptr;
        ConvertClass* drawer = Cell_Drawer(cell);
        if (image == nullptr || drawer == nullptr) return;
        bool const building = Kind == RTTI_BUILDING;
        // A building is drawn from a point half a cell back on both axes: X 2688, the middle of
        // column 10, becomes 2560, its edge.
        Coord const at = building ? Coord(Location.X - 128, Location.Y - 128, Location.Z) : Location;
        Point2D pixel{0, 0};
        if (TacticalMap != nullptr) TacticalMap->Coord_To_Pixel(at, pixel);
        // Makes the point relative to the clip rectangle, which is also passed to Draw_Shape.
        pixel.X += TacticalRect.X - clip.X;
        pixel.Y += TacticalRect.Y - clip.Y;
        int const z = Tactical::Z_Lepton_To_Pixel(Location.Z);
        int const frame = DrawRecords[0].Frame;
        int const light = building ? cell.Intensity : cell.TintedIntensity;
        Draw_Shape(*LogicalSurface, *drawer, image, frame, pixel, clip, ShapeFlags_Type(0x4E00), nullptr,
                   building ? -2 - z : -4 - z, ZGradientType(building && DrawRecords[0].IsFlat ? 0 : 2),
                   light);
        // Buildings always get their shadow, terrain only while shape shadows are switched on.
        if (building || DrawShapeShadows) {
            // Shadow frames fill the second half of the shape set, in the same order as the
            // bodies: with 20 frames, frame 3 has its shadow at 13.
            int const shadow = frame + short(Frame_Count(image)) / 2;
            Draw_Shape(*LogicalSurface, *drawer, image, shadow, pixel, clip,
                       ShapeFlags_Type(building ? 0x4E01 : 0x4601), nullptr, -2 - z, ZGRADIENT_0, 1000);
        }
        break;
    }
    default:
        break;
    }
}

void FoggedObjectClass::Draw_Fogged_Objects(TRect<int> const& clip) {
    if (MainWindow == nullptr) return;
    if (clip.Width < 1 || clip.Height < 1) return;
    Point2D const origin = View_Origin();
    // Images are drawn in index order, so the key decides which one is painted over another.
    for (int i = 0; i < FoggedObjectIndex.Count(); ++i) {
        FoggedObjectClass const* image = FoggedObjectIndex.Fetch_By_Position(i);
        if (image == nullptr || !image->Visible || image->Bounds.Width < 1 || image->Bounds.Height < 1)
            continue;
        // From map pixels back to screen pixels, to be compared with the clip.
        TRect<int> const screen(image->Bounds.X - origin.X + TacticalRect.X,
                                image->Bounds.Y - origin.Y + TacticalRect.Y, image->Bounds.Width,
                                image->Bounds.Height);
        if (!Intersect(screen, clip).Is_Valid()) continue;
        image->Draw(clip);
    }
}

// Marks the cells beneath each remembered image as fogged. It only sets the flag and does not look
// at Visible, so hidden images mark their cells too.
void Update_Fogged_Objects() {
    for (int i = 0; i < FoggedObjectClass::FoggyObjects.Count(); ++i) {
        FoggedObjectClass const* image = FoggedObjectClass::FoggyObjects[i];
        if (image == nullptr) continue;
        Cell const at = image->Get_Cell();
        Cell const* list = image->Get_Head_Record_Occupy_List();
        if (list != nullptr) {
            // The list holds offsets from the image's cell and ends at (0x7FFF, 0x7FFF). For an
            // image at (10, 20), the entry (1, 0) marks cell (11, 20).
            for (; !(list->X == 0x7FFF && list->Y == 0x7FFF); ++list) {
                CellClass& cell = Map[Cell(short(at.X + list->X), short(at.Y + list->Y))];
                // A lookup can yield the shared invalid cell, which must not pick up the flag.
                if (&cell != &MapClass::Invalid_Cell()) cell.Flags = cell.Flags | CellClass::FLAG_FOGGED;
            }
        } else {
            CellClass& cell = Map[image->Location];
            if (&cell != &MapClass::Invalid_Cell()) cell.Flags = cell.Flags | CellClass::FLAG_FOGGED;
        }
    }
}
