// The random map's settings record: its seed file, its place in the file dialogs, its random
// draw and its clamps.
#include "rmg/mapseed.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "files/hxfile.h"
#include "files/ini.h"
#include "files/rawfile.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "online/online.h"
#include "originalglobals.h"
#include "rmg/mapgen.h"
#include "session/session.h"

namespace {

// Save_File, Load_File and Read_File share this one section name, so a change here leaves seed
// files already on disk unreadable to both the loader and the dialog list.
char const SECTION[] = "RandomMap";
char const DESCRIPTION_LABEL[] = "TXT_RANDOM_MAP_DESCRIPTION";

#if TV2_EDITION_QM
// Compared with Session.OnlineGameKind in Fixup_VNS_Settings; the two editions number that kind
// differently.
int const TERRITORY_GAME_KIND = 3;
#else
int const TERRITORY_GAME_KIND = 2;
#endif

// The label's text, or nothing while no string file is loaded.
void Default_Description(WCHAR* out) {
    // Terminated first, so both early returns below leave a valid empty string.
    out[0] = 0;
    if (!StringTable::Is_Initialized()) return;
    WCHAR const* text = StringTable::LoadString(DESCRIPTION_LABEL);
    if (text == nullptr) return;
    int i = 0;
    // Stops at 127 characters to keep the last unit for the terminator; longer label text is cut.
    for (; i < MapSeedClass::DESCRIPTION_SIZE - 1 && text[i] != 0; i++) out[i] = text[i];
    out[i] = 0;
}

// At most size - 1 characters, terminated; the INI reader leaves the unit after a full buffer
// alone, so the read goes to a buffer one larger.
void Read_Description(INIClass const& ini, WCHAR const* fallback, WCHAR* out) {
    WCHAR buffer[MapSeedClass::DESCRIPTION_SIZE + 1] = {};
    ini.Get_UnicodeString(SECTION, "Description", fallback, buffer, MapSeedClass::DESCRIPTION_SIZE - 1);
    buffer[MapSeedClass::DESCRIPTION_SIZE - 1] = 0;
    // Copies all 128 units whatever the text's length, so out must have room for DESCRIPTION_SIZE
    // units, not just for the string.
    std::memcpy(out, buffer, sizeof(WCHAR) * MapSeedClass::DESCRIPTION_SIZE);
}

// Expects low <= high; with crossed bounds the answer would depend on which test comes first.
int Clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

#if !TV2_EDITION_QM
// The debug lines' form of a description: plain characters kept, the rest as '?'.
void Narrow(WCHAR const* text, char* out, int size) {
    // A null text gives an empty string. One unit becomes one char, so a buffer with as many chars
    // as the description has units is enough.
    int i = 0;
    for (; i < size - 1 && text != nullptr && text[i] != 0; i++) out[i] = text[i] < 128 ? char(text[i]) : '?';
    out[i] = 0;
}
#endif

} // namespace

// The base edition's compiled-in ranges; until the executable's copy is read, the expansion's too.
int _water_min[5] = {75, 0, 50, 0, 0};
// Paired with the minimums by index: map type 1 draws its water from 0 to 25, type 2 from 50 to
// 100. Each minimum must stay at or below its maximum.
int _water_max[5] = {100, 25, 100, 100, 100};
int _rugged_min[5] = {20, 20, 20, 20, 20};
int _rugged_max[5] = {100, 100, 100, 100, 100};
int _urban_min[5] = {0, 0, 0, 0, 0};
int _urban_max[5] = {50, 100, 100, 100, 0};
int _access_min[5] = {0, 0, 0, 0, 0};
int _access_max[5] = {100, 100, 100, 100, 20};
int _region_size_min[5] = {50, 0, 35, 0, 0};
int _region_size_max[5] = {100, 100, 100, 100, 50};
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(_water_min, sizeof _water_min, 0)
TV2_ORIGINAL_GLOBAL(_water_max, sizeof _water_max, 0)
TV2_ORIGINAL_GLOBAL(_rugged_min, sizeof _rugged_min, 0)
TV2_ORIGINAL_GLOBAL(_rugged_max, sizeof _rugged_max, 0)
TV2_ORIGINAL_GLOBAL(_urban_min, sizeof _urban_min, 0)
TV2_ORIGINAL_GLOBAL(_urban_max, sizeof _urban_max, 0)
TV2_ORIGINAL_GLOBAL(_access_min, sizeof _access_min, 0)
TV2_ORIGINAL_GLOBAL(_access_max, sizeof _access_max, 0)
TV2_ORIGINAL_GLOBAL(_region_size_min, sizeof _region_size_min, 0)
TV2_ORIGINAL_GLOBAL(_region_size_max, sizeof _region_size_max, 0)
#endif

