// The engine's global lists of objects and types and the other globals that every subsystem
// shares; each subsystem adds its rows here.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"

class AbstractTypeClass;
class AircraftTypeClass;
class AnimTypeClass;
class BuildingTypeClass;
class BulletTypeClass;
class HouseClass;
class HouseTypeClass;
class InfantryTypeClass;
class MissionControlClass;
class ObjectClass;
class OverlayTypeClass;
class PaletteClass;
class ParticleSystemTypeClass;
class ParticleTypeClass;
class ScriptTypeClass;
class SessionClass;
class SideClass;
class SmudgeTypeClass;
class SuperWeaponTypeClass;
class TagClass;
class TaskForceClass;
class TeamTypeClass;
class TerrainTypeClass;
class UnitTypeClass;
class VoxelAnimTypeClass;

extern DynamicVectorClass<HouseClass*> Houses;
extern DynamicVectorClass<SideClass*> Sides;
extern DynamicVectorClass<HouseTypeClass*> HouseTypes;
extern DynamicVectorClass<TaskForceClass*> TaskForces;
extern DynamicVectorClass<TeamTypeClass*> TeamTypes;
extern DynamicVectorClass<ScriptTypeClass*> ScriptTypes;
extern DynamicVectorClass<OverlayTypeClass*> OverlayTypes;
extern DynamicVectorClass<SmudgeTypeClass*> SmudgeTypes;
extern DynamicVectorClass<TerrainTypeClass*> TerrainTypes;
extern DynamicVectorClass<BuildingTypeClass*> BuildingTypes;
extern DynamicVectorClass<AircraftTypeClass*> AircraftTypes;
extern DynamicVectorClass<UnitTypeClass*> UnitTypes;
extern DynamicVectorClass<AnimTypeClass*> AnimTypes;
extern DynamicVectorClass<InfantryTypeClass*> InfantryTypes;
extern DynamicVectorClass<BulletTypeClass*> BulletTypes;
extern DynamicVectorClass<VoxelAnimTypeClass*> VoxelAnimTypes;
extern DynamicVectorClass<ParticleTypeClass*> ParticleTypes;
extern DynamicVectorClass<ParticleSystemTypeClass*> ParticleSystemTypes;
extern DynamicVectorClass<SuperWeaponTypeClass*> SuperWeaponTypes;
extern DynamicVectorClass<ObjectClass*> Objects;
extern DynamicVectorClass<AbstractTypeClass*> AbstractTypes;

extern MissionControlClass MissionControl[MISSION_COUNT];

extern DynamicVectorClass<TagClass*> MapTags;
extern DynamicVectorClass<TagClass*> LogicTags;

// The multiplayer session: the game type and the chosen game mode.
extern SessionClass Session;

// The game palette and the palette colour schemes are built over.
extern PaletteClass GamePalette;
extern PaletteClass SchemePalette;
