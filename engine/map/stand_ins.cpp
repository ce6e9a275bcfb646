// Stand-ins of the resource types until the ground types are built.
#include "foundation/standin.h"
#include "map/verdite.h"

void VerditeClass::Process(HXINIClass&) {
    STAND_IN("VerditeClass::Process");
}
