// The engine's global lists of objects and types and the other globals that every subsystem
// shares; each subsystem adds its rows here.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"

class AbstractTypeClass;
class CampaignClass;
class MissionControlClass;
class ObjectClass;
class SessionClass;
class TagClass;

extern DynamicVectorClass<ObjectClass*> Objects;
extern DynamicVectorClass<AbstractTypeClass*> AbstractTypes;

extern MissionControlClass MissionControl[MISSION_COUNT];

extern DynamicVectorClass<TagClass*> MapTags;
extern DynamicVectorClass<TagClass*> LogicTags;

// Every campaign, its place being its number; rebuilt from the campaign list files.
extern DynamicVectorClass<CampaignClass*> Campaigns;
// The selected objects.
extern DynamicVectorClass<ObjectClass*> CurrentObject;

// The multiplayer session: the game type and the chosen game mode.
extern SessionClass Session;

// The count of game-made object creations and scenario initialisations in progress, so that
// object code does not take them for the player's actions.
extern int ScenarioInit;
// The map-editing mode: scenario options that only single-player maps read are read as well.
extern bool Debug_Map;
// The scenario file's [Basic] NewINIFormat.
extern int NewINIFormat;
