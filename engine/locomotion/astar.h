// The path finder: an A* over the map's subzones picks a corridor, an A* over the cells inside it
// finds the facings, and the smoothing straightens them; one object, Search, serves every mover.
// Also the map's diamond-packed cell numbering that per-cell arrays of other subsystems use.
#pragma once

#include <vector>

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "map/pqueue.h"

class CellClass;
class FootClass;

// How hard a search steers round moving objects: 0 not at all, 1 round the one ahead when it can
// mark something, 2 round everything ahead.
enum ObstacleAvoidanceType : int { AVOID_NONE, AVOID_SOME, AVOID_ALL };

// A path step through a tube, and the mark of a facing the smoothing deleted.
static constexpr FacingType FACING_TUBE = FacingType(8);
static constexpr FacingType FACING_DELETED = FacingType(-2);

struct PathStruct {
    Cell Start;
    // f of the goal node, truncated; at least 1.
    int Cost;
    // Cells on the path, start and goal included: Length - 1 facings, then -1.
    int Length;
    FacingType* Facings;
    int Unused1;
    int Unused2;
    // The level of every path cell but the last.
    int* Heights;
    int Unused3;
};

class AStarClass {
public:
    enum {
        OPEN_NODE_COUNT = 65536,
        PATH_NODE_COUNT = 131072,
        HIER_NODE_COUNT = 10000,
        CORRIDOR_LENGTH = 500,
        LEVELS = 3,
        // Expansions of a search without a limit.
        STEP_LIMIT = 0xFFF7,
        // A search that would finish on exactly this expansion fails.
        FAILING_EXPANSION = 10000,
    };

    struct PathNodeStruct {
        int Slot; // X + Y x 512
        int Level;
        PathNodeStruct* Parent;
    };
    struct OpenNodeStruct {
        PathNodeStruct* Node;
        float G;
        float Priority; // f: g plus the straight distance to the goal
        int Depth;      // the start has 1
    };
    struct HierNodeStruct {
        int Parent;
        unsigned Subzone;
        float Priority; // the cost so far
        int Depth;
    };
    // Why the last cell search gave no path, for the tests and the benchmark.
    enum FailType : int {
        FAIL_NONE,
        FAIL_NO_CELL,
        FAIL_SAME_CELL,
        FAIL_QUEUE_EMPTY,
        FAIL_STEP_LIMIT,
        FAIL_TEN_THOUSAND,
        FAIL_AT_START,
        FAIL_POOL_FULL,
        FAIL_ZONES_APART,
        FAIL_HIERARCHY,
    };

    AStarClass();
    ~AStarClass();
    AStarClass(AStarClass const&) = delete;
    AStarClass& operator=(AStarClass const&) = delete;

    // Sizes the per-cell tables to the map rectangle and sets MapCellStride to W + H + 1.
    void Update_Map_Dimensions(TRect<int> const& map_rect);
    // Sizes the per-subzone tables to the map's subzone counts.
    void Reset();
    void Clear();

    // `capacity` entries of `facings` may be written; a longer path keeps its first capacity - 1
    // facings and the closing -1.
    PathStruct* Find_Path(Cell const& start, Cell const& goal, FootClass* object, FacingType* facings,
                          int capacity, int max_steps = -1, MZoneType zone = MZONE_NONE,
                          ObstacleAvoidanceType avoidance = AVOID_NONE);
    PathStruct* Find_Path_Regular(Cell const& start, Cell const& goal, FootClass* object, FacingType* facings,
                                  int capacity, int max_steps, bool in_corridor);
    bool Find_Path_Hierarchical(Cell const& start, Cell const& goal, MZoneType zone, FootClass const* object);

    void Ban_Blocked_Subzone_Edges(FootClass const* object);
    void Ban_Neighborhood_Subzone_Edges(unsigned subzone, int level);
    void Ban_Subzone_Edge(unsigned a, unsigned b, int level);
    bool Subzone_Edge_Banned(unsigned a, unsigned b, int level) const;

