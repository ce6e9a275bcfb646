// Light sources: their list, identity and saved image. Relighting the cells in reach waits for
// the lighting issue's cell walk.
#include "effects/lightsrc.h"

#include "foundation/standin.h"
#include "objects/tracker.h"
#include "originalglobals.h"
#include "save/savemap.h"

GUID CLSID_LightSource = {0x6F9C48F0, 0x1207, 0x11D2, {0x81, 0x74, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(CLSID_LightSource, sizeof CLSID_LightSource, 0)
#endif

DynamicVectorClass<LightSourceClass*> LightSources;
DynamicVectorClass<LightSourceClass::PendingCellClass*> LightSourceClass::PendingCells;
int LightSourceClass::Recalc = 1;
int _update_interval = 50;
int _update_frames = 0;
int _last_update_frame = 0;
int _pending_index = 0;
int _pending_remaining = 0;
int _commit_ready = 0;

LightSourceClass::LightSourceClass(Coord location, int visibility, int intensity, int red, int green,
                                   int blue)
    : AbstractClass(), Intensity(intensity), TintRed(red), TintGreen(green), TintBlue(blue), DetailLevel(2),
      Location(location), Visibility(visibility), IsActive(false) {
    LightSources.Add(this);
}

// The detail level is the main constructor's too: a light made here and filled by hand counts
// at every setting but the lowest, as the owners' lights do.
LightSourceClass::LightSourceClass() : LightSourceClass(COORD_NONE, 0, 0, 0, 0, 0) {}

LightSourceClass::LightSourceClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

LightSourceClass::~LightSourceClass() {
    Detach_This_From_All(this, true);
    LightSources.Delete(this);
    if (IsActive) {
        IsActive = false;
        Recalculate_Affected_Cells(false);
    }
}

HRESULT LightSourceClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_LightSource);
}

HRESULT LightSourceClass::Load(IStream* stream) {
    return AbstractClass::Load(stream);
}

HRESULT LightSourceClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

void LightSourceClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}
