// Alpha light images: their list, the brightness table, identity and saved image. Stamping them
// into the alpha buffer and their clean-up wait for the lighting issue.
#include "effects/alphashp.h"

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
unsigned char AlphaShapeClass::BrightnessTable[65536];
bool AlphaShapeClass::BrightnessCalculated = false;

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
    AlphaShapes.Delete(this);
    ObjectPtrTracker.Delete(this);
}

HRESULT AlphaShapeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AlphaShapeClass);
}

HRESULT AlphaShapeClass::Load(IStream* stream) {
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Owner);
    Shape = nullptr;
    return S_OK;
}

HRESULT AlphaShapeClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

void AlphaShapeClass::Detach(AbstractClass const* thing, bool) {
    if (thing != nullptr && thing == static_cast<AbstractClass const*>(Owner)) IsOwnerGone = true;
}

void AlphaShapeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    crc(PixelX);
    crc(PixelY);
    crc(Width);
    crc(Height);
}

void AlphaShapeClass::Calculate_Brightness_Table() {
    for (int i = 0; i < 65536; ++i) {
        int const product = (i & 0xFF) * (i >> 8);
        BrightnessTable[i] = static_cast<unsigned char>(product > 32511 ? 255 : product / 127);
    }
    BrightnessCalculated = true;
}

void AlphaShapeClass::Post_Load_Game() {
    for (int i = 0; i < AlphaShapes.Count(); ++i) {
        AlphaShapeClass* image = AlphaShapes[i];
        void const* const owner = image != nullptr ? image->Owner : nullptr;
        if (owner == nullptr || static_cast<AbstractClass const*>(owner)->Is_Object_Kind()) continue;
        image->Owner = nullptr;
        image->IsOwnerGone = true;
    }
}
