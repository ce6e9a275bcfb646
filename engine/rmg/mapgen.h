// The random map generator object, its configuration and its per-cell scratch records.
#pragma once

#include <vector>

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "foundation/defines.h"
#include "rmg/mapseed.h"

struct CellNode;
template <class T> class PriorityQueueClass;

class BuildingTypeClass;
class CellClass;
// As the tile types declare it.
typedef int IsometricTileType;
class HXINIClass;
class MapPreviewClass;
enum MZoneType : int;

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

    // A connected set of cells of one level and one kind; listed in MapRegions while it lives.
    explicit MapRegionClass(Cell const& seed);
    ~MapRegionClass();
    MapRegionClass(MapRegionClass const&) = delete;
    MapRegionClass& operator=(MapRegionClass const&) = delete;

    // Sets the counter back first; the records keep their region numbers.
    static void Delete_All_Regions();
    // False once the program's exit has torn the region list down (a global generator may end later).
    static bool Region_List_Live();
    static MapRegionClass* From_ID(int id);
    // Whether the position lies inside the map diamond; (0, 0) never does.
    static bool Is_On_Map(Cell const& cell);
    // The same test, inline, for the tile passes that ask it of every cell of a tile.
    static bool Inside_Diamond(Cell const& cell) {
        int const x = cell.X;
        int const y = cell.Y;
        return MapStartDiagonal < x + y && x - y < MapStartDiagonal && y - x < MapStartDiagonal &&
               x + y <= MapEndDiagonal;
    }
    void Recount_Cells();

    // Picks return the record's position, or (0, 0) when none is found.
    static Cell Pick_Random_Map_Cell();
    static Cell Pick_Random_Clear_Map_Cell();
    Cell Pick_Random_Cell();
    Cell Pick_Random_Clear_Cell();
    Cell Pick_Random_Clear_Interior_Cell();
    Cell Pick_Random_Clear_Cell_In_Zone(int zone, int region);
    // Smaller is better: near the origin and along the angle, with one draw of noise.
    static double Get_Angle_Score(Cell const& origin, Cell const& cell, double angle);

    // The region passes: every map cell joins one region of one level and kind.
    static void Destroy_Cell_Regions();
    // Null when the flooded patch, a small dry one, was handed to a neighbour instead.
    static MapRegionClass* Create_Region_From_Cell(CellClass* seed);
    static void Create_Water_Regions();
    static MapRegionClass* Create_Land_Regions(bool final);
    // The terraced maps' rebuild by height, with the plan of their bridges and ramps.
    static bool Make_Regions();
    // False at the first cell of another region, or one that cannot be claimed, at the level.
    bool Grow(int rings);
    bool Claim_Expandable_Cells();
    void Mark_Interior_Cells();
    void Increase_Height(char amount);
    // A level of -1 keeps the cells' levels.
    void Clear_Cells(int new_region, int level);

    // Splitting the dry regions above the size limit into terraces.
    static void Make_Ice_Regions();
    // The size limit in cells of a region that stays whole.
    static int Region_Size_Limit();
    // False only for a final region; the caller deletes the split region.
    bool Split_Region();
    // The region's cells that touch, on the map, a cell of another region or of none: found by
    // scanning the map, or among the region's own Cells list. The caller deletes the list.
    DynamicVectorClass<Cell>* Build_Border_Cell_List();
    DynamicVectorClass<Cell>* Build_Border_Cell_List2();
    void Reassign_Border_Cells(int rings, unsigned new_region);

    // The neighbour lists and the connections each region is responsible for.
    void Build_Neighbor_Regions();
    void Make_Region_Connections();
    bool Connect_Regions_With_Bridge(MapRegionClass* first, MapRegionClass* second);
    bool Connect_Regions_With_Ramp(Cell const& cell, int lower, float tolerance);
    // Start points: the zone regions of one movement zone, a region's starts and its spread cells.
#if !TV2_EDITION_QM
    static void Create_Zone_Regions(MZoneType mzone, int zone);
    static void Create_Zone_Region(CellClass* seed, MZoneType mzone, int zone);
    void Place_Start_Points(int first);
    void Place_Neutral_Tech_Building();
#else
    void Pick_Start_Points(int first);
    void Place_Neutral_Building();
