// The generator object, its configuration and its per-cell records.
#include "rmg/mapgen.h"

#include <cstdio>

#include "buildings/builtype.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/strtable.h"
#include "lobby/lobby.h"

// Holds the global generator, reads its configuration and manages the square array of scratch
// records that the terrain passes share. MapCellStride sets the array's side and has to be set
// before Alloc_Cell_Data; it must then stay the same until Free_Cell_Data, because both indexing
// and counting use it. Region access goes through Find_Cell_Data and tolerates cells outside the
// square, while the spread and protection marks index directly and need a valid cell. The
// generator's static functions forward to the same records.
MapRegionClass::CellData* RMGCellData = nullptr;
int MapRegionClass::MapStartDiagonal = 0;
int MapRegionClass::MapEndDiagonal = 0;
int MapCellStride = 0;
MapGeneratorClass RandomMapGen;

namespace {

// The default description follows the language of the string file just loaded.
void Reload_Settings_Description() {
#if TV2_EDITION_QM
    RandomMapGen.Settings.Reload_Description();
#else
    RandomMapGen.Settings.Set_Default_Description();
#endif
}

// Registers the hook during static initialisation. RandomMapGen is defined above it in this file
// and is therefore constructed first, so the hook finds a finished object.
struct DescriptionHook {
    DescriptionHook() { StringTable_Loaded_Hook = Reload_Settings_Description; }
} DescriptionHookAtStart;

char const GENERAL[] = "General";

// A field amount counts placements: no map takes more than one overlay and its eleven raises on
// every cell, and within that the amounts and their differences stay inside an int.
int Verdite_Bound(HXINIClass& ini, char const* key, int value) {
    int const read = ini.Get_Int(GENERAL, key, value);
    if (read >= 0 && read <= MapGeneratorClass::VERDITE_MAX) return read;
    int const kept = read < 0 ? 0 : int(MapGeneratorClass::VERDITE_MAX);
    std::fprintf(stderr, "rmg: %s: %s=%d is outside 0 to %d: %d is used\n", RMG_INI_FILE, key, read,
                 int(MapGeneratorClass::VERDITE_MAX), kept);
    return kept;
}

} // namespace

// The amounts and the tree limit set here are the defaults of the first configuration read.
// SettingsChanged starts true, so the first Get_Settings rerolls.
MapGeneratorClass::MapGeneratorClass()
    : LastSettings(nullptr), Preview(nullptr), MapWidth(0), MapHeight(0), RMGMinimumVerdite(2500),
      RMGMaximumVerdite(5500), MaxTrees(500), SettingsChanged(true), WaterPlaced(0), CurrentRegion(0),
      BaseLevel(4), AllowWaterfalls(false) {}

MapGeneratorClass::~MapGeneratorClass() {
    if (RMGCellData != nullptr) {
        for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) {
            RMGCellData[i].Region = -1;
            RMGCellData[i].Spread = -1;
        }
    }
    MapRegionClass::Free_Cell_Data();
    // At program exit the static region list may already be gone when this global is destroyed,
    // hence the test before the regions are deleted.
    if (MapRegionClass::Region_List_Live()) MapRegionClass::Delete_All_Regions();
    delete LastSettings;
    LastSettings = nullptr;
    delete Preview;
    Preview = nullptr;
    // The lists free their storage as members, the last declared first.
}

