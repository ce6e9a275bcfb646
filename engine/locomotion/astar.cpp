// The path finder's cell search, its subzone corridor with the bans and retries, the smoothing of
// the staircase it finds, and the collision-avoidance marks.
#include "locomotion/astar.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "display/mouse.h"
#include "foundation/debugline.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/startup.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/tube.h"
#include "rmg/mapgen.h"
#include "rules/techtype.h"
#include "techno/foot.h"
#include "units/unittype.h"

// Finds cell paths for moving objects. Find_Path first has Find_Path_Hierarchical mark a corridor
// of subzones, from the coarsest level to the finest, and then lets Find_Path_Regular run a
// best-first cell search held mostly to that corridor. A failed round bans links between subzones
// and tries again, and a plain search without a corridor is the last resort. The chain of nodes
// found becomes a list of facings, which Cut_Corners and Optimize_Moves rewrite in place. The
// searches share one set of node pools, tables and epoch stamps, so Clear must run before a new
// one, and a returned path lasts until the next path is built.
AStarClass Search;

namespace astar_detail {

// Indexed by MoveType. The cell search turns away a move above MOVE_TEMP before it reads a cost,
// so the entries past that one do not affect its paths.
double const MoveCosts[MOVE_COUNT] = {1, 1000, 1, 1, 60, 20, 8, 10000};
// Prefers the straight facings, north first, when two steps cost the same.
double const FacingCosts[FACING_COUNT] = {0.001, 0.005, 0.002, 0.006, 0.003, 0.007, 0.004, 0.008};
// Indexed by facing. A slot is x + y * 512, so one step north is -512 and one north-east is -511;
// the search moves to a neighbour with one addition.
int const SlotOffsets[FACING_COUNT] = {-512, -511, 1, 513, 512, 511, -1, -513};
// Indexed by a subzone's passability class: what entering it adds to a corridor's cost. The
// corridor search treats a class outside 0 to 7 as 7.
float const PassabilityScores[8] = {1, 0, 0, 1, 1, 0, 1, 1};
// Indexed (dy + 1, dx + 1) of a step.
int const StepFacings[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};

// The inverse of Cell_Slot: slot 2563 is 5 * 512 + 3, the cell (3, 5). The two agree only while
// MAP_CELL_W is 512.
Cell Slot_Cell(int slot) {
    return Cell(short(slot & 511), short(slot >> 9));
}

int Cell_Slot(Cell const& cell) {
    return cell.X + cell.Y * MapClass::MAP_CELL_W;
}

// The sign tests are needed because a negative X can still give a valid slot: (-1, 1) would work
// out as 511, which is the cell (511, 0).
CellClass* Cell_Ptr(Cell const& cell) {
    unsigned const slot = unsigned(Cell_Slot(cell));
    if (cell.X < 0 || cell.Y < 0 || slot >= unsigned(Map.Cells.VectorMax)) return nullptr;
    return Map.Cells.Vector[slot];
}

// The number of steps between two cells on open ground, where a diagonal step counts the same as a
// straight one.
int Chebyshev(int dx, int dy) {
    return std::max(std::abs(dx), std::abs(dy));
}

// The exit of the tube whose entrance is the cell; none without one.
bool Tube_Exit(CellClass const* cell, Cell& exit) {
    // When it returns false, exit keeps what the caller put there. Callers that ignore the result
    // therefore set it to (0, 0) first.
    if (cell == nullptr) return false;
    TubeClass const* tube = cell->Get_Tunnel();
    if (tube == nullptr) return false;
    exit = tube->ExitCell;
    return true;
}

// Rounds a 16-bit direction to the nearest of eight facings. The shift leaves 16 sectors, adding 1
// and halving rounds them, and the mask wraps the top: 0x2000 gives 2, then 1, north-east; 0xF000
// gives 15, then 8, which wraps to 0, north.
int Eight_Facing(DirType dir) {
    return (((dir.Raw >> 12) + 1) >> 1) & 7;
}

bool Is_Unit_Or_Infantry(ObjectClass const* object) {
    RTTIType const kind = object->Fetch_RTTI();
    return kind == RTTI_UNIT || kind == RTTI_INFANTRY;
}

FootClass* As_Foot(ObjectClass* object) {
    if (object == nullptr) return nullptr;
    RTTIType const kind = object->Fetch_RTTI();
    if (kind == RTTI_UNIT || kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT)
        return static_cast<FootClass*>(object);
    return nullptr;
}

bool Is_Train(FootClass const* object) {
    TechnoTypeClass const* type = object != nullptr ? object->Techno_Type_Class() : nullptr;
    return type != nullptr && type->IsTrain;
}

// Without zone tables it answers 0, a valid-looking subzone, so callers still check the number
// against the size of the records or marks they index.
int Subzone_Of(Cell const& cell, int level) {
    if (Map.CellSubzones == nullptr || Map.CellZoneCount <= 0) return 0;
    return Map.CellSubzones[Map.Get_Cell_Zone_Index(cell)].Subzone[level];
}

// Also hands back the owner through house. With no object or no owner the weight is 0, and callers
// then leave threat out of their sums.
double Threat_Weight(FootClass const* object, HouseClass const*& house) {
    house = object != nullptr ? object->Owner_HouseClass() : nullptr;
    if (object == nullptr || house == nullptr) return 0.0;
    return object->Threat_Avoidance_Value();
}

// The level the walk of a straight replacement reaches in the next cell.
int Next_Level(CellClass const& next, int level) {
    // A bridge deck lies 4 levels above its ground. At level 6 over ground level 2 the walk stays
    // on the deck if the next cell has a bridge there, else it drops to the ground at 2.
    return next.Level + ((level - next.Level == 4 && next.Is_Bridge_Here()) ? 4 : 0);
}

void Say_Full(char const* what, int count) {
    std::fprintf(stderr, "astar: the %s pool of %d is full; the search fails\n", what, count);
}

} // namespace astar_detail

using namespace astar_detail;

// The queues get one slot more than the pools because their root sits at index 1. The pools have
// their full size from the start, so pointers to nodes stay valid while a search takes more of
// them. An epoch of -1 makes the first Clear wipe the tables.
AStarClass::AStarClass()
    : CollisionAvoidance(true), CostScale(1.0f), EnterCheck(true), PathNodes(PATH_NODE_COUNT),
      PathNodeCount(0), OpenNodes(OPEN_NODE_COUNT), OpenNodeCount(0), OpenQueue(OPEN_NODE_COUNT + 1),
      Epoch(-1), Level(0), GoalLevel(0), UseHierarchy(true), Avoidance(AVOID_NONE),
      HierNodes(HIER_NODE_COUNT), HierNodeCount(0), HierQueue(HIER_NODE_COUNT + 1), Corridor(),
      CorridorCount(), Progress(0), ProgressCell(0, 0), Expansions(0), LastFail(FAIL_NONE),
      RegularSearches(0), SubzoneSize(), ResetCount(0), Result(), MarksApplied(false), Stride(0),
      StartCell(0, 0) {
    MarkedCells.reserve(64);
}

AStarClass::~AStarClass() = default;

namespace {

// Empty and without storage: a table not yet needed holds no memory.
template <class T> void Release(std::vector<T>& table) {
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<T>().swap(table);
}

} // namespace

namespace {

// A map that keeps asking for corridors too long to keep says so once.
bool Corridor_Said = false;

// The flag does more than silence the message: once set, Find_Path_Hierarchical counts links
// first, until Update_Map_Dimensions resets it for a new map.
void Say_Corridor_Too_Long(int count) {
    if (!Corridor_Said)
        std::fprintf(stderr, "astar: a corridor of %d subzones passes the %d kept; the search fails\n", count,
                     int(AStarClass::CORRIDOR_LENGTH));
    Corridor_Said = true;
}

// The fewest links between two subzones, over every link the search may follow, is at least
// `limit`: then every corridor the search could find is too long to keep. Breadth first over the
// subzones the search may enter (its bans aside), without its costs and its queue.
std::vector<int> HopStamp;
std::vector<unsigned> HopQueue;
// A subzone counts as seen when its stamp equals this epoch, so a new count starts without wiping
// the stamps.
int HopEpoch = 0;

// s and g must lie below the number of usable records. It returns true as well when g cannot be
// reached, since no corridor exists then either. With limit 3 it looks at what lies 1 and 2 links
// away and answers true as soon as 3 would be next.
template <class Open>
bool Hops_At_Least(DynamicVectorClass<SubzoneTrackingStruct> const& records, size_t usable, int s, int g,
                   int limit, Open const& open) {
    size_t const count = std::min(size_t(records.Count()), usable);
    if (HopStamp.size() < count) {
        HopStamp.assign(count, 0);
        HopEpoch = 0;
    }
    // Raising the epoch past INT_MAX would overflow, so the stamps are wiped and the count starts
    // over.
    if (HopEpoch == INT_MAX) {
        std::fill(HopStamp.begin(), HopStamp.end(), 0);
        HopEpoch = 0;
    }
    int const epoch = ++HopEpoch;
    HopQueue.clear();
    HopQueue.push_back(unsigned(s));
    HopStamp[size_t(s)] = epoch;
    size_t head = 0;
    for (int depth = 0; head < HopQueue.size(); ++depth) {
        // What is found from here lies `depth` + 1 links away.
        if (depth + 1 >= limit) return true;
        // end is fixed before the queue grows, so one turn of the outer loop handles exactly one
        // depth.
        for (size_t const end = HopQueue.size(); head < end; ++head) {
            auto const& links = records[int(HopQueue[head])].Connections;
            for (int j = 0; j < links.Count(); ++j) {
                unsigned const t = links[j].Subzone;
                // One closed to the search is looked at once too.
                if (t >= count || HopStamp[t] == epoch) continue;
                HopStamp[t] = epoch;
                if (!open(t)) continue;
                if (t == unsigned(g)) return false;
                HopQueue.push_back(t);
            }
        }
    }
    return true;
}

} // namespace

