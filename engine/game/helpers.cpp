// Shared helpers that reach the game's objects.
#include "game/helpers.h"

#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "input/beacon.h"
#include "input/command.h"
#include "objects/object.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

template <class T> TechnoTypeClass* Type_At(DynamicVectorClass<T*> const& list, int index) {
    return index >= 0 && index < list.Count() ? list[index] : nullptr;
}

} // namespace

TechnoTypeClass* Fetch_Techno_Type(RTTIType kind, int index) {
    switch (kind) {
    case RTTI_UNIT:
    case RTTI_UNITTYPE:
        return Type_At(UnitTypes, index);
    case RTTI_AIRCRAFT:
    case RTTI_AIRCRAFTTYPE:
        return Type_At(AircraftTypes, index);
    case RTTI_BUILDING:
    case RTTI_BUILDINGTYPE:
        return Type_At(BuildingTypes, index);
    case RTTI_INFANTRY:
    case RTTI_INFANTRYTYPE:
        return Type_At(InfantryTypes, index);
    default:
        return nullptr;
    }
}

// Taken from the end, each object leaves without moving the rest; the list ends empty and every
// object deselected, as taking them from the front would leave them.
void Unselect_All() {
    while (CurrentObject.Count() > 0) {
        int const last = CurrentObject.Count() - 1;
        ObjectClass* object = CurrentObject[last];
        SelectionLeaveSlot = last;
        object->Unselect();
        SelectionLeaveSlot = -1;
        // An object that stays selected would hold the loop for ever.
        int const count = CurrentObject.Count();
        if (count == last + 1 && CurrentObject[last] == object) CurrentObject.Delete_Index(last);
    }
    Set_Type_Select_Mode(0);
    BeaconManager.ClearSelection();
}