#if TV2_EDITION_QM
void MapGeneratorClass::Load_Settings()
#else
void MapGeneratorClass::Read_RMG_INI()
#endif
{
    HXFileClass file(RMG_INI_FILE);
    HXINIClass ini;
    ini.Load(file, false, false);

    // These seven lists are emptied before they are passed as their own defaults below, so their
    // default is an empty list. The red, green and blue lists are not cleared and pass their
    // current contents.
    RMGLevelLightSettings.Clear();
    RMGVegetationMinimums.Clear();
    RMGVegetationMaximums.Clear();
    TemperateOrePatchLamps.Clear();
    SnowOrePatchLamps.Clear();
    TemperateAmbientLight.Clear();
    SnowAmbientLight.Clear();

    // The current value is the default, so on a second read a missing key keeps the amount from
    // the read before, not the constructor's.
    RMGMinimumVerdite = Verdite_Bound(ini, "RMGMinimumVerdite", RMGMinimumVerdite);
    RMGMaximumVerdite = Verdite_Bound(ini, "RMGMaximumVerdite", RMGMaximumVerdite);
    RMGLevelLightSettings = ini.Get_IntList(GENERAL, "RMGLevelLightSettings", RMGLevelLightSettings);
    RMGVegetationMinimums = ini.Get_IntList(GENERAL, "RMGVegetationMinimums", RMGVegetationMinimums);
    RMGVegetationMaximums = ini.Get_IntList(GENERAL, "RMGVegetationMaximums", RMGVegetationMaximums);
    TemperateAmbientLight = ini.Get_IntList(GENERAL, "TemperateAmbientLight", TemperateAmbientLight);
    SnowAmbientLight = ini.Get_IntList(GENERAL, "SnowAmbientLight", SnowAmbientLight);
    TemperateAmbientRed = ini.Get_IntList(GENERAL, "TemperateAmbientRed", TemperateAmbientRed);
    TemperateAmbientGreen = ini.Get_IntList(GENERAL, "TemperateAmbientGreen", TemperateAmbientGreen);
    TemperateAmbientBlue = ini.Get_IntList(GENERAL, "TemperateAmbientBlue", TemperateAmbientBlue);
    SnowAmbientRed = ini.Get_IntList(GENERAL, "SnowAmbientRed", SnowAmbientRed);
    SnowAmbientGreen = ini.Get_IntList(GENERAL, "SnowAmbientGreen", SnowAmbientGreen);
    SnowAmbientBlue = ini.Get_IntList(GENERAL, "SnowAmbientBlue", SnowAmbientBlue);
    MaxTrees = ini.Get_Int(GENERAL, "MaxTrees", MaxTrees);
    // No pass reads the lamps; reading them still makes every type they name.
    TemperateOrePatchLamps = TGet_TypeList<BuildingTypeClass const>(ini, GENERAL, "TemperateOrePatchLamps",
                                                                    TemperateOrePatchLamps);
    SnowOrePatchLamps =
        TGet_TypeList<BuildingTypeClass const>(ini, GENERAL, "SnowOrePatchLamps", SnowOrePatchLamps);
}

// A new record is in region 0 with spread mark 0, which differs from the -1 that Reset_Spreads
// writes and that Get_Region gives for a cell without a record.
MapRegionClass::CellData::CellData()
    : Position(0, 0), HillHeight(0.0), HillSlope(0.0), RoughChance(0.0), GreenChance(0.0), SandChance(0.0),
      Region(0), Spread(0), WaterMask(-1), IsInterior(false), IsInviolate(false), IsTileMarked(false),
      IsForestVisited(false), IsIceVisited(false), IsFillVisited(false), IsInFillArea(true),
      IsExpandable(false) {}

// Row-major and unchecked: with a stride of 101, cell (3, 2) is slot 3 + 2 * 101 = 205. The
// records must exist and the cell must lie inside the square; Find_Cell_Data is the checked way
// in.
MapRegionClass::CellData* MapRegionClass::Get_Cell_Data(Cell const& cell) {
    return &RMGCellData[cell.X + cell.Y * MapCellStride];
}

MapRegionClass::CellData* MapRegionClass::Get_Cell_Data(int index) {
    return &RMGCellData[index];
}

MapRegionClass::CellData* MapRegionClass::Find_Cell_Data(Cell const& cell) {
    if (RMGCellData == nullptr) return nullptr;
    // Both coordinates are tested, not just the slot number: with a stride of 101, (101, 0) would
    // otherwise land on the slot of (0, 1).
    if (cell.X < 0 || cell.Y < 0 || cell.X >= MapCellStride || cell.Y >= MapCellStride) return nullptr;
    return Get_Cell_Data(cell);
}

