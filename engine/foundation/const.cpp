// Constant name tables and the theater table. Those the game executable supplies start with the
// base edition's values here and are overwritten by the copy.
#include "foundation/defines.h"
#include "foundation/debugline.h"
#include "originalglobals.h"

#include "foundation/coord.h"

#include <cstdio>
#include <strings.h>

#include <windows.h>

#include "originalglobals.h"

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
int* const CrateWeightTable = Powerups::Weights;
int* const CrateAnimTable = Powerups::Anims;
bool* const CrateNavalTable = Powerups::Naval;
double* const CrateArgumentTable = Powerups::Arguments;
#else
bool CrateWater[CRATE_COUNT] = {};
double CrateData[CRATE_COUNT] = {};
int* const CrateWeightTable = CrateShares;
int* const CrateAnimTable = CrateAnims;
bool* const CrateNavalTable = CrateWater;
double* const CrateArgumentTable = CrateData;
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

// The executable's edge names are not known here (their row in the globals table is unknown):
// these stand for them with names of their own, so that every edge can be written and read back.
const char* SourceName[SOURCE_COUNT] = {"NorthEdge", "EastEdge", "SouthEdge", "WestEdge", "Overhead"};

// The project's own theaters until the executable's records are copied over them.
TheaterDataType Theaters[THEATER_COUNT] = {
#if TV2_EDITION_QM
    {"HEATH", "Theater:Heath", "HEATH", "ISOHEA", "ISOHEA", "HEA", "HEM", 'H', {}},
    {"FROST", "Theater:Frost", "FROST", "ISOFRO", "ISOFRO", "FRO", "FRM", 'F', {}},
    {"MESA", "Theater:Mesa", "MESA", "ISOMES", "ISOMES", "MES", "MEM", 'M', {}},
    {"DELTA", "Theater:Delta", "DELTA", "ISODEL", "ISODEL", "DEL", "DEM", 'D', {}},
    {"STEPPE", "Theater:Steppe", "STEPPE", "ISOSTE", "ISOSTE", "STE", "STM", 'S', {}},
    {"CRAG", "Theater:Crag", "CRAG", "ISOCRA", "ISOCRA", "CRA", "CRM", 'C', {}},
#else
    {"HEATH", "Theater:Heath", "HEATH", "ISOHEA", "HEA", "HEM", 'H', {}},
    {"FROST", "Theater:Frost", "FROST", "ISOFRO", "FRO", "FRM", 'F', {}},
    {"MESA", "Theater:Mesa", "MESA", "ISOMES", "MES", "MEM", 'M', {}},
#endif
};
// The executable's records and edge names replace the project's once they are read; each record
// apart, since the native one carries the radar brightness past the executable's bytes.
TV2_ORIGINAL_GLOBAL(Theaters[0], THEATER_RECORD_SIZE, 0)
TV2_ORIGINAL_GLOBAL(Theaters[1], THEATER_RECORD_SIZE, 0)
TV2_ORIGINAL_GLOBAL(Theaters[2], THEATER_RECORD_SIZE, 0)
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(Theaters[3], THEATER_RECORD_SIZE, 0)
TV2_ORIGINAL_GLOBAL(Theaters[4], THEATER_RECORD_SIZE, 0)
TV2_ORIGINAL_GLOBAL(Theaters[5], THEATER_RECORD_SIZE, 0)
#endif
TV2_ORIGINAL_GLOBAL(SourceName, 4 * SOURCE_COUNT, 2)
#if TV2_EDITION_QM
// The expansion's name tables are its executable's pointers to its own texts.
TV2_ORIGINAL_GLOBAL(LandName, 4 * LAND_COUNT, 2)
TV2_ORIGINAL_GLOBAL(SpeedName, 4 * SPEED_COUNT, 2)
TV2_ORIGINAL_GLOBAL(LayerName, 4 * LAYER_COUNT, 2)
TV2_ORIGINAL_GLOBAL(CrateNames, 4 * CRATE_COUNT, 2)
#endif

