// The map layer of the display chain: the cell table, the map's rectangles, cell lookups and
// walks, the packed ground sections, and the map-wide operations on the cells.
#pragma once

#include "display/gscreen.h"
#include "foundation/coord.h"
#include "foundation/hashtab.h"
#include "foundation/noinit.h"
#include "foundation/point.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "map/isotype.h"

class AbstractClass;
class BuildingTypeClass;
class CellClass;
class FootClass;
class HouseClass;
class ObjectClass;
class Pipe;
class Straw;
class TechnoClass;
enum MZoneType : int;
enum CrateType : int;

// A crate on the map: its lifetime and its cell (CELL_NONE while the record is free).
class CrateClass {
public:
    CrateClass() : Timer(0), CrateCell(CELL_NONE) { Timer.Stop(); }
    CrateClass(NoInitClass const& x) : Timer(x) {}

    bool Remove_It();
    bool Create_Crate(Cell cell);
    static bool Get_Crate(Cell cell);
    static bool Put_Crate(Cell& cell);

    CDTimerClass<FrameTimerClass> Timer;
    Cell CrateCell;
};

// The piece of a bridge tile set that a cell shows.
enum BridgePieceType : int {
    BRIDGE_PIECE_NONE,
    BRIDGE_PIECE_MIDDLE_EW,
    BRIDGE_PIECE_MIDDLE_NS,
    BRIDGE_PIECE_TOP_LEFT,
    BRIDGE_PIECE_BOTTOM_RIGHT,
    BRIDGE_PIECE_TOP_RIGHT,
    BRIDGE_PIECE_BOTTOM_LEFT,
};

struct BridgePieceStruct {
    BridgePieceType Piece;
    bool IsTrain;
    // Middles: 1 intact, 2 and 3 damaged on one side, 4 damaged, 5 destroyed; 0 for an end.
    int Variant;
    // The sub-index of the piece's cell on the span's centre line.
    int CentreSubIndex;
    // An end's facing from the span (6, 2, 0 or 4); FACING_NONE for a middle.
    FacingType EndFacing;
};

// One record per position of the square that holds the map diamond.
struct CellZoneStruct {
    unsigned char Passability;
    unsigned char Level;
    unsigned short Zone;
};

struct CellSubzoneStruct {
    short Subzone[3];
    unsigned short Zone;
    unsigned char Level;
};

struct SubzoneConnectionStruct {
    unsigned Subzone;
    bool Diagonal;
    bool operator==(SubzoneConnectionStruct const& other) const { return Subzone == other.Subzone; }
};

struct SubzoneTrackingStruct {
    SubzoneTrackingStruct() : Connections(), Parent(0), Passability(7), Region(0) {}
    SubzoneTrackingStruct(SubzoneTrackingStruct const& other) : SubzoneTrackingStruct() { *this = other; }
    SubzoneTrackingStruct& operator=(SubzoneTrackingStruct const& other);
    bool operator==(SubzoneTrackingStruct const& other) const {
        return Parent == other.Parent && Passability == other.Passability;
    }

    DynamicVectorClass<SubzoneConnectionStruct> Connections;
    short Parent;
    int Passability;
    int Region;
};

// A link across a bridge span or a tunnel tube between two cells.
class ZoneConnectionClass {
public:
    bool operator==(ZoneConnectionClass const& other) const {
        return From == other.From && To == other.To && Active == other.Active && IsTunnel == other.IsTunnel;
    }

    Cell From;
    Cell To;
    bool Active;
    int IsTunnel;
};

// The bucket rule of the subzone connection tables.
int SubzoneHash(unsigned int const& key);