MapSeedClass::MapSeedClass()
    : Theater(0), MapType(1), Resources(1), Ruggedness(0), Time(1), WaterAmount(0), NumPlayers(2), Verdite(0),
      VerditeLayout(0), Vegetation(0), UrbanPresence(0), Width(0), Height(0), Accessibility(0), RegionSize(0),
      Seed(-1) {
    // The initial Seed of -1 and Verdite of 0 lie outside the ranges of Fixup_Settings, which
    // would turn them into 0 and 1.
    Extension = "SED";
    // The array in this class hides the base member of the same name, so the base one has to be
    // qualified.
    LoadOptionsClass::Description = Description;
    Default_Description(Description);
}

MapSeedClass::~MapSeedClass() {}

bool MapSeedClass::Load(char const* name) {
    if (name != nullptr) return Load_File(name);
    return LoadOptionsClass::Load();
}

void MapSeedClass::Save(char const* name) {
    if (name != nullptr) {
        // Passing the record's own Description makes Save_File skip its copy step. Its result is
        // dropped here.
        Save_File(name, Description);
    } else {
        LoadOptionsClass::Save(Description);
    }
}

bool MapSeedClass::Delete() {
    return LoadOptionsClass::Delete();
}

// Writes the whole record as one INI section. A description passed in is first stored in the
// record, so saving under a new text also changes Description in memory. False comes back only for
// a null name.
bool MapSeedClass::Save_File(char const* name, WCHAR const* description) {
    if (name == nullptr) return false;
    // A null description keeps the current one, and the record's own array needs no copy onto
    // itself.
    if (description != nullptr && description != Description) {
        int i = 0;
        for (; i < DESCRIPTION_SIZE - 1 && description[i] != 0; i++) Description[i] = description[i];
        Description[i] = 0;
    }
#if !TV2_EDITION_QM
    char narrow[DESCRIPTION_SIZE];
    Narrow(Description, narrow, sizeof narrow);
    Debug_Line("Saving random map: %s - %s\n", name, narrow);
#endif
    INIClass ini;
    ini.Put_UnicodeString(SECTION, "Description", Description);
    ini.Put_Int(SECTION, "Width", Width);
    ini.Put_Int(SECTION, "Height", Height);
    ini.Put_Int(SECTION, "NumPlayers", NumPlayers);
    ini.Put_Int(SECTION, "Seed", Seed);
    ini.Put_Int(SECTION, "MapType", MapType);
    ini.Put_Int(SECTION, "Theater", Theater);
    ini.Put_Int(SECTION, "Time", Time);
    ini.Put_Int(SECTION, "RegionSize", RegionSize);
    ini.Put_Int(SECTION, "Ruggedness", Ruggedness);
    ini.Put_Int(SECTION, "Accessibility", Accessibility);
    ini.Put_Int(SECTION, "WaterAmount", WaterAmount);
    ini.Put_Int(SECTION, "Verdite", Verdite);
    ini.Put_Int(SECTION, "VerditeLayout", VerditeLayout);
    ini.Put_Int(SECTION, "Vegetation", Vegetation);
    ini.Put_Int(SECTION, "UrbanPresence", UrbanPresence);
    ini.Put_Int(SECTION, "Resources", Resources);

    // Through a temporary file beside the target, so a failed write leaves the old file whole.
    char temporary[MAX_PATH];
    // snprintf returns the length it wanted, without the terminator. With MAX_PATH at 260, a
    // 255-character name plus ".tmp" makes 259 and fits; 256 makes 260 and is refused before any
    // file is touched.
    if (std::snprintf(temporary, sizeof temporary, "%s.tmp", name) >= int(sizeof temporary)) {
        std::fprintf(stderr, "rmg: the seed file name %s is too long\n", name);
        return true;
    }
    bool written = false;
    {
        // The inner scope ends the file object's life before the move or the delete below, since
        // Windows can refuse either on a file still held open.
        RawFileClass file(temporary);
        written = ini.Save(file) > 0;
    }
    // Runs only after a successful write; a failed move clears the flag too, so both failures
    // share the cleanup below.
    if (written) written = MoveFileExA(temporary, name, MOVEFILE_REPLACE_EXISTING) != 0;
    if (!written) {
        DeleteFileA(temporary);
        std::fprintf(stderr, "rmg: the seed file %s could not be written\n", name);
    }
    // The dialogs take a seed file as saved whatever the write did.
    return true;
}