int MapRegionClass::Cell_Data_Count() {
    return MapCellStride * MapCellStride;
}

// Frees any earlier records first, so a repeated call does not leak, and each new record starts
// from its constructor. At least one record is made even while the stride is 0.
void MapRegionClass::Alloc_Cell_Data() {
    Free_Cell_Data();
    RMGCellData = new CellData[Cell_Data_Count() > 0 ? Cell_Data_Count() : 1];
}

void MapRegionClass::Free_Cell_Data() {
    delete[] RMGCellData;
    // Null is how Find_Cell_Data, Reset_Spreads and Clear_Inviolates tell that there are no
    // records.
    RMGCellData = nullptr;
}

int MapRegionClass::CellData::Get_Region(Cell const& cell) {
    CellData* data = Find_Cell_Data(cell);
    return data == nullptr ? -1 : data->Region;
}

// A write outside the square is dropped silently, so passes may run over the map's edge without
// testing each cell.
void MapRegionClass::CellData::Set_Region(Cell const& cell, int region) {
    CellData* data = Find_Cell_Data(cell);
    if (data != nullptr) data->Region = region;
}

int MapRegionClass::CellData::Get_Spread(Cell const& cell) {
    return Get_Cell_Data(cell)->Spread;
}

// Unlike Set_Region this does not check: the caller makes sure that the records exist and the cell
// lies inside the square.
void MapRegionClass::CellData::Set_Spread(Cell const& cell, int spread) {
    Get_Cell_Data(cell)->Spread = spread;
}

// Sets the marks to -1, where Clear_Cell_Data_Spreads sets them to 0; the two are not
// interchangeable for code that compares marks. The argument is ignored.
void MapRegionClass::CellData::Reset_Spreads(bool) {
    if (RMGCellData == nullptr) return;
    for (int i = 0; i < Cell_Data_Count(); i++) RMGCellData[i].Spread = -1;
}

bool MapRegionClass::CellData::Is_Interior(Cell const& cell) {
    return Get_Cell_Data(cell)->IsInterior;
}

bool MapRegionClass::CellData::Is_Not_Inviolate(Cell const& cell) {
    return !Get_Cell_Data(cell)->IsInviolate;
}

void MapRegionClass::CellData::Set_Inviolate(Cell const& cell) {
    Get_Cell_Data(cell)->IsInviolate = true;
}

void MapRegionClass::CellData::Clear_Inviolate(Cell const& cell) {
    Get_Cell_Data(cell)->IsInviolate = false;
}

// Lifts the protection from the whole square at once; Clear_Inviolate does it for one cell.
void MapRegionClass::CellData::Clear_Inviolates() {
    if (RMGCellData == nullptr) return;
    for (int i = 0; i < Cell_Data_Count(); i++) RMGCellData[i].IsInviolate = false;
}

// Forwards to the checked access, so a cell outside the square gives -1 here too.
int MapGeneratorClass::Get_Cell_Data_Region(Cell const& cell) {
    return MapRegionClass::CellData::Get_Region(cell);
}

void MapGeneratorClass::Set_Cell_Data_Region(Cell const& cell, int region) {
    MapRegionClass::CellData::Set_Region(cell, region);
}

int MapGeneratorClass::Get_Cell_Data_Spread(Cell const& cell) {
    return MapRegionClass::CellData::Get_Spread(cell);
}

void MapGeneratorClass::Set_Cell_Data_Spread(Cell const& cell, int spread) {
    MapRegionClass::CellData::Set_Spread(cell, spread);
}

// Every record, not only the map's: no pass reads the mark of a slot off the map.
void MapGeneratorClass::Clear_Cell_Data_Spreads() {
    for (int i = 0; i < MapRegionClass::Cell_Data_Count(); i++) RMGCellData[i].Spread = 0;
}