class MapClass : public GScreenClass {
public:
    enum {
        MAP_CELL_W = 512,
        MAP_CELL_H = 512,
        MAP_CELL_TOTAL = MAP_CELL_W * MAP_CELL_H,
        CRATE_MAX = 256,
#if TV2_EDITION_QM
        MZONE_COUNT = 13,
#else
        MZONE_COUNT = 12,
#endif
        SUBZONE_LAYERS = 3,
        // Zone numbers are 16-bit: past the last numbered zone, cells share one zone that no
        // movement zone type crosses.
        ZONE_MOST = 65533,
        ZONE_RESERVED = 65534,
        // Subzone indices stay positive in the cells' signed 16-bit records.
        SUBZONE_MOST = 32767,
        // The last indices are the overflow subzones, one per passability class below 7: a cell
        // that a layer of 8 x 8 blocks cannot number any more takes the one of its class.
        SUBZONE_OVERFLOW = SUBZONE_MOST - 6,
        RADIUS_COUNT = 369,
        OCCLUSION_COUNT = 309,
    };

    MapClass();
    MapClass(NoInitClass const& x);
    ~MapClass() override;

    bool Is_Visible(CellStruct cell) override;
    void One_Time() override;
    void Init_Clear() override;

    virtual void Alloc_Cells();
    virtual void Free_Cells();
    virtual void Init_Cells();
    // Ends a cell that leaves the table: one of the map's block ends in place, any other (a loaded
    // cell) is deleted.
    void Release_Cell(CellClass* cell);
    virtual void Detach(AbstractClass const* object, bool all = true);
    virtual bool Is_Scrolling() const {
        return false;
    }
    virtual void Logic();
    virtual void Set_Map_Dimensions(TRect<int> const& size, bool discard = true, int level = 0,
                                    bool fresh = true);
    virtual void Set_Local_Dimensions(TRect<int> const& rect);

    // ---- The cell table and its geometry. ----
    // Inline: every step of the game asks for cells, most often by the handful.
    inline CellClass& operator[](Cell const& cell) const;
    CellClass& operator[](Coord const& coord) const;
    inline bool Is_Valid(Cell const& cell) const;
    bool In_Radar(Cell const& cell) const;
    bool In_Radar(Coord const& coord) const;
#if !TV2_EDITION_QM
    // Fits the cell's ice tile to its neighbours.
    void Smoothen_Ice(Cell const& cell, bool update);
#endif
    bool In_Local_Radar(Cell const& cell, bool use_level = true) const;
    bool In_Local_Radar(CellClass const* cell, bool use_level = true) const;
    bool In_Local_Radar(Coord const& coord) const;
    bool In_Local_Radar(TRect<int> const& rect, bool use_level = true) const;
    bool In_Area_Radar(TRect<int> const& area, Cell const& cell, bool use_level = true) const;
    Point2D LocalRect_To_Cell_Point(Point2D const& point) const;
    Point2D Cell_To_LocalRect_Point(Point2D const& cell) const;
    Cell Cell_To_LocalRect(Cell const& cell) const;
    void Reset_Iterator();
    CellClass* Iterate();
    void Reset_Local_Iterator();
    CellClass* Local_Iterate();
    void Increment_Redraw_Counter() {
        RedrawCounter = static_cast<unsigned char>(RedrawCounter + 1);
    }
    // The dummy cell the lookups hand out for a position without a cell.
    static CellClass& Invalid_Cell();
    // The dummy cell, named after the position asked for.
    static CellClass& Invalid_Cell_At(Cell const& cell);

    // ---- Lifecycle. ----
    void Fresh_Map();
    void Shutdown();

    // ---- Packed ground sections. ----
    bool Read_Binary_1(Straw& straw);
    bool Read_Binary_2(Straw& straw);
    bool Read_Binary_3(Straw& straw);
    bool Read_Binary_4(Straw& straw);
    bool Read_Binary_5(Straw& straw);
    int Write_Binary_5(Pipe& pipe);
    // Room the version 5 section of the current map can need, framing included.
    int Write_Binary_5_Room() const;

