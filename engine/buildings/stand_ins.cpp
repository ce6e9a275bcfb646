// Stand-ins of the buildings until their subsystem is built.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/standin.h"

#if TV2_EDITION_QM
// The draining machines come with their own units: a building is drained while listed.
DynamicVectorClass<BuildingClass const*> BuildingsBeingDrained;

bool BuildingClass::IsBeingDrained() const {
    STAND_IN("BuildingClass::IsBeingDrained");
    return BuildingsBeingDrained.ID(this) != -1;
}
#endif
