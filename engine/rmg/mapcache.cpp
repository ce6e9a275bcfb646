// A random map made without its dialog, and the cache of previews that spares a generation when
// the settings' map was seen before. The cache is named by a digest of the settings alone.
#include <cstdio>
#include <cstring>

#include "files/hxfile.h"
#include "foundation/random.h"
#include "foundation/vector.h"
#include "frontend/shell.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "lobby/mappreview.h"
#include "online/online.h"
#include "rmg/mapdialog.h"
#include "rmg/mapgen.h"
#include "rmg/mapseed.h"
#include "session/session.h"

// Makes a random map from the current settings, or just shows its stored preview when there is
// one. Do_Random_Map names the preview file after CalcRandomMapDigest and looks for it first; a
// readable file ends the call without any generation. Otherwise it generates the map, writes the
// preview, copies it into the cache folder and lets Clean_Up_RMCache trim the folder. RandomMapGen
// carries the settings and the preview between these steps, and the preview is freed on each way
// out.
template class VectorClass<_WIN32_FIND_DATAA*>;
template class DynamicVectorClass<_WIN32_FIND_DATAA*>;

namespace {

#if TV2_EDITION_QM
int const CACHE_TERRITORY_KIND = 3;
#else
int const CACHE_TERRITORY_KIND = 2;
#endif

char const CACHE_PATTERN[] = "rmcache\\*.mmp";
char const CACHE_PREFIX[] = "rmcache\\";

bool Territory_Game() {
    return Session.Type == GAME_INTERNET && Session.OnlineGameKind == CACHE_TERRITORY_KIND;
}

// The first of last access, creation and last write whose upper half is set; null for none.
FILETIME const* Age(WIN32_FIND_DATAA const& found) {
    if (found.ftLastAccessTime.dwHighDateTime != 0) return &found.ftLastAccessTime;
    if (found.ftCreationTime.dwHighDateTime != 0) return &found.ftCreationTime;
    if (found.ftLastWriteTime.dwHighDateTime != 0) return &found.ftLastWriteTime;
    return nullptr;
}

void Free_Cache_Preview() {
    delete RandomMapGen.Preview;
    RandomMapGen.Preview = nullptr;
}

} // namespace

// Clean_Up_RMCache reaches the disk through this table, so its file calls can be replaced here;
// Do_Random_Map calls Windows directly.
RMCacheFiles RMCacheFileOps = {FindFirstFileA, FindNextFileA, FindClose, DeleteFileA};

// Returns a new array that the caller must free with delete[]; 12 characters hold the eight hex
// digits and the end mark.
char* CalcRandomMapDigest() {
    MapSeedClass const& settings = RandomMapGen.Settings;
    int const words[16] = {
        settings.Theater,       settings.MapType,       settings.Resources,     settings.Ruggedness,
        settings.Time,          settings.WaterAmount,   settings.NumPlayers,    settings.Verdite,
        settings.VerditeLayout, settings.Vegetation,    settings.UrbanPresence, settings.Width,
        settings.Height,        settings.Accessibility, settings.RegionSize,    settings.Seed};
    unsigned a = 0;
    // The value turns left one bit before each word is added, so the order of the words counts: 1
    // then 2 gives 4, 2 then 1 gives 5. Reordering the list would orphan the files already cached.
    for (int word : words) a = ((a << 1) | (a >> 31)) + unsigned(word);
    // The description counts as zeros: each only turns the value once more, 64 turns in all.
    for (int i = 0; i < MapSeedClass::DESCRIPTION_SIZE / 2; i++) a = (a << 1) | (a >> 31);
    char* text = new char[12];
    std::snprintf(text, 12, "%08X", a);
    return text;
}