    // ---- Movement zones. ----
    int Zone_Reset();
    int Zone_Span(CellZoneStruct* seed, int zone, int& right);
    int Get_Cell_Zone_Index(Cell const& cell) const;
    int Get_Cell_Zone(Cell const* cell, MZoneType mzone, bool through_bridge) const;
    bool Is_Same_Cell_Zone(Cell const& a, Cell const& b, MZoneType mzone, bool a_bridge, bool b_bridge,
                           bool b_outside_ok) const;
    void Update_Cell_Zone(Cell const& cell);
    void Update_Cell_Zone_Constructively(Cell const& cell);
    int Find_Largest_Water_Zone(int* number);

    // ---- Location search. ----
    Cell Nearby_Location(Cell const& start, SpeedType speed, int zone, MZoneType mzone, bool bridge_level,
                         Point2D block, bool no_overlay, bool same_level, bool burrow, bool allow_bridge,
                         Cell const& near, bool half_ring, bool area_check) const;
    bool Is_Area_Available(TRect<int> const& rect, int house);
    Cell Closest_Passable_Cell(Cell const& cell, Cell const& target);
    ObjectClass* Close_Object(Coord const& coord) const;
    bool Is_Something_Nearby(Cell const& cell, int radius);
    Cell Clip_To_Map(Cell const& cell);
    Cell Closest_Edge_Cell(Cell const& cell, bool inset);
    void Find_Water_Cells_Around(Cell const* centre, int max_radius, int wanted, MZoneType mzone, int number,
                                 DynamicVectorClass<Cell>* out, int width, int height);

    // ---- Threat regions and ground height. ----
    int Cell_Region(Cell const& cell) const;
    int Cell_Threat(Cell const& cell, HouseClass const& house) const;
    int Region_Threat(HouseClass* house, int layer, int from, int to);
    int Get_Height_GL(Coord const& coord) const;

    // ---- Pathfinding subzones and connections. ----
    void Reset_Subzone(int layer);
    void Reset_All_Subzones();
    void Update_Cell_Subzones(Cell const& cell);
    int Subzone_Span(CellSubzoneStruct* record, int layer, int subzone, TRect<int> const& block,
                     Cell const& cell);
    bool Build_Reachable_Subzones(CellClass* cell, int layer, DynamicVectorClass<unsigned short>& blocked,
                                  FootClass const* unit);
    // The side of the blocks that a layer's subzones were last built in (see SubzoneBlockLayer).
    int Subzone_Block_Size(int layer) const;
    // Whether a subzone index is one of the overflow subzones.
    static bool Is_Overflow_Subzone(int subzone) {
        return subzone >= SUBZONE_OVERFLOW && subzone <= SUBZONE_MOST;
    }
    // The side lane of a span, by the offset of its start tile in its bridge set.
    static int const BridgeSideFacings[16];
    void Compute_Zone_Connections();
    void Register_Zone_Connection_Entries(ZoneConnectionClass& connection, int layer);
    void Register_Subzone_Connection(ZoneConnectionClass* connection);
    void Unregister_Subzone_Connection(ZoneConnectionClass* connection);
    bool Register_Subzone_Connections(Cell const& cell);
    bool Unregister_Subzone_Connections(Cell const& cell);
    int Zone_Connection_Index(Cell const& cell, int distance, int start);
    Cell Get_Bridge_Zone_Connection_Cell(CellClass* cell, bool on_bridge);
    Cell Get_Zone_Connection_Destination(Cell const& cell, Cell const& destination);
    Cell Find_Bridge_Span_End_Cell(Cell const& cell, Cell const& target);
    Cell Find_Bridge_End_Cell_For_Subzone(Cell const& cell, int layer, int subzone);