// Returns false with the record untouched when the name is null or the INI does not load. Values
// are stored as read, with no clamping; Fixup_Settings is what brings them into range.
bool MapSeedClass::Load_File(char const* name) {
    if (name == nullptr) return false;
#if !TV2_EDITION_QM
    Debug_Line("Loading random map: %s\n", name);
#endif
    INIClass ini;
    {
        HXFileClass file(name);
        if (!ini.Load(file)) return false;
    }
    // Read into a copy: the record changes only once the whole file is read.
    MapSeedClass read(*this);
    WCHAR fallback[DESCRIPTION_SIZE];
    // A file without a description gets the label's default text, not the description the record
    // held before.
    Default_Description(fallback);
    Read_Description(ini, fallback, read.Description);
    // The current member is the default for each number, so a key absent from the file leaves that
    // setting as it was.
    read.Width = ini.Get_Int(SECTION, "Width", Width);
    read.Height = ini.Get_Int(SECTION, "Height", Height);
    read.NumPlayers = ini.Get_Int(SECTION, "NumPlayers", NumPlayers);
    read.Seed = ini.Get_Int(SECTION, "Seed", Seed);
    read.MapType = ini.Get_Int(SECTION, "MapType", MapType);
    read.Theater = ini.Get_Int(SECTION, "Theater", Theater);
    read.Time = ini.Get_Int(SECTION, "Time", Time);
    read.RegionSize = ini.Get_Int(SECTION, "RegionSize", RegionSize);
    read.Ruggedness = ini.Get_Int(SECTION, "Ruggedness", Ruggedness);
    read.Accessibility = ini.Get_Int(SECTION, "Accessibility", Accessibility);
    read.WaterAmount = ini.Get_Int(SECTION, "WaterAmount", WaterAmount);
    read.Verdite = ini.Get_Int(SECTION, "Verdite", Verdite);
    read.VerditeLayout = ini.Get_Int(SECTION, "VerditeLayout", VerditeLayout);
    read.Vegetation = ini.Get_Int(SECTION, "Vegetation", Vegetation);
    read.UrbanPresence = ini.Get_Int(SECTION, "UrbanPresence", UrbanPresence);
    read.Resources = ini.Get_Int(SECTION, "Resources", Resources);

    // Copied member by member, which leaves the base class's dialog state alone. A new setting has
    // to be added here, in the reads above and in Save_File.
    Theater = read.Theater;
    MapType = read.MapType;
    Resources = read.Resources;
    Ruggedness = read.Ruggedness;
    Time = read.Time;
    WaterAmount = read.WaterAmount;
    NumPlayers = read.NumPlayers;
    Verdite = read.Verdite;
    VerditeLayout = read.VerditeLayout;
    Vegetation = read.Vegetation;
    UrbanPresence = read.UrbanPresence;
    Width = read.Width;
    Height = read.Height;
    Accessibility = read.Accessibility;
    RegionSize = read.RegionSize;
    Seed = read.Seed;
    std::memcpy(Description, read.Description, sizeof Description);
    return true;
}

bool MapSeedClass::Delete_File(char const* name) {
    return LoadOptionsClass::Delete_File(name);
}

// Turns one directory hit into a dialog entry. False means the file is not to be listed: a
// reserved name or an INI that does not load. The entry is written only after those checks.
bool MapSeedClass::Read_File(FileEntryClass* entry, WIN32_FIND_DATAA* found) {
    if (entry == nullptr || found == nullptr) return false;
    // The found names are terminated before they are compared or copied.
    char name[sizeof found->cFileName + 1];
    std::memcpy(name, found->cFileName, sizeof found->cFileName);
    name[sizeof found->cFileName] = 0;
    // With no long name the short 8.3 one is used; its field is smaller, so the same buffer holds
    // it.
    if (name[0] == 0) {
        std::memcpy(name, found->cAlternateFileName, sizeof found->cAlternateFileName);
        name[sizeof found->cAlternateFileName] = 0;
    }
    // Compared without regard to case, as Windows file names are.
    if (strcasecmp(name, RANDOM_MAP_SEED_FILE) == 0 || strcasecmp(name, LAST_MAP_SEED_FILE) == 0)
        return false;

    INIClass ini;
    {
        RawFileClass file(name);
        if (!ini.Load(file)) return false;
    }
    // A blank fallback, unlike the label text in Load_File, so that a missing description can be
    // told apart below.
    WCHAR const none[] = {0};
    Read_Description(ini, none, entry->Descr);
    bool const described = entry->Descr[0] != 0;
    // The two flags are always opposites: a file without a description is still listed, but as an
    // old version and not valid.
    entry->IsValid = described;
    entry->IsOldVersion = !described;
    entry->ScenarioNumber = 0;
    std::strncpy(entry->Filename, name, sizeof entry->Filename - 1);
    // strncpy adds no terminator when the name fills the space, so the last char is set by hand.
    entry->Filename[sizeof entry->Filename - 1] = 0;
    entry->FileTime = found->ftLastWriteTime;
    return true;
}

