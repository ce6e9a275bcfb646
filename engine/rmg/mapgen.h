// The random map generator object, its configuration and its per-cell scratch records.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"
#include "rmg/mapseed.h"

class BuildingTypeClass;
class MapPreviewClass;

class MapRegionClass {
public:
    // One record per slot of the MapCellStride square, the slot of (X, Y) at X + Y * MapCellStride.
    struct CellData {
        CellData();

        static int Get_Region(Cell const& cell);
        static void Set_Region(Cell const& cell, int region);
        static int Get_Spread(Cell const& cell);
        static void Set_Spread(Cell const& cell, int spread);
        static void Reset_Spreads(bool unused);
        static bool Is_Interior(Cell const& cell);
        static bool Is_Not_Inviolate(Cell const& cell);
        static void Set_Inviolate(Cell const& cell);
        static void Clear_Inviolate(Cell const& cell);
        static void Clear_Inviolates();

        Cell Position;
        double HillHeight;
        double HillSlope;
        double RoughChance;
        double GreenChance;
        double SandChance;
        int Region;
        int Spread;
        int WaterMask;
        bool IsInterior;
        bool IsInviolate;
        bool IsTileMarked;
        bool IsForestVisited;
        bool IsIceVisited;
        bool IsFillVisited;
        bool IsInFillArea;
        bool IsExpandable;
    };

    static CellData* Get_Cell_Data(Cell const& cell);
    static CellData* Get_Cell_Data(int index);
    // The record of a cell inside the square, null outside it or without records.
    static CellData* Find_Cell_Data(Cell const& cell);
    // Records for the whole square, freed with Free_Cell_Data.
    static void Alloc_Cell_Data();
    static void Free_Cell_Data();
    static int Cell_Data_Count();

    // The bounds of the map diamond on the diagonal x + y, set when the map is sized.
    static int MapStartDiagonal;
    static int MapEndDiagonal;
};

// The row stride of the generator's per-cell records: the map width plus height plus 1.
extern int MapCellStride;
// The records, while a generation or a cliff or shore build runs; null otherwise.
extern MapRegionClass::CellData* RMGCellData;

// The generator: its settings lead, so its address is also the settings' address.
class MapGeneratorClass {
public:
    MapGeneratorClass();
    ~MapGeneratorClass();
    MapGeneratorClass(MapGeneratorClass const&) = delete;
    MapGeneratorClass& operator=(MapGeneratorClass const&) = delete;

    // Reads the generator's configuration file again; absent keys keep the current values.
#if TV2_EDITION_QM
    void Load_Settings();
#else
    void Read_RMG_INI();
#endif
    // Builds the map from the settings; the dialog's window gets the preview.
    void Generate_Random_Map(bool preview, HWND window);

    // The region of the cell's record; -1 without records or outside their square, where a write
    // is dropped.
    static int Get_Cell_Data_Region(Cell const& cell);
    static void Set_Cell_Data_Region(Cell const& cell, int region);
    // The spreading mark of the cell's record; the records must exist.
    static int Get_Cell_Data_Spread(Cell const& cell);
    static void Set_Cell_Data_Spread(Cell const& cell, int spread);
    static void Clear_Cell_Data_Spreads();

    MapSeedClass Settings;
    MapSeedClass* LastSettings;
    MapPreviewClass* Preview;
    int MapWidth;
    int MapHeight;
    // Indexed by time of day (lighting) or map type (vegetation).
    TypeList<int> RMGLevelLightSettings;
    TypeList<int> TemperateAmbientLight;
    TypeList<int> SnowAmbientLight;
    TypeList<int> TemperateAmbientRed;
    TypeList<int> TemperateAmbientGreen;
    TypeList<int> TemperateAmbientBlue;
    TypeList<int> SnowAmbientRed;
    TypeList<int> SnowAmbientGreen;
    TypeList<int> SnowAmbientBlue;
    TypeList<int> RMGVegetationMinimums;
    TypeList<int> RMGVegetationMaximums;
    int RMGMinimumVerdite;
    int RMGMaximumVerdite;
    TypeList<BuildingTypeClass const*> TemperateOrePatchLamps;
    TypeList<BuildingTypeClass const*> SnowOrePatchLamps;
    int MaxTrees;
    bool SettingsChanged;
    int WaterPlaced;
    int CurrentRegion;
    int BaseLevel;
    bool AllowWaterfalls;
};

// The generator's configuration file.
#if TV2_EDITION_QM
constexpr char const RMG_INI_FILE[] = "RMGMD.INI";
#else
constexpr char const RMG_INI_FILE[] = "RMG.INI";
#endif

extern MapGeneratorClass RandomMapGen;
