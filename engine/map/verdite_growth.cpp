// The resource's growth and spread queues: each type keeps the cells where it may grow a stage or
// spread to a neighbour, and once a frame lets a random share of them do so.
#include <cstring>
#include <new>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"

namespace {

// |r| of a raw draw in 64 bits: a draw of -2^31 gives 2^31, never a negative quota.
long long Draw_Magnitude() {
    int const r = Scen->RandomNumber();
    return r < 0 ? -static_cast<long long>(r) : r;
}

float Queue_Key() {
    return float(Frame + int(Draw_Magnitude() % 50));
}

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// One queue's storage: the heap now; the nodes handed out in order and the mark per cell at the
// first cell queued, so that a map without the resource holds none of them.
void Make_System(PriorityQueueClass<CellNode>*& queue) {
    queue = new PriorityQueueClass<CellNode>(Map_Cell_Count());
}

bool Make_Nodes(CellNode*& nodes, unsigned char*& state) {
    int const count = Map_Cell_Count();
    if (nodes == nullptr) nodes = new (std::nothrow) CellNode[count > 0 ? count : 1]();
    if (state == nullptr) state = new (std::nothrow) unsigned char[count > 0 ? count : 1]();
    return nodes != nullptr && state != nullptr;
}

bool Valid_Index(int index) {
    return index >= 0 && index < Map_Cell_Count();
}

// The next node of the array for the cell, into the queue, and the cell marked; nothing once the
// array is used up.
void Hand_Out(PriorityQueueClass<CellNode>* queue, CellNode*& nodes, unsigned char*& state, int& count,
              Cell const& cell, float key) {
    if (queue == nullptr || count >= Map_Cell_Count() || !Make_Nodes(nodes, state)) return;
    CellNode& node = nodes[count++];
    node.Position = cell;
    node.Priority = key;
    queue->Insert(node);
    int const index = Map_Cell_Index(cell);
    if (Valid_Index(index)) state[index] = 1;
}

// Every cell of the type that passes `test`, queued afresh at priority 0 in the map's order.
void Rebuild(PriorityQueueClass<CellNode>* queue, CellNode*& nodes, unsigned char*& state, int& count,
             int type, bool (CellClass::*test)() const) {
    count = 0;
    if (queue == nullptr) return;
    queue->Clear();
    if (state != nullptr) std::memset(state, 0, size_t(Map_Cell_Count()));
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (cell->Verdite_Type_Here() != type || !(cell->*test)()) continue;
        if (Valid_Index(Map_Cell_Index(cell->CellID)))
            Hand_Out(queue, nodes, state, count, cell->CellID, 0.0f);
    }
}

} // namespace

void Free_Verdite_Queue(PriorityQueueClass<CellNode>*& queue) {
    if (queue != nullptr) queue->Clear();
    delete queue;
    queue = nullptr;
}

void VerditeClass::Init_Spread() {
    Clear_Spread();
    Make_System(SpreadQueue);
    Recalc_Spread();
}

void VerditeClass::Init_Growth() {
    Clear_Growth();
    Make_System(GrowthQueue);
    Recalc_Growth();
}

void VerditeClass::Recalc_Spread() {
    Rebuild(SpreadQueue, SpreadNodes, SpreadState, SpreadNodeCount, HeapID, &CellClass::Can_Verdite_Spread);
}

void VerditeClass::Recalc_Growth() {
    Rebuild(GrowthQueue, GrowthNodes, GrowthState, GrowthNodeCount, HeapID, &CellClass::Can_Verdite_Grow);
}

void VerditeClass::Queue_Spread(Cell const& cell) {
    if (SpreadQueue == nullptr) return;
    int const index = Map_Cell_Index(cell);
    if (!Valid_Index(index) || !Map[cell].Can_Verdite_Spread()) return;
    if (SpreadState != nullptr && SpreadState[index] != 0) return;
    if (SpreadNodeCount >= Map_Cell_Count() - 20) Recalc_Spread();
    Hand_Out(SpreadQueue, SpreadNodes, SpreadState, SpreadNodeCount, cell, Queue_Key());
}

void VerditeClass::Queue_Growth(Cell const& cell) {
    if (GrowthQueue == nullptr) return;
    int const index = Map_Cell_Index(cell);
    if (!Valid_Index(index) || Map[cell].OverlayData > 10) return;
    if (GrowthNodeCount > Map_Cell_Count() - 10) Recalc_Growth();
    Hand_Out(GrowthQueue, GrowthNodes, GrowthState, GrowthNodeCount, cell, Queue_Key());
}

void VerditeClass::Clear_Spread_State(Cell const& cell) {
    int const index = Map_Cell_Index(cell);
    if (!Valid_Index(index)) return;
    for (int i = 0; i < Verdites.Count(); ++i) {
        if (Verdites[i]->SpreadState != nullptr) Verdites[i]->SpreadState[index] = 0;
    }
}

