// Stand-ins of the techno objects until their subsystem is built: no selection answers a click.
#include "foundation/standin.h"
#include "map/cell.h"
#include "rules/techtype.h"
#include "techno/foot.h"
#include "techno/select.h"
#include "techno/techno.h"

// The bubble is the team scripts' to show; until they are built no techno talks.
void TechnoClass::Set_Talker(TechnoClass*, int) {
    STAND_IN("TechnoClass::Set_Talker");
}
