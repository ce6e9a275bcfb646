// Constant name tables and the theater table. Those the game executable supplies start with the
// base edition's values here and are overwritten by the copy.
#include "foundation/defines.h"
#include "originalglobals.h"

#include <windows.h>

const char* Missions[MISSION_COUNT] = {
    "Sleep",
    "Attack",
    "Move",
    "QMove",
    "Retreat",
    "Guard",
    "Sticky",
    "Enter",
    "Capture",
    "Eaten",
    "Harvest",
    "Area Guard",
    "Return",
    "Stop",
    "Ambush",
    "Hunt",
    "Unload",
    "Sabotage",
    "Construction",
    "Selling",
    "Repair",
    "Rescue",
    "Missile",
    "Harmless",
    "Open",
    "Patrol",
    "Paradrop Approach",
    "Paradrop Overfly",
    "Wait",
    "Attack Move",
#if TV2_EDITION_QM
    "Spyplane Approach",
    "Spyplane Overfly",
#endif
};

#if TV2_EDITION_QM
int Powerups::Weights[CRATE_COUNT] =
#else
int CrateShares[CRATE_COUNT] =
#endif
    {50, 20, 1, 3, 5, 5, 20, 1, 1, 10, 10, 10, 1, 3, 1, 1, 1, 1, 1};

#if TV2_EDITION_QM
int Powerups::Anims[CRATE_COUNT] =
#else
int CrateAnims[CRATE_COUNT] =
#endif
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Both start zero: every kind turns into money on water and has no amount until [Powerups].
#if TV2_EDITION_QM
bool Powerups::Naval[CRATE_COUNT] = {};
double Powerups::Arguments[CRATE_COUNT] = {};
#else
bool CrateWater[CRATE_COUNT] = {};
double CrateData[CRATE_COUNT] = {};
#endif

// Zero until the land sections of the rules are read.
GroundType Ground[LAND_COUNT] = {};

const char* ActionName[ACTION_COUNT] = {
    "None",
    "Move",
    "NoMove",
    "Enter",
    "Self",
    "Attack",
    "Harvest",
    "Select",
    "ToggleSelect",
    "Capture",
    "Eaten",
    "Repair",
    "Sell",
    "SellUnit",
    "NoSell",
    "NoRepair",
    "Sabotage",
    "Tote",
    "DontUse2",
    "DontUse3",
    "Nuke",
    "DontUse4",
    "DontUse5",
    "DontUse6",
    "DontUse7",
    "DontUse8",
    "GuardArea",
    "Heal",
    "Damage",
    "GRepair",
    "NoDeploy",
    "NoEnter",
    "NoGRepair",
    "TogglePower",
    "NoTogglePower",
    "EnterTunnel",
    "NoEnterTunnel",
    "IronCurtain",
    "LightningStorm",
    "RazezoZazevo",
    "ChronoWarp",
    "ParaDrop",
    "PlaceWaypoint",
    "PmrBug",
    "EnterWaypointMode",
    "FollowWaypoint",
    "SelectWaypoint",
    "LoopWaypointPath",
    "DragWaypoint",
    "AttackWaypoint",
    "EnterWaypoint",
    "PatrolWaypoint",
    "AreaAttack",
    "IvanBomb",
    "NoIvanBomb",
    "Detonate",
    "DetonateAll",
    "DisarmBomb",
    "SelectNode",
    "AttackSupport",
    "PlaceBeacon",
    "SelectBeacon",
    "AttackMoveNav",
    "AttackMoveTar",
    "Demolish",
    "AmerParaDrop",
#if TV2_EDITION_QM
    // Stand-ins until the executable's names are copied, so that a lookup never meets a null.
    "Action66",
    "Action67",
    "Action68",
    "Action69",
    "Action70",
    "Action71",
    "Action72",
#endif
};

const char* LandName[LAND_COUNT] = {"Clear", "Road",  "Water", "Rock",     "Wall",   "Verdite",
                                    "Beach", "Rough", "Ice",   "Railroad", "Tunnel", "Weeds"};

const char* SpeedName[SPEED_COUNT] = {"Foot",   "Track", "Wheel",      "Hover",
                                      "Winged", "Float", "Amphibious", "FloatBeach"};

const char* LayerName[LAYER_COUNT] = {"Underground", "Surface", "Ground", "Air", "Top"};

const char* ArmorName[ARMOR_COUNT] = {"none", "flak",  "plate",    "light",     "medium",   "heavy",
                                      "wood", "steel", "concrete", "special_1", "special_2"};

const char* CrateNames[CRATE_COUNT] = {
    "Money",    "Unit",     "HealBase", "Cloak",   "Explosion", "Napalm", "Squad",
    "Darkness", "Reveal",   "Armor",    "Speed",   "Firepower", "ICBM",   "Invulnerability",
    "Veteran",  "IonStorm", "Gas",      "Verdite", "Pod"};
#if TV2_EDITION_QM
// The expansion's names are its executable's; these are the base game's.
TV2_ORIGINAL_GLOBAL(CrateNames, 4 * CRATE_COUNT, 2)
#endif

// Placeholder records until the executable's are copied: the names are the executable's own, so
// these stand-ins only keep every theater nameable.
// No letter and no extension: art names stay as they are.
#if TV2_EDITION_QM
#define THEATER_ROW(name)                                                                                    \
    {                                                                                                        \
        name, "", "", "", "", "", "", '\0', {}                                                               \
    }
#else
#define THEATER_ROW(name)                                                                                    \
    {                                                                                                        \
        name, "", "", "", "", "", '\0', {}                                                                   \
    }
#endif
TheaterDataType Theaters[THEATER_COUNT] = {
    THEATER_ROW("THEATER1"), THEATER_ROW("THEATER2"), THEATER_ROW("THEATER3"),
#if TV2_EDITION_QM
    THEATER_ROW("THEATER4"), THEATER_ROW("THEATER5"), THEATER_ROW("THEATER6"),
#endif
};
#undef THEATER_ROW

unsigned Disk_Space_Available() {
    DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(nullptr, &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters))
        return 0;
    unsigned long long const bytes =
        static_cast<unsigned long long>(bytes_per_sector) * sectors_per_cluster * free_clusters;
    unsigned long long const kilobytes = bytes / 1024;
    return kilobytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(kilobytes);
}
