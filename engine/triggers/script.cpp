// Script types and their lookups.
#include "triggers/script.h"

#include "foundation/globals.h"

GUID CLSID_ScriptTypeClass = {0x42F3A647, 0x0789, 0x11D2, {0xAC, 0xA5, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_DEFINED(ScriptTypeClass, ScriptTypes, RTTI_SCRIPTTYPE, CLSID_ScriptTypeClass)

ScriptTypeClass::ScriptTypeClass(char const* name) : AbstractTypeClass(name) {
    Enter_Type_List(this, ScriptTypes);
}

ScriptTypeClass::ScriptTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

ScriptTypeClass::~ScriptTypeClass() {
    Leave_Type_List(this, ScriptTypes, ScriptTypeClass_Names);
}

bool ScriptTypeClass::Add_Mission(int mission, int argument) {
    if (MissionCount < 0 || MissionCount >= MAX_MISSIONS) return false;
    MissionList[MissionCount++] = TeamMissionClass{mission, argument};
    return true;
}

bool ScriptTypeClass::Has_Mission(int mission) const {
    for (int i = 0; i < MissionCount && i < MAX_MISSIONS; i++)
        if (MissionList[i].Mission == mission) return true;
    return false;
}
