// The small enumerations that every game module shares, and the name tables the INI files name
// them by.
#pragma once

#include <cstddef>

enum RTTIType : int {
    RTTI_NONE,
    RTTI_UNIT,
    RTTI_AIRCRAFT,
    RTTI_AIRCRAFTTYPE,
    RTTI_ANIM,
    RTTI_ANIMTYPE,
    RTTI_BUILDING,
    RTTI_BUILDINGTYPE,
    RTTI_BULLET,
    RTTI_BULLETTYPE,
    RTTI_CAMPAIGN,
    RTTI_CELL,
    RTTI_FACTORY,
    RTTI_HOUSE,
    RTTI_HOUSETYPE,
    RTTI_INFANTRY,
    RTTI_INFANTRYTYPE,
    RTTI_ISOTILE,
    RTTI_ISOTILETYPE,
    RTTI_LIGHT,
    RTTI_OVERLAY,
    RTTI_OVERLAYTYPE,
    RTTI_PARTICLE,
    RTTI_PARTICLETYPE,
    RTTI_PARTICLESYSTEM,
    RTTI_PARTICLESYSTEMTYPE,
    RTTI_SCRIPT,
    RTTI_SCRIPTTYPE,
    RTTI_SIDE,
    RTTI_SMUDGE,
    RTTI_SMUDGETYPE,
    RTTI_SPECIAL,
    RTTI_SUPERWEAPONTYPE,
    RTTI_TASKFORCE,
    RTTI_TEAM,
    RTTI_TEAMTYPE,
    RTTI_TERRAIN,
    RTTI_TERRAINTYPE,
    RTTI_TRIGGER,
    RTTI_TRIGGERTYPE,
    RTTI_UNITTYPE,
    RTTI_VOXELANIM,
    RTTI_VOXELANIMTYPE,
    RTTI_WAVE,
    RTTI_TAG,
    RTTI_TAGTYPE,
    RTTI_VERDITE,
    RTTI_ACTION,
    RTTI_EVENT,
    RTTI_WEAPONTYPE,
    RTTI_WARHEADTYPE,
    RTTI_WAYPOINT,
    RTTI_ABSTRACT,
    RTTI_TUBE,
    RTTI_LIGHTSOURCE,
    RTTI_EMPULSE,
    RTTI_TACTICALMAP,
    RTTI_SUPERWEAPON,
    RTTI_AITRIGGER,
    RTTI_AITRIGGERTYPE,
    RTTI_NEURON,
    RTTI_FOGGEDOBJECT,
    RTTI_ALPHASHAPE,
    RTTI_VEINHOLEMONSTER,
    RTTI_NAVYTYPE,
    RTTI_SPAWNMANAGER,
    RTTI_CAPTUREMANAGER,
    RTTI_PARASITE,
    RTTI_BOMB,
    RTTI_RADSITE,  // 69: listed after Temporal in the name table
    RTTI_TEMPORAL, // 70
#if TV2_EDITION_QM
    RTTI_AIRSTRIKE,
    RTTI_SLAVEMANAGER,
    RTTI_DISKLASER,
#endif
    RTTI_COUNT
};

enum HousesType : int {
    HOUSE_RANDOM_ALT = -3,
    HOUSE_RANDOM = -2,
    HOUSE_NONE = -1,
    HOUSE_FIRST = 0,
#if TV2_EDITION_QM
    HOUSE_PLAYER_A = 4475, // the players at start positions A to H
    HOUSE_PLAYER_H = 4482,
#endif
};

enum TheaterType : int { THEATER_NONE = -1, THEATER_FIRST = 0 };

enum MissionType : int {
    MISSION_NONE = -1,
    MISSION_SLEEP,
    MISSION_ATTACK,
    MISSION_MOVE,
    MISSION_QMOVE,
    MISSION_RETREAT,
    MISSION_GUARD,
    MISSION_STICKY,
    MISSION_ENTER,
    MISSION_CAPTURE,
    MISSION_EATEN,
    MISSION_HARVEST,
    MISSION_GUARD_AREA,
    MISSION_RETURN,
    MISSION_STOP,
    MISSION_AMBUSH,
    MISSION_HUNT,
    MISSION_UNLOAD,
    MISSION_SABOTAGE,
    MISSION_CONSTRUCTION,
    MISSION_SELLING,
    MISSION_REPAIR,
    MISSION_RESCUE,
    MISSION_MISSILE,
    MISSION_HARMLESS,
    MISSION_OPEN,
    MISSION_PATROL,
    MISSION_PARADROP_APPROACH,
    MISSION_PARADROP_OVERFLY,
    MISSION_WAIT,
    MISSION_ATTACK_MOVE,
#if TV2_EDITION_QM
    MISSION_COUNT = 32
#else
    MISSION_COUNT = 30
#endif
};