// The tables take their memory at the first search: a map loads without them. Until then every
// read of them is range-checked and answers as a table of zeros does, since no search's epoch is
// zero.
void AStarClass::Update_Map_Dimensions(TRect<int> const& map_rect) {
    // This stride numbers the cells of the search tables. It differs from the 512 of map slots, so
    // an index of one kind must not be used in the other's tables.
    MapCellStride = map_rect.Width + map_rect.Height + 1;
    Stride = MapCellStride > 0 ? MapCellStride : 0;
    Corridor_Said = false;
    Release(GroundVisited);
    Release(BridgeVisited);
    Release(BridgeCost);
    Release(GroundCost);
}

// Takes over the map's current subzone counts and drops the tables sized by the old ones;
// Make_Tables builds them again at the next search. It must run after Map.SubzoneCount changes, or
// the tables keep the old size.
void AStarClass::Reset() {
    for (int level = 0; level < LEVELS; ++level) {
        unsigned const count = Map.SubzoneCount[level];
        Release(SubzoneMark[level]);
        Release(SubzoneVisited[level]);
        Release(SubzoneCost[level]);
        SubzoneSize[level] = count;
    }
    ResetCount++;
}

// Allocates a table only when its size is out of date. Tables that stay keep their old stamps,
// which mean nothing once Clear has raised the epoch.
void AStarClass::Make_Tables() {
    size_t const count = size_t(Stride) * size_t(Stride);
    if (GroundVisited.size() != count) {
        GroundVisited.assign(count, 0);
        BridgeVisited.assign(count, 0);
        BridgeCost.assign(count, 0.0f);
        GroundCost.assign(count, 0.0f);
    }
    for (int level = 0; level < LEVELS; ++level) {
        size_t const subzones = SubzoneSize[level];
        if (SubzoneMark[level].size() == subzones) continue;
        SubzoneMark[level].assign(subzones, 0);
        SubzoneVisited[level].assign(subzones, 0);
        SubzoneCost[level].assign(subzones, 0.0f);
    }
}

// Makes the pools, the queues and the marks of the last search void without touching the big
// tables: raising Epoch outdates their stamps at once. The banned edges are kept, because the
// rounds of Find_Path rely on them after a Clear.
void AStarClass::Clear() {
    PathNodeCount = 0;
    OpenNodeCount = 0;
    OpenQueue.Clear();
    HierNodeCount = 0;
    HierQueue.Clear();
    int const before = Epoch;
    // After INT_MAX the epoch goes on from INT_MIN and climbs back to -1. There the tables are
    // wiped, so stamps of the earlier cycle cannot match again, and the second increment below
    // skips 0, the value of fresh tables.
    Epoch = before == INT_MAX ? INT_MIN : before + 1;
    if (before == -1) {
        std::fill(GroundVisited.begin(), GroundVisited.end(), 0);
        std::fill(BridgeVisited.begin(), BridgeVisited.end(), 0);
        for (int level = 0; level < LEVELS; ++level) {
            std::fill(SubzoneMark[level].begin(), SubzoneMark[level].end(), 0);
            std::fill(SubzoneVisited[level].begin(), SubzoneVisited[level].end(), 0);
            std::fill(SubzoneCost[level].begin(), SubzoneCost[level].end(), 0.0f);
        }
        Epoch++;
    }
}

// Answers -1 outside the tables. It counts with Stride, not with the map's slot width.
int AStarClass::Cell_Index(Cell const& cell) const {
    if (cell.X < 0 || cell.Y < 0 || cell.X >= Stride || cell.Y >= Stride) return -1;
    return cell.X + cell.Y * Stride;
}

bool AStarClass::Is_Visited(int, bool ground, int index) const {
    if (index < 0 || size_t(index) >= GroundVisited.size()) return false;
    return (ground ? GroundVisited[size_t(index)] : BridgeVisited[size_t(index)]) == Epoch;
}

// Takes one node from each pool, or none: both are checked before either count moves. A full pool
// is reported once per run of the program, and the search then ends with FAIL_POOL_FULL.
bool AStarClass::Take_Nodes(OpenNodeStruct*& open, PathNodeStruct*& path) {
    if (OpenNodeCount >= OPEN_NODE_COUNT) {
        static bool said;
        if (!said) Say_Full("open node", OPEN_NODE_COUNT);
        said = true;
        return false;
    }
    if (PathNodeCount >= PATH_NODE_COUNT) {
        static bool said;
        if (!said) Say_Full("path node", PATH_NODE_COUNT);
        said = true;
        return false;
    }
    open = &OpenNodes[size_t(OpenNodeCount++)];
    path = &PathNodes[size_t(PathNodeCount++)];
    return true;
}

// With no parent it makes the start node, whose level comes from Level, so that must be set before
// the call. Depth counts cells, not steps, and starts at 1. Returns null when a pool is full.
AStarClass::OpenNodeStruct* AStarClass::Create_Node(OpenNodeStruct const* parent, int slot, Cell const& goal,
                                                    double step_cost) {
    OpenNodeStruct* open = nullptr;
    PathNodeStruct* path = nullptr;
    if (!Take_Nodes(open, path)) return nullptr;
    Cell const here = Slot_Cell(slot);
    CellClass const* cell = Cell_Ptr(here);
    int const cell_level = cell != nullptr ? cell->Level : 0;
    path->Slot = slot;
    open->Node = path;
    if (parent != nullptr) {
        PathNodeStruct const* up = parent->Node;
        path->Parent = const_cast<PathNodeStruct*>(up);
        path->Level = cell_level;
        CellClass const* from = Cell_Ptr(Slot_Cell(up->Slot));
        // Decides between deck and ground in a bridge cell. A walker already on the deck stays
        // there, and one coming from a cell without a bridge steps onto it from 2 to 4 levels
        // above the ground below. From level 6 to a bridge over ground 2 the drop is 4 and the
        // node gets level 6; from level 2 the drop is 0 and it passes beneath.
        if (cell != nullptr && cell->Is_Bridge_Here() && from != nullptr) {
            bool const on_deck = from->Is_Bridge_Here() && up->Level == from->Level + 4;
            int const drop = up->Level - cell_level;
            if (on_deck || (!from->Is_Bridge_Here() && drop >= 2 && drop <= 4)) path->Level = cell_level + 4;
        }
        open->G = float(double(parent->G) + step_cost);
        open->Depth = parent->Depth + 1;
    } else {
        path->Parent = nullptr;
        path->Level = Level;
        open->G = 0.0f;
        open->Depth = 1;
    }
    int const dx = here.X - goal.X, dy = here.Y - goal.Y;
    // The priority is the cost so far plus the straight-line distance to the goal: after a cost of
    // 5 with 3 by 4 cells to go it is 10.
    open->Priority = float(double(open->G) + fastmath::sqrt(double(dx * dx + dy * dy)));
    return open;
}

// Create_Node for a neighbour of the node expanded, whose cell and the parent's the caller holds.
inline AStarClass::OpenNodeStruct* AStarClass::Create_Child(OpenNodeStruct const* parent, int slot,
                                                            CellClass const* cell, CellClass const* from,
                                                            Cell const& goal, double step_cost) {
    OpenNodeStruct* open = nullptr;
    PathNodeStruct* path = nullptr;
    if (!Take_Nodes(open, path)) return nullptr;
    int const cell_level = cell->Level;
    PathNodeStruct const* up = parent->Node;
    path->Slot = slot;
    path->Parent = const_cast<PathNodeStruct*>(up);
    path->Level = cell_level;
    open->Node = path;
    // The same deck rule as in Create_Node. A change to one has to be made in the other, or a
    // start node and its children would disagree about levels.
    if (cell->Is_Bridge_Here() && from != nullptr) {
        bool const on_deck = from->Is_Bridge_Here() && up->Level == from->Level + 4;
        int const drop = up->Level - cell_level;
        if (on_deck || (!from->Is_Bridge_Here() && drop >= 2 && drop <= 4)) path->Level = cell_level + 4;
    }
    open->G = float(double(parent->G) + step_cost);
    open->Depth = parent->Depth + 1;
    int const dx = (slot & 511) - goal.X, dy = (slot >> 9) - goal.Y;
    open->Priority = float(double(open->G) + fastmath::sqrt(double(dx * dx + dy * dy)));
    return open;
}

