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

void BuildingTypeClass::Post_Load_Game() {
    STAND_IN("BuildingTypeClass::Post_Load_Game");
}

void BuildingClass::Init_All_Laser_Fences() {
    STAND_IN("BuildingClass::Init_All_Laser_Fences");
}

void BuildingClass::Update_Buildables() {
    STAND_IN("BuildingClass::Update_Buildables");
}

// Every building shows its first picture until the buildings' states are built.
int BuildingClass::Shape_Number() const {
    STAND_IN("BuildingClass::Shape_Number");
    return 0;
}

// Gates have no animation yet: a request is counted and opens the gate at once, and the first
// request answers that the gate was only told to open.
bool BuildingClass::Open_Gate() {
    STAND_IN("BuildingClass::Open_Gate");
    GateOpenRequests++;
    bool const was_open = IsGateOpen;
    IsGateOpen = true;
    return was_open;
}

bool BuildingClass::Is_Gate_Open() const {
    STAND_IN("BuildingClass::Is_Gate_Open");
    return IsGateOpen;
}