void Clean_Up_RMCache() {
    DynamicVectorClass<_WIN32_FIND_DATAA*> files;
    files.Set_Growth_Step(10);
    auto* found = new WIN32_FIND_DATAA;
    HANDLE const search = RMCacheFileOps.Find_First(CACHE_PATTERN, found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            files.Add(found);
            // Each listed entry keeps its own record, so the search needs a fresh one to fill. The
            // last stays unfilled and is freed after the loop, as is the first when the search
            // finds nothing.
            found = new WIN32_FIND_DATAA;
        } while (RMCacheFileOps.Find_Next(search, found));
        RMCacheFileOps.Find_Close(search);
    }
    delete found;

    while (files.Count() > RANDOM_MAP_CACHE_LIMIT) {
        // The highest possible time, so that a real one compares as earlier.
        FILETIME best = {0xFFFFFFFFu, 0xFFFFFFFFu};
        int oldest = -1;
        for (int i = 0; i < files.Count(); i++) {
            FILETIME const* age = Age(*files[i]);
            // A file without any time counts towards the limit but is not picked for deletion.
            if (age == nullptr) continue;
            if (CompareFileTime(age, &best) == -1) {
                best = *age;
                oldest = i;
            }
        }
        // With no dated file left the count cannot fall, and the loop would not end.
        if (oldest < 0) break;
        char path[sizeof CACHE_PREFIX + MAX_PATH];
        // A name that does not fit, or that would leave the folder, is not the cache's to delete.
        char const* name = files[oldest]->cFileName;
        size_t const length = strnlen(name, sizeof files[oldest]->cFileName);
        if (length == sizeof files[oldest]->cFileName || std::strpbrk(name, "/\\:") != nullptr ||
            std::strcmp(name, "..") == 0)
            break;
        std::snprintf(path, sizeof path, "%s%s", CACHE_PREFIX, name);
        // A file that cannot be deleted would be picked again on the next pass, so the trimming
        // stops here.
        if (!RMCacheFileOps.Delete(path)) break;
        delete files[oldest];
        files.Delete_Index(oldest);
    }
    for (int i = 0; i < files.Count(); i++) delete files[i];
    files.Clear();
}

void Do_Random_Map(HWND window, bool (*callback)()) {
    MapSeedClass& settings = RandomMapGen.Settings;
    // The player count is part of the digest, so it must be settled before the digest is taken.
    if (Territory_Game() && VNS_Get_Territory(Session.TerritoryID)) settings.NumPlayers = 4;

    char path[128];
    char* digest = CalcRandomMapDigest();
    std::snprintf(path, sizeof path, "%s%s.mmp", CACHE_PREFIX, digest);
    delete[] digest;

    HXFileClass cached(path);
    if (cached.Is_Available()) {
        if (RandomMapGen.Preview == nullptr) RandomMapGen.Preview = new MapPreviewClass;
        if (RandomMapGen.Preview->Read_PCX_Preview(path)) {
            Write_Random_Map_Preview();
            Free_Cache_Preview();
            return;
        }
        // A file that exists but cannot be read falls through to a full generation, which must not
        // start with the half-made preview.
        Free_Cache_Preview();
    }

    Set_Random_Map_Callbacks(callback);
    if (settings.Seed == -1) settings.Seed = NonCriticalRandomNumber(0, 65535);

    RandomMapGen.Generate_Random_Map(true, window);
    if (RandomMapGen.Preview != nullptr) RandomMapGen.Preview->Create_Preview();
    // The generation itself already sends the preview to the other players of an online game.

    delete RandomMapGen.LastSettings;
    RandomMapGen.LastSettings = new MapSeedClass(settings);
    if (Scen != nullptr) Scen->Set_Scenario_Name("RandomMap");
    Title_Screen_Restore(false);

    if (RandomMapGen.Preview != nullptr && RandomMapGen.Preview->Image != nullptr) {
        Write_Random_Map_Preview();
        WIN32_FIND_DATAA found;
        HANDLE const folder = FindFirstFileA(RANDOM_MAP_CACHE_FOLDER, &found);
        if (folder == INVALID_HANDLE_VALUE) {
            CreateDirectoryA(RANDOM_MAP_CACHE_FOLDER, nullptr);
        } else {
            FindClose(folder);
        }
        // FALSE lets the copy replace a file of the same name, such as one that failed to read
        // above. Trimming comes after it, so the new file counts towards the limit.
        CopyFileA(RANDOM_MAP_PREVIEW_FILE, path, FALSE);
        Clean_Up_RMCache();
    }
    Free_Cache_Preview();
    delete RandomMapGen.LastSettings;
    RandomMapGen.LastSettings = nullptr;
}