#if TV2_EDITION_QM
// Both editions use the same four string keys under different method names; a changed key has to
// be changed in both branches.
WCHAR const* MapSeedClass::GetUIString_Load() {
    return StringTable::LoadString("GUI:LoadMapMenu");
}
WCHAR const* MapSeedClass::GetUIString_Save() {
    return StringTable::LoadString("GUI:SaveMapMenu");
}
WCHAR const* MapSeedClass::GetUIString_Delete() {
    return StringTable::LoadString("GUI:DeleteMapMenu");
}
WCHAR const* MapSeedClass::GetUIString_GameSaved() {
    return StringTable::LoadString("GUI:MapSaved");
}
#else
WCHAR const* MapSeedClass::Load_Caption() {
    return StringTable::LoadString("GUI:LoadMapMenu");
}
WCHAR const* MapSeedClass::Save_Caption() {
    return StringTable::LoadString("GUI:SaveMapMenu");
}
WCHAR const* MapSeedClass::Delete_Caption() {
    return StringTable::LoadString("GUI:DeleteMapMenu");
}
WCHAR const* MapSeedClass::Saved_Message() {
    return StringTable::LoadString("GUI:MapSaved");
}
#endif

// Draws the general settings first, then those that depend on the map type. NumPlayers is not
// drawn, only clamped at the end.
void MapSeedClass::Randomize() {
    Random2Class& random = NonCriticalRandomNumber;
    Theater = random(0, 100) >= 50 ? 1 : 0;
    // Type 0 is never drawn here, though the tables and the clamp allow it.
    MapType = random(1, 4);
    Time = random(0, 3);
    // Must come before the draw by map type, which derives Verdite from Resources.
    Resources = random(0, 3);
    Width = Height = random(0, 3);
#if TV2_EDITION_QM
    Randomize(MapType);
    Reload_Description();
#else
    Randomize_For_Map_Type(MapType);
    Set_Default_Description();
#endif
    // Replaces the seed already drawn by the map type step.
    Seed = random(0, 65535);
    // Needed even after in-range draws: Resources 0 gives Verdite 0, which becomes 1 here.
    Fixup_Settings();
}

#if TV2_EDITION_QM
// Leaves MapType itself unchanged and clamps nothing in the record. Resources must already be set,
// as Verdite is computed from it.
void MapSeedClass::Randomize(int type)
#else
void MapSeedClass::Randomize_For_Map_Type(int type)
#endif
{
    // The tables hold the five map types; another type reads the nearest one's ranges.
    if (type < 0 || type > 4) {
        // The static flag keeps the message to once per run. Type 7 is then read as 4, and -1 as
        // 0.
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr,
                         "rmg: map type %d has no randomisation ranges; the nearest type's are used\n", type);
        }
        type = Clamp(type, 0, 4);
    }
#if TV2_EDITION_QM
    static bool told;
    if (!told) {
        told = true;
        // Three entries still at their compiled-in values are taken as the sign that the tables
        // were not replaced.
        if (_rugged_min[0] == 20 && _water_min[0] == 75 && _region_size_max[4] == 50)
            std::fprintf(stderr, "rmg: the randomisation ranges are the project's own\n");
    }
#endif
    Random2Class& random = NonCriticalRandomNumber;
    WaterAmount = random(_water_min[type], _water_max[type]);
    Ruggedness = random(_rugged_min[type], _rugged_max[type]);
    UrbanPresence = random(_urban_min[type], _urban_max[type]);
    Accessibility = random(_access_min[type], _access_max[type]);
    RegionSize = random(_region_size_min[type], _region_size_max[type]);
    // Not random: Resources 0 to 3 gives 0, 20, 40 or 60.
    Verdite = Resources * 20;
    VerditeLayout = random(0, 100);

    TypeList<int> const& minimums = RandomMapGen.RMGVegetationMinimums;
    TypeList<int> const& maximums = RandomMapGen.RMGVegetationMaximums;
    int low = 0;
    int high = 100;
    // The two lists can be of different lengths, so both must reach this type before either is
    // indexed.
    if (type < minimums.Count() && type < maximums.Count()) {
        // The maximum is settled first because it bounds the minimum, which keeps low <= high. A
        // minimum of 80 with a maximum of 60 gives 60 to 60.
        high = Clamp(maximums[type], 0, 100);
        low = Clamp(minimums[type], 0, high);
    } else {
        static bool said;
        if (!said) {
            said = true;
            std::fprintf(stderr,
                         "rmg: the vegetation lists have no entry for map type %d; 0 to 100 is used\n", type);
        }
    }
    Vegetation = random(low, high);
    Seed = random(0, 65535);
}