    // ---- Shroud, fog and sight. ----
    void RevealArea1(Coord const* coord, int radius, HouseClass* house, int a, bool b, bool c, bool d,
                     bool e);
    void RevealArea2(Coord const* coord, int radius, HouseClass* house, int a, bool b, bool c, bool d,
                     bool e);
    void RevealArea3(Coord const* coord, int inner, int outer, bool skip);
    void Shroud_Gap_Area(Coord const& coord, int radius);
    bool Is_Shrouded(Coord const& coord);
    bool Is_Under_Fog(Coord const& coord);
    bool Is_Fogged(Coord const& coord);
    void Reveal_Nearby_Technos(CellClass* cell, HouseClass* house, bool radar);
    void Reshroud(HouseClass* house);
    void Shroud_The_Map(HouseClass* house);
    void Reset_Shroud_All(HouseClass* house);
    void Reveal(HouseClass* house);
    void Reveal_The_Map(HouseClass* house);
    void Refresh_Shroud();
    void Init_Fog_System();
    CellClass* Find_Nearby_Shroud(FootClass* object);

    // ---- Objects in cells. ----
    void Place_Down(Cell const& cell, ObjectClass* object);
    void Pick_Up(Cell const& cell, ObjectClass* object);
    void AddContentAt(Cell const* cell, TechnoClass* object);
    void RemoveContentAt(Cell const* cell, TechnoClass* object);
    bool Try_Open_Gate(FootClass* mover, Cell const& cell);
#if TV2_EDITION_QM
    int Overpass(bool adjust);
#else
    int Overpass();
#endif
    void Place_Wall(Cell const& cell, HouseClass* house, BuildingTypeClass const* type);
    void Place_Firestorm_Wall(Cell const& cell, HouseClass* house, BuildingTypeClass const* type);
    Coord Firestorm_On_Path(Coord const& from, Coord const& to, HouseClass* house);

    // ---- Crates. ----
    bool Place_Random_Crate();
    bool PlacePowerupCrate(Cell cell, CrateType kind);
    bool Remove_Crate(Cell const& cell);

    // ---- Cliffs, shores and terrain change. ----
    static bool Is_Tile_Cliff(IsometricTileType tile, int subtile);
    int Get_High_Ground_Mask(CellClass* cell);
    bool Expand_High_Ground(CellClass* cell, int region);
    bool Place_Cliff(CellClass* cell, int region);
    bool Build_All_Cliffs(int unused, int region);
    bool Pick_Random_Tile_Variant(IsometricTileType lowest, int highest, int level, int region, bool& ok,
                                  bool ignore_regions);
    int Get_Max_Level();
    void Lower_Max_Level(int level);
    int Get_Water_Mask(CellClass* cell, int kind);
    bool Expand_Water(CellClass* cell, int region, bool ignore_regions);
    void Prune_Water(CellClass* cell, int region, bool ignore_regions);
    bool Place_Shore(CellClass* cell, int side, int region, bool ignore_regions);
    bool Build_All_Shores(int region, bool ignore_regions);
    // How many shore builds have run, and the cells of the latest in its walk's order: a caller
    // that saw the count move over its own call may walk the list instead of the map.
    static unsigned Shore_Builds();
    static CellClass* const* Shore_Walk(size_t& count);
    void Collapse_Cliff(CellClass* cell);
    void Area_Reduce_Verdite(Cell const& centre);
#if !TV2_EDITION_QM
    // Lowers one corner, drawn from the scenario's generator, of a cell whose eight neighbours lie
    // in the radar area; 0 otherwise, without a draw. Nothing in the game calls it.
    int Deform_Terrain(Cell const& cell, bool force);
#endif
    void Clear_All_Smudges();

    // ---- High and train bridges: the model. ----
    // The 1-based number of a tile in the set that starts at `set`; 0 outside it or without a set.
    static int Bridge_Tile_Number(int tile, int set);
    // The offset (0 to 15) of the cell's tile in the bridge set, or else in the train bridge set;
    // -1 for neither. `train` tells which set it is in.
    static int Bridge_Set_Offset(CellClass const& cell, bool* train = nullptr);
    static BridgePieceStruct Bridge_Piece(CellClass const& cell);
    // The centre cell of the middle template that holds the cell, CELL_NONE when the cell is no
    // middle piece whose centre its sub-index leads to.
    Cell Bridge_Middle_Centre(Cell const& cell) const;
    // The owner cell of the overlay piece that covers the cell (the cell itself for an owner);
    // null without a piece.
    static CellClass* Bridge_Owner_Cell(CellClass const& cell);

