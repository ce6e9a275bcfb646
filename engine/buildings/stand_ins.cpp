// Stand-ins of the buildings until their subsystem is built.
#include "buildings/builtype.h"
#include "foundation/standin.h"

#if !TV2_EDITION_QM
void BuildingTypeClass::Calculate_Base_Defense_Values() {
    STAND_IN("BuildingTypeClass::Calculate_Base_Defense_Values");
}
#endif
