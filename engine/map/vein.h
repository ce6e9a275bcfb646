// Veins and the veinhole monsters that grow them: the monsters' list and the per-cell claim
// array the vein growth system keeps. The monsters themselves come later; until then the list
// stays empty, so every vein cell is unclaimed.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"

class CellClass;

class VeinholeMonsterClass {
public:
    static void Reset();
    // Frees the claim array.
    static void Clear_Global_Data();
    // The monster whose field holds the cell; null while none exists.
    static VeinholeMonsterClass* Get_Vein_Owner_At(Cell const& cell);
    // Builds every monster's queue and removes the vein cells that no monster claims.
    static void Init_Vein_Growth_System(bool rebuild);
    static void Deinit_Vein_Growth_System();

    void Reduce_Veins_At(CellClass* cell);
    void Clear_Growth();
    void Build_Growth_Queue();
    void Build_Shrinking_Queue();
    bool Is_Dying() const { return false; }
};

extern DynamicVectorClass<VeinholeMonsterClass*> VeinholeMonsters;
// One entry per map cell (Map_Cell_Index) while some monster claims the cell; null when freed.
extern bool* GlobalGrowthState;
