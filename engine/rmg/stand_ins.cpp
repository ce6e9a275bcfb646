// The generator's terrain passes, not carried yet: each makes nothing, so a generated map stays
// flat clear ground at the base level with its waypoints.
#include "foundation/standin.h"
#include "rmg/mapgen.h"

bool MapRegionClass::Connect_Regions_With_Bridge(MapRegionClass*, MapRegionClass*) {
    NOT_CARRIED("MapRegionClass::Connect_Regions_With_Bridge");
    return false;
}

bool MapRegionClass::Connect_Regions_With_Ramp(Cell const&, int, float) {
    NOT_CARRIED("MapRegionClass::Connect_Regions_With_Ramp");
    return false;
}
