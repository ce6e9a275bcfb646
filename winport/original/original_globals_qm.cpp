// The Morvane edition's addresses of the engine globals copied out of its target build, and the
// native objects that stand for its Windows globals when pointers are translated. The engine
// names each global beside its definition (TV2_ORIGINAL_GLOBAL, originalglobals.h).
//
// UNKNOWN: no address below has been read off a supported build yet. An address of 0 lies
// outside every image and is passed over, so its global keeps the engine's own value. Fill the
// addresses from the target build; change nothing else.
#include "winport/original/original_data.h"

#if TV2_EDITION_QM
const tv2_original_address tv2_original_addresses[] = {
    {"PixelFXTypes", 0},             // UNKNOWN: the glinting pixels' two types
    {"MouseClass::MouseControl", 0}, // UNKNOWN: the cursor kinds, 86 rows of seven ints
    {"Theaters[0]", 0},              // UNKNOWN: theater record 0, texts at fixed offsets, 112 bytes a record
    {"Theaters[1]", 0},              // UNKNOWN: theater record 1
    {"Theaters[2]", 0},              // UNKNOWN: theater record 2
    {"Theaters[3]", 0},              // UNKNOWN: theater record 3
    {"Theaters[4]", 0},              // UNKNOWN: theater record 4
    {"Theaters[5]", 0},              // UNKNOWN: theater record 5
    {"SourceName", 0},               // UNKNOWN: the map edges' names; until read, the project's own
    {"LandName", 0},                 // UNKNOWN: the land types' names
    {"SpeedName", 0},                // UNKNOWN: the movement types' names
    {"LayerName", 0},                // UNKNOWN: the layers' names
    {"CrateNames", 0},               // UNKNOWN: the crate powers' names
    // UNKNOWN: the shape files of the two buttons beside the radar; until read, the base edition's.
    {"RadarClass::BriefingButtonShapeName", 0},
    {"RadarClass::OptionsButtonShapeName", 0},
    // UNKNOWN: the plans' dash table, 16 bools; until read, the base edition's.
    {"PlanningDashes", 0},
    // UNKNOWN: the campaign type's class identifier; until read, the project's own, which saves
    // made with the executable's do not share.
    {"CLSID_CampaignClass", 0},
    // UNKNOWN: the class identifiers of the light sources, alpha light images and searchlights;
    // until read, the base edition's.
    {"CLSID_LightSource", 0},
    {"CLSID_AlphaShapeClass", 0},
    {"CLSID_BuildingLightClass", 0},
    // UNKNOWN: the soldiers' sequence rules and shape facings; until read, the base edition's
    // rows with the project's four expansion rows.
    {"InfantryClass::MasterDoControls", 0},
    {"InfantryClass::HumanShape", 0},
    {"_SineTab", 0},   // UNKNOWN: the 256-entry sine table, zero until read
    {"_CosineTab", 0}, // UNKNOWN: the 256-entry cosine table, zero until read
    // UNKNOWN: the class identifiers of the locomotors; the engine starts them with the base
    // edition's, the rocket and ship locomotors with none.
    {"LocomotionClass::CLSIDs::Drive", 0},
    {"LocomotionClass::CLSIDs::Jumpjet", 0},
    {"LocomotionClass::CLSIDs::Hover", 0},
    {"LocomotionClass::CLSIDs::Rocket", 0},
    {"LocomotionClass::CLSIDs::Tunnel", 0},
    {"LocomotionClass::CLSIDs::Walk", 0},
    {"LocomotionClass::CLSIDs::Droppod", 0},
    {"LocomotionClass::CLSIDs::Fly", 0},
    {"LocomotionClass::CLSIDs::Teleport", 0},
    {"LocomotionClass::CLSIDs::Mech", 0},
    {"LocomotionClass::CLSIDs::Ship", 0},
    // UNKNOWN: the application object's and its type library's identifiers and those of the
    // persistent classes; until read, the base edition's values, or the project's own where the
    // base edition has none, which saves made with the executable's do not share.
    {"CLSID_Palemoor", 0},
    {"LIBID_Palemoor", 0},
    {"CLSID_CompressStream", 0},
    // UNKNOWN: the internal version new saves carry; until read, the project's own.
    {"ExpectedGameVersion", 0},
    {"CLSID_WaveClass", 0},
    {"CLSID_TerrainTypeClass", 0},
    {"CLSID_TerrainClass", 0},
    {"CLSID_SuperWeaponTypeClass", 0},
    {"CLSID_SuperWeaponClass", 0},
    {"CLSID_TacticalMapClass", 0},
    {"CLSID_CellClass", 0},
    {"CLSID_EMPulseClass", 0},
    {"CLSID_SideClass", 0},
    {"CLSID_VerditeClass", 0},
    {"CLSID_TubeClass", 0},
    {"CLSID_WaypointPath", 0},
    {"CLSID_TemporalClass", 0},
    {"CLSID_AirstrikeClass", 0},
    {"CLSID_SpawnManagerClass", 0},
    {"CLSID_SlaveManagerClass", 0},
    {"CLSID_CaptureManagerClass", 0},
    {"CLSID_DiskLaserClass", 0},
    {"CLSID_ParasiteClass", 0},
    {"CLSID_BombClass", 0},
    {"CLSID_RadSiteClass", 0},
    {"CLSID_VoxelAnimTypeClass", 0},
    {"CLSID_VoxelAnimClass", 0},
    {"CLSID_ScriptTypeClass", 0},
    {"CLSID_TeamTypeClass", 0},
    {"CLSID_TaskForceClass", 0},
    {"CLSID_UnitTypeClass", 0},
    {"CLSID_BuildingTypeClass", 0},
    {"CLSID_AircraftTypeClass", 0},
    {"CLSID_InfantryTypeClass", 0},
    {"CLSID_BulletTypeClass", 0},
    {"CLSID_IsometricTileTypeClass", 0},
    {"CLSID_OverlayTypeClass", 0},
    {"CLSID_SmudgeTypeClass", 0},
    {"CLSID_UnitClass", 0},
    {"CLSID_BuildingClass", 0},
    {"CLSID_AircraftClass", 0},
    {"CLSID_InfantryClass", 0},
    {"CLSID_AnimClass", 0},
    {"CLSID_AnimTypeClass", 0},
    {"CLSID_HouseTypeClass", 0},
    {"CLSID_HouseClass", 0},
    {"CLSID_BulletClass", 0},
    {"CLSID_FactoryClass", 0},
    {"CLSID_WarheadTypeClass", 0},
    {"CLSID_WeaponTypeClass", 0},
    {"CLSID_ParticleClass", 0},
    {"CLSID_ParticleTypeClass", 0},
    {"CLSID_ParticleSystemClass", 0},
    {"CLSID_ParticleSystemTypeClass", 0},
    {"CLSID_FoggedObjectClass", 0},
    // UNKNOWN: the interface identifiers of the locomotors' faces; until read, the base
    // edition's.
    {"IID_ILocomotion", 0},
    {"IID_IPiggyback", 0},
    {"IID_IFlyControl", 0},
    {"Keys", 0},               // UNKNOWN: the archive key text
    {"HiddenSwitchDigest", 0}, // UNKNOWN: the hidden command-line switch's digest
    {"MenuTemplates", 0},      // UNKNOWN: the menus' dialog template numbers
    // UNKNOWN: the plain dialogs' background picture; until read, "dlgback.pcx"
    {"OwnerDraw::Dialog_Back_Name", 0},
    {"TrailerMovieName", 0},   // UNKNOWN: the extras menu's trailer movie
    {"CheatWords", 0},         // UNKNOWN: the four hidden words of the main menu
    {"ProbeDelay", 0},         // UNKNOWN: ticks between the probe rounds of internet games
    {"SidebarWidth", 0},       // UNKNOWN: the sidebar's width in pixels
    {"FadeStages", 0},         // UNKNOWN: the screen fades' four shape flags; until read, the base's
    {"CrateNames", 0},         // UNKNOWN: the crate kinds' 19 names (pointers to texts)
    {"CommandBarNames", 0},    // UNKNOWN: the command bar's 11 command names (pointers to texts)
    {"NoAdvancedCommand", 0},  // UNKNOWN: the command bar's value for no command
    {"_mzones", 0},            // UNKNOWN: the 13 movement zone types' names (pointers to texts)
    {"MZonePassability", 0},   // UNKNOWN: 13 rows of 8 ints, movement zone type by passability class
    {"LogoMovieName", 0},      // UNKNOWN: the maker's logo movie; until read, "LOGO"
    {"BuildNumberValue", 0},   // UNKNOWN: the build record's number; until read, 0
    {"BuildByName", 0},        // UNKNOWN: the build record's builder; until read, empty
    {"BuildFileTime", 0},      // UNKNOWN: the build record's time; until read, none
    {"DefaultCameraAngle", 0}, // UNKNOWN: the voxels' camera angle; until read, the base's 0.9599
    {"DefaultLightAngle", 0},  // UNKNOWN: the voxels' light angle; until read, the base's 0.785375
    {"ScrollSpeed", 0},        // UNKNOWN: the keyboard scroll's distance a frame
    {"ScrollBoost", 0},        // UNKNOWN: the keyboard scroll's factor while the select key is held
    // UNKNOWN: the drive locomotor's 72 turn entries and its tracks 14 and 15; until read, the
    // base edition's 67 entries, five empty ones and a straight run each.
    {"DriveLocomotionClass::TrackControl", 0},
    {"DriveLocomotionClass::Track14", 0},
    {"DriveLocomotionClass::Track15", 0},
    // UNKNOWN: a crashing object's tumble factors; until read, the base's 0.15, 2^-31 and 0.1
    {"CrashTumbleFactors", 0},
    // UNKNOWN: the pulsing order line's 16 dash flags; until read, on x 5, off x 3, twice
    {"FootActionLinePattern", 0},
    // UNKNOWN: the factor on a wreck's crew-escape draw; until read, the base's 1/2147483646
    {"CrewEscapeScale", 0},
    // UNKNOWN: a cruise missile's launch offsets and launch animation name; until read, 0, 0, none
    {"CMislLaunchOffsetX", 0},
    {"CMislLaunchOffsetY", 0},
    {"CMislLaunchAnimName", 0},
    // UNKNOWN: the divisor of a direct rocker's push; until read, the area rocker's 100
    {"DirectRockingDivisor", 0},
    // UNKNOWN: the random map archipelago's draw scale; until read, 1 / 4294967295
    {"RMGRandomScale", 0},
    // UNKNOWN: the random map land fractions; until read, the base edition's constants
    {"RMGContinentMinimum", 0},
    {"RMGContinentMaximum", 0},
    {"RMGContinentStep", 0},
    {"RMGTeamContinentMinimum", 0},
    {"RMGTeamContinentMaximum", 0},
    {"RMGTeamContinentStep", 0},
    {"RMGArchipelagoBase", 0},
    // UNKNOWN: the random map settings' ranges by map type, five ints each; until read, the base's
    {"_water_min", 0},
    {"_water_max", 0},
    {"_rugged_min", 0},
    {"_rugged_max", 0},
    {"_urban_min", 0},
    {"_urban_max", 0},
    {"_access_min", 0},
    {"_access_max", 0},
    {"_region_size_min", 0},
    {"_region_size_max", 0},
    // UNKNOWN: the town pass's 18 building and 7 unit names (pointers to texts); until read, the base's
    {"UrbanBuildingNames", 0},
    {"UrbanUnitNames", 0},
    // UNKNOWN: the factor on the sound INI's percentages; until read, 0.01
    {"VocPercentFactor", 0},
    // UNKNOWN: the meteor shower's size table, three ints; until read, 3, 6, 9
    {"MeteorShowerSizes", 0},
    // UNKNOWN: the section names of the AI trigger types, tags, triggers, events and actions and the
    // words "<none>" and "<all>" (pointers to texts); until read, the base edition's
    {"AITriggerTypeClass::INI_NAME", 0},
    {"AITriggerTypeClass::INI_NAME_ENABLE", 0},
    {"NONE_STRING", 0},
    {"ALL_STRING", 0},
    {"TagTypeClass::INI_NAME", 0},
    {"TriggerTypeClass::INI_NAME", 0},
    {"TriggerTypeClass::INI_ACTION_NAME", 0},
    {"TriggerTypeClass::INI_EVENT_NAME", 0},
    // UNKNOWN: the selection commands' start values (last group select and radar jump, the group,
    // the last health and rank kinds, the type-select key's time); until read, the base edition's
    {"GroupSelectFrame", 0},
    {"GroupSelectGroup", 0},
    {"RadarJumpFrame", 0},
    {"LastHealthKind", 0},
    {"LastRankKind", 0},
    {"TypeSelectKeyTime", 0},
    // UNKNOWN: the UDP transport's four ports; until read, 1234 to 1237
    {"UDPInterfaceClass::UDPListenPort", 0},
    {"UDPInterfaceClass::AlternateListenPort", 0},
    {"UDPInterfaceClass::AlternateSendPort", 0},
    {"UDPInterfaceClass::LoopbackPort", 0},
    // UNKNOWN: the colour scheme of each of the nine player colours; until read, the rules' first
    // eight colours and the neutral grey
    {"PlayerColorToColorSchemeLUT", 0},
    {nullptr, 0},
};
// Sorted by Windows address. UNKNOWN: empty until filled.
const tv2_original_place tv2_original_storage[] = {
    {0, 0, nullptr, 0},
};
#endif