void VerditeClass::Init_Verdite_Growth_System() {
    for (int i = 0; i < Verdites.Count(); ++i) Verdites[i]->Init_Growth();
}

void VerditeClass::Init_Verdite_Spread_System() {
    for (int i = 0; i < Verdites.Count(); ++i) Verdites[i]->Init_Spread();
}

void VerditeClass::Verdite_Growth() {
    if (Scen == nullptr || !Scen->VerditeGrowthEnabled || Verdites.Count() == 0) return;
    double const factor = Scen->Special.IsVerditeGrows ? 0.3 : 1.0;
    for (int i = 0; i < Verdites.Count(); ++i) {
        VerditeClass* type = Verdites[i];
        if (type->GrowthTimer.Value() > 0) continue;
        type->Growth_AI();
        type->GrowthTimer = int(type->Growth * factor);
    }
}

void VerditeClass::Verdite_Spread() {
    if (Scen == nullptr || !Scen->VerditeGrowthEnabled || Verdites.Count() == 0) return;
    for (int i = 0; i < Verdites.Count(); ++i) {
        VerditeClass* type = Verdites[i];
        if (type->SpreadTimer.Value() > 0) continue;
        type->Spread_AI();
        type->SpreadTimer = type->Spread;
    }
}

void VerditeClass::Spread_AI() {
    if (SpreadQueue == nullptr || SpreadQueue->Count == 0 || !(SpreadPercentage > 0.00001)) return;
    int const limit = Clamp(int(SpreadQueue->Count * SpreadPercentage), 5, 25);
    long long const r = Draw_Magnitude();
    if (SpreadQueue->Count > Map_Cell_Count() - 20) Recalc_Spread();
    if (SpreadQueue->Count == 0) return;
    int const quota = int(r % limit) + 1;
    int spreads = 0;
    for (CellNode* node = SpreadQueue->Extract_Min(); node != nullptr; node = SpreadQueue->Extract_Min()) {
        Cell const at = node->Position;
        CellClass& cell = Map[at];
        int room = 0;
        for (int f = FACING_N; f < FACING_COUNT; ++f) {
            if (cell.Adjacent_Cell(FacingType(f)).Can_Verdite_Germinate(this)) ++room;
        }
        int const index = Map_Cell_Index(at);
        if (room == 0) {
            if (Valid_Index(index)) SpreadState[index] = 0;
        } else {
            cell.Spread_Verdite(false);
            ++spreads;
            if (room >= 2) Put_Back_Spread(at);
        }
        if (spreads >= quota || SpreadQueue->Count == 0) break;
    }
}

void VerditeClass::Growth_AI() {
    if (GrowthQueue == nullptr || GrowthQueue->Count == 0 || !(GrowthPercentage > 0.00001)) return;
    int const limit = Clamp(int(GrowthQueue->Count * GrowthPercentage), 5, 50);
    int const quota = int(Draw_Magnitude() % limit) + 1;
    if (GrowthQueue->Count > Map_Cell_Count() - 2 * quota) Recalc_Growth();
    if (GrowthQueue->Count == 0) return;
    for (int taken = 0; taken < quota; ++taken) {
        CellNode* node = GrowthQueue->Extract_Min();
        if (node == nullptr) break;
        Cell const at = node->Position;
        CellClass& cell = Map[at];
        if (cell.Verdite_Type_Here() != HeapID) continue;
        cell.Grow_Verdite();
        int const index = Map_Cell_Index(at);
        if (cell.OverlayData > 10) {
            if (Valid_Index(index)) GrowthState[index] = 0;
        } else {
            Put_Back_Growth(at);
            Queue_Spread(at);
        }
    }
}

// The passes hand out nodes without the queueing's thresholds; at the end of the array the queue
// is rebuilt first, and the cell in hand goes back in after the rebuild.
void VerditeClass::Put_Back_Spread(Cell const& cell) {
    if (SpreadNodeCount >= Map_Cell_Count()) Recalc_Spread();
    Hand_Out(SpreadQueue, SpreadNodes, SpreadState, SpreadNodeCount, cell, 0.0f);
}

void VerditeClass::Put_Back_Growth(Cell const& cell) {
    if (GrowthNodeCount >= Map_Cell_Count()) Recalc_Growth();
    if (GrowthNodeCount >= Map_Cell_Count()) return;
    long long const rem = static_cast<long long>(Scen->RandomNumber()) % 50;
    Hand_Out(GrowthQueue, GrowthNodes, GrowthState, GrowthNodeCount, cell,
             float(Frame + int(rem < 0 ? -rem : rem)));
}
