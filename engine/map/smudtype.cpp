// Smudge types and their lookups.
#include "map/smudtype.h"

#include "foundation/globals.h"

GUID CLSID_SmudgeTypeClass = {0x5AF2CE78, 0x0634, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(SmudgeTypeClass, ObjectTypeClass, SmudgeTypes, RTTI_SMUDGETYPE,
                          CLSID_SmudgeTypeClass)

SmudgeTypeClass::SmudgeTypeClass(char const* name) : ObjectTypeClass(name) {
    EntersCellContent = false;
    Enter_Type_List(this, SmudgeTypes);
}

SmudgeTypeClass::SmudgeTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

SmudgeTypeClass::~SmudgeTypeClass() {
    Leave_Type_List(this, SmudgeTypes, SmudgeTypeClass_Names);
}
