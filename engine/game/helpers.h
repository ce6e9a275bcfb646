// Shared helpers that reach the game's objects: the combat type of a kind and index, and
// deselecting everything.
#pragma once

#include "foundation/defines.h"

class TechnoTypeClass;

// The type at `index` of the type list of a unit, aircraft, building or infantry kind (the object's
// or the type's); null for another kind or an index outside the list.
TechnoTypeClass* Fetch_Techno_Type(RTTIType kind, int index);

// Deselects every selected object, leaves the type-select mode and deselects every beacon.
void Unselect_All();
