// The front end's option screens and shell services that the menus open: options, skirmish
// set-up, loading a game, the campaign dialog's side art, the credits and the backdrop.
#pragma once

#include <windows.h>

#include "foundation/point.h"
#include "foundation/vector.h"
#include "frontend/windlg.h"

class PaletteClass;
class Surface;

void Main_Options_Dialog();
// True when a skirmish was set up and is to start.
bool Skirmish_Mode_Dialog();
void Load_Side_Animation_Art();
void Free_Side_Animation_Art();
void Show_Credits();
// Draws the shell's frame and background art into the rectangle; with `no_buttons` the slide
// buttons are left out (their slots are drawn).
void Fill_Surface_Rect(Surface* surface, TRect<int> const& rect, bool no_buttons);

// One row of the file dialogs' list.
struct FileEntryClass {
    WCHAR Descr[128];
    // 32 characters and their terminator.
    char Filename[33];
    int ScenarioNumber;
    WCHAR HouseName[64];
    int CampaignNumber;
    FILETIME FileTime;
    bool IsValid;
    bool IsOldVersion;
    int GameType;
};

// The load, save and delete dialogs over the files of one extension; a derived record brings its
// own file operations.
class LoadOptionsClass {
public:
    LoadOptionsClass();
    virtual ~LoadOptionsClass();

    // True when a game was loaded.
    bool Load();
    void Save(WCHAR const* description);
    bool Delete();
    // True when at least one saved game exists.
    bool Files_Present();
    // The dialog of the mode; true when a game was loaded from its list.
    bool Dialog();
    // A save name of the extension that no file has yet; false when every number is taken.
    bool Pick_Filename(char* name);
    // Newer files first.
    static int Compare(void const* first, void const* second);
    // The entries of the mode's files into the list, sorted, and its first row chosen.
    void Fill_List(HWND list);
    void Clear_List();

    virtual bool Load_File(char const* name);
    virtual bool Save_File(char const* name, WCHAR const* description);
    virtual bool Delete_File(char const* name);
    virtual bool Read_File(FileEntryClass* entry, WIN32_FIND_DATAA* found);
#if TV2_EDITION_QM
    virtual WCHAR const* GetUIString_Load();
    virtual WCHAR const* GetUIString_Save();
    virtual WCHAR const* GetUIString_Delete();
    virtual WCHAR const* GetUIString_GameSaved();
#else
    virtual WCHAR const* Load_Caption();
    virtual WCHAR const* Save_Caption();
    virtual WCHAR const* Delete_Caption();
    virtual WCHAR const* Saved_Message();
#endif

    // 0 none, 1 load, 2 save, 3 delete.
    int Mode;
    char const* Extension;
    WCHAR const* Description;
    int MinimumDiskSpace;
    void (*TickCallback)();
    int Result;
    DynamicVectorClass<FileEntryClass*> Files;
};

#if !TV2_EDITION_QM
// The load of the save the port names for resuming: 1 loaded, -1 none or refused.
int RB_Resume_Load(LoadOptionsClass& load);
#endif
// Loads a title picture onto the surface.
void Load_Title_Screen(char const* name, Surface* surface, PaletteClass& palette);
// The plain dialogs' handling of help and the context menu.
BOOL On_WM_HELP(HWND window, WPARAM wparam, LPARAM lparam);
BOOL On_WM_CONTEXTMENU(HWND window, WPARAM wparam, LPARAM lparam);