// The cost of a step before CostScale and the facing's small extra are applied. A move outside the
// table is charged as MOVE_NO.
double AStarClass::Get_Movement_Cost(int, int to_slot, bool bridge, MoveType move) {
    int const index = int(move) >= 0 && int(move) < MOVE_COUNT ? int(move) : MOVE_NO;
    double cost = MoveCosts[index];
    CellClass* target = to_slot >= 0 && to_slot < Map.Cells.VectorMax ? Map.Cells.Vector[to_slot] : nullptr;
    // A cell held by something that may move on is judged by the avoidance in force: 1000 under
    // AVOID_ALL, 4 under AVOID_SOME, and otherwise by following who is waiting for whom.
    if (move == MOVE_MOVING_BLOCK) {
        if (Avoidance == AVOID_ALL) {
            cost = 1000;
        } else if (Avoidance == AVOID_SOME) {
            cost = 4;
        } else if (target != nullptr) {
            // Follows the chain of movers: one that is going on clears the way, one that stays blocks.
            ObjectClass* object = bridge ? target->AltOccupierPtr : target->OccupierPtr;
            int steps = 0;
            for (;;) {
                // Ten links end the walk with cost 4, which also stops it when movers wait for
                // each other in a ring.
                if (steps == 10) {
                    cost = 4;
                    break;
                }
                // The chain has come to a cell with nobody on that layer, so the movers can go on
                // and the table's cost stands.
                if (object == nullptr) break;
                FootClass* foot = As_Foot(object);
                if (foot == nullptr) {
                    cost = 4;
                    break;
                }
                int heading;
                // One under way is taken to go on where it faces; one standing still is judged by
                // the first step of its planned path.
                if (foot->Speed != 0.0) {
                    heading = Eight_Facing(foot->PrimaryFacing.Current());
                } else {
                    heading = foot->Path[0];
                    if (heading == FACING_NONE) break;
                }
                Cell const next = Adjacent_Cell(foot->Get_Cell(), FacingType(heading));
                CellClass* ahead = Cell_Ptr(next);
                if (ahead == nullptr) break;
                bool const deck = ahead->Is_Bridge_Here() &&
                                  (foot->OnBridge || foot->Location.Z / LEVEL_LEPTON_H - ahead->Level >= 3);
                object = deck ? ahead->AltOccupierPtr : ahead->OccupierPtr;
                steps++;
            }
        }
    }
    // The flag is set by Apply_Path_Collision_Avoidance for the length of one search, so marked
    // cells stay usable but cost four times as much.
    if (target != nullptr && (target->Flags & CellClass::FLAG_PATH_AVOIDANCE) != 0) cost *= 4;
    return cost;
}

// Walks the parents back from the finish and fills the facings from the end. A depth of 4 gives
// three facings and the closing -1 at index 3. A path too long for the buffer loses its far end:
// with depth 30 and capacity 24 the first 23 facings are kept. Result and its heights belong to
// the search and are overwritten by the next path.
PathStruct* AStarClass::Build_Final_Path(OpenNodeStruct const* goal, FacingType* facings, int capacity) {
    Result.Cost = fastmath::Trunc32(goal->Priority);
    Result.Length = goal->Depth;
    Result.Facings = facings;
    Result.Unused1 = 0;
    Result.Unused2 = 0;
    Result.Unused3 = 0;
    if (HeightBuffer.size() < size_t(capacity)) HeightBuffer.resize(size_t(capacity));
    Result.Heights = HeightBuffer.data();
    // Only the first capacity - 1 facings fit with the closing -1.
    int const kept = std::min(goal->Depth, capacity);
    PathNodeStruct const* later = goal->Node;
    for (int i = goal->Depth - 2; i >= 0 && later != nullptr; --i) {
        PathNodeStruct const* earlier = later->Parent;
        if (earlier == nullptr) break;
        if (i < kept - 1) {
            Cell const a = Slot_Cell(earlier->Slot), b = Slot_Cell(later->Slot);
            int const dx = b.X - a.X, dy = b.Y - a.Y;
            // Two nodes more than one cell apart can only be joined by a tube.
            int facing = FACING_TUBE;
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1) facing = StepFacings[dy + 1][dx + 1];
            // The level before step i is taken, not the one after it; the smoothing starts its
            // trial walks from this height.
            Result.Heights[i] = earlier->Level;
            facings[i] = FacingType(facing);
        }
        later = earlier;
    }
    facings[kept - 1] = FACING_NONE;
    Result.Length = kept;
    Result.Start = StartCell;
    // A path that was found does not report a cost of 0.
    if (Result.Cost == 0) Result.Cost = 1;
    return &Result;
}