    // ---- High and train bridges. ----
    // One damage step on the bridge at the cell; true when a piece fell.
    bool Damage_Bridge(Cell const& cell);
    bool Damage_High_Bridge(Cell const& cell);
    bool Damage_Train_Bridge(Cell const& cell);
    void Internal_Damage_High_Bridge_EW_BottomRight(Cell const& cell, FacingType facing);
    void Internal_Damage_High_Bridge_EW_TopLeft(Cell const& cell, FacingType facing);
    void Internal_Damage_High_Bridge_NS_BottomLeft(Cell const& cell, FacingType facing);
    void Internal_Damage_High_Bridge_NS_TopRight(Cell const& cell, FacingType facing);
    void Internal_Damage_Train_Bridge_EW_BottomRight(Cell const& cell, FacingType facing);
    void Internal_Damage_Train_Bridge_EW_TopLeft(Cell const& cell, FacingType facing);
    void Internal_Damage_Train_Bridge_NS_BottomLeft(Cell const& cell, FacingType facing);
    void Internal_Damage_Train_Bridge_NS_TopRight(Cell const& cell, FacingType facing);
    void Internal_Destroy_High_Bridge_EW_BottomRight(Cell const& cell, FacingType facing);
    void Internal_Destroy_High_Bridge_EW_TopLeft(Cell const& cell, FacingType facing);
    void Internal_Destroy_High_Bridge_NS_BottomLeft(Cell const& cell, FacingType facing);
    void Internal_Destroy_High_Bridge_NS_TopRight(Cell const& cell, FacingType facing);
    void Internal_Destroy_Train_Bridge_EW_BottomRight(Cell const& cell, FacingType facing);
    void Internal_Destroy_Train_Bridge_EW_TopLeft(Cell const& cell, FacingType facing);
    void Internal_Destroy_Train_Bridge_NS_BottomLeft(Cell const& cell, FacingType facing);
    void Internal_Destroy_Train_Bridge_NS_TopRight(Cell const& cell, FacingType facing);
    void Destroy_High_Bridge_Connections(Cell const& cell);
    void Destroy_Train_Bridge_Connections(Cell const& cell);
    bool Destroy_High_Bridge_Span(Cell const& start, FacingType facing, TRect<int>* dirty);
    bool Destroy_Train_Bridge_Span(Cell const& start, FacingType facing, TRect<int>* dirty);
    void Spring_Bridge_Destruction_Triggers(Cell first, Cell last);
    void Repair_Bridge(Cell const& cell);
    void Repair_Train_Bridge(Cell const& cell);
    // True when the span's far end was found: only then is the deck placed and `dirty` written.
    bool Repair_High_Bridge_Span(CellClass* start, FacingType facing, TRect<int>* dirty);
    bool Repair_Train_Bridge_Span(CellClass* start, FacingType facing, TRect<int>* dirty);
    bool Can_Repair_Bridge(Cell const& cell);
    void Set_Bridge_End_State(Cell const& cell, bool damaged, bool recursing);
    void Set_Bridge_Middle_State(Cell const& cell, IsometricTileType tile, IsometricTileType old_tile,
                                 int level, bool recursing);
    void Recalc_Cells_In_List(DynamicVectorClass<Cell> const& cells);
    void Recalc_Cells_In_Rect(TRect<int> const& rect);
    // The rectangle's positions, x in the outer loop, as the recalculation lists them.
    static void Rect_Cell_List(TRect<int> const& rect, DynamicVectorClass<Cell>& out);
    void Set_WasUnderBridge_Flags();

