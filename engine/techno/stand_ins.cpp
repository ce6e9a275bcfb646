// Stand-ins of the techno objects until their subsystem is built: an empty list and no selection.
#include "foundation/standin.h"
#include "techno/select.h"
#include "techno/techno.h"

DynamicVectorClass<TechnoClass*> Technos;

// Nothing can be selected yet.
TechnoClass* Best_Selected_Object(Cell const*, ObjectClass*) {
    STAND_IN("Best_Selected_Object");
    return nullptr;
}
