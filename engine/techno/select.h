// The choice among the selected objects of the one that acts on a clicked cell or object.
#pragma once

#include "foundation/coord.h"

class ObjectClass;
class TechnoClass;

// Null for an empty selection.
TechnoClass* Best_Selected_Object(Cell const* cell, ObjectClass* object);
