// Stand-ins of the techno objects until their subsystem is built: no selection answers a click.
#include "foundation/standin.h"
#include "map/cell.h"
#include "rules/techtype.h"
#include "techno/foot.h"
#include "techno/select.h"
#include "techno/techno.h"

// Nothing can be selected yet.
TechnoClass* Best_Selected_Object(Cell const*, ObjectClass*) {
    STAND_IN("Best_Selected_Object");
    return nullptr;
}

// Without sensors and partial cloaks, a cloaked techno is hidden from everyone and any other is
// seen as it is.
VisualType TechnoClass::Visual_Character(bool, HouseClass const*) const {
    STAND_IN("TechnoClass::Visual_Character");
    return CloakState == 2 ? VISUAL_UNSEEN : VISUAL_SOLID;
}