enum ActionType : int {
    ACTION_NONE,
    ACTION_MOVE,
    ACTION_NOMOVE,
    ACTION_ENTER,
    ACTION_SELF,
    ACTION_ATTACK,
    ACTION_HARVEST,
    ACTION_SELECT,
    ACTION_TOGGLE_SELECT,
    ACTION_CAPTURE,
    ACTION_EATEN,
    ACTION_REPAIR,
    ACTION_SELL,
    ACTION_SELL_UNIT,
    ACTION_NO_SELL,
    ACTION_NO_REPAIR,
    ACTION_SABOTAGE,
    ACTION_TOTE,
    ACTION_DONT_USE2,
    ACTION_DONT_USE3,
    ACTION_NUKE,
    ACTION_DONT_USE4,
    ACTION_DONT_USE5,
    ACTION_DONT_USE6,
    ACTION_DONT_USE7,
    ACTION_DONT_USE8,
    ACTION_GUARD_AREA,
    ACTION_HEAL,
    ACTION_DAMAGE,
    ACTION_GREPAIR,
    ACTION_NO_DEPLOY,
    ACTION_NO_ENTER,
    ACTION_NO_GREPAIR,
    ACTION_TOGGLE_POWER,
    ACTION_NO_TOGGLE_POWER,
    ACTION_ENTER_TUNNEL,
    ACTION_NO_ENTER_TUNNEL,
    ACTION_IRON_CURTAIN,
    ACTION_LIGHTNING_STORM,
    ACTION_RAZEZO_ZAZEVO,
    ACTION_CHRONO_WARP,
    ACTION_PARA_DROP,
    ACTION_PLACE_WAYPOINT,
    ACTION_PMR_BUG,
    ACTION_ENTER_WAYPOINT_MODE,
    ACTION_FOLLOW_WAYPOINT,
    ACTION_SELECT_WAYPOINT,
    ACTION_LOOP_WAYPOINT_PATH,
    ACTION_DRAG_WAYPOINT,
    ACTION_ATTACK_WAYPOINT,
    ACTION_ENTER_WAYPOINT,
    ACTION_PATROL_WAYPOINT,
    ACTION_AREA_ATTACK,
    ACTION_IVAN_BOMB,
    ACTION_NO_IVAN_BOMB,
    ACTION_DETONATE,
    ACTION_DETONATE_ALL,
    ACTION_DISARM_BOMB,
    ACTION_SELECT_NODE,
    ACTION_ATTACK_SUPPORT,
    ACTION_PLACE_BEACON,
    ACTION_SELECT_BEACON,
    ACTION_ATTACK_MOVE_NAV,
    ACTION_ATTACK_MOVE_TAR,
    ACTION_DEMOLISH,
    ACTION_AMER_PARA_DROP,
#if TV2_EDITION_QM
    ACTION_COUNT = 73
#else
    ACTION_COUNT = 66
#endif
};

enum SpeedType : int {
    SPEED_NONE = -1,
    SPEED_FOOT,
    SPEED_TRACK,
    SPEED_WHEEL,
    SPEED_HOVER,
    SPEED_WINGED,
    SPEED_FLOAT,
    SPEED_AMPHIBIOUS,
    SPEED_FLOAT_BEACH,
    SPEED_COUNT
};

enum LandType : int {
    LAND_NONE = -1,
    LAND_CLEAR,
    LAND_ROAD,
    LAND_WATER,
    LAND_ROCK,
    LAND_WALL,
    LAND_VERDITE,
    LAND_BEACH,
    LAND_ROUGH,
    LAND_ICE,
    LAND_RAILROAD,
    LAND_TUNNEL,
    LAND_WEEDS,
    LAND_COUNT
};

// What a land type means for movement and building: a speed factor per movement kind and
// whether buildings may stand on it. The land sections of the rules fill one per land type.
struct GroundType {
    float Cost[SPEED_COUNT];
    bool Build;
};
extern GroundType Ground[LAND_COUNT];

