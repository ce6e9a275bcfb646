// Alpha light images: an object's light image fixed at a pixel of the tactical view, stamped
// into the alpha buffer that the alpha-lit blitters shade by.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class ObjectClass;
struct SHPStruct;

class AlphaShapeClass : public AbstractClass {
public:
    // The owner's type's light image at a world pixel; listed, with the brightness table filled.
    AlphaShapeClass(ObjectClass* owner, int x, int y);
    // The class factory's image for a load to fill: everything zero or null, listed.
    AlphaShapeClass();
    // Touches nothing and is not listed: the load's constructor.
    AlphaShapeClass(NoInitClass const& noinit);
    ~AlphaShapeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The owner comes through the swizzle manager; the shape is taken from it at the next draw.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    // The owner going away only marks the image; Update_All deletes it.
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override { return RTTI_ALPHASHAPE; }
    int Fetch_Object_Size() const override { return int(sizeof(AlphaShapeClass)); }
    void Compute_CRC(CRCEngine& crc) const override;

    // Deletes the images whose owner is gone, the last first.
    static void Update_All();
    // Stamps every image into the alpha buffer within the area.
    static void Draw_All(TRect<int> const& area);
    // The same within one cell's 60 x 30 diamond whose top left corner is `point`.
    static void Draw_In_Area(Point2D const& point, TRect<int> const& area);
    // Entry image * 256 + buffer: min(255, image * buffer / 127).
    static void Calculate_Brightness_Table();
    // The end of a game's load: an owner that is no map object, as a saved address may name, is
    // dropped, and its image goes at the next clean-up.
    static void Post_Load_Game();

    ObjectClass* Owner;
    // World pixels of the top left corner.
    int PixelX;
    int PixelY;
    int Width;
    int Height;
    // The owner type's image; null after a load until the next draw.
    SHPStruct const* Shape;
    bool IsOwnerGone;

    // Filled on first use.
    static unsigned char BrightnessTable[65536];
    static bool BrightnessCalculated;
};

TV2_ORIGINAL_NAME(AlphaShapeClass, "AlphaShapeClass");

extern GUID CLSID_AlphaShapeClass;

// Saved with the game.
extern DynamicVectorClass<AlphaShapeClass*> AlphaShapes;

// The light image of an object, its top left corner at a screen pixel; null when none can be made.
AlphaShapeClass* New_Alpha_Shape(ObjectClass* owner, int x, int y);
