// Vehicles on the map: their list, their index entry and their saved record.
#include "units/unit.h"

#include "units/unittype.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "save/savemap.h"

GUID CLSID_UnitClass = {0x0E272DCA, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// From this file's own diagonal, and the inverse computed from it, not as 60 / diagonal.
double LEPTONS_PER_PIXEL = CELL_LEPTON_DIAG / 60;
double PIXELS_PER_LEPTON = 1.0 / LEPTONS_PER_PIXEL;
TRect<int> UnitCompositeDirtyRect(0, 0, 0, 0);

CONCRETE_TECHNO_DEFINED(UnitClass, FootClass, UnitTypeClass, RTTI_UNITTYPE, Units, RTTI_UNIT, CLSID_UnitClass)
