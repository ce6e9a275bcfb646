// The saved types whose field maps the build generates for both layouts; every saved class adds
// its header and one line below, and every enumeration a saved class holds names its range.
#pragma once

#include "files/cstream.h"
#include "graphics/palette.h"
#include "map/cell.h"
#include "minwinbase.h"
#include "objects/abstract.h"
#include "objects/abstype.h"
#include "objects/mission.h"
#include "objects/object.h"
#include "objects/target.h"
#include "objects/waypoint.h"
#include "save/savemap.h"

TV2_SAVED_RANGE(RTTIType, RTTI_NONE, RTTI_COUNT - 1);
TV2_SAVED_RANGE(LayerType, LAYER_NONE, LAYER_COUNT - 1);
TV2_SAVED_RANGE(MissionType, MISSION_NONE, MISSION_COUNT - 1);

inline constexpr unsigned tv2_saved_layouts[] = {
    sizeof(CStreamClass::BlockHeader),
    sizeof(RGBClass),
    sizeof(_FILETIME),
    sizeof(AbstractClass),
    sizeof(AbstractTypeClass),
    sizeof(ObjectClass),
    sizeof(CellClass),
    sizeof(MissionControlClass),
    sizeof(TargetClass),
    sizeof(WaypointClass),
    sizeof(WaypointPathClass),
};
