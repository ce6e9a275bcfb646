// Terrain types and their lookups.
#include "map/terrtype.h"

#include "foundation/globals.h"

GUID CLSID_TerrainTypeClass = {0x5AF2CE7B, 0x0634, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(TerrainTypeClass, ObjectTypeClass, TerrainTypes, RTTI_TERRAINTYPE,
                          CLSID_TerrainTypeClass)

TerrainTypeClass::TerrainTypeClass(char const* name) : ObjectTypeClass(name) {
    JoinsLogicList = true;
    Enter_Type_List(this, TerrainTypes);
}

TerrainTypeClass::TerrainTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

TerrainTypeClass::~TerrainTypeClass() {
    Leave_Type_List(this, TerrainTypes, TerrainTypeClass_Names);
}
