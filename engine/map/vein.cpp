// The vein growth system's map-wide part: the claim array and the scenario start's pass that
// keeps only the vein cells some monster's field reaches.
#include "map/vein.h"

#include <cstring>
#include <new>

#include "display/mouse.h"
#include "locomotion/astar.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overtype.h"

DynamicVectorClass<VeinholeMonsterClass*> VeinholeMonsters;
bool* GlobalGrowthState = nullptr;

void VeinholeMonsterClass::Clear_Global_Data() {
    delete[] GlobalGrowthState;
    GlobalGrowthState = nullptr;
}

VeinholeMonsterClass* VeinholeMonsterClass::Get_Vein_Owner_At(Cell const&) {
    // Every monster's field is empty until monsters exist.
    return nullptr;
}

void VeinholeMonsterClass::Init_Vein_Growth_System(bool rebuild) {
    if (rebuild) {
        for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) VeinholeMonsters[i]->Clear_Growth();
        Clear_Global_Data();
    }
    int const count = Map_Cell_Count();
    if (GlobalGrowthState == nullptr) GlobalGrowthState = new (std::nothrow) bool[count > 0 ? count : 1];
    if (GlobalGrowthState == nullptr) return;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Flags &= ~unsigned(CellClass::FLAG_SPREAD_MARK);
    std::memset(GlobalGrowthState, 0, size_t(count > 0 ? count : 1));
    for (int i = VeinholeMonsters.Count() - 1; i >= 0; --i) {
        if (VeinholeMonsters[i]->Is_Dying())
            VeinholeMonsters[i]->Build_Shrinking_Queue();
        else
            VeinholeMonsters[i]->Build_Growth_Queue();
    }
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        int const index = Map_Cell_Index(cell->CellID);
        bool const claimed = index >= 0 && index < count && GlobalGrowthState[index];
        if (cell->OverlayTypeIndex == OVERLAY_VEINS && !claimed) cell->OverlayTypeIndex = OVERLAY_NONE;
        cell->Flags &= ~unsigned(CellClass::FLAG_SPREAD_MARK);
    }
}

void VeinholeMonsterClass::Deinit_Vein_Growth_System() {
    for (int i = 0; i < VeinholeMonsters.Count(); ++i) VeinholeMonsters[i]->Clear_Growth();
    Clear_Global_Data();
}