#endif
    // Farthest-point sampling over the candidates; null when there is nothing to pick from.
    DynamicVectorClass<Cell>* Pick_Spread_Cells(DynamicVectorClass<Cell>& candidates);

    // The joints between regions: low bridges across water and ramps down a cliff. Each builder
    // builds its whole joint or changes nothing.
    bool Is_Bridge_Allowed(TRect<int> const& rect) const;
    bool Place_Bridge_Hut(TRect<int> const& rect) const;
    // Which of the eight 5 x 5 blocks around the cell are mostly this region's; 0 with `ok`
    // cleared when the cell's own block is not.
    int Build_Neighbor_Region_Mask(Cell const& cell, bool& ok, int unused, float tolerance);
    bool Build_West_Ramp(Cell const& start, Cell const& end, int lower);
    bool Build_East_Ramp(Cell const& start, Cell const& end, int lower);
    bool Build_North_Ramp(Cell const& start, Cell const& end, int lower);
    bool Build_South_Ramp(Cell const& start, Cell const& end, int lower);
    bool Build_Corner_Ramp_SW(Cell const& start, Cell const& end, int lower);
    bool Build_Corner_Ramp_NW(Cell const& start, Cell const& end, int lower);
    bool Build_Corner_Ramp_NE(Cell const& start, Cell const& end, int lower);
    bool Build_Corner_Ramp_SE(Cell const& start, Cell const& end, int lower);
    bool Is_Ramp_Area_Clear(TRect<int>& rect, int lower);
    // Gives the rectangle's map cells the region and its level; nothing without such a region.
    static void Flatten_Area(TRect<int> const& rect, int region);
    void Flatten_Area(TRect<int> const& rect);

    DynamicVectorClass<Cell>* SpreadCells;
    DynamicVectorClass<int>* Neighbors;
    int ID;
    int CellCount;
    int Level;
    bool IsWater;
    Cell SeedCell;
    bool IsFinal;
    bool IsConnected;
    int SplitCount;
    int StartPoints;
    bool IsMerged;
    DynamicVectorClass<Cell> Cells;
    TRect<int> Bounds;

    static DynamicVectorClass<MapRegionClass*> MapRegions;
    static int TotalCount;
};

// The row stride of the generator's per-cell records: the map width plus height plus 1.
extern int MapCellStride;
// The records, while a generation or a cliff or shore build runs; null otherwise.
extern MapRegionClass::CellData* RMGCellData;

// The generator: its settings lead, so its address is also the settings' address.
class MapGeneratorClass {
public:
    // The most placements a field amount may ask: an overlay and its eleven raises on each cell of
    // the largest map (512 by 512).
    enum { VERDITE_MAX = 512 * 512 * 12 };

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
    // Sizes the map from the settings and brings scenario, map and records into a clean state.
    // False when the settings name no theater, and nothing was touched.
    bool Init_Map(bool preview);
    void Reset_In_Place(HXINIClass& ini, TRect<int> const& size, TRect<int> const& local);
    // To the session while a scenario loads, to the progress bar otherwise.
    void Update_Progress(int percent);
    // Frees the generation's scratch state and brings the radar up to date.
    void Cleanup();

    // Tiles laid through the generator: off-map cells and holes of the block are never touched.
    // A base level of -1 keeps the cells' levels.
    void Place_Tile(int tile, Cell const& at, int region, int base);
    bool Can_Place_Tile(int tile, Cell const& at, bool marks, bool whole);
    void Remove_Tile(int tile, Cell const& at);
    void Mark_Tile(int tile, Cell const& at, bool mark);
    // Whether a rectangle of the map may take paved road, and also a level road end.
    bool Can_Place_Paved_Road(TRect<int> const& rect, bool roads, bool road_ends);
    bool Can_Place_Paved_Road_End(TRect<int> const& rect, bool roads);
    // Whether at least `count` of the rectangle's map cells belong to the region.
    static bool Region_Cell_Count_At_Least(TRect<int> const& rect, int region, int unused, int count);

