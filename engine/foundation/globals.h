// The engine's global lists of objects and types and the other globals that every subsystem
// shares; each subsystem adds its rows here.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"

class AbstractTypeClass;
class AITriggerTypeClass;
class BuildingLightClass;
class BulletClass;
class CreditClass;
class NullModemClass;
class OverlayClass;
class ParticleClass;
class ParticleSystemClass;
class SuperClass;
class ThemeClass;
class TriggerClass;
class TriggerTypeClass;
class WaveClass;
class AircraftClass;
class AircraftTypeClass;
class AnimClass;
class AnimTypeClass;
class BuildingTypeClass;
class BuildingClass;
class BulletTypeClass;
class CampaignClass;
class FactoryClass;
class HouseClass;
class HouseTypeClass;
class InfantryClass;
class IPXManagerClass;
class InfantryTypeClass;
class MissionControlClass;
class ObjectClass;
class OptionsClass;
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
class TeamClass;
class TeamTypeClass;
class TechnoTypeClass;
class TerrainTypeClass;
class TubeClass;
class UnitClass;
class UnitTypeClass;
class VerditeClass;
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
extern DynamicVectorClass<VerditeClass*> Verdites;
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
extern DynamicVectorClass<TechnoTypeClass*> TechnoTypes;
extern DynamicVectorClass<ObjectClass*> Objects;
extern DynamicVectorClass<AbstractTypeClass*> AbstractTypes;
// The tunnel tubes, numbered by their place, which the entrance cells store.
extern DynamicVectorClass<TubeClass*> Tubes;
extern DynamicVectorClass<InfantryClass*> Infantry;
extern DynamicVectorClass<BuildingClass*> Buildings;
extern DynamicVectorClass<AircraftClass*> Aircraft;
extern DynamicVectorClass<UnitClass*> Units;
extern DynamicVectorClass<TeamClass*> Teams;
extern DynamicVectorClass<FactoryClass*> Factories;
// The animations that mark where units were ordered to move.
extern DynamicVectorClass<AnimClass*> MoveFlashes;

extern MissionControlClass MissionControl[MISSION_COUNT];

extern DynamicVectorClass<TagClass*> MapTags;
extern DynamicVectorClass<TagClass*> LogicTags;

// Every campaign, its place being its number; rebuilt from the campaign list files.
extern DynamicVectorClass<CampaignClass*> Campaigns;
// The selected objects.
extern DynamicVectorClass<ObjectClass*> CurrentObject;
#if TV2_EDITION_QM
// The buildings whose type is a secret lab, as the buildings enter the map.
extern DynamicVectorClass<BuildingClass*> SecretLabs;
#endif

// The multiplayer session: the game type and the chosen game mode.
extern SessionClass Session;
// The network manager of local-network and internet games.
extern IPXManagerClass Ipx;
// The player's settings.
extern OptionsClass Options;

// The game palette, faded in as each game starts, the black one faded to at its end, and the
// palette colour schemes are built over.
extern PaletteClass GamePalette;
extern PaletteClass BlackPalette;
extern PaletteClass SchemePalette;

// A game is being played; cleared when it ends for any reason.
extern bool GameActive;
// A network game is being played (the session sets it; the dialog waits then leave the title alone).
extern bool g_PlayingNetGame;
// How the game ended, for the end-of-game handling.
extern bool PlayerWins;
extern bool PlayerLoses;
extern bool PlayerRestarts;
extern bool PlayerAborts;
// A scenario is running, and its tactical view is drawn.
extern bool ScenarioActive;
extern bool TacticalActive;
// The count of game-made object creations and scenario initialisations in progress, so that
// object code does not take them for the player's actions.
extern int ScenarioInit;
// Non-zero: super weapon launches are not announced, and no storm puts out a house's radar.
extern int MuteSWLaunches;
// The map-editing mode: scenario options that only single-player maps read are read as well.
extern bool Debug_Map;
// The scenario file's [Basic] NewINIFormat.
extern int NewINIFormat;
// Music and speech stay silent ("-XQ").
extern bool Debug_Quiet;
// The display mode may be changed in game ([Video] AllowModeToggle).
extern bool Debug_IngameModeChange;
// The game window has the input focus; set by the main window's procedure.
extern bool GameInFocus;

extern DynamicVectorClass<AITriggerTypeClass*> AITriggerTypes;
extern DynamicVectorClass<TriggerTypeClass*> TriggerTypes;
extern DynamicVectorClass<TriggerClass*> Triggers;
extern DynamicVectorClass<BuildingLightClass*> BuildingLights;
extern DynamicVectorClass<ParticleSystemClass*> ParticleSystems;
extern DynamicVectorClass<WaveClass*> Waves;
extern DynamicVectorClass<BulletClass*> Bullets;
extern DynamicVectorClass<OverlayClass*> Overlays;
extern DynamicVectorClass<ParticleClass*> Particles;
extern DynamicVectorClass<SuperClass*> SuperWeapons;
// The game allows the super weapons that its options may switch off.
#if TV2_EDITION_QM
namespace Unsorted {
extern bool SWAllowed;
} // namespace Unsorted
#else
extern bool AllowDisableableSupers;
#endif
// The super weapons whose timers are shown (the expansion's ShowTimers).
extern DynamicVectorClass<SuperClass*> TimedSuperWeapons;

// The credits counter of the sidebar.
extern CreditClass CreditDisplay;

// The trigger numbers the map and the logic hand out, the debug scenario's name, the last window
// parameter, the target scan's position, a value only recordings carry, and the debug switches.
extern int MapTriggerID;
extern char Debug_ScenarioName[260];
extern long LParam;
extern int TargetScan;
extern int Whom;
extern bool Debug_ForceScenario;
extern bool MovieListShown;
extern bool Debug_Trap_Check_Heap;
extern bool Debug_Print_Events;