    // ---- Low bridges, the wood family and its concrete twin. ----
    int Get_Low_Bridge_EW_Neighbor_Mask(Cell const& cell);
    int Get_Low_Bridge_NS_Neighbor_Mask(Cell const& cell);
    int Get_Low_Bridge2_EW_Neighbor_Mask(Cell const& cell);
    int Get_Low_Bridge2_NS_Neighbor_Mask(Cell const& cell);
    bool Damage_Low_Bridge(Cell const& cell);
    bool Damage_Low_Bridge2(Cell const& cell);
    bool Damage_Low_Bridge_EW(Cell const& cell);
    bool Damage_Low_Bridge_NS(Cell const& cell);
    bool Damage_Low_Bridge2_EW(Cell const& cell);
    bool Damage_Low_Bridge2_NS(Cell const& cell);
    void Damage_Low_Bridge_Piece_EW(Cell const& cell);
    void Damage_Low_Bridge_Piece_NS(Cell const& cell);
    void Damage_Low_Bridge2_Piece_EW(Cell const& cell);
    void Damage_Low_Bridge2_Piece_NS(Cell const& cell);
    void Spring_Low_Bridge_Destroyed_EW(Cell cell);
    void Spring_Low_Bridge_Destroyed_NS(Cell cell);
    void Spring_Low_Bridge2_Destroyed_EW(Cell cell);
    void Spring_Low_Bridge2_Destroyed_NS(Cell cell);
    void DestroyWoodBridgeAt(Cell const& cell);
    void DestroyConcreteBridgeAt(Cell const& cell);
    void Destroy_Low_Bridge_Span(Cell const& cell);
    void Destroy_Low_Bridge2_Span(Cell const& cell);
    void Destroy_Low_Bridge_EW(Cell const& cell);
    void Destroy_Low_Bridge_NS(Cell const& cell);
    void Destroy_Low_Bridge2_EW(Cell const& cell);
    void Destroy_Low_Bridge2_NS(Cell const& cell);
    void Repair_Low_Bridge_Span(Cell const& cell);
    void Repair_Low_Bridge2_Span(Cell const& cell);
    void Repair_Low_Bridge_EW(Cell const& cell);
    void Repair_Low_Bridge_NS(Cell const& cell);
    void Repair_Low_Bridge2_EW(Cell const& cell);
    void Repair_Low_Bridge2_NS(Cell const& cell);

    // The cells around a centre in rings of growing distance, and the step from each toward it.
    static Cell const (&RadiusOffset)[RADIUS_COUNT];
    static int const RadiusCount[12];
    static Cell const (&OcclusionOffset)[OCCLUSION_COUNT];

    HashTableClass<unsigned int, unsigned int>* ZoneConnectionHash;
    unsigned short* MovementZoneTables[MZONE_COUNT];
    int ZoneCount;
    DynamicVectorClass<ZoneConnectionClass> ZoneConnections;
    CellZoneStruct* CellZones;
    int CellZoneCount;
    CellSubzoneStruct* CellSubzones;
    unsigned SubzoneCount[SUBZONE_LAYERS];
    HashTableClass<unsigned int, SubzoneConnectionStruct>* SubzoneConnectionHash[SUBZONE_LAYERS];
    DynamicVectorClass<SubzoneTrackingStruct> SubzoneTracking[SUBZONE_LAYERS];
    DynamicVectorClass<Cell> BridgeCollapseList;
    TRect<int> MapSize;
    TRect<int> LocalSize;
    int IterX;
    int IterY;
    int IterRowLeft;
    CellClass** IterSlot;
    int LocalIterX;
    int LocalIterY;
    int CellBounds[4];
    int TotalValue;
    VectorClass<CellClass*> Cells;
    int MaxLevel;
    int MaxWidth;
    int MaxHeight;
    int MaxCells;
    CrateClass Crates[CRATE_MAX];
    unsigned char RedrawCounter;
    DynamicVectorClass<Cell> TaggedCells;