    // The terrain passes, in the order the generation runs them.
    void Seed_Land();
    bool Seed_River(Cell const& start, double angle, bool branch);
    bool Seed_Lake(Cell const& centre);
    // The water budget of the map: none for no water, else a share of its cells plus 100.
    int Get_Target_Water_Amount();
    // The river, then the lake, of an inland or mountainous map; whether the lake was made.
    bool Seed_Water();
    // Widens the region's ground inside `area` in a direction that wanders from `centre`; no
    // tile changes and no undo.
    bool Grow_Water_Region(int region, float rate, TRect<int> const& area, Cell const& centre, bool fill);
    // Smaller is better: along `wanted` as seen from `from`, with one draw of noise.
    double Get_Angle_Score(Cell const& from, Cell const& to, double wanted);
    // A four-level drop across the cross-section from `first` to `last`, flowing in `facing`;
    // `placed` and the moved centre only when the whole fall was built.
    bool Place_Waterfall(int region, Cell const& first, Cell const& last, int facing, bool& placed,
                         double& centre_x, double& centre_y);
    // The cells of the region with a neighbour on the map outside it; the caller deletes the list.
    DynamicVectorClass<Cell>* Build_Region_Border_Cell_List(int region);
    // Ring by ring into free clear ground inside `rect`; with `take_lower` also over the region
    // numbered one below, levelling the clear cells taken to `level`. False at the first ring
    // that meets anything else; what was taken stays.
    bool Grow_Region(int region, int rings, TRect<int> rect, char take_lower, int level);
    // The region's outer `depth` rings become plain ground of `new_region`.
    bool Clear_Region_Border(int region, int depth, int new_region);
    void Set_Height_Of_ID(int region, char level);
    void Increase_Height_Of_ID(int region, char amount);
    void Increase_Height_Except_ID(int amount, int region);
    void Vary_Water_Tiles();
    void Init_Regions();
    void Make_Regions();
    void Scatter_Green_Tiles();
    bool Init_Start_Points();
    void Generate_Neutral_Buildings();
    // Hamlets of dirt roads with neutral buildings and people; no step of a generation runs them.
    void Generate_Rural_Areas();
    static bool Is_Area_Cliff_Free(Cell const& cell);
    // True when the network holds more than its first junction.
    bool Generate_Rural_Roads(Cell const& start);
    static bool Find_Dirt_Road_Tile(FacingType facing, Cell const& cell, int most, IsometricTileType& tile,
                                    Cell& origin, int& exit);
    void Generate_Rural_Buildings(Cell const& centre);
    void Generate_Rural_Units(Cell const& centre);
    // Towns of pavement with streets, buildings and people; no step of a generation runs them.
    void Generate_Urban_Areas();
    // The town's interior cells, possibly none; null when it is refused. The caller owns the list.
    DynamicVectorClass<Cell>* Create_Urban_Area(Cell const& seed, int size);
    double Get_Urban_Score(Cell const& cell, Cell const& seed) const;
#if !TV2_EDITION_QM
    TRect<int> Get_Cell_Bounding_Rect(DynamicVectorClass<Cell> const& list);
#endif
    bool Can_Place_Paved_Road_Junction(TRect<int>& rect);
    bool Can_Place_Misc_Pavement(TRect<int> const& rect);
    // The last cell of the street that can run from the start.
    Cell Plan_Paved_Road(Cell const& start, TRect<int> const& bounds, FacingType facing);
    // Where a street can begin on the line from the start; (0, 0) when nowhere.
    Cell Plan_Paved_Road_Junction(Cell const& start, TRect<int> const& bounds, FacingType facing);
    void Generate_Urban_Roads(DynamicVectorClass<Cell> const& list);
    void Generate_Urban_Pavement(DynamicVectorClass<Cell>& list);
    void Generate_Urban_Buildings(DynamicVectorClass<Cell> const& list);
    void Generate_Urban_Units(DynamicVectorClass<Cell> const& list);
    void Create_Verdite();
    void Generate_Hills();
    // The hill pass's protected cells beside shores and cliffs, and its height field; false when
    // the Ruggedness is too low for any hill.
    void Seed_Hill_Anchors();
    bool Seed_Hill_Heights();
    // Turns every clear cell of the region green; no step of a generation calls it.
    int Green_Region_Tiles(int region);
    void Seed_Vegetation();
    void Generate_Vegetation();
    void Generate_Arctic_Vegetation();
    // Street lights around every start position at dusk and night; no generation step runs it.
    void Generate_Lights();
#if !TV2_EDITION_QM
    // Swamp grown over water from a cell of the list; the pool and the queue are the caller's.
    void Generate_Swamp(DynamicVectorClass<Cell>& list, int hint, CellNode* pool,
                        PriorityQueueClass<CellNode>* queue);
    void Generate_Mold();
    // From a clear cell, or from the pair of cells beside a crystal piece laid on a cliff.
    void Generate_Crystals(Cell const& at);
    // The rectangle's corners on the map, and every cell clear, bare and (when asked) unprotected.
    bool Is_Cell_Area_Clear(TRect<int> const& rect, bool inviolate);
    // A river and a lake laid as ice: no shores, falls or canyons, and a river is never blocked.
    // A start of (0, 0) draws one, on the rim for the river.
    bool Seed_Arctic_River(Cell const& start, double direction);
    bool Seed_Arctic_Lake(Cell const& start);
    // Patches of one ice kind over the listed frozen cells.
    void Seed_Ice(DynamicVectorClass<Cell>& cells, int tile);
    float Get_Ice_Score(Cell const& a, Cell const& b, double weight) const;
    void Smooth_Ice();
#endif

    // Resource fields, tile patches and forests, each a best-first fill from one cell.
    void Create_Verdite_Patch(Cell const& start, int size, int mark, bool second_kind);
    void Seed_Arctic_Vegetation();
    void Place_Tile_Patch(CellClass* start, int tile, int count, int mark, bool pavement);
    // The number of trees placed.
    int Place_Forest(CellClass const* start, int trees, double density);
    // Distance plus one draw of noise: the cost of every one of these fills.
    float Get_Forest_Score(Cell const& start, Cell const& cell) const;

