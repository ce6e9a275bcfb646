// Stand-ins of the vein system until its theater art is built.
#include "foundation/standin.h"
#include "map/vein.h"

// The monsters' art comes with the theater's art; until then the pit shows nothing.
void VeinholeMonsterClass::Init(TheaterType) {
    STAND_IN("VeinholeMonsterClass::Init");
}