// A building's or terrain object's footprint, width by depth in cells; the INI names them "1x1",
// "2x1" ... "0x0" in this order.
enum BSizeType : int {
    BSIZE_NONE = -1,
    BSIZE_11,
    BSIZE_21,
    BSIZE_12,
    BSIZE_22,
    BSIZE_23,
    BSIZE_32,
    BSIZE_33,
    BSIZE_35,
    BSIZE_42,
    BSIZE_33_REFINERY,
    BSIZE_13,
    BSIZE_31,
    BSIZE_43,
    BSIZE_14,
    BSIZE_15,
    BSIZE_26,
    BSIZE_25,
    BSIZE_53,
    BSIZE_44,
    BSIZE_34,
    BSIZE_64,
    BSIZE_00,
    BSIZE_COUNT
};

// A building type's build category; the INI names them "DontCare", "Tech", "Resource", "Power",
// "Infrastructure" and "Combat" in this order.
enum BuildCat : int {
    BUILDCAT_DONTCARE,
    BUILDCAT_TECH,
    BUILDCAT_RESOURCE,
    BUILDCAT_POWER,
    BUILDCAT_INFRASTRUCTURE,
    BUILDCAT_COMBAT,
    BUILDCAT_COUNT
};

// A building's animation state, the index of its type's frame ranges; 3 has no key and no use.
enum BStateType : int {
    BSTATE_NONE = -1,
    BSTATE_CONSTRUCTION,
    BSTATE_IDLE,
    BSTATE_ACTIVE,
    BSTATE_FULL,
    BSTATE_AUX1,
    BSTATE_AUX2,
    BSTATE_COUNT
};

// A building's animation slots, named by the art keys that fill them; -2 stands for every slot.
enum BAnimType : int {
    BANIM_ALL = -2,
    BANIM_NONE = -1,
    BANIM_UPGRADE_1,
    BANIM_UPGRADE_2,
    BANIM_UPGRADE_3,
    BANIM_ACTIVE_1,
    BANIM_ACTIVE_2,
    BANIM_ACTIVE_3,
    BANIM_ACTIVE_4,
    BANIM_PRE_PRODUCTION,
    BANIM_PRODUCTION,
    BANIM_TURRET,
    BANIM_SPECIAL_1,
    BANIM_SPECIAL_2,
    BANIM_SPECIAL_3,
#if TV2_EDITION_QM
    BANIM_SPECIAL_4,
#endif
    BANIM_SUPER_1,
    BANIM_SUPER_2,
    BANIM_SUPER_3,
    BANIM_SUPER_4,
    BANIM_IDLE,
#if TV2_EDITION_QM
    BANIM_LOW_POWER,
    BANIM_SUPER_LOW_POWER,
#endif
    BANIM_COUNT
};

// An announcement of the sound list's voice section; the sound code gives the values.
enum VoxType : int { VOX_NONE = -1 };

enum LayerType : int {
    LAYER_NONE = -1,
    LAYER_UNDERGROUND,
    LAYER_SURFACE,
    LAYER_GROUND,
    LAYER_AIR,
    LAYER_TOP,
    LAYER_COUNT
};

enum ArmorType : int {
    ARMOR_NONE,
    ARMOR_FLAK,
    ARMOR_PLATE,
    ARMOR_LIGHT,
    ARMOR_MEDIUM,
    ARMOR_HEAVY,
    ARMOR_WOOD,
    ARMOR_STEEL,
    ARMOR_CONCRETE,
    ARMOR_SPECIAL_1,
    ARMOR_SPECIAL_2,
    ARMOR_COUNT
};

enum CategoryType : int {
    CATEGORY_NONE = -1,
    CATEGORY_SOLDIER,
    CATEGORY_CIVILIAN,
    CATEGORY_VIP,
    CATEGORY_RECON,
    CATEGORY_AFV,
    CATEGORY_IFV,
    CATEGORY_LRFS,
    CATEGORY_SUPPORT,
    CATEGORY_TRANSPORT,
    CATEGORY_AIRPOWER,
    CATEGORY_AIRLIFT,
    CATEGORY_COUNT
};

enum QuarryType : int {
    QUARRY_NA,
    QUARRY_ANYTHING,
    QUARRY_BUILDINGS,
    QUARRY_HARVESTERS,
    QUARRY_INFANTRY,
    QUARRY_VEHICLES,
    QUARRY_FACTORIES,
    QUARRY_DEFENSE,
    QUARRY_THREAT,
    QUARRY_POWER,
    QUARRY_OCCUPIABLE,
    QUARRY_TECH,
    QUARRY_COUNT
};

