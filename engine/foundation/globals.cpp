// The engine's global lists of objects and types and the other globals that every subsystem
// shares, built empty in this order at every start of the edition.
#include "foundation/globals.h"

#include "objects/mission.h"

DynamicVectorClass<ObjectClass*> Objects;
DynamicVectorClass<AbstractTypeClass*> AbstractTypes;

MissionControlClass MissionControl[MISSION_COUNT];

DynamicVectorClass<TagClass*> MapTags;
DynamicVectorClass<TagClass*> LogicTags;
