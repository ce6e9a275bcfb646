// A random map's settings record and its seed file: everything the generator builds a map from,
// written to and read from a small INI file so that a chosen map can be listed, sent and rebuilt.
#pragma once

#include <windows.h>

#include "frontend/shelldlg.h"

class MapSeedClass : public LoadOptionsClass {
public:
    static constexpr int DESCRIPTION_SIZE = 128;

    MapSeedClass();
    ~MapSeedClass() override;

    // With a name the named file; without, the load dialog.
    bool Load(char const* name);
    void Save(char const* name);
    bool Delete();

    bool Load_File(char const* name) override;
    bool Save_File(char const* name, WCHAR const* description) override;
    bool Delete_File(char const* name) override;
    bool Read_File(FileEntryClass* entry, WIN32_FIND_DATAA* found) override;
#if TV2_EDITION_QM
    WCHAR const* GetUIString_Load() override;
    WCHAR const* GetUIString_Save() override;
    WCHAR const* GetUIString_Delete() override;
    WCHAR const* GetUIString_GameSaved() override;
#else
    WCHAR const* Load_Caption() override;
    WCHAR const* Save_Caption() override;
    WCHAR const* Delete_Caption() override;
    WCHAR const* Saved_Message() override;
#endif

    // New settings from the non-synchronised generator, clamped.
    void Randomize();
    // The settings that depend on the map type.
#if TV2_EDITION_QM
    void Randomize(int type);
#else
    void Randomize_For_Map_Type(int type);
#endif
    // Every field but the theater and the description into its range.
    MapSeedClass& Fixup_Settings();
    // An online territory game takes its settings from the territory.
    void Fixup_VNS_Settings();
    // Between the random map dialog's controls and the record; a read that finds a change draws
    // new hidden settings and drops the preview.
    void Get_Settings(HWND dialog);
    void Set_Settings(HWND dialog);
    // For slider and check-box controls the dialog's template does not have.
    static void Set_Scroll_Bar(HWND control, unsigned low, unsigned high, int position, bool enable);
    static void Set_Checkbox(HWND control, bool on, bool enable);
#if TV2_EDITION_QM
    void Reload_Description();
#else
    void Set_Default_Description();
    // A value outside [low, high] goes to the middle or to the nearer bound.
    void Clamp_Setting(int& value, int low, int high, bool middle) const;
#endif

    int Theater;
    int MapType;
    int Resources;
    int Ruggedness;
    int Time;
    int WaterAmount;
    int NumPlayers;
    int Verdite;
    int VerditeLayout;
    int Vegetation;
    int UrbanPresence;
    int Width;
    int Height;
    int Accessibility;
    int RegionSize;
    int Seed;
    // Kept terminated: at most 127 characters.
    WCHAR Description[DESCRIPTION_SIZE];
};

// The seed file a session plays, and the reserved one; neither is listed by the load dialog.
constexpr char const RANDOM_MAP_SEED_FILE[] = "RandMap.Sed";
constexpr char const LAST_MAP_SEED_FILE[] = "lastmap.sed";

// The per-map-type ranges of the randomisation, indexed by map type. The expansion's copies come
// from the game executable.
extern int _water_min[5];
extern int _water_max[5];
extern int _rugged_min[5];
extern int _rugged_max[5];
extern int _urban_min[5];
extern int _urban_max[5];
extern int _access_min[5];
extern int _access_max[5];
extern int _region_size_min[5];
extern int _region_size_max[5];
