// The engine's global lists of objects and types and the other globals that every subsystem
// shares, built empty in this order at every start of the edition.
#include "foundation/globals.h"

#include "gadgets/credits.h"
#include "frontend/options.h"
#include "graphics/palette.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "net/ownertalk.h"
#include "objects/mission.h"
#include "session/session.h"
#include "sound/theme.h"

// Gives the lists and shared objects declared extern in globals.h their single definition. The
// lists hold pointers, so a forward declaration of the element class is enough, while the session,
// network manager, options, palettes and theme are held by value and need their full headers.
// Destructors run in the reverse of the order here at a normal exit, including the std::exit in
// Fatal. Globals of other source files have no fixed order against these, so their constructors
// must not count on a list here being built.
DynamicVectorClass<HouseClass*> Houses;
DynamicVectorClass<SideClass*> Sides;
DynamicVectorClass<HouseTypeClass*> HouseTypes;
DynamicVectorClass<TaskForceClass*> TaskForces;
DynamicVectorClass<TeamTypeClass*> TeamTypes;
DynamicVectorClass<ScriptTypeClass*> ScriptTypes;
DynamicVectorClass<OverlayTypeClass*> OverlayTypes;
DynamicVectorClass<SmudgeTypeClass*> SmudgeTypes;
DynamicVectorClass<TerrainTypeClass*> TerrainTypes;
DynamicVectorClass<VerditeClass*> Verdites;
DynamicVectorClass<BuildingTypeClass*> BuildingTypes;
DynamicVectorClass<AircraftTypeClass*> AircraftTypes;
DynamicVectorClass<UnitTypeClass*> UnitTypes;
DynamicVectorClass<AnimTypeClass*> AnimTypes;
DynamicVectorClass<InfantryTypeClass*> InfantryTypes;
DynamicVectorClass<BulletTypeClass*> BulletTypes;
DynamicVectorClass<VoxelAnimTypeClass*> VoxelAnimTypes;
DynamicVectorClass<ParticleTypeClass*> ParticleTypes;
DynamicVectorClass<ParticleSystemTypeClass*> ParticleSystemTypes;
DynamicVectorClass<SuperWeaponTypeClass*> SuperWeaponTypes;
DynamicVectorClass<TechnoTypeClass*> TechnoTypes;
DynamicVectorClass<ObjectClass*> Objects;
DynamicVectorClass<AbstractTypeClass*> AbstractTypes;
DynamicVectorClass<TubeClass*> Tubes;
DynamicVectorClass<InfantryClass*> Infantry;
DynamicVectorClass<BuildingClass*> Buildings;
DynamicVectorClass<AircraftClass*> Aircraft;
DynamicVectorClass<UnitClass*> Units;
DynamicVectorClass<TeamClass*> Teams;
DynamicVectorClass<FactoryClass*> Factories;
DynamicVectorClass<AnimClass*> MoveFlashes;

MissionControlClass MissionControl[MISSION_COUNT];

DynamicVectorClass<TagClass*> MapTags;
DynamicVectorClass<TagClass*> LogicTags;

DynamicVectorClass<CampaignClass*> Campaigns;
DynamicVectorClass<ObjectClass*> CurrentObject;
#if TV2_EDITION_QM
// Exists in this edition alone, so code that names it needs the same condition.
DynamicVectorClass<BuildingClass*> SecretLabs;
#endif

SessionClass Session;
// TV2_EDITION_QM is read here as a value and not just by #if, so it must be defined, as 0 or 1, in
// both editions: 1 passes 0xAA04, 0 passes 0xAA03.
IPXManagerClass Ipx(455, 558, 160, 32, 0x8813, TV2_EDITION_QM ? 0xAA04 : 0xAA03);
OptionsClass Options;

PaletteClass GamePalette;
PaletteClass BlackPalette;
PaletteClass SchemePalette;

// The rest of the lists and the plain scalars, built empty and zero.
DynamicVectorClass<AITriggerTypeClass*> AITriggerTypes;
DynamicVectorClass<TriggerTypeClass*> TriggerTypes;
DynamicVectorClass<TriggerClass*> Triggers;
DynamicVectorClass<BuildingLightClass*> BuildingLights;
DynamicVectorClass<ParticleSystemClass*> ParticleSystems;
DynamicVectorClass<WaveClass*> Waves;
DynamicVectorClass<BulletClass*> Bullets;
DynamicVectorClass<ParticleClass*> Particles;
DynamicVectorClass<SuperClass*> SuperWeapons;
#if TV2_EDITION_QM
// Starts true, like its counterpart in the other edition, so super weapons are allowed until
// something clears it.
bool Unsorted::SWAllowed = true;
#else
bool AllowDisableableSupers = true;
#endif
DynamicVectorClass<SuperClass*> TimedSuperWeapons;

ThemeClass Theme;
CreditClass CreditDisplay;
NullModemClass NullModem(16, 16, 250, 0x1234);
#if !TV2_EDITION_QM
// Holds the address of the channel pointer, not a copy of it, so a reader gets whatever channel
// Ipx has at that moment.
IPXGlobalConnClass** PacketRouterConnection = &Ipx.LobbyChannel;
#else
// Null at start in this edition, so it must be set before it is followed.
IPXGlobalConnClass** PacketRouterConnection = nullptr;
#endif

int MapTriggerID = 0;
// Room for 259 characters and the terminator; the size is repeated in globals.h and must match.
char Debug_ScenarioName[260] = {};
long LParam = 0;
int TargetScan = 0;
int Whom = 0;
bool Debug_ForceScenario = false;
bool MovieListShown = false;
bool Debug_Trap_Check_Heap = false;
bool Debug_Print_Events = false;