// The cell search itself. Clear must have run since the last search, because the pools are not
// emptied here. It returns the shared Result, or null with the reason in LastFail. With
// in_corridor set, it relies on the level 0 marks that Find_Path_Hierarchical left under the
// current epoch.
PathStruct* AStarClass::Find_Path_Regular(Cell const& start, Cell const& goal, FootClass* object,
                                          FacingType* facings, int capacity, int max_steps,
                                          bool in_corridor) {
    assert(MainThread == 0 || GetCurrentThreadId() == MainThread);
    Make_Tables();
    RegularSearches++;
    Expansions = 0;
    LastFail = FAIL_NONE;
    CellClass* start_cell = Cell_Ptr(start);
    CellClass* goal_cell = Cell_Ptr(goal);
    if (start_cell == nullptr || goal_cell == nullptr || object == nullptr || facings == nullptr ||
        capacity < 1 || Cell_Index(start) < 0 || Cell_Index(goal) < 0) {
        LastFail = FAIL_NO_CELL;
        return nullptr;
    }
    bool const aircraft = object->Fetch_RTTI() == RTTI_AIRCRAFT;
    bool const train = Is_Train(object);
    // Away from aircraft, a goal with a bridge means its deck, 4 levels up, while the start counts
    // as the deck only when the object says it is on the bridge.
    GoalLevel = goal_cell->Level + ((!aircraft && goal_cell->Is_Bridge_Here()) ? 4 : 0);
    Level = start_cell->Level + ((!aircraft && object->OnBridge) ? 4 : 0);
    if (train && start_cell->Is_Bridge_Here() && std::abs(object->Location.Z / LEVEL_LEPTON_H - Level) >= 3)
        Level += 4;
    Progress = 0;
    ProgressCell = start;
    StartCell = start;

    OpenNodeStruct* node = Create_Node(nullptr, Cell_Slot(start), goal, 0.0);
    if (node == nullptr) {
        LastFail = FAIL_POOL_FULL;
        return nullptr;
    }
    // The level is compared too: standing under a bridge is not the same place as standing on it.
    if (start == goal && Level == GoalLevel) {
        LastFail = FAIL_SAME_CELL;
        return nullptr;
    }
    // The marks change the map's own cells. From here on a failure must break out of the loop
    // rather than return, so that the matching call at the end takes them back.
    if (Avoidance != AVOID_NONE) Apply_Path_Collision_Avoidance(object);

    int const start_index = Cell_Index(start);
    // Stamps the start with cost 0 on the layer the object stands on, so that the search does not
    // give it a second node.
    if (Level > start_cell->Level) {
        BridgeVisited[size_t(start_index)] = Epoch;
        BridgeCost[size_t(start_index)] = 0.0f;
    } else {
        GroundVisited[size_t(start_index)] = Epoch;
        GroundCost[size_t(start_index)] = 0.0f;
    }
    // Keeps a train from turning back: the three cells behind it are stamped as already reached at
    // no cost. Facing north (0), these are the facings 3, 4 and 5.
    if (train) {
        int const own = Eight_Facing(object->PrimaryFacing.Current());
        for (int k = 0; k < FACING_COUNT; ++k) {
            int const diff = (k - own) & 7;
            if (diff < 3 || diff > 5) continue;
            Cell const behind = Adjacent_Cell(start, FacingType(k));
            CellClass const* cell = Cell_Ptr(behind);
            int const index = Cell_Index(behind);
            if (cell == nullptr || index < 0) continue;
            // The cell behind may lie under the deck the train is on, so the layer is chosen by
            // the height difference.
            if (Level > cell->Level + 1) {
                BridgeVisited[size_t(index)] = Epoch;
                BridgeCost[size_t(index)] = 0.0f;
            } else {
                GroundVisited[size_t(index)] = Epoch;
                GroundCost[size_t(index)] = 0.0f;
            }
        }
    }

    bool const passive_unit = object->Fetch_RTTI() == RTTI_UNIT && object->Techno_Type_Class() != nullptr &&
                              static_cast<UnitTypeClass const*>(object->Techno_Type_Class())->Passive;
    // A negative max_steps means the built-in limit; 0 ends the search before its first expansion.
    int const limit = max_steps >= 0 ? max_steps : STEP_LIMIT;
    OpenNodeStruct* finish = nullptr;
    for (;;) {
        if (Expansions >= limit) {
            LastFail = FAIL_STEP_LIMIT;
            break;
        }
        int const slot = node->Node->Slot;
        Cell const here = Slot_Cell(slot);
        // Reaching the goal's cell on the other layer of a bridge does not count.
        if (here == goal && node->Node->Level == GoalLevel) {
            finish = node;
            break;
        }
        CellClass* here_cell = Cell_Ptr(here);
        OpenNodeStruct* best = nullptr;
        bool pool_full = false;
        // A cell reached before is looked at again only when this way there is cheaper.
        double const revisit = double(node->G) + 1.009;
        // Nothing the loop calls changes the search's own state: it is read once per expansion.
        CellClass* const* const cells = Map.Cells.Vector;
        int const cell_max = Map.Cells.VectorMax;
        int const epoch = Epoch, level = Level, stride = Stride;
        bool const enter_check = EnterCheck;
        int* const ground_visited = GroundVisited.data();
        int* const bridge_visited = BridgeVisited.data();
        float* const ground_cost = GroundCost.data();
        float* const bridge_cost = BridgeCost.data();
        // The eight neighbours come first, then one more turn for the exit of a tube that starts
        // in this cell.
        for (int f = 0; f <= FACING_COUNT; ++f) {
            Cell next;
            int next_slot;
            if (f == FACING_COUNT) {
                if (!Tube_Exit(here_cell, next) || Cell_Ptr(next) == nullptr) break;
                next_slot = Cell_Slot(next);
            } else {
                next_slot = slot + SlotOffsets[f];
                next = Slot_Cell(next_slot);
            }
            CellClass* cell = next_slot >= 0 && next_slot < cell_max ? cells[next_slot] : nullptr;
            // The column and row tests also catch a step that ran over the edge of a slot row and
            // came out at the far side of the map.
            if (cell == nullptr || next.X < 0 || next.Y < 0 || next.X >= stride || next.Y >= stride) continue;
            int const index = next.X + next.Y * stride;
            // A bridge cell has two layers with their own stamps and costs, so one search can
            // cover both the way over it and the way beneath. At level 4 over ground 0 the
            // difference is 4 and the deck is meant; at level 0 it is the ground.
            bool const bridge = cell->Is_Bridge_Here() && std::abs(level - cell->Level) >= 2;
            // The corridor binds the ground layer alone, and a cell outside it is still let
            // through when its NeighbourCount is not 0.
            if (in_corridor && !bridge) {
                int const sub = Subzone_Of(next, 0);
                bool const on =
                    sub >= 0 && size_t(sub) < SubzoneMark[0].size() && SubzoneMark[0][size_t(sub)] == epoch;
                if (!on && cell->NeighbourCount == 0) continue;
            }
            int* const visited_at = (bridge ? bridge_visited : ground_visited) + index;
            float* const cost_at = (bridge ? bridge_cost : ground_cost) + index;
            bool const visited = *visited_at == epoch;
            if (visited && revisit > double(*cost_at)) continue;
            MoveType move = object->Can_Enter_Cell(cell, FacingType(f), level, here_cell, enter_check);
            // Whatever is short of MOVE_NO does not hold up or slow a train.
            if (train && move < MOVE_NO) move = MOVE_OK;
            if (move > MOVE_TEMP) {
                // A goal that cannot be entered, such as an occupied one, is good enough from the
                // cell next to it: the path then ends at the present node. This holds for heights
                // at most one level apart and not for passive units.
                if (next == goal && !passive_unit && std::abs(level - GoalLevel) <= 1) {
                    finish = node;
                    break;
                }
                continue;
            }
            // A cell has at most one node per layer and search: the first to reach it keeps it.
            if (visited) continue;
            // The cost of a step matters only for a cell that gets a node.
            double step;
            if (f == FACING_COUNT) {
                // A tube costs the number of cells it spans, so it is no shortcut in cost: an exit
                // 6 cells over and 4 down costs 6.
                step = Chebyshev(next.X - here.X, next.Y - here.Y);
            } else if (move == MOVE_MOVING_BLOCK) {
                step = Get_Movement_Cost(slot, next_slot, bridge, move) * double(CostScale) +
                       double(FacingCosts[f]);
            } else {
                // Get_Movement_Cost's answer for every other kind of step, without the call.
                double cost = MoveCosts[int(move) >= 0 ? int(move) : int(MOVE_NO)];
                if ((cell->Flags & CellClass::FLAG_PATH_AVOIDANCE) != 0) cost *= 4;
                step = cost * double(CostScale) + double(FacingCosts[f]);
            }
            OpenNodeStruct* child = Create_Child(node, next_slot, cell, here_cell, goal, step);
            if (child == nullptr) {
                pool_full = true;
                break;
            }
            // The cheapest child is kept out of the queue, because it is often the next node to
            // expand and would otherwise be inserted and taken out again.
            if (best == nullptr) {
                best = child;
            } else if (child->Priority < best->Priority) {
                OpenQueue.Insert(*best);
                best = child;
            } else {
                OpenQueue.Insert(*child);
            }
            *visited_at = epoch;
            *cost_at = child->G;
            // Notes how far along the corridor the search has come. It advances one subzone at a
            // time, and if the search fails, ProgressCell tells Ban_Blocked_Subzone_Edges where to
            // start.
            if (Progress + 1 < CorridorCount[0] &&
                unsigned(Subzone_Of(next, 0)) == Corridor[0][Progress + 1]) {
                Progress++;
                ProgressCell = next;
            }
        }
        if (finish != nullptr) break;
        if (pool_full) {
            LastFail = FAIL_POOL_FULL;
            break;
        }
        OpenNodeStruct* next_node;
        if (best != nullptr) {
            // The kept child is expanded at once if it beats the top of the queue. Otherwise it
            // takes the place of the root being removed, one heap operation instead of two.
            if (OpenQueue.Count == 0 || best->Priority < OpenQueue.Heap[1]->Priority)
                next_node = best;
            else
                next_node = OpenQueue.Replace_Root(*best);
        } else {
            next_node = OpenQueue.Extract_Min();
            if (next_node == nullptr) {
                LastFail = FAIL_QUEUE_EMPTY;
                break;
            }
        }
        node = next_node;
        // The next expansion tests entry and picks bridge layers by this level, so it must follow
        // the node.
        Level = node->Node->Level;
        Expansions++;
        Cells_Expanded++;
    }

    PathStruct* path = nullptr;
    if (finish != nullptr) {
        if (Expansions == FAILING_EXPANSION) {
            LastFail = FAIL_TEN_THOUSAND;
        } else if (finish->Depth == 1) {
            // The finish is the start itself: the goal lies next to it but cannot be entered, so
            // there is no step to make.
            LastFail = FAIL_AT_START;
        } else {
            path = Build_Final_Path(finish, facings, capacity);
            // The order matters: Cut_Corners expects an unbroken list, while Optimize_Moves leaves
            // deleted entries as it works and closes the gaps at its end.
            Cut_Corners(path, object);
            Optimize_Moves(path, object);
        }
    }
    // The second call takes the marks back off the map. It comes after the smoothing, which still
    // has to steer clear of marked cells.
    if (Avoidance != AVOID_NONE) Apply_Path_Collision_Avoidance(object);
    return path;
}

// ---- The subzone corridor ----

bool AStarClass::Corridor_Chain(HierNodeStruct const& found, int level) {
    // A chain of Depth links passes through Depth + 1 subzones. They are written back to front, so
    // index 0 is the start, and stamped for the level below or, at level 0, for the cell search. A
    // chain over CORRIDOR_LENGTH fails the whole corridor instead of being cut.
    int const count = found.Depth + 1;
    if (count > CORRIDOR_LENGTH) {
        Say_Corridor_Too_Long(count);
        return false;
    }
    HierNodeStruct const* at = &found;
    for (int i = count - 1; i >= 0 && at != nullptr; --i) {
        unsigned const sub = at->Subzone;
        if (sub < SubzoneMark[level].size()) SubzoneMark[level][sub] = Epoch;
        Corridor[level][i] = sub;
        at = at->Parent >= 0 ? &HierNodes[size_t(at->Parent)] : nullptr;
    }
    CorridorCount[level] = count;
    return true;
}

