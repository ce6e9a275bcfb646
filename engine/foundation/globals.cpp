// The engine's global lists of objects and types and the other globals that every subsystem
// shares, built empty in this order at every start of the edition.
#include "foundation/globals.h"

#include "objects/mission.h"
#include "session/session.h"

DynamicVectorClass<ObjectClass*> Objects;
DynamicVectorClass<AbstractTypeClass*> AbstractTypes;

MissionControlClass MissionControl[MISSION_COUNT];

DynamicVectorClass<TagClass*> MapTags;
DynamicVectorClass<TagClass*> LogicTags;

DynamicVectorClass<CampaignClass*> Campaigns;
DynamicVectorClass<ObjectClass*> CurrentObject;

SessionClass Session;

int ScenarioInit = 0;
bool Debug_Map = false;
int NewINIFormat = 0;