namespace {

// Tables copied from the executable may hold null rows.
bool Same_Table_Name(const char* row, const char* name) {
    return row != nullptr && name != nullptr && strcasecmp(row, name) == 0;
}

template <class T, int N> T Table_Lookup(const char* (&table)[N], const char* name, T none) {
    if (name == nullptr) return none;
    for (int i = 0; i < N; i++) {
        if (Same_Table_Name(table[i], name)) return static_cast<T>(i);
    }
    return none;
}

// Negative values are named as values past the table are.
template <int N> const char* Table_Name(const char* (&table)[N], int value, const char* none) {
    if (value < 0 || value >= N || table[value] == nullptr) return none;
    return table[value];
}

} // namespace

LandType Land_From_Name(const char* name) {
    if (name != nullptr && strcasecmp(name, "<none>") == 0) return LAND_NONE;
    return Table_Lookup(LandName, name, LAND_NONE);
}

const char* Name_From_Land(LandType land) {
    return Table_Name(LandName, land, "<none>");
}

LayerType Layer_From_Name(const char* name) {
    return Table_Lookup(LayerName, name, LAYER_NONE);
}

const char* Name_From_Layer(LayerType layer) {
    return Table_Name(LayerName, layer, "<none>");
}

SourceType Source_From_Name(const char* name) {
    return Table_Lookup(SourceName, name, SOURCE_NONE);
}

const char* Name_From_Source(SourceType source) {
    return Table_Name(SourceName, source, "None");
}

FacingType KN_To_Facing(int key) {
    switch (key & ~0x700) {
    case 33: // page up
        return FACING_NE;
    case 34: // page down
        return FACING_SE;
    case 35: // end
        return FACING_SW;
    case 36: // home
        return FACING_NW;
    case 37: // left
        return FACING_W;
    case 38: // up
        return FACING_N;
    case 39: // right
        return FACING_E;
    case 40: // down
        return FACING_S;
    default:
        return FACING_NONE;
    }
}

namespace {

// A drive with more than 4 TiB free reads as full rather than wrapping to a small figure.
unsigned Saturated_Kilobytes(unsigned long long kilobytes) {
    return kilobytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : unsigned(kilobytes);
}

} // namespace

// The system library is asked for the 64-bit query first, as on the systems that lack it the
// older one is the only answer. The base edition reports each step on the debug output.
unsigned Disk_Space_Available() {
    auto report = [](char const* format, auto... values) { Debug_Line(format, values...); };
    // The failed call's code and the system's text for it.
    auto report_error = [&report](char const* format) {
        DWORD const code = GetLastError();
        char text[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                       sizeof text, nullptr);
        report(format, int(code), text);
    };
    report("Checking available disk space\n");
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    if (kernel == nullptr) {
        report("Failed to get module handle for KERNEL32.DLL\n");
    } else {
        auto query =
            reinterpret_cast<BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER)>(
                reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
        ULARGE_INTEGER available, total, free;
        if (query == nullptr) {
            report_error("GetProcAddress failed with error code %d - %s\n");
        } else {
            report("Using GetDiskFreeSpaceEx\n");
            if (query(nullptr, &available, &total, &free)) {
                unsigned const kilobytes = Saturated_Kilobytes(available.QuadPart / 1024);
                report("Free disk space is %d Mb\n", int(kilobytes / 1024));
                return kilobytes;
            }
            report_error("GetDiskFreeSpaceEx failed with error code %d - %s\n");
        }
    }
    DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(nullptr, &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters))
        return 0;
    return Saturated_Kilobytes(((unsigned long long)(bytes_per_sector * sectors_per_cluster) >> 10) *
                               free_clusters);
}

// No caller asks for fewer than one entry; such a copy writes nothing.
void List_Copy(Cell const* source, int length, Cell* dest) {
    if (source == nullptr || dest == nullptr || length < 1) return;
    for (int i = 0; i < length; i++) {
        dest[i] = source[i];
        if (source[i] == CELL_LIST_END) return;
    }
    dest[length - 1] = CELL_LIST_END;
}
