// Alpha light images: their list, the brightness table, identity and saved image, their stamping
// into the alpha ring and their clean-up.
#include "effects/alphashp.h"

#include <algorithm>

#include "display/tactical.h"
#include "foundation/globals.h"
#include "graphics/zbuffer.h"

#include "files/crc.h"
#include "files/shpref.h"
#include "objects/object.h"
#include "objects/objtype.h"
#include "objects/tracker.h"
#include "originalglobals.h"
#include "save/savemap.h"

GUID CLSID_AlphaShapeClass = {0x623C7584, 0x74E7, 0x11D2, {0xB8, 0xF5, 0x00, 0x60, 0x08, 0xC8, 0x09, 0xED}};
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(CLSID_AlphaShapeClass, sizeof CLSID_AlphaShapeClass, 0)
#endif

DynamicVectorClass<AlphaShapeClass*> AlphaShapes;
// Indexed by image pixel * 256 + ring value. Pixel 127 leaves the light as it is, 0 blacks it out
// and 254 doubles it up to the limit of 255.
unsigned char AlphaShapeClass::BrightnessTable[65536];
bool AlphaShapeClass::BrightnessCalculated = false;

// The position is in world pixels, as New_Alpha_Shape works it out. Without an owner or an image
// the size stays 0, and Stamp passes over the entry. The size is taken once, here, and is not read
// again from the type.
AlphaShapeClass::AlphaShapeClass(ObjectClass* owner, int x, int y)
    : AbstractClass(), Owner(owner), PixelX(x), PixelY(y), Width(0), Height(0), Shape(nullptr),
      IsOwnerGone(false) {
    ObjectTypeClass const* type = owner != nullptr ? owner->Class_Of() : nullptr;
    if (type != nullptr) Shape = type->AlphaImageData;
    if (Shape != nullptr) {
        Width = Shape->Width;
        Height = Shape->Height;
    }
    AlphaShapes.Add(this);
    ObjectPtrTracker.Add(this);
    if (!BrightnessCalculated) Calculate_Brightness_Table();
}

AlphaShapeClass::AlphaShapeClass() : AlphaShapeClass(nullptr, 0, 0) {}

AlphaShapeClass::AlphaShapeClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

AlphaShapeClass::~AlphaShapeClass() {
    // The image must leave the list before its memory goes, or the next walk over AlphaShapes
    // would meet a dead pointer.
    AlphaShapes.Delete(this);
    Object_List_Cut(&ObjectPtrTracker, 0);
    if (ObjectPtrTracker.Delete(this)) ObjectsLeaving::Unlisted(this);
}

HRESULT AlphaShapeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AlphaShapeClass);
}

HRESULT AlphaShapeClass::Load(IStream* stream) {
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Owner);
    // A shape address from the run that saved means nothing in this one. Null makes Stamp fetch
    // the shape again from the owner's type at the first draw.
    Shape = nullptr;
    return S_OK;
}

HRESULT AlphaShapeClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

void AlphaShapeClass::Detach(AbstractClass const* thing, bool) {
    // Only marks the image; Update_All deletes it later, so a walk over AlphaShapes does not lose
    // an entry in its middle.
    if (thing != nullptr && thing == static_cast<AbstractClass const*>(Owner)) IsOwnerGone = true;
}

void AlphaShapeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    // Only plain numbers are added here: the Owner and Shape addresses can differ between runs of
    // the same game.
    crc(PixelX);
    crc(PixelY);
    crc(Width);
    crc(Height);
}

void AlphaShapeClass::Calculate_Brightness_Table() {
    for (int i = 0; i < 65536; ++i) {
        int const product = (i & 0xFF) * (i >> 8);
        // 32511 is the largest product whose quotient by 127 still fits a byte: 32512 / 127 is
        // already 256. Pixel 64 over value 127 gives 64; 200 over 200 is capped at 255.
        BrightnessTable[i] = static_cast<unsigned char>(product > 32511 ? 255 : product / 127);
    }
    BrightnessCalculated = true;
}

void AlphaShapeClass::Post_Load_Game() {
    for (int i = 0; i < AlphaShapes.Count(); ++i) {
        AlphaShapeClass* image = AlphaShapes[i];
        void const* const owner = image != nullptr ? image->Owner : nullptr;
        // A restored owner that is not an object is dropped and its image marked for Update_All.
        // An image that had no owner is left unmarked.
        if (owner == nullptr || static_cast<AbstractClass const*>(owner)->Is_Object_Kind()) continue;
        image->Owner = nullptr;
        image->IsOwnerGone = true;
    }
}

void AlphaShapeClass::Update_All() {
    if (!BrightnessCalculated) Calculate_Brightness_Table();
    // Runs backwards because the destructor takes the image out of this list, which would make a
    // forward walk skip the next one. The count is checked again in case a deletion removed more
    // than one entry.
    for (int i = AlphaShapes.Count() - 1; i >= 0; --i) {
        if (i >= AlphaShapes.Count()) continue;
        AlphaShapeClass* image = AlphaShapes[i];
        if (image != nullptr && image->IsOwnerGone) delete image;
    }
}