// Searches level by level from the coarsest to the finest, and the subzones marked on one level
// limit the next. True means that Corridor, CorridorCount and the level 0 marks are ready for the
// cell search. Nodes are ordered by cost alone, without an estimate of the distance left.
bool AStarClass::Find_Path_Hierarchical(Cell const& start, Cell const& goal, MZoneType zone,
                                        FootClass const* object) {
    Make_Tables();
    HouseClass const* house = nullptr;
    double const weight = Threat_Weight(object, house);
    bool const threat_counts = weight > 0.00001;
    int const row = int(zone) >= 0 && int(zone) < MapClass::MZONE_COUNT ? int(zone) : int(MZONE_NORMAL);
    // On a map that has asked for too long a corridor already, the finest level is counted first:
    // when no way over the subzones the search may enter there is short enough, the levels above
    // would be searched for a corridor that could only fail the same way.
    if (Corridor_Said) {
        auto const& records = Map.SubzoneTracking[0];
        int const s = Subzone_Of(start, 0), g = Subzone_Of(goal, 0);
        // The test looks at passability and leaves out the bans and the levels above. It admits at
        // least as much as the real search, so its count can come out too low but not too high.
        auto const open = [&](unsigned t) {
            int const c = records[int(t)].Passability >= 0 && records[int(t)].Passability < 8
                              ? records[int(t)].Passability
                              : 7;
            return MZonePassability[row][c] == 1;
        };
        // CORRIDOR_LENGTH links would need one subzone more than can be kept, which is why that
        // many links is already too long. Equal subzones need no link and are left to the loop
        // below.
        if (s >= 0 && g >= 0 && s != g && s < records.Count() && g < records.Count() &&
            size_t(std::max(s, g)) < SubzoneVisited[0].size() &&
            Hops_At_Least(records, SubzoneVisited[0].size(), s, g, CORRIDOR_LENGTH, open)) {
            Say_Corridor_Too_Long(CORRIDOR_LENGTH + 1);
            return false;
        }
    }
    for (int level = LEVELS - 1; level >= 0; --level) {
        HierQueue.Clear();
        HierNodeCount = 0;
        auto const& records = Map.SubzoneTracking[level];
        int const s = Subzone_Of(start, level), g = Subzone_Of(goal, level);
        if (s < 0 || g < 0 || s >= records.Count() || g >= records.Count() ||
            size_t(std::max(s, g)) >= SubzoneMark[level].size())
            return false;
        SubzoneMark[level][size_t(s)] = Epoch;
        SubzoneMark[level][size_t(g)] = Epoch;
        // Both ends share a subzone here, so a corridor of one is enough. Finer levels may still
        // tell them apart, so the loop goes on.
        if (s == g) {
            Corridor[level][0] = unsigned(s);
            CorridorCount[level] = 1;
            continue;
        }
        // A parent of -1 ends the chain when Corridor_Chain walks it back.
        HierNodes[0] = {-1, unsigned(s), 0.0f, 0};
        HierNodeCount = 1;
        HierQueue.Insert(HierNodes[0]);
        SubzoneVisited[level][size_t(s)] = Epoch;
        SubzoneCost[level][size_t(s)] = 0.0f;
        HierNodeStruct const* found = nullptr;
        // The queued nodes whose chains are still short enough to keep: once none is, whatever
        // the search finds is too long, and building on is wasted.
        int keepable = 1;
        while (found == nullptr) {
            HierNodeStruct* n = HierQueue.Extract_Min();
            if (n == nullptr) return false;
            // The node leaves the queue, so it no longer counts; its children are counted as they
            // are added.
            if (n->Depth < CORRIDOR_LENGTH) keepable--;
            if (n->Subzone == unsigned(g)) {
                found = n;
                break;
            }
            int const n_index = int(n - HierNodes.data());
            auto const& links = records[int(n->Subzone)].Connections;
            for (int j = 0; j < links.Count(); ++j) {
                unsigned const t = links[j].Subzone;
                if (int(t) >= records.Count() || t >= SubzoneVisited[level].size()) continue;
                int const c = records[int(t)].Passability >= 0 && records[int(t)].Passability < 8
                                  ? records[int(t)].Passability
                                  : 7;
                int const parent = records[int(t)].Parent;
                int threat = 0;
                if (threat_counts)
                    threat = fastmath::Trunc32(
                        Map.Region_Threat(const_cast<HouseClass*>(house), level, int(n->Subzone), int(t)) *
                        weight);
                // Entering a subzone costs its passability score, the weighted threat and a trace
                // for a diagonal link, on top of the cost so far. From a priority of 2.0 into
                // class 0 over a diagonal link without threat it is 3.001.
                float cost = float(PassabilityScores[c] + n->Priority);
                cost = float(double(cost) + threat + (links[j].Diagonal ? 0.001 : 0.0));
                // A cheaper way to a known subzone adds a second node. The dearer one stays
                // queued, so a subzone can be expanded more than once.
                if (SubzoneVisited[level][t] == Epoch && SubzoneCost[level][t] <= cost) continue;
                if (level < LEVELS - 1) {
                    bool const on = parent >= 0 && size_t(parent) < SubzoneMark[level + 1].size() &&
                                    SubzoneMark[level + 1][size_t(parent)] == Epoch;
                    // Outside the corridor of the level above, a subzone is still allowed if its
                    // class is 1.
                    if (!on && c != 1) continue;
                }
                if (MZonePassability[row][c] != 1) continue;
                if (Subzone_Edge_Banned(n->Subzone, t, level)) continue;
                if (HierNodeCount >= HIER_NODE_COUNT) {
                    static bool said;
                    if (!said) Say_Full("subzone node", HIER_NODE_COUNT);
                    said = true;
                    return false;
                }
                HierNodeStruct& next = HierNodes[size_t(HierNodeCount++)];
                next = {n_index, t, cost, n->Depth + 1};
                HierQueue.Insert(next);
                if (next.Depth < CORRIDOR_LENGTH) keepable++;
                SubzoneVisited[level][t] = Epoch;
                SubzoneCost[level][t] = cost;
            }
            // The count reported is the least the corridor could have, since the search stops
            // before it knows the real length.
            if (keepable == 0 && HierQueue.Count > 0) {
                Say_Corridor_Too_Long(CORRIDOR_LENGTH + 1);
                return false;
            }
        }
        if (!Corridor_Chain(*found, level)) return false;
    }
    return true;
}

// A link has no direction: the smaller number goes in the high half of the key, so (5, 3) and (3,
// 5) both give 0x00030005. The key relies on subzone numbers that fit in 16 bits.
void AStarClass::Ban_Subzone_Edge(unsigned a, unsigned b, int level) {
    if (a == b || level < 0 || level >= LEVELS) return;
    unsigned const lo = std::min(a, b) & 0xFFFF, hi = std::max(a, b) & 0xFFFF;
    BannedEdges[level].Add((lo << 16) | hi);
}

bool AStarClass::Subzone_Edge_Banned(unsigned a, unsigned b, int level) const {
    if (level < 0 || level >= LEVELS) return false;
    unsigned const lo = std::min(a, b) & 0xFFFF, hi = std::max(a, b) & 0xFFFF;
    unsigned const key = (lo << 16) | hi;
    auto const& list = BannedEdges[level];
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (list[i] == key) return true;
    }
    return false;
}

// Closes the link on which the corridor got stuck: from the subzone to the next one or, for the
// last, the link leading into it. In a corridor 4, 9, 12 stuck at 9 it bans 9-12, and also 9-h for
// a neighbour h that 9 and 12 share, so that the next corridor does not merely step around through
// h.
void AStarClass::Ban_Neighborhood_Subzone_Edges(unsigned subzone, int level) {
    int const count = CorridorCount[level];
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i) {
        if (Corridor[level][i] == subzone) at = i;
    }
    if (count <= 1 || at < 0) {
        // With a corridor of one subzone, or a subzone that is not on it, there is no link to ban.
        // Find_Path sees the flag and goes to the plain search.
        UseHierarchy = false;
        return;
    }
    unsigned x, y;
    if (at == count - 1) {
        x = Corridor[level][at - 1];
        y = Corridor[level][at];
    } else {
        x = Corridor[level][at];
        y = Corridor[level][at + 1];
    }
    if (x != y) Ban_Subzone_Edge(x, y, level);
    auto const& records = Map.SubzoneTracking[level];
    if (int(x) >= records.Count() || int(y) >= records.Count()) return;
    auto const& from_y = records[int(y)].Connections;
    auto const& from_x = records[int(x)].Connections;
    for (int j = 0; j < from_y.Count(); ++j) {
        unsigned const h = from_y[j].Subzone;
        if (h == x) continue;
        for (int k = from_x.Count() - 1; k >= 0; --k) {
            if (from_x[k].Subzone == h) {
                Ban_Subzone_Edge(h, x, level);
                break;
            }
        }
    }
}

// Starts from the last cell that advanced along the corridor and handles the levels one after the
// other. When the map's test returns true, the corridor's own link is banned; otherwise the links
// from this subzone to the ones in the list are.
void AStarClass::Ban_Blocked_Subzone_Edges(FootClass const* object) {
    CellClass* cell = Cell_Ptr(ProgressCell);
    if (cell == nullptr) return;
    for (int level = 0; level < LEVELS; ++level) {
        unsigned const a = unsigned(Subzone_Of(ProgressCell, level));
        DynamicVectorClass<unsigned short> list;
        if (Map.Build_Reachable_Subzones(cell, level, list, object)) {
            Ban_Neighborhood_Subzone_Edges(a, level);
        } else {
            for (int i = list.Count() - 1; i >= 0; --i) {
                if (list[i] != a) Ban_Subzone_Edge(a, list[i], level);
            }
        }
    }
}

