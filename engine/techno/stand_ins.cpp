// Stand-ins of the techno objects until their subsystem is built: an empty list, no selection and no
// palettes of the types' own.
#include "foundation/standin.h"
#include "techno/select.h"
#include "techno/techno.h"
#include "techno/techtype.h"

DynamicVectorClass<TechnoClass*> Technos;

// Nothing can be selected yet.
TechnoClass* Best_Selected_Object(Cell const*, ObjectClass*) {
    STAND_IN("Best_Selected_Object");
    return nullptr;
}

// No type names a palette of its own yet.
void TechnoTypeClass::Load_Techno_Palettes() {
    STAND_IN("TechnoTypeClass::Load_Techno_Palettes");
}