    // Subzone indices of a layer stop at SUBZONE_MOST, and a legal map (up to 256 x 255 with
    // varied ground) can need more in layer 0, or even in all three. A layer that would pass the
    // last index is numbered instead in the blocks of the layer above it (as that layer was), so
    // that it equals that layer cell for cell and every subzone still has one parent. A layer of
    // 8 x 8 blocks that would pass SUBZONE_OVERFLOW - 1 gives every cell it can number no more the
    // overflow subzone of its passability class, linked to every neighbour its level allows; later
    // block updates of that layer add to those links and never remove them. Every passable cell
    // thus keeps a subzone, so the path finder reaches it: through an overflow subzone the
    // corridor is wide and only the cell search decides.
    unsigned char SubzoneBlockLayer[SUBZONE_LAYERS] = {0, 1, 2};
    // Whether the last whole build of a layer gave out overflow subzones.
    bool SubzoneOverflowed[SUBZONE_LAYERS] = {};

private:
    // The visible-rectangle test on a rectangle of the map's units.
    bool In_View(TRect<int> const& rect, int x, int y, int level, bool sloped) const;
    void Free_Zone_Tables();
    void Free_Movement_Zone_Tables();
    // The two cheap zone updates after one cell changed.
    void Update_Cell_Zone_From_Ring(Cell const& cell, bool constructive);

    // The cell at a position inside CellBounds, or null: the bridge walks never reach the dummy.
    CellClass* Cell_At(Cell const& cell) const;
    // Adds the pair of two zones to the zone adjacency unless present.
    void Add_Zone_Pair(int a, int b);
    // Puts a link into a layer's connection table unless its key is there. A fill's own links
    // (`flood`) share their low half with no other fill's, so a short list of that fill decides.
    void Add_Subzone_Link(int layer, unsigned high, unsigned low, bool diagonal, bool flood);
    // Moves a layer's connection table into the link lists.
    void Copy_Subzone_Links(int layer);
    // Appends the record of a subzone seeded at a cell.
    void Add_Subzone_Record(int layer, int at, Cell const& seed);
    // Numbers a layer in blocks of layer `block_layer`'s size; false when an index would pass the
    // last one and the blocks are smaller than 8 x 8, where the numbering is abandoned.
    bool Number_Subzones(int layer, int block_layer);
    // Gives the cell at a record the overflow subzone of its class and links it to its numbered
    // neighbours.
    void Take_Overflow_Subzone(int layer, int at);
    // Says once per map that a layer could not be numbered in its own blocks.
    void Say_Subzone_Limit(int layer, int block_layer);
    // The lanes of a connection: a bridge's three; a tunnel's centre, and with `tunnel_sides` the
    // two beside it (false when a side cell has no tube).
    bool Connection_Lanes(ZoneConnectionClass const& connection, bool tunnel_sides, Cell (&lanes)[3][2],
                          int& count) const;
    // Adds (or removes) the links of a connection's lanes in the lists of every layer.
    void Change_Connection_Links(ZoneConnectionClass const* connection, bool add);
    // The first connection that passes the cell within 3, after a rebuild of the list when none
    // does; -1 when still none.
    int Bridge_Connection_Near(Cell const& cell);
    // The two ends of a bridge span that a walker meets from a cell, CELL_NONE where it meets none.
    void Bridge_Span_Ends(Cell const& cell, FacingType& facing, Cell& forward, Cell& backward) const;
    // Whether a walk in a facing over the cells that carry a bridge ends on a bridge tile that is
    // not rock: the end an inactive span still reaches.
    bool Bridge_Walk_Reaches_End(Cell const& cell, FacingType facing) const;
    // The in-radar cells of the sized map, made as one allocation and laid out in square tiles of
    // the table: the whole-map walks (screen row by screen row) and the walks along table rows both
    // read cells that lie near each other. Left as they are by the no-init constructor, as the
    // table that points into them is.
    CellClass* CellBlock;
    int CellBlockCount;
    int CellBlockWidth;
    int CellBlockHeight;
    bool In_Cell_Block(CellClass const* cell) const;
    // Ends every cell of the table and frees the block; the table keeps its length.
    void Release_All_Cells();
    // Makes the block for MapSize and points the table's in-radar slots at its storage, where the
    // cells are then constructed in table order (their IDs come in that order).
    void Make_Cell_Block();

