// Carried objects.
#include "game/carry.h"

#include "techno/techno.h"

CarryoverClass::CarryoverClass(TechnoClass* techno)
    : RTTI(RTTI_NONE), Type(0), Position(CELL_NONE), Strength(0), House(HOUSE_NONE) {
    if (techno == nullptr) return;
    RTTI = techno->Fetch_RTTI();
    if (RTTI == RTTI_UNIT || RTTI == RTTI_BUILDING || RTTI == RTTI_INFANTRY) Type = techno->Fetch_Heap_ID();
    House = techno->Owner();
    Strength = techno->Strength;
    Coord const centre = techno->Center_Coord();
    Position = Cell(short(centre.X / 256), short(centre.Y / 256));
}

// Units, buildings and infantry are made by classes not built yet: until they are, nothing is
// made, as when the record notes no object of those kinds.
bool CarryoverClass::Create() const {
    return false;
}