    void Cut_Corners(PathStruct* path, FootClass* object);
    void Optimize_Moves(PathStruct* path, FootClass* object);
    int Try_Diagonal_Shortcut(FootClass* object, FacingType* facings, int* heights, int first_leg,
                              int second_leg, Cell& position);
    bool Plot_Straight_Line(FacingType* facings, int count, Cell const& from, Cell const& delta,
                            FootClass* object, int level, bool tolerant);
    void Splice_Path(FacingType* facings, int from_index, int to_index, int& cut_index, Cell& position);
    void Apply_Path_Collision_Avoidance(FootClass* object);
    FootClass* Find_Moving_Blocker(Cell const& cell, int level);
    // Estimated walking distance in cells, INT_MAX when the hierarchy finds no way.
    int Test_Cell_Walk(Cell const& from, Cell const& to, FootClass const* object, bool from_on_bridge,
                       bool to_on_bridge, MZoneType zone);
    bool Is_Visited(int, bool ground, int index) const;

    double Get_Movement_Cost(int from_slot, int to_slot, bool bridge, MoveType move);

    // ---- Fields, in the game's order ----
    bool CollisionAvoidance;
    float CostScale;
    bool EnterCheck;
    std::vector<PathNodeStruct> PathNodes;
    int PathNodeCount;
    std::vector<OpenNodeStruct> OpenNodes;
    int OpenNodeCount;
    PriorityQueueClass<OpenNodeStruct> OpenQueue;
    std::vector<int> GroundVisited;
    std::vector<int> BridgeVisited;
    std::vector<float> BridgeCost;
    std::vector<float> GroundCost;
    int Epoch;
    int Level;
    int GoalLevel;
    bool UseHierarchy;
    ObstacleAvoidanceType Avoidance;
    // Per hierarchy level: on-corridor mark, visited epoch, cost.
    std::vector<int> SubzoneMark[LEVELS];
    std::vector<int> SubzoneVisited[LEVELS];
    std::vector<float> SubzoneCost[LEVELS];
    std::vector<HierNodeStruct> HierNodes;
    int HierNodeCount;
    PriorityQueueClass<HierNodeStruct> HierQueue;
    unsigned Corridor[LEVELS][CORRIDOR_LENGTH];
    int CorridorCount[LEVELS];
    DynamicVectorClass<unsigned> BannedEdges[LEVELS];
    int Progress;
    Cell ProgressCell;

    // ---- Not the game's: what the last search did, for tests and the benchmark ----
    int Expansions;
    FailType LastFail;
    // Cell searches run by the last Find_Path, and the subzone tables' sizes at the last Reset.
    int RegularSearches;
    // Since the start: the Find_Path calls and the cells their searches expanded.
    unsigned long long Paths_Asked = 0;
    unsigned long long Cells_Expanded = 0;
    unsigned SubzoneSize[LEVELS];
    int ResetCount;

private:
    // Sizes the per-cell and per-subzone tables to the map and its subzones where they are not.
    void Make_Tables();
    bool Take_Nodes(OpenNodeStruct*& open, PathNodeStruct*& path);
    OpenNodeStruct* Create_Node(OpenNodeStruct const* parent, int slot, Cell const& goal, double step_cost);
    OpenNodeStruct* Create_Child(OpenNodeStruct const* parent, int slot, CellClass const* cell,
                                 CellClass const* from, Cell const& goal, double step_cost);
    PathStruct* Build_Final_Path(OpenNodeStruct const* goal, FacingType* facings, int capacity);
    int Cell_Index(Cell const& cell) const;
    bool Corridor_Chain(HierNodeStruct const& found, int level);
    void Toggle_Mark(CellClass& cell);
    void Mark_Planned_Path(FootClass const& mover);

    PathStruct Result;
    std::vector<int> HeightBuffer;
    // The cells the avoidance marking toggled, toggled back by its second application.
    std::vector<Cell> MarkedCells;
    bool MarksApplied;
    int Stride;
    Cell StartCell;
};

extern AStarClass Search;

// Slots of per-cell arrays in the diamond-packed numbering: 2 x W x (H + 4).
int Map_Cell_Count();
// A map cell's index in that numbering: W x (x + y - W - 1) + ((x - y + W - 1) >> 1).
int Map_Cell_Index(Cell const& cell);
// The cell reached from `start` by `count` steps in the given facings; a facing of 8 jumps to the
// exit of the tube at the cell reached ((0, 0) when none starts there); -1 ends the walk.
Cell Follow_Path(Cell const& start, int count, FacingType const* facings);
// The facing of the step from b to a: -1 for the same cell, 8 when they are not neighbours.
FacingType Facing_Between(Cell const& a, Cell const& b);