// The facings are written to the caller's buffer, while the returned struct belongs to the search
// and lasts until the next path. A max_steps of -1 allows five corridor rounds and then the plain
// search. A null result leaves its reason in LastFail, except for a null object, which leaves
// FAIL_NONE.
PathStruct* AStarClass::Find_Path(Cell const& start, Cell const& goal, FootClass* object, FacingType* facings,
                                  int capacity, int max_steps, MZoneType zone,
                                  ObstacleAvoidanceType avoidance) {
    assert(MainThread == 0 || GetCurrentThreadId() == MainThread);
    RegularSearches = 0;
    Paths_Asked++;
    LastFail = FAIL_NONE;
    UseHierarchy = true;
    Clear();
    // The bans belong to one request. Clear does not remove them, so it is done here.
    for (auto& list : BannedEdges) list.Clear();
    Avoidance = avoidance;
    if (object == nullptr) return nullptr;
    TechnoTypeClass const* type = object->Techno_Type_Class();
    MZoneType z = zone;
    if (z == MZONE_NONE) z = type != nullptr ? type->MovementZone : MZONE_NORMAL;
    CellClass* start_cell = Cell_Ptr(start);
    CellClass* goal_cell = Cell_Ptr(goal);
    if (start_cell == nullptr || goal_cell == nullptr) {
        LastFail = FAIL_NO_CELL;
        return nullptr;
    }
    bool const goal_deck = goal_cell->Is_Bridge_Here();
    int const start_zone = Map.Get_Cell_Zone(&start, z, object->OnBridge);
    int const goal_zone = Map.Get_Cell_Zone(&goal, z, goal_deck);
    // The corridor is sought between the cells the map connects to the two ends, which matters on
    // bridges. The cell search keeps the real start and goal.
    Cell const s = Map.Get_Bridge_Zone_Connection_Cell(start_cell, object->OnBridge);
    Cell const g = Map.Get_Bridge_Zone_Connection_Cell(goal_cell, goal_deck);
    MZoneType hz = z;
    if (object->Fetch_RTTI() == RTTI_INFANTRY && type != nullptr && type->JumpJet) hz = MZONE_INFANTRY;

    // Trains, objects outside the playable area and those allowed to leave the map go straight to
    // the plain search.
    bool hierarchy = type == nullptr || !type->IsTrain;
    hierarchy = hierarchy && Map.In_Local_Radar(object->Get_Cell(), true) &&
                !object->Is_Allowed_To_Leave_Map() && Map.In_Local_Radar(s, true);
    if (hierarchy) {
        bool const goal_inside = Map.In_Local_Radar(g, true);
        // Different zones mean there is no way, so the request ends here without the cost of a
        // search.
        if (start_zone != goal_zone && goal_inside) {
            LastFail = FAIL_ZONES_APART;
            return nullptr;
        }
        if (goal_inside) {
            if (!Find_Path_Hierarchical(s, g, hz, object)) {
                Debug_Line("Hierarchical findpath failure: (%d,%d) to (%d, %d)\n", s.X, s.Y, g.X, g.Y);
            } else {
                int const rounds = max_steps == -1 ? 5 : 1;
                for (int round = 0;; ++round) {
                    PathStruct* path =
                        Find_Path_Regular(start, goal, object, facings, capacity, max_steps, true);
                    if (path != nullptr) return path;
                    if (Chebyshev(start.X - goal.X, start.Y - goal.Y) >= 2)
                        Debug_Line("Regular findpath failure: (%d,%d) to (%d, %d)\n", s.X, s.Y, g.X, g.Y);
                    Ban_Blocked_Subzone_Edges(object);
                    // Empties the pools and outdates the old corridor's marks. The bans just added
                    // stay and push the next corridor another way.
                    Clear();
                    // Bans can lose a goal the object can reach: once the rounds are spent, the plain
                    // search decides.
                    if (round == rounds - 1) {
                        // With a step limit of its own, the caller gets one corridor round and no
                        // plain search after it.
                        if (max_steps != -1) return nullptr;
                        break;
                    }
                    if (!UseHierarchy) break;
                    // A later round that finds no corridor falls to the plain search below rather
                    // than failing the request: the bans of the rounds before, not the map, may be
                    // what closed the corridors, as with the rounds spent above.
                    if (!Find_Path_Hierarchical(s, g, hz, object)) {
                        LastFail = FAIL_HIERARCHY;
                        break;
                    }
                }
            }
        }
    }
    Debug_Line("Warning.  A* without HS: (%d,%d) to (%d, %d)\n", s.X, s.Y, g.X, g.Y);
    Clear();
    return Find_Path_Regular(start, goal, object, facings, capacity, max_steps, false);
}

// ---- Smoothing ----

int AStarClass::Try_Diagonal_Shortcut(FootClass* object, FacingType* facings, int* heights, int first_leg,
                                      int second_leg, Cell& position) {
    // Swaps the end of one diagonal run and the start of the next for a straight run between them.
    // North-east and south-east add up to two cells east, so the number of steps and the end cell
    // stay the same. It returns the index at which the caller goes on and sets position to the
    // cell there.
    int const a = facings[0];
    int const b = facings[first_leg];
    if (a == FACING_TUBE || b == FACING_TUBE) {
        position = Follow_Path(position, first_leg + second_leg, facings);
        return first_leg + second_leg;
    }
    // The facing between the two diagonals is their mean: 1 and 3 give 2, east. For 1 and 7 the
    // mean is 4, which lies next to neither, and the answer wraps to north.
    int m = (a + b) >> 1;
    if (m + 1 != a && m + 1 != b) m = FACING_N;
    int const k = std::min(first_leg, second_leg);
    if (first_leg > second_leg) position = Follow_Path(position, first_leg - k, facings);
    HouseClass const* house = nullptr;
    double const weight = Threat_Weight(object, house);
    Cell candidate = position;
    // Tries the widest cut first. Legs of 3 and 3 allow six straight steps; if one is blocked, the
    // cut starts a step later and spans four, then two.
    for (int t = k; t >= 1; --t) {
        int const first = first_leg - t;
        int level = heights[first];
        Cell at = candidate;
        bool blocked = false;
        for (int step = 0; step < 2 * t && !blocked; ++step) {
            Cell const next = Adjacent_Cell(at, FacingType(m));
            CellClass* cell = Cell_Ptr(next);
            // A shortcut needs a clear cell at each step, with no avoidance mark and a weighted
            // threat below 1; what the search would merely have charged more for is refused here.
            if (cell == nullptr ||
                object->Can_Enter_Cell(cell, FacingType(m), level, nullptr, true) != MOVE_OK ||
                (cell->Flags & CellClass::FLAG_PATH_AVOIDANCE) != 0 ||
                (house != nullptr && Map.Cell_Threat(next, *house) * weight >= 1.0)) {
                blocked = true;
                break;
            }
            level = Next_Level(*cell, level);
            at = next;
        }
        if (!blocked) {
            for (int i = 0; i < 2 * t; ++i) facings[first + i] = FacingType(m);
            position = candidate;
            return first;
        }
        candidate = Follow_Path(candidate, 1, facings + first);
    }
    // No cut fits: the facings stay as they are, and the position moves on to the corner.
    position = Follow_Path(position, k, facings + (first_leg - k));
    return first_leg;
}

// Follows the path as runs of equal diagonal facings and hands each right angle between two of
// them to Try_Diagonal_Shortcut. run_cell is the cell where the present run begins and position
// the cell before step i; both have to move along with the indexes.
void AStarClass::Cut_Corners(PathStruct* path, FootClass* object) {
    if (path == nullptr || path->Facings == nullptr || path->Length < 2) return;
    FacingType* facings = path->Facings;
    int* heights = path->Heights;
    int const n = path->Length - 1;
    int run_facing = FACING_NONE;
    int run_start = 0;
    int run_length = 0;
    Cell run_cell = path->Start;
    Cell position = path->Start;
    int i = 0;
    while (i < n) {
        int const f = facings[i];
        if (run_facing != FACING_NONE && f == run_facing) {
            run_length++;
            position = Follow_Path(position, 1, facings + i);
            i++;
            continue;
        }
        // Only a right angle between two diagonal runs is a corner that a straight run cuts.
        bool const corner = f != FACING_TUBE && run_facing != FACING_NONE && run_facing != FACING_TUBE &&
                            (run_facing & 1) != 0 && (f & 1) != 0 && ((f - run_facing) & 3) == 2;
        // North-east (1) to south-east (3) differs by 2 and is a corner, and so is 7 to 1, as -6 &
        // 3 is 2. A reversal from 1 to 5 gives 0 and is not.
        if (corner) {
            int second = 0;
            while (i + second < n && facings[i + second] == f) second++;
            Cell cell = run_cell;
            int const skip = Try_Diagonal_Shortcut(object, facings + run_start, heights + run_start,
                                                   run_length, second, cell);
            if (i + second >= n) break;
            // Goes on from the first changed step, or from the second leg if nothing changed, so
            // what is left of that leg can form the next corner.
            int const resume = run_start + skip;
            run_start = resume;
            run_facing = facings[resume];
            run_length = 1;
            run_cell = cell;
            position = Follow_Path(cell, 1, facings + resume);
            i = resume + 1;
            continue;
        }
        run_start = i;
        run_length = 1;
        run_cell = position;
        run_facing = (f >= 0 && f < FACING_COUNT && (f & 1) != 0) ? f : FACING_NONE;
        position = Follow_Path(position, 1, facings + i);
        i++;
    }
}

