// The random map dialog and the random map made without it: the dialog shapes the settings,
// generates with a preview and leaves the preview in "RandMap.img"; the other way finds the
// preview in a small cache named by the settings' digest.
#pragma once

#include <windows.h>

// The dialog template and its controls.
enum RandomMapDialogIds : int {
    RMD_TEMPLATE = 261,
    RMD_TIME = 1002,
    RMD_PLAYERS = 1003,
    RMD_SEED = 1019,
    RMD_MAP_TYPE = 1029,
    RMD_SIZE = 1030,
    RMD_THEATER = 1031,
    RMD_RESOURCES = 1032,
    RMD_PREVIEW = 1128,
    RMD_CANCEL = 1472,
    RMD_GENERATE = 1568,
    RMD_RANDOMIZE = 1569,
    RMD_LOAD = 1730,
    RMD_SAVE = 1731,
    RMD_DELETE = 1732,
    RMD_DONE = 1733,
};

// The owner-drawn controls' messages the dialog sends.
enum RandomMapControlMessages : UINT {
    RMM_SHOWN = 1193,
    RMM_SET_TEXT = 1204,
    RMM_FIND_TEXT = 1214,
    RMM_ADD_TEXT = 1218,
    RMM_DELETE_ITEM = 324,
    RMM_ITEM_COUNT = 326,
    RMM_SELECTED = 327,
    RMM_SELECT = 334,
    RMM_ITEM_DATA = 336,
    RMM_SET_ITEM_DATA = 337,
    RMM_SLIDER_POSITION = 1024,
    RMM_SLIDER_SET = 1029,
    RMM_SLIDER_RANGE = 1030,
    // What the controls send back: a slider's scroll, a list's selection change (its
    // notification code), a check box's state.
    RMM_SCROLL = 276,
    RMM_SELECTION_CHANGED = 1,
    RMM_SET_CHECK = 241,
};

// The files a random map leaves behind.
constexpr char const RANDOM_MAP_PREVIEW_FILE[] = "RandMap.img";
constexpr char const RANDOM_MAP_EDITOR_FILE[] = "RandMap.Map";
constexpr char const RANDOM_MAP_CACHE_FOLDER[] = "rmcache";
// At most this many previews stay in the cache.
constexpr int RANDOM_MAP_CACHE_LIMIT = 70;

// 1 Done, 2 Cancel, 0 when the dialog could not be made.
int Do_Random_Map_Dialog(bool (*callback)());
INT_PTR CALLBACK Map_Seed_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Set by a seed file's load, so that the next Generate keeps the loaded settings exactly.
extern bool MapSeedPreviewFlag;

// Indexed by the setting's value; the map types' also name type 0, which the list leaves out.
extern char const* const _time_names[4];
extern char const* const _map_size_names[4];
extern char const* const _map_type_names[5];
extern char const* const _resource_names[4];

// The random map of the current settings, from the cache when its preview is there.
void Do_Random_Map(HWND window, bool (*callback)());
// The file functions the clean-up lists and deletes with: the port's, or a test's emulated folder.
struct RMCacheFiles {
    HANDLE(WINAPI* Find_First)(LPCSTR pattern, LPWIN32_FIND_DATAA found);
    BOOL(WINAPI* Find_Next)(HANDLE search, LPWIN32_FIND_DATAA found);
    BOOL(WINAPI* Find_Close)(HANDLE search);
    BOOL(WINAPI* Delete)(LPCSTR name);
};
extern RMCacheFiles RMCacheFileOps;
// Deletes the oldest cache files until at most the limit are left.
void Clean_Up_RMCache();
// The settings' digest as eight hexadecimal digits, the description left out; the caller frees
// it with delete[].
char* CalcRandomMapDigest();
// The caller's upkeep runs in the generation's hook and in the seed files' dialogs; null for none.
void Set_Random_Map_Callbacks(bool (*callback)());
// The preview's file written from the generator's preview, when it has a picture.
bool Write_Random_Map_Preview();
