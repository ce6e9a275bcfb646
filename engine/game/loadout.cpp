// The units one dropship carries and the scenario's limits they count against.
#include "game/loadout.h"

#include "game/scenario.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// The entries start null: a save of an unused list writes the same bytes every time.
DropshipLoadoutClass::DropshipLoadoutClass() : Timer(), Flag(false), Count(0), Types(), TotalCost(0) {
    Timer = 2147483647;
}

int DropshipLoadoutClass::Get_Allowable_Index(TechnoTypeClass const* type) {
    if (Scen == nullptr || type == nullptr) return -1;
    int const count = Scen->AllowableUnits.Count();
    for (int i = 0; i < count; i++) {
        if (Scen->AllowableUnits[i] != type) continue;
        // Entries the key does not reach carry no limit.
        int const maximum = i < Scen->AllowableUnitMaximums.Count() ? Scen->AllowableUnitMaximums[i] : -1;
        if (maximum != -1) return i;
    }
    return -1;
}

namespace {

// The count kept for a limit index: the scenario's list may be shorter than its offered list
// (a save or a mod), and a missing entry counts as reaching no maximum.
int* Count_Of(int index) {
    if (index < 0 || Scen == nullptr || index >= Scen->DropshipCounts.Count()) return nullptr;
    return &Scen->DropshipCounts[index];
}

} // namespace

bool DropshipLoadoutClass::Add(TechnoTypeClass* type) {
    if (Count >= MAX_TYPES || type == nullptr) return false;
    int const index = Get_Allowable_Index(type);
    int* const counted = Count_Of(index);
    if (index != -1) {
        int const maximum = Scen->AllowableUnitMaximums[index];
        if (counted == nullptr || *counted >= maximum) return false;
    }
    Types[Count++] = type;
    TotalCost += type->Raw_Cost();
    if (counted != nullptr) ++*counted;
    return true;
}

bool DropshipLoadoutClass::Remove(int index) {
    if (index < 0 || index >= Count) return false;
    TechnoTypeClass* const type = Types[index];
    if (int* const counted = Count_Of(Get_Allowable_Index(type))) --*counted;
    if (type != nullptr) TotalCost -= type->Raw_Cost();
    for (int i = index; i + 1 < Count; i++) Types[i] = Types[i + 1];
    --Count;
    Types[Count] = nullptr;
    return true;
}

void DropshipLoadoutClass::Clear() {
    Flag = false;
    while (Count > 0) Remove(0);
    Count = 0;
    TotalCost = 0;
}

void DropshipLoadoutClass::Swizzle(void const* owner) {
    for (int i = 0; i < Count && i < MAX_TYPES; i++) {
        if (owner != nullptr) {
            Swizzle_Saved(owner, Types[i]);
        } else {
            Swizzle_Field(Types[i]);
        }
    }
}
