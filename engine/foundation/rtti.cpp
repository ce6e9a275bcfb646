// Name lookups of the shared enumerations: object kinds, unit categories, quarries, veterancy
// abilities, theaters, speeds, armours and crates. Every comparison ignores case.
#include "foundation/defines.h"

#include <cstring>
#include <strings.h>

// Turns text into enumeration values and back by walking small constant tables. The object kinds
// carry their value in each row and are searched by it; the other tables are indexed by the
// enumeration value, so the order of their rows is part of their meaning. A search by name that
// finds nothing, or is given null, falls back to one fixed value of its enumeration, and the
// opposite lookups check the range before they index. The functions allocate nothing and hand out
// pointers to constant text or table fields, which callers must not free.
const char* const UNKNOWN_RTTI_NAME = "Unknown";

// Rows are matched by their Type member, so their order need not follow the enumeration. The last
// three rows exist only when TV2_EDITION_QM is set; without them their names resolve to RTTI_NONE.
const RTTITypeName RTTIs[RTTI_COUNT] = {
    {"<none>", RTTI_NONE},
    {"Unit", RTTI_UNIT},
    {"Aircraft", RTTI_AIRCRAFT},
    {"AircraftType", RTTI_AIRCRAFTTYPE},
    {"Anim", RTTI_ANIM},
    {"AnimType", RTTI_ANIMTYPE},
    {"Building", RTTI_BUILDING},
    {"BuildingType", RTTI_BUILDINGTYPE},
    {"Bullet", RTTI_BULLET},
    {"BulletType", RTTI_BULLETTYPE},
    {"Campaign", RTTI_CAMPAIGN},
    {"Cell", RTTI_CELL},
    {"Factory", RTTI_FACTORY},
    {"House", RTTI_HOUSE},
    {"HouseType", RTTI_HOUSETYPE},
    {"Infantry", RTTI_INFANTRY},
    {"InfantryType", RTTI_INFANTRYTYPE},
    {"Isotile", RTTI_ISOTILE},
    {"IsotileType", RTTI_ISOTILETYPE},
    {"Light", RTTI_LIGHT},
    {"Overlay", RTTI_OVERLAY},
    {"OverlayType", RTTI_OVERLAYTYPE},
    {"Particle", RTTI_PARTICLE},
    {"ParticleType", RTTI_PARTICLETYPE},
    {"ParticleSystem", RTTI_PARTICLESYSTEM},
    {"ParticleSystemType", RTTI_PARTICLESYSTEMTYPE},
    {"Script", RTTI_SCRIPT},
    {"ScriptType", RTTI_SCRIPTTYPE},
    {"Side", RTTI_SIDE},
    {"Smudge", RTTI_SMUDGE},
    {"SmudgeType", RTTI_SMUDGETYPE},
    {"Special", RTTI_SPECIAL},
    {"SuperWeaponType", RTTI_SUPERWEAPONTYPE},
    {"TaskForce", RTTI_TASKFORCE},
    {"Team", RTTI_TEAM},
    {"TeamType", RTTI_TEAMTYPE},
    {"Terrain", RTTI_TERRAIN},
    {"TerrainType", RTTI_TERRAINTYPE},
    {"Trigger", RTTI_TRIGGER},
    {"TriggerType", RTTI_TRIGGERTYPE},
    {"UnitType", RTTI_UNITTYPE},
    {"VoxelAnim", RTTI_VOXELANIM},
    {"VoxelAnimType", RTTI_VOXELANIMTYPE},
    {"Wave", RTTI_WAVE},
    {"Tag", RTTI_TAG},
    {"TagType", RTTI_TAGTYPE},
    {"Verdite", RTTI_VERDITE},
    {"Action", RTTI_ACTION},
    {"Event", RTTI_EVENT},
    {"WeaponType", RTTI_WEAPONTYPE},
    {"WarheadType", RTTI_WARHEADTYPE},
    {"Waypoint", RTTI_WAYPOINT},
    {"Abstract", RTTI_ABSTRACT},
    {"Tube", RTTI_TUBE},
    {"LightSource", RTTI_LIGHTSOURCE},
    {"EMPulse", RTTI_EMPULSE},
    {"TacticalMap", RTTI_TACTICALMAP},
    {"SuperWeapon", RTTI_SUPERWEAPON},
    {"AITrigger", RTTI_AITRIGGER},
    {"AITriggerType", RTTI_AITRIGGERTYPE},
    {"Neuron", RTTI_NEURON},
    {"FoggedObject", RTTI_FOGGEDOBJECT},
    {"AlphaShape", RTTI_ALPHASHAPE},
    {"VeinholeMonster", RTTI_VEINHOLEMONSTER},
    {"NavyType", RTTI_NAVYTYPE},
    {"SpawnManager", RTTI_SPAWNMANAGER},
    {"CaptureManager", RTTI_CAPTUREMANAGER},
    {"Parasite", RTTI_PARASITE},
    {"Bomb", RTTI_BOMB},
    {"Temporal", RTTI_TEMPORAL},
    {"RadSite", RTTI_RADSITE},
#if TV2_EDITION_QM
    {"Airstrike", RTTI_AIRSTRIKE},
    {"SlaveManager", RTTI_SLAVEMANAGER},
    {"DiskLaser", RTTI_DISKLASER},
#endif
};

