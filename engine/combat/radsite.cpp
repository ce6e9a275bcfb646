// Radiation sites: their list, their cell's link and their saves.
#include "combat/radsite.h"

#include "effects/lightsrc.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_RadSiteClass = {0x5E1A7C43, 0x2B96, 0x4D18, {0xA7, 0x0C, 0x64, 0x3F, 0x9E, 0x21, 0xB8, 0x5D}};

DynamicVectorClass<RadSiteClass*> RadSites;

RadSiteClass::RadSiteClass()
    : AbstractClass(), Light(nullptr), LevelTimer(0), LightTimer(0), BaseCell(0, 0), Spread(0),
      SpreadLeptons(0), Level(0), LevelSteps(0), Intensity(0), TintRed(0), TintGreen(0), TintBlue(0),
      LightSteps(0), IntensityStep(0), Duration(0), TimeLeft(0) {
    RadSites.Add(this);
}

RadSiteClass::RadSiteClass(NoInitClass const& noinit)
    : AbstractClass(noinit), LevelTimer(noinit), LightTimer(noinit) {}

RadSiteClass::~RadSiteClass() {
    if (Map.Is_Valid(BaseCell)) {
        CellClass& cell = Map[BaseCell];
        if (cell.Get_Rad_Site() == this) cell.Set_Rad_Site(nullptr);
    }
    Detach_This_From_All(this, true);
    delete Light;
    Light = nullptr;
    RadSites.Delete(this);
}

HRESULT RadSiteClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_RadSiteClass);
}

RTTIType RadSiteClass::Fetch_RTTI() const {
    return RTTI_RADSITE;
}

int RadSiteClass::Fetch_Object_Size() const {
    return sizeof(RadSiteClass);
}

void RadSiteClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}

HRESULT RadSiteClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT RadSiteClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Light);
    LevelTimer = 0;
    LightTimer = 0;
    return scope.Keep(S_OK);
}

void RadSiteClass::SetBaseCell(Cell const* cell) {
    if (cell != nullptr) BaseCell = *cell;
}

void RadSiteClass::SetSpread(int spread) {
    Spread = spread;
    SpreadLeptons = spread * 256 + 128;
}