// Returns the record itself so that calls can be chained.
MapSeedClass& MapSeedClass::Fixup_Settings() {
    MapType = Clamp(MapType, 0, 4);
    Resources = Clamp(Resources, 0, 3);
    Ruggedness = Clamp(Ruggedness, 0, 100);
    Time = Clamp(Time, 0, 3);
    WaterAmount = Clamp(WaterAmount, 0, 100);
    NumPlayers = Clamp(NumPlayers, 2, 8);
    // The only percentage here whose lower bound is 1 and not 0.
    Verdite = Clamp(Verdite, 1, 100);
    VerditeLayout = Clamp(VerditeLayout, 0, 100);
    Vegetation = Clamp(Vegetation, 0, 100);
    UrbanPresence = Clamp(UrbanPresence, 0, 100);
    Width = Clamp(Width, 0, 3);
    Height = Clamp(Height, 0, 3);
    Accessibility = Clamp(Accessibility, 0, 100);
    RegionSize = Clamp(RegionSize, 0, 100);
    Seed = Clamp(Seed, 0, 65535);
    return *this;
}

// Changes nothing unless this is an internet session of the territory kind and the territory is
// found. The description is left as it is.
void MapSeedClass::Fixup_VNS_Settings() {
    if (Session.Type != GAME_INTERNET || Session.OnlineGameKind != TERRITORY_GAME_KIND) return;
    rc_ptr<VNSTerritory> found = VNS_Get_Territory(Session.TerritoryID);
    if (!found) return;
    // Borrowed from found, which has to stay in scope until the last field is copied.
    VNSTerritory const& territory = *found;
    // A territory seed of 0 means none is set, so one is drawn.
    Seed = territory.Seed != 0 ? territory.Seed : NonCriticalRandomNumber(0, 65535);
    // A size of 4 or more falls back to 1 and is not clamped to the nearest bound: 6 gives 1, not
    // 3.
    Width = territory.Width < 4 ? territory.Width : 1;
    Height = territory.Height < 4 ? territory.Height : 1;
    NumPlayers = 4;
    // The territory numbers its times differently: 1, 2 and 3 become 2, 0 and 3, and anything else
    // becomes 1.
    switch (territory.Time) {
    case 1:
        Time = 2;
        break;
    case 2:
        Time = 0;
        break;
    case 3:
        Time = 3;
        break;
    default:
        Time = 1;
        break;
    }
    // The rest is copied unclamped, and several names differ between the two records: cliffs feed
    // RegionSize, hills Ruggedness, cities UrbanPresence and veinholes Resources.
    MapType = territory.Biome;
    Theater = territory.Theater;
    RegionSize = territory.CliffsDefault;
    Accessibility = territory.AccessibilityDefault;
    Ruggedness = territory.HillsDefault;
    WaterAmount = territory.WaterDefault;
    Verdite = territory.VerditeAmountDefault;
    VerditeLayout = territory.VerditeFieldsDefault;
    Vegetation = territory.VegetationDefault;
    UrbanPresence = territory.CitiesDefault;
    Resources = territory.Veinholes;
}

#if TV2_EDITION_QM
void MapSeedClass::Reload_Description()
#else
void MapSeedClass::Set_Default_Description()
#endif
{
    // Overwrites whatever description was held; while no string file is loaded it becomes empty.
    Default_Description(Description);
}

#if !TV2_EDITION_QM
// Works on the caller's variable and touches no member, hence const. A value already in range is
// kept even when middle is set.
void MapSeedClass::Clamp_Setting(int& value, int low, int high, bool middle) const {
    if (value >= low && value <= high) return;
    if (middle) {
        // The shift rounds down: 0 to 3 gives 1, and 0 to 100 gives 50.
        value = (low + high) >> 1;
    } else {
        // The value is known to be out of range here, so one that is not below low must be above
        // high.
        value = value < low ? low : high;
    }
}
#endif