// The position is the QuarryType value and must also agree with QuarryThreats: "Infantry" stands
// at 4, and entry 4 there is 8.
const char* const QuarryName[QUARRY_COUNT] = {
    "N/A",
    "Anything",
    "Buildings - any",
    "Harvesters",
    "Infantry",
    "Vehicles - any",
    "Factories",
    "Base Defenses",
    "Base Threats",
    "Power Facilities",
    "Occupiable Buildings Only",
    "Tech Buildings Only",
};

namespace {

// Category_From_Name accepts either column, while the two lookups by value each answer one of
// them.
struct CategoryName {
    const char* Description;
    const char* Name;
};

// Indexed by CategoryType, so a new row must go where its enumerator's value puts it.
const CategoryName Categories[CATEGORY_COUNT] = {
    {"Soldier", "Soldier"},
    {"Civilian", "Civilian"},
    {"VIP/Agent", "VIP"},
    {"Recon Vehicle", "Recon"},
    {"Armored Fighting Vehicle", "AFV"},
    {"Infantry Fighting Vehicle", "IFV"},
    {"Indirect Fire Support", "LRFS"},
    {"Misc. Support Vehicle", "Support"},
    {"Transport Vehicle", "Transport"},
    {"Air Combat Support", "AirPower"},
    {"Air Transport", "AirLift"},
};

// Ability_From_Name returns the position of the match as the AbilityType, so reordering these
// changes what each name means.
const char* const AbilityNames[ABILITY_COUNT] = {
    "FASTER",  "STRONGER",      "FIREPOWER",  "SCATTER",      "ROF",        "SIGHT",
    "CLOAK",   "VERDITE_PROOF", "VEIN_PROOF", "SELF_HEAL",    "EXPLODES",   "RADAR_INVISIBLE",
    "SENSORS", "FEARLESS",      "C4",         "VERDITE_HEAL", "GUARD_AREA", "CRUSHER",
};

// Threat value for each quarry, in the order of QuarryName. Several quarries share 0, so a threat
// cannot be turned back into its quarry.
const int QuarryThreats[QUARRY_COUNT] = {0, 0, 32, 64, 8, 16, 4096, 8192, 0, 2048, 32768, 65536};

// Null on either side never matches. strcasecmp must not be given null, and this check lets most
// searches below take a null name without testing for it themselves.
bool Same_Name(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

} // namespace

// A linear search by value, so a value without a row needs no range check and ends at the
// "Unknown" text.
const char* Name_From_RTTI(RTTIType rtti) {
    for (const RTTITypeName& row : RTTIs) {
        if (row.Type == rtti) return row.Name;
    }
    return UNKNOWN_RTTI_NAME;
}

RTTIType RTTI_From_Name(const char* name) {
    for (const RTTITypeName& row : RTTIs) {
        if (Same_Name(row.Name, name)) return row.Type;
    }
    return RTTI_NONE;
}

const char* Description_From_Category(CategoryType category) {
    // The range test guards the indexing below: CATEGORY_NONE or a damaged value must not reach
    // the table.
    if (category < 0 || category >= CATEGORY_COUNT) return "<none>";
    return Categories[category].Description;
}

const char* Name_From_Category(CategoryType category) {
    if (category < 0 || category >= CATEGORY_COUNT) return "<none>";
    return Categories[category].Name;
}

CategoryType Category_From_Name(const char* name) {
    if (name == nullptr) return CATEGORY_NONE;
    for (int i = 0; i < CATEGORY_COUNT; ++i) {
        if (Same_Name(Categories[i].Name, name) || Same_Name(Categories[i].Description, name)) {
            return static_cast<CategoryType>(i);
        }
    }
    return CATEGORY_NONE;
}

QuarryType Quarry_From_Name(const char* name) {
    for (int i = 0; i < QUARRY_COUNT; ++i) {
        if (Same_Name(QuarryName[i], name)) return static_cast<QuarryType>(i);
    }
    // A null name ends here too, as Same_Name refuses it for every row.
    return QUARRY_NA;
}

// The table has no entry past its end; such a value is named as none rather than read beyond it.
const char* Name_From_Quarry(QuarryType quarry) {
    if (quarry < 0 || quarry >= QUARRY_COUNT) return "<none>";
    return QuarryName[quarry];
}

// Takes a plain int, so a number read from elsewhere can be passed unchecked; outside the table it
// gives THREAT_NORMAL. Quarry 3, for example, gives 64.
ThreatType Quarry_To_Threat(int quarry) {
    if (quarry < 0 || quarry >= QUARRY_COUNT) return THREAT_NORMAL;
    return static_cast<ThreatType>(QuarryThreats[quarry]);
}

AbilityType Ability_From_Name(const char* name) {
    for (int i = 0; i < ABILITY_COUNT; ++i) {
        if (Same_Name(AbilityNames[i], name)) return static_cast<AbilityType>(i);
    }
    return ABILITY_NONE;
}

// The records may come from the executable: a name is read only within its field.
TheaterType Theater_From_Name(const char* name) {
    // strlen needs a real string, so null must leave before it.
    if (name == nullptr) return THEATER_NONE;
    size_t length = std::strlen(name);
    for (int i = 0; i < THEATER_COUNT; ++i) {
        const char* field = Theaters[i].Name;
        size_t field_length = strnlen(field, sizeof Theaters[i].Name);
        // Equal lengths are required because strncasecmp alone would accept a prefix. An empty
        // field is skipped, so an empty name finds no theater. A name that fills its whole field
        // without a terminator can still match.
        if (field_length != 0 && field_length == length && strncasecmp(field, name, length) == 0) {
            return static_cast<TheaterType>(i);
        }
    }
    return THEATER_NONE;
}

// An unterminated name from the executable is not handed on; the caller gets an empty text.
const char* Name_From_Theater(TheaterType theater) {
    if (theater < 0 || theater >= THEATER_COUNT) return "<none>";
    const char* field = Theaters[theater].Name;
    // strnlen answers the full field size only when no terminator was found inside it.
    if (strnlen(field, sizeof Theaters[theater].Name) == sizeof Theaters[theater].Name) return "";
    return field;
}

SpeedType Speed_From_Name(const char* name) {
    if (name == nullptr) return SPEED_NONE;
    for (int i = 0; i < SPEED_COUNT; ++i) {
        if (Same_Name(SpeedName[i], name)) return static_cast<SpeedType>(i);
    }
    return SPEED_NONE;
}

const char* Name_From_Speed(SpeedType speed) {
    if (speed < 0 || speed >= SPEED_COUNT) return "<none>";
    return SpeedName[speed];
}

// An unknown name and null both give ARMOR_NONE.
ArmorType Armor_From_Name(const char* name) {
    for (int i = 0; i < ARMOR_COUNT; ++i) {
        if (Same_Name(ArmorName[i], name)) return static_cast<ArmorType>(i);
    }
    return ARMOR_NONE;
}

// An unknown kind is money, the kind every crate can hold.
CrateType Crate_From_Name(const char* name) {
    for (int i = 0; i < CRATE_COUNT; ++i) {
        if (Same_Name(CrateNames[i], name)) return static_cast<CrateType>(i);
    }
    return CRATE_MONEY;
}