namespace {

// Whether the byte at (column, row) of a cell's 60 x 30 tile lies inside its diamond.
bool In_Tile_Mask(int column, int row) {
    // Row 0 is empty, row 1 covers columns 28 to 31, row 15 all of 0 to 59, and row 29 is again 28
    // to 31.
    int const k = row <= 15 ? row : 30 - row;
    return k >= 1 && column >= 30 - 2 * k && column <= 29 + 2 * k;
}

// Multiplies the ring under frame 0 of the image, within `area` (and within the cell tile at
// `tile` when one is given), by the frame's pixels.
void Stamp(AlphaShapeClass& image, TRect<int> const& area, Point2D const* tile) {
    if (AlphaBuffer == nullptr || AlphaBuffer->StoreStart == nullptr || AlphaBuffer->StoreSize <= 0) return;
    if (image.Width <= 0 || image.Height <= 0 || area.Width <= 0 || area.Height <= 0) return;
    Point2D const origin = TacticalMap != nullptr ? TacticalMap->TacticalPos : Point2D{0, 0};
    TRect<int> const screen{TacticalRect.X + image.PixelX - origin.X,
                            TacticalRect.Y + image.PixelY - origin.Y, image.Width, image.Height};
    if (!screen.Is_Overlapping(area)) return;
    // The shape is missing after a load. The owner may be asked for it only while it still exists;
    // an image that already has its shape does not need the owner.
    if (image.Shape == nullptr) {
        if (image.IsOwnerGone || image.Owner == nullptr) return;
        ObjectTypeClass const* type = image.Owner->Class_Of();
        if (type == nullptr || type->AlphaImageData == nullptr) return;
        image.Shape = type->AlphaImageData;
    }
    SHPStruct const* shape = image.Shape->GetData();
    // The pixels are indexed directly below, which works only on an uncompressed frame.
    if (shape == nullptr || shape->Frames < 1 || shape->HasCompression(0)) return;
    unsigned char const* pixels = shape->GetPixels(0);
    TRect<int> const bounds = shape->GetFrameBounds(0);
    if (pixels == nullptr || bounds.Width <= 0 || bounds.Height <= 0) return;
    // The frame may cover just part of the image, so its own offset is added; its rows are
    // bounds.Width bytes long.
    TRect<int> const frame{screen.X + bounds.X, screen.Y + bounds.Y, bounds.Width, bounds.Height};
    // Never past the ring's own area, wherever the image claims to lie.
    TRect<int> const ring{TacticalRect.X, TacticalRect.Y, AlphaBuffer->Width, AlphaBuffer->Height};
    TRect<int> stamped = Intersect(Intersect(frame, area), ring);
    if (tile != nullptr) stamped = Intersect(stamped, TRect<int>{tile->X, tile->Y, 60, 30});
    if (!stamped.Is_Valid() || stamped.Width <= 0 || stamped.Height <= 0) return;
    auto* const start = reinterpret_cast<unsigned short*>(AlphaBuffer->StoreStart);
    auto* const end = reinterpret_cast<unsigned short*>(AlphaBuffer->StoreEnd);
    long const entries = end - start;
    for (int y = stamped.Y; y < stamped.Y + stamped.Height; ++y) {
        // Asked anew for each row, because the rows too may run past the end of the storage and on
        // at its start.
        auto* at = static_cast<unsigned short*>(
            AlphaBuffer->Get_Buffer_Offset(Point2D{stamped.X - TacticalRect.X, y - TacticalRect.Y}));
        // With the clip 3 rows down and 4 columns into a frame 20 wide, reading starts at byte 3 *
        // 20 + 4 = 64.
        unsigned char const* row = pixels + long(y - frame.Y) * bounds.Width + (stamped.X - frame.X);
        for (int x = 0; x < stamped.Width; ++x, ++at) {
            // The ring goes on at its start past the end of its storage.
            if (at >= end) at -= entries;
            // The 60 x 30 rectangles of neighbouring tiles overlap at their corners. Without the
            // mask, a pixel there could be multiplied once for each tile.
            if (tile != nullptr && !In_Tile_Mask(stamped.X + x - tile->X, y - tile->Y)) continue;
            unsigned const value = *at & 0xFF;
            *at = AlphaShapeClass::BrightnessTable[row[x] * 256 + value];
        }
    }
}

} // namespace

void AlphaShapeClass::Draw_All(TRect<int> const& area) {
    if (!BrightnessCalculated) Calculate_Brightness_Table();
    for (int i = 0; i < AlphaShapes.Count(); ++i) {
        // Stamping multiplies what the ring already holds, so a second call over the same area
        // applies the light twice. An image whose owner is gone is still stamped here if it has
        // its shape.
        if (AlphaShapes[i] != nullptr) Stamp(*AlphaShapes[i], area, nullptr);
    }
}

// The point is the top left corner of the cell's tile, in the same screen pixels as the area.
void AlphaShapeClass::Draw_In_Area(Point2D const& point, TRect<int> const& area) {
    if (!BrightnessCalculated) Calculate_Brightness_Table();
    for (int i = 0; i < AlphaShapes.Count(); ++i) {
        AlphaShapeClass* image = AlphaShapes[i];
        if (image == nullptr || image->IsOwnerGone) continue;
        Stamp(*image, area, &point);
    }
}

// Returns null when there is no owner or its type has no alpha image. Otherwise the constructor
// enters the image in AlphaShapes, and Update_All deletes it once its owner is gone.
AlphaShapeClass* New_Alpha_Shape(ObjectClass* owner, int x, int y) {
    if (owner == nullptr) return nullptr;
    ObjectTypeClass const* type = owner->Class_Of();
    if (type == nullptr || type->AlphaImageData == nullptr) return nullptr;
    // The image keeps its place on the world, not on the screen.
    Point2D const origin = TacticalMap != nullptr ? TacticalMap->TacticalPos : Point2D{0, 0};
    // Stamp undoes this sum with the view's position at drawing time. With TacticalRect.X 160 and
    // the view at 1000, x 300 is kept as 1140; once the view is at 1010, it is drawn at 290.
    return new AlphaShapeClass(owner, x - TacticalRect.X + origin.X, y - TacticalRect.Y + origin.Y);
}
