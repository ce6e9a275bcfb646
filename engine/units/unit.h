// Vehicles on the map: made from a type for a house, listed in Units and in TargetIndex.
#pragma once

#include "foundation/point.h"
#include "techno/foot.h"

class UnitTypeClass;

class UnitClass : public FootClass {
    CONCRETE_TECHNO_DECLARED(UnitClass, UnitTypeClass)
};

extern GUID CLSID_UnitClass;

// The voxel drawer's scale between leptons and screen pixels: a cell's diagonal is 60 pixels.
extern double LEPTONS_PER_PIXEL;
extern double PIXELS_PER_LEPTON;
// The screen rectangle that vehicle and techno drawing gather for the composite layer.
extern TRect<int> UnitCompositeDirtyRect;
TV2_ORIGINAL_NAME(UnitClass, "UnitClass");