// A bit set of target classes for the target searches.
enum ThreatType : int {
    THREAT_NORMAL = 0,
    THREAT_NEAR = 0x00001,
    THREAT_WIDE = 0x00002,
    THREAT_AIRBORNE = 0x00004,
    THREAT_INFANTRY = 0x00008,
    THREAT_VEHICLES = 0x00010,
    THREAT_BUILDINGS = 0x00020,
    THREAT_HARVESTERS = 0x00040,
    THREAT_OWNER_FILTER = 0x00100,
    THREAT_CAPTURABLE = 0x00200,
    THREAT_POWER_FACILITIES = 0x00800,
    THREAT_FACTORIES = 0x01000,
    THREAT_BASE_DEFENSES = 0x02000,
    THREAT_FRIENDLY = 0x04000,
    THREAT_OCCUPIABLE = 0x08000,
    THREAT_TECH_BUILDINGS = 0x10000,
};

enum AbilityType : int {
    ABILITY_NONE = -1,
    ABILITY_FASTER,
    ABILITY_STRONGER,
    ABILITY_FIREPOWER,
    ABILITY_SCATTER,
    ABILITY_ROF,
    ABILITY_SIGHT,
    ABILITY_CLOAK,
    ABILITY_VERDITE_PROOF,
    ABILITY_VEIN_PROOF,
    ABILITY_SELF_HEAL,
    ABILITY_EXPLODES,
    ABILITY_RADAR_INVISIBLE,
    ABILITY_SENSORS,
    ABILITY_FEARLESS,
    ABILITY_C4,
    ABILITY_VERDITE_HEAL,
    ABILITY_GUARD_AREA,
    ABILITY_CRUSHER,
    ABILITY_COUNT
};

// The veterancy abilities a type gains, one flag per `AbilityType`.
struct AbilityFlagsType {
    bool Flag[ABILITY_COUNT];
    bool& operator[](int ability) { return Flag[ability]; }
    bool operator[](int ability) const { return Flag[ability]; }
};

// How a techno looks to the one who asks: solid, the quarters of a cloak transition, seen
// through its cloak, nearly cloaked, or not at all.
enum VisualType : int {
    VISUAL_SOLID,
    VISUAL_FAINT,
    VISUAL_HALF,
    VISUAL_SHADOW,
    VISUAL_WARP,
    VISUAL_UNSEEN,
};

// Why a weapon may not be fired now; 0 when it may.
enum FireErrorType : int {
    FIRE_OK,
    FIRE_NO_AMMO,
    FIRE_NOT_FACING,
    FIRE_REARMING,
    FIRE_TURNING,
    FIRE_ILLEGAL_TARGET,
    FIRE_UNABLE,
    FIRE_WHILE_MOVING,
    FIRE_OUT_OF_RANGE,
    FIRE_MUST_DECLOAK,
    FIRE_SPAWNS_BUSY,
    FIRE_MUST_DEPLOY,
};

// How a techno that sensors betray shows on the radar.
enum DetectedType : int {
    DETECTED_NONE,
    DETECTED_SENSED,
    DETECTED_BURIED,
};

// The step a moving object has just finished when its cell's work runs: a turn in place, or
// arriving in a cell (1 is passed by nobody).
enum PCPType : int {
    PCP_TURN = 0,
    PCP_UNUSED = 1,
    PCP_END = 2,
};

// A speed as a fraction of full speed, 0 to 255.
enum MPHType : int { MPH_MIN = 0, MPH_LIGHT_SPEED = 255 };

// What a row of pips shows.
enum PipScaleType : int {
    PIP_NONE,
    PIP_AMMO,
    PIP_VERDITE,
    PIP_PASSENGERS,
    PIP_POWER,
#if TV2_EDITION_QM
    PIP_MIND_CONTROL,
#endif
};

// How a moving object finds its way: the zone kind of the path finder.
enum MZoneType : int {
    MZONE_NONE = -1,
    MZONE_NORMAL,
    MZONE_CRUSHER,
    MZONE_DESTROYER,
    MZONE_AMPHIBIOUS_DESTROYER,
    MZONE_AMPHIBIOUS_CRUSHER,
    MZONE_AMPHIBIOUS,
    MZONE_SUBTERRANEAN,
    MZONE_INFANTRY,
    MZONE_INFANTRY_DESTROYER,
    MZONE_FLY,
    MZONE_WATER,
    MZONE_WATER_BEACH,
#if TV2_EDITION_QM
    MZONE_TWELVE,
#endif
    MZONE_COUNT
};