// Replaces count steps by one diagonal and one straight run that cover the same delta, trying both
// orders. The facings are written after a whole trial walk has passed, so a false leaves them
// untouched. The unused rest is filled with FACING_DELETED, which Optimize_Moves removes later.
bool AStarClass::Plot_Straight_Line(FacingType* facings, int count, Cell const& from, Cell const& delta,
                                    FootClass* object, int level, bool tolerant) {
    int const dx = delta.X, dy = delta.Y;
    if (dx == 0 && dy == 0) return false;
    int diagonal;
    if (dx < 0 && dy < 0)
        diagonal = FACING_NW;
    else if (dx < 0)
        diagonal = FACING_SW;
    else if (dy < 0)
        diagonal = FACING_NE;
    else
        diagonal = FACING_SE;
    int const diagonal_steps = std::min(std::abs(dx), std::abs(dy));
    int straight;
    // The straight run follows the longer axis. A delta of (5, 2) takes two steps south-east and
    // three east, and one of (2, -5) two north-east and three north.
    if (dy < dx)
        straight = dx + dy > 0 ? FACING_E : FACING_N;
    else
        straight = dx + dy > 0 ? FACING_S : FACING_W;
    int const straight_steps = std::abs(std::abs(dx) - std::abs(dy));
    if (diagonal_steps + straight_steps > count) return false;
    HouseClass const* house = nullptr;
    double const weight = Threat_Weight(object, house);
    struct Try {
        int FirstFacing, FirstSteps, SecondFacing, SecondSteps;
    } const tries[2] = {{diagonal, diagonal_steps, straight, straight_steps},
                        {straight, straight_steps, diagonal, diagonal_steps}};
    for (Try const& attempt : tries) {
        // With no steps in the first run both orders are the same, so the other one covers it.
        if (attempt.FirstSteps == 0) continue;
        Cell at = from;
        int lvl = level;
        int threatened = 0;
        bool blocked = false;
        for (int run = 0; run < 2 && !blocked; ++run) {
            int const facing = run == 0 ? attempt.FirstFacing : attempt.SecondFacing;
            int const steps = run == 0 ? attempt.FirstSteps : attempt.SecondSteps;
            for (int s = 0; s < steps && !blocked; ++s) {
                Cell const next = Adjacent_Cell(at, FacingType(facing));
                CellClass* cell = Cell_Ptr(next);
                if (cell == nullptr) {
                    blocked = true;
                    break;
                }
                if (weight > 0.00001 && house != nullptr && Map.Cell_Threat(next, *house) * weight >= 0.01)
                    threatened++;
                // A tolerant walk may cross up to three threatened cells, a strict one none.
                if (object->Can_Enter_Cell(cell, FacingType(facing), lvl, nullptr, true) != MOVE_OK ||
                    (cell->Flags & CellClass::FLAG_PATH_AVOIDANCE) != 0 || threatened > 3 ||
                    (threatened > 0 && !tolerant)) {
                    blocked = true;
                    break;
                }
                lvl = Next_Level(*cell, lvl);
                at = next;
            }
        }
        if (blocked) continue;
        int w = 0;
        for (int s = 0; s < attempt.FirstSteps; ++s) facings[w++] = FacingType(attempt.FirstFacing);
        for (int s = 0; s < attempt.SecondSteps; ++s) facings[w++] = FacingType(attempt.SecondFacing);
        while (w < count) facings[w++] = FACING_DELETED;
        return true;
    }
    return false;
}

// Undoes steps from the end of the range and watches the distance to its last cell. Where that
// distance grows again after a pause, the detour begins: with 1, 2, 2, 3 the cut falls before the
// step that gave 3. Without such a place the cut is at to_index. position becomes the cell at the
// cut.
void AStarClass::Splice_Path(FacingType* facings, int from_index, int to_index, int& cut_index,
                             Cell& position) {
    Cell const p = position;
    Cell at = position;
    int largest = 0;
    bool before_increased = true;
    for (int j = from_index; j >= to_index; --j) {
        int const f = facings[j];
        if (f < 0 || f >= FACING_COUNT) continue;
        Cell const back(short(at.X - AdjacentCell[f].X), short(at.Y - AdjacentCell[f].Y));
        int const distance = Chebyshev(back.X - p.X, back.Y - p.Y);
        bool const increased = distance > largest;
        if (increased && !before_increased) {
            cut_index = j + 1;
            position = at;
            return;
        }
        before_increased = increased;
        largest = std::max(largest, distance);
        at = back;
    }
    cut_index = to_index;
    position = at;
}

// Looks for stretches that take more steps than the distance they gain and has Plot_Straight_Line
// redraw them. p is the cell reached so far; a redrawn stretch ends in the same cell, so p stays
// right whether or not the redraw works. Only the first 20 steps are looked at.
void AStarClass::Optimize_Moves(PathStruct* path, FootClass* object) {
    if (path == nullptr || path->Facings == nullptr || path->Length < 2) return;
    FacingType* facings = path->Facings;
    int* heights = path->Heights;
    int const n = std::min(path->Length - 1, 20);
    Cell p = path->Start;
    int run_start = 0, sx = 0, sy = 0, most_x = 0, most_y = 0, previous_run_start = 0;
    bool anchored = false;
    Cell anchor(0, 0);
    int rx = 0, ry = 0, best = 0;
    int i = 0;
    while (i < n) {
        int const f = facings[i];
        if (f == FACING_DELETED) {
            i++;
            continue;
        }
        if (f == FACING_NONE) break;
        // A tube breaks the geometry, so the measuring starts afresh at its exit and no stretch is
        // redrawn across it.
        if (f == FACING_TUBE) {
            anchored = false;
            rx = ry = best = 0;
            sx = sy = most_x = most_y = 0;
            run_start = previous_run_start = i + 1;
            Cell exit(0, 0);
            Tube_Exit(Cell_Ptr(p), exit);
            p = exit;
            i++;
            continue;
        }
        if (f < 0 || f >= FACING_COUNT) {
            i++;
            continue;
        }
        int const dx = AdjacentCell[f].X, dy = AdjacentCell[f].Y;
        // The path turns back along an axis, so a new run starts here. The step is not consumed:
        // the sums are now zero, and the same step passes this test on the next turn.
        if (std::abs(sx + dx) < most_x || std::abs(sy + dy) < most_y) {
            if (anchored) {
                rx = anchor.X - p.X;
                ry = anchor.Y - p.Y;
                best = Chebyshev(rx, ry);
                previous_run_start = run_start;
            }
            anchored = true;
            anchor = p;
            run_start = i;
            sx = sy = most_x = most_y = 0;
            continue;
        }
        p = Cell(short(p.X + dx), short(p.Y + dy));
        sx += dx;
        sy += dy;
        rx += dx;
        ry += dy;
        most_x = std::max(most_x, std::abs(sx));
        most_y = std::max(most_y, std::abs(sy));
        // As long as the distance from the earlier turning point grows, the path makes headway. A
        // step that gains nothing sets off a redraw of the stretch up to and including it.
        if (Chebyshev(rx, ry) > best) {
            best = Chebyshev(rx, ry);
            i++;
            continue;
        }
        int cut = 0;
        Cell cut_cell = p;
        Splice_Path(facings, i, previous_run_start, cut, cut_cell);
        Plot_Straight_Line(facings + cut, i + 1 - cut, cut_cell,
                           Cell(short(p.X - cut_cell.X), short(p.Y - cut_cell.Y)), object, heights[cut],
                           false);
        i++;
    }
    // The last run has no later turn to set off a redraw, so it is checked here. It has to waste
    // at least two steps: 8 steps that gain 6 cells qualify, 8 that gain 7 do not.
    if (anchored && Chebyshev(anchor.X - p.X, anchor.Y - p.Y) < i - run_start - 1) {
        int cut = 0;
        Cell cut_cell = p;
        Splice_Path(facings, i - 1, run_start, cut, cut_cell);
        Plot_Straight_Line(facings + cut, i - cut, cut_cell,
                           Cell(short(p.X - cut_cell.X), short(p.Y - cut_cell.Y)), object, heights[cut],
                           true);
    }
    // Closes the gaps left by deleted steps and pads with -1. Length counts the closing entry,
    // hence kept + 1.
    int kept = 0;
    for (int j = 0; j < path->Length; ++j) {
        int const f = facings[j];
        if (f == FACING_NONE) break;
        if (f == FACING_DELETED) continue;
        facings[kept++] = FacingType(f);
    }
    for (int j = kept; j < path->Length; ++j) facings[j] = FACING_NONE;
    path->Length = kept + 1;
}

// ---- Collision avoidance ----

void AStarClass::Toggle_Mark(CellClass& cell) {
    cell.Flags = cell.Flags ^ CellClass::FLAG_PATH_AVOIDANCE;
    MarkedCells.push_back(cell.CellID);
}

// Marks the cells of another mover's planned path, provided it has at least two steps ahead, or
// three for infantry.
void AStarClass::Mark_Planned_Path(FootClass const& mover) {
    int planned = 0;
    while (planned < FootClass::PATH_LENGTH && mover.Path[planned] != FACING_NONE) planned++;
    int const needed = mover.Fetch_RTTI() == RTTI_INFANTRY ? 3 : 2;
    if (planned < needed) return;
    Cell at = mover.PathStartCell;
    for (int i = 0; i < planned; ++i) {
        at = Follow_Path(at, 1, mover.Path + i);
        CellClass* cell = Cell_Ptr(at);
        if (cell != nullptr) Toggle_Mark(*cell);
    }
}

