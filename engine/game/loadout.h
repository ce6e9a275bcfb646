// The campaign loadout screen's record of the units a house takes into the next mission, and the
// scenario's per-type limits it counts against.
#pragma once

#include "foundation/timer.h"

class TechnoTypeClass;

class DropshipLoadoutClass {
public:
    enum { MAX_TYPES = 5 };

    DropshipLoadoutClass();

    // The type's index in the scenario's offered list whose maximum limits it, or -1.
    static int Get_Allowable_Index(TechnoTypeClass const* type);

    bool Add(TechnoTypeClass* type);
    bool Remove(int index);
    void Clear();
    // Hands each held type's address to the pointer fix-up after a load. The house's field map
    // empties saved pointers, so a list inside a loaded house names that house: its entries then
    // take the values its image held.
    void Swizzle(void const* owner = nullptr);
#if !TV2_EDITION_QM
    TechnoTypeClass* Fetch(int index) const {
        return Types[index];
    }
#endif

    CDTimerClass<FrameTimerClass> Timer;
    bool Flag;
    int Count;
    TechnoTypeClass* Types[MAX_TYPES];
    int TotalCost;
};
