// Stand-ins of the buildings until their subsystem is built.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "foundation/standin.h"

// A building of the type, unplaced, for the wall fill; the building reader makes the real one.
ObjectClass* BuildingTypeClass::Create_One_Of(HouseClass* house) const {
    STAND_IN("BuildingTypeClass::Create_One_Of");
    return new BuildingClass(const_cast<BuildingTypeClass*>(this), house);
}

#if !TV2_EDITION_QM
void BuildingTypeClass::Calculate_Base_Defense_Values() {
    STAND_IN("BuildingTypeClass::Calculate_Base_Defense_Values");
}
#endif

// Every building shows its first picture until the buildings' states are built.
int BuildingClass::Shape_Number() const {
    STAND_IN("BuildingClass::Shape_Number");
    return 0;
}