// Called in pairs by Find_Path_Regular, with MarksApplied telling the two calls apart. The first
// may lower Avoidance to AVOID_NONE, which also drops the extra charge for moving blockers and
// leaves nothing for the second to undo.
void AStarClass::Apply_Path_Collision_Avoidance(FootClass* object) {
    if (!CollisionAvoidance || object == nullptr) return;
    // The second application takes back exactly what the first one toggled.
    if (MarksApplied) {
        for (size_t i = MarkedCells.size(); i-- > 0;) {
            CellClass* cell = Cell_Ptr(MarkedCells[i]);
            if (cell != nullptr) cell->Flags = cell->Flags ^ CellClass::FLAG_PATH_AVOIDANCE;
        }
        MarkedCells.clear();
        MarksApplied = false;
        return;
    }
    MarkedCells.clear();
    Cell const own = object->Get_Cell();
    Cell const ahead = Adjacent_Cell(own, FacingType(Eight_Facing(object->PrimaryFacing.Current())));
    CellClass* ahead_cell = Cell_Ptr(ahead);
    CellClass* own_cell = Cell_Ptr(own);
    if (ahead_cell == nullptr) {
        if (Avoidance == AVOID_SOME) Avoidance = AVOID_NONE;
        return;
    }
    int const own_level = own_cell != nullptr ? own_cell->Level : 0;
    bool const deck =
        ahead_cell->Is_Bridge_Here() && (object->OnBridge || std::abs(own_level - ahead_cell->Level) >= 4);
    ObjectClass* list = deck ? ahead_cell->AltOccupierPtr : ahead_cell->OccupierPtr;
    FootClass* lone = nullptr;
    // When nobody stands in the cell ahead, a mover on its way into it is looked for instead.
    if (list == nullptr) lone = Find_Moving_Blocker(ahead, ahead_cell->Level + (deck ? 4 : 0));
    TechnoTypeClass const* own_type = object->Techno_Type_Class();
    auto consider = [&](ObjectClass* other) {
        if (other == nullptr || other == object || !Is_Unit_Or_Infantry(other)) return;
        FootClass* foot = static_cast<FootClass*>(other);
        TechnoTypeClass const* type = foot->Techno_Type_Class();
        bool const slower = type != own_type && type != nullptr && own_type != nullptr &&
                            type->Speed < own_type->Speed && Map.In_Local_Radar(foot->Get_Cell(), true);
        // AVOID_ALL avoids any unit or infantry found there, AVOID_SOME just slower ones of
        // another type.
        if (Avoidance == AVOID_ALL || slower) Mark_Planned_Path(*foot);
    };
    if (lone != nullptr) {
        consider(lone);
    } else {
        // The count stops the walk if the list of occupants runs in a circle.
        int guard = 0;
        for (ObjectClass* other = list; other != nullptr && guard < 1000; other = other->NextObject, ++guard)
            consider(other);
    }
    if (MarkedCells.empty() && Avoidance == AVOID_SOME) {
        Avoidance = AVOID_NONE;
        return;
    }
    // Cells within two of the one ahead that hold something on the ground or on the deck are
    // flipped too, save the object's own.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            Cell const at(short(ahead.X + dx), short(ahead.Y + dy));
            if (at == own) continue;
            CellClass* cell = Cell_Ptr(at);
            if (cell != nullptr && (cell->OccupationFlags != 0 || cell->AltOccupationFlags != 0))
                Toggle_Mark(*cell);
        }
    }
    Toggle_Mark(*ahead_cell);
    MarksApplied = true;
}

// Searches the 5 by 5 cells around for a mover whose locomotor says it is heading for the centre
// of this cell, and returns the first in row order. A cell is 256 wide, so the centre of column 10
// is 2688.
FootClass* AStarClass::Find_Moving_Blocker(Cell const& cell, int level) {
    Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, level * LEVEL_LEPTON_H);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            CellClass* at = Cell_Ptr(Cell(short(cell.X + dx), short(cell.Y + dy)));
            if (at == nullptr) continue;
            bool const deck = at->Is_Bridge_Here() && std::abs(at->Level - level) >= 3;
            int guard = 0;
            for (ObjectClass* object = deck ? at->AltOccupierPtr : at->OccupierPtr;
                 object != nullptr && guard < 1000; object = object->NextObject, ++guard) {
                FootClass* foot = As_Foot(object);
                if (foot == nullptr || !foot->Locomotor) continue;
                if (foot->Locomotor->Is_Moving_Here(centre)) return foot;
            }
        }
    }
    return nullptr;
}

// Estimates the steps between two cells from the corridor alone, without a cell search; INT_MAX
// means there is no way. It clears the shared search state and the bans, so it must not be called
// while a path is being searched.
int AStarClass::Test_Cell_Walk(Cell const& from, Cell const& to, FootClass const* object, bool from_on_bridge,
                               bool to_on_bridge, MZoneType zone) {
    UseHierarchy = true;
    Clear();
    for (auto& list : BannedEdges) list.Clear();
    CellClass* from_cell = Cell_Ptr(from);
    CellClass* to_cell = Cell_Ptr(to);
    if (from_cell == nullptr || to_cell == nullptr) return INT_MAX;
    Cell const s = Map.Get_Bridge_Zone_Connection_Cell(from_cell, from_on_bridge);
    Cell const g = Map.Get_Bridge_Zone_Connection_Cell(to_cell, to_on_bridge);
    MZoneType z = zone;
    if (z == MZONE_NONE) {
        TechnoTypeClass const* type = object != nullptr ? object->Techno_Type_Class() : nullptr;
        z = type != nullptr ? type->MovementZone : MZONE_NORMAL;
    }
    if (!Find_Path_Hierarchical(s, g, z, object)) return INT_MAX;
    int const straight = Chebyshev(from.X - to.X, from.Y - to.Y);
    // Two cells on the same bridge connection are joined directly along it, so the plain distance
    // is the answer.
    if (from_on_bridge && to_on_bridge) {
        int const a = Map.Zone_Connection_Index(from, 0, 0);
        if (a != -1 && a == Map.Zone_Connection_Index(to, 0, 0)) return straight;
    }
    int const count = CorridorCount[0];
    // Counts two steps for each link of the finest corridor: six subzones have five links and give
    // 10.
    int estimate = 2 * count - 2;
    // Looks for the end of the bridge in the corridor's second subzone from that side if the
    // corridor has at least four, then in the outermost one, and otherwise uses the connection
    // cell.
    auto bridge_end = [&](Cell const& cell, int near_index, int end_index, Cell const& fallback) {
        Cell end = CELL_NONE;
        if (count >= 4) end = Map.Find_Bridge_End_Cell_For_Subzone(cell, 0, int(Corridor[0][near_index]));
        if (end == CELL_NONE && count >= 1)
            end = Map.Find_Bridge_End_Cell_For_Subzone(cell, 0, int(Corridor[0][end_index]));
        if (end == CELL_NONE) end = fallback;
        return end;
    };
    if (to_on_bridge) {
        Cell const end = bridge_end(to, count - 2, count - 1, g);
        if (end != CELL_NONE) estimate += Chebyshev(to.X - end.X, to.Y - end.Y);
    }
    if (from_on_bridge) {
        Cell const end = bridge_end(from, 1, 0, s);
        if (end != CELL_NONE) estimate += Chebyshev(from.X - end.X, from.Y - end.Y);
    }
    // The corridor estimate may fall below the distance itself, which is the least any walk on
    // foot can take.
    return std::max(estimate, straight);
}

// ---- Cell numbering and walks ----

int Map_Cell_Count() {
    return 2 * Map.MapSize.Width * (Map.MapSize.Height + 4);
}

// Numbers the cells of the map's diamond row by row, with w cells to a row. x + y picks the row
// and x - y the place in it: for w = 50, the cell (1, 50) is 0, (2, 49) is 1, (50, 1) is 49 and
// (2, 50) starts the next row at 50.
int Map_Cell_Index(Cell const& cell) {
    int const w = Map.MapSize.Width;
    return w * (cell.X + cell.Y - w - 1) + ((cell.X - cell.Y + w - 1) >> 1);
}

// Walks up to count facings and returns the cell reached, which is the start itself when facings
// is null. A tube step jumps to the tube's exit, and from a cell without a tunnel it lands on (0,
// 0).
Cell Follow_Path(Cell const& start, int count, FacingType const* facings) {
    Cell at = start;
    for (int i = 0; i < count && facings != nullptr; ++i) {
        int const facing = facings[i];
        // -1 ends a path, and so does anything that is no step.
        if (facing < FACING_N || facing > FACING_TUBE) break;
        if (facing < FACING_COUNT) {
            at = Adjacent_Cell(at, FacingType(facing));
        } else {
            Cell exit(0, 0);
            Tube_Exit(Cell_Ptr(at), exit);
            at = exit;
        }
    }
    return at;
}

// The step that leads from b to a, not the other way round: a = (5, 4) and b = (5, 5) give north.
// Cells more than one apart count as a tube, and equal cells give FACING_NONE.
FacingType Facing_Between(Cell const& a, Cell const& b) {
    int const dx = a.X - b.X, dy = a.Y - b.Y;
    if (dx == 0 && dy == 0) return FACING_NONE;
    if (std::abs(dx) > 1 || std::abs(dy) > 1) return FACING_TUBE;
    return FacingType(StepFacings[dy + 1][dx + 1]);
}
