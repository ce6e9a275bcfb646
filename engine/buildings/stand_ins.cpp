// Stand-ins of the buildings until their subsystem is built.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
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

bool BuildingClass::Can_Upgrade(BuildingTypeClass const*, HouseClass*) const {
    STAND_IN("BuildingClass::Can_Upgrade");
    UpgradeQuestions++;
    return AcceptsUpgrade;
}

// The object layer's mark, then the building's cell: until buildings are placed over their
// foundations, a building occupies the one cell under it.
bool BuildingClass::Mark(MarkType mark) {
    STAND_IN("BuildingClass::Mark");
    if (!TechnoClass::Mark(mark)) return false;
    if (mark == MARK_UP) Map.Pick_Up(Get_Cell(), this);
    if (mark == MARK_DOWN || int(mark) == 3) Map.Place_Down(Get_Cell(), this);
    return true;
}