// A cell's passability class: what its ground and what stands on it let through; the movement
// zone types say which classes each of them crosses.
enum PassabilityType : int {
    PASSABILITY_CLEAR,
    PASSABILITY_CRUSHABLE,
    PASSABILITY_DESTROYABLE,
    PASSABILITY_BEACH,
    PASSABILITY_WATER,
    PASSABILITY_TERRAIN_OBJECT,
    PASSABILITY_ROCK,
    PASSABILITY_OUTSIDE,
    PASSABILITY_COUNT
};

// A mover's answer whether it may enter a cell now: 0 yes, every other value a reason why not.
enum MoveType : int {
    MOVE_OK,
    MOVE_CLOAK,
    MOVE_MOVING_BLOCK,
    MOVE_CLOSED_GATE,
    MOVE_DESTROYABLE,
    MOVE_CRUSH,
    MOVE_TEMP,
    MOVE_NO,
    MOVE_COUNT
};

// An index into the warhead types; -1 is none.
enum WarheadType : int { WARHEAD_NONE = -1 };

// The eight compass facings, clockwise from north.
enum FacingType : int {
    FACING_NONE = -1,
    FACING_N,
    FACING_NE,
    FACING_E,
    FACING_SE,
    FACING_S,
    FACING_SW,
    FACING_W,
    FACING_NW,
    FACING_COUNT
};

// A movie, by its place in the movie list; -1 is none.
enum VQType : int { VQ_NONE = -1, VQ_FIRST = 0 };

// A music theme, by its place in the theme list; -1 is none.
enum ThemeType : int { THEME_NONE = -1, THEME_FIRST = 0 };

// An animation type, by its place in the animation type list; -1 is none.
enum AnimType : int { ANIM_NONE = -1, ANIM_FIRST = 0 };

// A campaign, by its place in the campaign list; -1 is none.
enum CampaignType : int { CAMPAIGN_NONE = -1, CAMPAIGN_FIRST = 0 };

// A difficulty, as the rules' three difficulty records are numbered.
enum DiffType : int { DIFF_EASY, DIFF_NORMAL, DIFF_HARD, DIFF_COUNT };

// The map edge an arrival comes from.
enum SourceType : int { SOURCE_NONE = -1, SOURCE_FIRST = 0, SOURCE_COUNT = 5 };

// Name tables. The expansion's copies come from the game executable; until then every row holds
// a name of its own.
extern const char* Missions[MISSION_COUNT];

// Crate kinds: money, unit, heal base, cloak, explosion, napalm, squad, darkness, reveal, armour,
// speed, firepower, missile strike, invulnerability, veteran, ion storm, gas, resource, pod.
constexpr int CRATE_COUNT = 19;
enum CrateType : int {
    CRATE_MONEY,
    CRATE_UNIT,
    CRATE_HEAL_BASE,
    CRATE_CLOAK,
    CRATE_EXPLOSION,
    CRATE_NAPALM,
    CRATE_SQUAD,
    CRATE_DARKNESS,
    CRATE_REVEAL,
    CRATE_ARMOR,
    CRATE_SPEED,
    CRATE_FIREPOWER,
    CRATE_ICBM,
    CRATE_INVULNERABILITY,
    CRATE_VETERAN,
    CRATE_ION_STORM,
    CRATE_GAS,
    CRATE_VERDITE,
    CRATE_POD,
};
// Each kind's weight in the choice of a crate's contents, its animation (-1: none), whether it
// stays itself on water (otherwise it turns into money there) and its amount. The expansion keeps
// them with its other crate tables and copies the first two from the game executable; [Powerups]
// fills all four.
#if TV2_EDITION_QM
namespace Powerups {
extern int Weights[CRATE_COUNT];
extern int Anims[CRATE_COUNT];
extern bool Naval[CRATE_COUNT];
extern double Arguments[CRATE_COUNT];
} // namespace Powerups
#else
extern int CrateShares[CRATE_COUNT];
extern int CrateAnims[CRATE_COUNT];
extern bool CrateWater[CRATE_COUNT];
extern double CrateData[CRATE_COUNT];
#endif
// The same four tables under one name in either edition.
extern int* const CrateWeightTable;
extern int* const CrateAnimTable;
extern bool* const CrateNavalTable;
extern double* const CrateArgumentTable;
extern const char* ActionName[ACTION_COUNT];
extern const char* LandName[LAND_COUNT];
extern const char* SpeedName[SPEED_COUNT];
extern const char* LayerName[LAYER_COUNT];
extern const char* ArmorName[ARMOR_COUNT];
extern const char* SourceName[SOURCE_COUNT];
extern const char* CrateNames[CRATE_COUNT];
extern const char* const QuarryName[QUARRY_COUNT];
extern const char* const UNKNOWN_RTTI_NAME;

