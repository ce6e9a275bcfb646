// Buildings on the map: their list, their index entry and their saved record.
#include "buildings/building.h"

#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "save/savemap.h"

GUID CLSID_BuildingClass = {0x0E272DC6, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

CONCRETE_TECHNO_DEFINED(BuildingClass, TechnoClass, BuildingTypeClass, RTTI_BUILDINGTYPE, Buildings,
                        RTTI_BUILDING, CLSID_BuildingClass)

// A slot the game fills with an answer of 0.
#if TV2_EDITION_QM
int BuildingClass::vt_entry_504() const {
    return 0;
}
#else
int BuildingClass::entry_380() const {
    return 0;
}
#endif
