// The engine's global lists of objects and types and the other globals that every subsystem
// shares; each subsystem adds its rows here.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"

class AbstractTypeClass;
class MissionControlClass;
class ObjectClass;
class TagClass;

extern DynamicVectorClass<ObjectClass*> Objects;
extern DynamicVectorClass<AbstractTypeClass*> AbstractTypes;

extern MissionControlClass MissionControl[MISSION_COUNT];

extern DynamicVectorClass<TagClass*> MapTags;
extern DynamicVectorClass<TagClass*> LogicTags;