struct RTTITypeName {
    const char* Name;
    RTTIType Type;
};
extern const RTTITypeName RTTIs[RTTI_COUNT];

// The theater table, one of the records the game executable supplies: zero-terminated texts at
// fixed offsets. The bytes past the letter are the executable's own and only carried; the radar
// brightness after them is the project's.
#if TV2_EDITION_QM
constexpr int THEATER_RECORD_SIZE = 112; // in the executable
#else
constexpr int THEATER_RECORD_SIZE = 104;
#endif
struct TheaterDataType {
    char Name[16];    // as scenario files name the theater
    char UIName[32];  // the label the theater lists show
    char Root[10];    // names the theater's archive, palette and tile control file
    char IsoRoot[10]; // the isometric tile archive
#if TV2_EDITION_QM
    char IsoMDRoot[10]; // the expansion's isometric tile archive
#endif
    char Extension[4];   // of the theater's tile, palette, slope and art files
    char MMExtension[4]; // tried for the tile files of the other kind
    char Letter;         // the one-letter code in art names
#if TV2_EDITION_QM
    unsigned char Rest[THEATER_RECORD_SIZE - 87];
#else
    unsigned char Rest[THEATER_RECORD_SIZE - 77];
#endif
    // The factor the theater's tile radar colours are scaled by. UNKNOWN: where the executable's
    // record keeps it is not known, so the copy of the record leaves it at 1.0.
    float RadarBrightness = 1.0f;
};
static_assert(offsetof(TheaterDataType, RadarBrightness) == THEATER_RECORD_SIZE,
              "past the executable's bytes");
static_assert(offsetof(TheaterDataType, Root) == 48 && offsetof(TheaterDataType, IsoRoot) == 58);
#if TV2_EDITION_QM
static_assert(offsetof(TheaterDataType, IsoMDRoot) == 68 && offsetof(TheaterDataType, Extension) == 78);
static_assert(offsetof(TheaterDataType, MMExtension) == 82 && offsetof(TheaterDataType, Letter) == 86);
constexpr int THEATER_COUNT = 6;
#else
static_assert(offsetof(TheaterDataType, Extension) == 68 && offsetof(TheaterDataType, MMExtension) == 72);
static_assert(offsetof(TheaterDataType, Letter) == 76);
constexpr int THEATER_COUNT = 3;
#endif
extern TheaterDataType Theaters[THEATER_COUNT];

const char* Name_From_RTTI(RTTIType rtti);
RTTIType RTTI_From_Name(const char* name);
const char* Description_From_Category(CategoryType category);
const char* Name_From_Category(CategoryType category);
CategoryType Category_From_Name(const char* name);
QuarryType Quarry_From_Name(const char* name);
const char* Name_From_Quarry(QuarryType quarry);
ThreatType Quarry_To_Threat(int quarry);
AbilityType Ability_From_Name(const char* name);
TheaterType Theater_From_Name(const char* name);
SpeedType Speed_From_Name(const char* name);
const char* Name_From_Speed(SpeedType speed);
ArmorType Armor_From_Name(const char* name);
CrateType Crate_From_Name(const char* name);
const char* Name_From_Theater(TheaterType theater);

// The names of lands, layers and map edges. An unknown name gives -1; a value outside a table is
// named "<none>" ("None" for an edge).
LandType Land_From_Name(const char* name);
const char* Name_From_Land(LandType land);
LayerType Layer_From_Name(const char* name);
const char* Name_From_Layer(LayerType layer);
SourceType Source_From_Name(const char* name);
const char* Name_From_Source(SourceType source);
// The facing a navigation key steps to, whatever the shift, control and alt bits; -1 for other
// keys.
FacingType KN_To_Facing(int key);
// Free space of the current folder's drive in kilobytes, at most 32 bits' worth; 0 when it cannot
// be told.
unsigned Disk_Space_Available();