    // The land layouts of the sea maps by map type: archipelago, continent, team continents.
    void Seed_Land_Type0();
    void Seed_Land_Type1();
    void Seed_Land_Type2();
    // Appends `count` rectangles of a grid over `rect`, each inset 2 cells on every side.
    void Partition_Rect(DynamicVectorClass<TRect<int>>& list, int count, TRect<int> const& rect);
    // Turns placeholder water enclosed by clear ground on its four sides into clear ground.
    void Fill_Land_Holes();
    // Grows one land mass of region CurrentRegion; the cells taken, or 0 with the land undone.
    // A start of (0, 0) picks unclaimed water at random.
    int Spread_Land(int size, TRect<int> const& shape, TPoint2D<int> const& start, bool ellipse,
                    Cell const& shape_centre, double step, bool weighted);
    // a and b are 1 / (w / 2)^2 and 1 / (h / 2)^2 of the shape.
    static bool Cell_In_Generation_Shape(Cell const& cell, TRect<int> const& shape, bool ellipse, double a,
                                         double b);
    static double Direction_Weighted_Cell_Distance(Cell const& centre, Cell const& candidate,
                                                   TRect<int> const& shape, Cell const& shape_centre,
                                                   float x_weight, float y_weight);
    double Get_Spread_Score(Cell const& a, Cell const& b, int bias);
    void Green_Shores();
    void Clear_Shore_Tiles();

    // The region of the cell's record; -1 without records or outside their square, where a write
    // is dropped.
    static int Get_Cell_Data_Region(Cell const& cell);
    static void Set_Cell_Data_Region(Cell const& cell, int region);
    // The spreading mark of the cell's record; the records must exist.
    static int Get_Cell_Data_Spread(Cell const& cell);
    static void Set_Cell_Data_Spread(Cell const& cell, int spread);
    static void Clear_Cell_Data_Spreads();
    // While a land spread tries its shores, each level a shore piece overwrites, in the order
    // written: the trial's reset puts back only these instead of keeping the whole map's. Null
    // outside a trial.
    struct LevelMark {
        CellClass* Where;
        signed char Before;
        signed char After;
    };
    static std::vector<LevelMark>* ShoreTrialLevels;

    // The region step of the terraced maps and the region operations the passes share.
    bool Expand_All_High_Ground();
    // A level of -1 gives the base level.
    void Clear_Region_Cells(int region, int new_region, int level, IsometricTileType tile);
    void Fixup_Cliff_Corners();
#if TV2_EDITION_QM
    void Fixup_Cliff_Edges();
#else
    void Vary_Cliff_Runs();
#endif
    IsometricTileType Pick_Alternate_Cliff(IsometricTileType tile);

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
    // Read clamped to 0 to VERDITE_MAX placements.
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

    // Lights per start position by time of day.
    static int const _light_counts[4];
};

// The generator's configuration file.
#if TV2_EDITION_QM
constexpr char const RMG_INI_FILE[] = "RMGMD.INI";
#else
constexpr char const RMG_INI_FILE[] = "RMG.INI";
#endif

extern MapGeneratorClass RandomMapGen;

// Called between the generation's steps, so that a dialog or the network keeps running; null for
// none. Its answer is not used.
extern int (*RMGCallback)();
// Shares the players out over the reachable land and sets their start waypoints.
bool Generate_Starting_Points();
#if TV2_EDITION_QM
void Create_Zone_Regions(MZoneType mzone, int zone);
void Create_Zone_Region(CellClass* seed, MZoneType mzone, int zone);
#endif
// The map's centre waypoint and, in the preview, the view waypoint beside it.
#if TV2_EDITION_QM
constexpr int RMG_CENTRE_WAYPOINT = 700;
#else
constexpr int RMG_CENTRE_WAYPOINT = 99;
#endif
constexpr int RMG_VIEW_WAYPOINT = RMG_CENTRE_WAYPOINT - 1;

#if TV2_EDITION_QM
// The start positions a map preview shows: waypoints 0 to 7 of the generated map.
void Record_Random_Map_Start_Positions();
void Copy_Random_Map_Start_Positions();
// A guest's copy of the host's generated map: its frame, start count (0..8), the eight start
// positions (X low, Y high) and their waypoint cells, into the record and the scenario.
void Set_Random_Map_Start_Positions(int const frame[4], int count, long long const positions[8],
                                    Cell const cells[8]);
// x in the low 32 bits, y in the high; 0 outside the record.
long long Get_Random_Map_Start_Position(int index);
int Random_Map_Start_Position_Count();
int Random_Map_Preview_Start_X();
int Random_Map_Preview_Start_Y();
int Random_Map_Preview_Width();
int Random_Map_Preview_Height();
void Clear_Random_Map_Start_Positions();
#endif