    // Whether this map has said that a layer could not be numbered in its own blocks.
    bool SubzoneLimitSaid = false;
    // Whether a zone fill of this map has said that it ran out of zone numbers.
    bool ZoneLimitSaid = false;
};

// The movement zone type's answer per passability class: 1 passable, 2 blocked, 3 never.
extern int MZonePassability[MZONE_COUNT][PASSABILITY_COUNT];
// The neighbouring zone most recently found adjacent while one zone is filled.
extern int LastAdjacentZone;
// The movement zone type that best suits two others, -1 for none.
int Find_Compatible_Passability_Row(int a, int b);
// The two quadrants of the source and of the destination region block that face each other,
// by the direction between the two regions.
extern int const FromRegionQuadrants[8][2];
extern int const ToRegionQuadrants[8][2];

// The smallest rectangle holding both, as the map's redraw areas join (see the definition).
TRect<int> Union(TRect<int> const& a, TRect<int> const& b);

// The dummy cell: one per program, re-initialised where the map says; the base edition's name
// for it is BlubCell.

extern CellClass InvalidCell;
extern CellClass& BlubCell;

// One shift-and-add and one unsigned comparison: negative slots compare as huge.
inline CellClass& MapClass::operator[](Cell const& cell) const {
    unsigned const slot = unsigned(cell.X + cell.Y * MAP_CELL_W);
    if (slot < unsigned(Cells.VectorMax)) {
        CellClass* const found = Cells.Vector[slot];
        if (found != nullptr) return *found;
    }
    return Invalid_Cell_At(cell);
}

inline bool MapClass::Is_Valid(Cell const& cell) const {
    unsigned const slot = unsigned(cell.X + cell.Y * MAP_CELL_W);
    return slot < unsigned(Cells.VectorMax) && Cells.Vector[slot] != nullptr;
}

// The map layer's part of a map file's reading and writing: the [Map] size (sizes that the table
// cannot hold are refused with one line naming the file), every packed ground section present,
// and the version 5 section written from a buffer of its own.
class INIClass;
bool Get_Map_Size(INIClass const& ini, char const* file, TRect<int>& size);
void Read_Map_Ground(MapClass& map, INIClass const& ini);
// Reads one packed ground section of version 1 to 5 (`Read_Binary_1` ... `Read_Binary_5`).
bool Read_Ground_Section(MapClass& map, int version, Straw& straw);
int Write_Map_Ground(MapClass& map, INIClass& ini);
extern char const* const GroundSectionNames[5];

#if TV2_EDITION_QM
namespace Unsorted {
// The spread table under its second name.
extern Cell const (&CellSpreadTable)[MapClass::RADIUS_COUNT];
} // namespace Unsorted
#endif

// Offsets of the cliff and shore pieces and of the four threat-region quadrants.
extern Cell const CliffVariantOffsets[40];
extern Cell const ShorePieceOffsets[42];
extern Cell const RegionQuadrantOffsets[4];

// Span ends and starts of the bridge tile sets, by the cell's tile number in the caller's set.
bool Is_Bridge_Span_End(int number, int facing, CellClass* cell);
bool Is_Bridge_Span_Start(int number, CellClass* cell);
// The middle cell of the low-bridge slice that holds the cell, in the family whose overlays start
// at `family_first` (74 wood, 205 concrete); CELL_NONE for a cell of neither axis of the family.
Cell Low_Bridge_Middle(Cell const& cell, int family_first);
