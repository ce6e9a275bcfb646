// Building types and their lookups.
#include "buildings/builtype.h"

#include <cstdio>

#include "files/ini.h"
#include "foundation/globals.h"

GUID CLSID_BuildingTypeClass = {0xAE8B33DB, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(BuildingTypeClass, BuildingTypes)
TYPE_CLASS_COM_BASE_DEFINED(BuildingTypeClass, TechnoTypeClass, BuildingTypes, RTTI_BUILDINGTYPE,
                            CLSID_BuildingTypeClass)

bool BuildingTypeClass::Create_And_Place(Cell const&, HouseClass*) const {
    NOT_CARRIED("BuildingTypeClass::Create_And_Place");
    return false;
}

BuildingTypeClass::BuildingTypeClass(char const* name)
    : TechnoTypeClass(name, SPEED_FOOT), ToTile(nullptr), FoundationWidth(1), FoundationHeight(1),
      Factory(RTTI_NONE) {
    Set_Kind_Flags(true, true, false, false, false, false, false);
    Trainable = false;
    Enter_Type_List(this, BuildingTypes);
}

BuildingTypeClass::BuildingTypeClass(NoInitClass const& noinit) : TechnoTypeClass(noinit) {}

BuildingTypeClass::~BuildingTypeClass() {
    Leave_Type_List(this, BuildingTypes, BuildingTypeClass_Names);
}

void BuildingTypeClass::Read_Cover_Art(INIClass const& art, char const* section, int height) {
    OccupyHeight = art.Get_Int(section, "OccupyHeight", height);
    CanHideThings = art.Get_Bool(section, "CanHideThings", CanHideThings);
    char key[32];
    for (int i = 0; i < 8; i++) {
        std::snprintf(key, sizeof(key), "AddOccupy%d", i + 1);
        TPoint2D<int> const add = art.Get_Point(section, key, TPoint2D<int>{AddOccupy[i].X, AddOccupy[i].Y});
        AddOccupy[i] = Point2D{add.X, add.Y};
        std::snprintf(key, sizeof(key), "RemoveOccupy%d", i + 1);
        TPoint2D<int> const remove =
            art.Get_Point(section, key, TPoint2D<int>{RemoveOccupy[i].X, RemoveOccupy[i].Y});
        RemoveOccupy[i] = Point2D{remove.X, remove.Y};
    }
}
